// A ".kw6" project file opened by the document; what opens is saved and opens again.
#include <filesystem>
#include <fstream>

#include "document/DesignDoc.h"
#include "objects/DesignObjectFactory.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

// Built once and kept for the whole process, so each run must clear it first. The folders and the
// empty resource type list are put in place before the constructor is given the install path.
CDesignDoc& Doc() {
  static CDesignDoc* doc = [] {
    const std::string install = kwfuzz::TempDir() + "/install";
    std::filesystem::create_directories(install + "/Data");
    std::filesystem::create_directories(install + "/Plugins/Objects");
    std::ofstream(install + "/Data/_res_types.xml") << "<ResourceTypes></ResourceTypes>";
    return new CDesignDoc(install);
  }();
  return *doc;
}

int FuzzProject(const uint8_t* data, size_t size) {
  static const bool registered = (RegisterDesignObjectClasses(), true);
  (void)registered;
  CDesignDoc& doc = Doc();
  const std::string path = kwfuzz::WriteTemp("fuzz.kw6", data, size);
  doc.DeleteContents();
  std::string opened;
  if (doc.LoadProjectXml(path, opened)) {
    const std::string again = kwfuzz::TempDir() + "/again.kw6";
    if (doc.SaveProjectXml(again, false)) {
      doc.DeleteContents();
      // Only a project that loaded and was saved gets here, so a failed reload means the writer
      // produced something the reader refuses, and the process is stopped.
      if (!doc.LoadProjectXml(again, opened)) __builtin_trap();
    }
  }
  doc.DeleteContents();
  return 0;
}

}  // namespace

KW_FUZZ_TARGET(project, FuzzProject)
