/*
 * Converts between the linked nodes of a tree object, with their child and sibling links, and
 * nested vectors of STreeItem, and edits the vectors. Items are addressed by a TreePath, one index
 * per level from the top; Level checks it, and the queries and edits build on that check. The
 * moves test their Can function first and rewrite the caller's path to the item's new place.
 * Pointers and paths obtained before an edit may no longer fit afterwards.
 */
#include "properties/pages/TreeItemsModel.h"

#include <algorithm>
#include <utility>

#include "objects/KivraTreeObject.h"

namespace {

// Loops along the siblings and recurses only into children. A node without Data ends its level, so
// a bare root node reads as an empty tree.
void ReadChain(const CTreeNode* node, std::vector<STreeItem>& out) {
  for (; node && node->Data; node = node->Sibling.get()) {
    STreeItem item;
    const CTreeNodeData& d = *node->Data;
    item.Text = d.Text;
    item.Data = d.Data;
    item.Selected = d.Selected;
    item.Expanded = d.Expanded;
    item.ImageIndex = d.ImageIndex;
    item.SelectedImageIndex = d.SelectedImageIndex;
    ReadChain(node->Child.get(), item.Children);
    out.push_back(std::move(item));
  }
}

std::unique_ptr<CTreeNodeData> DataOf(const STreeItem& item) {
  auto d = std::make_unique<CTreeNodeData>();
  d->Text = item.Text;
  d->Data = item.Data;
  d->Selected = item.Selected;
  d->Expanded = item.Expanded;
  d->ImageIndex = item.ImageIndex;
  d->SelectedImageIndex = item.SelectedImageIndex;
  return d;
}

// Fills node with the level's first item and links the rest after it.
void WriteChain(const std::vector<STreeItem>& level, CTreeNode* node) {
  for (std::size_t i = 0; i < level.size(); ++i) {
    // The first item uses the node passed in and later ones get a new sibling: for A, B, C, A
    // fills node, then B and C are linked on in turn. NewChild is called only for a level with
    // items, so no child node is left without Data.
    if (i > 0) node = node->NewSibling();
    node->Data = DataOf(level[i]);
    if (!level[i].Children.empty()) WriteChain(level[i].Children, node->NewChild());
  }
}

// The levels of an item's subtree, the item's own included.
std::size_t Height(const STreeItem& item) {
  // A leaf gives 1; an item with a child and a grandchild gives 3.
  std::size_t below = 0;
  for (const STreeItem& child : item.Children) below = std::max(below, Height(child));
  return below + 1;
}

std::size_t Count(const std::vector<STreeItem>& level) {
  std::size_t n = level.size();
  for (const STreeItem& i : level) n += Count(i.Children);
  return n;
}

}  // namespace

CTreeItemsModel CTreeItemsModel::FromObject(const CKivraTreeObject& tree) {
  CTreeItemsModel model;
  ReadChain(tree.Root.get(), model.Roots);
  return model;
}

void CTreeItemsModel::StoreInto(CKivraTreeObject& tree) const {
  // The design-time window's items point into the nodes being replaced; the next draw makes
  // it again from the new ones.
  tree.ReloadResources();
  if (Roots.empty()) {
    tree.Root.reset();
    return;
  }
  // The new chain is built and numbered before it replaces the old one, so the object never holds
  // a half-built tree.
  auto root = std::make_unique<CTreeNode>();
  WriteChain(Roots, root.get());
  CTreeNodeIndex index;
  CKivraTreeObject::RenumberNodes(root.get(), index);
  tree.Root = std::move(root);
}

// Returns the vector that holds the item, not the item's children: {2, 1} gives the Children of
// the third top item, provided it has at least two. The empty path or an index out of range gives
// null, so a non-null result makes path.back() a valid index.
const std::vector<STreeItem>* CTreeItemsModel::Level(const TreePath& path) const {
  if (path.empty()) return nullptr;
  const std::vector<STreeItem>* level = &Roots;
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    if (path[i] >= level->size()) return nullptr;
    level = &(*level)[path[i]].Children;
  }
  return path.back() < level->size() ? level : nullptr;
}

std::vector<STreeItem>* CTreeItemsModel::MutableLevel(const TreePath& path) {
  return const_cast<std::vector<STreeItem>*>(std::as_const(*this).Level(path));
}

const STreeItem* CTreeItemsModel::Get(const TreePath& path) const {
  const std::vector<STreeItem>* level = Level(path);
  return level ? &(*level)[path.back()] : nullptr;
}

STreeItem* CTreeItemsModel::Get(const TreePath& path) {
  return const_cast<STreeItem*>(std::as_const(*this).Get(path));
}

// Get is null for an empty path, so back() is not reached then.
bool CTreeItemsModel::CanMoveUp(const TreePath& path) const { return Get(path) && path.back() > 0; }

bool CTreeItemsModel::CanMoveDown(const TreePath& path) const {
  const std::vector<STreeItem>* level = Level(path);
  return level && path.back() + 1 < level->size();
}

bool CTreeItemsModel::CanMoveLeft(const TreePath& path) const { return Get(path) && path.size() > 1; }

// The length of the parent's path is its level, and the new item sits one below. Were the limit 5,
// a parent path of 4 entries would pass and one of 5 would not.
bool CTreeItemsModel::CanAdd(const TreePath& parent) const {
  return parent.size() < std::size_t(kMaxTreeDepth) && (parent.empty() || Get(parent));
}

// Moving right puts the item one level deeper, under the item before it.
bool CTreeItemsModel::CanMoveRight(const TreePath& path) const {
  // The item's deepest descendant is at level path.size() + Height - 1, and the move adds one. An
  // item at level 2 with height 3 would reach level 5.
  return CanMoveUp(path) && path.size() + Height(*Get(path)) <= std::size_t(kMaxTreeDepth);
}

// Separates a refusal for depth from the case where no item stands before this one to move under.
bool CTreeItemsModel::IsTooDeepToMoveRight(const TreePath& path) const {
  return CanMoveUp(path) && !CanMoveRight(path);
}

bool CTreeItemsModel::MoveUp(TreePath& path) {
  if (!CanMoveUp(path)) return false;
  std::vector<STreeItem>& level = *MutableLevel(path);
  // Swapping whole items carries their subtrees along.
  std::swap(level[path.back()], level[path.back() - 1]);
  --path.back();
  return true;
}

bool CTreeItemsModel::MoveDown(TreePath& path) {
  if (!CanMoveDown(path)) return false;
  std::vector<STreeItem>& level = *MutableLevel(path);
  std::swap(level[path.back()], level[path.back() + 1]);
  ++path.back();
  return true;
}

// Puts the item right after its former parent: {1, 2} becomes {2}.
bool CTreeItemsModel::MoveLeft(TreePath& path) {
  if (!CanMoveLeft(path)) return false;
  std::vector<STreeItem>& level = *MutableLevel(path);
  STreeItem item = std::move(level[path.back()]);
  // The item is taken out before the insertion below, because level lies inside an element of
  // outer, and inserting there can move that element and leave the reference dangling.
  level.erase(level.begin() + static_cast<std::ptrdiff_t>(path.back()));
  TreePath parent(path.begin(), path.end() - 1);
  std::vector<STreeItem>& outer = *MutableLevel(parent);
  const std::size_t at = parent.back() + 1;
  outer.insert(outer.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
  parent.back() = at;
  path = parent;
  return true;
}

// Makes the item the last child of the one before it: {1, 2} becomes {1, 1, 3} when {1, 1} already
// has three children.
bool CTreeItemsModel::MoveRight(TreePath& path) {
  if (!CanMoveRight(path)) return false;
  std::vector<STreeItem>& level = *MutableLevel(path);
  STreeItem item = std::move(level[path.back()]);
  level.erase(level.begin() + static_cast<std::ptrdiff_t>(path.back()));
  // Taken after the erase, which shifts only later items, so the index before the old position
  // still names the same neighbor.
  STreeItem& previous = level[path.back() - 1];
  previous.Children.push_back(std::move(item));
  --path.back();
  path.push_back(previous.Children.size() - 1);
  return true;
}

// Returns the new item's path, or an empty one when refused. With parent {0} holding two children
// the result is {0, 2}.
TreePath CTreeItemsModel::Add(const TreePath& parent, STreeItem item) {
  if (!CanAdd(parent)) return {};
  std::vector<STreeItem>* level = &Roots;
  if (!parent.empty()) {
    STreeItem* p = Get(parent);
    if (!p) return {};
    level = &p->Children;
  }
  level->push_back(std::move(item));
  TreePath path = parent;
  path.push_back(level->size() - 1);
  return path;
}

// The subtree goes with the item; an empty or invalid path removes nothing and gives false.
bool CTreeItemsModel::Remove(const TreePath& path) {
  std::vector<STreeItem>* level = MutableLevel(path);
  if (!level) return false;
  level->erase(level->begin() + static_cast<std::ptrdiff_t>(path.back()));
  return true;
}

std::size_t CTreeItemsModel::CountAll() const { return Count(Roots); }
