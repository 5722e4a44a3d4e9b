#include "objects/DesignObjectHelper.h"

#include "objects/DesignObjectFactory.h"

std::string CDesignObjectHelper::GetTypeBaseName(int32_t code) {
  const SDesignObjectKind* kind = FindDesignObjectKind(code);
  return kind ? std::string(kind->NameBase) : std::string("Object");
}
