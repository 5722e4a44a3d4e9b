// Every dialog the program opens comes up at a usable size and on the screen.
#include <functional>
#include <memory>

#include <gtest/gtest.h>
#include <wx/frame.h>

#include "builder/BuildStatusDlg.h"
#include "document/CleanResourcesDlg.h"
#include "foundation/MissingControlsDlg.h"
#include "import/ImportV4Dialogs.h"
#include "objects/PluginAboutDlg.h"
#include "platform/framework/Prompt.h"
#include "shell/InstallFolder.h"
#include "shell/SplashWnd.h"
#include "shell/WelcomeDlg.h"
#include "shell/WorkspaceLayouts.h"
#include "tests/common/DialogGeometry.h"
#include "tests/common/TempConfigHome.h"

namespace {

class DialogGeometry : public kwtest::TempConfigHome {};

TEST_F(DialogGeometry, EveryDialogIsAtLeastItsMinimumSizeAndOnScreen) {
  KW_REQUIRE_DISPLAY();
  SetInstallFolder(KW_APP_DIR);
  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped(prompt);
  auto* owner = new wxFrame(nullptr, wxID_ANY, "owner", wxPoint(1700, 900), wxSize(300, 200));
  owner->Show();
  CWorkspaceLayoutList layouts;
  const struct {
    const char* name;
    std::function<std::unique_ptr<wxDialog>()> make;
  } dialogs[] = {
      {"Welcome", [] {
         auto dlg = std::make_unique<CWelcomeDlg>(nullptr);
         dlg->m_strArchivePath = DataFile("intro.qzp");
         dlg->m_bRestoreDisabled = true;
         return dlg;
       }},
      // Its owner lies near the screen's corner: placed by the owner, it must still fit.
      {"Welcome over its owner", [owner] {
         auto dlg = std::make_unique<CWelcomeDlg>(owner);
         dlg->m_strArchivePath = DataFile("intro.qzp");
         return dlg;
       }},
      {"Welcome without pictures", [] {
         auto dlg = std::make_unique<CWelcomeDlg>(nullptr);
         dlg->m_strArchivePath = "/nonexistent/intro.qzp";
         return dlg;
       }},
      {"About", [] { return std::make_unique<CSplashWnd>(nullptr, 1, "6.0.0.0"); }},
      {"Save Layout", [&] { return std::make_unique<CSaveLayoutDlg>(nullptr, &layouts); }},
      {"Remove Layout", [&] { return std::make_unique<CRemoveLayoutDlg>(nullptr, layouts); }},
      {"Missing Controls", [] { return std::make_unique<CMissingControlsDlg>(nullptr); }},
      {"Clean Resources", [] { return std::make_unique<CCleanResourcesDlg>(nullptr); }},
      {"Confirm Delete",
       [] {
         return std::make_unique<CConfirmDeleteFilesDlg>(nullptr,
                                                         std::vector<std::string>{"a.png"});
       }},
      {"Build Status", [] { return std::make_unique<CBuildStatusDlg>(nullptr); }},
      {"Import Prompt", [] { return std::make_unique<CImportV4PromptDlg>(nullptr); }},
      {"Plug-in About", [] { return std::make_unique<CPluginAboutDlg>(nullptr); }},
  };
  for (const auto& d : dialogs) {
    SCOPED_TRACE(d.name);
    std::unique_ptr<wxDialog> dialog = d.make();
    EXPECT_TRUE(kwtest::ShowsUsable(*dialog));
    dialog.release()->Destroy();
  }
  owner->Destroy();
}

}  // namespace
