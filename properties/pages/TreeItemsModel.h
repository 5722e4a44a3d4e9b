#pragma once
// The items of a tree object as an editor holds them: a value copy of the object's node
// records, changed freely and written back into the object only when the editor commits (so
// a cancelled editor leaves the object as it was, and nothing is shared with its records).
// Items are addressed by their path of child positions from the top level.
#include <cstdint>
#include <string>
#include <vector>

class CKivraTreeObject;

struct STreeItem {
  std::string Text = "New Item";
  std::string Data = "New Data";
  int32_t Selected = 0;
  int32_t Expanded = 0;
  int32_t ImageIndex = -1;
  int32_t SelectedImageIndex = -1;
  std::vector<STreeItem> Children;
};

using TreePath = std::vector<std::size_t>;

class CTreeItemsModel {
 public:
  // The object's items (a chain stops at a record without data).
  static CTreeItemsModel FromObject(const CKivraTreeObject& tree);
  // Replaces the object's node records with these items, numbered; none leaves no root.
  void StoreInto(CKivraTreeObject& tree) const;

  const STreeItem* Get(const TreePath& path) const;
  STreeItem* Get(const TreePath& path);
  // The items of the level that holds the path's item (the top level for a one-step path).
  const std::vector<STreeItem>* Level(const TreePath& path) const;

  // An item can be added under parent (empty: at the top level) without nesting deeper than
  // kMaxTreeDepth.
  bool CanAdd(const TreePath& parent) const;
  bool CanMoveUp(const TreePath& path) const;
  bool CanMoveDown(const TreePath& path) const;
  bool CanMoveLeft(const TreePath& path) const;
  bool CanMoveRight(const TreePath& path) const;
  // Each moves the item with its whole subtree; path becomes the item's new path. False,
  // changing nothing, when the move is refused (moving right: also when the subtree would nest
  // deeper than kMaxTreeDepth).
  bool MoveUp(TreePath& path);
  bool MoveDown(TreePath& path);
  bool MoveLeft(TreePath& path);
  bool MoveRight(TreePath& path);

  // Appends as the last child of parent (empty: at the end of the top level); the new path.
  // Empty, with nothing added, for no parent or when CanAdd refuses.
  TreePath Add(const TreePath& parent, STreeItem item);
  // Whether moving the item right is refused only because of kMaxTreeDepth.
  bool IsTooDeepToMoveRight(const TreePath& path) const;
  // Removes the item and its subtree; false for no item.
  bool Remove(const TreePath& path);

  std::size_t CountAll() const;

  std::vector<STreeItem> Roots;

 private:
  std::vector<STreeItem>* MutableLevel(const TreePath& path);
};
