#include "shell/ProjectExplorerTree.h"

#include <algorithm>

#include <wx/imaglist.h>
#include <wx/utils.h>

#include "document/DesignDoc.h"
#include "document/KivraMenuPage.h"
#include "objects/KivraBaseObject.h"
#include "shell/StatusTextPane.h"

namespace {

// The tree control's own flag for an expanded item, as the model stores it.
constexpr uint32_t kStateExpanded = 0x20;
constexpr int kCtrlKeyFlag = 8;

int KindSlot(int32_t kind) {
  if (kind >= DOT_BUTTON && kind <= DOT_TREE) return kind;
  return 13;
}

int EventImage(const CQXEvent& event) {
  return event.Script.empty() ? kImageEventEmpty : kImageEvent;
}

void AppendEvents(const CEventList& events, std::vector<SExplorerNode>& out) {
  for (const auto& e : events)
    out.push_back({kNodeEvent, e->Name, e.get(), EventImage(*e), {}});
}

bool HoldsEvent(const CEventList& events, const void* event) {
  return std::any_of(events.begin(), events.end(),
                     [event](const auto& e) { return e.get() == event; });
}

}  // namespace

int ObjectImage(int32_t kind, bool visibleAtDesignTime) {
  return kImageObjectFirst + 2 * KindSlot(kind) + (visibleAtDesignTime ? 0 : 1);
}

SExplorerNode BuildObjectNode(const CKivraBaseObject& object, const SExplorerFill& fill) {
  SExplorerNode node{kNodeObject, object.Name, const_cast<CKivraBaseObject*>(&object),
                     ObjectImage(object.Type, object.VisibleAtDesignTime != 0), {}};
  if (fill.showEvents) AppendEvents(object.Events, node.children);
  if (fill.showQuickActions && object.Type != DOT_PLUGIN && object.FindEvent("On Click"))
    node.children.push_back({kNodeQuickAction, "Quick Action", nullptr, kImageQuickAction, {}});
  return node;
}

SExplorerNode BuildPageNode(const CKivraMenuPage& page, const SExplorerFill& fill) {
  SExplorerNode node{kNodePage, page.Name, const_cast<CKivraMenuPage*>(&page), kImagePage, {}};
  if (fill.showEvents) AppendEvents(page.Events, node.children);
  // The page's list runs back to front; the tree shows the front-most object first.
  for (auto it = page.Objects.rbegin(); it != page.Objects.rend(); ++it)
    node.children.push_back(BuildObjectNode(**it, fill));
  return node;
}

SExplorerNode BuildProjectNodes(const CDesignDoc& doc, const SExplorerFill& fill) {
  SExplorerNode root{kNodeProject, "Project", nullptr, kImageProject, {}};
  if (fill.showEvents) {
    const bool empty = !fill.globals || fill.globals->Script.empty();
    root.children.push_back({kNodeGlobalFunctions, "Global Functions", fill.globals,
                             empty ? kImageGlobalsEmpty : kImageGlobals, {}});
    AppendEvents(doc.m_projectInfo.Events, root.children);
  }
  const int count = doc.GetPageCount();
  for (int i = 0; i < count; ++i) root.children.push_back(BuildPageNode(*doc.GetPage(i), fill));
  return root;
}

// ---- CScriptRefRenameHook ----

namespace {
CScriptRefRenameHook::Impl& RenamerImpl() {
  static CScriptRefRenameHook::Impl impl;
  return impl;
}
}  // namespace

int CScriptRefRenameHook::Rename(const std::string& oldName, const std::string& newName,
                              bool pageRename, int32_t objectKind, int pageIndex) {
  return RenamerImpl() ? RenamerImpl()(oldName, newName, pageRename, objectKind, pageIndex) : 1;
}

void CScriptRefRenameHook::Install(Impl impl) { RenamerImpl() = std::move(impl); }

// ---- CKWSProjectExplorerTree ----

CKWSProjectExplorerTree::CKWSProjectExplorerTree(wxWindow* parent, wxWindowID id, CDesignDoc& doc)
    : wxTreeCtrl(parent, id, wxDefaultPosition, wxDefaultSize,
                 wxTR_HAS_BUTTONS | wxTR_EDIT_LABELS | wxTR_SINGLE | wxBORDER_SUNKEN),
      m_doc(doc) {
  Bind(wxEVT_TREE_ITEM_ACTIVATED, &CKWSProjectExplorerTree::OnActivated, this);
  Bind(wxEVT_TREE_ITEM_MENU, &CKWSProjectExplorerTree::OnMenu, this);
  Bind(wxEVT_TREE_BEGIN_DRAG, &CKWSProjectExplorerTree::OnBeginDrag, this);
  Bind(wxEVT_TREE_END_DRAG, &CKWSProjectExplorerTree::OnEndDrag, this);
  Bind(wxEVT_TREE_BEGIN_LABEL_EDIT, &CKWSProjectExplorerTree::OnBeginLabelEdit, this);
  Bind(wxEVT_TREE_END_LABEL_EDIT, &CKWSProjectExplorerTree::OnEndLabelEdit, this);
  Bind(wxEVT_TREE_SEL_CHANGED, &CKWSProjectExplorerTree::OnSelChanged, this);
  Bind(wxEVT_TREE_ITEM_EXPANDED, &CKWSProjectExplorerTree::OnExpansion, this);
  Bind(wxEVT_TREE_ITEM_COLLAPSED, &CKWSProjectExplorerTree::OnExpansion, this);
}

void CKWSProjectExplorerTree::InitImageList() {
  auto* images = new wxImageList(16, 16, true, 40);
  images->Add(MakeGlyphIcon(16, 0x4A7FB5, "P"));
  images->Add(MakeGlyphIcon(16, 0xA0A0A0, "fn"));
  images->Add(MakeGlyphIcon(16, 0x3C8D5A, "fn"));
  images->Add(MakeGlyphIcon(16, 0xB0B0B0, "e"));
  images->Add(MakeGlyphIcon(16, 0xC27A2C, "e"));
  images->Add(MakeGlyphIcon(16, 0x5A6E8C, "Pg"));
  images->Add(MakeGlyphIcon(16, 0xC0A020, "Q"));
  static const char* const kKindGlyphs[] = {"Bt", "Lb", "Pa", "Im", "Fl", "Vi", "We",
                                            "In", "Hs", "LB", "CB", "Pr", "Tr", "PI"};
  for (const char* glyph : kKindGlyphs) {
    images->Add(MakeGlyphIcon(16, 0x3F7FBF, glyph));
    images->Add(MakeGlyphIcon(16, 0xC8C8C8, glyph));
  }
  AssignImageList(images);
  Rebuild();
}

SExplorerFill CKWSProjectExplorerTree::Fill() {
  m_globals.Script = m_doc.m_projectInfo.Globals.Script;
  return {m_bShowEvents, m_bShowQuickActions, &m_globals};
}

void CKWSProjectExplorerTree::AppendNodes(const wxTreeItemId& parent,
                                          const std::vector<SExplorerNode>& nodes) {
  for (const auto& n : nodes) {
    const wxTreeItemId item = AppendItem(parent, wxString::FromUTF8(n.label), n.image, -1,
                                         new CExplorerNodeData(n.kind, n.item));
    AppendNodes(item, n.children);
  }
}

uint32_t* CKWSProjectExplorerTree::StateSlot(const wxTreeItemId& item) const {
  switch (GetItemKind(item)) {
    case kNodeProject:
      if (m_doc.m_explorerItemStates.empty()) return nullptr;
      return &m_doc.m_explorerItemStates[0];
    case kNodePage:
      if (CKivraMenuPage* page = GetPageOfItem(item)) return &page->TreeStates[0];
      return nullptr;
    case kNodeEvent:
      if (CQXEvent* event = GetEventOfItem(item)) return &event->TreeStates[0];
      return nullptr;
    default: return nullptr;
  }
}

void CKWSProjectExplorerTree::RestoreExpansion(const wxTreeItemId& item) {
  wxTreeItemIdValue cookie;
  for (wxTreeItemId c = GetFirstChild(item, cookie); c.IsOk(); c = GetNextChild(item, cookie))
    RestoreExpansion(c);
  const uint32_t* slot = StateSlot(item);
  if (slot && (*slot & kStateExpanded) && ItemHasChildren(item)) Expand(item);
}

void CKWSProjectExplorerTree::Rebuild() {
  m_bFilling = true;
  const bool updating = m_bUpdating;
  m_bUpdating = true;
  Freeze();
  DeleteAllItems();
  const SExplorerNode root = BuildProjectNodes(m_doc, Fill());
  const wxTreeItemId rootItem = AddRoot(wxString::FromUTF8(root.label), root.image, -1,
                                        new CExplorerNodeData(root.kind, nullptr));
  AppendNodes(rootItem, root.children);
  RestoreExpansion(rootItem);
  Thaw();
  m_bUpdating = updating;
  m_bFilling = false;
}

void CKWSProjectExplorerTree::RefreshItem(const wxTreeItemId& item) {
  if (!item.IsOk()) return;
  SExplorerNode node;
  if (CKivraBaseObject* object = GetObjectOfItem(item))
    node = BuildObjectNode(*object, Fill());
  else if (GetItemKind(item) == kNodePage && GetPageOfItem(item))
    node = BuildPageNode(*GetPageOfItem(item), Fill());
  else
    return;
  m_bFilling = true;
  const bool updating = m_bUpdating;
  m_bUpdating = true;
  const bool expanded = IsExpanded(item);
  SetItemText(item, wxString::FromUTF8(node.label));
  SetItemImage(item, node.image);
  DeleteChildren(item);
  AppendNodes(item, node.children);
  RestoreExpansion(item);
  if (expanded && ItemHasChildren(item)) Expand(item);
  m_bUpdating = updating;
  m_bFilling = false;
}

CExplorerNodeData* CKWSProjectExplorerTree::GetNodeData(const wxTreeItemId& item) const {
  return item.IsOk() ? static_cast<CExplorerNodeData*>(GetItemData(item)) : nullptr;
}

CExplorerNodeData* CKWSProjectExplorerTree::GetParentNodeData(const wxTreeItemId& item) const {
  return item.IsOk() ? GetNodeData(GetItemParent(item)) : nullptr;
}

int CKWSProjectExplorerTree::GetItemKind(const wxTreeItemId& item) const {
  const CExplorerNodeData* data = GetNodeData(item);
  return data ? data->m_nKind : -1;
}

CKivraMenuPage* CKWSProjectExplorerTree::GetPageOfItem(const wxTreeItemId& item) const {
  // Climb to the page item: a pointer is only used once the document still holds it.
  wxTreeItemId at = item;
  while (at.IsOk() && GetItemKind(at) != kNodePage) at = GetItemParent(at);
  const CExplorerNodeData* data = GetNodeData(at);
  if (!data) return nullptr;
  const int count = m_doc.GetPageCount();
  for (int i = 0; i < count; ++i)
    if (m_doc.GetPage(i) == data->m_pItem) return m_doc.GetPage(i);
  return nullptr;
}

CKivraBaseObject* CKWSProjectExplorerTree::GetObjectOfItem(const wxTreeItemId& item) const {
  const CExplorerNodeData* data = GetNodeData(item);
  if (!data || data->m_nKind != kNodeObject) return nullptr;
  const CKivraMenuPage* page = GetPageOfItem(item);
  if (!page) return nullptr;
  for (const auto& o : page->Objects)
    if (o.get() == data->m_pItem) return o.get();
  return nullptr;
}

CQXEvent* CKWSProjectExplorerTree::GetEventOfItem(const wxTreeItemId& item) const {
  const CExplorerNodeData* data = GetNodeData(item);
  if (!data) return nullptr;
  if (data->m_nKind == kNodeGlobalFunctions)
    return data->m_pItem == &m_globals ? const_cast<CQXEvent*>(&m_globals) : nullptr;
  if (data->m_nKind != kNodeEvent) return nullptr;
  const wxTreeItemId parent = GetItemParent(item);
  bool held = false;
  switch (GetItemKind(parent)) {
    case kNodeProject: held = HoldsEvent(m_doc.m_projectInfo.Events, data->m_pItem); break;
    case kNodePage:
      if (const CKivraMenuPage* page = GetPageOfItem(parent))
        held = HoldsEvent(page->Events, data->m_pItem);
      break;
    case kNodeObject:
      if (const CKivraBaseObject* object = GetObjectOfItem(parent))
        held = HoldsEvent(object->Events, data->m_pItem);
      break;
    default: break;
  }
  return held ? static_cast<CQXEvent*>(data->m_pItem) : nullptr;
}

wxTreeItemId CKWSProjectExplorerTree::FindItem(const wxTreeItemId& start, const std::string& label,
                                               int kind) const {
  // Without recursion: a stack of the items still to visit, in depth-first order.
  std::vector<wxTreeItemId> pending;
  for (wxTreeItemId s = start; s.IsOk(); s = GetNextSibling(s)) pending.push_back(s);
  std::reverse(pending.begin(), pending.end());
  const wxString wanted = wxString::FromUTF8(label);
  while (!pending.empty()) {
    const wxTreeItemId at = pending.back();
    pending.pop_back();
    if (GetItemKind(at) == kind && GetItemText(at) == wanted) return at;
    std::vector<wxTreeItemId> children;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = GetFirstChild(at, cookie); c.IsOk(); c = GetNextChild(at, cookie))
      children.push_back(c);
    pending.insert(pending.end(), children.rbegin(), children.rend());
  }
  return {};
}

void CKWSProjectExplorerTree::ExpandAll(const wxTreeItemId& first, bool expand) {
  for (wxTreeItemId s = first; s.IsOk(); s = GetNextSibling(s)) {
    if (expand)
      ExpandAllChildren(s);
    else
      CollapseAllChildren(s);
  }
}

wxTreeItemId CKWSProjectExplorerTree::FindPageItem(const std::string& name) const {
  return GetRootItem().IsOk() ? FindItem(GetRootItem(), name, kNodePage) : wxTreeItemId();
}

bool CKWSProjectExplorerTree::SelectPage(CKivraMenuPage* page, bool rebuildBranch,
                                         bool selectObject) {
  if (!page) return false;
  const wxTreeItemId item = FindPageItem(page->Name);
  if (!item.IsOk()) return false;
  if (rebuildBranch) RefreshItem(item);
  wxTreeItemId target = item;
  if (selectObject) {
    const std::string name = page->GetPrimarySelectedName();
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = GetFirstChild(item, cookie); c.IsOk(); c = GetNextChild(item, cookie))
      if (!name.empty() && GetItemKind(c) == kNodeObject && GetItemText(c) == wxString::FromUTF8(name)) {
        target = c;
        break;
      }
  }
  SelectQuietly(target);
  return true;
}

void CKWSProjectExplorerTree::SelectQuietly(const wxTreeItemId& item) {
  const bool updating = m_bUpdating;
  m_bUpdating = true;
  if (item.IsOk()) {
    SelectItem(item);
    EnsureVisible(item);
  }
  m_bUpdating = updating;
}

bool CKWSProjectExplorerTree::IsBelow(const wxTreeItemId& item,
                                      const wxTreeItemId& ancestor) const {
  for (wxTreeItemId at = item; at.IsOk(); at = GetItemParent(at))
    if (at == ancestor) return true;
  return false;
}

void CKWSProjectExplorerTree::OnActivated(wxTreeEvent& event) {
  // Handled here, so the control does not also expand or collapse the item.
  if (m_hooks.itemActivated) m_hooks.itemActivated(event.GetItem());
}

void CKWSProjectExplorerTree::OnMenu(wxTreeEvent& event) {
  if (!event.GetItem().IsOk() || !m_hooks.contextMenu) return;
  m_hooks.contextMenu(event.GetItem(), ClientToScreen(event.GetPoint()));
}

void CKWSProjectExplorerTree::OnBeginDrag(wxTreeEvent& event) {
  const int kind = GetItemKind(event.GetItem());
  if (kind > 0 && (kind & m_nDragMask)) {
    m_dragItem = event.GetItem();
    event.Allow();
  }
}

void CKWSProjectExplorerTree::OnEndDrag(wxTreeEvent& event) {
  const wxTreeItemId dragged = m_dragItem;
  m_dragItem = wxTreeItemId();
  if (!dragged.IsOk()) return;
  const wxTreeItemId target = event.GetItem();
  const wxPoint point = event.GetPoint();
  if (!target.IsOk()) {
    if (!GetClientRect().Contains(point) && m_hooks.droppedOutside)
      m_hooks.droppedOutside(dragged, point);
    return;
  }
  // An item never lands on itself or on an item below it.
  if (IsBelow(target, dragged)) return;
  const int flags = wxGetKeyState(WXK_CONTROL) ? kCtrlKeyFlag : 0;
  if (m_hooks.dropped) m_hooks.dropped(dragged, target, flags, point);
}

void CKWSProjectExplorerTree::OnBeginLabelEdit(wxTreeEvent& event) {
  const int kind = GetItemKind(event.GetItem());
  if (kind != kNodePage && kind != kNodeObject) event.Veto();
}

void CKWSProjectExplorerTree::OnEndLabelEdit(wxTreeEvent& event) {
  if (event.IsEditCancelled()) return;
  const bool accepted =
      !m_hooks.labelEdited ||
      m_hooks.labelEdited(event.GetItem(), event.GetLabel().ToStdString(wxConvUTF8));
  if (!accepted) event.Veto();
}

void CKWSProjectExplorerTree::OnSelChanged(wxTreeEvent& event) {
  if (m_bUpdating || !m_hooks.selectionChanged) return;
  m_hooks.selectionChanged(event.GetItem(), event.GetOldItem());
}

void CKWSProjectExplorerTree::OnExpansion(wxTreeEvent& event) {
  if (m_bFilling) return;
  if (uint32_t* slot = StateSlot(event.GetItem())) {
    if (event.GetEventType() == wxEVT_TREE_ITEM_EXPANDED)
      *slot |= kStateExpanded;
    else
      *slot &= ~kStateExpanded;
  }
}
