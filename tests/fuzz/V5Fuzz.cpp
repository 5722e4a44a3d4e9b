// The version 5.0 upgrade of a project's XML (plug-in objects and scripts rewritten).
#include "document/DesignDoc.h"
#include "foundation/XmlDocument.h"
#include "import/KivraImportServices.h"
#include "objects/DesignObjectFactory.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

int FuzzV5(const uint8_t* data, size_t size) {
  static const bool registered = (RegisterDesignObjectClasses(), InstallImportServices(), true);
  (void)registered;
  CXmlDocument doc;
  if (!doc.SetDocText(std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
  UpgradeVersion5Document(doc);
  return 0;
}

}  // namespace

KW_FUZZ_TARGET(v5, FuzzV5)
