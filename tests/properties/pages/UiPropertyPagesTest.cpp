// Keys of the tree items editor and the list grid, typed into the real windows.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include "objects/KivraTreeObject.h"
#include "properties/pages/ListItemsGrid.h"
#include "properties/pages/TreeItemsEditor.h"
#include "tests/common/GuiTest.h"

namespace {

// Real key strokes are sent to a tree editor and a list grid inside a plain frame, and their
// effect is read from the model and the selection. Keys go to the focused window, so ShowAndFocus
// must succeed before the first one is sent. They arrive asynchronously, so a test waits for each
// effect before it sends the next key.
class UiPropertyPages : public ::testing::Test {
 protected:
  void SetUp() override {
    KW_REQUIRE_DISPLAY();
    frame = new wxFrame(nullptr, wxID_ANY, "keys", wxPoint(kwtest::UiWindowLeft(), 40), wxSize(480, 420));
  }
  void TearDown() override {
    if (frame) frame->Destroy();
    // Destroy may be put off, so events are run until the window is gone and cannot take the focus
    // from the next test.
    kwtest::WaitFor([] { return wxTopLevelWindows.IsEmpty(); }, std::chrono::seconds(2));
  }
  void ShowAndFocus(wxWindow* w) {
    frame->Show();
    ASSERT_TRUE(kwtest::WaitFor([&] { return frame->IsShownOnScreen(); }));
    frame->Raise();
    w->SetFocus();
    ASSERT_TRUE(kwtest::WaitFor([&] { return w->HasFocus(); }));
  }
  wxFrame* frame = nullptr;
};

TEST_F(UiPropertyPages, CtrlArrowsMoveTheItemPlainArrowsTheSelection) {
  CTreeItemsModel model;
  for (const char* t : {"a", "b", "c"}) {
    STreeItem i;
    i.Text = t;
    model.Roots.push_back(i);
  }
  // The editor changes this model in place, which lets the waits below see what a key did.
  auto* editor = new CTreeItemsEditor(frame, model);
  frame->SetSizer(new wxBoxSizer(wxVERTICAL));
  frame->GetSizer()->Add(editor, 1, wxEXPAND);
  frame->Layout();
  editor->SelectPath({2});
  ShowAndFocus(editor->Tree());
  wxUIActionSimulator sim;
  // Ctrl+Up turns a, b, c into a, c, b, and the selection follows "c" to index 1.
  sim.Char(WXK_UP, wxMOD_CONTROL);
  ASSERT_TRUE(kwtest::WaitFor([&] { return model.Roots[1].Text == "c"; }));
  EXPECT_EQ(editor->GetSelectedPath(), TreePath{1});
  sim.Char(WXK_UP);
  ASSERT_TRUE(kwtest::WaitFor([&] { return editor->GetSelectedPath() == TreePath{0}; }));
  EXPECT_EQ(model.Roots[0].Text, "a");
  sim.Char(WXK_DOWN);
  ASSERT_TRUE(kwtest::WaitFor([&] { return editor->GetSelectedPath() == TreePath{1}; }));
  // "c" becomes a child of "a", the item before it, which leaves two roots.
  sim.Char(WXK_RIGHT, wxMOD_CONTROL);
  ASSERT_TRUE(kwtest::WaitFor([&] { return model.Roots.size() == 2; }));
  EXPECT_EQ(model.Roots[0].Children[0].Text, "c");
}

TEST_F(UiPropertyPages, EnterInTheGridMovesDownAndKeepsTheWindowOpen) {
  auto* grid = new CListItemsGrid(frame, true);
  frame->SetSizer(new wxBoxSizer(wxVERTICAL));
  frame->GetSizer()->Add(grid, 1, wxEXPAND);
  frame->Layout();
  CListBoxItemList items;
  items.push_back(std::make_unique<CListBoxItem>("one", "1"));
  grid->Load(items);
  grid->SelectCell(4, 1);
  ShowAndFocus(grid->Grid()->GetGridWindow());
  wxUIActionSimulator sim;
  sim.Text("x");
  // The first character opens the cell editor. Enter must not be sent before it is up, or it would
  // not end an edit.
  ASSERT_TRUE(kwtest::WaitFor([&] { return grid->Grid()->IsCellEditControlShown(); }));
  sim.Char(WXK_RETURN);
  ASSERT_TRUE(kwtest::WaitFor([&] { return grid->GetSelection().minRow == 5; }));
  EXPECT_EQ(grid->Model().Row(4).text, "x");
  // Escape drops the edit and moves on as well.
  sim.Text("y");
  ASSERT_TRUE(kwtest::WaitFor([&] { return grid->Grid()->IsCellEditControlShown(); }));
  sim.Char(WXK_ESCAPE);
  ASSERT_TRUE(kwtest::WaitFor([&] { return grid->GetSelection().minRow == 6; }));
  EXPECT_EQ(grid->Model().Row(5).text, "");
  EXPECT_TRUE(frame->IsShown());
}

}  // namespace
