#pragma once
// The project tree: the project, its global functions and events, its pages in page-table
// order with their events and objects (front-most first), each object with its events and its
// quick-action item. The content is built as plain nodes (BuildProjectNodes), so that what
// the tree shows can be checked without a display; CKWSProjectExplorerTree puts the nodes into
// a tree control, keeps the expanded states in the model and reports what the user does with
// the items through hooks. The Project Explorer pane gives the hooks their meaning.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/treectrl.h>

#include "objects/QXEvent.h"

class CDesignDoc;
class CKivraBaseObject;
class CKivraMenuPage;

enum ExplorerNodeKind : int {
  kNodeProject = 1,
  kNodeGlobalFunctions = 2,
  kNodeEvent = 4,
  kNodeQuickAction = 8,
  kNodePage = 16,
  kNodeObject = 32,
};

// Images of the tree's image list.
enum ExplorerImage : int {
  kImageProject,
  kImageGlobalsEmpty,
  kImageGlobals,
  kImageEventEmpty,
  kImageEvent,
  kImagePage,
  kImageQuickAction,
  kImageObjectFirst,  // then two per kind: visible, hidden at design time
};
// The image of an object of the kind (codes of no kind share the plug-in's).
int ObjectImage(int32_t kind, bool visibleAtDesignTime);

struct SExplorerNode {
  ExplorerNodeKind kind = kNodeProject;
  std::string label;
  // The event, page or object the node stands for; null for the project.
  void* item = nullptr;
  int image = kImageProject;
  std::vector<SExplorerNode> children;
};

struct SExplorerFill {
  bool showEvents = false;
  bool showQuickActions = false;
  // The record that stands for the global functions text.
  CQXEvent* globals = nullptr;
};

SExplorerNode BuildProjectNodes(const CDesignDoc& doc, const SExplorerFill& fill);
SExplorerNode BuildPageNode(const CKivraMenuPage& page, const SExplorerFill& fill);
SExplorerNode BuildObjectNode(const CKivraBaseObject& object, const SExplorerFill& fill);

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
    // keyFlags: 8 while Ctrl is held.
    std::function<void(wxTreeItemId dragged, wxTreeItemId target, int keyFlags, const wxPoint&)>
        dropped;
    // False refuses the new label.
    std::function<bool(wxTreeItemId, const std::string&)> labelEdited;
    std::function<void(wxTreeItemId newItem, wxTreeItemId oldItem)> selectionChanged;
  };

  CKWSProjectExplorerTree(wxWindow* parent, wxWindowID id, CDesignDoc& doc);

  void InitImageList();
  // Empties and refills the tree from the document, restoring the remembered expanded states.
  void Rebuild();
  // Refreshes the label, image and children of one page or object item.
  void RefreshItem(const wxTreeItemId& item);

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

  // Depth first from start through its children and following siblings: the first item with
  // that label (compared with case) and kind.
  wxTreeItemId FindItem(const wxTreeItemId& start, const std::string& label, int kind) const;
  // Expands or collapses the item, its following siblings and everything below them.
  void ExpandAll(const wxTreeItemId& first, bool expand);
  // Finds the page's item by name and selects it, or (selectObject) its primary selected
  // object's item; rebuildBranch refreshes the page's item first. False when not found.
  bool SelectPage(CKivraMenuPage* page, bool rebuildBranch, bool selectObject);
  wxTreeItemId FindPageItem(const std::string& name) const;

  // Selects without reporting the change through the selection hook.
  void SelectQuietly(const wxTreeItemId& item);

  Hooks& GetHooks() { return m_hooks; }
  CQXEvent& GlobalsRecord() { return m_globals; }
  CDesignDoc& Document() const { return m_doc; }

  bool m_bShowEvents = false;
  bool m_bShowQuickActions = false;
  // Set while the frame updates the tree: selection changes do not reach the hook.
  bool m_bUpdating = false;
  // Kinds that may be dragged.
  int m_nDragMask = kNodePage | kNodeObject;

 private:
  SExplorerFill Fill();
  void AppendNodes(const wxTreeItemId& parent, const std::vector<SExplorerNode>& nodes);
  void RestoreExpansion(const wxTreeItemId& item);
  uint32_t* StateSlot(const wxTreeItemId& item) const;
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
  CQXEvent m_globals{"Global Functions", ""};
  wxTreeItemId m_dragItem;
  bool m_bFilling = false;
};
