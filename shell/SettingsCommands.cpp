/*
 * Connects the menu bar editor and Action Plugins commands to the frame's router. The handlers
 * look up the open document when they run and do nothing without one. The plug-ins dialog gets its
 * chooser through a hook, which is filled here only if nothing has set it before.
 */
#include "shell/SettingsCommands.h"

#include <wx/app.h>

#include "document/ActionPluginList.h"
#include "document/DesignDoc.h"
#include "settings/menubar/ActionPluginsDlg.h"
#include "settings/menubar/MenuBarEditor.h"
#include "shell/Choosers.h"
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
  // The Action Plugins dialog's Add button offers the plug-ins not ticked there yet.
  if (!CActionPluginsDlg::PluginChooser())
    CActionPluginsDlg::PluginChooser() = [](wxWindow* parent, const std::vector<std::string>& used) {
      // An empty string tells the dialog that nothing was chosen, be it for want of a project or
      // after Cancel.
      if (!g_pDesignDoc) return std::string();
      CSelectPluginDlg::Describer& describe = CSelectPluginDlg::Describe();
      // The describer is shared, so it is filled at the first use only; a name function already
      // set leaves all three as they are.
      if (!describe.name) {
        describe.name = [](const CActionPlugin& p) { return p.GetPluginName(); };
        describe.authorInfo = [](const CActionPlugin& p) { return p.GetAuthorInfo(); };
        describe.showHelp = [](const CActionPlugin& p) {
          (void)p.ShowHelpForPlugin(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
        };
      }
      CSelectPluginDlg dlg(parent, *g_pDesignDoc, &used);
      if (dlg.ShowModal() != wxID_OK || !dlg.m_pChosen) return std::string();
      return dlg.m_pChosen->RelativePath;
    };
  router.SetHandler(cmd::kActionPlugins, [&frame](int) {
    if (g_pDesignDoc) EditProjectActionPlugins(*g_pDesignDoc, &frame);
  });
}
