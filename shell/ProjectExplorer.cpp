/*
 * Runs the project tree pane, turning what the user does in the tree into changes to the document
 * and keeping the design view on the same page and object. The tree reports through hooks;
 * activation and drops inside it are deferred and check that their items still exist, while label
 * edits, selection changes and menus are handled at once. Edits take a checkpoint, change the
 * document, then refresh the affected branch or rebuild the tree. The installer places the pane in
 * its slot and registers router commands that act only while one of the pane's own menus is open.
 */
#include "shell/ProjectExplorer.h"

#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

#include "document/CheckPointInfo.h"
#include "document/DesignDoc.h"
#include "document/DesignPageAdapter.h"
#include "objects/DesignEditServices.h"
#include "objects/DesignObjectHelper.h"
#include "shell/CommandBars.h"
#include "shell/CommandIds.h"
#include "shell/MainFrame.h"

namespace {

constexpr int kTreeId = 7364;
constexpr int kShowEventsId = 7365;
// Height of the strip at the bottom kept for the check box; OnSize takes the same amount off the
// tree.
constexpr int kBoxHeight = 22;
// Handled inside ShowEventMenu, which compares the chosen id with it, so it needs no handler on
// the router.
constexpr int kEventOpenCommand = 33252;
// Bit tested in the key flags of a drop: set means copy the object, clear means move it.
constexpr int kCtrlKeyFlag = 8;

// One handler shared by all panes, created on first use so it does not depend on static
// initialisation order. It stays empty until SetViewPageJumpHandler is called, and callers test
// for that.
std::function<void(const wxPoint&, const std::string&)>& ViewPageJump() {
  static std::function<void(const wxPoint&, const std::string&)> handler;
  return handler;
}

// The project menu's commands, in order (0 a separator).
const int kProjectMenu[] = {cmd::kExplorerEventsToggle, 0, cmd::kExplorerCollapseAll,
                            cmd::kExplorerExpandAll, 0, cmd::kAddPage, cmd::kOrganizePages, 0,
                            cmd::kProjectSettings, cmd::kAudioSettings, cmd::kStartupMovie,
                            cmd::kDependencies, cmd::kActionPlugins, cmd::kFileLayout, 0,
                            cmd::kOptimizeResources, cmd::kScriptExplorer, 0, cmd::kPreview,
                            cmd::kPublish};

// Searches from the root and only compares ids, so the tree is not asked about an item that may
// already be deleted. The cost grows with the number of items, which suits single user actions.
bool ItemIsInTree(const wxTreeCtrl& tree, const wxTreeItemId& item) {
  if (!item.IsOk()) return false;
  std::vector<wxTreeItemId> pending{tree.GetRootItem()};
  while (!pending.empty()) {
    const wxTreeItemId at = pending.back();
    pending.pop_back();
    // An empty tree has no valid root, and the search then ends with false.
    if (!at.IsOk()) continue;
    if (at == item) return true;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = tree.GetFirstChild(at, cookie); c.IsOk();
         c = tree.GetNextChild(at, cookie))
      pending.push_back(c);
  }
  return false;
}

}  // namespace

void CKWSProjectExplorerdWnd::SetViewPageJumpHandler(
    std::function<void(const wxPoint&, const std::string&)> handler) {
  ViewPageJump() = std::move(handler);
}

CKWSProjectExplorerdWnd::CKWSProjectExplorerdWnd(wxWindow* parent, CDesignDoc& doc,
                                                 CMainFrame* frame)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
              wxBORDER_SUNKEN | wxTAB_TRAVERSAL, "ProjectExplorer"),
      m_doc(doc),
      m_pFrame(frame) {
  // The ids, flags and hooks below are set on this one tree, which the wxWidgets parent relation
  // ties to the pane's lifetime.
  m_pTree = new CKWSProjectExplorerTree(this, kTreeId, doc);
  // The check box and both tree flags start from the same preference. They have to agree, because
  // OnShowEventsClicked does nothing when the box already matches the tree.
  const bool show = doc.m_preferences.ShowEventsInPE != 0;
  m_pTree->m_bShowEvents = show;
  m_pTree->m_bShowQuickActions = show;
  m_pTree->m_bDropOnItems = true;
  m_pTree->m_nDragMask = kNodePage | kNodeObject;
  // The pane remembers which items were expanded, not which was selected: the view's
  // selection decides that.
  m_pTree->m_nTreeStateBits = kTreeStateExpanded;
  m_pTree->InitImageList();

  // Hooks that reach back into the tree's items run after the tree's own handling is done,
  // and only for items the tree still holds.
  CKWSProjectExplorerTree::Hooks& h = m_pTree->GetHooks();
  // Activation can open a dialog whose result refreshes the tree, so it waits until the tree's own
  // event has finished, and the item is looked up again by then.
  h.itemActivated = [this](wxTreeItemId item) {
    CallAfter([this, item] {
      if (ItemIsInTree(*m_pTree, item)) OnItemActivate(item);
    });
  };
  h.droppedOutside = [this](wxTreeItemId item, const wxPoint& point) {
    OnItemDroppedOutside(item, point);
  };
  h.contextMenu = [this](wxTreeItemId item, const wxPoint& screen) {
    OnItemContextMenu(item, screen);
  };
  h.dropped = [this](wxTreeItemId dragged, wxTreeItemId target, int flags, const wxPoint&) {
    CallAfter([this, dragged, target, flags] {
      if (ItemIsInTree(*m_pTree, dragged) && ItemIsInTree(*m_pTree, target))
        OnItemDropped(dragged, target, flags);
    });
  };
  // The tree needs the verdict as a return value, so this hook cannot be deferred like the
  // activation and drop hooks.
  h.labelEdited = [this](wxTreeItemId item, const std::string& text) {
    return OnItemLabelEdited(item, text);
  };
  h.selectionChanged = [this](wxTreeItemId item, wxTreeItemId) { SyncViewToItem(item); };

  m_pShowEvents = new wxCheckBox(this, kShowEventsId, "Show Events");
  m_pShowEvents->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  m_pShowEvents->SetValue(show);
  m_pShowEvents->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnShowEventsClicked(); });

  // Bound after both children exist, since OnSize uses them without a null check.
  Bind(wxEVT_SIZE, &CKWSProjectExplorerdWnd::OnSize, this);
  Bind(wxEVT_PAINT, &CKWSProjectExplorerdWnd::OnPaint, this);
  Bind(wxEVT_CHAR_HOOK, &CKWSProjectExplorerdWnd::OnCharHook, this);
}

// wxWidgets destroys child windows in the base class destructor, after this body, while the hooks
// still hold this pane's pointer.
CKWSProjectExplorerdWnd::~CKWSProjectExplorerdWnd() {
  // Nothing reaches the pane through the tree once it goes.
  if (m_pTree) m_pTree->GetHooks() = {};
}

void CKWSProjectExplorerdWnd::OnSize(wxSizeEvent& event) {
  const wxSize client = GetClientSize();
  m_pShowEvents->SetSize(7, client.y - kBoxHeight, client.x, kBoxHeight);
  // With a client height of 300 the tree gets 278 and the box starts at 278. Below 22 the
  // difference would be negative, so the tree is held at 0.
  m_pTree->SetSize(0, 0, client.x, std::max(0, client.y - kBoxHeight));
  event.Skip();
}

void CKWSProjectExplorerdWnd::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
  dc.Clear();
}

void CKWSProjectExplorerdWnd::OnCharHook(wxKeyEvent& event) {
  if (event.GetKeyCode() == WXK_F1) m_doc.EditorHooks().ShowHelpTopic("PROJECT_EXPLORER");
  // A char hook that is not skipped swallows the key, and typing or arrow keys would no longer
  // reach the tree or its label editor.
  event.Skip();
}

// Mode 0 refills the tree and mode 4 only moves the selection to the current page's item. Modes 1
// to 3 go through SelectPage with two switches: 1 passes true and true, 2 passes false and true, 3
// passes true and false. They fall back to a full rebuild when there is no current page or
// SelectPage fails. Other values are ignored.
void CKWSProjectExplorerdWnd::UpdateProjectExplorer(int mode) {
  if (mode < 0 || mode > 4) return;
  CKWSProjectExplorerTree& tree = *m_pTree;
  // The former value is put back at the end instead of false, so a call made during another update
  // does not end that update's state early.
  const bool updating = tree.m_bUpdating;
  tree.m_bUpdating = true;
  CKivraMenuPage* page = m_doc.GetCurrentPage();
  switch (mode) {
    case 0: tree.Rebuild(); break;
    case 4:
      if (page) tree.SelectQuietly(tree.FindPageItem(page->Name));
      break;
    default:
      if (!page || !tree.SelectPage(page->Name, mode != 2, mode != 3)) tree.Rebuild();
      break;
  }
  tree.m_bUpdating = updating;
}

// Makes the view follow an item. An event has no place in the view, so its parent is used: an
// event of an object selects that object, and an event of the project just clears the selection.
// Global functions and quick actions leave the view alone.
void CKWSProjectExplorerdWnd::SyncViewToItem(const wxTreeItemId& item) {
  CKWSProjectExplorerTree& tree = *m_pTree;
  // The lookup is by name, so the page found is compared with the one wanted before switching. A
  // page that is already current is not set again.
  const auto makeCurrent = [this](CKivraMenuPage* page) {
    const int index = m_doc.FindPageIndexByName(page->Name);
    if (index >= 0 && m_doc.GetPage(index) == page && index != m_doc.GetCurrentPageIndex())
      m_doc.SetCurrentPage(index, true);
  };
  switch (tree.GetItemKind(item)) {
    case kNodeProject:
      if (CKivraMenuPage* page = m_doc.GetCurrentPage()) page->ClearSelection(1);
      break;
    case kNodeEvent: SyncViewToItem(tree.GetItemParent(item)); break;
    case kNodePage:
      if (CKivraMenuPage* page = tree.GetPageOfItem(item)) {
        page->ClearSelection(1);
        makeCurrent(page);
      }
      break;
    case kNodeObject: {
      CKivraMenuPage* page = tree.GetPageOfItem(item);
      CKivraBaseObject* object = tree.GetObjectOfItem(item);
      if (!page || !object) break;
      page->ClearSelection(1);
      // The object is selected on its page before that page becomes current, so the switch already
      // finds the right selection.
      page->SetPrimarySelection(object->Name, 1);
      makeCurrent(page);
      break;
    }
    default: break;
  }
}

// The project item has no properties here, so activating it toggles its branch; other items go on
// to OpenItemProperties.
void CKWSProjectExplorerdWnd::OnItemActivate(const wxTreeItemId& item) {
  if (m_pTree->GetItemKind(item) == kNodeProject) {
    if (m_pTree->IsExpanded(item))
      m_pTree->Collapse(item);
    else
      m_pTree->Expand(item);
    return;
  }
  SyncViewToItem(item);
  OpenItemProperties(item);
}

void CKWSProjectExplorerdWnd::OpenItemProperties(const wxTreeItemId& item) {
  switch (m_pTree->GetItemKind(item)) {
    case kNodeGlobalFunctions:
    case kNodeEvent: EditEventItem(item); break;
    case kNodeQuickAction: EditQuickActionItem(item); break;
    case kNodePage:
      if (CKivraMenuPage* page = m_pTree->GetPageOfItem(item)) {
        CDesignPageAdapter adapter(*page);
        // The page branch is refreshed only when the dialog returns 1, before which the item's
        // text and children are left as they are.
        if (DesignEdit().ShowPageProperties(adapter, -1, -1) == 1) m_pTree->RefreshItem(item);
      }
      break;
    case kNodeObject:
      if (CKivraBaseObject* object = m_pTree->GetObjectOfItem(item))
        DesignEdit().ShowObjectProperties(*object, -1, -1);
      break;
    default: break;
  }
}

// Picks the editor by the parent's kind, because the same kind of event item can hang under an
// object, a page or the project. Global functions are accepted only directly under the project.
void CKWSProjectExplorerdWnd::EditEventItem(const wxTreeItemId& item) {
  CKWSProjectExplorerTree& tree = *m_pTree;
  const int kind = tree.GetItemKind(item);
  CQXEvent* event = tree.GetEventOfItem(item);
  if ((kind != kNodeEvent && kind != kNodeGlobalFunctions) || !event) return;
  // Name and parent are read before the editor runs, because the refill afterwards can replace the
  // item; the selection is then found again by name and kind.
  const std::string name = event->Name;
  const wxTreeItemId parent = tree.GetItemParent(item);
  CDesignObjectHelper helper;
  switch (tree.GetItemKind(parent)) {
    case kNodeObject:
      if (CKivraBaseObject* object = tree.GetObjectOfItem(parent))
        helper.EditObjectEvent(object, event);
      break;
    case kNodePage:
      if (CKivraMenuPage* page = tree.GetPageOfItem(parent)) {
        CDesignPageAdapter adapter(*page);
        helper.EditPageEvent(&adapter, event);
      }
      break;
    case kNodeProject:
      if (kind == kNodeEvent) {
        helper.EditProjectEvent(event);
      } else {
        if (m_pFrame) m_pFrame->Router().Dispatch(cmd::kGlobalFunctions);
        // The tree holds its own record of the global script, so it is copied back from the
        // document after the command has run.
        tree.GlobalsRecord().Script = m_doc.m_projectInfo.Globals.Script;
      }
      break;
    default: return;
  }
  // The project's children are the tree's top level: refill it all.
  if (tree.GetItemKind(parent) == kNodeProject)
    tree.Rebuild();
  else
    tree.RefreshItem(parent);
  tree.SelectQuietly(tree.FindItem(tree.GetRootItem(), name, kind));
}

void CKWSProjectExplorerdWnd::EditQuickActionItem(const wxTreeItemId& item) {
  if (m_pTree->GetItemKind(item) != kNodeQuickAction) return;
  // A quick action carries no object of its own; its parent item supplies the object whose click
  // event is edited.
  if (CKivraBaseObject* object = m_pTree->GetObjectOfItem(m_pTree->GetItemParent(item)))
    CDesignObjectHelper().EditObjectClickEvent(object);
}

// Shows a menu in one of two ways. With returnCommand the chosen id comes back to the caller, 0
// when nothing was picked, and no command is sent. Otherwise the frame pops the menu up, so the
// choice travels as a normal command and the result is 0. A set trackMenu callback replaces both.
int CKWSProjectExplorerdWnd::TrackMenu(wxMenu& menu, const wxPoint& screen, bool returnCommand) {
  if (trackMenu) return trackMenu(menu, screen, returnCommand);
  if (returnCommand) {
    const int id = GetPopupMenuSelectionFromUser(menu, ScreenToClient(screen));
    return id == wxID_NONE ? 0 : FromWxId(id);
  }
  if (m_pFrame) m_pFrame->PopupMenu(&menu, m_pFrame->ScreenToClient(screen));
  return 0;
}

// Brings view and tree selection to the item before any menu opens, since the menu's commands act
// on the current selection. Project and event items branch off to their own menus; objects and
// pages share the code at the end.
void CKWSProjectExplorerdWnd::OnItemContextMenu(const wxTreeItemId& item, const wxPoint& screen) {
  CKWSProjectExplorerTree& tree = *m_pTree;
  SyncViewToItem(item);
  tree.SelectQuietly(item);
  int position = -1;
  switch (tree.GetItemKind(item)) {
    case kNodeObject: {
      CKivraBaseObject* object = tree.GetObjectOfItem(item);
      CKivraMenuPage* page = tree.GetPageOfItem(item);
      if (object && page) {
        m_doc.SetPrimarySelection(object->Name, -1);
        // A locked object is never selected in the view.
        if (object->Locked)
          if (CKivraMenuPage* current = m_doc.GetCurrentPage())
            current->DeselectObjectByName(object->Name, 1);
      }
      m_doc.m_bPendingInsert = 0;
      position = 3;
      break;
    }
    case kNodePage:
      if (CKivraMenuPage* page = tree.GetPageOfItem(item)) {
        page->ClearSelection(1);
        m_doc.m_bPendingInsert = 0;
        // Keeps the click position, in screen coordinates, with the document's pending insert
        // data.
        m_doc.m_pendingInsertX = screen.x;
        m_doc.m_pendingInsertY = screen.y;
      }
      position = 2;
      break;
    case kNodeProject: ShowProjectMenu(screen); return;
    case kNodeEvent:
    case kNodeGlobalFunctions:
    case kNodeQuickAction: ShowEventMenu(item, screen); return;
    default: return;
  }
  if (!m_pFrame && !trackMenu) return;
  std::unique_ptr<wxMenu> menu(BuildContextMenu(position));
  // The flag must cover the whole time the menu is up: the handlers set by InstallProjectExplorer
  // do nothing unless the pane reports a menu being tracked.
  m_bMenuTracking = true;
  TrackMenu(*menu, screen, false);
  m_bMenuTracking = false;
  // The chosen command may have rebuilt the tree or deleted the item, so it is checked again
  // before being selected.
  if (ItemIsInTree(tree, item)) tree.SelectQuietly(item);
}

void CKWSProjectExplorerdWnd::ShowProjectMenu(const wxPoint& screen) {
  if (!m_pFrame && !trackMenu) return;
  std::vector<CMenuNode> items;
  // Only kind and id are filled in, and a 0 in the table becomes a separator.
  for (int id : kProjectMenu) {
    CMenuNode n;
    n.kind = id ? CMenuNode::kItem : CMenuNode::kSeparator;
    n.id = id;
    items.push_back(n);
  }
  wxMenu menu;
  AppendMenuItems(&menu, items, nullptr);
  m_bMenuTracking = true;
  TrackMenu(menu, screen, false);
  m_bMenuTracking = false;
}

void CKWSProjectExplorerdWnd::ShowEventMenu(const wxTreeItemId& item, const wxPoint& screen) {
  wxMenu menu;
  menu.Append(ToWxId(kEventOpenCommand), "&Open");
  m_bMenuTracking = true;
  const int chosen = TrackMenu(menu, screen, true);
  m_bMenuTracking = false;
  // The menu is modal, so the item is checked again once it closes. Dismissing it gives 0, which
  // also ends here.
  if (chosen != kEventOpenCommand || !ItemIsInTree(*m_pTree, item)) return;
  if (m_pTree->GetItemKind(item) == kNodeQuickAction)
    EditQuickActionItem(item);
  else
    EditEventItem(item);
}

// Three pairings do something: object onto object or page moves or copies it, page onto page
// reorders, and page onto object offers a jump action. Other pairings, and items whose page or
// object cannot be found, fall through to selecting the target.
void CKWSProjectExplorerdWnd::OnItemDropped(const wxTreeItemId& dragged,
                                            const wxTreeItemId& target, int keyFlags) {
  CKWSProjectExplorerTree& tree = *m_pTree;
  const int draggedKind = tree.GetItemKind(dragged);
  const int targetKind = tree.GetItemKind(target);
  if (draggedKind == kNodeObject && (targetKind == kNodeObject || targetKind == kNodePage)) {
    CKivraBaseObject* object = tree.GetObjectOfItem(dragged);
    CKivraMenuPage* source = tree.GetPageOfItem(dragged);
    CKivraMenuPage* destination = tree.GetPageOfItem(target);
    // Stays null for a drop on a page, which tells the helper that there is no particular object
    // to place it by.
    CKivraBaseObject* targetObject =
        targetKind == kNodeObject ? tree.GetObjectOfItem(target) : nullptr;
    if (object && source && destination && (targetKind == kNodePage || targetObject)) {
      CDesignPageAdapter from(*source), to(*destination);
      CDesignObjectHelper helper;
      std::string name = object->Name;
      // Moving an object to the page that holds it changes nothing.
      if (!(keyFlags & kCtrlKeyFlag) && source == destination) return;
      if (keyFlags & kCtrlKeyFlag) {
        if (CKivraBaseObject* copy = helper.CopyObjectToPage(object, &from, targetObject, &to))
          name = copy->Name;
      } else {
        helper.MoveObjectToPage(object, &from, targetObject, &to);
        // Read again after the move because the object may have a different name on its new page,
        // and the search below goes by name.
        name = object->Name;
      }
      // Both page items are worked out before any refresh, while dragged and target are still
      // valid. When they are the same page, as when copying within it, one refresh is enough.
      const wxTreeItemId sourceItem = tree.GetItemParent(dragged);
      const wxTreeItemId targetPageItem =
          targetKind == kNodePage ? target : tree.GetItemParent(target);
      tree.RefreshItem(sourceItem);
      if (targetPageItem != sourceItem) tree.RefreshItem(targetPageItem);
      m_doc.Frame().InvalidateView(true);
      wxTreeItemIdValue cookie;
      // Looks for the moved or copied object among the page's direct children. The kind is
      // compared as well as the text, since events can be listed there too.
      for (wxTreeItemId c = tree.GetFirstChild(targetPageItem, cookie); c.IsOk();
           c = tree.GetNextChild(targetPageItem, cookie))
        if (tree.GetItemKind(c) == kNodeObject && tree.GetItemText(c) == wxString::FromUTF8(name)) {
          tree.SelectQuietly(c);
          break;
        }
      return;
    }
  } else if (draggedKind == kNodePage && targetKind == kNodePage) {
    CKivraMenuPage* page = tree.GetPageOfItem(dragged);
    CKivraMenuPage* onto = tree.GetPageOfItem(target);
    if (page && onto) {
      const std::string name = page->Name;
      const int from = m_doc.FindPageIndexByName(name);
      const int to = m_doc.FindPageIndexByName(onto->Name);
      if (from >= 0 && to >= 0) {
        // The pair records the positions before MovePage changes them: dragging the third page
        // onto the first stores 2 and 0.
        m_doc.CreateCheckpoint(4, "Page Move", false, std::pair<int32_t, int32_t>(from, to),
                               false);
        m_doc.MovePage(from, to, false);
        // The item is found again by the saved name, because the dragged item may not survive the
        // reorder.
        tree.SelectQuietly(tree.FindItem(tree.GetRootItem(), name, kNodePage));
        return;
      }
    }
  } else if (draggedKind == kNodePage && targetKind == kNodeObject) {
    CKivraMenuPage* page = tree.GetPageOfItem(dragged);
    CKivraBaseObject* object = tree.GetObjectOfItem(target);
    if (page && object) {
      CDesignPageAdapter adapter(*page);
      CDesignObjectHelper().OfferPageJumpAction(&adapter, object);
      return;
    }
  }
  tree.SelectQuietly(target);
}

void CKWSProjectExplorerdWnd::OnItemDroppedOutside(const wxTreeItemId& item,
                                                   const wxPoint& treePoint) {
  // Only pages can be dropped on the view, and only once a handler has been set. The handler gets
  // screen coordinates, as it knows nothing of the tree window.
  if (m_pTree->GetItemKind(item) != kNodePage || !ViewPageJump()) return;
  if (CKivraMenuPage* page = m_pTree->GetPageOfItem(item))
    ViewPageJump()(m_pTree->ClientToScreen(treePoint), page->Name);
}

// The return value tells the tree whether to keep the typed label. Empty text and a name already
// in use are refused before the document is touched. For a rename the checkpoint comes first, then
// the new name, then the references in scripts, whose result becomes the answer.
bool CKWSProjectExplorerdWnd::OnItemLabelEdited(const wxTreeItemId& item,
                                                const std::string& text) {
  CKWSProjectExplorerTree& tree = *m_pTree;
  if (!item.IsOk()) return true;
  if (text.empty()) return false;
  switch (tree.GetItemKind(item)) {
    case kNodeObject: {
      CKivraBaseObject* object = tree.GetObjectOfItem(item);
      CKivraMenuPage* page = tree.GetPageOfItem(item);
      if (!object || !page) return true;
      if (page->HasObjectNamed(text)) return false;
      const int pageIndex = m_doc.FindPageIndexByName(page->Name);
      // The step keeps the scripts of the whole project, which the rename rewrites.
      m_doc.CreateCheckpoint(CP_OBJECT_RENAMED,
                             CDesignObjectHelper::GetTypeBaseName(object->Type) + " Properties",
                             false, pageIndex, true);
      const std::string old = object->Name;
      object->Name = text;
      // The page remembers its primary selection by name, so it has to be moved to the new name or
      // it would point at an object that no longer exists.
      if (page->Dominant == old) page->SetPrimarySelection(text, 1);
      const bool accepted =
          CScriptRefRenameHook::Rename(old, text, false, object->Type, pageIndex) != 0;
      // The new name and the rewritten scripts are a change to save like any other.
      m_doc.SetModifiedFlag();
      return accepted;
    }
    case kNodePage: {
      CKivraMenuPage* page = tree.GetPageOfItem(item);
      if (!page) return true;
      if (m_doc.PageNameExists(text)) return false;
      // The old name is needed twice: to find the page's index while it still carries that name,
      // and later to rewrite the references.
      const std::string old = page->Name;
      // Its undo renames the references and the inherit settings back too.
      m_doc.CreateCheckpoint(CP_PAGE_RENAMED, "Page Properties", false,
                             m_doc.FindPageIndexByName(old), true);
      page->Name = text;
      const bool accepted = CScriptRefRenameHook::Rename(old, text, true, 0, -1) != 0;
      m_doc.SetModifiedFlag();
      // The tabs show page names too.
      m_doc.Frame().RebuildPageTabs();
      return accepted;
    }
    default: return true;
  }
}

void CKWSProjectExplorerdWnd::OnShowEventsClicked() {
  const bool show = m_pShowEvents->GetValue();
  // Without a real change, neither the preferences are saved nor the tree rebuilt.
  if (show == m_pTree->m_bShowEvents) return;
  m_doc.m_preferences.ShowEventsInPE = show ? 1 : 0;
  m_doc.m_preferences.Save();
  m_pTree->m_bShowEvents = show;
  m_pTree->m_bShowQuickActions = show;
  m_pTree->Rebuild();
}

wxTextCtrl* CKWSProjectExplorerdWnd::EditSelectedLabel() {
  const wxTreeItemId item = m_pTree->GetSelection();
  return item.IsOk() ? m_pTree->EditLabel(item) : nullptr;
}

// Opens or closes the selected item, then hands its first child to ExpandAll for the levels below.
// An item without children still counts as success; false means nothing was selected.
bool CKWSProjectExplorerdWnd::ExpandSelectedBranch(bool expand) {
  const wxTreeItemId item = m_pTree->GetSelection();
  if (!item.IsOk()) return false;
  if (expand)
    m_pTree->Expand(item);
  else
    m_pTree->Collapse(item);
  wxTreeItemIdValue cookie;
  const wxTreeItemId first = m_pTree->GetFirstChild(item, cookie);
  if (first.IsOk()) m_pTree->ExpandAll(first, expand);
  // Expanding or collapsing shifts the rows, so the item is scrolled back into view.
  m_pTree->EnsureVisible(item);
  return true;
}

void CKWSProjectExplorerdWnd::ToggleShowEvents() {
  // SetValue sends no check box event in wxWidgets, so the click handler is called directly.
  m_pShowEvents->SetValue(!m_pShowEvents->GetValue());
  OnShowEventsClicked();
}

bool CKWSProjectExplorerdWnd::IsShowEventsChecked() const { return m_pShowEvents->GetValue(); }

// A null result means the selection is no object; the toggles below then do nothing and the state
// queries return no value.
CKivraBaseObject* CKWSProjectExplorerdWnd::SelectedObject() const {
  return m_pTree->GetObjectOfItem(m_pTree->GetSelection());
}

void CKWSProjectExplorerdWnd::ToggleLockSelectedObject() {
  CKivraBaseObject* object = SelectedObject();
  CKivraMenuPage* page = m_pTree->GetPageOfItem(m_pTree->GetSelection());
  if (!object || !page) return;
  // The step is labelled by the state being left, so a locked object gives "unlock object(s)". It
  // has to be taken before Locked changes, or undo would restore the new state.
  m_doc.CreateCheckpoint(CP_PAGE, object->Locked ? "unlock object(s)" : "lock object(s)", false,
                         m_doc.FindPageIndexByName(page->Name), true);
  object->Locked = object->Locked ? 0 : 1;
  // Follows the rule that a locked object is not selected in the view: locking clears the
  // selection, unlocking selects the object.
  if (object->Locked)
    m_doc.ClearSelection(-1);
  else
    m_doc.SetPrimarySelection(object->Name, -1);
  m_doc.SetModifiedFlag();
  m_doc.Frame().InvalidateMainWindow(true);
  m_doc.Frame().RefreshPageSelector();
}

void CKWSProjectExplorerdWnd::ToggleHideSelectedObject() {
  const wxTreeItemId item = m_pTree->GetSelection();
  CKivraBaseObject* object = SelectedObject();
  if (!object) return;
  // The field says visible, not hidden, so a nonzero value means this call hides the object and
  // the label reads accordingly.
  m_doc.CreateCheckpoint(0, object->VisibleAtDesignTime ? "hide object(s)" : "unhide object(s)",
                         false, m_doc.GetCurrentPageIndex(), true);
  object->VisibleAtDesignTime = object->VisibleAtDesignTime ? 0 : 1;
  if (object->VisibleAtDesignTime)
    m_doc.SetPrimarySelection(object->Name, -1);
  else
    m_doc.ClearSelection(-1);
  m_doc.SetModifiedFlag(true);
  m_doc.Frame().InvalidateMainWindow(true);
  m_pTree->RefreshItem(item);
}

// An empty result means no object is selected, which a menu can tell apart from an object that is
// not locked.
std::optional<bool> CKWSProjectExplorerdWnd::LockChecked() const {
  if (const CKivraBaseObject* object = SelectedObject()) return object->Locked != 0;
  return std::nullopt;
}

// First is whether the object is pinned, second whether it is unlocked. A pinned and locked object
// gives true and false.
std::optional<std::pair<bool, bool>> CKWSProjectExplorerdWnd::PinState() const {
  if (const CKivraBaseObject* object = SelectedObject())
    return std::pair{object->Pin != 0, object->Locked == 0};
  return std::nullopt;
}

std::optional<bool> CKWSProjectExplorerdWnd::HideChecked() const {
  if (const CKivraBaseObject* object = SelectedObject()) return object->VisibleAtDesignTime == 0;
  return std::nullopt;
}

// ---- frame side ----

CKWSProjectExplorerdWnd* GetProjectExplorer(CMainFrame& frame) {
  // Looked up at each use instead of being stored, and callers check for null in case the pane is
  // not there.
  return frame.GetPaneContent<CKWSProjectExplorerdWnd>(pane::kProjectExplorer);
}

void InstallProjectExplorer(CMainFrame& frame, CDesignDoc& doc) {
  CPaneSlot* slot = frame.GetPaneSlot(pane::kProjectExplorer);
  // Without the slot nothing is installed, neither the pane nor its commands.
  if (!slot) return;
  slot->SetContent(new CKWSProjectExplorerdWnd(slot, doc, &frame));
  // Showing the pane refills the tree; closing it leaves the tree alone.
  slot->Bind(wxEVT_SHOW, [&frame](wxShowEvent& e) {
    if (e.IsShown())
      if (CKWSProjectExplorerdWnd* pane = GetProjectExplorer(frame)) pane->UpdateProjectExplorer(0);
    // Skipped so that the slot's default handling of the show event still takes place.
    e.Skip();
  });

  CCommandRouter& r = frame.Router();
  // The explorer's commands act only from its own context menus.
  const auto fromMenu = [&frame](std::function<void(CKWSProjectExplorerdWnd&)> action) {
    // The action is captured by value because the handler outlives this call; the frame is held by
    // reference and must outlive its router's handlers.
    return [&frame, action](int) {
      CKWSProjectExplorerdWnd* pane = GetProjectExplorer(frame);
      if (pane && pane->IsMenuTracking()) action(*pane);
    };
  };
  r.SetHandler(cmd::kExplorerEventsToggle,
               fromMenu([](CKWSProjectExplorerdWnd& p) { p.ToggleShowEvents(); }));
  // The label editor opens once the menu has gone.
  const auto rename = fromMenu([](CKWSProjectExplorerdWnd& p) {
    // wxWidgets drops the pending calls of a window being destroyed, so the reference to the pane
    // is still valid when this runs.
    p.CallAfter([&p] { p.EditSelectedLabel(); });
  });
  r.SetHandler(cmd::kExplorerRename, rename);
  r.SetHandler(cmd::kExplorerRenameObject, rename);
  r.SetHandler(cmd::kExplorerExpandAll,
               fromMenu([](CKWSProjectExplorerdWnd& p) { p.ExpandSelectedBranch(true); }));
  r.SetHandler(cmd::kExplorerCollapseAll,
               fromMenu([](CKWSProjectExplorerdWnd& p) { p.ExpandSelectedBranch(false); }));

  // The show-events entry follows the box whenever the pane exists.
  auto fill = std::move(frame.GetHooks().fillCommandState);
  // The hook set earlier was moved into fill and is called first, so installing the explorer adds
  // one entry to the state without losing the others.
  frame.GetHooks().fillCommandState = [&frame, fill](CCommandState& state) {
    if (fill) fill(state);
    if (CKWSProjectExplorerdWnd* pane = GetProjectExplorer(frame))
      state.explorerEventsShown = pane->IsShowEventsChecked();
  };
}
