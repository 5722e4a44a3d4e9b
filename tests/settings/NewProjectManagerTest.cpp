/*
 * Runs the Welcome and New Project flows of CNewProjectManager against a scripted UI and temporary
 * folders, so that no window opens and the outcome can be read from disk. A test queues answers in
 * the fake, runs a manager, then checks the returned code, what the fake recorded and which files
 * remain. Queues have to be filled before the run that consumes them, because an empty one answers
 * with exit or cancel. The fake writes a small project file in place of real unpacking, which lets
 * the tests tell old content from new.
 */
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>

#include "foundation/XmlDocument.h"
#include "settings/NewProjectManager.h"
#include "tests/document/DocTestSupport.h"

namespace fs = std::filesystem;
using kwtest::TempFolder;

namespace {

// Binary mode keeps the bytes as stored, so two reads can be compared exactly. A file that cannot
// be opened reads as an empty string.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Missing parent folders are made first, since opening a stream does not create them. The
// temporary stream closes at the end of the statement, so the text is on disk for the next call.
void Write(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Welcome choices and New Project answers from queues; unpacking writes a project file.
class CFakeUi : public INewProjectUi {
 public:
  // Result 1 accepts the dialog and 2 cancels it. Thanks to the defaults, {2} is a whole cancel
  // answer and {1, "Demo"} accepts without replacing.
  struct NewProjectAnswer {
    int result = 1;
    std::string name = "Demo";
    bool replace = false;
  };

  // Every showing is recorded before it is answered, so the size of shownLast counts the showings.
  // Once the queue is empty the answer is 3, exit, which ends a run that loops more often than its
  // test expects.
  int ShowWelcomeScreen(const std::string& last, bool noLast, const std::string& archive) override {
    shownLast.push_back(last);
    shownNoLast.push_back(noLast);
    imageArchive = archive;
    if (choices.empty()) return 3;
    const int c = choices.front();
    choices.pop_front();
    return c;
  }
  // The incoming name is recorded before it is overwritten, which is how tests see the preset. The
  // outputs are filled only for result 1, so a cancel leaves the caller's values as they were.
  int RunNewProjectDialog(std::string& name, std::string& archive, bool& replace) override {
    presetNames.push_back(name);
    if (dialogs.empty()) return 2;
    const NewProjectAnswer a = dialogs.front();
    dialogs.pop_front();
    if (a.result == 1) {
      name = a.name;
      archive = "/t/Blank Project.kwt";
      replace = a.replace;
    }
    return a.result;
  }
  // An empty promptOpens plays a cancelled prompt: the path comes back empty with false.
  bool PromptOpenProject(std::string& path) override {
    ++openPrompts;
    path = promptOpens;
    return !promptOpens.empty();
  }
  std::vector<std::string> GetRecentProjects() override { return recent; }
  bool OpenDocument(const std::string& path) override {
    opened.push_back(path);
    return openSucceeds;
  }
  // The file is written before unpackFails is consulted, so a failing unpack still leaves a
  // partial project behind for the manager to deal with. With no queued result the unpack
  // succeeds.
  bool UnpackProjectArchive(const std::string& archive, const std::string& name,
                            const std::string& parent, std::string& projectFile) override {
    unpacks.push_back(parent + "|" + name);
    projectFile = parent + "/" + name + "/" + name + ".kw6";
    Write(projectFile, "new");
    if (unpackFails.empty()) return true;
    const bool fail = unpackFails.front();
    unpackFails.pop_front();
    return !fail;
  }

  std::deque<int> choices;
  std::deque<NewProjectAnswer> dialogs;
  std::deque<bool> unpackFails;
  std::vector<std::string> recent;
  std::string promptOpens;
  bool openSucceeds = true;

  std::vector<std::string> shownLast, presetNames, opened, unpacks;
  std::vector<bool> shownNoLast;
  std::string imageArchive;
  int openPrompts = 0;
};

class NewProjectFlow : public ::testing::Test {
 protected:
  // Each call builds a new manager over the same fake and folders, so two managers in one test act
  // like two runs of the program. The folders go in as install, projects, preferences.
  CNewProjectManager Manager() {
    return CNewProjectManager(ui, {install.Path(), projects.Path(), prefs.Path()});
  }
  std::string PrefsFile() const { return prefs / "_templateprefs.xml"; }
  CFakeUi ui;
  TempFolder install, projects, prefs;
};

// Exit (choice 3) makes RunWelcome return 2 and clears the path, which starts as "x" to show that
// it was written. The screen gets an empty last path plus the flag, while GetLastProjectPath gives
// a readable sentence instead.
TEST_F(NewProjectFlow, WelcomeWithoutRecentProjectsDisablesRestoreAndExitWritesNothing) {
  ui.choices = {3};
  CNewProjectManager m = Manager();
  std::string path = "x";
  EXPECT_EQ(m.RunWelcome(path), 2);
  EXPECT_EQ(m.GetLastProjectPath(), "No last project available to edit.");
  ASSERT_EQ(ui.shownNoLast.size(), 1u);
  EXPECT_TRUE(ui.shownNoLast[0]);
  EXPECT_EQ(ui.shownLast[0], "");
  EXPECT_EQ(ui.imageArchive, install.Path() + "/Data/intro.qzp");
  EXPECT_EQ(path, "");
  EXPECT_FALSE(fs::exists(PrefsFile()));
}

TEST_F(NewProjectFlow, CreateMakesTheProjectFileAfterTheProjectNameWhateverTheTemplateHolds) {
  ui.choices = {0};
  ui.dialogs = {{1, "Demo"}};
  CNewProjectManager m = Manager();
  std::string path;
  EXPECT_EQ(m.RunWelcome(path), 1);
  // The dialog is offered "My Project", but the path follows the name it answers with: Demo gives
  // Demo/Demo.kw6 under the projects folder.
  EXPECT_EQ(ui.presetNames, std::vector<std::string>{"My Project"});
  EXPECT_EQ(path, projects / "Demo/Demo.kw6");
  EXPECT_TRUE(m.IsAccepted());
  EXPECT_TRUE(m.WasProjectCreated());
  // A completed start-up run writes the defaults file, empty values included.
  CXmlDocument doc;
  ASSERT_TRUE(doc.LoadFromFile(PrefsFile()));
  EXPECT_TRUE(doc.FindElement("TemplateDefaults"));
}

TEST_F(NewProjectFlow, CancelledOrFailedCreationAndFailedRestoreShowTheWelcomeAgain) {
  ui.recent = {"/p/Last/Last.kw6"};
  ui.openSucceeds = false;
  ui.promptOpens = "/p/Opened/Opened.kw6";
  // Create + Cancel, Create + failed unpacking, Restore failing, Open.
  ui.choices = {0, 0, 2, 1};
  ui.dialogs = {{2}, {1, "Demo"}};
  ui.unpackFails = {true};
  CNewProjectManager m = Manager();
  std::string path;
  EXPECT_EQ(m.RunWelcome(path), 1);
  // One showing for each queued choice: the first three end without a project and bring the screen
  // back, and the fourth opens one. A further showing would have found the queue empty and ended
  // in exit.
  EXPECT_EQ(ui.shownLast.size(), 4u);
  EXPECT_EQ(ui.shownNoLast[0], false);
  // Only the restore attempt goes through OpenDocument; the path picked by Open is handed back to
  // the caller instead.
  EXPECT_EQ(ui.opened, std::vector<std::string>{"/p/Last/Last.kw6"});
  EXPECT_EQ(path, "/p/Opened/Opened.kw6");
  // The dialog was accepted once, but the project the run ended with was opened, not made.
  EXPECT_TRUE(m.IsAccepted());
  EXPECT_FALSE(m.WasProjectCreated());
}

TEST_F(NewProjectFlow, FileNewCancelledReturnsMinusOneAndLeavesTheDefaultsFileAlone) {
  Write(PrefsFile(), "<TemplateDefaults><Name>Ann</Name></TemplateDefaults>");
  const std::string before = Read(PrefsFile());
  ui.dialogs = {{2}};
  CNewProjectManager m = Manager();
  EXPECT_EQ(m.RunNewProject(), -1);
  // Comparing the raw text also catches a rewrite that keeps the values but changes the layout.
  EXPECT_EQ(Read(PrefsFile()), before);

  // An accepted dialog whose unpacking fails returns the same -1 as a cancel.
  ui.dialogs = {{1, "Demo"}};
  ui.unpackFails = {true};
  CNewProjectManager failing = Manager();
  EXPECT_EQ(failing.RunNewProject(), -1);
  EXPECT_FALSE(failing.WasProjectCreated());
}

TEST_F(NewProjectFlow, TemplateDefaultsAreReadInAnyOrderAndWrittenBackUnchangedInFixedOrder) {
  // Four of the seven fields are given, in an order other than the one written, and one holds an
  // escaped ampersand that has to be read as "&".
  Write(PrefsFile(),
        "<TemplateDefaults><URL>http://k.example</URL><Email>ann@k.example</Email>"
        "<Name>Ann &amp; Co</Name><Phone>555</Phone></TemplateDefaults>");
  ui.dialogs = {{1, "Demo"}};
  CNewProjectManager m = Manager();
  EXPECT_EQ(m.RunNewProject(), 1);
  EXPECT_EQ(m.m_templateDefaults[CNewProjectManager::kName], "Ann & Co");
  const std::string text = Read(PrefsFile());
  size_t last = 0;
  // The tags of the three fields left empty are searched without their closing bracket, so either
  // way of writing an empty element matches. Each tag must lie beyond the one before it, which
  // proves the fixed order.
  for (const char* tag :
       {"<Name>", "<CompanyName", "<Address", "<Phone>", "<Fax", "<Email>", "<URL>"}) {
    const size_t at = text.find(tag);
    ASSERT_NE(at, std::string::npos) << tag;
    EXPECT_GT(at, last) << tag;
    last = at;
  }
  // A later run reads the same values back.
  CNewProjectManager again = Manager();
  // A cancelled run is enough here, because it still loads the defaults.
  ui.dialogs = {{2}};
  again.RunNewProject();
  EXPECT_EQ(again.m_templateDefaults, m.m_templateDefaults);
  EXPECT_EQ(again.m_templateDefaults[CNewProjectManager::kURL], "http://k.example");
  EXPECT_EQ(again.m_templateDefaults[CNewProjectManager::kPhone], "555");
}

TEST_F(NewProjectFlow, ReplacingAProjectSwapsOnlyAfterTheNewOneIsUnpacked) {
  Write(projects / "Demo/Demo.kw6", "old");
  Write(projects / "Demo/CD_Root/keep.txt", "old media");
  ui.dialogs = {{1, "Demo", true}, {1, "Demo", true}};
  ui.unpackFails = {true, false};
  CNewProjectManager failing = Manager();
  EXPECT_EQ(failing.RunNewProject(), -1);
  // The fake writes "new" even when it fails, so finding "old" here shows that the failed unpack
  // went somewhere else.
  EXPECT_EQ(Read(projects / "Demo/Demo.kw6"), "old");
  EXPECT_EQ(Read(projects / "Demo/CD_Root/keep.txt"), "old media");

  CNewProjectManager m = Manager();
  EXPECT_EQ(m.RunNewProject(), 1);
  EXPECT_EQ(m.GetChosenProjectPath(), projects / "Demo/Demo.kw6");
  EXPECT_EQ(Read(projects / "Demo/Demo.kw6"), "new");
  // The old folder is replaced as a whole, not merged, so a file that exists only in the old
  // project goes with it.
  EXPECT_FALSE(fs::exists(projects / "Demo/CD_Root/keep.txt"));
  // Unpacked into a temporary folder beside the project, which is gone again.
  ASSERT_EQ(ui.unpacks.size(), 2u);
  EXPECT_NE(ui.unpacks[1], projects.Path() + "|Demo");
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(projects.Path())) ++entries;
  // Only the Demo folder may remain. A temporary folder left by either the failed or the
  // successful run would raise the count to 2.
  EXPECT_EQ(entries, 1);
}

// The three names are a step to the parent, a blank and a nested path. The empty unpacks list
// shows that they are refused before any unpacking starts.
TEST_F(NewProjectFlow, NameThatLeavesTheProjectsFolderCreatesNothing) {
  for (const char* name : {"..", " ", "a/b"}) {
    ui.dialogs = {{1, name}};
    CNewProjectManager m = Manager();
    EXPECT_EQ(m.RunNewProject(), -1) << name;
  }
  EXPECT_TRUE(ui.unpacks.empty());
}

}  // namespace
