// What the document does around the action editor and the publish wizard that other
// subsystems install.
#include "objects/KivraButtonObject.h"
#include "tests/document/DesignDocTestSupport.h"

namespace kwtest {
namespace {

// Records what it is given, then changes the events, the scripts and the start page whatever it
// will answer. The document alone must therefore decide, from the result, which of those changes
// remain.
class CFakeEditors : public CDocEditorHooks {
 public:
  void RunPublishWizard() override { ++wizards; }
  bool RunActionEditor(const std::string& title, CEventList& events,
                       std::vector<std::string>& scripts, int& startPage,
                       bool project) override {
    caption = title;
    projectEvents = project;
    shownScripts = scripts;
    openedOn = startPage;
    // The start page goes both ways: it is read as the page to open on and written back as the
    // page last shown.
    startPage = lastPage;
    // As the action wizard would, behind the pages' backs.
    events[0]->Script = "changed by the wizard";
    // The list now has one event more than there are script texts, so the texts can be stored only
    // for the events that were there before.
    events.push_back(std::make_unique<CQXEvent>("On Extra", "", "extra"));
    for (std::string& s : scripts) s = "edited " + s;
    return answerOk;
  }

  bool answerOk = false;
  bool projectEvents = false;
  int wizards = 0, openedOn = -1, lastPage = 0;
  std::string caption;
  std::vector<std::string> shownScripts;
};

class EditorHooksTest : public DesignDocTest {
 protected:
  void SetUp() override {
    DesignDocTest::SetUp();
    // A fatal failure in the base set-up returns only from that function, so without this check
    // the lines below would go on with a half-built fixture.
    if (HasFatalFailure()) return;
    doc->SetEditorHooks(&editors);
    MakePages("P");
    doc->GetPage(0)->Name = "Menu";
    // Making and renaming the page is preparation. The flag is cleared and the undo count noted
    // after it, so that the tests measure only what EditProjectActions does.
    doc->SetModifiedFlag(false);
    stepsBefore = doc->GetUndoList().size();
    events.push_back(std::make_unique<CQXEvent>("On Startup", "", "a()"));
    events.push_back(std::make_unique<CQXEvent>("On Shutdown", "", "b()"));
  }
  // Joins names and scripts in list order, so one comparison catches changed texts as well as
  // added, lost or reordered events.
  std::string Scripts() const {
    std::string all;
    for (const auto& e : events) all += e->Name + "=" + e->Script + ";";
    return all;
  }
  CFakeEditors editors;
  CEventList events;
  std::size_t stepsBefore = 0;
};

TEST_F(EditorHooksTest, CancelPutsTheEventsBackExactly) {
  int page = 1;
  editors.lastPage = 3;
  doc->EditProjectActions(events, page, true);
  EXPECT_EQ(editors.caption, "Action Editor: Project");
  EXPECT_TRUE(editors.projectEvents);
  EXPECT_EQ(editors.shownScripts, (std::vector<std::string>{"a()", "b()"}));
  EXPECT_EQ(editors.openedOn, 1);
  // The page last shown is handed back even on Cancel, while the events, the undo list and the
  // modified flag stay as they were.
  EXPECT_EQ(page, 3);
  EXPECT_EQ(Scripts(), "On Startup=a();On Shutdown=b();");
  EXPECT_EQ(doc->GetUndoList().size(), stepsBefore);
  EXPECT_FALSE(doc->IsModified());
}

TEST_F(EditorHooksTest, OkStoresThePagesTextsAfterRecordingTheStep) {
  editors.answerOk = true;
  int page = 0;
  doc->EditProjectActions(events, page, true);
  // The page text "edited a()" replaces what the wizard wrote directly into the first event. The
  // added event has no page text and keeps its own script.
  EXPECT_EQ(Scripts(), "On Startup=edited a();On Shutdown=edited b();On Extra=extra;");
  ASSERT_EQ(doc->GetUndoList().size(), stepsBefore + 1);
  // The newest undo step is at the front of the list.
  EXPECT_EQ(doc->GetUndoList().front()->UndoName, "Project Actions");
  EXPECT_EQ(doc->GetUndoList().front()->Kind, CP_PROJECT_SETTINGS);
  EXPECT_TRUE(doc->IsModified());
}

TEST_F(EditorHooksTest, CaptionNamesTheSelectedObjectElseThePage) {
  int page = 0;
  doc->EditProjectActions(events, page, false);
  EXPECT_EQ(editors.caption, "Action Editor: Menu");
  EXPECT_FALSE(editors.projectEvents);
  auto button = std::make_unique<CKivraButtonObject>();
  button->Name = "Play";
  doc->GetPage(0)->Objects.push_back(std::move(button));
  // The object is both selected and made the primary selection before its name is expected in the
  // caption; until then the page's name "Menu" is used.
  doc->SelectObjectByName("Play", -1);
  doc->SetPrimarySelection("Play", -1);
  doc->EditProjectActions(events, page, false);
  EXPECT_EQ(editors.caption, "Action Editor: Play");
}

TEST_F(EditorHooksTest, WithoutInstalledEditorsNothingChanges) {
  ShowPublishWizard();
  EXPECT_EQ(editors.wizards, 1);
  doc->SetEditorHooks(nullptr);
  // With the hooks removed the call returns without reaching the fake, so the count stays at 1.
  // Editing likewise leaves the page number and the events alone.
  ShowPublishWizard();
  EXPECT_EQ(editors.wizards, 1);
  int page = 2;
  doc->EditProjectActions(events, page, true);
  EXPECT_EQ(page, 2);
  EXPECT_EQ(Scripts(), "On Startup=a();On Shutdown=b();");
}

}  // namespace
}  // namespace kwtest
