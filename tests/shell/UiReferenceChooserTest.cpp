// The reference chooser as the keyboard reaches it, from a script's Insert Reference keys: it
// opens with the keyboard on its first row, so Enter takes that row and the arrows choose another.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <vector>

#include "shell/Choosers.h"
#include "tests/common/GuiTest.h"
#include "tests/common/OnScreen.h"
#include "tests/document/DesignDocTestSupport.h"

namespace {

class UiReferenceChooser : public kwtest::DesignDocTest {};

TEST_F(UiReferenceChooser, EnterTakesTheFirstRowAndTheArrowsChooseAnother) {
  KW_REQUIRE_DISPLAY();
  // Where the keyboard goes when the dialog opens is the window manager's to say.
  if (!kwtest::HaveWindowManager()) GTEST_SKIP() << "needs a window manager";
  MakePages("ABC");
  auto* owner = new wxFrame(nullptr, wxID_ANY, "owner", wxPoint(kwtest::UiWindowLeft(), 40),
                            wxSize(400, 300));
  ASSERT_TRUE(kwtest::ShowOnScreen(owner));
  struct Case {
    const char* what;
    std::vector<int> keys;
    const char* chosen;
  } cases[] = {
      {"Enter alone", {WXK_RETURN}, "A"},
      {"down twice", {WXK_DOWN, WXK_DOWN, WXK_RETURN}, "C"},
      {"down and up", {WXK_DOWN, WXK_UP, WXK_RETURN}, "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CSelectReferenceDlg dlg(owner, *doc, 0);
    bool typed = false;
    // Keys that never arrive must not leave the dialog open for good.
    wxTimer guard;
    guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { dlg.EndModal(wxID_ABORT); });
    dlg.CallAfter([&] {
      if (!kwtest::WaitUntilOnScreen(&dlg) ||
          !kwtest::WaitFor([&] { return kwtest::HasFocusWithin(dlg.GetList()); }))
        return;
      typed = true;
      wxUIActionSimulator sim;
      for (int key : c.keys) sim.Char(key);
    });
    guard.StartOnce(15000);
    EXPECT_EQ(dlg.ShowModal(), wxID_OK);
    guard.Stop();
    EXPECT_TRUE(typed) << "the list never had the keyboard";
    EXPECT_EQ(dlg.m_strChosen, c.chosen);
  }
  owner->Destroy();
}

}  // namespace
