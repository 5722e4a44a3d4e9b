#pragma once
// The tree object's design-time control: a tree of items filled from the object's nodes, each
// item carrying its node's data, with node operations addressed by dotted node index.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <wx/image.h>

#include "objects/DesignControlWindow.h"
#include "objects/TreeNode.h"

class CKivraTreeObject;

// An item of the control. Items live as long as the control's window.
class CTreeItem {
 public:
  std::string text;
  int image = 0;
  int selectedImage = 0;
  CTreeNodeData* param = nullptr;
  bool expanded = false;
  bool selectedState = false;
  CTreeItem* parent = nullptr;
  CTreeItem* firstChild = nullptr;
  CTreeItem* lastChild = nullptr;
  CTreeItem* next = nullptr;
  CTreeItem* prev = nullptr;
};
using HTREEITEM = CTreeItem*;

// Item description fields and states, with the values of the control they stand for.
enum : uint32_t {
  kTvifText = 0x0001,
  kTvifImage = 0x0002,
  kTvifParam = 0x0004,
  kTvifState = 0x0008,
  kTvifHandle = 0x0010,
  kTvifSelectedImage = 0x0020,
  kTvisSelected = 0x0002,
  kTvisExpanded = 0x0020,
};

struct STreeItemDesc {
  uint32_t mask = 0;
  HTREEITEM hItem = nullptr;
  std::string text;
  int image = 0;
  int selectedImage = 0;
  uint32_t state = 0;
  uint32_t stateMask = 0;
  CTreeNodeData* param = nullptr;
};

// Where InsertItem places a new item among its parent's children.
enum class TreeInsert { First, Last, After };

// Results of the index operations.
enum : int {
  kTreeOk = 0,
  kTreeNoNode = 3400,
  kTreeInsertFailed = 3402,
  kTreeMissingArgument = 3504,
  kTreeExpandFailed = 3505,
};

class CTreeObjectWnd : public CDesignControlWindow {
 public:
  CTreeObjectWnd();

  void DestroyWindow() override;

  // ---- the control ----
  // The hidden item above the top level (TVI_ROOT).
  HTREEITEM GetRootItem() { return &m_root; }
  HTREEITEM GetFirstVisibleRoot() const { return m_root.firstChild; }
  HTREEITEM InsertItem(const STreeItemDesc& desc, HTREEITEM parent, TreeInsert where,
                       HTREEITEM after = nullptr);
  bool SetItem(const STreeItemDesc& desc);
  void DeleteAllItems();
  static HTREEITEM GetChildItem(HTREEITEM item) { return item ? item->firstChild : nullptr; }
  static HTREEITEM GetNextSiblingItem(HTREEITEM item) { return item ? item->next : nullptr; }
  static HTREEITEM GetPrevSiblingItem(HTREEITEM item) { return item ? item->prev : nullptr; }
  HTREEITEM GetParentItem(HTREEITEM item) const;
  static CTreeNodeData* GetItemData(HTREEITEM item) { return item ? item->param : nullptr; }
  // TVE_EXPAND or TVE_COLLAPSE; false for an item without children.
  bool Expand(HTREEITEM item, bool expand);
  // Makes item the caret (null clears it), opening its collapsed ancestors.
  bool SelectItem(HTREEITEM item);
  HTREEITEM GetSelectedItem() const { return m_pSelected; }
  // Opens the item's ancestors and scrolls it into the visible rows.
  bool EnsureVisible(HTREEITEM item);
  int GetItemCount() const { return static_cast<int>(m_items.size()); }
  int GetImageCount() const { return static_cast<int>(m_images.size()); }
  bool HasImageList() const { return m_bImageList; }
  // The items on screen from the top, in order, with their depth (0 for the top level).
  std::vector<std::pair<HTREEITEM, int>> GetVisibleItems() const;
  int GetTopIndex() const { return m_nTopIndex; }
  int GetItemHeight() const;
  static constexpr int kIndent = 19;

  // ---- filled from the tree object ----
  // Inserts node, its descendants and its following siblings below parent, giving them
  // their indexes; first makes node's index "1".
  void InsertNodes(HTREEITEM parent, CTreeNode* node, bool first);
  // A bitmap file ("BM") cut into 16 x 16 images; pixels of transparentColour are not drawn.
  [[nodiscard]] bool LoadImageList(const std::string& path, COLORREF transparentColour);
  // Depth first from start: mode 0 NodeIndex, 1 Text, 2 Data equals text, 3 Selected.
  CTreeNodeData* FindNode(HTREEITEM start, const std::string& text, int mode);
  HTREEITEM FindNodeByIndex(HTREEITEM item, const CTreeNodeIndex* index);
  void FillItem(CTreeNodeData* data, STreeItemDesc& desc) const;
  // False when the item or its data is missing.
  bool RefreshNode(HTREEITEM item);
  int InsertNode(HTREEITEM start, CTreeNodeData* data, const CTreeNodeIndex* startIndex);
  int SelectNode(const CTreeNodeIndex* index, bool selected);
  int ExpandNode(const CTreeNodeIndex* index, bool expanded);
  int SetNodeExpanded(HTREEITEM item, bool expanded);
  void SetSubtreeExpanded(HTREEITEM item, bool expanded);
  // Builds a structure from start and its following siblings; the nodes get copies of the
  // items' node data, so the new structure owns what it holds.
  void BuildNodesFromControl(HTREEITEM start, CTreeNode* node);

  CKivraTreeObject* m_pOwner = nullptr;

 protected:
  void PaintClient(wxDC& dc, const wxRect& client) const override;

 private:
  // The image index shown for the node data: -1 means past the last image.
  int ImageIndexFor(const CTreeNodeData& data) const;
  int SelectedImageIndexFor(const CTreeNodeData& data) const;
  int VisibleRows() const;

  CTreeItem m_root;
  std::vector<std::unique_ptr<CTreeItem>> m_items;
  HTREEITEM m_pSelected = nullptr;
  int m_nTopIndex = 0;
  bool m_bImageList = false;
  std::vector<wxImage> m_images;
  // Measured once: the font does not change while the window exists.
  mutable int m_nItemHeight = 0;
};
