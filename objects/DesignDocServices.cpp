/*
 * Routes design objects' document queries to one installed implementation, or to built-in
 * defaults.
 */
#include "objects/DesignDocServices.h"

#include "objects/PluginHost.h"
#include "objects/PluginInstance.h"

namespace {
CDesignDocServices* g_pServices = nullptr;
}  // namespace

CDesignDocServices& DesignDoc() {
  static CDesignDocServices defaults;
  // The pointer is read on each call and not owned, so uninstall services before destroying them.
  return g_pServices ? *g_pServices : defaults;
}

void SetDesignDocServices(CDesignDocServices* services) { g_pServices = services; }

std::unique_ptr<CPluginInstance> CDesignDocServices::CreatePluginInstance(
    const std::string& dllFile) {
  CObjectPluginDllList* dlls = GetObjectPluginDlls();
  return dlls ? CreateHostedPluginInstance(*dlls, dllFile) : nullptr;
}
