// The frame's script commands open the script sheets on the project's scripts; what OK keeps
// and Cancel leaves. Screenshots of the sheets go to out/tests/artifacts/ for review.
#include <gtest/gtest.h>
#include <wx/bookctrl.h>


#include "document/CheckPointInfo.h"
#include "document/DesignDoc.h"
#include "foundation/ResizePropSheet.h"
#include "platform/framework/Prompt.h"
#include "scripting/CodeEditorWnd.h"
#include "scripting/scripthost/ScriptEditorEmbedded.h"
#include "scripting/scripthost/ScriptPages.h"
#include "scripting/scripthost/ScriptSheets.h"
#include "shell/CommandIds.h"
#include "shell/MainFrame.h"
#include "shell/WelcomeDlg.h"
#include "tests/common/GuiTest.h"
#include "tests/shell/ProjectFixture.h"
#include "tests/shell/ScreenGrab.h"
#include "tests/shell/ShellFixture.h"

namespace {

// A script sheet is modal, so Dispatch does not return until it closes. The fixture therefore
// swaps the function that runs sheets for one that queues the test's steps first. Those steps
// store what they see in locals or in title, and the test checks them once Run is back.
class UiScriptCommands : public kwtest::DemoProjectShellFixture {
 protected:
  void TearDown() override {
    // The runner outlives the fixture, and the one Run installed refers to this object and to
    // arguments of a finished call. Putting the saved one back keeps later tests from calling it.
    ScriptSheetRunner() = saved;
    DemoProjectShellFixture::TearDown();
  }
  // Dispatches the command; act runs inside the sheet's modal loop and ends it.
  void Run(CMainFrame& frame, int command, const std::function<void(CQXResizePropSheet&)>& act) {
    ScriptSheetRunner() = [&](CQXResizePropSheet& sheet) {
      // Queued before ShowModal, so it runs once the modal loop handles events. Capturing by
      // reference works because ShowModal keeps this frame alive until the sheet closes.
      sheet.CallAfter([&] {
        kwtest::WaitFor([&] { return sheet.IsShownOnScreen(); });
        // Copied while the sheet still exists, for checks made after Run.
        title = sheet.GetTitle().ToStdString();
        act(sheet);
      });
      return sheet.ShowModal();
    };
    frame.Router().Dispatch(command);
  }
  static CScriptPage* Page(CQXResizePropSheet& sheet, size_t i) {
    // Null when the page is of another type; Editor passes that null on.
    return dynamic_cast<CScriptPage*>(sheet.GetBookCtrl()->GetPage(i));
  }
  static CQXCodeEditorWnd* Editor(CQXResizePropSheet& sheet, size_t i) {
    CScriptPage* page = Page(sheet, i);
    return page ? page->GetEmbeddedEditor().GetEditor() : nullptr;
  }
  static void Click(CQXResizePropSheet& sheet, int id) {
    wxWindow* button = sheet.FindWindow(id);
    ASSERT_TRUE(button);
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    // ProcessEvent runs the handler before it returns, so a test can look at the sheet's state
    // right after Click.
    button->GetEventHandler()->ProcessEvent(click);
  }
  static void Shoot(CQXResizePropSheet& sheet, const char* name) {
    // The picture is taken from the display, so a window lying over the sheet would appear in it.
    sheet.Raise();
    sheet.Update();
    // The condition is never true, so this waits out the full 150 ms while painting catches up.
    kwtest::WaitFor([] { return false; }, std::chrono::milliseconds(150));
    kwtest::SaveScreenArtifact(sheet.GetScreenRect(), name);
  }

  platform::ScriptedPrompt prompt;
  // Declared after prompt because it refers to it; members are destroyed in reverse order, so it
  // goes first.
  platform::ScopedPrompt scoped{prompt};
  // Taken when the fixture is constructed, before any Run can replace the runner.
  std::function<int(CQXResizePropSheet&)> saved = ScriptSheetRunner();
  std::string title;
};

TEST_F(UiScriptCommands, GlobalFunctionsAreEditedInTheSheetAndKeptOnlyOnOk) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = Start();
  ASSERT_TRUE(frame);
  Doc().m_projectInfo.Globals.Script = "-- old";
  // Cleared after the setup, so that a set flag later can only come from the command.
  Doc().SetModifiedFlag(false);
  // The editor reads the preferences file again when it opens.
  Doc().m_preferences.ConfirmScriptCancel = 0;
  // With the confirmation off, the Cancel below closes the sheet at once although the text was
  // changed.
  EXPECT_TRUE(Doc().m_preferences.Save());
  const size_t steps = Doc().GetUndoList().size();
  EXPECT_FALSE(frame->Router().IsPending(cmd::kGlobalFunctions));

  std::string shown;
  bool globalsCommandEnabled = true;
  Run(*frame, cmd::kGlobalFunctions, [&](CQXResizePropSheet& sheet) {
    CQXCodeEditorWnd* editor = Editor(sheet, 0);
    ASSERT_TRUE(editor);
    shown = editor->GetText().ToStdString();
    globalsCommandEnabled = editor->IsCommandEnabled(edcmd::kGlobalFunctions);
    editor->SetText("function F()\r\nend");
    Click(sheet, wxID_CANCEL);
  });
  EXPECT_EQ(title, "Globals");
  EXPECT_EQ(shown, "-- old");
  EXPECT_FALSE(globalsCommandEnabled) << "the global functions editor does not reopen itself";
  EXPECT_EQ(Doc().m_projectInfo.Globals.Script, "-- old");
  EXPECT_FALSE(Doc().IsModified());
  EXPECT_EQ(Doc().GetUndoList().size(), steps) << "Cancel leaves the undo list";

  Run(*frame, cmd::kGlobalFunctions, [&](CQXResizePropSheet& sheet) {
    Editor(sheet, 0)->SetText("function F()\r\n\treturn 1;\r\nend");
    Shoot(sheet, "script_global_functions.png");
    Click(sheet, wxID_OK);
  });
  EXPECT_EQ(Doc().m_projectInfo.Globals.Script, "function F()\r\n\treturn 1;\r\nend");
  EXPECT_TRUE(Doc().IsModified());
  // New steps go to the front of the list. The ASSERT stops the test before front() could be
  // called on an empty list.
  ASSERT_EQ(Doc().GetUndoList().size(), steps + 1);
  EXPECT_EQ(Doc().GetUndoList().front()->UndoName, "Project Global Settings");
  Doc().Undo();
  EXPECT_EQ(Doc().m_projectInfo.Globals.Script, "-- old");
}

TEST_F(UiScriptCommands, ProjectActionsEditEachProjectEventOnItsOwnPage) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = Start();
  ASSERT_TRUE(frame);
  CEventList& events = Doc().m_projectInfo.Events;
  // Page 1 gets selected while page 0 is edited, so two events are the minimum.
  ASSERT_GE(events.size(), 2u);
  events[0]->Script = "a = 1";
  Doc().SetModifiedFlag(false);
  const size_t steps = Doc().GetUndoList().size();

  std::vector<std::string> tabs, topics;
  Run(*frame, cmd::kProjectActions, [&](CQXResizePropSheet& sheet) {
    for (size_t i = 0; i < sheet.GetBookCtrl()->GetPageCount(); ++i) {
      tabs.push_back(sheet.GetBookCtrl()->GetPageText(i).ToStdString());
      topics.push_back(Page(sheet, i)->GetHelpTopic());
    }
    sheet.GetBookCtrl()->SetSelection(1);
    // The edit is made on page 0 while page 1 is showing, so Cancel has to notice changes on pages
    // out of view too.
    Editor(sheet, 0)->SetText("a = 2");
    Click(sheet, wxID_CANCEL);
    // The first Cancel raised one prompt and left the modal loop running.
    EXPECT_TRUE(sheet.IsModal()) << "the changed script is not thrown away unasked";
    ASSERT_EQ(prompt.messages.size(), 1u);
    // With the original text back there is no change left to ask about, so the second Cancel
    // closes the sheet and lets Run return.
    Editor(sheet, 0)->SetText("a = 1");
    Click(sheet, wxID_CANCEL);
  });
  EXPECT_EQ(title, "Action Editor: Project");
  ASSERT_EQ(tabs.size(), events.size());
  for (size_t i = 0; i < events.size(); ++i) EXPECT_EQ(tabs[i], events[i]->Name);
  EXPECT_EQ(topics[0], "PROJECT_ON_STARTUP");
  EXPECT_EQ(events[0]->Script, "a = 1");
  EXPECT_EQ(Doc().GetUndoList().size(), steps);

  // The next run opens on the page the last one ended on.
  int openedOn = -1;
  Run(*frame, cmd::kProjectActions, [&](CQXResizePropSheet& sheet) {
    openedOn = sheet.GetBookCtrl()->GetSelection();
    // Back to the edited page, so that the screenshot shows the new script.
    sheet.GetBookCtrl()->SetSelection(0);
    Editor(sheet, 0)->SetText("a = 2\r\nDialog.Message(\"Hello\", \"World\");");
    Shoot(sheet, "script_action_editor.png");
    Click(sheet, wxID_OK);
  });
  // Page 1 was selected in the run that ended with Cancel, so the page is remembered even when the
  // edits are not.
  EXPECT_EQ(openedOn, 1);
  EXPECT_EQ(events[0]->Script, "a = 2\r\nDialog.Message(\"Hello\", \"World\");");
  EXPECT_TRUE(Doc().IsModified());
  ASSERT_EQ(Doc().GetUndoList().size(), steps + 1);
  EXPECT_EQ(Doc().GetUndoList().front()->UndoName, "Project Actions");
  Doc().Undo();
  EXPECT_EQ(Doc().m_projectInfo.Events[0]->Script, "a = 1");
}

// Even OK on changed text must leave no trace here: no prompt, no modified flag and no undo step.
TEST_F(UiScriptCommands, ScratchpadKeepsNothing) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = Start();
  ASSERT_TRUE(frame);
  Doc().SetModifiedFlag(false);
  const size_t steps = Doc().GetUndoList().size();
  std::string tab;
  Run(*frame, cmd::kScriptScratchpad, [&](CQXResizePropSheet& sheet) {
    tab = sheet.GetBookCtrl()->GetPageText(0).ToStdString();
    Editor(sheet, 0)->SetText("x = 1");
    Click(sheet, wxID_OK);
  });
  EXPECT_EQ(title, "Script Scratchpad");
  EXPECT_EQ(tab, "Temporary Script");
  EXPECT_TRUE(prompt.messages.empty());
  EXPECT_FALSE(Doc().IsModified());
  EXPECT_EQ(Doc().GetUndoList().size(), steps);
}

}  // namespace
