/*
 * Keeps the installed renamer as a bare, unowned pointer; setting null brings back the do-nothing
 * default.
 */
#include "document/ScriptRenameServices.h"

namespace {
CScriptRenameServices* g_renamer = nullptr;
}  // namespace

CScriptRenameServices& ScriptRenameServices() {
  static CScriptRenameServices defaults;
  return g_renamer ? *g_renamer : defaults;
}
void SetScriptRenameServices(CScriptRenameServices* services) { g_renamer = services; }
