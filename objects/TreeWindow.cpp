/*
 * Keeps an in-memory tree of items that mirrors a structure of nodes, and paints it into a wxDC in
 * the look of a tree control. m_items owns the items; the parent, child and sibling pointers only
 * link them, with m_root as hidden parent of the top level. InsertNodes and InsertNode fill the
 * tree through InsertItem, which refuses until the window is created. Their items point at the
 * nodes' data without owning it, so that data must outlive them. SelectNode and ExpandNode find an
 * item by the index in its data, then update data and item. PaintClient draws the rows that
 * GetVisibleItems lists, starting at m_nTopIndex.
 */
#include "objects/TreeWindow.h"

#include <algorithm>
#include <cstdio>

#include <wx/bitmap.h>
#include <wx/dc.h>

#include "foundation/Paths.h"
#include "foundation/RasterImage.h"

namespace {

const wxColour kLineColour(0xA0, 0xA0, 0xA0);
const wxColour kButtonFrame(0x91, 0x91, 0x91);
constexpr int kImageSize = 16;
// The state image of an unchecked check box.
constexpr size_t kUncheckedStateImage = 1;

// Compares exactly; mode 3 looks at the flag alone and ignores text, and an unknown mode matches
// nothing.
bool MatchesMode(const CTreeNodeData& d, const std::string& text, int mode) {
  switch (mode) {
    case 0: return d.NodeIndex.Index == text;
    case 1: return d.Text == text;
    case 2: return d.Data == text;
    case 3: return d.Selected != 0;
    default: return false;
  }
}

// The transparent pen keeps an outline out of the box, so a 1 by 1 rectangle paints a single
// pixel; DrawDottedLine relies on that.
void FillBox(wxDC& dc, const wxRect& r, const wxColour& c) {
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(c));
  dc.DrawRectangle(r);
}

// Dots sit on even coordinates wherever the line starts: y 5 to 10 gives dots at 6, 8 and 10.
// Pieces drawn row by row therefore join into one regular pattern. Equal x values mean a vertical
// line; otherwise y1 alone gives the height.
void DrawDottedLine(wxDC& dc, int x1, int y1, int x2, int y2) {
  // Every other pixel, as the tree control's lines.
  if (x1 == x2) {
    for (int y = y1 + ((y1 & 1) ? 1 : 0); y <= y2; y += 2) FillBox(dc, wxRect(x1, y, 1, 1), kLineColour);
  } else {
    for (int x = x1 + ((x1 & 1) ? 1 : 0); x <= x2; x += 2) FillBox(dc, wxRect(x, y1, 1, 1), kLineColour);
  }
}

}  // namespace

CTreeObjectWnd::CTreeObjectWnd() {
  m_clrText = 0xFFFFFF;
  m_clrBackground = 0;
}

void CTreeObjectWnd::DestroyWindow() {
  CDesignControlWindow::DestroyWindow();
  DeleteAllItems();
}

// Clearing m_items frees the items, so handles given out earlier are dead afterwards; m_root's
// links and the caret are reset because they would point at freed items. The image strip stays
// loaded, and the zero height makes GetItemHeight measure again.
void CTreeObjectWnd::DeleteAllItems() {
  m_items.clear();
  m_root = CTreeItem{};
  m_pSelected = nullptr;
  m_nTopIndex = 0;
  m_nItemHeight = 0;
}

// Top-level items report null, so callers do not climb into the hidden root.
HTREEITEM CTreeObjectWnd::GetParentItem(HTREEITEM item) const {
  if (!item || item->parent == &m_root) return nullptr;
  return item->parent;
}

HTREEITEM CTreeObjectWnd::InsertItem(const STreeItemDesc& desc, HTREEITEM parent,
                                     TreeInsert where, HTREEITEM after) {
  if (!m_bCreated || !parent) return nullptr;
  // An anchor under another parent would tie two child lists together, so the item goes last
  // instead.
  if (where == TreeInsert::After && (!after || after->parent != parent)) where = TreeInsert::Last;
  auto owned = std::make_unique<CTreeItem>();
  CTreeItem* item = owned.get();
  item->parent = parent;
  if (desc.mask & kTvifText) item->text = desc.text;
  if (desc.mask & kTvifImage) item->image = desc.image;
  if (desc.mask & kTvifSelectedImage) item->selectedImage = desc.selectedImage;
  if (desc.mask & kTvifParam) item->param = desc.param;
  if (desc.mask & kTvifState) {
    if (desc.stateMask & kTvisExpanded) item->expanded = (desc.state & kTvisExpanded) != 0;
    if (desc.stateMask & kTvisSelected) item->selectedState = (desc.state & kTvisSelected) != 0;
  }
  CTreeItem* before = nullptr;  // the item the new one follows
  if (where == TreeInsert::Last) before = parent->lastChild;
  if (where == TreeInsert::After) before = after;
  // Without a predecessor the item goes before the current first child, which also covers an empty
  // parent. Inserting after A in the list A, B gives prev A and next B, then turns B's prev and
  // A's next to the new item; at either end the parent's firstChild or lastChild is moved instead.
  item->prev = before;
  item->next = before ? before->next : parent->firstChild;
  if (item->next) item->next->prev = item; else parent->lastChild = item;
  if (before) before->next = item; else parent->firstChild = item;
  m_items.push_back(std::move(owned));
  return item;
}

// Writes just the fields named by the mask, and of the state just the bits in stateMask: stateMask
// 0x20 with state 0 closes the item and leaves its selected flag alone. Both a handle and
// kTvifHandle are required.
bool CTreeObjectWnd::SetItem(const STreeItemDesc& desc) {
  CTreeItem* item = desc.hItem;
  if (!item || !(desc.mask & kTvifHandle)) return false;
  if (desc.mask & kTvifText) item->text = desc.text;
  if (desc.mask & kTvifImage) item->image = desc.image;
  if (desc.mask & kTvifSelectedImage) item->selectedImage = desc.selectedImage;
  if (desc.mask & kTvifParam) item->param = desc.param;
  if (desc.mask & kTvifState) {
    if (desc.stateMask & kTvisExpanded) item->expanded = (desc.state & kTvisExpanded) != 0;
    if (desc.stateMask & kTvisSelected) item->selectedState = (desc.state & kTvisSelected) != 0;
  }
  return true;
}

// Only this item's flag changes; descendants keep theirs, so opening it again shows the subtree as
// it was.
bool CTreeObjectWnd::Expand(HTREEITEM item, bool expand) {
  if (!item || !item->firstChild) return false;
  item->expanded = expand;
  if (!expand && m_pSelected) {
    // A caret inside the collapsed subtree moves up to the item.
    for (CTreeItem* p = m_pSelected->parent; p; p = p->parent)
      if (p == item) {
        m_pSelected = item;
        break;
      }
  }
  return true;
}

bool CTreeObjectWnd::SelectItem(HTREEITEM item) {
  m_pSelected = item;
  if (item)
    for (CTreeItem* p = item->parent; p && p != &m_root; p = p->parent) p->expanded = true;
  return true;
}

bool CTreeObjectWnd::EnsureVisible(HTREEITEM item) {
  if (!item) return false;
  // Ancestors are opened before the rows are listed, since an item below a closed one has no row.
  for (CTreeItem* p = item->parent; p && p != &m_root; p = p->parent) p->expanded = true;
  const auto rows = GetVisibleItems();
  int row = -1;
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].first == item) row = static_cast<int>(i);
  if (row < 0) return false;
  const int visible = std::max(1, VisibleRows());
  // Scrolls as little as possible. With 6 visible rows and top index 0, row 9 gives 9 - 6 + 1 = 4,
  // so rows 4 to 9 show.
  if (row < m_nTopIndex) m_nTopIndex = row;
  if (row >= m_nTopIndex + visible) m_nTopIndex = row - visible + 1;
  return true;
}

std::vector<std::pair<HTREEITEM, int>> CTreeObjectWnd::GetVisibleItems() const {
  std::vector<std::pair<HTREEITEM, int>> rows;
  std::vector<std::pair<HTREEITEM, int>> stack;
  if (m_root.firstChild) stack.emplace_back(m_root.firstChild, 0);
  while (!stack.empty()) {
    auto [item, depth] = stack.back();
    stack.pop_back();
    rows.emplace_back(item, depth);
    // The sibling is pushed before the child so that the child comes off the stack first: an open
    // A with child C, followed by B, gives A at depth 0, C at 1, B at 0.
    if (item->next) stack.emplace_back(item->next, depth);
    if (item->expanded && item->firstChild) stack.emplace_back(item->firstChild, depth + 1);
  }
  return rows;
}

int CTreeObjectWnd::GetItemHeight() const {
  if (m_nItemHeight > 0) return m_nItemHeight;
  int h = designdraw::MeasureCharHeight(m_font, m_pParent) + 2;
  if (m_bImageList || (m_dwStyle & DCS_TVS_CHECKBOXES)) h = std::max(h, kImageSize);
  // Rounds up to an even height: 17 becomes 18, 16 stays 16. The result is kept until
  // m_nItemHeight is set back to 0.
  m_nItemHeight = (h + 1) & ~1;
  return m_nItemHeight;
}

int CTreeObjectWnd::VisibleRows() const {
  const int h = GetItemHeight();
  // Counts whole rows only: 100 pixels at 18 each give 5.
  return h > 0 ? GetClientRect().height / h : 0;
}

int CTreeObjectWnd::ImageIndexFor(const CTreeNodeData& data) const {
  if (data.ImageIndex != -1) return data.ImageIndex;
  // With 4 images this is 4, an index that PaintClient's range check rejects, so the image's space
  // stays blank.
  return m_bImageList ? GetImageCount() : 0;
}

int CTreeObjectWnd::SelectedImageIndexFor(const CTreeNodeData& data) const {
  return data.SelectedImageIndex != -1 ? data.SelectedImageIndex : ImageIndexFor(data);
}

void CTreeObjectWnd::InsertNodes(HTREEITEM parent, CTreeNode* node, bool first) {
  if (!node || !parent || !m_bCreated || !node->Data) return;
  if (first) node->Data->NodeIndex.Index = "1";
  // The order of the natural recursion (insert, children, following siblings, then select),
  // kept on a stack so that long sibling chains and deep trees cannot exhaust the stack.
  struct Task {
    bool select;
    CTreeNode* node;
    HTREEITEM parent;
    HTREEITEM item;
  };
  std::vector<Task> tasks{{false, node, parent, nullptr}};
  while (!tasks.empty()) {
    Task t = tasks.back();
    tasks.pop_back();
    if (t.select) {
      SelectItem(t.item);
      continue;
    }
    CTreeNode* n = t.node;
    // A node without data ends its branch: neither its children nor its following siblings are
    // inserted.
    if (!n || !n->Data || !m_bCreated) continue;
    CTreeNodeData& d = *n->Data;
    STreeItemDesc desc;
    desc.mask = kTvifText | kTvifImage | kTvifSelectedImage | kTvifParam;
    desc.text = d.Text;
    desc.image = ImageIndexFor(d);
    desc.selectedImage = SelectedImageIndexFor(d);
    // The item borrows the node's data, so later changes to the data are seen through the item.
    desc.param = &d;
    if (d.Expanded || d.Selected) {
      desc.mask |= kTvifState;
      // Selection is not passed in the state; the select task below makes the item the caret.
      if (d.Expanded) desc.state = desc.stateMask = kTvisExpanded;
    }
    HTREEITEM item = InsertItem(desc, t.parent, TreeInsert::Last);
    d.TreeItem = item;
    // Pushed first and so run last. With selected siblings A and B, B is selected before A, which
    // leaves A as the caret.
    if (item && d.Selected) tasks.push_back({true, nullptr, nullptr, item});
    if (n->Sibling && n->Sibling->Data) {
      // Indexes are derived from this node's own, so each one is written before its task is
      // pushed. A sibling is still inserted when this node's insertion failed, but children are
      // not, as they would have no parent.
      n->Sibling->Data->NodeIndex.Index = d.NodeIndex.GetNextSibling();
      tasks.push_back({false, n->Sibling.get(), t.parent, nullptr});
    }
    if (item && n->Child && n->Child->Data) {
      n->Child->Data->NodeIndex.Index = d.NodeIndex.GetFirstChild();
      tasks.push_back({false, n->Child.get(), item, nullptr});
    }
  }
}

bool CTreeObjectWnd::LoadImageList(const std::string& path, COLORREF transparentColour) {
  const std::string native = FindExistingPathNoCase(StoredToNativePath(path));
  if (native.empty()) return false;
  {
    std::FILE* f = std::fopen(native.c_str(), "rb");
    if (!f) return false;
    unsigned char header[14];
    const size_t got = std::fread(header, 1, sizeof header, f);
    std::fclose(f);
    // A file shorter than the 14 bytes, or without the BM mark, is refused before the picture is
    // decoded.
    if (got < sizeof header || header[0] != 'B' || header[1] != 'M') return false;
  }
  CRasterImage picture;
  if (picture.LoadFromFile(native, false, IMGFMT_BMP) != KITERR_NONE || picture.IsEmpty())
    return false;
  if (picture.ConvertTo24Bit() != KITERR_NONE) return false;
  const int w = picture.GetWidth();
  const int h = picture.GetHeight();
  const uint8_t* pixels = picture.GetPixels();
  const uint32_t rowBytes = picture.GetRowBytes();
  // A COLORREF holds red in its low byte: 0x0000FF gives 255, 0, 0.
  const unsigned char tr = transparentColour & 0xFF;
  const unsigned char tg = (transparentColour >> 8) & 0xFF;
  const unsigned char tb = (transparentColour >> 16) & 0xFF;
  // The old images are dropped only here, after the new picture has been read and converted, so a
  // failed load leaves the previous strip in place.
  m_images.clear();
  // Only whole cells are cut: a strip 40 pixels wide gives images at 0 and 16, and its last 8
  // columns are left out.
  for (int i = 0; i + kImageSize <= w; i += kImageSize) {
    wxImage image(kImageSize, kImageSize);
    // Rows past the strip's height stay transparent.
    image.SetRGB(wxRect(0, 0, kImageSize, kImageSize), tr, tg, tb);
    for (int y = 0; y < std::min(h, kImageSize); ++y) {
      const uint8_t* row = pixels + static_cast<size_t>(y) * rowBytes + static_cast<size_t>(i) * 3;
      for (int x = 0; x < kImageSize; ++x) image.SetRGB(x, y, row[3 * x], row[3 * x + 1], row[3 * x + 2]);
    }
    image.SetMaskColour(tr, tg, tb);
    m_images.push_back(std::move(image));
  }
  m_bImageList = true;
  // Images can raise the row height to 16, so the cached height must be measured again.
  m_nItemHeight = 0;
  return true;
}

CTreeNodeData* CTreeObjectWnd::FindNode(HTREEITEM start, const std::string& text, int mode) {
  // Start, its subtree, then its following siblings and theirs.
  std::vector<HTREEITEM> stack;
  if (start) stack.push_back(start);
  while (!stack.empty()) {
    HTREEITEM item = stack.back();
    stack.pop_back();
    CTreeNodeData* d = item->param;
    if (d && MatchesMode(*d, text, mode)) {
      // Brings the data's handle up to date, because FillItem takes hItem from it.
      d->TreeItem = item;
      return d;
    }
    if (item->next) stack.push_back(item->next);
    if (item->firstChild) stack.push_back(item->firstChild);
  }
  return nullptr;
}

// Compare steers the walk: 0 is a match, 1 moves on to the next sibling, 3 goes down to the first
// child, and another answer ends the search. The walk also ends at an item without data, since
// there is no index to compare.
HTREEITEM CTreeObjectWnd::FindNodeByIndex(HTREEITEM item, const CTreeNodeIndex* index) {
  if (!index) return nullptr;
  while (item && item->param) {
    switch (index->Compare(item->param->NodeIndex)) {
      case 0: return item;
      case 1: item = item->next; break;
      case 3: item = item->firstChild; break;
      default: return nullptr;
    }
  }
  return nullptr;
}

// Describes the data for SetItem or InsertItem; null data leaves desc untouched. State bits are
// added only for flags that are set, so a cleared flag does not reach the item through this
// description.
void CTreeObjectWnd::FillItem(CTreeNodeData* data, STreeItemDesc& desc) const {
  if (!data) return;
  desc.mask = kTvifText | kTvifImage | kTvifSelectedImage | kTvifParam | kTvifHandle;
  desc.hItem = static_cast<HTREEITEM>(data->TreeItem);
  desc.text = data->Text;
  desc.image = ImageIndexFor(*data);
  desc.selectedImage = SelectedImageIndexFor(*data);
  desc.param = data;
  desc.state = desc.stateMask = 0;
  if (data->Expanded || data->Selected) {
    desc.mask |= kTvifState;
    if (data->Expanded) desc.state |= kTvisExpanded, desc.stateMask |= kTvisExpanded;
    if (data->Selected) desc.state |= kTvisSelected, desc.stateMask |= kTvisSelected;
  }
}

bool CTreeObjectWnd::RefreshNode(HTREEITEM item) {
  if (!item || !item->param) return false;
  CTreeNodeData* d = item->param;
  // FillItem reports no cleared flag, so closing an item that has children has to be done here.
  Expand(item, d->Expanded != 0);
  if (d->Selected) SelectItem(item);
  STreeItemDesc desc;
  FillItem(d, desc);
  desc.hItem = item;
  return SetItem(desc);
}

int CTreeObjectWnd::InsertNode(HTREEITEM start, CTreeNodeData* data,
                               const CTreeNodeIndex* startIndex) {
  if (!data || !startIndex) return kTreeMissingArgument;
  if (!start) {
    // Without a start item only a top-level index is accepted, and the node then becomes "1"
    // whatever position it asked for.
    if (data->NodeIndex.GetDepth() != 1) return kTreeNoNode;
    data->NodeIndex.Index = "1";
    STreeItemDesc desc;
    FillItem(data, desc);
    // The handle in the data is not that of the item about to be made.
    desc.mask &= ~kTvifHandle;
    HTREEITEM item = InsertItem(desc, GetRootItem(), TreeInsert::First);
    if (!item) return kTreeInsertFailed;
    data->TreeItem = item;
    if (data->Selected) SelectItem(item);
    return kTreeOk;
  }
  // This copy follows start through the walk, so the caller must pass the index that belongs to
  // start.
  CTreeNodeIndex index = *startIndex;
  HTREEITEM parent = nullptr;
  TreeInsert where = TreeInsert::Last;
  HTREEITEM after = nullptr;
  for (;;) {
    const int cmp = data->NodeIndex.Compare(index);
    if (cmp == 0) {
      // The place is taken: the new item goes in front of start, that is after start's previous
      // sibling, or first when there is none.
      parent = start->parent;
      after = start->prev;
      where = after ? TreeInsert::After : TreeInsert::First;
      break;
    }
    if (cmp == 1) {
      // The index moves on before the sibling is looked up, so at the end of the list it already
      // names the free place. Data asking for a seventh place among three siblings is thus
      // appended as the fourth.
      index.Index = index.GetNextSibling();
      if (start->next) {
        start = start->next;
        continue;
      }
      parent = start->parent;
      where = TreeInsert::Last;
      break;
    }
    if (cmp == 3) {
      // Same order one level down: if start has no children, the index already names its first
      // child and the new item becomes that child.
      index.Index = index.GetFirstChild();
      if (start->firstChild) {
        start = start->firstChild;
        continue;
      }
      parent = start;
      where = TreeInsert::Last;
      break;
    }
    parent = GetRootItem();
    where = TreeInsert::Last;
    break;
  }
  // Refuses an index more than one level deeper than the walk got, before anything is inserted:
  // with depth 2 reached, depth 3 passes and depth 4 does not.
  if (data->NodeIndex.GetDepth() > index.GetDepth() + 1) return kTreeNoNode;
  STreeItemDesc desc;
  FillItem(data, desc);
  desc.mask &= ~kTvifHandle;
  HTREEITEM item = InsertItem(desc, parent, where, after);
  if (!item) return kTreeInsertFailed;
  data->TreeItem = item;
  // The data takes the index where the walk ended, which can differ from the one it came with.
  data->NodeIndex = index;
  if (data->Selected) SelectItem(item);
  return kTreeOk;
}

int CTreeObjectWnd::SelectNode(const CTreeNodeIndex* index, bool selected) {
  if (!index) return kTreeMissingArgument;
  // An empty index clears the current selection, in the data as well as in the control; without a
  // caret there is nothing to clear and kTreeNoNode is returned.
  if (index->Index.empty()) {
    HTREEITEM item = GetSelectedItem();
    if (!item) return kTreeNoNode;
    if (!item->param) return kTreeMissingArgument;
    item->param->Selected = 0;
    SelectItem(nullptr);
    return kTreeOk;
  }
  HTREEITEM item = FindNodeByIndex(m_root.firstChild, index);
  if (!item) return kTreeNoNode;
  if (!item->param) return kTreeMissingArgument;
  item->param->Selected = selected ? 1 : 0;
  SelectItem(item);
  EnsureVisible(item);
  return kTreeOk;
}

int CTreeObjectWnd::ExpandNode(const CTreeNodeIndex* index, bool expanded) {
  if (!index) return kTreeMissingArgument;
  HTREEITEM item = FindNodeByIndex(m_root.firstChild, index);
  if (!item) return kTreeNoNode;
  if (!SetNodeExpanded(item, expanded)) return kTreeExpandFailed;
  // Starts at the first child because SetSubtreeExpanded also follows the siblings of the item it
  // gets; given item itself, it would change item's siblings too.
  if (item->firstChild) SetSubtreeExpanded(item->firstChild, expanded);
  return kTreeOk;
}

// Returns 1 at once when the data's flag already agrees. Otherwise the flag is written even if
// Expand refuses, as it does for an item without children, and the result is then 0.
int CTreeObjectWnd::SetNodeExpanded(HTREEITEM item, bool expanded) {
  if (!item || !item->param) return 0;
  if ((item->param->Expanded != 0) == expanded) return 1;
  const bool answer = Expand(item, expanded);
  item->param->Expanded = expanded ? 1 : 0;
  return answer ? 1 : 0;
}

void CTreeObjectWnd::SetSubtreeExpanded(HTREEITEM item, bool expanded) {
  std::vector<HTREEITEM> stack;
  if (item) stack.push_back(item);
  while (!stack.empty()) {
    HTREEITEM i = stack.back();
    stack.pop_back();
    SetNodeExpanded(i, expanded);
    if (i->next) stack.push_back(i->next);
    if (i->firstChild) stack.push_back(i->firstChild);
  }
}

// Each stack entry pairs an item with the node that is to receive it; the nodes for its sibling
// and child are created when the entries are pushed. A null start or node builds nothing.
void CTreeObjectWnd::BuildNodesFromControl(HTREEITEM start, CTreeNode* node) {
  std::vector<std::pair<HTREEITEM, CTreeNode*>> stack;
  if (start && node) stack.emplace_back(start, node);
  while (!stack.empty() && m_bCreated) {
    auto [item, n] = stack.back();
    stack.pop_back();
    n->Data = item->param ? std::make_unique<CTreeNodeData>(*item->param) : nullptr;
    if (item->next) stack.emplace_back(item->next, n->NewSibling());
    if (item->firstChild) stack.emplace_back(item->firstChild, n->NewChild());
  }
}

void CTreeObjectWnd::PaintClient(wxDC& dc, const wxRect& client) const {
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(BackgroundColour()));
  dc.DrawRectangle(client);
  const auto rows = GetVisibleItems();
  const int itemHeight = std::max(1, GetItemHeight());
  wxRect area = client;
  // Seven rows of 18 need 126 pixels, so a client height of 100 gets the bar. The area is then
  // narrowed, and the clipper keeps long texts off the bar.
  if (static_cast<int>(rows.size()) * itemHeight > client.height) {
    designdraw::DrawScrollBar(
        dc, wxRect(client.GetRight() - kDesignScrollBarSize + 1, client.y, kDesignScrollBarSize,
                   client.height),
        true);
    area.width -= kDesignScrollBarSize;
  }
  wxDCClipper clip(dc, area);
  const bool lines = (m_dwStyle & DCS_TVS_HASLINES) != 0;
  const bool buttons = (m_dwStyle & DCS_TVS_HASBUTTONS) != 0;
  // Lines or buttons at the top level need a column of their own, so each level moves right by one
  // indent.
  const bool atRoot = (m_dwStyle & DCS_TVS_LINESATROOT) && (lines || buttons);
  const bool checks = (m_dwStyle & DCS_TVS_CHECKBOXES) != 0;
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  dc.SetTextForeground(ColorRefToColour(m_clrText));
  const int th = dc.GetCharHeight();
  for (size_t r = static_cast<size_t>(std::max(0, m_nTopIndex)); r < rows.size(); ++r) {
    const int y = area.y + (static_cast<int>(r) - m_nTopIndex) * itemHeight;
    // The row cut by the bottom edge is still drawn and clipped; the first one wholly below ends
    // the loop.
    if (y > area.GetBottom()) break;
    auto [item, depth] = rows[r];
    const int level = depth + (atRoot ? 1 : 0);
    const int x = area.x + level * kIndent;
    const int cy = y + itemHeight / 2;
    if (lines && level > 0) {
      const int lx = x - kIndent / 2 - 1;
      // From the row's middle to the item, and up (and down) along the parent's column.
      DrawDottedLine(dc, lx, cy, x - 1, cy);
      // The first top-level item has nothing above it, so its line starts at the row's middle; a
      // last sibling's line ends there.
      const bool firstAtTop = !item->prev && item->parent == &m_root;
      DrawDottedLine(dc, lx, firstAtTop ? cy : y, lx, item->next ? y + itemHeight - 1 : cy);
      // Lines of ancestors that still have siblings below pass through this row.
      int ax = lx - kIndent;
      for (CTreeItem* p = item->parent; p && p != &m_root && ax >= area.x; p = p->parent) {
        // Top-level ancestors have a column only when atRoot holds; otherwise there is no place
        // for their line.
        if (p->next && (atRoot || p->parent != &m_root)) DrawDottedLine(dc, ax, y, ax, y + itemHeight - 1);
        ax -= kIndent;
      }
    }
    if (buttons && item->firstChild && level > 0) {
      // Centres the 9 pixel box on the connecting line: with x = 19 the line is at 9 and the box
      // covers 5 to 13. It is drawn after the lines so that it hides their crossing.
      const int bx = x - kIndent / 2 - 5;
      const wxRect box(bx, cy - 4, 9, 9);
      FillBox(dc, box, kButtonFrame);
      FillBox(dc, wxRect(box).Deflate(1), *wxWHITE);
      FillBox(dc, wxRect(box.x + 2, cy, 5, 1), *wxBLACK);
      // The upright stroke turns the minus into a plus for a closed item.
      if (!item->expanded) FillBox(dc, wxRect(box.x + 4, box.y + 2, 1, 5), *wxBLACK);
    }
    int tx = x;
    if (checks) {
      // Nodes carry no check state: every box shows the unchecked state, state image 1. The
      // image strip is also the state image list, so with a strip that image is its second.
      if (!m_bImageList) {
        const wxRect box(tx + 2, cy - 6, 13, 13);
        FillBox(dc, box, kButtonFrame);
        FillBox(dc, wxRect(box).Deflate(1), *wxWHITE);
      } else if (GetImageCount() > static_cast<int>(kUncheckedStateImage)) {
        dc.DrawBitmap(wxBitmap(m_images[kUncheckedStateImage]), tx,
                      y + (itemHeight - kImageSize) / 2, true);
      }
      tx += kImageSize;
    }
    if (m_bImageList) {
      // The caret decides which image is shown, not the item's selectedState.
      const int index = item == m_pSelected ? item->selectedImage : item->image;
      if (index >= 0 && index < GetImageCount())
        dc.DrawBitmap(wxBitmap(m_images[static_cast<size_t>(index)]), tx, y + (itemHeight - kImageSize) / 2, true);
      tx += kImageSize + 1;
    }
    dc.DrawText(wxString::FromUTF8(item->text), tx + 2, y + (itemHeight - th) / 2);
  }
}
