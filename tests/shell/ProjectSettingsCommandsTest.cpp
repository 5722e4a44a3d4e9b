// The project's settings sheets open from their commands in the running frame; OK stores with
// one undo step, Cancel leaves the project and the undo list. Each page is left as a picture in
// out/tests/artifacts/ for review.
#include <functional>

#include <wx/bookctrl.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include "document/DesignDoc.h"
#include "foundation/ResizePropSheet.h"
#include "platform/framework/Prompt.h"
#include "settings/project/ProjectSheets.h"
#include "settings/project/SettingsPages.h"
#include "shell/CommandIds.h"
#include "shell/MainFrame.h"
#include "shell/WaitingCommands.h"
#include "shell/WelcomeDlg.h"
#include "tests/common/ControlDrivers.h"
#include "tests/common/GuiTest.h"
#include "tests/shell/ProjectFixture.h"
#include "tests/shell/ScreenGrab.h"
#include "tests/shell/ShellFixture.h"

namespace {

using kwtest::Click;

// Every page of the sheet as a picture named after the sheet and the page.
void SavePages(CQXResizePropSheet& sheet) {
  // Walks the book's pages one by one; each has to be selected first, as the picture is taken from
  // the screen and shows only the page in front.
  wxBookCtrlBase* book = sheet.GetBookCtrl();
  for (size_t i = 0; i < book->GetPageCount(); ++i) {
    book->SetSelection(i);
    // Brought to the top so that no other window covers the area about to be grabbed.
    sheet.Raise();
    sheet.Refresh();
    sheet.Update();
    // Two rounds of events for the page's first paint.
    int rounds = 0;
    // The condition counts its own calls and turns true at the 21st, so the wait gives events time
    // to run without depending on any state of the sheet.
    kwtest::WaitFor([&] { return ++rounds > 20; });
    // Spaces become underscores, so the pictures of "Audio Settings" start with "Audio_Settings_".
    std::string name = (sheet.GetTitle() + "_" + book->GetPageText(i)).ToStdString();
    for (char& c : name)
      if (c == ' ') c = '_';
    kwtest::SaveScreenArtifact(sheet.GetScreenRect(), name + ".png");
  }
  // Back to the first page, so the test's own action meets the sheet as it opened.
  book->SetSelection(0);
}

// Replaces the hook that runs a settings sheet, so a command opens the real sheet and the test
// then fills it in and closes it.
class UiProjectSettingsCommands : public kwtest::DemoProjectShellFixture {
 protected:
  void SetUp() override {
    DemoProjectShellFixture::SetUp();
    // The hook is shared by the whole program. It is put back in TearDown, since the one set by
    // Run refers to locals of a call that has ended.
    saved = ProjectSheetHooks().runSheet;
  }
  void TearDown() override {
    ProjectSheetHooks().runSheet = saved;
    DemoProjectShellFixture::TearDown();
  }
  // The command's sheet: its title, after act and OK or Cancel.
  std::string Run(CMainFrame& frame, int command, bool ok,
                  const std::function<void(CQXResizePropSheet&)>& act) {
    // Stays empty when the command opens no sheet, so the comparison with the expected title
    // fails.
    std::string title;
    ProjectSheetHooks().runSheet = [&](CQXResizePropSheet& sheet) {
      // Queued before ShowModal, which blocks until the sheet closes; the call then runs in the
      // sheet's own event loop. The click at its end is what lets ShowModal return, so it follows
      // even when the action gives up early.
      sheet.CallAfter([&] {
        title = sheet.GetTitle().ToStdString();
        if (shoot) SavePages(sheet);
        act(sheet);
        Click(sheet, ok ? wxID_OK : wxID_CANCEL);
      });
      return sheet.ShowModal();
    };
    // Comes back only after the sheet has closed, so the title is set by then and the references
    // captured above are still good.
    frame.Router().Dispatch(command);
    return title;
  }

  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped{prompt};
  std::function<int(CQXResizePropSheet&)> saved;
  bool shoot = true;
};

TEST_F(UiProjectSettingsCommands, EachSheetOpensFromItsCommandAndStoresOnlyOnOk) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = Start();
  ASSERT_TRUE(frame);
  for (int id : {cmd::kProjectSettings, cmd::kAudioSettings, cmd::kStartupMovie,
                 cmd::kDependencies}) {
    // A command must have its real handler, neither marked as pending nor listed among the waiting
    // ones.
    EXPECT_FALSE(frame->Router().IsPending(id)) << id;
    EXPECT_EQ(FindWaitingCommand(id), nullptr) << id;
  }
  Doc().SetModifiedFlag(false);
  const size_t steps = Doc().GetUndoList().size();
  const std::string oldTitle = Doc().m_projectInfo.WindowTitle;
  auto setTitle = [](CQXResizePropSheet& sheet) {
    dynamic_cast<CProjPropWindow*>(sheet.GetBookCtrl()->GetPage(0))->m_title->SetValue("Shown");
  };
  // The edit is made before Cancel as well, so the unchanged title shows that the sheet threw it
  // away.
  EXPECT_EQ(Run(*frame, cmd::kProjectSettings, false, setTitle), "Project Settings");
  EXPECT_EQ(Doc().m_projectInfo.WindowTitle, oldTitle);
  EXPECT_EQ(Doc().GetUndoList().size(), steps);
  EXPECT_FALSE(Doc().IsModified());
  shoot = false;
  Run(*frame, cmd::kProjectSettings, true, setTitle);
  EXPECT_EQ(Doc().m_projectInfo.WindowTitle, "Shown");
  EXPECT_EQ(Doc().GetUndoList().size(), steps + 1);
  EXPECT_TRUE(Doc().IsModified());

  shoot = true;
  // Each row pairs an edit in the sheet with a check of the project field it should reach. The
  // volume, for example, is typed as "17" and must arrive as the number 17.
  const struct {
    int command;
    const char* title;
    std::function<void(CQXResizePropSheet&)> act;
    std::function<bool()> changed;
  } sheets[] = {
      {cmd::kAudioSettings, "Audio Settings",
       [](CQXResizePropSheet& sheet) {
         dynamic_cast<CProjPropDefaults*>(sheet.GetBookCtrl()->GetPage(1))
             ->m_volume.Edit()->SetValue("17");
       },
       [this] { return Doc().m_projectInfo.BackgroundMusic.EffectsVolume == 17; }},
      {cmd::kStartupMovie, "Startup Movie",
       [](CQXResizePropSheet& sheet) {
         dynamic_cast<CProjPropIntroVideo*>(sheet.GetBookCtrl()->GetPage(0))
             ->m_titleText->SetValue("Intro");
       },
       [this] { return Doc().m_projectInfo.IntroVideo.TitleBarText == "Intro"; }},
      {cmd::kDependencies, "Dependencies",
       [](CQXResizePropSheet& sheet) {
         dynamic_cast<CProjSettingsMTDialog*>(sheet.GetBookCtrl()->GetPage(1))
             ->m_title->SetValue("Needed");
       },
       [this] { return Doc().m_missingTech.DlgTitle == "Needed"; }},
  };
  for (const auto& s : sheets) {
    // Counted before both runs, so the final before + 1 also proves that Cancel added nothing.
    const size_t before = Doc().GetUndoList().size();
    shoot = true;
    EXPECT_EQ(Run(*frame, s.command, false, s.act), s.title);
    // Shows too that the value was not there from the start, without which the check after OK
    // would prove nothing.
    EXPECT_FALSE(s.changed()) << s.title;
    EXPECT_EQ(Doc().GetUndoList().size(), before) << s.title;
    shoot = false;
    Run(*frame, s.command, true, s.act);
    EXPECT_TRUE(s.changed()) << s.title;
    EXPECT_EQ(Doc().GetUndoList().size(), before + 1) << s.title;
  }
}

// The sheet opens with the keyboard in the window title: typing replaces it, and a space does not
// press OK.
TEST_F(UiProjectSettingsCommands, TypingLandsInTheWindowTitle) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = Start();
  ASSERT_TRUE(frame);
  // Taking pictures would switch pages and could move the keyboard focus that this test is about.
  shoot = false;
  wxUIActionSimulator sim;
  bool focused = false;
  std::string typed;
  Run(*frame, cmd::kProjectSettings, true, [&](CQXResizePropSheet& sheet) {
    auto* page = dynamic_cast<CProjPropWindow*>(sheet.GetBookCtrl()->GetPage(0));
    // Simulated keys go to whatever has the focus, so nothing is typed until the title box has it.
    // If it never does, the action returns and Run still closes the sheet.
    focused = kwtest::WaitFor([&] { return page->m_title->HasFocus(); });
    if (!focused) return;
    sim.Text("Typed here");
    // The keys arrive as events after the call returns, so the text is read only once it is
    // complete or the wait has run out.
    kwtest::WaitFor([&] { return page->m_title->GetValue() == "Typed here"; });
    typed = page->m_title->GetValue().ToStdString();
  });
  EXPECT_TRUE(focused);
  EXPECT_EQ(typed, "Typed here");
  // The space in the text would press a focused OK button and close the sheet early; the full text
  // in the project shows it went into the box.
  EXPECT_EQ(Doc().m_projectInfo.WindowTitle, "Typed here");
}

}  // namespace
