// The Menu Bar editor's tree under a real pointer: a right-click selects the item under it (or
// none) and shows the context menu, each of whose commands does to the tree what its key and
// button do. A toolkit assertion (an item id beyond the toolkit's range) fails the test.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <functional>
#include <string>

#include "settings/menubar/MenuEditorPage.h"
#include "settings/menubar/MenuItemDlg.h"
#include "tests/common/GuiTest.h"
#include "tests/common/PopupMenuChooser.h"

using kwtest::WaitFor;

namespace {

using Page = CMenuEditorPage;

CMenuItemList StartingBar() {
  CMenuItemList items;
  items.push_back(std::make_unique<CQXMenuItem>("File", 1));
  items[0]->SubMenu.push_back(std::make_unique<CQXMenuItem>("Open", 2));
  items[0]->SubMenu.push_back(std::make_unique<CQXMenuItem>("Save", 3));
  items.push_back(std::make_unique<CQXMenuItem>("Edit", 4));
  items.push_back(std::make_unique<CQXMenuItem>("Help", 5));
  return items;
}

std::string Shape(const CMenuItemList& items) {
  std::string out;
  for (const auto& item : items) {
    if (!out.empty()) out += " ";
    out += item->Text;
    if (!item->SubMenu.empty()) out += "[" + Shape(item->SubMenu) + "]";
  }
  return out;
}

class UiMenuBarEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    KW_REQUIRE_DISPLAY();
    savedItemDialog = CMenuItemDlg::Runner();
    CMenuItemDlg::Runner() = [this](CMenuItemDlg& dlg) {
      ++itemDialogs;
      if (!newText.empty()) dlg.GetTextEdit()->SetValue(newText);
      return dlg.Validate() && dlg.TransferDataFromWindow() ? int(wxID_OK) : int(wxID_CANCEL);
    };
    Open();
  }
  void TearDown() override {
    CMenuItemDlg::Runner() = savedItemDialog;
    if (frame) frame->Destroy();
    WaitFor([] { return wxTopLevelWindows.empty(); });
  }
  void Open() {
    if (frame) frame->Destroy();
    WaitFor([] { return wxTopLevelWindows.empty(); });
    frame = new wxFrame(nullptr, wxID_ANY, "Menu Bar", wxPoint(kwtest::UiWindowLeft(), 40),
                        wxSize(440, 420));
    page = new Page(frame, StartingBar(), true);
    frame->Show();
    frame->Raise();
    ASSERT_TRUE(WaitFor([&] { return page->GetTree()->IsShownOnScreen(); }));
    // A window manager places the frame once it is mapped, then activates it.
    ASSERT_TRUE(WaitFor([&] { return frame->IsActive(); }));
    wxTreeCtrl* tree = page->GetTree();
    tree->Expand(page->FindTreeItem(page->Model().Items()[0].get()));
  }
  // The tree item showing text (depth first).
  CQXMenuItem* Item(const std::string& text) {
    std::function<CQXMenuItem*(const CMenuItemList&)> find = [&](const CMenuItemList& items) {
      for (const auto& item : items) {
        if (item->Text == text) return item.get();
        if (CQXMenuItem* sub = find(item->SubMenu)) return sub;
      }
      return static_cast<CQXMenuItem*>(nullptr);
    };
    return find(page->Model().Items());
  }
  // The tree's client point on the item's label, or beside every label for null.
  wxPoint PointOn(const CQXMenuItem* item) {
    wxTreeCtrl* tree = page->GetTree();
    if (!item) {
      // Below the last row, beside every label.
      const wxPoint last = PointOn(page->Model().Items().back().get());
      return wxPoint(10, std::min(last.y + 60, tree->GetClientSize().y - 10));
    }
    const wxTreeItemId id = page->FindTreeItem(item);
    tree->EnsureVisible(id);
    wxRect r;
    EXPECT_TRUE(WaitFor([&] { return tree->GetBoundingRect(id, r, true); }));
    return wxPoint(r.x + r.width / 2, r.y + r.height / 2);
  }
  // Right-clicks on the item (null: an empty part of the tree) and chooses command (0: none).
  bool RightClickAndChoose(const CQXMenuItem* item, int command) {
    kwtest::CPopupMenuChooser chooser(command);
    const wxPoint at = page->GetTree()->ClientToScreen(PointOn(item));
    wxUIActionSimulator sim;
    sim.MouseMove(at);
    if (!WaitFor([&] { return wxGetMousePosition() == at; })) return false;
    sim.MouseClick(wxMOUSE_BTN_RIGHT);
    if (!WaitFor([&] { return chooser.closed; })) return false;
    shown = chooser.items;
    return command == 0 || chooser.chose;
  }
  bool Enabled(int command) const {
    for (const auto& item : shown)
      if (item.command == command) return item.enabled;
    ADD_FAILURE() << "the menu has no command " << command;
    return false;
  }

  std::function<int(CMenuItemDlg&)> savedItemDialog;
  wxFrame* frame = nullptr;
  Page* page = nullptr;
  std::string newText;
  int itemDialogs = 0;
  std::vector<kwtest::SPopupItem> shown;
};

TEST_F(UiMenuBarEditor, EachCommandOfTheMenuDoesWhatItsKeyDoes) {
  struct Case {
    const char* on;        // the item right-clicked
    int command;
    const char* text;      // the item dialog's new text, "" to keep
    const char* shape;     // the tree afterwards
  } cases[] = {
      {"Edit", Page::ID_MENU_ADD, "", "File[Open Save] Edit[New Item] Help"},
      {"Help", Page::ID_MENU_PROPERTIES, "About", "File[Open Save] Edit About"},
      {"Edit", Page::ID_MENU_DELETE, "", "File[Open Save] Help"},
      {"Edit", Page::ID_MENU_UP, "", "Edit File[Open Save] Help"},
      {"Edit", Page::ID_MENU_DOWN, "", "File[Open Save] Help Edit"},
      {"Save", Page::ID_MENU_LEFT, "", "File[Open] Save Edit Help"},
      {"Edit", Page::ID_MENU_RIGHT, "", "File[Open Save Edit] Help"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    Open();
    newText = c.text;
    const int dialogs = itemDialogs;
    ASSERT_TRUE(RightClickAndChoose(Item(c.on), c.command));
    EXPECT_TRUE(WaitFor([&] { return Shape(page->Model().Items()) == c.shape; }))
        << Shape(page->Model().Items());
    const bool withDialog = c.command == Page::ID_MENU_ADD || c.command == Page::ID_MENU_PROPERTIES;
    EXPECT_EQ(itemDialogs, dialogs + (withDialog ? 1 : 0));
  }
}

TEST_F(UiMenuBarEditor, CopyCutAndPasteGoThroughTheClipboard) {
  ASSERT_TRUE(RightClickAndChoose(Item("Help"), Page::ID_MENU_COPY));
  ASSERT_TRUE(RightClickAndChoose(Item("Edit"), Page::ID_MENU_PASTE));
  EXPECT_TRUE(Enabled(Page::ID_MENU_PASTE));
  EXPECT_TRUE(WaitFor([&] { return Shape(page->Model().Items()) == "File[Open Save] Edit[Help] Help"; }))
      << Shape(page->Model().Items());

  ASSERT_TRUE(RightClickAndChoose(Item("Open"), Page::ID_MENU_CUT));
  EXPECT_TRUE(WaitFor([&] { return Shape(page->Model().Items()) == "File[Save] Edit[Help] Help"; }))
      << Shape(page->Model().Items());
  // The last top-level item.
  ASSERT_TRUE(RightClickAndChoose(page->Model().Items()[2].get(), Page::ID_MENU_PASTE));
  EXPECT_TRUE(
      WaitFor([&] { return Shape(page->Model().Items()) == "File[Save] Edit[Help] Help[Open]"; }))
      << Shape(page->Model().Items());
}

TEST_F(UiMenuBarEditor, TheMenuOffersWhatTheClickedItemAllows) {
  const int all[] = {Page::ID_MENU_ADD,   Page::ID_MENU_CUT,   Page::ID_MENU_COPY,
                     Page::ID_MENU_PASTE, Page::ID_MENU_DELETE, Page::ID_MENU_UP,
                     Page::ID_MENU_DOWN,  Page::ID_MENU_LEFT,  Page::ID_MENU_RIGHT,
                     Page::ID_MENU_PROPERTIES};
  // Beside the labels nothing is selected: only Add (and Paste, with menu items on the
  // clipboard) can run.
  ASSERT_TRUE(RightClickAndChoose(nullptr, 0));
  EXPECT_EQ(page->Model().GetSelection(), nullptr);
  ASSERT_EQ(shown.size(), std::size(all));
  for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i].command, all[i]);
  EXPECT_TRUE(Enabled(Page::ID_MENU_ADD));
  for (int id : {Page::ID_MENU_CUT, Page::ID_MENU_COPY, Page::ID_MENU_DELETE, Page::ID_MENU_UP,
                 Page::ID_MENU_DOWN, Page::ID_MENU_LEFT, Page::ID_MENU_RIGHT,
                 Page::ID_MENU_PROPERTIES})
    EXPECT_FALSE(Enabled(id)) << id;

  // The first top-level item: selected by the click; it can go down and nowhere else.
  ASSERT_TRUE(RightClickAndChoose(Item("File"), 0));
  EXPECT_EQ(page->Model().GetSelection(), Item("File"));
  EXPECT_TRUE(Enabled(Page::ID_MENU_DOWN));
  EXPECT_TRUE(Enabled(Page::ID_MENU_PROPERTIES));
  for (int id : {Page::ID_MENU_UP, Page::ID_MENU_LEFT, Page::ID_MENU_RIGHT})
    EXPECT_FALSE(Enabled(id)) << id;
  EXPECT_EQ(Shape(page->Model().Items()), "File[Open Save] Edit Help");
}

}  // namespace
