#include <gtest/gtest.h>

#include "document/DesignDoc.h"
#include "platform/framework/Prompt.h"
#include "shell/CommandBars.h"
#include "shell/CommandIds.h"
#include "shell/CommandTable.h"
#include "shell/MainFrame.h"
#include "shell/WelcomeDlg.h"
#include "tests/common/GuiTest.h"
#include "tests/shell/ProjectFixture.h"
#include "tests/shell/ShellFixture.h"

namespace {

// The commands through the real frame: its router and the update state that the document,
// the bridge and the editing commands fill together. The frame is large, so the suite holds
// the display.
class UiEditCommandsFrame : public kwtest::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    shell.runWelcome = [](CWelcomeDlg&) { return int(CWelcomeDlg::kCancelled); };
    project = kwtest::WriteDemoProject(Dir());
  }
  CDesignDoc& Doc() { return *shell.GetDocument(); }
  CCommandUi Ui(CMainFrame& frame, int id) {
    return EvaluateCommand(*FindCommand(id), frame.GatherCommandState());
  }

  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped{prompt};
  std::string project;
};

TEST_F(UiEditCommandsFrame, MenuStateAndHandlersWorkOnTheOpenProject) {
  KW_REQUIRE_DISPLAY();
  ASSERT_TRUE(shell.Start({project}));
  CMainFrame* frame = shell.GetFrame();
  ASSERT_TRUE(frame && kwtest::WaitFor([&] { return Doc().GetPathName() == project; }));
  frame->Move(kwtest::UiWindowLeft(), 40);
  CCommandRouter& r = frame->Router();

  EXPECT_TRUE(Ui(*frame, cmd::kNextPage).enabled);
  ASSERT_TRUE(r.Dispatch(cmd::kNextPage));
  EXPECT_EQ(Doc().GetCurrentPageIndex(), 1);
  ASSERT_TRUE(r.Dispatch(cmd::kNextPage));
  EXPECT_EQ(Doc().GetCurrentPageIndex(), 0);

  ASSERT_TRUE(r.Dispatch(cmd::kInsertHotspot));
  ASSERT_TRUE(r.Dispatch(cmd::kInsertHotspot));
  CKivraMenuPage& page = *Doc().GetCurrentPage();
  ASSERT_EQ(page.Objects.size(), 2u);
  EXPECT_EQ(Ui(*frame, cmd::kUndo).label, "&Undo Add Hotspot object\tCtrl+Z");

  // Two selected, one of them locked: aligning needs the page as reference.
  page.Objects[0]->Locked = 1;
  page.SelectObject(page.Objects[0].get(), 0);
  page.SelectObject(page.Objects[1].get(), 0);
  EXPECT_FALSE(Ui(*frame, cmd::kAlignLeft).enabled);
  ASSERT_TRUE(r.Dispatch(cmd::kToPage));
  EXPECT_TRUE(Ui(*frame, cmd::kToPage).checked);
  EXPECT_TRUE(Ui(*frame, cmd::kAlignLeft).enabled);
  ASSERT_TRUE(r.Dispatch(cmd::kToPage));

  // Delete takes the unlocked one; undo brings it back.
  EXPECT_TRUE(Ui(*frame, cmd::kDelete).enabled);
  ASSERT_TRUE(r.Dispatch(cmd::kDelete));
  EXPECT_EQ(page.Objects.size(), 1u);
  EXPECT_FALSE(Ui(*frame, cmd::kDelete).enabled);
  ASSERT_TRUE(r.Dispatch(cmd::kUndo));
  EXPECT_EQ(Doc().GetCurrentPage()->Objects.size(), 2u);
  EXPECT_EQ(Ui(*frame, cmd::kRedo).label, "&Redo delete object(s)\tCtrl+Y");
}

}  // namespace
