// The menu-bar editor's model: free ids, adding under the selection, the four moves and their
// enabling rules, the clipboard text, and the item dialog's separator and id rules.
#include <gtest/gtest.h>

#include "settings/menubar/MenuTreeModel.h"

namespace {

// Sub-items are taken by value and moved in, so the new item owns them and calls can be nested to
// write a tree as one expression.
std::unique_ptr<CQXMenuItem> Item(const std::string& text, int32_t id,
                                  std::vector<std::unique_ptr<CQXMenuItem>> subs = {}) {
  auto item = std::make_unique<CQXMenuItem>(text, id);
  item->SubMenu = std::move(subs);
  return item;
}

// An initializer list can only be copied from, and unique pointers cannot be copied. The items are
// therefore taken as a parameter pack and moved in one by one, from left to right.
template <typename... T>
CMenuItemList List(T... items) {
  CMenuItemList list;
  (list.push_back(std::move(items)), ...);
  return list;
}

// "A(A1,A2),B" with ids after a colon when asked.
std::string Shape(const CMenuItemList& items, bool ids = false) {
  std::string out;
  // Siblings are joined by commas and sub-items follow their parent in brackets. With ids, File
  // holding Open reads "File:1(Open:2)".
  for (const auto& item : items) {
    if (!out.empty()) out += ",";
    out += item->Text;
    if (ids) out += ":" + std::to_string(item->ID);
    if (!item->SubMenu.empty()) out += "(" + Shape(item->SubMenu, ids) + ")";
  }
  return out;
}

CQXMenuItem* Find(const CMenuItemList& items, const std::string& text) {
  // Looks at an item, then at everything below it, before the next sibling, and returns the first
  // match. Texts must therefore be unique in a test's tree. The pointer is owned by the list and
  // ends with it.
  for (const auto& item : items) {
    if (item->Text == text) return item.get();
    if (CQXMenuItem* sub = Find(item->SubMenu, text)) return sub;
  }
  return nullptr;
}

// File(Open,Save), Edit, Help
CMenuTreeModel Sample() {
  return CMenuTreeModel(List(Item("File", 1, List(Item("Open", 2), Item("Save", 3))),
                             Item("Edit", 4), Item("Help", 5)));
}

TEST(MenuTreeModel, FreeIdIsTheSmallestUnusedAtAnyLevel) {
  EXPECT_EQ(CMenuTreeModel().GetFreeItemId(1), 1);
  // Ids 1, 2 and 4 are taken. Searching from 1 passes 1 and 2 and stops at 3; searching from 4
  // finds it taken by the sub-item B and gives 5.
  CMenuTreeModel model(List(Item("A", 1, List(Item("B", 4))), Item("C", 2)));
  EXPECT_EQ(model.GetFreeItemId(1), 3);
  EXPECT_EQ(model.GetFreeItemId(4), 5);
  EXPECT_TRUE(model.IsItemIdUsed(4)) << "sub-items count";
}

TEST(MenuTreeModel, AddGoesUnderTheSelectionOrAtTheTopAndSelectsTheNewItem) {
  CMenuTreeModel model;
  CQXMenuItem* top = model.AddItem(Item("New Item", 1));
  EXPECT_EQ(model.GetSelection(), top);
  // The first item became the selection when it was added, so this one goes below it. To add
  // beside it, the selection has to be cleared first, as done next.
  model.AddItem(Item("Sub", 2));
  EXPECT_EQ(Shape(model.Items()), "New Item(Sub)") << "the selected item became a sub-menu";
  model.Select(nullptr);
  model.AddItem(Item("Second", 3));
  EXPECT_EQ(Shape(model.Items()), "New Item(Sub),Second");
}

TEST(MenuTreeModel, MovesFollowTheTreeRules) {
  // Up and down swap an item with a sibling and never leave its menu. Left places it directly
  // after its former parent, so Open lands between File and Edit. Right makes it the last sub-item
  // of the sibling before it, so Edit ends up behind Save. Where no such place exists, the tree
  // stays as it was.
  struct Case {
    const char* item;
    bool (CMenuTreeModel::*move)();
    const char* expected;
  } cases[] = {
      {"Save", &CMenuTreeModel::MoveUp, "File(Save,Open),Edit,Help"},
      {"Open", &CMenuTreeModel::MoveUp, "File(Open,Save),Edit,Help"},  // first: stays
      {"File", &CMenuTreeModel::MoveUp, "File(Open,Save),Edit,Help"},
      {"Edit", &CMenuTreeModel::MoveDown, "File(Open,Save),Help,Edit"},
      {"Help", &CMenuTreeModel::MoveDown, "File(Open,Save),Edit,Help"},  // last: stays
      {"Open", &CMenuTreeModel::MoveLeft, "File(Save),Open,Edit,Help"},
      {"Edit", &CMenuTreeModel::MoveLeft, "File(Open,Save),Edit,Help"},  // top level: stays
      {"Edit", &CMenuTreeModel::MoveRight, "File(Open,Save,Edit),Help"},
      {"Save", &CMenuTreeModel::MoveRight, "File(Open(Save)),Edit,Help"},
      {"File", &CMenuTreeModel::MoveRight, "File(Open,Save),Edit,Help"},  // no previous sibling
  };
  for (const Case& c : cases) {
    // A new model for each case keeps one move from changing the start of the next.
    CMenuTreeModel model = Sample();
    CQXMenuItem* item = Find(model.Items(), c.item);
    model.Select(item);
    (model.*c.move)();
    EXPECT_EQ(Shape(model.Items()), c.expected) << c.item;
    // Comparing pointers, not texts, shows that the item itself was moved. Pointers to it stay
    // valid across a move.
    EXPECT_EQ(model.GetSelection(), item) << "the moved item stays selected";
  }
}

TEST(MenuTreeModel, LeftThenRightPutsAFirstSubItemBackAsTheLastOne) {
  CMenuTreeModel model = Sample();
  model.Select(Find(model.Items(), "Open"));
  ASSERT_TRUE(model.MoveLeft());
  EXPECT_EQ(Shape(model.Items()), "File(Save),Open,Edit,Help");
  // Right always appends, so the two moves do not cancel out: Open was first in File and comes
  // back behind Save.
  ASSERT_TRUE(model.MoveRight());
  EXPECT_EQ(Shape(model.Items()), "File(Save,Open),Edit,Help");
  // A sub-menu moves with everything below it.
  model.Select(Find(model.Items(), "File"));
  ASSERT_TRUE(model.MoveDown());
  EXPECT_EQ(Shape(model.Items(), true), "Edit:4,File:1(Save:3,Open:2),Help:5");
}

TEST(MenuTreeModel, EnablingRulesOfTheMoves) {
  // File has nothing above it and no previous sibling, so it can only go down. Save is the last of
  // its menu but has Open before it, so everything except down is possible. With nothing selected
  // no move is allowed.
  struct Case {
    const char* item;
    bool up, down, left, right;
  } cases[] = {
      {"File", false, true, false, false},   {"Open", false, true, true, false},
      {"Save", true, false, true, true},     {"Help", true, false, false, true},
      {nullptr, false, false, false, false},
  };
  for (const Case& c : cases) {
    CMenuTreeModel model = Sample();
    model.Select(c.item ? Find(model.Items(), c.item) : nullptr);
    EXPECT_EQ(model.CanMoveUp(), c.up) << (c.item ? c.item : "none");
    EXPECT_EQ(model.CanMoveDown(), c.down) << (c.item ? c.item : "none");
    EXPECT_EQ(model.CanMoveLeft(), c.left) << (c.item ? c.item : "none");
    EXPECT_EQ(model.CanMoveRight(), c.right) << (c.item ? c.item : "none");
  }
}

TEST(MenuTreeModel, DeleteTakesTheSubItemsAndSelectsANeighbour) {
  CMenuTreeModel model = Sample();
  model.Select(Find(model.Items(), "File"));
  ASSERT_TRUE(model.DeleteSelection());
  EXPECT_EQ(Shape(model.Items()), "Edit,Help");
  // The selection passes to the item that takes the deleted one's place. Help, deleted further
  // down, is the last item, so there the one before it is selected.
  EXPECT_EQ(model.GetSelection()->Text, "Edit");
  // Open went with File, so its id 2 is free again.
  EXPECT_FALSE(model.IsItemIdUsed(2));
  model.Select(Find(model.Items(), "Help"));
  model.DeleteSelection();
  EXPECT_EQ(model.GetSelection()->Text, "Edit");
}

TEST(MenuTreeModel, ClipboardTextCarriesTheSubMenuAndKeepsIds) {
  CMenuTreeModel model = Sample();
  // These characters have a meaning in XML. They must be escaped in the copied text and come back
  // unchanged after the paste.
  Find(model.Items(), "Open")->Text = "Open <&> \"x\"";
  model.Select(Find(model.Items(), "File"));
  const std::string text = model.CopySelectionText();
  // Searching backwards from position 0 can match only at the start, so this tests that the text
  // begins with the root tag.
  EXPECT_EQ(text.rfind("<QX_CB_MENU_BAR_ITEMS>", 0), 0u);
  // The item's own writer's order of children.
  const size_t t = text.find("<Text>"), i = text.find("<ID>"), e = text.find("<Enabled>"),
               c = text.find("<Checked>"), s = text.find("<SubMenu>");
  EXPECT_TRUE(t < i && i < e && e < c && c < s) << text;

  model.Select(Find(model.Items(), "Help"));
  // The text is pasted below the selected Help, and the top-level File stays. Id 2 is then in use
  // twice, once in the original and once in the pasted copy.
  ASSERT_TRUE(model.PasteText(text));
  EXPECT_EQ(Shape(model.Items(), true),
            "File:1(Open <&> \"x\":2,Save:3),Edit:4,Help:5(File:1(Open <&> \"x\":2,Save:3))");
  EXPECT_EQ(model.GetSelection(), model.Items()[2]->SubMenu[0].get());
  EXPECT_EQ(model.CountItemsWithId(2), 2) << "ids are taken as they are";
}

TEST(MenuTreeModel, PasteRefusesOtherTexts) {
  // Among these are another root tag, a blank before the right one, a root without menu items and
  // a text cut off before its end. Each is refused as a whole, so the model never holds part of a
  // paste.
  const char* texts[] = {
      "",
      "File",
      "<QX_CB_CARD_OBJECTS><MenuItem><Text>x</Text></MenuItem></QX_CB_CARD_OBJECTS>",
      " <QX_CB_MENU_BAR_ITEMS><MenuItem><Text>x</Text></MenuItem></QX_CB_MENU_BAR_ITEMS>",
      "<QX_CB_MENU_BAR_ITEMS></QX_CB_MENU_BAR_ITEMS>",
      "<QX_CB_MENU_BAR_ITEMS><Other/></QX_CB_MENU_BAR_ITEMS>",
      "<QX_CB_MENU_BAR_ITEMS><MenuItem><Text>x</Text>",
  };
  for (const char* text : texts) {
    CMenuTreeModel model = Sample();
    EXPECT_FALSE(model.PasteText(text)) << text;
    EXPECT_EQ(Shape(model.Items()), "File(Open,Save),Edit,Help") << text;
  }
  CMenuTreeModel model;
  // With no selection the item is pasted at the top level, and its id 7 is kept.
  EXPECT_TRUE(model.PasteText(
      "<qx_cb_menu_bar_items><MenuItem><Text>x</Text><ID>7</ID></MenuItem></qx_cb_menu_bar_items>"))
      << "the root tag is compared ignoring case";
  EXPECT_EQ(Shape(model.Items(), true), "x:7");
}

TEST(MenuTreeModel, CopiesAreDeep) {
  CMenuTreeModel model = Sample();
  CMenuItemList copy = CopyMenuItems(model.Items());
  // The change is made in a sub-item, because a copy that shared its lower levels would pass a
  // check of the top level alone.
  copy[0]->SubMenu[0]->Text = "Changed";
  EXPECT_EQ(Shape(model.Items(), true), "File:1(Open:2,Save:3),Edit:4,Help:5");
  EXPECT_EQ(Shape(copy, true), "File:1(Changed:2,Save:3),Edit:4,Help:5");
}

// An item with a chain of sub-items below it, levels deep in all: "<name>1" > "<name>2" > ...
std::unique_ptr<CQXMenuItem> Chain(const std::string& name, int levels) {
  std::unique_ptr<CQXMenuItem> item;
  // The chain is built from the inside out: for 3 levels the third item is made first, then put
  // into the second, and that into the first. Each id is the item's level, and 0 levels give a
  // null pointer.
  for (int level = levels; level >= 1; --level) {
    auto outer = Item(name + std::to_string(level), level);
    if (item) outer->SubMenu.push_back(std::move(item));
    item = std::move(outer);
  }
  return item;
}

TEST(MenuTreeModel, NothingNestsDeeperThanEveryReaderOpens) {
  // A chain at the limit: its deepest item takes no sub-item.
  CMenuTreeModel full(List(Chain("A", kMaxMenuDepth)));
  CQXMenuItem* deepest = Find(full.Items(), "A" + std::to_string(kMaxMenuDepth));
  full.Select(deepest);
  EXPECT_EQ(full.DepthOf(deepest), kMaxMenuDepth);
  EXPECT_FALSE(full.CanAddUnderSelection());
  // The refusal is reported by a null pointer. The item passed in is dropped, and neither the
  // selection nor the tree changes.
  EXPECT_EQ(full.AddItem(Item("New Item", 999)), nullptr);
  EXPECT_EQ(full.GetSelection(), deepest);
  EXPECT_TRUE(deepest->SubMenu.empty());
  // One level higher, a new item would reach exactly the limit, which is still allowed.
  full.Select(Find(full.Items(), "A" + std::to_string(kMaxMenuDepth - 1)));
  EXPECT_TRUE(full.CanAddUnderSelection()) << "a sibling of the deepest item fits";

  // Moving right takes an item one level down with all it holds; pasting puts a whole
  // sub-menu below the selection.
  struct Case {
    int height;  // levels of the item moved right or pasted under a top-level item
    bool fits;
  };
  // Both ways put the item below a top-level one, so its levels grow by one. One level less than
  // the limit just fits; an item already at the limit would exceed it.
  const Case cases[] = {{kMaxMenuDepth - 1, true}, {kMaxMenuDepth, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    // P is the sibling before the chain, so moving right puts the chain into P. One top-level item
    // is left when it fits, two when it is refused.
    CMenuTreeModel model(List(Item("P", 1), Chain("Q", c.height)));
    model.Select(model.Items()[1].get());
    EXPECT_EQ(model.CanMoveRight(), c.fits);
    EXPECT_EQ(model.MoveRight(), c.fits);
    EXPECT_EQ(model.Items().size(), c.fits ? 1u : 2u);

    // A chain at the full limit is valid here and can be copied. It is the place it is pasted to
    // that makes it too deep, which is why the target has a selected item.
    CMenuTreeModel source(List(Chain("R", c.height)));
    source.Select(source.Items()[0].get());
    const std::string text = source.CopySelectionText();
    CMenuTreeModel target(List(Item("T", 1)));
    target.Select(target.Items()[0].get());
    EXPECT_EQ(target.IsTooDeepToPaste(text), !c.fits);
    EXPECT_EQ(target.PasteText(text), c.fits);
    EXPECT_EQ(target.Items()[0]->SubMenu.size(), c.fits ? 1u : 0u);
  }
}

TEST(MenuItemFields, SeparatorToggleKeepsAndRestoresTheItemsValues) {
  CMenuItemFields f;
  f.ID = 5;
  f.Text = "Open";
  f.Enabled = 0;
  f.Checked = 1;
  // Begin remembers the values as they are now, so it has to come after the fields are filled and
  // before the first toggle. Enabled and Checked were set to the opposite of a separator's values,
  // so both the change and the return show.
  f.Begin();
  f.SetSeparator(true);
  EXPECT_EQ(f.ID, 0);
  EXPECT_EQ(f.Text, "---");
  EXPECT_EQ(f.Enabled, 1u);
  EXPECT_EQ(f.Checked, 0u);
  f.SetSeparator(false);
  EXPECT_EQ(f.ID, 5);
  EXPECT_EQ(f.Text, "Open");
  EXPECT_EQ(f.Enabled, 0u);
  EXPECT_EQ(f.Checked, 1u);

  // A separator opened for editing has nothing else to give back.
  CMenuItemFields sep;
  sep.ID = 0;
  sep.Text = "---";
  sep.Separator = true;
  sep.Begin();
  sep.SetSeparator(false);
  EXPECT_EQ(sep.ID, 0);
  EXPECT_EQ(sep.Text, "---");
}

TEST(MenuItemFields, DuplicateIdRules) {
  CMenuTreeModel model = Sample();
  CMenuItemFields f;
  f.ID = 4;
  // Begin also notes 4 as the item's own id, which is why the model's Edit with that id does not
  // count as a duplicate.
  f.Begin();
  EXPECT_FALSE(f.IsDuplicateId(&model)) << "its own id";
  // Id 2 is in use by Open in the sub-menu. Without a model there is nothing to compare with, so
  // the same id is then no duplicate.
  f.ID = 2;
  EXPECT_TRUE(f.IsDuplicateId(&model));
  EXPECT_FALSE(f.IsDuplicateId(nullptr));
  // Separators share id 0, so it never counts as a duplicate; refusing it for other items is a
  // separate rule.
  f.ID = 0;
  EXPECT_FALSE(f.IsDuplicateId(&model));
  f.ID = 9;
  EXPECT_FALSE(f.IsDuplicateId(&model));
}

}  // namespace
