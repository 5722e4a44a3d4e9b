// The frame's script commands open a code editor sheet on the project's scripts.
#include <gtest/gtest.h>

#include "document/CheckPointInfo.h"
#include "document/DesignDoc.h"
#include "platform/framework/Prompt.h"
#include "scripting/CodeEditorWnd.h"
#include "scripting/ScriptTextDlg.h"
#include "shell/CommandIds.h"
#include "shell/MainFrame.h"
#include "shell/WelcomeDlg.h"
#include "tests/common/GuiTest.h"
#include "tests/shell/ProjectFixture.h"
#include "tests/shell/ShellFixture.h"

namespace {

class UiScriptCommands : public kwtest::DemoProjectShellFixture {
 protected:
  void TearDown() override {
    ScriptSheetRunner() = saved;
    DemoProjectShellFixture::TearDown();
  }

  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped{prompt};
  std::function<int(wxDialog&, CQXCodeEditorWnd&)> saved = ScriptSheetRunner();
};

TEST_F(UiScriptCommands, GlobalFunctionsAreEditedInTheSheetAndKeptOnlyOnOk) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = Start();
  ASSERT_TRUE(frame);
  Doc().m_projectInfo.Globals.Script = "-- old";
  Doc().SetModifiedFlag(false);
  const size_t steps = Doc().GetUndoList().size();
  wxString shown, caption;
  bool globalsCommandEnabled = true;
  ScriptSheetRunner() = [&](wxDialog& sheet, CQXCodeEditorWnd& editor) {
    shown = editor.GetText();
    caption = sheet.GetTitle();
    globalsCommandEnabled = editor.IsCommandEnabled(edcmd::kGlobalFunctions);
    editor.SetText("function F()\r\nend");
    return int(wxID_CANCEL);
  };
  EXPECT_FALSE(frame->Router().IsPending(cmd::kGlobalFunctions));
  frame->Router().Dispatch(cmd::kGlobalFunctions);
  EXPECT_EQ(shown, "-- old");
  EXPECT_EQ(caption, "Globals");
  EXPECT_FALSE(globalsCommandEnabled) << "the global functions editor does not reopen itself";
  EXPECT_EQ(Doc().m_projectInfo.Globals.Script, "-- old");
  EXPECT_FALSE(Doc().IsModified());
  EXPECT_EQ(Doc().GetUndoList().size(), steps) << "Cancel leaves the undo list";

  ScriptSheetRunner() = [&](wxDialog&, CQXCodeEditorWnd& editor) {
    editor.SetText("function F()\r\nend");
    return int(wxID_OK);
  };
  frame->Router().Dispatch(cmd::kGlobalFunctions);
  EXPECT_EQ(Doc().m_projectInfo.Globals.Script, "function F()\r\nend");
  EXPECT_TRUE(Doc().IsModified());
  ASSERT_EQ(Doc().GetUndoList().size(), steps + 1);
  EXPECT_EQ(Doc().GetUndoList().front()->UndoName, "Project Global Settings");
  Doc().Undo();
  EXPECT_EQ(Doc().m_projectInfo.Globals.Script, "-- old");
}

TEST_F(UiScriptCommands, ScratchpadKeepsNothing) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = Start();
  ASSERT_TRUE(frame);
  Doc().SetModifiedFlag(false);
  wxString caption;
  ScriptSheetRunner() = [&](wxDialog& sheet, CQXCodeEditorWnd& editor) {
    caption = sheet.GetTitle();
    editor.SetText("x = 1");
    return int(wxID_OK);
  };
  frame->Router().Dispatch(cmd::kScriptScratchpad);
  EXPECT_EQ(caption, "Script Scratchpad");
  EXPECT_FALSE(Doc().IsModified());
}

}  // namespace
