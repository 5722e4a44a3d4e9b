// The project's menu bar built into toolkit menus.
#include <gtest/gtest.h>

#include <wx/menu.h>

#include "document/QXMenuManager.h"
#include "tests/common/GuiTest.h"

namespace {

std::unique_ptr<CQXMenuItem> Item(const std::string& text, int32_t id, uint32_t enabled = 1,
                                  uint32_t checked = 0) {
  auto item = std::make_unique<CQXMenuItem>(text, id);
  item->Enabled = enabled;
  item->Checked = checked;
  return item;
}

// File: Open (10), ---, Recent > (Last (21, checked), Older > (Oldest (23, greyed))), Quit (11)
// Help (greyed at the top): About (30)
void MakeTree(CQXMenuManager& manager) {
  // Children go in before their parent is moved, because the local pointer is null after
  // std::move.
  auto file = Item("&File", 1);
  file->SubMenu.push_back(Item("&Open", 10));
  file->SubMenu.push_back(Item("---", 99));
  auto recent = Item("Recent", 20);
  recent->SubMenu.push_back(Item("Last", 21, 1, 1));
  auto older = Item("Older", 22);
  older->SubMenu.push_back(Item("Oldest", 23, 0));
  recent->SubMenu.push_back(std::move(older));
  file->SubMenu.push_back(std::move(recent));
  file->SubMenu.push_back(Item("Quit", 11));
  manager.Items.push_back(std::move(file));
  auto help = Item("Help", 2, 0);
  help->SubMenu.push_back(Item("About", 30));
  manager.Items.push_back(std::move(help));
}

TEST(MenuBarMenus, TheItemTreeBecomesMenusWithTheirIdsAndStates) {
  KW_REQUIRE_DISPLAY();
  CQXMenuManager manager;
  MakeTree(manager);
  wxMenuBar bar;
  manager.AttachToMenuBar(bar);
  EXPECT_EQ(manager.Attached, 1u);
  ASSERT_EQ(bar.GetMenuCount(), 2u);
  EXPECT_EQ(bar.GetMenuLabel(0), "&File");
  EXPECT_TRUE(bar.IsEnabledTop(0));
  // Help was made with Enabled 0, which greys its title in the bar.
  EXPECT_FALSE(bar.IsEnabledTop(1));

  wxMenu* file = bar.GetMenu(0);
  ASSERT_EQ(file->GetMenuItemCount(), 4u);
  const wxMenuItemList& items = file->GetMenuItems();
  // The separator keeps its place in the list, so Recent is at index 2 and Quit at 3.
  EXPECT_EQ(items[0]->GetId(), 10);
  EXPECT_EQ(items[0]->GetItemLabel(), "&Open");
  EXPECT_TRUE(items[1]->IsSeparator());
  ASSERT_TRUE(items[2]->IsSubMenu());
  EXPECT_EQ(items[2]->GetId(), 20);
  EXPECT_EQ(items[3]->GetId(), 11);

  // Found by command number through every level.
  wxMenuItem* last = bar.FindItem(21);
  ASSERT_TRUE(last);
  EXPECT_TRUE(last->IsCheckable());
  EXPECT_TRUE(last->IsChecked());
  wxMenuItem* oldest = bar.FindItem(23);
  ASSERT_TRUE(oldest);
  EXPECT_FALSE(oldest->IsEnabled());
  // Oldest sits in the Older menu; one parent up is Recent and the next is File, so the nesting is
  // kept.
  EXPECT_EQ(oldest->GetMenu()->GetParent()->GetParent(), file);
  // An item whose Checked state is set becomes checkable; Quit has 0 and stays a plain command.
  EXPECT_FALSE(bar.FindItem(11)->IsCheckable());
}

// The popup gets one entry for each top-level item: File and Help as submenus and Plain, which has
// no children, as a command with its own id 40.
TEST(MenuBarMenus, PopupMenuHoldsTheTopLevelItems) {
  KW_REQUIRE_DISPLAY();
  CQXMenuManager manager;
  MakeTree(manager);
  manager.Items.push_back(Item("Plain", 40));
  const std::unique_ptr<wxMenu> menu = manager.CreatePopupMenu();
  ASSERT_EQ(menu->GetMenuItemCount(), 3u);
  EXPECT_TRUE(menu->FindItemByPosition(0)->IsSubMenu());
  EXPECT_FALSE(menu->FindItemByPosition(1)->IsEnabled());
  EXPECT_EQ(menu->FindItemByPosition(2)->GetId(), 40);
  EXPECT_FALSE(menu->FindItemByPosition(2)->IsSubMenu());
  // A manager without items yields an empty menu, not a null pointer.
  EXPECT_EQ(CQXMenuManager().CreatePopupMenu()->GetMenuItemCount(), 0u);
}

}  // namespace
