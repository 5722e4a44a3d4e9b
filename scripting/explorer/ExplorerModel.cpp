/*
 * Builds the node tree that the project trees display and answers questions about it. A project
 * node gathers page nodes, which gather object nodes, and the fill options travel down unchanged
 * to decide which event and quick-action children appear. Nodes borrow pointers to the project's
 * elements and to their state words, so they are usable only while those elements stay in place.
 * The lookup functions return pointers into the node tree, which must outlive them in turn.
 */
#include "scripting/explorer/ExplorerModel.h"

#include "document/DesignDoc.h"
#include "document/KivraMenuPage.h"
#include "objects/KivraBaseObject.h"
#include "scripting/AutorunAction.h"

namespace {

// Null slots in the list are passed over, so a node's position among its siblings need not match
// the event's index.
void AppendEvents(CEventList& events, std::vector<SExplorerNode>& out) {
  for (auto& e : events)
    if (e)
      out.push_back(
          {kNodeEvent, e->Name, e.get(), EventImage(e->Script), e->TreeStates.data(), {}});
}

// An object without quick actions still gets one item, with null item and state pointers, so that
// the tree has something to show and open.
void AppendQuickActions(CKivraBaseObject& object, std::vector<SExplorerNode>& out) {
  if (object.QuickActions.empty()) {
    out.push_back({kNodeQuickAction, "Quick Action", nullptr, kImageQuickActionNone, nullptr, {}});
    return;
  }
  for (auto& action : object.QuickActions) {
    // The cast also yields null for an empty slot or an action of another class; both get the
    // "none" image and no state words.
    auto* autorun = dynamic_cast<CAutorunActionBase*>(action.get());
    const bool none = !autorun || autorun->Type == AAT_NONE;
    out.push_back({kNodeQuickAction,
                   "Quick Action",
                   action.get(),
                   none ? kImageQuickActionNone : kImageQuickActionSet,
                   autorun ? autorun->TreeStates.data() : nullptr,
                   {}});
  }
}

// The node is pushed before it is tested and popped when its whole subtree fails, so the chain
// holds exactly the path from the root to the node being looked at.
bool FindChain(const SExplorerNode& node, std::string_view label, int kind,
               std::vector<const SExplorerNode*>& chain) {
  chain.push_back(&node);
  if (node.kind == kind && node.label == label) return true;
  for (const auto& c : node.children)
    if (FindChain(c, label, kind, chain)) return true;
  chain.pop_back();
  return false;
}

}  // namespace

int GetObjectImage(int32_t kind, bool visibleAtDesignTime) {
  int hidden;
  switch (kind) {
    case DOT_BUTTON:
      hidden = 20;
      break;
    case DOT_LABEL:
      hidden = 21;
      break;
    case DOT_PARAGRAPH:
      hidden = 22;
      break;
    case DOT_IMAGE:
      hidden = 23;
      break;
    case DOT_VIDEO:
      hidden = 24;
      break;
    case DOT_FLASH:
      hidden = 25;
      break;
    case DOT_WEB:
      hidden = 26;
      break;
    case DOT_HOTSPOT:
      hidden = 27;
      break;
    case DOT_INPUT:
      hidden = 28;
      break;
    case DOT_LISTBOX:
      hidden = 29;
      break;
    case DOT_COMBOBOX:
      hidden = 30;
      break;
    case DOT_PROGRESS:
      hidden = 31;
      break;
    case DOT_TREE:
      hidden = 32;
      break;
    case DOT_PLUGIN:
      hidden = 33;
      break;
    default:
      return kImageObjectVisibleFirst;
  }
  // Visible images run from 4 to 17 and hidden ones from 20 to 33 in the same order, hence the
  // distance of 16: a list box is 29 hidden and 13 visible.
  return visibleAtDesignTime ? hidden - 16 : hidden;
}

int EventImage(const std::string& script) {
  return script.empty() ? kImageEventEmpty : kImageEvent;
}

bool HasQuickActionItem(const CKivraBaseObject& object) {
  return object.Type != DOT_PLUGIN && object.FindEvent("On Click") != nullptr;
}

// The quick-action items come before the events, whatever the order of the object's own data.
SExplorerNode BuildObjectNode(CKivraBaseObject& object, const SExplorerFill& fill) {
  SExplorerNode node{kNodeObject,
                     object.Name,
                     &object,
                     GetObjectImage(object.Type, object.VisibleAtDesignTime != 0),
                     object.TreeStates.data(),
                     {}};
  if (fill.showQuickActions && HasQuickActionItem(object))
    AppendQuickActions(object, node.children);
  if (fill.showEvents) AppendEvents(object.Events, node.children);
  return node;
}

SExplorerNode BuildPageNode(CKivraMenuPage& page, const SExplorerFill& fill) {
  SExplorerNode node{kNodePage, page.Name, &page, kImagePage, page.TreeStates.data(), {}};
  if (fill.showEvents) AppendEvents(page.Events, node.children);
  // The page keeps its objects back to front; the tree shows the front-most first.
  for (auto it = page.Objects.rbegin(); it != page.Objects.rend(); ++it)
    if (*it) node.children.push_back(BuildObjectNode(**it, fill));
  return node;
}

SExplorerNode BuildProjectNodes(CDesignDoc& doc, const SExplorerFill& fill) {
  // A node's state pointer stands for three words, so a shorter array is treated as no stored
  // state at all.
  uint32_t* states =
      doc.m_explorerItemStates.size() >= 3 ? doc.m_explorerItemStates.data() : nullptr;
  SExplorerNode root{kNodeProject, "Project", nullptr, kImageProject, states, {}};
  // The "Global Functions" item appears with the events even when no record was passed; it then
  // has a null item and the empty image.
  if (fill.showEvents) {
    // The global functions are one record per tree; their state is never kept.
    const std::string script = fill.globals ? fill.globals->Script : std::string();
    root.children.push_back(
        {kNodeGlobalFunctions, "Global Functions", fill.globals, EventImage(script), nullptr, {}});
    AppendEvents(doc.m_projectInfo.Events, root.children);
  }
  const int count = doc.GetPageCount();
  for (int i = 0; i < count; ++i)
    if (CKivraMenuPage* page = doc.GetPage(i)) root.children.push_back(BuildPageNode(*page, fill));
  return root;
}

std::string JoinItemPath(const std::vector<std::string>& labels) {
  std::string path;
  for (size_t i = 0; i < labels.size(); ++i) {
    if (i) path += ',';
    path += labels[i];
  }
  return path;
}

// The chain includes both the root and the match. A failed search leaves it empty, which
// NodeChainPath turns into an empty path.
std::vector<const SExplorerNode*> FindNodeChain(const SExplorerNode& root, std::string_view label,
                                                int kind) {
  std::vector<const SExplorerNode*> chain;
  if (!FindChain(root, label, kind, chain)) chain.clear();
  return chain;
}

std::string NodeChainPath(const std::vector<const SExplorerNode*>& chain) {
  std::vector<std::string> labels;
  for (const SExplorerNode* n : chain) labels.push_back(n->label);
  return JoinItemPath(labels);
}

// The cases are tested in order: without a request to select, the selection stays, and a named
// primary object decides before the tree's own selection is considered. With no primary object, a
// selected object item is out of date and is cleared.
ExplorerPageSelection DecidePageSelection(const SPageSelectionInput& in) {
  if (!in.selectObject) return ExplorerPageSelection::kKeep;
  if (!in.primaryName.empty())
    return in.objectItemFound ? ExplorerPageSelection::kSelectObject
                              : ExplorerPageSelection::kClear;
  // No object is selected on the page: an event or quick action of that page stays selected.
  if (in.selectedKind != -1 && in.selectedKind != kNodeObject && !in.selectedParentPage.empty() &&
      in.selectedParentPage == in.pageName)
    return ExplorerPageSelection::kKeep;
  return ExplorerPageSelection::kClear;
}

// The dragged-or-below test counts only over this tree; over another window the drop goes there
// regardless of it.
ExplorerDrop ClassifyDrop(bool overWindow, bool overThisTree, bool targetIsDraggedOrBelow) {
  if (!overWindow) return ExplorerDrop::kNone;
  if (!overThisTree) return ExplorerDrop::kOnWindow;
  return targetIsDraggedOrBelow ? ExplorerDrop::kNone : ExplorerDrop::kOnItem;
}
