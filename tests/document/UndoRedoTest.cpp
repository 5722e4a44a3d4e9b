/*
 * Tests the undo history of a design document. CreateCheckpoint records a step of some kind,
 * usually just before the change; Undo takes the newest step, restores its state and puts a
 * counterpart on the redo list, and Redo does the reverse. Both lists have their newest step at
 * the front, and SetUndoLevels limits the length of each. The fixture starts every test with pages
 * A to D and an empty history, so the expected list sizes count only the test's own steps.
 */
#include "objects/DesignObjectFactory.h"
#include "tests/document/DesignDocTestSupport.h"

namespace {

using kwtest::DesignDocTest;

class UndoRedoTest : public DesignDocTest {
 protected:
  void SetUp() override {
    DesignDocTest::SetUp();
    MakePages("ABCD");
    doc->DeleteContents();  // empties the history along with the pages
    MakePages("ABCD");
    // Comes last, so that steps recorded while the pages were made do not count.
    ClearHistory();
  }
  // Neither list survives a limit of 0, and the checkpoint made meanwhile records nothing. The
  // former limit is read first and put back last; otherwise the tests would run with the history
  // switched off.
  void ClearHistory() {
    const int levels = doc->GetUndoLevels();
    doc->SetUndoLevels(0);
    doc->CreateCheckpoint(CP_PROJECT_SETTINGS, "", false);
    doc->SetUndoLevels(levels);
  }
  // The name of the page's first object, or "".
  std::string Title(int page) {
    const auto& objects = doc->GetPage(page)->Objects;
    return objects.empty() ? "" : objects[0]->Name;
  }
};

TEST_F(UndoRedoTest, EachKindIsUndoneAndRedone) {
  // One page's content.
  doc->CreateCheckpoint(CP_PAGE, "Insert Object", false, 1, true);
  doc->GetPage(1)->Objects.push_back(CreateObjectOfType(0));
  doc->GetPage(1)->Objects.back()->Name = "Button1";
  doc->Undo();
  EXPECT_TRUE(doc->GetPage(1)->Objects.empty());
  EXPECT_EQ(doc->GetCurrentPageIndex(), 1);
  doc->Redo();
  EXPECT_EQ(Title(1), "Button1");

  // A page added (recorded after the change).
  doc->AddPage();
  EXPECT_EQ(PageNames(), "ABCDPage1");
  doc->Undo();
  EXPECT_EQ(PageNames(), "ABCD");
  doc->Redo();
  EXPECT_EQ(doc->GetPageCount(), 5);
  EXPECT_EQ(doc->GetPage(4)->Name, "Page1");

  // Pages removed.
  const std::vector<int32_t> removed{1, 3};
  // Has to precede DeletePages, because the step needs the pages while they still exist. Removing
  // 1 and 3 from A, B, C, D, Page1 leaves A, C, Page1, and Undo also brings back page B's button.
  doc->CreateCheckpoint(CP_PAGES_REMOVED, "remove page(s)", false, removed, true);
  const int indices[] = {1, 3};
  doc->DeletePages(indices, 2, true);
  EXPECT_EQ(PageNames(), "ACPage1");
  doc->Undo();
  EXPECT_EQ(PageNames(), "ABCDPage1");
  EXPECT_EQ(Title(1), "Button1");
  doc->Redo();
  EXPECT_EQ(PageNames(), "ACPage1");
  // Leaves all five pages in place for the sections that follow.
  doc->Undo();

  // A rename.
  doc->CreateCheckpoint(CP_PAGE_RENAMED, "Rename Page", false, 2, true);
  doc->RenamePage(2, "Z", false);
  doc->Undo();
  EXPECT_EQ(doc->GetPage(2)->Name, "C");
  doc->Redo();
  EXPECT_EQ(doc->GetPage(2)->Name, "Z");

  // A move, in both directions and to the end.
  for (auto move : {std::pair<int32_t, int32_t>{0, 3}, {3, 1}, {1, -1}}) {
    // Each move starts from the order the previous Redo left, so the expected names are taken anew
    // every time.
    const std::string before = PageNames();
    doc->CreateCheckpoint(CP_PAGE_MOVED, "Page Move", false, move, true);
    doc->MovePage(move.first, move.second, true);
    const std::string after = PageNames();
    doc->Undo();
    EXPECT_EQ(PageNames(), before) << move.first << "->" << move.second;
    doc->Redo();
    EXPECT_EQ(PageNames(), after) << move.first << "->" << move.second;
  }

  // Project settings and dependency settings.
  const std::string title = doc->m_projectInfo.WindowTitle;
  doc->CreateCheckpoint(CP_PROJECT_SETTINGS, "Project Settings", false);
  doc->m_projectInfo.WindowTitle = "Changed";
  doc->Undo();
  EXPECT_EQ(doc->m_projectInfo.WindowTitle, title);
  doc->Redo();
  EXPECT_EQ(doc->m_projectInfo.WindowTitle, "Changed");

  // One step covers both the dialog's texts and the list of required technologies, so a single
  // Undo has to revert the two changes together.
  doc->CreateCheckpoint(CP_DEPENDENCIES, "Dependencies", false);
  doc->m_missingTech.DlgTitle = "Needed";
  doc->m_requiredTechs.push_back(std::make_unique<CMissingTechnologyItem>());
  doc->Undo();
  EXPECT_EQ(doc->m_missingTech.DlgTitle, "Missing Technologies");
  EXPECT_TRUE(doc->m_requiredTechs.empty());
  doc->Redo();
  EXPECT_EQ(doc->m_missingTech.DlgTitle, "Needed");
  EXPECT_EQ(doc->m_requiredTechs.size(), 1u);
}

TEST_F(UndoRedoTest, RedoKeepsTheRedoListAndNewStepsMayClearIt) {
  // Three steps and two undos leave 1 to undo and 2 to redo. Redo then makes that 2 and 1: it adds
  // to the undo list without clearing what is left to redo.
  for (int i = 0; i < 3; ++i) doc->CreateCheckpoint(CP_PAGE, "Edit", false, 0, true);
  doc->Undo();
  doc->Undo();
  ASSERT_EQ(doc->GetRedoList().size(), 2u);
  doc->Redo();
  EXPECT_EQ(doc->GetRedoList().size(), 1u);
  EXPECT_EQ(doc->GetUndoList().size(), 2u);
  // The last argument decides whether a new step clears the redo list: false keeps the one step
  // there, true drops it.
  doc->CreateCheckpoint(CP_PAGE, "Keep", false, 0, false);
  EXPECT_EQ(doc->GetRedoList().size(), 1u);
  doc->CreateCheckpoint(CP_PAGE, "Clear", false, 0, true);
  EXPECT_TRUE(doc->GetRedoList().empty());
  EXPECT_EQ(doc->GetUndoList().front()->UndoName, "Clear");
}

TEST_F(UndoRedoTest, LevelsLimitTheHistory) {
  // The limit is 10 here, so the eleventh step pushes out "step 1" and "step 2" becomes the
  // oldest.
  for (int i = 1; i <= 11; ++i)
    doc->CreateCheckpoint(CP_PAGE_RENAMED, "step " + std::to_string(i), false, 0, true);
  ASSERT_EQ(doc->GetUndoList().size(), 10u);
  EXPECT_EQ(doc->GetUndoList().back()->UndoName, "step 2");
  // Two more undos than there are steps; the extra ones do nothing.
  for (int i = 0; i < 12; ++i) doc->Undo();
  EXPECT_TRUE(doc->GetUndoList().empty());
  EXPECT_EQ(doc->GetRedoList().size(), 10u);
}

TEST_F(UndoRedoTest, LoweringTheLevelsKeepsTheNewestStepsUpToTheNewLimit) {
  // The limit applies to each list separately. With {10, 3, 5, 1}, five steps and one undo leave
  // steps 1 to 4 to undo and one to redo; lowering the limit to 3 drops "step 1" only, so "step 2"
  // is the oldest left.
  struct Case {
    int from, to;
    int steps, undone;      // steps recorded, then undone
    size_t undo, redo;      // steps left on each list
    const char* oldestKept;  // the oldest undo step left
  };
  const Case cases[] = {
      {10, 5, 3, 0, 3, 0, "step 1"},   // under the new limit: nothing goes
      {10, 5, 5, 0, 5, 0, "step 1"},   // at the new limit
      {10, 5, 8, 0, 5, 0, "step 4"},   // the three oldest go
      {10, 3, 5, 1, 3, 1, "step 2"},   // the redo step stays
      {10, 2, 6, 4, 2, 2, "step 1"},   // the redo list is held to the limit too
      {5, 10, 5, 0, 5, 0, "step 1"},   // raising keeps everything
      {10, 0, 4, 1, 0, 0, ""},         // none switches the history off
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " with " << c.steps);
    // Set before ClearHistory, which restores whatever limit it finds.
    doc->SetUndoLevels(c.from);
    ClearHistory();
    for (int i = 1; i <= c.steps; ++i)
      doc->CreateCheckpoint(CP_PAGE_RENAMED, "step " + std::to_string(i), false, 0, true);
    for (int i = 0; i < c.undone; ++i) doc->Undo();
    doc->SetUndoLevels(c.to);
    EXPECT_EQ(doc->GetUndoList().size(), c.undo);
    EXPECT_EQ(doc->GetRedoList().size(), c.redo);
    if (c.undo) {
      EXPECT_EQ(doc->GetUndoList().back()->UndoName, c.oldestKept);
      // The newest step left is the last one not undone, such as "step 4" after five steps and one
      // undo.
      EXPECT_EQ(doc->GetUndoList().front()->UndoName,
                "step " + std::to_string(c.steps - c.undone));
    }
    // The history goes on within the new limit.
    if (c.to > 0) {
      // Two steps more than the limit, so the list is full whatever it held before.
      for (int i = 0; i < c.to + 2; ++i) doc->CreateCheckpoint(CP_PAGE, "more", false, 0, false);
      EXPECT_EQ(doc->GetUndoList().size(), size_t(c.to));
    }
  }
}

TEST_F(UndoRedoTest, ZeroLevelsSwitchTheHistoryOff) {
  doc->CreateCheckpoint(CP_PAGE, "Edit", false, 0, true);
  doc->Undo();
  doc->CreateCheckpoint(CP_PAGE, "Edit", false, 0, true);
  doc->SetUndoLevels(0);
  doc->CreateCheckpoint(CP_PAGE, "Edit", false, 0, true);
  EXPECT_TRUE(doc->GetUndoList().empty());
  EXPECT_TRUE(doc->GetRedoList().empty());
  // With an empty history this has to leave the document alone.
  doc->Undo();
  EXPECT_EQ(PageNames(), "ABCD");
}

TEST_F(UndoRedoTest, StepsWithoutDataRecordNothing) {
  doc->CreateCheckpoint(6, "six", false);
  doc->CreateCheckpoint(7, "seven", false);
  // Only pages 0 to 3 exist, so neither 9 nor -1 names a page whose content could be recorded.
  doc->CreateCheckpoint(CP_PAGE, "empty slot", false, 9, true);
  doc->CreateCheckpoint(CP_PAGE, "minus one", false, -1, true);
  doc->CreateCheckpoint(CP_PAGES_ADDED, "no list", false, {}, true);
  doc->CreateCheckpoint(CP_GUIDELINE_ADDED, "no record", false, {}, true);
  EXPECT_TRUE(doc->GetUndoList().empty());
}

TEST_F(UndoRedoTest, UndoingARenameOfAVanishedPageRecordsNothing) {
  doc->CreateCheckpoint(CP_PAGE_RENAMED, "Rename Page", false, 3, true);
  const int last[] = {3};
  doc->DeletePages(last, 1, true);
  // Cleared so that the modified flag seen after Undo can only come from Undo itself, which sets
  // it even though the page to rename is gone.
  doc->SetModifiedFlag(false);
  doc->Undo();
  EXPECT_TRUE(doc->GetRedoList().empty());
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(PageNames(), "ABC");
}

TEST_F(UndoRedoTest, RestoredPagesNeverOverflowTheTable) {
  for (int i = doc->GetPageCount(); i < kMaxPages; ++i) {
    auto page = std::make_unique<CKivraMenuPage>();
    page->Name = "P" + std::to_string(i);
    ASSERT_TRUE(doc->InsertPageAt(page, i, false));
  }
  // Page 0 is recorded as removed but stays where it is. Undo then tries to put it back into a
  // full table, and the count must not pass kMaxPages.
  doc->CreateCheckpoint(CP_PAGES_REMOVED, "remove page(s)", false, std::vector<int32_t>{0}, true);
  doc->Undo();
  EXPECT_EQ(doc->GetPageCount(), kMaxPages);
}

}  // namespace

// The trees' item states of objects live only in memory: a page made anew by Undo or Redo
// hands them to its objects of the same name.
TEST_F(UndoRedoTest, ObjectsMadeAnewKeepTheTreesItemStatesOfTheirNames) {
  auto& objects = doc->GetPage(1)->Objects;
  for (const char* name : {"Kept", "Gone"}) {
    objects.push_back(CreateObjectOfType(0));
    objects.back()->Name = name;
  }
  // The checkpoint sees "Kept" and "Gone", but by the time of Undo the second object is called
  // "Renamed". So "Kept" finds its namesake and takes over the states, while "Gone" finds none and
  // starts with zeros.
  objects[0]->TreeStates = {0x20, 0x22, 0x02};
  objects[1]->TreeStates = {0x20, 0, 0};
  doc->CreateCheckpoint(CP_PAGE, "Edit", false, 1, true);
  objects.back()->Name = "Renamed";
  doc->Undo();
  // Fetched again because Undo made the page's objects anew, so the earlier reference must not be
  // used any more.
  const auto& undone = doc->GetPage(1)->Objects;
  ASSERT_EQ(undone.size(), 2u);
  EXPECT_EQ(undone[0]->TreeStates, (std::array<uint32_t, 3>{0x20, 0x22, 0x02}));
  EXPECT_EQ(undone[1]->Name, "Gone");
  EXPECT_EQ(undone[1]->TreeStates, (std::array<uint32_t, 3>{0, 0, 0}))
      << "no object of that name was there to hand them over";
  // Changed after Undo to show where Redo gets the states: from the objects on the page at that
  // moment, hence the 0, and not from the recorded step.
  undone[0]->TreeStates[2] = 0;
  doc->Redo();
  EXPECT_EQ(doc->GetPage(1)->Objects[0]->TreeStates, (std::array<uint32_t, 3>{0x20, 0x22, 0}));
}
