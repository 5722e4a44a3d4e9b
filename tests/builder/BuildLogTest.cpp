/*
 * Tests the joining rules of the build log on a string log and on an edit control in a dialog, and
 * the free functions that write to the status window. One shared routine makes the same calls on
 * both logs, so they are held to the same text. The status functions are called without a window,
 * where they must do nothing, and then between creating and destroying one.
 */
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/dialog.h>

#include "foundation/BuildLog.h"
#include "builder/BuildStatusDlg.h"
#include "builder/LogEdit.h"
#include "tests/common/GuiTest.h"

namespace {

// The joining rules, run on both kinds of log.
void CheckJoiningRules(CBuildLogSink& log) {
  log.AppendFormat("Starting build...");
  log.AppendFormat("Project file: %s", "a.kw6");
  EXPECT_EQ(log.GetText(), "Starting build...\r\nProject file: a.kw6");
  // The trailing \n becomes one CR LF, and the next AppendFormat finds the text already at the
  // start of a line, so it adds no second break.
  log.AppendFormat("ends in a break\n");
  log.AppendFormat("next");
  EXPECT_EQ(log.GetText(), "Starting build...\r\nProject file: a.kw6\r\nends in a break\r\nnext");
  log.AppendFormat("line\n");
  log.AppendLine("after");
  // AppendLine always starts a new line, so a text ending in a break leaves an empty line.
  EXPECT_EQ(log.GetText(),
            "Starting build...\r\nProject file: a.kw6\r\nends in a break\r\nnext\r\nline\r\n\r\n"
            "after");
}

TEST(BuildLog, LinesJoinAsTheLogRulesSay) {
  CStringBuildLog log;
  CheckJoiningRules(log);
}

TEST(BuildLog, FirstLineHasNoLeadingBreakAndLongTextsStayWhole) {
  CStringBuildLog log;
  log.AppendLine("first");
  EXPECT_EQ(log.GetText(), "first");
  log.Clear();
  // A format buffer of fixed size below 10003 characters would cut this text and fail the
  // comparison.
  const std::string big(10000, 'x');
  log.AppendFormat("%s|%d\n", big.c_str(), 7);
  EXPECT_EQ(log.GetText(), big + "|7\r\n");
  log.Clear();
  log.AppendFormat("a\r\nb\nc");  // a break written as CR LF stays one break
  EXPECT_EQ(log.GetText(), "a\r\nb\r\nc");
}

TEST(BuildLog, StatusFunctionsWithoutWindowDoNothing) {
  ASSERT_EQ(GetBuildStatusDialog(), nullptr);
  AppendBuildStatusLine("dropped");
  BuildStatusPrintf("dropped %d", 1);
  DisableBuildStatusButtons();
  EnableBuildStatusButtons();
  DisableBuildStatusAbort();
  EnableBuildStatusAbort();
  EXPECT_EQ(GetBuildStatusAbortFlag(), 0);
}

TEST(LogEditGui, ControlFollowsTheSameRules) {
  KW_REQUIRE_DISPLAY();
  wxDialog dialog(nullptr, wxID_ANY, "log", wxPoint(300, 300), wxSize(400, 300));
  // Created with plain new because a wx parent window deletes its children, so the dialog on the
  // stack frees the control.
  auto* log = new CLogEdit(&dialog, 1550);
  log->m_bPumpMessages = false;
  CheckJoiningRules(*log);
}

TEST(LogEditGui, EventsQueuedDuringWorkArriveAtTheNextLine) {
  KW_REQUIRE_DISPLAY();
  wxDialog dialog(nullptr, wxID_ANY, "log", wxPoint(300, 300), wxSize(400, 300));
  auto* log = new CLogEdit(&dialog, 1550);
  auto* abort = new wxButton(&dialog, 1551, "Abort");
  bool clicked = false;
  abort->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { clicked = true; });
  dialog.Show();
  wxCommandEvent click(wxEVT_BUTTON, 1551);
  click.SetEventObject(abort);
  // AddPendingEvent only queues the click, so clicked stays false until AppendLine handles the
  // queue. The pump flag keeps its default here, unlike in the other window tests.
  abort->GetEventHandler()->AddPendingEvent(click);
  EXPECT_FALSE(clicked);
  log->AppendLine("Copying runtime engine...");
  EXPECT_TRUE(clicked);
}

TEST(LogEditGui, StatusWindowReceivesLinesWhileItExists) {
  KW_REQUIRE_DISPLAY();
  CBuildStatusDlg* dialog = ShowBuildStatusDialog(nullptr);
  ASSERT_EQ(GetBuildStatusDialog(), dialog);
  dialog->GetLog()->m_bPumpMessages = false;
  AppendBuildStatusLine("Detector Module: a.det");
  BuildStatusPrintf("Could not locate file \"%s\"\n", "a.det");
  EXPECT_EQ(dialog->GetLog()->GetText(),
            "Detector Module: a.det\r\nCould not locate file \"a.det\"\r\n");
  dialog->m_bAbort = true;
  EXPECT_EQ(GetBuildStatusAbortFlag(), 1);
  DisableBuildStatusButtons();
  EXPECT_FALSE(dialog->FindWindow(wxID_CANCEL)->IsEnabled());
  EXPECT_FALSE(dialog->FindWindow(CBuildStatusDlg::kIdSaveAs)->IsEnabled());
  EnableBuildStatusButtons();
  EXPECT_TRUE(dialog->FindWindow(wxID_CANCEL)->IsEnabled());
  DestroyBuildStatusDialog();
  EXPECT_EQ(GetBuildStatusDialog(), nullptr);
  // With the window destroyed, the call must drop its text again and not reach the old log
  // control.
  AppendBuildStatusLine("dropped");
}

}  // namespace
