#include "shell/SettingsCommands.h"

#include "document/DesignDoc.h"
#include "settings/menubar/ActionPluginsDlg.h"
#include "settings/menubar/MenuBarEditor.h"
#include "shell/CommandIds.h"
#include "shell/EditCommands.h"
#include "shell/MainFrame.h"

void InstallMenuBarCommands(CMainFrame& frame) {
  CCommandRouter& router = frame.Router();
  router.SetHandler(cmd::kMenuBarEditor, [&frame](int) {
    if (!g_pDesignDoc || !EditProjectMenuBar(*g_pDesignDoc, &frame)) return;
    // The menu bar strip changes the page area.
    g_pDesignDoc->Frame().InvalidateMainWindow(true);
    EditCommandHooks().UpdateScrollSizes();
  });
  router.SetHandler(cmd::kActionPlugins, [&frame](int) {
    if (g_pDesignDoc) EditProjectActionPlugins(*g_pDesignDoc, &frame);
  });
}
