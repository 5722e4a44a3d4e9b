// kws60 just started on a project: the menus open from the keyboard before anything was
// clicked (the keyboard used to sit in the list of a pane that was never shown, where every
// key was lost).
#include <gtest/gtest.h>

#include <wx/menu.h>
#include <wx/uiaction.h>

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

}  // namespace
