#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

#include <functional>

#include "foundation/ProgressDialog.h"
#include "foundation/StatusDialog.h"
#include "platform/framework/Prompt.h"
#include "tests/common/GuiTest.h"
#include "tests/common/OnScreen.h"

namespace {

wxPoint CentreOnScreen(wxWindow* w) {
  return w->ClientToScreen(wxPoint(w->GetClientSize().x / 2, w->GetClientSize().y / 2));
}

TEST(ProgressDialog, OperationsDoNothingBeforeTheWindowExists) {
  KW_REQUIRE_DISPLAY();
  CProgressDialog dlg(nullptr);
  EXPECT_EQ(dlg.SetPos(5), 0);
  dlg.SetMainText("x");
  EXPECT_TRUE(dlg.m_strMainText.empty());
  EXPECT_EQ(dlg.GetProgressCtrl(), nullptr);
  EXPECT_EQ(dlg.GetDetailStatic(), nullptr);
  dlg.PumpMessages();
}

TEST(ProgressDialog, RangePositionAndStepping) {
  KW_REQUIRE_DISPLAY();
  CProgressDialog dlg(nullptr);
  ASSERT_TRUE(dlg.Create());
  dlg.SetRange(1, 40);  // the position is brought into the range
  EXPECT_EQ(dlg.SetPos(20), 1);
  EXPECT_EQ(dlg.GetProgressCtrl()->GetValue(), 19);
  dlg.StepIt();
  EXPECT_EQ(dlg.GetPos(), 30);
  dlg.StepIt();
  dlg.StepIt();  // past the end starts over
  EXPECT_LT(dlg.GetPos(), 40);
  dlg.SetDetailText("file.txt");
  EXPECT_EQ(dlg.GetDetailStatic()->GetLabel(), "file.txt");
  dlg.Destroy();
}

// The work runs on the main thread and only calls PumpMessages between its steps; a click on
// Cancel made meanwhile must stop it.
TEST(UiProgressDialog, CancelClickStopsRunningWork) {
  KW_REQUIRE_DISPLAY();
  auto* frame = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(kwtest::UiWindowLeft(), 520), wxSize(500, 300));
  frame->Show();
  auto* dlg = new CProgressDialog(frame);
  ASSERT_TRUE(dlg->Create());
  dlg->m_nCancel = 0;
  dlg->Show();
  ASSERT_TRUE(kwtest::WaitFor([&] { return dlg->IsShownOnScreen(); }));
  EXPECT_FALSE(frame->IsEnabled());  // the rest of the program takes no input meanwhile
  dlg->SetTitle("Duplicating Pages");
  dlg->SetMainText("Storing pages...");
  const int steps = 100000;
  dlg->SetRange(0, steps);
  wxButton* cancel = dynamic_cast<wxButton*>(dlg->FindWindow(wxID_CANCEL));
  ASSERT_NE(cancel, nullptr);
  wxUIActionSimulator sim;
  sim.MouseMove(CentreOnScreen(cancel));
  int done = 0;
  for (; done < steps && !dlg->m_nCancel; ++done) {
    dlg->SetPos(done);
    dlg->PumpMessages();
    if (done == 20) sim.MouseClick();
    wxMilliSleep(1);  // one step of the work
  }
  EXPECT_EQ(dlg->m_nCancel, 1);
  EXPECT_LT(done, steps);
  dlg->Show(false);
  EXPECT_TRUE(frame->IsEnabled());
  dlg->Destroy();
  frame->Destroy();
}

// The keys the author was typing as the work began reach the focused Cancel button: Space and
// Enter leave the work running, Escape asks first and stops it only on Yes.
TEST(UiProgressDialog, SpaceAndEnterNeverStopTheWorkAndEscapeAsks) {
  KW_REQUIRE_DISPLAY();
  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped(prompt);
  prompt.answers = {platform::MessageAnswer::No, platform::MessageAnswer::Yes};
  auto* frame = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(kwtest::UiWindowLeft(), 520),
                            wxSize(500, 300));
  ASSERT_TRUE(kwtest::ShowOnScreen(frame));
  auto* dlg = new CProgressDialog(frame);
  ASSERT_TRUE(dlg->Create());
  dlg->m_nCancel = 0;
  // As the frame shows it.
  dlg->Show();
  dlg->Raise();
  ASSERT_TRUE(kwtest::WaitUntilOnScreen(dlg));
  wxWindow* cancel = dlg->FindWindow(wxID_CANCEL);
  ASSERT_NE(cancel, nullptr);
  cancel->SetFocus();
  int seen = 0;
  cancel->Bind(wxEVT_CHAR_HOOK, [&seen](wxKeyEvent& e) {
    ++seen;
    e.Skip();
  });
  // The work's own loop: it only pumps between its steps.
  const auto workUntil = [&](const std::function<bool()>& done) {
    for (int step = 0; step < 5000 && !done(); ++step) {
      dlg->SetPos(step % 100);
      dlg->PumpMessages();
      wxMilliSleep(1);
    }
    return done();
  };
  // One key at a time, each while the window has the keyboard, and waited for where it was aimed.
  wxUIActionSimulator sim;
  const auto type = [&](int key) {
    const int before = seen;
    if (!workUntil([&] { return kwtest::IsOnScreen(dlg) && wxWindow::FindFocus() == cancel; }))
      return false;
    sim.Char(key);
    return workUntil([&] { return seen > before; });
  };
  for (int key : {int(' '), int(WXK_RETURN), int(WXK_NUMPAD_ENTER)}) EXPECT_TRUE(type(key)) << key;
  EXPECT_EQ(dlg->m_nCancel, 0);
  EXPECT_TRUE(prompt.messages.empty());

  EXPECT_TRUE(type(WXK_ESCAPE));
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].text, "Are you sure that you want to stop this operation?");
  EXPECT_EQ(prompt.messages[0].buttons, platform::MessageButtons::YesNo);
  EXPECT_EQ(dlg->m_nCancel, 0) << "No leaves the work running";
  EXPECT_TRUE(type(WXK_ESCAPE));
  EXPECT_EQ(dlg->m_nCancel, 1);
  EXPECT_EQ(prompt.messages.size(), 2u);
  dlg->Show(false);
  dlg->Destroy();
  frame->Destroy();
}

TEST(UiStatusDialog, CancelAsksAndOnlyYesSetsTheCallersFlag) {
  KW_REQUIRE_DISPLAY();
  auto* frame = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(kwtest::UiWindowLeft(), 520), wxSize(500, 300));
  frame->Show();
  int callerFlag = 0;
  int asked = 0;
  bool answer = false;
  auto saved = CStatusDialog::s_confirmStop;
  CStatusDialog::s_confirmStop = [&](wxWindow*) {
    ++asked;
    return answer;
  };
  {
    CStatusDialog dlg(frame);
    ASSERT_TRUE(dlg.Create(frame));
    dlg.ResizeTo(500, 150);
    dlg.CentreOnParent();
    dlg.m_pCancelFlag = &callerFlag;
    ASSERT_TRUE(kwtest::ShowOnScreen(&dlg));

    const wxSize client = dlg.GetClientSize();
    const wxRect button = dlg.GetCancelButton()->GetRect();
    EXPECT_EQ(button.GetBottom() + 1, client.y - 10);
    EXPECT_EQ(button.x, (client.x - button.width) / 2);
    EXPECT_EQ(dlg.GetStatusStatic()->GetRect(), wxRect(10, 10, client.x - 20, button.y - 20));

    wxUIActionSimulator sim;
    sim.MouseMove(CentreOnScreen(dlg.GetCancelButton()));
    for (int step = 0; step < 100000 && asked < 2; ++step) {
      dlg.SetStatusText(wxString::Format("Importing key %d", step));
      if (step == 10 || (asked == 1 && callerFlag == 0 && !answer)) {
        if (asked == 1) {
          EXPECT_EQ(callerFlag, 0);  // No leaves the work running
          answer = true;
        }
        sim.MouseClick();
      }
      wxMilliSleep(1);
    }
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(callerFlag, 1);
    EXPECT_EQ(dlg.m_nStop, 1);
  }
  CStatusDialog::s_confirmStop = saved;
  frame->Destroy();
}

}  // namespace
