#pragma once
// The menu bar being edited: a working copy of the project's items with one selected item,
// the editor's operations on it (add under the selection, delete, the four moves, copy, cut
// and paste as "QX_CB_MENU_BAR_ITEMS" text) and the rules that enable them. The editor page
// only shows this model; the project's own menu bar is touched by neither.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/QXMenuManager.h"

inline constexpr const char* kMenuClipboardTag = "QX_CB_MENU_BAR_ITEMS";

using CMenuItemList = std::vector<std::unique_ptr<CQXMenuItem>>;

// A deep copy of items with all their sub-items, through the archive form.
CMenuItemList CopyMenuItems(const CMenuItemList& items);

class CMenuTreeModel {
 public:
  CMenuTreeModel() = default;
  explicit CMenuTreeModel(CMenuItemList items) : m_items(std::move(items)) {}

  const CMenuItemList& Items() const { return m_items; }
  CMenuItemList TakeItems() {
    m_pSelected = nullptr;
    return std::move(m_items);
  }

  // Null: nothing is selected (the top level is the target of Add and Paste).
  CQXMenuItem* GetSelection() const { return m_pSelected; }
  // An item that is not in the tree selects nothing.
  void Select(CQXMenuItem* item);

  // The smallest id from start on that no item at any level uses.
  int32_t GetFreeItemId(int32_t start = 1) const;
  bool IsItemIdUsed(int32_t id) const;
  int CountItemsWithId(int32_t id) const;

  // Appends the item as the last child of the selection (or at the top level) and selects it.
  // Null, with nothing changed, when that would nest items deeper than kMaxMenuDepth.
  CQXMenuItem* AddItem(std::unique_ptr<CQXMenuItem> item);
  // Whether an item with sub-items of the given height (1: none) fits under the selection.
  bool CanAddUnderSelection(int height = 1) const;
  // Deletes the selection with its sub-items; the next sibling, else the previous one, else
  // the parent is selected.
  bool DeleteSelection();

  bool CanMoveUp() const;
  bool CanMoveDown() const;
  bool CanMoveLeft() const;
  bool CanMoveRight() const;
  // Each keeps the item selected; a move that is not possible changes nothing. Moving right
  // is not possible where it would nest items deeper than kMaxMenuDepth.
  bool MoveUp();
  bool MoveDown();
  bool MoveLeft();
  bool MoveRight();

  // The clipboard text of the selected item with its sub-items; "" without a selection.
  std::string CopySelectionText() const;
  // Reads the first "MenuItem" below the root of a clipboard text and appends it with its
  // sub-items, ids as they are, as the last child of the selection (or at the top level); the
  // pasted item is selected. False, with nothing changed, for any other text and for an item
  // that would nest deeper than kMaxMenuDepth there.
  bool PasteText(const std::string& text);
  // A menu clipboard text whose item would nest deeper than kMaxMenuDepth under the selection.
  bool IsTooDeepToPaste(const std::string& text) const;
  static bool IsMenuClipboardText(const std::string& text);

  // Where an item sits: its list, its index there and its parent (null at the top level).
  struct SPlace {
    CMenuItemList* list = nullptr;
    size_t index = 0;
    CQXMenuItem* parent = nullptr;
  };
  bool Locate(const CQXMenuItem* item, SPlace& place) const;
  // The level of an item in the tree (1 at the top); 0 for one that is not in it.
  int DepthOf(const CQXMenuItem* item) const;
  // The levels an item spans with its sub-items (1 for an item without any).
  static int HeightOf(const CQXMenuItem& item);

 private:
  // The first item of a menu clipboard text with its sub-items; null for any other text.
  static std::unique_ptr<CQXMenuItem> ReadClipboardItem(const std::string& text);

  CMenuItemList m_items;
  CQXMenuItem* m_pSelected = nullptr;
};

// The fields of the item dialog and its rules: the separator toggle keeps the item's own
// values and gives them back when it is unticked; OK refuses id 0 for a non-separator and asks
// before it accepts an id another item uses.
struct CMenuItemFields {
  int32_t ID = 1;
  std::string Text;
  uint32_t Enabled = 1;
  uint32_t Checked = 0;
  bool Separator = false;

  // Call once when the dialog opens (the id it opened with and the kept values).
  void Begin();
  void SetSeparator(bool separator);
  // Whether the id duplicates another item's: never for 0 or the id the dialog opened with.
  bool IsDuplicateId(const CMenuTreeModel* model) const;

  int32_t m_nOpenedId = -1;

 private:
  int32_t m_nKeptId = 1;
  std::string m_strKeptText;
  uint32_t m_nKeptEnabled = 1;
  uint32_t m_nKeptChecked = 0;
};
