#pragma once
// What the project trees show, as plain data: the project, its global functions and events,
// its pages in page-table order with their events and objects (front-most first), each object
// with its quick-action item and its events. The Project Explorer pane, the project tree dialog
// and the script explorer fill their tree controls from these nodes and decide with the rules
// below, so that everything a tree shows and decides can be checked without a display.
// Building reads the project and never changes it: an object without a quick action gets an
// item that stands for the "None" action without one being added to the object.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CDesignDoc;
class CKivraBaseObject;
class CKivraMenuPage;
class CQXEvent;

// Single bits, so that a set of kinds fits in a mask.
enum ExplorerNodeKind : int {
  kNodeProject = 1,
  kNodeGlobalFunctions = 2,
  kNodeEvent = 4,
  kNodeQuickAction = 8,
  kNodePage = 16,
  kNodeObject = 32,
};
inline constexpr int kExplorerAllKinds = 63;

// The tree's image list, in this order.
enum ExplorerImage : int {
  kImageProject = 0,
  kImagePage = 1,
  kImageEventEmpty = 2,  // also "Global Functions" without script
  kImageEvent = 3,
  kImageObjectVisibleFirst = 4,  // 14 kinds, see GetObjectImage
  kImageQuickActionSet = 18,
  kImageQuickActionNone = 19,
  kImageObjectHiddenFirst = 20,  // the same 14 kinds hidden at design time
  kExplorerImageCount = 34,
};
// The object kinds in image order: button, label, paragraph, image, video, Flash, web, hotspot,
// input, list box, combo box, progress, tree, plug-in. A kind outside DesignObjectType gives 4.
int GetObjectImage(int32_t kind, bool visibleAtDesignTime);
int EventImage(const std::string& script);

// The item-state bits a tree keeps in an element's tree-state word of its slot (the values of
// the stored words).
inline constexpr uint32_t kTreeStateExpanded = 0x20;
inline constexpr uint32_t kTreeStateSelected = 0x02;
inline constexpr uint32_t kTreeStateBits = kTreeStateExpanded | kTreeStateSelected;
// word with the bits of mask taken from itemState; its other bits stay.
inline uint32_t MergeTreeState(uint32_t word, uint32_t itemState, uint32_t mask) {
  return (word & ~mask) | (itemState & mask);
}

struct SExplorerNode {
  ExplorerNodeKind kind = kNodeProject;
  std::string label;
  // The event, quick action, page or object the node stands for; null for the project and for
  // the quick-action item of an object that has none.
  void* item = nullptr;
  int image = kImageProject;
  // The element's three tree-state words; null where none are kept.
  uint32_t* states = nullptr;
  std::vector<SExplorerNode> children;
};

struct SExplorerFill {
  bool showEvents = false;
  bool showQuickActions = false;
  // The record that stands for the global functions text.
  CQXEvent* globals = nullptr;
};

SExplorerNode BuildProjectNodes(CDesignDoc& doc, const SExplorerFill& fill);
SExplorerNode BuildPageNode(CKivraMenuPage& page, const SExplorerFill& fill);
SExplorerNode BuildObjectNode(CKivraBaseObject& object, const SExplorerFill& fill);
// The quick-action item is offered for objects with an "On Click" event, plug-ins excepted.
bool HasQuickActionItem(const CKivraBaseObject& object);

// Labels from the root down, joined by ",": "Project,Page1,Button1,On Click".
std::string JoinItemPath(const std::vector<std::string>& labels);
// The nodes from root down to the first node, depth first, with that label (compared with
// case) and kind; empty when there is none.
std::vector<const SExplorerNode*> FindNodeChain(const SExplorerNode& root, std::string_view label,
                                                int kind);
std::string NodeChainPath(const std::vector<const SExplorerNode*>& chain);

// What selecting a page does to the tree's selection (the page item itself is never selected).
enum class ExplorerPageSelection { kKeep, kSelectObject, kClear };
struct SPageSelectionInput {
  bool selectObject = false;
  // The page's primary selected object, and whether its item lies below the page's item.
  std::string primaryName;
  bool objectItemFound = false;
  // The item selected in the tree: its kind (-1 none) and the name of the page it belongs to
  // through its parent (empty when its parent is no item of a page).
  int selectedKind = -1;
  std::string selectedParentPage;
  std::string pageName;
};
ExplorerPageSelection DecidePageSelection(const SPageSelectionInput& in);

// Where a drag that ends goes: nowhere (no window, or onto the dragged item or below it), to
// another window, or onto this tree's drop target.
enum class ExplorerDrop { kNone, kOnWindow, kOnItem };
ExplorerDrop ClassifyDrop(bool overWindow, bool overThisTree, bool targetIsDraggedOrBelow);
