// The frame's commands as kws60 starts them: every command is connected or waits on the list,
// and the project, page and ruler commands run their dialogs in the real frame.
#include <gtest/gtest.h>
#include <wx/imaglist.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/combobox.h>
#include <wx/odcombo.h>
#include <wx/listctrl.h>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>
#include <wx/imagpng.h>
#include <wx/log.h>
#include <wx/timer.h>

#include "document/DesignDoc.h"
#include "objects/DesignObjectType.h"
#include "objects/KivraButtonObject.h"
#include "objects/QXFontDialog.h"
#include "document/NewProjectServices.h"
#include "objects/DesignEditServices.h"
#include "foundation/MissingControlsDlg.h"
#include "foundation/ResizePropSheet.h"
#include "platform/framework/Prompt.h"
#include "platform/profile/Profile.h"
#include "platform/zip/Zip.h"
#include "scripting/HelpTopicMap.h"
#include "scripting/KivraActionCatalogue.h"
#include "shell/CommandBars.h"
#include "shell/CommandIds.h"
#include "shell/CommandTable.h"
#include "shell/Choosers.h"
#include "shell/DesignView.h"
#include "shell/DragDropAssistant.h"
#include "shell/HelpCommands.h"
#include "shell/MainFrame.h"
#include "shell/PageDialogs.h"
#include "shell/ProjectCommands.h"
#include "shell/ShellDialogs.h"
#include "shell/WaitingCommands.h"
#include "shell/WelcomeDlg.h"
#include "tests/objects/DrawFixtures.h"
#include "tests/shell/ProjectFixture.h"
#include "tests/shell/ScreenGrab.h"
#include "tests/shell/ShellFixture.h"

namespace fs = std::filesystem;

namespace {

// The project location and template information dialogs, answered by the test.
class CFakeNewProject : public CNewProjectServices {
 public:
  // The name passed in is the caller's suggestion and is recorded before it is overwritten.
  // Without an answerName the dialog counts as cancelled, and both outputs keep what the caller
  // put in them.
  bool RunImportProjectDlg(const std::string& current, bool saveAs, std::string& name,
                           std::string& parent) override {
    presetName = name;
    currentLocation = current;
    askedSaveAs = saveAs;
    if (!answerName) return false;
    name = *answerName;
    parent = answerParent;
    return true;
  }
  // Counts the call and returns -1 without making a project, so a test can tell that the flow was
  // reached while the open document stays.
  int RunNewProject(std::string&, bool&) override {
    ++newProjects;
    return -1;
  }
  // Keeps the values the dialog would have shown, then replaces them with the prepared answer. No
  // answer means Cancel, with the values untouched.
  bool RunTemplateInfoDlg(STemplateInfo& values) override {
    shownTemplate = values;
    if (!templateAnswer) return false;
    values = *templateAnswer;
    return true;
  }
  std::string presetName, currentLocation, answerParent;
  bool askedSaveAs = false;
  int newProjects = 0;
  std::optional<std::string> answerName;
  STemplateInfo shownTemplate;
  std::optional<STemplateInfo> templateAnswer;
};

// A test arms WhenModal before the command that opens the dialog, since that command does not
// return until the dialog has ended. The watchdog runs beside it for the whole test and cancels a
// dialog that a callback left open.
class ShellCommandsFrame : public kwtest::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    // The returned target is kept, so that TearDown can put it back before m_log is destroyed with
    // the fixture.
    m_pOldLog = wxLog::SetActiveTarget(&m_log);
    // A dialog the test failed to close would hang the run: it is cancelled and reported.
    m_watchdog.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
      for (wxWindow* w : wxTopLevelWindows)
        if (auto* dlg = dynamic_cast<wxDialog*>(w); dlg && dlg->IsModal()) {
          // The watchdog ticks every 200 ms and acts on the 50th tick in a row that finds a modal
          // dialog, about 10 seconds. Below that it leaves at once, past the reset at the end.
          if (++m_modalTicks < 50) return;
          ADD_FAILURE() << "a modal dialog stayed open: " << dlg->GetTitle();
          m_modalTicks = 0;
          dlg->EndModal(wxID_CANCEL);
          return;
        }
      // Reached when no modal dialog is open, so the count covers one unbroken stretch of modal
      // time.
      m_modalTicks = 0;
    });
    m_watchdog.Start(200);
    // The code under test gets a pointer to a member of this fixture, so TearDown must clear it
    // before the fixture goes.
    SetNewProjectServices(&services);
    shell.runWelcome = [](CWelcomeDlg&) { return int(CWelcomeDlg::kCancelled); };
    project = kwtest::WriteDemoProject(Dir());
  }
  void TearDown() override {
    m_timer.reset();
    m_watchdog.Stop();
    // The export test's hook refers to that test's locals, which no longer exist here.
    ProjectCommandHooks().chooseExportFile = nullptr;
    SetNewProjectServices(nullptr);
    ShellFixture::TearDown();
    // The old target comes back after the shell has closed, so that errors logged while closing
    // still go to the test's output.
    wxLog::SetActiveTarget(m_pOldLog);
  }
  // Waits until the document has the project's path, because opening may end after Start has
  // returned. A failure is recorded but the function goes on and may return null, so the tests
  // check the frame first.
  CMainFrame* StartWithProject() {
    EXPECT_TRUE(shell.Start({project}));
    CMainFrame* frame = shell.GetFrame();
    EXPECT_TRUE(frame && kwtest::WaitFor([&] { return Doc().GetPathName() == project; }));
    if (frame) frame->Move(280, 360);
    return frame;
  }
  CDesignDoc& Doc() { return *shell.GetDocument(); }
  // One string holds the names, number and order of the pages, so a single comparison checks all
  // three: the demo project gives Main,Second.
  std::string PageNames() {
    std::string names;
    for (int i = 0; i < Doc().GetPageCount(); ++i)
      names += (names.empty() ? "" : ",") + Doc().GetPage(i)->Name;
    return names;
  }
  // Runs fn once on the first modal dialog of type T while a command waits for it.
  template <class T>
  void WhenModal(std::function<void(T&)> fn) {
    // Replaces an earlier timer, so one dialog is awaited at a time; a test with several dialogs
    // arms again after each command.
    m_timer = std::make_unique<wxTimer>();
    wxTimer* timer = m_timer.get();
    timer->Bind(wxEVT_TIMER, [this, timer, fn](wxTimerEvent&) {
      for (wxWindow* w : wxTopLevelWindows) {
        auto* dlg = dynamic_cast<T*>(w);
        if (!dlg || !dlg->IsModal() || !dlg->IsShown()) continue;
        // Stopped before fn is queued, because ticks go on in the modal loop and would queue it
        // again.
        timer->Stop();
        // From the dialog's own loop, so that ending it finds the loop running.
        dlg->CallAfter([this, dlg, fn] {
          Shoot(*dlg);
          fn(*dlg);
        });
        return;
      }
    });
    timer->Start(30);
  }
  // With KW_SHOT_DIR set, each dialog the tests drive is saved there for a look.
  void Shoot(wxWindow& window) {
    const char* dir = std::getenv("KW_SHOT_DIR");
    if (!dir) return;
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    window.Update();
    // The counter belongs to the fixture, which is new for each test, so the files are numbered
    // from 1 under the test's name, as in GoToTakesOnlyAnExactPageName-1.png.
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    kwtest::GrabScreen(window.GetScreenRect())
        .SaveFile(wxString::FromUTF8(std::string(dir) + "/" + name + "-" +
                                     std::to_string(++m_nShots) + ".png"),
                  wxBITMAP_TYPE_PNG);
  }
  // A button press: from the button, so that its own handler and then the dialog's see it.
  void Click(wxWindow& dlg, int id) {
    // An ID without a window still sends the click, with the dialog itself as its source.
    wxWindow* button = dlg.FindWindow(id);
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button ? button : &dlg);
    (button ? button : &dlg)->GetEventHandler()->ProcessEvent(click);
  }

  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped{prompt};
  CFakeNewProject services;
  std::string project;
  std::unique_ptr<wxTimer> m_timer;
  wxTimer m_watchdog;
  int m_nShots = 0;
  int m_modalTicks = 0;
  // A logged error goes to the test's output, not into a message box that nobody closes.
  wxLogStderr m_log;
  wxLog* m_pOldLog = nullptr;
};

TEST_F(ShellCommandsFrame, EveryCommandIsConnectedOrWaits) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = StartWithProject();
  ASSERT_NE(frame, nullptr);
  const CCommandRouter& router = frame->Router();
  for (const auto& e : CommandTable()) {
    if (e.owner == CmdOwner::kUpdateOnly) continue;
    // For a range of commands the first and the last ID are tried, not those between.
    for (int id : {e.id, e.idLast}) {
      SCOPED_TRACE(std::to_string(id) + " " + e.label);
      // The waiting list and the router have to agree both ways: a listed command must be pending,
      // and one that is not listed must be connected. Connecting a command therefore means taking
      // it off the list too. A pending command still needs a handler.
      const CWaitingCommand* waiting = FindWaitingCommand(id);
      EXPECT_TRUE(router.HasHandler(id));
      if (waiting)
        EXPECT_TRUE(router.IsPending(id)) << "connected: remove it from the waiting list (issue "
                                          << waiting->issue << ")";
      else
        EXPECT_FALSE(router.IsPending(id)) << "neither connected nor waiting";
    }
  }
}

// No command of the Help and Tools menus is silent: each opens a help page, a web page or a
// dialog, starts a program, or says in a message why it cannot.
TEST_F(ShellCommandsFrame, EveryHelpAndToolsCommandOpensSomethingOrSaysWhyNot) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = StartWithProject();
  ASSERT_NE(frame, nullptr);
  std::vector<std::string> opened;
  HelpCommandHooks().openPage = [&](const std::string& path) {
    // The path is made relative to the installation and given forward slashes, so the expected
    // texts below hold wherever the program is installed.
    opened.push_back("page " + fs::path(path).lexically_relative(KW_APP_DIR).generic_string());
    return true;
  };
  HelpCommandHooks().openUrl = [&](const std::string& url) {
    opened.push_back("url " + url);
    return true;
  };
  HelpCommandHooks().startProgram = [&](const std::vector<std::string>& argv) {
    opened.push_back("program " + argv.at(0));
    return true;
  };
  // Each dialog a command opens is closed again at once.
  wxTimer closer;
  closer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* dlg = dynamic_cast<wxDialog*>(w); dlg && dlg->IsModal() && dlg->IsShown()) {
        opened.push_back("dialog " + dlg->GetTitle().ToStdString(wxConvUTF8));
        dlg->EndModal(wxID_CANCEL);
        return;
      }
  });
  // Runs beside the whole loop, because a command that opens a dialog does not return until this
  // timer has ended it. The title is recorded before the dialog is closed.
  closer.Start(50);

  std::vector<int> ids;
  for (const CMenuDef& menu : MainMenuDef())
    if (menu.title == "&Help" || menu.title == "&Tools")
      CollectMenuIds(menu.items, ids);
  // If the menus were renamed or empty, the loop below would check nothing and pass; this catches
  // that.
  ASSERT_GT(ids.size(), 15u);
  std::map<int, std::string> answers;
  for (int id : ids) {
    const CCommandEntry* entry = FindCommand(id);
    ASSERT_NE(entry, nullptr) << id;
    SCOPED_TRACE(entry->label);
    // A greyed command says why by being greyed (Edit Source Media wants a media object).
    if (!frame->IsCommandEnabled(id)) continue;
    // Both records are emptied first, so that whatever is found afterwards comes from this
    // command.
    opened.clear();
    prompt.messages.clear();
    // Sent as a menu event to the frame, not straight to the router, so the step from the wx ID to
    // the command is tested as well.
    wxCommandEvent command(wxEVT_MENU, ToWxId(id));
    command.SetEventObject(frame);
    frame->ProcessWindowEvent(command);
    ASSERT_TRUE(kwtest::WaitFor([&] { return !opened.empty() || !prompt.messages.empty(); }));
    // Something opened takes precedence over a message; of several, the last one is kept.
    answers[id] = opened.empty() ? "message " + prompt.messages.back().text : opened.back();
  }
  closer.Stop();
  // The hooks refer to locals of this test and must be gone before it returns.
  HelpCommandHooks() = {};

  // A command that was greyed has no entry, and the lookup then gives an empty text, so a
  // comparison here fails if its command was not run.
  EXPECT_EQ(answers[cmd::kUsersGuide], "page Help/Users_Guide/index.htm");
  EXPECT_EQ(answers[cmd::kNewFeatures], "page Help/Dialogs/help_whats_new.htm");
  EXPECT_EQ(answers[cmd::kOrderingInfo], "page Help/Dialogs/ordering_information.htm");
  // With nothing selected, Help opens the action reference.
  EXPECT_EQ(answers[cmd::kHelpContext], "page Help/Program_Reference/index.htm");
  EXPECT_EQ(answers[cmd::kOrderOnline], "url " + WebPageOfCommand(cmd::kOrderOnline));
  EXPECT_EQ(answers[cmd::kCheckUpdates], std::string("message ") + kNoUpdatesMessage);
  EXPECT_EQ(answers[cmd::kButtonTool], std::string("message ") + kNoButtonMakerMessage);
  EXPECT_EQ(answers[cmd::kScriptExplorer], "dialog Script Explorer");
  EXPECT_EQ(answers[cmd::kOptimizeResources], "dialog Optimize Resources");
}

TEST_F(ShellCommandsFrame, AHelpTopicWhosePageIsMissingSaysSo) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = StartWithProject();
  ASSERT_NE(frame, nullptr);
  int opened = 0;
  HelpCommandHooks().openPage = [&](const std::string&) { return ++opened, true; };
  // An installation without its guide: the map still names the page.
  CHelpTopicMap& map = GetActionCatalogue(Doc())->HelpMap();
  const std::string folder = Dir() + "/Help";
  fs::create_directories(folder + "/Dialogs");
  // Of the pages used below, this one alone is created. The guide's page stays absent from the
  // folder that the map is told to use.
  std::ofstream(folder + "/Dialogs/help_whats_new.htm") << "<html>new</html>";
  ASSERT_TRUE(map.Load(std::string(KW_APP_DIR) + "/Data/_help_map.xml", "", folder));
  frame->Router().Dispatch(cmd::kUsersGuide);
  frame->Router().Dispatch(cmd::kNewFeatures);
  HelpCommandHooks() = {};
  // Two commands, two outcomes: the new features page opens, which counts 1, and the user's guide
  // gives the one message.
  EXPECT_EQ(opened, 1);
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_NE(prompt.messages[0].text.find("topic USERS_GUIDE"), std::string::npos)
      << prompt.messages[0].text;
}

TEST_F(ShellCommandsFrame, SaveAsCopiesTheFolderAndOpensTheCopyWithItsChanges) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = StartWithProject();
  ASSERT_NE(frame, nullptr);
  fs::create_directories(Dir() + "/Demo/CD_Root/Kivra/Images");
  std::ofstream(Dir() + "/Demo/CD_Root/Kivra/Images/photo.png") << "png";
  Doc().GetPage(0)->Name = "Changed";
  Doc().SetModifiedFlag();

  // Cancel changes nothing.
  frame->Router().Dispatch(cmd::kSaveAs);
  // No answer has been set yet, so the fake dialog cancels, but it has recorded the name it was
  // offered.
  EXPECT_EQ(services.presetName, "Copy of Demo");
  EXPECT_TRUE(services.askedSaveAs);
  EXPECT_EQ(Doc().GetPathName(), project);

  // The extension is dropped for the folder's name: Demo2.kw6 under Copies becomes
  // Copies/Demo2/Demo2.kw6.
  services.answerName = "Demo2.kw6";
  services.answerParent = Dir() + "/Copies";
  frame->Router().Dispatch(cmd::kSaveAs);
  const std::string copy = Dir() + "/Copies/Demo2/Demo2.kw6";
  EXPECT_EQ(Doc().GetPathName(), copy);
  EXPECT_FALSE(Doc().IsModified());
  EXPECT_TRUE(fs::exists(Dir() + "/Copies/Demo2/CD_Root/Kivra/Images/photo.png"));
  // The copied folder must not keep a project file under the old name beside the new one.
  EXPECT_FALSE(fs::exists(Dir() + "/Copies/Demo2/Demo.kw6"));
  EXPECT_NE(kwtest::ReadText(copy).find("<Name>Changed</Name>"), std::string::npos);
  // The source stays as it was last saved.
  EXPECT_NE(kwtest::ReadText(project).find("<Name>Main</Name>"), std::string::npos);

  // Into its own folder the copy would copy itself: refused, nothing made.
  services.answerName = "Inner";
  services.answerParent = Dir() + "/Copies/Demo2";
  frame->Router().Dispatch(cmd::kSaveAs);
  EXPECT_FALSE(fs::exists(Dir() + "/Copies/Demo2/Inner"));
  EXPECT_EQ(Doc().GetPathName(), copy);
  ASSERT_FALSE(prompt.messages.empty());
  EXPECT_EQ(prompt.messages.back().caption, "Save Project As");
}

// Gives an empty list when the archive cannot be opened, so a test should look for a name that
// must be there before it relies on one being absent.
std::vector<std::string> ZipNames(const std::string& path) {
  platform::zip::Reader reader;
  std::vector<std::string> names;
  if (reader.Open(path) != 0) return names;
  for (const auto& e : reader.Entries()) names.push_back(e.name);
  return names;
}

TEST_F(ShellCommandsFrame, ExportProjectWritesAnArchiveOrATemplate) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = StartWithProject();
  ASSERT_NE(frame, nullptr);
  SExportFileChoice answer;
  answer.clean = false;
  std::optional<SExportFileChoice> shown;
  ProjectCommandHooks().chooseExportFile = [&](wxWindow*, SExportFileChoice& c) {
    // The preset is copied before the answer overwrites it, so shown holds what the command
    // proposed. The answer is captured by reference, which lets the test change it between
    // exports; an empty path counts as Cancel.
    shown = c;
    c = answer;
    return !answer.path.empty();
  };

  // Unsaved changes: only the warning.
  Doc().SetModifiedFlag();
  frame->Router().Dispatch(cmd::kExportProject);
  // The hook was not called at all: the warning comes before the choice of a file.
  EXPECT_FALSE(shown);
  ASSERT_FALSE(prompt.messages.empty());
  EXPECT_EQ(prompt.messages.back().caption, "Warning: Unsaved Project");
  Doc().SetModifiedFlag(false);

  answer.path = Dir() + "/Out/Demo.kwz";
  answer.filterIndex = 1;
  fs::create_directories(Dir() + "/Out");
  frame->Router().Dispatch(cmd::kExportProject);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->filterIndex, 1);
  auto names = ZipNames(answer.path);
  // The project file is looked for first. It proves that the archive could be read, without which
  // the missing template entry below would mean nothing.
  EXPECT_NE(std::find(names.begin(), names.end(), "Demo.kw6"), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), "_template.xml"), names.end());
  EXPECT_EQ(platform::profile::GetString("ProjTemplateDefaults", "LastFolder", ""), Dir() + "/Out");

  // A template: the information dialog first; a changed value marks the project modified.
  answer.path = Dir() + "/Out/Demo.KWT";
  answer.filterIndex = 2;
  STemplateInfo info;
  info.Name = "Starter";
  info.Categories = "Kids, Business";
  // With an answer set, the fake information dialog returns OK. Its name differs from the
  // project's, which is why the document ends up modified although its flag was cleared above.
  services.templateAnswer = info;
  frame->Router().Dispatch(cmd::kExportProject);
  names = ZipNames(answer.path);
  EXPECT_NE(std::find(names.begin(), names.end(), "_template.xml"), names.end());
  EXPECT_EQ(Doc().m_projectInfo.TemplateInfo.Name, "Starter");
  EXPECT_TRUE(Doc().IsModified());
  EXPECT_EQ(platform::profile::GetInt("ProjTemplateDefaults", "LastFilter", 0), 2);
}

TEST_F(ShellCommandsFrame, InsertPageCopiesAPageAfterTheChosenOne) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = StartWithProject();
  ASSERT_NE(frame, nullptr);
  const size_t steps = Doc().GetUndoList().size();
  WhenModal<CInsertPageDlg>([this](CInsertPageDlg& dlg) {
    // The current page is the reference.
    EXPECT_EQ(static_cast<wxChoice*>(dlg.FindWindow(CInsertPageDlg::IDC_REFERENCE))->GetSelection(), 0);
    // The source list can be used only when a copy is asked for, and that is not the first choice.
    EXPECT_FALSE(dlg.FindWindow(CInsertPageDlg::IDC_SOURCE)->IsEnabled());
    // A page file without a path is refused and the dialog stays.
    static_cast<wxRadioButton*>(dlg.FindWindow(CInsertPageDlg::IDC_FILE_TYPE))->SetValue(true);
    Click(dlg, wxID_OK);
    EXPECT_TRUE(dlg.IsModal());
    EXPECT_EQ(prompt.messages.back().text, "Enter an exported page file.");
    static_cast<wxRadioButton*>(dlg.FindWindow(CInsertPageDlg::IDC_COPY))->SetValue(true);
    static_cast<wxRadioButton*>(dlg.FindWindow(CInsertPageDlg::IDC_AFTER))->SetValue(true);
    // Row 0 is Main, which is also the reference page, so Main is copied and placed behind itself.
    static_cast<wxChoice*>(dlg.FindWindow(CInsertPageDlg::IDC_SOURCE))->SetSelection(0);
    Click(dlg, wxID_OK);
  });
  frame->Router().Dispatch(cmd::kInsertPageAt);
  // The copy gets a free name, Main1, and stands after Main; placed before it, the result would be
  // Main1,Main,Second.
  EXPECT_EQ(PageNames(), "Main,Main1,Second");
  EXPECT_EQ(Doc().GetUndoList().size(), steps + 1);
  Doc().Undo();
  EXPECT_EQ(PageNames(), "Main,Second");
}

TEST_F(ShellCommandsFrame, OrganizePagesReordersRenamesAndRemoves) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = StartWithProject();
  ASSERT_NE(frame, nullptr);
  // Makes Second the current page, so that the dialog has something other than the first row to
  // select.
  Doc().SetCurrentPage(1, true);
  WhenModal<COrganizePagesDlg>([](COrganizePagesDlg& dlg) {
    // The current page is selected first.
    EXPECT_EQ(dlg.GetListBox()->GetSelection(), 1);
    EXPECT_FALSE(dlg.GetButton(COrganizePagesDlg::IDC_MOVE_DOWN)->IsEnabled());
    // True moves the row up: Second goes from row 1 to row 0 and stays selected, so the rename
    // that follows applies to it.
    dlg.MoveSelected(true);
    EXPECT_EQ(dlg.GetListBox()->GetString(0), "Second");
    dlg.RenameSelected("Start");
    dlg.EndModal(wxID_OK);
  });
  frame->Router().Dispatch(cmd::kOrganizePages);
  EXPECT_EQ(PageNames(), "Start,Main");
  EXPECT_TRUE(Doc().IsModified());

  WhenModal<COrganizePagesDlg>([](COrganizePagesDlg& dlg) {
    // Row 1 is Main by now; removing it leaves Start as the single page.
    dlg.GetListBox()->SetSelection(1);
    dlg.RemoveSelected();
    // The last page cannot go.
    EXPECT_FALSE(dlg.GetButton(COrganizePagesDlg::IDC_REMOVE)->IsEnabled());
    dlg.EndModal(wxID_OK);
  });
  frame->Router().Dispatch(cmd::kOrganizePages);
  EXPECT_EQ(PageNames(), "Start");
  // Cancel changes nothing.
  WhenModal<COrganizePagesDlg>([](COrganizePagesDlg& dlg) {
    dlg.RenameSelected("Other");
    dlg.EndModal(wxID_CANCEL);
  });
  frame->Router().Dispatch(cmd::kOrganizePages);
  EXPECT_EQ(PageNames(), "Start");
  // One undo brings back the removed page. Had the cancelled dialog left an undo step of its own,
  // this undo would have taken that one instead.
  Doc().Undo();
  EXPECT_EQ(PageNames(), "Start,Main");
}

TEST_F(ShellCommandsFrame, GoToTakesOnlyAnExactPageName) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = StartWithProject();
  ASSERT_NE(frame, nullptr);
  WhenModal<CGoToPageDlg>([this](CGoToPageDlg& dlg) {
    EXPECT_EQ(dlg.GetPageBox()->GetValue(), "Main");
    EXPECT_EQ(dlg.GetPageBox()->GetCount(), 2u);
    // Differs from the page's name in its first letter's case alone, which is enough to be
    // refused.
    dlg.GetPageBox()->SetValue("second");
    Click(dlg, wxID_OK);
    EXPECT_TRUE(dlg.IsModal());
    EXPECT_EQ(prompt.messages.back().text, "That page does not exist.");
    dlg.GetPageBox()->SetValue("Second");
    Click(dlg, wxID_OK);
  });
  frame->Router().Dispatch(cmd::kGoToPage);
  EXPECT_EQ(Doc().GetCurrentPageIndex(), 1);
  // Enter in the box jumps as OK does, and refuses an unknown name the same way.
  WhenModal<CGoToPageDlg>([this](CGoToPageDlg& dlg) {
    const auto enter = [&dlg] {
      // The event starts at the box, as a real Enter would, and travels up to the dialog if the
      // box does not handle it.
      wxCommandEvent event(wxEVT_TEXT_ENTER, CGoToPageDlg::IDC_PAGE);
      event.SetEventObject(dlg.GetPageBox());
      dlg.GetPageBox()->GetEventHandler()->ProcessEvent(event);
    };
    dlg.GetPageBox()->SetValue("nowhere");
    enter();
    EXPECT_TRUE(dlg.IsModal());
    EXPECT_EQ(prompt.messages.back().text, "That page does not exist.");
    // The test stands on Second at this point, so jumping to Main is a visible change back to
    // index 0.
    dlg.GetPageBox()->SetValue("Main");
    enter();
  });
  frame->Router().Dispatch(cmd::kGoToPage);
  EXPECT_EQ(Doc().GetCurrentPageIndex(), 0);
}

TEST_F(ShellCommandsFrame, DocumentPropertiesStoreChangesAndTheAuthorDefaults) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = StartWithProject();
  ASSERT_NE(frame, nullptr);
  WhenModal<CQXResizePropSheet>([](CQXResizePropSheet& sheet) {
    wxBookCtrlBase* book = sheet.GetBookCtrl();
    // Stops just this callback when it fails. The sheet then stays open until the watchdog cancels
    // it.
    ASSERT_EQ(book->GetPageCount(), 2u);
    auto* stats = book->GetPage(1);
    EXPECT_EQ(static_cast<wxTextCtrl*>(stats->FindWindow(CFilePropStats::IDC_PAGES))->GetValue(), "2");
    EXPECT_TRUE(static_cast<wxTextCtrl*>(stats->FindWindow(CFilePropStats::IDC_SIZE))
                    ->GetValue()
                    .EndsWith(" bytes"));
    auto* general = book->GetPage(0);
    static_cast<wxTextCtrl*>(general->FindWindow(CFilePropGeneral::IDC_EMAIL))->SetValue("me@example.org");
    static_cast<wxTextCtrl*>(general->FindWindow(CFilePropGeneral::IDC_TITLE))->SetValue("Show");
    // Leaves the sheet on its second page, which the next opening must show again.
    book->SetSelection(1);
    sheet.EndModal(wxID_OK);
  });
  frame->Router().Dispatch(cmd::kDocumentProperties);
  EXPECT_EQ(Doc().m_docInfo.Email, "me@example.org");
  EXPECT_EQ(Doc().m_docInfo.Title, "Show");
  EXPECT_EQ(platform::profile::GetString("UserInfo", "Email", ""), "me@example.org");
  // The title is the project's own.
  EXPECT_EQ(platform::profile::GetString("UserInfo", "Title", "none"), "none");
  EXPECT_TRUE(Doc().IsModified());

  // Cancel keeps everything; the sheet opens again on the page it was left on.
  Doc().SetModifiedFlag(false);
  WhenModal<CQXResizePropSheet>([](CQXResizePropSheet& sheet) {
    EXPECT_EQ(sheet.GetBookCtrl()->GetSelection(), 1);
    auto* general = sheet.GetBookCtrl()->GetPage(0);
    static_cast<wxTextCtrl*>(general->FindWindow(CFilePropGeneral::IDC_EMAIL))->SetValue("x@y");
    sheet.EndModal(wxID_CANCEL);
  });
  frame->Router().Dispatch(cmd::kDocumentProperties);
  EXPECT_EQ(Doc().m_docInfo.Email, "me@example.org");
  EXPECT_FALSE(Doc().IsModified());
}

TEST_F(ShellCommandsFrame, RulerMenuAddsAndEditsGuidelinesThroughTheDialog) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = StartWithProject();
  ASSERT_NE(frame, nullptr);
  CDesignView* view = g_pDesignView;
  ASSERT_NE(view, nullptr);
  CDesignRulers& rulers = view->Rulers();
  // The command toggles, so sending it to rulers that are already visible would hide them.
  if (!rulers.IsVisible()) frame->Router().Dispatch(cmd::kRulersToggle);
  ASSERT_TRUE(rulers.IsVisible());
  const int T = rulers.Thickness();
  // Measured from the corner of the rulers: past the ruler's thickness and the page's origin, then
  // 120 units along the page. The dialog must turn this back into position 120.
  const wxPoint onTop(T + rulers.GetPageOrigin().x + 120, 2);
  WhenModal<CGuidelineDlg>([this](CGuidelineDlg& dlg) {
    EXPECT_EQ(dlg.GetTitle(), "Add Guideline");
    EXPECT_EQ(static_cast<wxSpinCtrl*>(dlg.FindWindow(CGuidelineDlg::IDC_POSITION))->GetValue(), 120);
    static_cast<wxSpinCtrl*>(dlg.FindWindow(CGuidelineDlg::IDC_POSITION))->SetValue(150);
    static_cast<wxCheckBox*>(dlg.FindWindow(CGuidelineDlg::IDC_LOCKED))->SetValue(true);
    Click(dlg, wxID_OK);
  });
  const size_t steps = Doc().GetUndoList().size();
  rulers.RunMenuCommand(CDesignRulers::kCmdAddGuideline, onTop);
  // The first flag is the same in all these calls; the last one separates the page's guidelines,
  // false, from the project's, true.
  EXPECT_TRUE(Doc().GuidelineExistsAt(150, true, false));
  // The result is a number, and anything but 0 means locked.
  EXPECT_NE(Doc().IsGuidelineLockedAt(150, true, false), 0u);
  EXPECT_EQ(Doc().GetUndoList().size(), steps + 1);

  // Properties of that guideline: it becomes a project guideline at 160.
  WhenModal<CGuidelineDlg>([this](CGuidelineDlg& dlg) {
    EXPECT_EQ(dlg.GetTitle(), "Guideline Properties");
    static_cast<wxSpinCtrl*>(dlg.FindWindow(CGuidelineDlg::IDC_POSITION))->SetValue(160);
    static_cast<wxCheckBox*>(dlg.FindWindow(CGuidelineDlg::IDC_PROJECT))->SetValue(true);
    Click(dlg, wxID_OK);
  });
  // The markers lie in the lower part of the ruler.
  rulers.RunMenuCommand(CDesignRulers::kCmdProperties, wxPoint(T + rulers.GetPageOrigin().x + 150, 8));
  // The guideline was moved and handed to the project, not copied: it is gone from 150 on the page
  // and found at 160 in the project.
  EXPECT_FALSE(Doc().GuidelineExistsAt(150, true, false));
  EXPECT_TRUE(Doc().GuidelineExistsAt(160, true, true));
}

TEST_F(ShellCommandsFrame, ViewTogglesFlipTheirPreferenceAndCheckMark) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = StartWithProject();
  ASSERT_NE(frame, nullptr);
  const int toggles[] = {cmd::kGridToggle, cmd::kSnapToGrid, cmd::kGuidelinesToggle,
                         cmd::kRulersToggle};
  for (int id : toggles) {
    SCOPED_TRACE(id);
    wxMenuItem* item = frame->FilledMenuBar()->FindItem(ToWxId(id));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->IsCheckable());
    // Two rounds switch the setting and switch it back, so both directions are tested and the
    // preference ends as it began.
    for (int round = 0; round < 2; ++round) {
      // Check marks are set by the update pass. Without it, before and after the command, the item
      // would still show its old state.
      frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
      const bool before = item->IsChecked();
      frame->Router().Dispatch(id);
      frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
      EXPECT_NE(item->IsChecked(), before);
      // The menu item must agree with what the command table computes from the frame's state, not
      // merely have changed.
      EXPECT_EQ(EvaluateCommand(*FindCommand(id), frame->GatherCommandState()).checked,
                item->IsChecked());
    }
  }
  // Written at once.
  frame->Router().Dispatch(cmd::kGridToggle);
  // A fresh object reads the stored settings. The grid has been switched three times by now, so
  // its value differs from the one at the start, and a change kept in memory alone would show.
  CAppPreferences stored;
  stored.Load();
  EXPECT_EQ(stored.GridSettings.Show, Doc().m_preferences.GridSettings.Show);
}

TEST_F(ShellCommandsFrame, DroppedPngAndButtonFilesBecomeObjectsOneUndoStepEach) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = StartWithProject();
  ASSERT_NE(frame, nullptr);
  CDesignView* view = g_pDesignView;
  ASSERT_NE(view, nullptr);
  const std::string png = Dir() + "/Desktop/photo.png";
  const std::string btn = Dir() + "/Desktop/go.btn";
  fs::create_directories(Dir() + "/Desktop");
  kwtest::WriteFile(png, kwtest::SolidPng(120, 80, 0xFF2060A0));
  const std::vector<std::string> faces = {"un.png", "uh.png", "ud.png", "dn.png", "dh.png", "dd.png"};
  std::map<std::string, std::string> members{{"_manifest.xml", kwtest::ButtonManifest(faces)}};
  // Each of the button's pictures is 90 by 30, and the object's width of 90 below comes from them.
  for (const auto& f : faces) members[f] = kwtest::SolidPng(90, 30, 0xFF00C000);
  kwtest::WriteZip(btn, members);

  CKivraMenuPage& page = *Doc().GetCurrentPage();
  const size_t steps = Doc().GetUndoList().size();
  // 30, 40 on the page, in the view's client coordinates.
  const wxPoint scroll = view->ScrollPosition();
  // The page's corner in the view plus the point on the page, less what is scrolled away. The drop
  // must undo this sum and arrive at Left 30 and Top 40.
  const wxPoint client(Doc().m_pageRectInView[0] + 30 - scroll.x,
                       Doc().m_pageRectInView[1] + 40 - scroll.y);
  view->DropFiles({png}, client);
  ASSERT_EQ(page.Objects.size(), 1u);
  const CKivraBaseObject& image = *page.Objects.back();
  EXPECT_EQ(image.Type, DOT_IMAGE);
  EXPECT_EQ(image.Left, 30);
  EXPECT_EQ(image.Top, 40);
  EXPECT_EQ(image.Right - image.Left, 120);
  EXPECT_EQ(image.Bottom - image.Top, 80);
  EXPECT_EQ(Doc().GetUndoList().size(), steps + 1);
  EXPECT_TRUE(fs::exists(Dir() + "/Demo/CD_Root/Kivra/Images/photo.png"));

  // The picture covers 30 to 150 across. This drop is at 230, clear of it, so the button becomes
  // an object of its own beside the picture.
  view->DropFiles({btn}, client + wxPoint(200, 0));
  ASSERT_EQ(page.Objects.size(), 2u);
  const auto& button = static_cast<const CKivraButtonObject&>(*page.Objects.back());
  EXPECT_EQ(button.Type, DOT_BUTTON);
  EXPECT_EQ(button.Caption, "Go");
  EXPECT_EQ(button.Right - button.Left, 90);
  EXPECT_EQ(Doc().GetUndoList().size(), steps + 2);
  // The object dropped last is the primary selection, ready to be edited.
  EXPECT_EQ(page.GetPrimarySelectedObject(), &button);
  // Nothing was refused.
  EXPECT_TRUE(prompt.messages.empty()) << prompt.messages.front().text;

  Doc().Undo();
  // The page is asked for again and not taken from the reference above, since an undo may have
  // replaced what that refers to.
  EXPECT_EQ(Doc().GetCurrentPage()->Objects.size(), 1u);
  Doc().Undo();
  EXPECT_TRUE(Doc().GetCurrentPage()->Objects.empty());
}

TEST_F(ShellCommandsFrame, FileNewAsksToSaveThenRunsTheNewProjectFlow) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = StartWithProject();
  ASSERT_NE(frame, nullptr);
  Doc().SetModifiedFlag();
  prompt.answers = {platform::MessageAnswer::Cancel};
  frame->Router().Dispatch(cmd::kFileNew);
  // The question may come after Dispatch has returned, so it is awaited.
  ASSERT_TRUE(kwtest::WaitFor([&] { return !prompt.messages.empty(); }));
  EXPECT_EQ(prompt.messages.back().text, "Save changes to Demo.kw6?");
  // Cancel at the save question ends the command before the new project flow.
  EXPECT_EQ(services.newProjects, 0);

  prompt.answers = {platform::MessageAnswer::No};
  frame->Router().Dispatch(cmd::kFileNew);
  ASSERT_TRUE(kwtest::WaitFor([&] { return services.newProjects == 1; }));
  // The document is still modified, so the second command asks again: one message for each.
  EXPECT_EQ(prompt.messages.size(), 2u);
  // The fake flow returned no project, so the open one stays although its changes were given up.
  EXPECT_EQ(Doc().GetPathName(), project);
}

TEST_F(ShellCommandsFrame, StartupOptionOneOpensTheLastProject) {
  KW_REQUIRE_DISPLAY();
  {
    // Saved before Start, because the shell reads its startup option from the stored preferences.
    CAppPreferences prefs;
    prefs.Load();
    prefs.StartupOption = 1;
    EXPECT_TRUE(prefs.Save());
  }
  EXPECT_TRUE(platform::profile::WriteString("Recent File List", "File1", project));
  int welcomes = 0;
  // Replaces the fixture's answer with one that counts, to prove that the welcome dialog was
  // passed over.
  shell.runWelcome = [&](CWelcomeDlg&) {
    ++welcomes;
    return int(CWelcomeDlg::kCancelled);
  };
  ASSERT_TRUE(shell.Start({}));
  ASSERT_TRUE(kwtest::WaitFor([&] { return Doc().GetPathName() == project; }));
  EXPECT_EQ(welcomes, 0);
  EXPECT_EQ(PageNames(), "Main,Second");
}

TEST_F(ShellCommandsFrame, SmallDialogsHandBackTheirChoices) {
  KW_REQUIRE_DISPLAY();
  CMainFrame* frame = StartWithProject();
  ASSERT_NE(frame, nullptr);

  // The question box: Yes with the box ticked.
  WhenModal<CDropQuestionDlg>([this](CDropQuestionDlg& dlg) {
    static_cast<wxCheckBox*>(dlg.FindWindow(CDropQuestionDlg::IDC_DONT_ASK))->SetValue(true);
    Click(dlg, CDropQuestionDlg::IDC_YES);
  });
  int answer = -1;
  bool dontAsk = false;
  // The call returns 1 when the box was answered, and Yes itself arrives as answer 1.
  EXPECT_EQ(DesignEdit().AskDropQuestion("Add it?", answer, dontAsk), 1);
  EXPECT_EQ(answer, 1);
  EXPECT_TRUE(dontAsk);

  // The script drop choice, preset by its caller.
  CScriptDropDlg scriptDrop(frame);
  // Choice 0 presets the After button. The callback picks Replace, which comes back as 2.
  scriptDrop.m_nChoice = 0;
  WhenModal<CScriptDropDlg>([](CScriptDropDlg& dlg) {
    EXPECT_TRUE(static_cast<wxRadioButton*>(dlg.FindWindow(CScriptDropDlg::IDC_AFTER))->GetValue());
    static_cast<wxRadioButton*>(dlg.FindWindow(CScriptDropDlg::IDC_REPLACE))->SetValue(true);
    // Ends the dialog as OK would, since the radio button's state reaches m_nChoice in the
    // transfer.
    dlg.EndModal(dlg.Validate() && dlg.TransferDataFromWindow() ? wxID_OK : wxID_CANCEL);
  });
  EXPECT_EQ(scriptDrop.ShowModal(), wxID_OK);
  EXPECT_EQ(scriptDrop.m_nChoice, 2);

  // The font dialog keeps the font's values and the anti-alias choice.
  SLogFont font;
  CQXFont initial;
  initial.FontName = "DejaVu Sans";
  initial.Weight = 700;
  // The height is stored in logical units; the same conversion of 14 points is used for the check
  // below, so the test does not depend on the screen's resolution.
  initial.Height = PointSizeToLogicalHeight(14);
  initial.GetLogFont(&font);
  CQXFontDialog fontDlg(&font, frame);
  fontDlg.AntiAlias = 0;
  WhenModal<CQXFontDialog>([](CQXFontDialog& dlg) {
    EXPECT_FALSE(static_cast<wxCheckBox*>(dlg.FindWindow(CQXFontDialog::IDC_ANTIALIAS))->GetValue());
    static_cast<wxCheckBox*>(dlg.FindWindow(CQXFontDialog::IDC_ANTIALIAS))->SetValue(true);
    static_cast<wxCheckBox*>(dlg.FindWindow(CQXFontDialog::IDC_UNDERLINE))->SetValue(true);
    dlg.EndModal(dlg.TransferDataFromWindow() ? wxID_OK : wxID_CANCEL);
  });
  ASSERT_EQ(fontDlg.ShowModal(), wxID_OK);
  // The dialog changed the anti-alias choice from 0 to 1 and added the underline; weight and
  // height must come back as they went in.
  EXPECT_EQ(fontDlg.AntiAlias, 1);
  EXPECT_EQ(fontDlg.GetLogFont().lfWeight, 700);
  EXPECT_EQ(fontDlg.GetLogFont().lfUnderline, 1);
  EXPECT_EQ(fontDlg.GetLogFont().lfHeight, PointSizeToLogicalHeight(14));
  EXPECT_EQ(fontDlg.GetPointSize(), 14);

  // The reference chooser shows the page picture and one picture per object kind; a double
  // click is OK with the row's text.
  {
    // The last argument picks what is listed: 1 for objects, 2 for menus, which have no pictures,
    // and 0 for pages.
    CSelectReferenceDlg objects(frame, Doc(), 1);
    ASSERT_NE(objects.GetList()->GetImageList(wxIMAGE_LIST_SMALL), nullptr);
    EXPECT_EQ(objects.GetList()->GetImageList(wxIMAGE_LIST_SMALL)->GetImageCount(), 14);
    CSelectReferenceDlg menus(frame, Doc(), 2);
    EXPECT_EQ(menus.GetList()->GetImageList(wxIMAGE_LIST_SMALL), nullptr);
  }
  CSelectReferenceDlg pages(frame, Doc(), 0);
  WhenModal<CSelectReferenceDlg>([](CSelectReferenceDlg& dlg) {
    ASSERT_EQ(dlg.GetList()->GetItemCount(), 2);
    ASSERT_NE(dlg.GetList()->GetImageList(wxIMAGE_LIST_SMALL), nullptr);
    EXPECT_TRUE(dlg.GetList()->GetImageList(wxIMAGE_LIST_SMALL)->GetBitmap(0).IsOk());
    for (long row = 0; row < 2; ++row) {
      wxListItem item;
      item.SetId(row);
      // GetItem fills in just the parts named by the mask, so without this the image index would
      // not be read. Both rows are pages and share picture 0.
      item.SetMask(wxLIST_MASK_IMAGE);
      ASSERT_TRUE(dlg.GetList()->GetItem(item));
      EXPECT_EQ(item.GetImage(), 0);
    }
    // SetItemState selects the second row, and the activation event built below stands for the
    // double click; the dialog takes the row's text, Second.
    dlg.GetList()->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    wxListEvent activate(wxEVT_LIST_ITEM_ACTIVATED, dlg.GetList()->GetId());
    activate.SetEventObject(dlg.GetList());
    dlg.GetList()->GetEventHandler()->ProcessEvent(activate);
  });
  EXPECT_EQ(pages.ShowModal(), wxID_OK);
  EXPECT_EQ(pages.m_strChosen, "Second");

  // The plug-in chooser without a selection: OK only warns.
  CSelectPluginDlg plugins(frame, Doc());
  WhenModal<CSelectPluginDlg>([this](CSelectPluginDlg& dlg) {
    // Clears any selection the dialog made itself, so that OK has nothing to take.
    dlg.GetList()->SetSelection(wxNOT_FOUND);
    Click(dlg, wxID_OK);
    EXPECT_TRUE(dlg.IsModal());
    EXPECT_EQ(prompt.messages.back().text, "Select a plugin to continue.");
    dlg.EndModal(wxID_CANCEL);
  });
  EXPECT_EQ(plugins.ShowModal(), wxID_CANCEL);
}

TEST_F(ShellCommandsFrame, StartingWithoutAProjectOffersTheMissingComponentsOnce) {
  KW_REQUIRE_DISPLAY();
  // A stored 1 would keep the dialog from opening, so the setting is reset to 0 before the start.
  EXPECT_TRUE(platform::profile::WriteInt("MissingControlsDlg", "Supress", 0));
  bool shown = false;
  // Armed before Start, since the dialog can come up during the start or after it.
  WhenModal<CMissingControlsDlg>([&](CMissingControlsDlg& dlg) {
    shown = true;
    dlg.GetDontShowCheck()->SetValue(true);
    dlg.EndModal(wxID_OK);
  });
  ASSERT_TRUE(shell.Start({}));
  // Only when something is missing here does the dialog show; its answer is then kept.
  CMissingControlsDlg probe(nullptr);
  // FillList tells whether this machine lacks a component. Where none is missing, no dialog is
  // expected and the checks are left out.
  if (probe.FillList()) {
    ASSERT_TRUE(kwtest::WaitFor([&] { return shown; }));
    EXPECT_EQ(platform::profile::GetInt("MissingControlsDlg", "Supress", 0), 1);
  }
}

}  // namespace
