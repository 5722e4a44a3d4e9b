/*
 * Gives editing code one replaceable access point to document, frame and property-sheet services.
 */
#include "objects/DesignEditServices.h"

#include "foundation/Paths.h"

namespace {
CDesignEditServices* g_pEditServices = nullptr;
}  // namespace

std::string CDesignEditServices::GetResourceBaseFolderOf(const std::string& projectFile) {
  if (projectFile.empty()) return {};
  // Stripping separators first leaves a single slash before the appended name: /work/demo.x gives
  // /work/CD_Root.
  return RemoveTrailingSeparators(StoredToNativePath(FolderOfPath(projectFile))) + "/CD_Root";
}

CDesignEditServices& DesignEdit() {
  static CDesignEditServices defaults;
  return g_pEditServices ? *g_pEditServices : defaults;
}

void SetDesignEditServices(CDesignEditServices* services) { g_pEditServices = services; }
