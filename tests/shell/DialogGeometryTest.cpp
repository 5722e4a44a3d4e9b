// Every dialog the program opens comes up at a usable size and on the screen.
#include <cstdlib>
#include <functional>
#include <memory>

#include <gtest/gtest.h>
#include <wx/arrstr.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/timer.h>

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
#include "tests/common/OnScreen.h"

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

// The width of an item's picture column in the components note.
constexpr int kComponentPicture = 66;

// At the start, the components note comes up while the main window, its owner, is not shown
// yet: it belongs in the middle of the screen, over the splash, not in the screen's corner.
TEST_F(DialogGeometry, TheComponentsNoteOfAnOwnerNotShownYetComesUpInTheMiddleOfTheScreenWithItsLinesWhole) {
  KW_REQUIRE_DISPLAY();
  SetInstallFolder(KW_APP_DIR);
  auto* owner = new wxFrame(nullptr, wxID_ANY, "owner", wxDefaultPosition, wxSize(989, 655));
  CMissingControlsDlg dialog(owner);
  wxRect shown;
  wxSize frameAround;
  wxTimer timer;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (!dialog.IsModal() || !kwtest::IsOnScreen(&dialog)) return;
    timer.Stop();
    shown = dialog.GetScreenRect();
    frameAround = dialog.GetSize() - dialog.GetClientSize();
    // Every line of every item fits beside the item's picture: an address has no space to wrap
    // at, and the list cut it off.
    wxWindow* list = dialog.FindWindow(CMissingControlsDlg::IDC_COMPONENT_LIST);
    ASSERT_TRUE(list);
    wxClientDC dc(list);
    dc.SetFont(list->GetFont());
    const int room = list->GetClientSize().x - kComponentPicture;
    for (int i = 0; i < dialog.GetItemCount(); ++i)
      for (const wxString& line : wxSplit(wxString::FromUTF8(dialog.GetItemText(i)), '\n'))
        EXPECT_LE(dc.GetTextExtent(line).x, room) << line;
    dialog.EndModal(wxID_CANCEL);
  });
  timer.Start(20);
  if (dialog.ShowModal() == wxID_OK && !shown.width) GTEST_SKIP() << "no component is missing";
  timer.Stop();
  const int index = wxDisplay::GetFromWindow(&dialog);
  const wxRect screen = wxDisplay(index == wxNOT_FOUND ? 0u : unsigned(index)).GetClientArea();
  const wxPoint middle = shown.GetPosition() + wxSize(shown.width / 2, shown.height / 2);
  const wxPoint screenMiddle = screen.GetPosition() + wxSize(screen.width / 2, screen.height / 2);
  // The toolkit learns the size of the frame a window manager puts around a window only once
  // the first window is up: the first placement leaves that frame out.
  EXPECT_LE(std::abs(middle.x - screenMiddle.x), 8 + frameAround.x / 2) << shown.x << "," << shown.y;
  EXPECT_LE(std::abs(middle.y - screenMiddle.y), 8 + frameAround.y / 2) << shown.x << "," << shown.y;
  owner->Destroy();
}

}  // namespace
