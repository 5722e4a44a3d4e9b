#pragma once
// The project tree control. Its content and rules are the plain explorer nodes of
// scripting/explorer/ExplorerModel.h; CKWSProjectExplorerTree puts the nodes into a tree
// control, keeps the item states in the model's tree-state words of its slot and reports what
// the user does with the items through hooks, whose meaning its owner gives: the Project
// Explorer pane (slot 0), the script explorer's two trees (slots 1 and 2).
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include <wx/treectrl.h>

#include "objects/QXEvent.h"
#include "scripting/explorer/ExplorerModel.h"

class CDesignDoc;
class CKivraBaseObject;
class CKivraMenuPage;
class CQuickAction;

// Rewrites the quoted references to a renamed object or page in the project's scripts. The
// scripting subsystem installs the real one; until then the default rewrites nothing and
// accepts the rename.
class CScriptRefRenameHook {
 public:
  using Impl = std::function<int(const std::string& oldName, const std::string& newName,
                                 bool pageRename, int32_t objectKind, int pageIndex)>;
  static int Rename(const std::string& oldName, const std::string& newName, bool pageRename,
                    int32_t objectKind, int pageIndex);
  static void Install(Impl impl);
};

// The node record every item carries.
class CExplorerNodeData : public wxTreeItemData {
 public:
  CExplorerNodeData(ExplorerNodeKind kind, void* item) : m_nKind(kind), m_pItem(item) {}
  ExplorerNodeKind m_nKind;
  void* m_pItem;
};

class CKWSProjectExplorerTree : public wxTreeCtrl {
 public:
  struct Hooks {
    std::function<void(wxTreeItemId)> itemActivated;
    // Point in tree client coordinates.
    std::function<void(wxTreeItemId, const wxPoint&)> droppedOutside;
    // Point in screen coordinates.
    std::function<void(wxTreeItemId, const wxPoint&)> contextMenu;
    // keyFlags: 8 while Ctrl is held. target: none unless m_bDropOnItems.
    std::function<void(wxTreeItemId dragged, wxTreeItemId target, int keyFlags, const wxPoint&)>
        dropped;
    // False refuses the new label.
    std::function<bool(wxTreeItemId, const std::string&)> labelEdited;
    std::function<void(wxTreeItemId newItem, wxTreeItemId oldItem)> selectionChanged;
  };

  CKWSProjectExplorerTree(wxWindow* parent, wxWindowID id, CDesignDoc& doc,
                          long style = wxTR_HAS_BUTTONS | wxTR_EDIT_LABELS | wxTR_SINGLE |
                                       wxBORDER_SUNKEN);
  ~CKWSProjectExplorerTree() override;

  void InitImageList();
  // Empties and refills the tree from the document, restoring the remembered item states.
  void Rebuild();
  // Brings one item and what lies below it up to date with the model: the project rebuilds
  // the tree, "Global Functions" stores its record's script in the project, an event takes
  // its image, a page or object its label, image and children.
  void RefreshItem(const wxTreeItemId& item);
  // Images of the event and object items of first, its following siblings and everything
  // below them; "Global Functions" takes the project's script first. Labels stay.
  void RefreshImages(const wxTreeItemId& first);

  CExplorerNodeData* GetNodeData(const wxTreeItemId& item) const;
  CExplorerNodeData* GetParentNodeData(const wxTreeItemId& item) const;
  int GetItemKind(const wxTreeItemId& item) const;
  // The page of a page item, or of an object or event item's page, checked against the
  // document's pages; null otherwise.
  CKivraMenuPage* GetPageOfItem(const wxTreeItemId& item) const;
  // The object of an object item, checked against its page; null otherwise.
  CKivraBaseObject* GetObjectOfItem(const wxTreeItemId& item) const;
  // The event of an event or "Global Functions" item, checked against its owner.
  CQXEvent* GetEventOfItem(const wxTreeItemId& item) const;
  // The quick action of a quick-action item, checked against its object; null also for the
  // item of an object without one.
  CQuickAction* GetQuickActionOfItem(const wxTreeItemId& item) const;

  // Depth first from start through its children and following siblings: the first item with
  // that label (compared with case) and kind.
  wxTreeItemId FindItem(const wxTreeItemId& start, const std::string& label, int kind) const;
  // FindItem from the root, then selects what it found (the selection hook runs).
  wxTreeItemId SelectItemByName(const std::string& label, int kind);
  // Expands or collapses the item, its following siblings and everything below them.
  void ExpandAll(const wxTreeItemId& first, bool expand);
  // Labels from the root down to the item: "Project,Page1,Button1,On Click".
  std::string GetItemPath(const wxTreeItemId& item) const;
  // Finds the page's item by name (false when there is none), refreshes it when asked and,
  // with selectObject, selects its primary selected object's item, keeps an event or quick
  // action of that page selected, or removes the selection. The page item is never selected.
  bool SelectPage(const std::string& pageName, bool refresh, bool selectObject);
  wxTreeItemId FindPageItem(const std::string& name) const;

  // Selects without reporting the change through the selection hook.
  void SelectQuietly(const wxTreeItemId& item);
  // Keeps both item-state bits in the model's words of the slot (0, 1 or 2).
  void EnableTreeState(int slot);
  // Whether the last build selected an item from its stored state.
  bool RestoredSelection() const { return m_bRestoredSelection; }

  Hooks& GetHooks() { return m_hooks; }
  CQXEvent& GlobalsRecord() { return m_globals; }
  CDesignDoc& Document() const { return m_doc; }

  bool m_bShowEvents = false;
  bool m_bShowQuickActions = false;
  // A drag ends on the item under the cursor, which is highlighted meanwhile; without it the
  // dragged item stays highlighted and a drop in the tree has no target.
  bool m_bDropOnItems = false;
  // Set while the frame updates the tree: selection changes do not reach the hook.
  bool m_bUpdating = false;
  // Kinds that may be dragged, and whether the control lets anything be dragged at all.
  int m_nDragMask = kExplorerAllKinds;
  bool m_bDragEnabled = true;
  // Which of the three tree-state words, and which item-state bits are kept in it (none,
  // kTreeStateExpanded, or kTreeStateBits).
  int m_nTreeStateSlot = 0;
  uint32_t m_nTreeStateBits = 0;

 private:
  SExplorerFill Fill();
  void AppendNodes(const wxTreeItemId& parent, const std::vector<SExplorerNode>& nodes);
  void RestoreStates(const wxTreeItemId& item);
  uint32_t* StateWord(const wxTreeItemId& item, bool forSaving) const;
  void SaveItemState(const wxTreeItemId& item);
  bool IsBelow(const wxTreeItemId& item, const wxTreeItemId& ancestor) const;

  void OnActivated(wxTreeEvent& event);
  void OnMenu(wxTreeEvent& event);
  void OnBeginDrag(wxTreeEvent& event);
  void OnEndDrag(wxTreeEvent& event);
  void OnBeginLabelEdit(wxTreeEvent& event);
  void OnEndLabelEdit(wxTreeEvent& event);
  void OnSelChanged(wxTreeEvent& event);
  void OnExpansion(wxTreeEvent& event);

  CDesignDoc& m_doc;
  Hooks m_hooks;
  // One record for the tree's life, so that an editor that holds it never sees it go.
  CQXEvent m_globals{"Global Functions", ""};
  wxTreeItemId m_dragItem;
  // Set while items are filled in or deleted: no state is saved then.
  bool m_bFilling = false;
  // Counts the times items were deleted, so that a label edit whose owner rebuilt the tree
  // leaves the gone item alone.
  unsigned m_nItemDeletions = 0;
  // While a rebuild restores the items' states, the document's pages: each item asks which
  // page it belongs to, and searching the page table for every item of a large project made
  // its open take quadratic time.
  std::unordered_set<const void*> m_rebuiltPages;
  bool m_bRestoredSelection = false;
  // Set when the selection was cleared: the generic tree selects its root on the next idle,
  // which is no choice of the author's and must not reach the view.
  bool m_bRootAutoSelect = false;
};
