#include "document/ActionCatalogue.h"

#include "document/DesignDoc.h"
#include "document/DocEditorHooks.h"
#include "document/ScriptRenameServices.h"

namespace {
CActionServices* g_actions = nullptr;
CScriptRenameServices* g_renamer = nullptr;
}  // namespace

CActionServices& ActionServices() {
  static CActionServices defaults;
  return g_actions ? *g_actions : defaults;
}
void SetActionServices(CActionServices* services) { g_actions = services; }

void CDocEditorHooks::ShowHelpTopic(const std::string& topic) {
  if (g_pDesignDoc) g_pDesignDoc->ActionCatalogue().ShowHelpTopic(topic);
}

CScriptRenameServices& ScriptRenameServices() {
  static CScriptRenameServices defaults;
  return g_renamer ? *g_renamer : defaults;
}
void SetScriptRenameServices(CScriptRenameServices* services) { g_renamer = services; }
