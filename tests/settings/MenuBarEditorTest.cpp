// The Menu Bar sheet over a project: only OK stores the menu bar, after its one undo step; the
// page's enabling rules and state line; the item dialog's checks.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "document/CheckPointInfo.h"
#include "settings/menubar/MenuBarEditor.h"
#include "settings/menubar/MenuEditorPage.h"
#include "settings/menubar/MenuItemDlg.h"
#include "tests/common/GuiTest.h"
#include "tests/document/DesignDocTestSupport.h"

namespace kwtest {
namespace {

// Each test starts from a small menu bar: File with id 1 holding Open with id 2, then Help with id
// 4. The two runners are shared by the whole process, so their values are kept here and put back
// in TearDown.
class MenuBarEditorTest : public DesignDocTest {
 protected:
  void SetUp() override {
    DesignDocTest::SetUp();
    // A fatal failure in the base set-up returns only from that function, so it has to be checked
    // before the document is used.
    if (HasFatalFailure()) return;
    CQXMenuManager& bar = doc->m_projectInfo.MenuBar;
    bar.Enabled = 1;
    bar.Items.push_back(std::make_unique<CQXMenuItem>("File", 1));
    bar.Items[0]->SubMenu.push_back(std::make_unique<CQXMenuItem>("Open", 2));
    bar.Items.push_back(std::make_unique<CQXMenuItem>("Help", 4));
    // Filling the bar is not part of the test. Clearing the flag afterwards means a modified
    // document can only come from the edit under test.
    doc->SetModifiedFlag(false);
  }
  void TearDown() override {
    MenuBarSheetRunner() = savedSheet;
    CMenuItemDlg::Runner() = savedItem;
    DesignDocTest::TearDown();
  }
  // Gives "File:1[Open] Help:4 " for the starting bar, with a blank after every top-level item.
  // Ids of sub-items and anything below the second level are not shown.
  std::string BarShape() const {
    std::string out;
    for (const auto& item : doc->m_projectInfo.MenuBar.Items) {
      out += item->Text + ":" + std::to_string(item->ID);
      for (const auto& sub : item->SubMenu) out += "[" + sub->Text + "]";
      out += " ";
    }
    return out;
  }
  // Runs the item dialog with the edit applied to its fields, then presses OK.
  static void AnswerItemDialog(std::function<void(CMenuItemDlg&)> edit) {
    // The edit is copied into the runner, which is called after this function has returned.
    // Whatever the edit itself captures by reference must still be alive then. As with a real OK,
    // the fields are transferred only when validation passes, and an empty edit is left uncalled
    // because calling it would throw.
    CMenuItemDlg::Runner() = [edit](CMenuItemDlg& dlg) {
      if (edit) edit(dlg);
      return dlg.Validate() && dlg.TransferDataFromWindow() ? int(wxID_OK) : int(wxID_CANCEL);
    };
  }

  std::function<int(wxDialog&, CMenuEditorPage&)> savedSheet = MenuBarSheetRunner();
  std::function<int(CMenuItemDlg&)> savedItem = CMenuItemDlg::Runner();
};

TEST_F(MenuBarEditorTest, CancelKeepsTheMenuBarAndAddsNoStep) {
  KW_REQUIRE_DISPLAY();
  const size_t steps = doc->GetUndoList().size();
  MenuBarSheetRunner() = [](wxDialog&, CMenuEditorPage& page) {
    // Without a selection the new item goes to the top level, where BarShape would show it if
    // Cancel let it through.
    page.Model().Select(nullptr);
    page.Model().AddItem(std::make_unique<CQXMenuItem>("Extra", 9));
    page.GetEnableBox()->SetValue(false);
    return int(wxID_CANCEL);
  };
  EXPECT_FALSE(EditProjectMenuBar(*doc, nullptr));
  EXPECT_EQ(BarShape(), "File:1[Open] Help:4 ");
  EXPECT_EQ(doc->m_projectInfo.MenuBar.Enabled, 1u);
  EXPECT_EQ(doc->GetUndoList().size(), steps);
  EXPECT_FALSE(doc->IsModified());
}

TEST_F(MenuBarEditorTest, OkStoresTheEditedCopyAfterOneUndoStep) {
  KW_REQUIRE_DISPLAY();
  const size_t steps = doc->GetUndoList().size();
  MenuBarSheetRunner() = [](wxDialog& sheet, CMenuEditorPage& page) {
    EXPECT_EQ(sheet.GetTitle(), "Menu Bar");
    // The page works on a copy: the project's items are not touched while it is open.
    page.Model().Select(page.Model().Items()[1].get());
    // Help moves from place 1 to place 0, so the line below renames Help and not File. The stored
    // bar is then "Info:4 File:1[Open] ".
    page.Model().MoveUp();
    page.Model().Items()[0]->Text = "Info";
    return int(wxID_OK);
  };
  EXPECT_TRUE(EditProjectMenuBar(*doc, nullptr));
  EXPECT_EQ(BarShape(), "Info:4 File:1[Open] ");
  EXPECT_TRUE(doc->IsModified());
  ASSERT_EQ(doc->GetUndoList().size(), steps + 1);
  EXPECT_EQ(doc->GetUndoList().front()->UndoName, "Menu Bar");
  EXPECT_EQ(doc->GetUndoList().front()->Kind, CP_PROJECT_SETTINGS);
  // One undo has to bring back both the order and the text, since the whole sheet counts as one
  // step.
  doc->Undo();
  EXPECT_EQ(BarShape(), "File:1[Open] Help:4 ");
}

TEST_F(MenuBarEditorTest, EmptyMenuBarEnablesOnlyAddWhichMakesItemOne) {
  KW_REQUIRE_DISPLAY();
  wxFrame frame(nullptr, wxID_ANY, "menu bar");
  // The frame is the page's parent and deletes it, so the page is made with new and never deleted
  // here.
  CMenuEditorPage& page = *new CMenuEditorPage(&frame, {}, true);
  const int moves[] = {CMenuEditorPage::IDC_PROPERTIES, CMenuEditorPage::IDC_DELETE,
                       CMenuEditorPage::IDC_UP,         CMenuEditorPage::IDC_DOWN,
                       CMenuEditorPage::IDC_LEFT,       CMenuEditorPage::IDC_RIGHT};
  EXPECT_TRUE(page.GetTree()->IsEnabled());
  EXPECT_TRUE(page.GetButton(CMenuEditorPage::IDC_ADD)->IsEnabled());
  for (int id : moves) EXPECT_FALSE(page.GetButton(id)->IsEnabled()) << id;
  std::string shownText;
  // No item can show this id, so a 1 below proves that the dialog was really run.
  int shownId = -1;
  AnswerItemDialog([&](CMenuItemDlg& dlg) {
    shownText = dlg.GetTextEdit()->GetValue().ToStdString();
    shownId = std::stoi(dlg.GetIdEdit()->GetValue().ToStdString());
  });
  // The page proposes the smallest free id, which is 1 in an empty menu bar, and the runner
  // accepts the dialog without changing it.
  page.AddItem();
  EXPECT_EQ(shownText, "New Item");
  EXPECT_EQ(shownId, 1);
  ASSERT_EQ(page.Model().Items().size(), 1u);
  EXPECT_EQ(page.Model().Items()[0]->ID, 1);
  EXPECT_EQ(page.GetStateLine()->GetLabel(), "Enabled: true\t\tChecked: false\t\tID: 1");
  EXPECT_TRUE(page.GetButton(CMenuEditorPage::IDC_DELETE)->IsEnabled());
  // The only item has no sibling above it, so it can be deleted but not moved up.
  EXPECT_FALSE(page.GetButton(CMenuEditorPage::IDC_UP)->IsEnabled());

  // Switched off: the tree and every button.
  page.GetEnableBox()->SetValue(false);
  // Setting the box from code sends no event, so the page has to be told to refresh its controls.
  page.UpdateControls();
  EXPECT_FALSE(page.GetTree()->IsEnabled());
  EXPECT_FALSE(page.GetButton(CMenuEditorPage::IDC_ADD)->IsEnabled());
  EXPECT_EQ(page.GetStateLine()->GetLabel(), "");
}

TEST_F(MenuBarEditorTest, ItemDialogRefusesIdZeroAndAsksBeforeADuplicate) {
  KW_REQUIRE_DISPLAY();
  // The dialog checks ids against this copy, so the project's own items stay untouched. The added
  // separator has id 0, as separators do.
  CMenuTreeModel model = CMenuTreeModel(CopyMenuItems(doc->m_projectInfo.MenuBar.Items));
  model.AddItem(std::make_unique<CQXMenuItem>("---", 0));
  CMenuItemFields sep;
  sep.ID = 0;
  sep.Text = "---";
  sep.Separator = true;
  {
    CMenuItemDlg dlg(nullptr, sep, &model);
    EXPECT_EQ(dlg.GetIdEdit()->GetValue(), "0");
    EXPECT_EQ(dlg.GetTextEdit()->GetValue(), "---");
    EXPECT_FALSE(dlg.GetTextEdit()->IsEnabled());
    EXPECT_FALSE(dlg.GetIdEdit()->IsEnabled());
    dlg.GetSeparatorBox()->SetValue(false);
    // Setting the box from code does not call its handler. Once called, it frees the id field but
    // has no earlier id to restore, so the id stays 0 and validation refuses it.
    dlg.OnSeparatorClicked();
    EXPECT_TRUE(dlg.GetIdEdit()->IsEnabled());
    EXPECT_FALSE(dlg.Validate());
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, "Non-separator items cannot have ID 0");
    EXPECT_EQ(prompt.messages[0].caption, "Notice");
  }
  prompt.messages.clear();
  CMenuItemFields help;
  help.ID = 4;
  help.Text = "Help";
  CMenuItemDlg dlg(nullptr, help, &model);
  EXPECT_TRUE(dlg.Validate()) << "its own id asks nothing";
  EXPECT_TRUE(prompt.messages.empty());
  // Id 2 belongs to Open, a sub-item, so the search for duplicates covers all levels. A duplicate
  // is only questioned: No keeps the dialog open, Yes lets the id through.
  dlg.GetIdEdit()->SetValue("2");
  prompt.answers = {platform::MessageAnswer::No};
  EXPECT_FALSE(dlg.Validate());
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].caption, "Confirm");
  prompt.answers = {platform::MessageAnswer::Yes};
  EXPECT_TRUE(dlg.Validate());
  // One above the highest id allowed, so the range message is expected and not the one about 0.
  dlg.GetIdEdit()->SetValue("32001");
  EXPECT_FALSE(dlg.Validate());
  EXPECT_EQ(prompt.messages.back().text, "Please enter an integer between 0 and 32000.");
  dlg.GetIdEdit()->SetValue("seven");
  EXPECT_FALSE(dlg.Validate()) << "no number counts as 0";
  EXPECT_EQ(prompt.messages.back().text, "Non-separator items cannot have ID 0");
}

// The depth of the deepest item (1 for top-level items only).
int MenuDepth(const std::vector<std::unique_ptr<CQXMenuItem>>& items) {
  int depth = 0;
  // An empty list has depth 0 and each level adds one. For File holding Open, Open counts 1 and
  // File 2.
  for (const auto& item : items) depth = std::max(depth, 1 + MenuDepth(item->SubMenu));
  return depth;
}

CQXMenuItem* DeepestItem(const std::vector<std::unique_ptr<CQXMenuItem>>& items) {
  // Follows the last child at each level. That finds the deepest item only where the menu is a
  // single chain, as in the test below. The result is null for an empty list and is owned by the
  // tree.
  CQXMenuItem* item = items.empty() ? nullptr : items.back().get();
  while (item && !item->SubMenu.empty()) item = item->SubMenu.back().get();
  return item;
}

TEST_F(MenuBarEditorTest, MenusNestedToTheDeepestLevelTheReadersOpenSaveAndReopen) {
  KW_REQUIRE_DISPLAY();
  AnswerItemDialog({});
  // Just under the limit the author adds one more level; at the limit the editor refuses it.
  for (const int depth : {kMaxMenuDepth - 1, kMaxMenuDepth}) {
    SCOPED_TRACE(depth);
    // The reference is used again after the project has been saved and reopened, so it relies on
    // the document keeping the same project info object and just refilling it.
    CQXMenuManager& bar = doc->m_projectInfo.MenuBar;
    bar.Items.clear();
    bar.Items.push_back(std::make_unique<CQXMenuItem>("Level1", 1));
    // Each round hangs the next level under the current last one. For a depth of 3 this gives
    // Level1, Level2, Level3, with the level as id.
    for (int level = 2; level <= depth; ++level)
      DeepestItem(bar.Items)->SubMenu.push_back(
          std::make_unique<CQXMenuItem>("Level" + std::to_string(level), level));
    prompt.messages.clear();
    // OK is returned even when the page refuses the new item. The bar is then stored as it was,
    // already at the limit, so both rounds must end with the same depth.
    MenuBarSheetRunner() = [depth](wxDialog&, CMenuEditorPage& page) {
      page.SelectItem(DeepestItem(page.Model().Items()));
      EXPECT_EQ(page.GetButton(CMenuEditorPage::IDC_ADD)->IsEnabled(), depth < kMaxMenuDepth);
      page.AddItem();
      return int(wxID_OK);
    };
    ASSERT_TRUE(EditProjectMenuBar(*doc, nullptr));
    EXPECT_EQ(MenuDepth(bar.Items), kMaxMenuDepth);
    if (depth == kMaxMenuDepth) {
      ASSERT_EQ(prompt.messages.size(), 1u);
      EXPECT_EQ(prompt.messages[0].text, "Menu items cannot be nested more than " +
                                             std::to_string(kMaxMenuDepth) + " levels deep.");
    } else {
      EXPECT_TRUE(prompt.messages.empty());
    }

    // The saved project opens again with every level, and the data stream's form reads back.
    SaveAndOpenProject("Deep" + std::to_string(depth) + "/Deep.kw6");
    ASSERT_EQ(MenuDepth(bar.Items), kMaxMenuDepth);
    // In the first round the deepest item is the one added with the dialog's default text. In the
    // second the addition was refused, so the last level built by the loop is still the deepest.
    EXPECT_EQ(DeepestItem(bar.Items)->Text,
              depth < kMaxMenuDepth ? "New Item" : "Level" + std::to_string(depth));
    platform::Archive out;
    // Serialize works in both directions: it writes into a new archive and reads from one built on
    // a buffer. The second manager starts empty, so its depth comes from the stream alone.
    bar.Serialize(out);
    ASSERT_TRUE(out.IsOk());
    platform::Archive in(out.TakeBuffer());
    CQXMenuManager back;
    back.Serialize(in);
    EXPECT_TRUE(in.IsOk());
    EXPECT_EQ(MenuDepth(back.Items), kMaxMenuDepth);
  }
}

}  // namespace
}  // namespace kwtest
