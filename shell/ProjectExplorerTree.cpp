/*
 * Fills a tree control from the design document and turns the control's events into calls on the
 * owner's hooks. The document is first turned into plain nodes; each becomes an item carrying a
 * kind and a raw pointer, and the lookups return that pointer once they have found it in the
 * document again. Two flags steer the flow: m_bFilling stops expansion and selection from being
 * saved while items are replaced, and m_bUpdating keeps selection changes from reaching the owner.
 * Item ids below a refilled branch die with the refill, so callers must look them up again.
 * InitImageList() does the first fill.
 */
#include "shell/ProjectExplorerTree.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <wx/imaglist.h>
#include <wx/utils.h>

#include "document/DesignDoc.h"
#include "document/KivraMenuPage.h"
#include "objects/KivraBaseObject.h"
#include "objects/DesignObjectType.h"
#include "scripting/AutorunAction.h"
#include "shell/CommandArt.h"

namespace {

// Flag handed to the dropped hook when Ctrl is down at the moment of the drop; without Ctrl the
// hook gets 0.
constexpr int kCtrlKeyFlag = 8;

// Compares addresses without following the pointer, so an event that has been deleted meanwhile
// may be asked about and simply is not found.
bool HoldsEvent(const CEventList& events, const void* event) {
  return std::any_of(events.begin(), events.end(),
                     [event](const auto& e) { return e.get() == event; });
}

}  // namespace

// ---- CScriptRefRenameHook ----

namespace {
// The static lives inside the function so that it is built on first use, even when Install() runs
// during another file's static initialisation.
CScriptRefRenameHook::Impl& RenamerImpl() {
  static CScriptRefRenameHook::Impl impl;
  return impl;
}
}  // namespace

// With no implementation installed nothing is renamed and the result is 1.
int CScriptRefRenameHook::Rename(const std::string& oldName, const std::string& newName,
                              bool pageRename, int32_t objectKind, int pageIndex) {
  return RenamerImpl() ? RenamerImpl()(oldName, newName, pageRename, objectKind, pageIndex) : 1;
}

// Replaces the earlier implementation; an empty one brings back the default result of 1.
void CScriptRefRenameHook::Install(Impl impl) { RenamerImpl() = std::move(impl); }

// ---- CKWSProjectExplorerTree ----

CKWSProjectExplorerTree::CKWSProjectExplorerTree(wxWindow* parent, wxWindowID id, CDesignDoc& doc,
                                                 long style)
    : wxTreeCtrl(parent, id, wxDefaultPosition, wxDefaultSize, style), m_doc(doc) {
  // None of these handlers calls Skip(), so the events end here and do not travel on to the parent
  // pane. The owner hears of them through m_hooks.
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

CKWSProjectExplorerTree::~CKWSProjectExplorerTree() {
  // The items go while this part of the tree still stands: nothing saves states or reaches
  // the owner meanwhile.
  m_bFilling = true;
  m_hooks = {};
  DeleteAllItems();
}

// The order of the Add() calls fixes the image numbers the items use: 0 project, 1 page, 2 event,
// 3 scripted event, 4 to 17 the object kinds, 18 and 19 the quick action pictures, 20 to 33 the
// greyed kinds. A picture added in the middle shifts all those after it.
void CKWSProjectExplorerTree::InitImageList() {
  auto* images = new wxImageList(16, 16, true, kExplorerImageCount);
  images->Add(MakeGlyphIcon(16, glyphart::kProject.rgb, glyphart::kProject.text));
  images->Add(MakeGlyphIcon(16, glyphart::kPage.rgb, glyphart::kPage.text));
  images->Add(MakeGlyphIcon(16, glyphart::kEvent.rgb, glyphart::kEvent.text));
  images->Add(MakeGlyphIcon(16, glyphart::kScriptedEvent.rgb, glyphart::kScriptedEvent.text));
  // In image order: button, label, paragraph, image, video, Flash, web, hotspot, input, list
  // box, combo box, progress, tree, plug-in; the same pictures as the Object menu and toolbar,
  // greyed for a hidden object.
  static const int kKinds[] = {DOT_BUTTON, DOT_LABEL,   DOT_PARAGRAPH, DOT_IMAGE, DOT_VIDEO,
                               DOT_FLASH,  DOT_WEB,     DOT_HOTSPOT,   DOT_INPUT, DOT_LISTBOX,
                               DOT_COMBOBOX, DOT_PROGRESS, DOT_TREE,   DOT_PLUGIN};
  std::vector<wxBitmap> kinds;
  for (int kind : kKinds) kinds.push_back(ObjectKindBitmap(kind, 16));
  for (const wxBitmap& picture : kinds) images->Add(picture);
  images->Add(MakeGlyphIcon(16, glyphart::kQuickActions.rgb, glyphart::kQuickActions.text));
  images->Add(MakeGlyphIcon(16, glyphart::kNoQuickAction.rgb, glyphart::kNoQuickAction.text));
  // A greyed picture lies 16 places after its normal one (14 kinds plus the two quick action
  // pictures): a label is 5, a hidden label 21.
  for (const wxBitmap& picture : kinds) images->Add(picture.ConvertToDisabled());
  // Assigning, unlike setting, hands the list to the control, which deletes it.
  AssignImageList(images);
  Rebuild();
}

// Chooses which of the three stored state words the tree uses; a slot of 5 becomes 2. The items on
// show are left as they are: the new slot is read at the next fill.
void CKWSProjectExplorerTree::EnableTreeState(int slot) {
  m_nTreeStateSlot = std::clamp(slot, 0, 2);
  m_nTreeStateBits = kTreeStateBits;
}

// The global functions are a script in the document, not an event, so the tree keeps an event of
// its own for their item to point at. The script is copied in before each fill so that the item's
// picture and text source are current.
SExplorerFill CKWSProjectExplorerTree::Fill() {
  m_globals.Script = m_doc.m_projectInfo.Globals.Script;
  return {m_bShowEvents, m_bShowQuickActions, &m_globals};
}

// Adds the nodes in order, each with its whole branch before the next sibling. The control owns
// the node data and deletes it with the item; -1 shows the same picture when the item is selected.
void CKWSProjectExplorerTree::AppendNodes(const wxTreeItemId& parent,
                                          const std::vector<SExplorerNode>& nodes) {
  for (const auto& n : nodes) {
    const wxTreeItemId item = AppendItem(parent, wxString::FromUTF8(n.label), n.image, -1,
                                         new CExplorerNodeData(n.kind, n.item));
    if (item.IsOk()) AppendNodes(item, n.children);
  }
}

// Finds the word in the document that holds an item's state for the current slot. Null means there
// is nothing to read or write: the kind keeps no state, or its page, event or object is gone from
// the document.
uint32_t* CKWSProjectExplorerTree::StateWord(const wxTreeItemId& item, bool forSaving) const {
  const size_t slot = size_t(std::clamp(m_nTreeStateSlot, 0, 2));
  switch (GetItemKind(item)) {
    case kNodeProject:
      // The project's list may be shorter than the slot asks for; with two entries, slot 2 has no
      // word and the project item's state is skipped.
      if (m_doc.m_explorerItemStates.size() <= slot) return nullptr;
      return &m_doc.m_explorerItemStates[slot];
    case kNodePage:
      if (CKivraMenuPage* page = GetPageOfItem(item)) return &page->TreeStates[slot];
      return nullptr;
    case kNodeEvent:
      if (CQXEvent* event = GetEventOfItem(item)) return &event->TreeStates[slot];
      return nullptr;
    case kNodeObject:
      if (CKivraBaseObject* object = GetObjectOfItem(item)) return &object->TreeStates[slot];
      return nullptr;
    case kNodeQuickAction:
      // Restored from the action's words, never written to them.
      if (forSaving) return nullptr;
      // The cast also gives null for an item without an action and for an action of another class.
      if (auto* action = dynamic_cast<CAutorunActionBase*>(GetQuickActionOfItem(item)))
        return &action->TreeStates[slot];
      return nullptr;
    default: return nullptr;
  }
}

// Applies the stored states to an item, then to its branch, parents first. If several words carry
// the selected bit, each item is selected in turn and the last one visited keeps the selection.
// Runs while m_bFilling is set, otherwise the changes made here would be saved over words still to
// be read.
void CKWSProjectExplorerTree::RestoreStates(const wxTreeItemId& item) {
  if (!m_nTreeStateBits || !item.IsOk()) return;
  if (const uint32_t* word = StateWord(item, false)) {
    const uint32_t state = *word & m_nTreeStateBits;
    if ((state & kTreeStateSelected) && !IsSelected(item)) {
      SelectItem(item);
      m_bRestoredSelection = true;
    }
    if ((state & kTreeStateExpanded) && ItemHasChildren(item)) Expand(item);
  }
  wxTreeItemIdValue cookie;
  for (wxTreeItemId c = GetFirstChild(item, cookie); c.IsOk(); c = GetNextChild(item, cookie))
    RestoreStates(c);
}

// Reads both flags from the control itself, so one method serves selection and expansion events
// alike. It does nothing during a fill, when items pass through states the user did not choose.
void CKWSProjectExplorerTree::SaveItemState(const wxTreeItemId& item) {
  if (!m_nTreeStateBits || m_bFilling || !item.IsOk()) return;
  uint32_t* word = StateWord(item, true);
  if (!word) return;
  const uint32_t state = (IsExpanded(item) ? kTreeStateExpanded : 0u) |
                         (IsSelected(item) ? kTreeStateSelected : 0u);
  *word = MergeTreeState(*word, state, m_nTreeStateBits);
}

// Throws all items away and builds them again from the document; every item id held before is
// invalid afterwards. m_bUpdating is put back to its earlier value, so a caller that had set it
// stays quiet, but m_bFilling is simply cleared: do not call this from inside another fill.
void CKWSProjectExplorerTree::Rebuild() {
  m_bFilling = true;
  const bool updating = m_bUpdating;
  m_bUpdating = true;
  Freeze();
  // OnEndLabelEdit() compares this count to learn whether items were deleted during the owner's
  // call.
  ++m_nItemDeletions;
  DeleteAllItems();
  m_bRestoredSelection = false;
  const SExplorerNode root = BuildProjectNodes(m_doc, Fill());
  const wxTreeItemId rootItem = AddRoot(wxString::FromUTF8(root.label), root.image, -1,
                                        new CExplorerNodeData(root.kind, nullptr));
  AppendNodes(rootItem, root.children);
  // While this set is filled, GetPageOfItem() looks a page up in it instead of scanning the
  // document's pages for each item restored. That holds because the items have just been made from
  // these very pages.
  for (int i = 0, pages = m_doc.GetPageCount(); i < pages; ++i)
    m_rebuiltPages.insert(m_doc.GetPage(i));
  RestoreStates(rootItem);
  // Must be emptied before anyone can change the document, or lookups would go on accepting pages
  // that have since been deleted.
  m_rebuiltPages.clear();
  Thaw();
  // The frame's next paint shows it; a paint forced here would draw the whole frame while a
  // project opens, before the other panes are filled.
  Refresh();
  m_bUpdating = updating;
  m_bFilling = false;
}

// Brings one item up to date at the least cost: the project refills the whole tree, an event
// changes its picture, a page or object gets its branch built again. Other kinds, and items whose
// target is gone, are left alone. For a page or object the item's own id survives, but those below
// it do not.
void CKWSProjectExplorerTree::RefreshItem(const wxTreeItemId& item) {
  if (!item.IsOk()) return;
  const int kind = GetItemKind(item);
  if (kind == kNodeProject) {
    Rebuild();
    return;
  }
  if (kind == kNodeGlobalFunctions || kind == kNodeEvent) {
    CQXEvent* event = GetEventOfItem(item);
    if (!event) return;
    // Here the script flows from the tree's own event to the document, so an edit made through
    // GetEventOfItem() is stored by this refresh. RefreshImages() copies the other way.
    if (kind == kNodeGlobalFunctions) m_doc.m_projectInfo.Globals.Script = event->Script;
    SetItemImage(item, EventImage(event->Script));
    return;
  }
  SExplorerNode node;
  if (CKivraBaseObject* object = GetObjectOfItem(item))
    node = BuildObjectNode(*object, Fill());
  else if (CKivraMenuPage* page = kind == kNodePage ? GetPageOfItem(item) : nullptr)
    node = BuildPageNode(*page, Fill());
  else
    return;
  m_bFilling = true;
  const bool updating = m_bUpdating;
  m_bUpdating = true;
  Freeze();
  // Read before the children go. The branch is opened again from this value, not from a stored
  // state word, so it also works with state keeping switched off.
  const bool expanded = IsExpanded(item);
  // A selected item below keeps the selection once its branch is filled again.
  const wxTreeItemId selected = GetSelection();
  const bool selectedBelow = selected.IsOk() && selected != item && IsBelow(selected, item);
  // The selected item's id dies with the children, so it is remembered by its labels and kind and
  // searched for afterwards. The kind is needed because items of different kinds can share a
  // label.
  const std::string selectedPath = selectedBelow ? GetItemPath(selected) : std::string();
  const int selectedKind = selectedBelow ? GetItemKind(selected) : -1;
  SetItemText(item, wxString::FromUTF8(node.label));
  SetItemImage(item, node.image);
  ++m_nItemDeletions;
  DeleteChildren(item);
  AppendNodes(item, node.children);
  // The item itself was not replaced, so states are restored for its children and what lies below
  // them.
  wxTreeItemIdValue cookie;
  for (wxTreeItemId c = GetFirstChild(item, cookie); c.IsOk(); c = GetNextChild(item, cookie))
    RestoreStates(c);
  if (expanded && ItemHasChildren(item)) Expand(item);
  // Runs after RestoreStates(), so the item that was selected on entry wins over a stored
  // selection. m_bUpdating is still set and the owner is not told.
  if (selectedBelow) {
    std::vector<wxTreeItemId> pending{item};
    while (!pending.empty()) {
      const wxTreeItemId at = pending.back();
      pending.pop_back();
      if (GetItemKind(at) == selectedKind && GetItemPath(at) == selectedPath) {
        SelectItem(at);
        break;
      }
      wxTreeItemIdValue c2;
      for (wxTreeItemId c = GetFirstChild(at, c2); c.IsOk(); c = GetNextChild(at, c2))
        pending.push_back(c);
    }
  }
  Thaw();
  m_bUpdating = updating;
  m_bFilling = false;
}

// Updates pictures for the given item, its later siblings and everything below them; given the
// root it covers the tree. No item is replaced, so ids, selection and expansion stay as they are.
void CKWSProjectExplorerTree::RefreshImages(const wxTreeItemId& first) {
  for (wxTreeItemId at = first; at.IsOk(); at = GetNextSibling(at)) {
    switch (GetItemKind(at)) {
      case kNodeGlobalFunctions:
        // The global functions item reads its script from the tree's own event, which must first
        // catch up with the document.
        m_globals.Script = m_doc.m_projectInfo.Globals.Script;
        [[fallthrough]];
      case kNodeEvent:
        if (const CQXEvent* event = GetEventOfItem(at)) SetItemImage(at, EventImage(event->Script));
        break;
      case kNodeObject:
        if (const CKivraBaseObject* object = GetObjectOfItem(at))
          SetItemImage(at, GetObjectImage(object->Type, object->VisibleAtDesignTime != 0));
        break;
      default: break;
    }
    wxTreeItemIdValue cookie;
    const wxTreeItemId child = GetFirstChild(at, cookie);
    if (child.IsOk()) RefreshImages(child);
  }
}

// The cast relies on every item being added with CExplorerNodeData, as AppendNodes() and Rebuild()
// do. An item added with other data would be misread.
CExplorerNodeData* CKWSProjectExplorerTree::GetNodeData(const wxTreeItemId& item) const {
  return item.IsOk() ? static_cast<CExplorerNodeData*>(GetItemData(item)) : nullptr;
}

CExplorerNodeData* CKWSProjectExplorerTree::GetParentNodeData(const wxTreeItemId& item) const {
  return item.IsOk() ? GetNodeData(GetItemParent(item)) : nullptr;
}

// Gives -1 for an invalid item or one without data, so callers can compare kinds without checking
// the item first.
int CKWSProjectExplorerTree::GetItemKind(const wxTreeItemId& item) const {
  const CExplorerNodeData* data = GetNodeData(item);
  return data ? data->m_nKind : -1;
}

// Accepts the page item or anything below it. Project-level items climb past the root and give
// null.
CKivraMenuPage* CKWSProjectExplorerTree::GetPageOfItem(const wxTreeItemId& item) const {
  // Climb to the page item: a pointer is only used once the document still holds it.
  wxTreeItemId at = item;
  while (at.IsOk() && GetItemKind(at) != kNodePage) at = GetItemParent(at);
  const CExplorerNodeData* data = GetNodeData(at);
  if (!data) return nullptr;
  if (!m_rebuiltPages.empty())
    return m_rebuiltPages.count(data->m_pItem) ? static_cast<CKivraMenuPage*>(data->m_pItem)
                                               : nullptr;
  const int count = m_doc.GetPageCount();
  for (int i = 0; i < count; ++i)
    if (m_doc.GetPage(i) == data->m_pItem) return m_doc.GetPage(i);
  return nullptr;
}

// Looks among the objects of the page the item sits under; an object that was deleted or moved to
// another page gives null until the tree is filled again.
CKivraBaseObject* CKWSProjectExplorerTree::GetObjectOfItem(const wxTreeItemId& item) const {
  const CExplorerNodeData* data = GetNodeData(item);
  if (!data || data->m_nKind != kNodeObject) return nullptr;
  const CKivraMenuPage* page = GetPageOfItem(item);
  if (!page) return nullptr;
  for (const auto& o : page->Objects)
    if (o.get() == data->m_pItem) return o.get();
  return nullptr;
}

// The parent item decides which list must still hold the event: the project's, a page's or an
// object's. The global functions item is checked against the tree's own event instead.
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

// A quick action item may carry no action, which gives null. Otherwise the parent item must be the
// object whose list still holds the action.
CQuickAction* CKWSProjectExplorerTree::GetQuickActionOfItem(const wxTreeItemId& item) const {
  const CExplorerNodeData* data = GetNodeData(item);
  if (!data || data->m_nKind != kNodeQuickAction || !data->m_pItem) return nullptr;
  const CKivraBaseObject* object = GetObjectOfItem(GetItemParent(item));
  if (!object) return nullptr;
  for (const auto& a : object->QuickActions)
    if (a.get() == data->m_pItem) return a.get();
  return nullptr;
}

// Searches start, its later siblings and all their branches, and returns the first match in the
// order the tree shows them. Label and kind must both match, the label exactly.
wxTreeItemId CKWSProjectExplorerTree::FindItem(const wxTreeItemId& start, const std::string& label,
                                               int kind) const {
  // Without recursion: a stack of the items still to visit, in depth-first order.
  std::vector<wxTreeItemId> pending;
  for (wxTreeItemId s = start; s.IsOk(); s = GetNextSibling(s)) pending.push_back(s);
  // The back of the stack is visited next, so siblings go in reversed. With A (children A1, A2)
  // and B, the stack holds B, A; taking A adds A2, A1, and the visits run A, A1, A2, B.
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

// Unlike SelectQuietly(), this lets the owner hear of the new selection unless m_bUpdating is
// already set.
wxTreeItemId CKWSProjectExplorerTree::SelectItemByName(const std::string& label, int kind) {
  if (!GetRootItem().IsOk()) return {};
  const wxTreeItemId item = FindItem(GetRootItem(), label, kind);
  if (item.IsOk()) {
    SelectItem(item);
    EnsureVisible(item);
  }
  return item;
}

// Covers the later siblings of first as well as first itself.
void CKWSProjectExplorerTree::ExpandAll(const wxTreeItemId& first, bool expand) {
  for (wxTreeItemId s = first; s.IsOk(); s = GetNextSibling(s)) {
    if (expand)
      ExpandAllChildren(s);
    else
      CollapseAllChildren(s);
  }
}

// Climbing collects the labels from the item upwards, so they are reversed to begin with the
// root's label, which is part of the path.
std::string CKWSProjectExplorerTree::GetItemPath(const wxTreeItemId& item) const {
  std::vector<std::string> labels;
  for (wxTreeItemId at = item; at.IsOk(); at = GetItemParent(at))
    labels.push_back(GetItemText(at).ToStdString(wxConvUTF8));
  std::reverse(labels.begin(), labels.end());
  return JoinItemPath(labels);
}

wxTreeItemId CKWSProjectExplorerTree::FindPageItem(const std::string& name) const {
  // Pages are the project's children only: a walk through every object of every page before
  // it cost each page change of a large project milliseconds.
  const wxTreeItemId root = GetRootItem();
  if (!root.IsOk()) return {};
  const wxString wanted = wxString::FromUTF8(name);
  wxTreeItemIdValue cookie;
  for (wxTreeItemId c = GetFirstChild(root, cookie); c.IsOk(); c = GetNextChild(root, cookie))
    if (GetItemKind(c) == kNodePage && GetItemText(c) == wanted) return c;
  return {};
}

// Follows a page change: gathers what is selected in the page and in the tree, and lets
// DecidePageSelection() choose between selecting the object's item, clearing and keeping. Whatever
// it chooses, the owner is not told. False means that no page item has this name.
bool CKWSProjectExplorerTree::SelectPage(const std::string& pageName, bool refresh,
                                         bool selectObject) {
  wxTreeItemId item = FindPageItem(pageName);
  if (!item.IsOk()) return false;
  if (refresh) {
    RefreshItem(item);
    // The refresh may have changed the label; if it no longer equals pageName, the page counts as
    // not found.
    item = FindPageItem(pageName);
    if (!item.IsOk()) return false;
  }
  SPageSelectionInput in;
  in.selectObject = selectObject;
  in.pageName = pageName;
  wxTreeItemId objectItem;
  if (CKivraMenuPage* page = GetPageOfItem(item)) in.primaryName = page->GetPrimarySelectedName();
  if (!in.primaryName.empty()) {
    wxTreeItemIdValue cookie;
    const wxTreeItemId first = GetFirstChild(item, cookie);
    // Starting at the page's first child keeps the search inside this page, so an object of the
    // same name on another page is not taken.
    if (first.IsOk()) objectItem = FindItem(first, in.primaryName, kNodeObject);
    in.objectItemFound = objectItem.IsOk();
  }
  const wxTreeItemId selected = GetSelection();
  in.selectedKind = GetItemKind(selected);
  // The climb starts at the parent, so a selected page item leaves selectedParentPage empty, while
  // a selected button on page Home gives "Home".
  if (selected.IsOk())
    if (const CKivraMenuPage* owner = GetPageOfItem(GetItemParent(selected)))
      in.selectedParentPage = owner->Name;
  switch (DecidePageSelection(in)) {
    case ExplorerPageSelection::kSelectObject: SelectQuietly(objectItem); break;
    case ExplorerPageSelection::kClear:
      if (selected.IsOk()) {
        const bool updating = m_bUpdating;
        m_bUpdating = true;
        Unselect();
        m_bUpdating = updating;
        // Set after Unselect(), since any selection change uses the flag up. It makes
        // OnSelChanged() ignore the control's selecting the root by itself when nothing is
        // selected.
        m_bRootAutoSelect = true;
      }
      break;
    case ExplorerPageSelection::kKeep: break;
  }
  return true;
}

// Selects and scrolls to an item without telling the owner. The state words are still saved, as
// m_bFilling is not touched.
void CKWSProjectExplorerTree::SelectQuietly(const wxTreeItemId& item) {
  const bool updating = m_bUpdating;
  m_bUpdating = true;
  if (item.IsOk()) {
    SelectItem(item);
    EnsureVisible(item);
  }
  m_bUpdating = updating;
}

// An item counts as below itself. RefreshItem() therefore excludes that case, while OnEndDrag()
// relies on it to recognise a drop on the dragged item.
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
  // The event gives a point in the tree's client area; the hook expects screen coordinates.
  m_hooks.contextMenu(event.GetItem(), ClientToScreen(event.GetPoint()));
}

void CKWSProjectExplorerTree::OnBeginDrag(wxTreeEvent& event) {
  const int kind = GetItemKind(event.GetItem());
  if (!m_bDragEnabled) return;
  // Kinds are tested as bits of the mask. The check for above zero matters because -1, the answer
  // for no item, has all bits set and would match any mask. The control cancels a drag that is not
  // allowed here.
  if (kind > 0 && (kind & m_nDragMask)) {
    m_dragItem = event.GetItem();
    event.Allow();
  } else if (event.GetItem().IsOk()) {
    SelectItem(event.GetItem());
  }
}

void CKWSProjectExplorerTree::OnEndDrag(wxTreeEvent& event) {
  const wxTreeItemId dragged = m_dragItem;
  // Cleared before any hook runs, since a drop may refill the tree and leave the id dead.
  m_dragItem = wxTreeItemId();
  if (!dragged.IsOk()) return;
  const wxPoint point = event.GetPoint();
  const bool overTree = GetClientRect().Contains(point);
  // The point can lie outside the tree; a window is found there if it belongs to this program.
  const bool overWindow = overTree || wxFindWindowAtPoint(ClientToScreen(point)) != nullptr;
  const wxTreeItemId target = m_bDropOnItems ? event.GetItem() : wxTreeItemId();
  // The last argument is true for a drop on the dragged item itself or inside its own branch.
  switch (ClassifyDrop(overWindow, overTree, target.IsOk() && IsBelow(target, dragged))) {
    case ExplorerDrop::kNone: return;
    case ExplorerDrop::kOnWindow:
      if (m_hooks.droppedOutside) m_hooks.droppedOutside(dragged, point);
      return;
    case ExplorerDrop::kOnItem: {
      // Ctrl is read when the button is released, so it may be pressed or let go during the drag.
      const int flags = wxGetKeyState(WXK_CONTROL) ? kCtrlKeyFlag : 0;
      if (m_hooks.dropped) m_hooks.dropped(dragged, target, flags, point);
      return;
    }
  }
}

void CKWSProjectExplorerTree::OnBeginLabelEdit(wxTreeEvent& event) {
  const int kind = GetItemKind(event.GetItem());
  // Pages and objects can be renamed in place; for other kinds the editor does not open.
  if (kind != kNodePage && kind != kNodeObject) event.Veto();
}

void CKWSProjectExplorerTree::OnEndLabelEdit(wxTreeEvent& event) {
  // A cancelled edit reaches the owner with an empty label.
  const std::string text =
      event.IsEditCancelled() ? std::string() : event.GetLabel().ToStdString(wxConvUTF8);
  const unsigned deletions = m_nItemDeletions;
  // Without a hook each new label is accepted.
  const bool accepted = !m_hooks.labelEdited || m_hooks.labelEdited(event.GetItem(), text);
  // The toolkit writes the new label into the edited item once this returns: an owner that
  // filled the tree again meanwhile (a page rename rewrites the scripts and the tree) has put
  // the new label in already, and the edited item may be gone.
  const bool refilled = deletions != m_nItemDeletions;
  // If the count was 7 before the hook and a refill made it 8, the edit is vetoed even though the
  // owner accepted it. A cancelled edit has no label to write and needs no veto.
  if ((!accepted || refilled) && !event.IsEditCancelled()) event.Veto();
}

void CKWSProjectExplorerTree::OnSelChanged(wxTreeEvent& event) {
  // Saved before the early return, so selections made quietly are stored too. The old item is
  // saved as well, to drop its selected bit.
  SaveItemState(event.GetItem());
  SaveItemState(event.GetOldItem());
  // The exchange comes first in the condition, so the flag is cleared by the next selection change
  // of any kind. That change is swallowed when it goes from no item to the root.
  const bool rootAutoSelect = std::exchange(m_bRootAutoSelect, false) &&
                              !event.GetOldItem().IsOk() && event.GetItem() == GetRootItem();
  if (m_bUpdating || rootAutoSelect || !m_hooks.selectionChanged) return;
  m_hooks.selectionChanged(event.GetItem(), event.GetOldItem());
}

// The event comes after the change, so the control already reports the new state.
void CKWSProjectExplorerTree::OnExpansion(wxTreeEvent& event) { SaveItemState(event.GetItem()); }
