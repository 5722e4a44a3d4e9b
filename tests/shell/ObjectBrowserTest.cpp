#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include <string>
#include <vector>

#include "objects/DesignObjectFactory.h"
#include "shell/InstallFolder.h"
#include "shell/ObjectBrowser.h"
#include "tests/common/GuiTest.h"
#include "tests/shell/PaneTestWindow.h"
#include "tests/document/DesignDocTestSupport.h"
#include "tests/common/OnScreen.h"

namespace {

// Page "A" holds, back to front, D, C, B and A; B and C form group 7.
class ObjectBrowserRowsTest : public kwtest::DesignDocTest {
 protected:
  void SetUp() override {
    DesignDocTest::SetUp();
    MakePages("A");
    for (const char* name : {"D", "C", "B", "A"}) {
      auto object = CreateObjectOfType(name[0] == 'D' ? DOT_IMAGE : DOT_BUTTON);
      object->Name = name;
      if (name[0] == 'B' || name[0] == 'C') object->Group = 7;
      Page().Objects.push_back(std::move(object));
    }
  }
  CKivraMenuPage& Page() { return *doc->GetPage(0); }
  CKivraBaseObject* Obj(const std::string& name) { return Page().FindObjectByName(name); }
  std::string Order() {
    std::string order;
    for (const auto& o : Page().Objects) order += o->Name;
    return order;
  }
  static std::string Names(const std::vector<CKivraBaseObject*>& rows) {
    std::string names;
    for (const auto* o : rows) names += o->Name;
    return names;
  }
};

TEST_F(ObjectBrowserRowsTest, RowsRunFrontToBackThroughTheKindFilter) {
  EXPECT_EQ(Names(ObjectBrowserRows(&Page(), DOT_ALL)), "ABCD");
  EXPECT_EQ(Names(ObjectBrowserRows(&Page(), DOT_IMAGE)), "D");
  EXPECT_EQ(Names(ObjectBrowserRows(&Page(), DOT_VIDEO)), "");
  EXPECT_TRUE(ObjectBrowserRows(nullptr, DOT_ALL).empty());
}

TEST_F(ObjectBrowserRowsTest, RowPartsByColumn) {
  const std::pair<int, ObjectRowPart> cases[] = {
      {0, ObjectRowPart::kVisibility}, {18, ObjectRowPart::kVisibility},
      {19, ObjectRowPart::kLock},      {36, ObjectRowPart::kLock},
      {37, ObjectRowPart::kPin},       {57, ObjectRowPart::kPin},
      {58, ObjectRowPart::kName},      {300, ObjectRowPart::kName}};
  for (const auto& [x, part] : cases) EXPECT_EQ(HitRowPart(x), part) << x;
}

TEST_F(ObjectBrowserRowsTest, DraggedRowsSetTheStackingOrder) {
  struct Case {
    const char* rows;  // the listed objects, front-most first
    int drop, start;
    const char* order;  // the page's list afterwards, back to front
  };
  const Case cases[] = {
      {"ABCD", 0, 3, "CBAD"},  // the back-most to the top becomes the front-most
      {"ABCD", 4, 0, "ADCB"},  // the front-most after the last row becomes the back-most
      {"ABCD", 2, 0, "DCAB"},  // one place down
      {"ABCD", 1, 3, "CBDA"},  // one place below the top
      {"AC", 0, 1, "DBAC"},    // filtered: next to the listed neighbour, past unlisted ones
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rows) + " " + std::to_string(c.start) + "->" + std::to_string(c.drop));
    std::vector<CKivraBaseObject*> rows;
    for (const char* p = c.rows; *p; ++p) rows.push_back(Obj(std::string(1, *p)));
    const std::string before = Order();
    EXPECT_TRUE(MoveObjectForRow(Page(), rows, c.drop, c.start));
    EXPECT_EQ(Order(), c.order);
    // Back to D C B A for the next case.
    std::sort(Page().Objects.begin(), Page().Objects.end(),
              [](const auto& a, const auto& b) { return a->Name > b->Name; });
    ASSERT_EQ(Order(), before);
  }
  // An object the page does not hold leaves the order alone.
  auto stranger = CreateObjectOfType(DOT_BUTTON);
  EXPECT_FALSE(MoveObjectForRow(Page(), {Obj("A"), stranger.get()}, 0, 1));
  EXPECT_EQ(Order(), "DCBA");
}

// The pane on a window of its own.
class ObjectBrowserPaneTest : public ObjectBrowserRowsTest {
 protected:
  void SetUp() override {
    ObjectBrowserRowsTest::SetUp();
    if (!kwtest::HaveDisplay()) GTEST_SKIP() << "needs a display";
    SetInstallFolder(KW_APP_DIR);
    window = new wxFrame(nullptr, wxID_ANY, "objects", wxPoint(20, 20), wxSize(300, 400));
    pane = new CObjectBrowserPane(window, *doc, nullptr);
    ASSERT_TRUE(kwtest::ShowOnScreen(window));
    List().Refill();
    List().trackMenu = [this](wxMenu&, const wxPoint&) { ++menus; };
  }
  void TearDown() override {
    kwtest::DestroyNow(window);
    ObjectBrowserRowsTest::TearDown();
  }
  CObjectBrowserList& List() { return *pane->GetList(); }
  // A point in the row's column x.
  wxPoint At(int row, int x) {
    const wxRect r = List().GetItemRect(size_t(row));
    return wxPoint(x, r.y + r.height / 2);
  }

  wxFrame* window = nullptr;
  CObjectBrowserPane* pane = nullptr;
  int menus = 0;
};

TEST_F(ObjectBrowserPaneTest, FilterBoxIsSortedAndNarrowsTheList) {
  EXPECT_EQ(pane->GetFilterBox()->GetStringSelection(), "All Objects");
  EXPECT_EQ(pane->GetFilterBox()->GetCount(), ObjectFilterEntries().size());
  EXPECT_TRUE(List().IconsLoaded());
  EXPECT_EQ(Names(List().Rows()), "ABCD");
  pane->SetKindFilter(DOT_VIDEO);
  EXPECT_EQ(List().GetItemCount(), 0u);
  pane->SetKindFilter(DOT_IMAGE);
  EXPECT_EQ(Names(List().Rows()), "D");
}

TEST_F(ObjectBrowserPaneTest, RowsShowThePageSelection) {
  doc->SelectObjectByName("C", 0);
  doc->SetPrimarySelection("B", 0);
  List().Refill();
  EXPECT_EQ(List().FocusedRow(), 1);
  EXPECT_TRUE(List().IsSelected(1));
  EXPECT_TRUE(List().IsSelected(2));
  EXPECT_FALSE(List().IsSelected(0));
  // And the list's selection goes back into the page, the focused row as the primary one.
  List().Select(3, true);
  List().SyncSelectionToPage();
  EXPECT_TRUE(Page().IsNameSelected("B"));
  EXPECT_TRUE(Page().IsNameSelected("C"));
  EXPECT_EQ(Page().GetPrimarySelectedName(), "D");
}

TEST_F(ObjectBrowserPaneTest, DoubleClickingTheLockIconLocksTheWholeGroupAndSelectsIt) {
  const size_t steps = doc->GetUndoList().size();
  List().DoubleClickAt(At(1, 25));  // B's lock icon
  EXPECT_EQ(Obj("B")->Locked, 1);
  EXPECT_EQ(Obj("C")->Locked, 1);
  EXPECT_EQ(Obj("A")->Locked, 0);
  EXPECT_TRUE(Page().IsNameSelected("B"));
  EXPECT_TRUE(Page().IsNameSelected("C"));
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(doc->GetUndoList().size(), steps + 1);
  List().DoubleClickAt(At(1, 45));  // and the pin icon the same way
  EXPECT_EQ(Obj("C")->Pin, 1);
  // One undo takes the whole group's flip back.
  doc->Undo();
  doc->Undo();
  EXPECT_EQ(Obj("B")->Locked, 0);
  EXPECT_EQ(Obj("C")->Locked, 0);
  EXPECT_EQ(Obj("C")->Pin, 0);
}

TEST_F(ObjectBrowserPaneTest, EachFlipIsOneStepThatUndoTakesBack) {
  struct Case {
    int x;  // the icon's column
    int32_t CKivraBaseObject::*flag;
    const char* first;  // the step of the first flip, then of the flip back
    const char* second;
  };
  const Case cases[] = {
      {5, &CKivraBaseObject::VisibleAtDesignTime, "hide object(s)", "unhide object(s)"},
      {25, &CKivraBaseObject::Locked, "lock object(s)", "unlock object(s)"},
      {45, &CKivraBaseObject::Pin, "pin object(s)", "unpin object(s)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    doc->SetModifiedFlag(false);
    const int32_t before = Obj("A")->*c.flag;
    List().DoubleClickAt(At(0, c.x));  // A, not grouped
    EXPECT_NE(Obj("A")->*c.flag, before);
    EXPECT_TRUE(doc->IsModified());
    ASSERT_FALSE(doc->GetUndoList().empty());
    EXPECT_EQ(doc->GetUndoList().front()->UndoName, c.first);
    List().DoubleClickAt(At(0, c.x));
    EXPECT_EQ(doc->GetUndoList().front()->UndoName, c.second);
    doc->Undo();
    EXPECT_NE(Obj("A")->*c.flag, before);
    doc->Undo();
    EXPECT_EQ(Obj("A")->*c.flag, before);
    // The page came back as a new record: the list follows it.
    List().Refill();
  }
}

TEST_F(ObjectBrowserPaneTest, DoubleClickingTheVisibilityIconChangesOnlyThatObject) {
  List().DoubleClickAt(At(2, 5));  // C
  EXPECT_EQ(Obj("C")->VisibleAtDesignTime, 0);
  EXPECT_EQ(Obj("B")->VisibleAtDesignTime, 1);
  EXPECT_TRUE(doc->IsModified());
}

TEST_F(ObjectBrowserPaneTest, RightClickShowsTheMenuOnlyOverARowWithASelection) {
  List().RightClickAt(At(0, 80));
  EXPECT_EQ(menus, 0);  // nothing selected
  List().Select(0, true);
  List().RightClickAt(At(0, 80));
  EXPECT_EQ(menus, 1);
  List().RightClickAt(wxPoint(80, List().GetClientSize().y - 2));
  EXPECT_EQ(menus, 1);  // below the rows
}

TEST_F(ObjectBrowserPaneTest, AKeyOfNoCommandOnlyCarriesTheSelection) {
  List().Select(2, true);
  List().KeyReleased('Q', 0);
  EXPECT_EQ(Page().Selected, std::vector<std::string>{"C"});
  EXPECT_EQ(Page().Objects.size(), 4u);
}

TEST_F(ObjectBrowserPaneTest, ARowMovedToTheTopBecomesTheFrontMostAndPrimary) {
  List().OnRowMoved(0, 3);
  EXPECT_EQ(Order(), "CBAD");
  EXPECT_EQ(Page().GetPrimarySelectedName(), "D");
  EXPECT_EQ(Names(List().Rows()), "DABC");
  EXPECT_EQ(List().FocusedRow(), 0);
  EXPECT_TRUE(doc->IsModified());
  ASSERT_FALSE(doc->GetUndoList().empty());
  EXPECT_EQ(doc->GetUndoList().front()->UndoName, "reorder object(s)");
  doc->Undo();
  EXPECT_EQ(Order(), "DCBA");
}

}  // namespace
