#pragma once
#include <cstdint>
#include <string>

// Operations on design objects as a whole rather than on one kind.
class CDesignObjectHelper {
 public:
  virtual ~CDesignObjectHelper() = default;

  // What the names of new objects of the kind are made of; "Object" for codes of no kind.
  static std::string GetTypeBaseName(int32_t code);
};
