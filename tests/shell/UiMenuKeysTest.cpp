// kws60 just started on a project: the menus open from the keyboard before anything was
// clicked (the keyboard used to sit in the list of a pane that was never shown, where every
// key was lost).
#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include <vector>

#include "shell/CommandIds.h"
#include "shell/DesignView.h"
#include "shell/MainFrame.h"
#include "tests/common/GuiTest.h"
#include "tests/shell/MenuBarWatch.h"
#include "tests/shell/ScreenGrab.h"
#include "tests/shell/ShellFixture.h"

namespace {

class UiMenuKeys : public kwtest::DemoProjectShellFixture {};

TEST_F(UiMenuKeys, RightAfterTheStartEveryMenuOpensByItsLetterAndF10) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = Start();
  ASSERT_NE(frame, nullptr);
  frame->Raise();
  ASSERT_TRUE(kwtest::WaitFor([&] { return frame->IsActive(); }));
  // Whatever has the keyboard now is on the screen.
  ASSERT_TRUE(kwtest::WaitFor([&] {
    wxWindow* focus = wxWindow::FindFocus();
    return !focus || focus->IsShownOnScreen();
  }));
  wxMenuBar* bar = frame->GetMenuBar();
  ASSERT_NE(bar, nullptr);
  kwtest::SMenuBarWatch watch(frame);
  wxMenu*& opened = watch.opened;
  wxUIActionSimulator sim;
  auto closeMenu = [&] { return watch.Close(sim); };
  for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
    const wxString label = bar->GetMenuLabel(i);
    SCOPED_TRACE(label.ToStdString());
    const int amp = label.Find('&');
    ASSERT_NE(amp, wxNOT_FOUND);
    opened = nullptr;
    sim.Char(wxTolower(label[size_t(amp) + 1]), wxMOD_ALT);
    ASSERT_TRUE(kwtest::WaitFor([&] { return opened != nullptr; }));
    EXPECT_EQ(opened, bar->GetMenu(i));
    if (i == 0) kwtest::SaveScreenArtifact(frame->GetScreenRect(), "file_menu.png");
    ASSERT_TRUE(closeMenu());
  }
  opened = nullptr;
  sim.Char(WXK_F10);
  ASSERT_TRUE(kwtest::WaitFor([&] { return opened != nullptr; }));
  EXPECT_EQ(opened, bar->GetMenu(0));
  ASSERT_TRUE(closeMenu());
}

// F6 goes round the design view and the shown panes, Properties among them, and Shift+F6 back.
TEST_F(UiMenuKeys, F6MovesTheKeyboardRoundTheViewAndThePanes) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = Start();
  ASSERT_NE(frame, nullptr);
  for (const auto& p : CMainFrame::Panes())
    frame->ShowPane(p.paneId, p.paneId == pane::kProperties || p.paneId == pane::kProjectExplorer);
  frame->Raise();
  ASSERT_TRUE(kwtest::WaitFor([&] { return frame->IsActive(); }));
  ASSERT_TRUE(g_pDesignView);
  g_pDesignView->SetFocus();
  ASSERT_TRUE(kwtest::WaitFor([] { return wxWindow::FindFocus() == g_pDesignView; }));
  // Which of the view and the two panes holds the keyboard.
  auto where = [frame]() -> int {
    for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent()) {
      if (w == frame->GetViewSlot()) return 0;
      if (w == frame->GetPaneSlot(pane::kProjectExplorer)) return pane::kProjectExplorer;
      if (w == frame->GetPaneSlot(pane::kProperties)) return pane::kProperties;
    }
    return -1;
  };
  wxUIActionSimulator sim;
  std::vector<int> forward;
  for (int i = 0; i < 3; ++i) {
    const int before = where();
    sim.Char(WXK_F6);
    kwtest::WaitFor([&] { return where() != before; });
    forward.push_back(where());
  }
  std::vector<int> back;
  for (int i = 0; i < 3; ++i) {
    const int before = where();
    sim.Char(WXK_F6, wxMOD_SHIFT);
    kwtest::WaitFor([&] { return where() != before; });
    back.push_back(where());
  }
  // The panes come in the frame's order of panes, whichever that is; the ring closes at the view.
  ASSERT_EQ(forward.size(), 3u);
  EXPECT_NE(forward[0], 0);
  EXPECT_NE(forward[1], 0);
  EXPECT_NE(forward[0], forward[1]);
  EXPECT_NE(forward[0], -1);
  EXPECT_NE(forward[1], -1);
  EXPECT_EQ(forward[2], 0);
  EXPECT_EQ(back, (std::vector<int>{forward[1], forward[0], 0}));
}

}  // namespace
