/*
 * Drives the whole shell through its own entry points: start with or without a project, commands
 * sent through the frame's router, queued window events and closing. The fixture replaces the
 * Welcome screen, the file chooser and the message prompt with scripted answers, so no test stops
 * at a dialog. Results are read from the document, the frame, the project file on disk and the
 * pixels on the screen. Work that finishes later, such as painting, folder watching or the frame's
 * end, is polled with WaitFor before it is checked.
 */
#include <gtest/gtest.h>
#include <wx/filehistory.h>
#include <wx/menu.h>

#include <filesystem>
#include <fstream>
#include <iomanip>

#include "document/DesignDoc.h"
#include "foundation/ProjectSizeMeter.h"
#include "platform/framework/Prompt.h"
#include "shell/CommandBars.h"
#include "shell/CommandIds.h"
#include "shell/DesignApp.h"
#include "shell/InstallFolder.h"
#include "shell/MainFrame.h"
#include "shell/PageTabBar.h"
#include "shell/DesignView.h"
#include "shell/ShellEvents.h"
#include "shell/StatusTextPane.h"
#include "shell/WelcomeDlg.h"
#include "tests/common/GuiTest.h"
#include "tests/common/TempConfigHome.h"
#include "tests/shell/ProjectFixture.h"
#include "tests/shell/ScreenGrab.h"
#include "tests/shell/ShellFixture.h"
#include "tests/common/OnScreen.h"

namespace fs = std::filesystem;
using platform::MessageAnswer;

namespace {

// 0xRRGGBB of a colour stored as 0x00BBGGRR.
constexpr uint32_t Rgb(uint32_t bgr) {
  // Swaps the outer bytes and leaves green in place: 0x00332211 becomes 0x110000 | 0x2200 | 0x33 =
  // 0x112233.
  return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

// What the screen shows at a client point of the window.
uint32_t ScreenPixel(wxWindow* window, const wxPoint& client) {
  return kwtest::ScreenPixelAt(window->ClientToScreen(client));
}

// kws60's start-up in the test's application: the real document, frame and view.
class UiShellProject : public kwtest::ShellFixture {
 protected:
  void SetUp() override {
    // The base set-up comes first because the project files below are written under Dir().
    ShellFixture::SetUp();
    shell.runWelcome = [this](CWelcomeDlg&) {
      ++welcomes;
      return int(CWelcomeDlg::kCancelled);
    };
    // Reads pick at the time of the call, so a test sets it just before it dispatches the open
    // command. Until then the optional is empty.
    shell.chooseProjectFile = [this](const std::string&) -> std::optional<std::string> {
      return pick;
    };
    project = kwtest::WriteDemoProject(Dir());
    other = kwtest::WriteProjectFixture(Dir() + "/Other", "Other",
                                        {{"Only", kwtest::kSecondPageColour}});
  }
  // Starts with the project on the command line and waits until it is open.
  CMainFrame* StartWithProject() {
    // EXPECT is used because gtest's ASSERT macros need a function returning void. Callers
    // therefore assert the returned frame themselves before using it.
    EXPECT_TRUE(shell.Start({project}));
    CMainFrame* frame = shell.GetFrame();
    EXPECT_TRUE(frame && kwtest::WaitFor([&] { return Doc().GetPathName() == project; }));
    // Away from the screen's top-left corner, where other tests' windows appear.
    if (frame) frame->Move(280, 360);
    return frame;
  }
  // Dereferences without a check, so it may be called only once the shell has a document.
  CDesignDoc& Doc() { return *shell.GetDocument(); }
  std::vector<std::string> TabLabels(CMainFrame* frame) {
    std::vector<std::string> labels;
    // Asks the frame for the bar on each call, since toggling the preference removes it. Without a
    // bar the list is empty.
    if (CPageTabBar* tabs = frame->GetPageTabBar())
      for (int i = 0; i < tabs->GetTabCount(); ++i) labels.push_back(tabs->GetTabLabel(i));
    return labels;
  }

  platform::ScriptedPrompt prompt;
  // Built from prompt, so it must stay declared after it; members are destroyed in reverse order,
  // which keeps prompt alive for as long as this one.
  platform::ScopedPrompt scoped{prompt};
  int welcomes = 0;
  std::optional<std::string> pick;
  std::string project, other;
};

TEST_F(UiShellProject, CommandLineProjectShowsItsFirstPageInTheDefaultFrame) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = StartWithProject();
  ASSERT_TRUE(frame);
  EXPECT_EQ(welcomes, 0);
  EXPECT_EQ(g_pDesignDoc, shell.GetDocument());
  EXPECT_TRUE(frame->IsShown());
  for (const auto& p : CMainFrame::Panes()) {
    // These three panes must be shown and every other one in the table hidden, so a new pane that
    // is visible by default needs adding here.
    const bool shownByDefault = p.paneId == pane::kProjectExplorer ||
                                p.paneId == pane::kProperties || p.paneId == pane::kProjectSize;
    EXPECT_EQ(frame->IsPaneShown(p.paneId), shownByDefault) << p.caption;
  }
  EXPECT_EQ(TabLabels(frame), (std::vector<std::string>{"Main", "Second"}));
  EXPECT_EQ(frame->GetTitle(), "Demo.kw6 - Kivra Workshop 6.0");
  // The Object menu lists the installation's object plug-ins.
  const CObjectPluginFileList& plugins = Doc().m_objectPluginFiles;
  for (size_t i = 0; i < plugins.GetCount(); ++i) {
    wxMenuItem* item = frame->FilledMenuBar()->FindItem(ToWxId(plugins.GetAt(i).CommandId));
    ASSERT_NE(item, nullptr) << plugins.GetAt(i).Name;
    EXPECT_EQ(item->GetItemLabelText().ToStdString(wxConvUTF8), plugins.GetAt(i).Name);
  }

  CDesignView* view = g_pDesignView;
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(frame->GetViewSlot()->GetContent()->IsDescendant(view));
  // The checks below read the screen itself, so a window lying over the view would give the wrong
  // colour.
  frame->Raise();
  auto pageCentre = [&] {
    // The origin is read afresh on each poll, so the point follows the page if layout moves it.
    return ScreenPixel(view, wxPoint(Doc().m_pageOriginX + 200, Doc().m_pageOriginY + 150));
  };
  EXPECT_TRUE(kwtest::WaitFor([&] { return pageCentre() == Rgb(kwtest::kMainPageColour); }))
      << std::hex << pageCentre();
  // Left of the page: the page area's own colour.
  EXPECT_EQ(ScreenPixel(view, wxPoint(Doc().m_pageOriginX - 4, Doc().m_pageOriginY + 150)),
            Rgb(Doc().m_preferences.PageAreaBackground));

  // A click on the second tab makes its page current, and the view shows it.
  auto* chosen = new wxThreadEvent(KW_EVT_PAGE_CHOSEN);
  chosen->SetInt(1);
  // wxQueueEvent takes ownership of the event and returns before it is handled, hence the wait
  // that follows.
  wxQueueEvent(frame, chosen);
  EXPECT_TRUE(kwtest::WaitFor([&] { return pageCentre() == Rgb(kwtest::kSecondPageColour); }))
      << std::hex << pageCentre();
  EXPECT_EQ(Doc().GetCurrentPageIndex(), 1);

  // The page tabs come and go with their preference, and come back with the project's pages.
  frame->Router().Dispatch(cmd::kPageTabsToggle);
  // Dispatch has done its work when it returns, so no wait is needed. The bar is gone rather than
  // hidden, and a pointer kept from before must not be used.
  EXPECT_EQ(frame->GetPageTabBar(), nullptr);
  EXPECT_EQ(Doc().m_preferences.ShowPageTabs, 0);
  frame->Router().Dispatch(cmd::kPageTabsToggle);
  EXPECT_EQ(TabLabels(frame), (std::vector<std::string>{"Main", "Second"}));
  EXPECT_EQ(Doc().m_preferences.ShowPageTabs, 1);
}

TEST_F(UiShellProject, SaveOpenRecentFilesAndClosing) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = StartWithProject();
  ASSERT_TRUE(frame);
  CCommandRouter& router = frame->Router();

  Doc().GetPage(0)->Name = "Home";
  // The name was assigned straight to the page's field, so the test marks the document as changed
  // itself.
  Doc().SetModifiedFlag();
  router.Dispatch(cmd::kFileSave);
  EXPECT_FALSE(Doc().IsModified());
  EXPECT_NE(kwtest::ReadText(project).find("<Name>Home</Name>"), std::string::npos);

  pick = other;
  router.Dispatch(cmd::kFileOpen);
  EXPECT_EQ(Doc().GetPathName(), other);
  EXPECT_EQ(TabLabels(frame), std::vector<std::string>{"Only"});
  EXPECT_EQ(frame->GetTitle(), "Other.kw6 - Kivra Workshop 6.0");
  // Guards the two reads below. The newest project comes first in the list.
  ASSERT_GE(shell.RecentFiles().GetCount(), 2u);
  EXPECT_EQ(shell.RecentFiles().GetHistoryFile(0), other);
  EXPECT_EQ(shell.RecentFiles().GetHistoryFile(1), project);
  // The save above cleared the modified flag, so opening the other project had nothing to ask.
  EXPECT_TRUE(prompt.messages.empty());

  // The second recent entry: unsaved changes are asked about first; Cancel keeps everything.
  Doc().SetModifiedFlag();
  prompt.answers = {MessageAnswer::Cancel};
  // Entry numbers count from zero: kFileMru1 + 1 is history file 1, the first project. The
  // cancelled open leaves the order alone, so the same command is sent again below.
  router.Dispatch(cmd::kFileMru1 + 1);
  EXPECT_EQ(Doc().GetPathName(), other);
  EXPECT_TRUE(Doc().IsModified());
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].text, "Save changes to Other.kw6?");
  prompt.answers = {MessageAnswer::No};
  router.Dispatch(cmd::kFileMru1 + 1);
  EXPECT_EQ(Doc().GetPathName(), project);
  // "Home" comes back from the file, where the first save put it.
  EXPECT_EQ(TabLabels(frame), (std::vector<std::string>{"Home", "Second"}));

  // Closing with unsaved changes asks: Cancel keeps the frame, Yes saves and closes.
  Doc().GetPage(1)->Name = "Closing";
  Doc().SetModifiedFlag();
  prompt.answers = {MessageAnswer::Cancel};
  EXPECT_FALSE(frame->Close());
  EXPECT_NE(g_pMainFrame, nullptr);
  prompt.answers = {MessageAnswer::Yes};
  EXPECT_TRUE(frame->Close());
  // wxWidgets deletes a closed frame later, from the event loop, so the pointer is not yet null
  // when Close returns.
  ASSERT_TRUE(kwtest::WaitFor([] { return g_pMainFrame == nullptr; }));
  EXPECT_NE(kwtest::ReadText(project).find("<Name>Closing</Name>"), std::string::npos);
}

TEST_F(UiShellProject, ThreadsCountTheProjectAndReportAChangeOnce) {
  KW_REQUIRE_DISPLAY();
  // 3 << 20 is 3,145,728 bytes, exactly 3 MB. The temporary stream closes at the end of the
  // statement, so the whole file is on disk before the shell starts.
  std::ofstream(Dir() + "/Demo/CD_Root/movie.bin", std::ios::binary) << std::string(3 << 20, 'x');
  CMainFrame* frame = StartWithProject();
  ASSERT_TRUE(frame);
  ASSERT_TRUE(kwtest::WaitFor([&] { return frame->GetProjectSize() > 2.9f; }));
  EXPECT_EQ(frame->GetSizeMeter()->GetSize(), 3);
  frame->UpdateStatusPanes();
  EXPECT_EQ(frame->GetStatusPane(cmd::kStatusSize)->GetText(), "3 MB");

  // Taken before the write, so reports made during start-up do not count.
  const int before = frame->GetFolderChangeCount();
  std::ofstream(Dir() + "/Demo/CD_Root/new.txt") << "new";
  EXPECT_TRUE(kwtest::WaitFor([&] { return frame->GetFolderChangeCount() == before + 1; }));
  // Passes only when the wait runs out: a second report for the same file within 600 ms fails the
  // test.
  EXPECT_FALSE(kwtest::WaitFor([&] { return frame->GetFolderChangeCount() > before + 1; },
                               std::chrono::milliseconds(600)));
}

TEST_F(UiShellProject, WithoutAProjectTheWelcomeScreenComesAndCancelEnds) {
  KW_REQUIRE_DISPLAY();
  ASSERT_TRUE(shell.Start({}));
  ASSERT_TRUE(kwtest::WaitFor([&] { return welcomes == 1; }));
  // The document exists even with no project open; it simply has no pages.
  EXPECT_EQ(Doc().GetPageCount(), 0);
  EXPECT_TRUE(kwtest::WaitFor([] { return g_pMainFrame == nullptr; }));
}

// Leaves out/shell-project.png (the frame with a project open) for review.
TEST_F(UiShellProject, ScreenshotForReview) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = StartWithProject();
  ASSERT_TRUE(frame);
  // Wholly on whatever screen the test is given, the page's part of the view with it.
  ASSERT_TRUE(kwtest::WaitUntilOnScreen(frame));
  const wxRect work = wxGetClientDisplayRect();
  wxSize size = frame->GetSize();
  // Shrinks only a side that is too long: 1200x700 in a 1024x768 work area becomes 1024x700. Half
  // the space left over then centres the frame.
  size.DecTo(work.GetSize());
  ASSERT_TRUE(kwtest::PlaceOnScreen(
      frame, wxRect(work.GetPosition() + (work.GetSize() - size) / 2, size)));
  wxWindow* view = g_pDesignView;
  // The grab copies whatever is on the screen, so the page must be painted first.
  ASSERT_TRUE(kwtest::WaitFor([&] {
    return ScreenPixel(view, wxPoint(Doc().m_pageOriginX + 200, Doc().m_pageOriginY + 150)) ==
           Rgb(kwtest::kMainPageColour);
  }));
  const wxImage shot = kwtest::GrabScreen(frame->GetScreenRect());
  ASSERT_TRUE(shot.IsOk());
  // SaveFile needs a registered PNG handler. Checking first avoids adding a second one, and
  // wxImage owns the one added.
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  const std::string out = fs::path(KW_APP_DIR).parent_path().string() + "/shell-project.png";
  EXPECT_TRUE(shot.SaveFile(wxString::FromUTF8(out), wxBITMAP_TYPE_PNG));
}

}  // namespace
