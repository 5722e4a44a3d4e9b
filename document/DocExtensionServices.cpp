/*
 * Keeps two replaceable service objects behind accessor functions: each setter stores a pointer
 * that is never freed here, and each accessor returns that object, or a function-local default
 * instance while the pointer is null.
 */
#include "document/ImportServices.h"
#include "document/NewProjectServices.h"

namespace {
CNewProjectServices* g_newProject = nullptr;
CImportServices* g_import = nullptr;
}  // namespace

CNewProjectServices& NewProjectServices() {
  static CNewProjectServices defaults;
  return g_newProject ? *g_newProject : defaults;
}
void SetNewProjectServices(CNewProjectServices* services) { g_newProject = services; }
bool HasNewProjectServices() { return g_newProject != nullptr; }

CImportServices& ImportServices() {
  static CImportServices defaults;
  return g_import ? *g_import : defaults;
}
void SetImportServices(CImportServices* services) { g_import = services; }
