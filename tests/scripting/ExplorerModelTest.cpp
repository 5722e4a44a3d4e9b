// What the project trees show and decide, without a display.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "objects/DesignObjectFactory.h"
#include "scripting/AutorunAction.h"
#include "scripting/explorer/ExplorerModel.h"
#include "tests/document/DesignDocTestSupport.h"

namespace {

// Pages "A" and "B"; A holds (back to front) Button1, a hidden Label1 and an Input1.
class ExplorerModel : public kwtest::DesignDocTest {
 protected:
  // Objects are appended back to front, so Input1, added last, is the front-most and the trees
  // list it first.
  void SetUp() override {
    DesignDocTest::SetUp();
    MakePages("AB");
    Add("Button1", DOT_BUTTON);
    Add("Label1", DOT_LABEL)->VisibleAtDesignTime = 0;
    Add("Input1", DOT_INPUT);
  }
  // The page owns the object after the move. The raw pointer is taken before it and stays good as
  // long as the page keeps the object.
  CKivraBaseObject* Add(const std::string& name, int kind, int page = 0) {
    auto object = CreateObjectOfType(kind);
    object->Name = name;
    CKivraBaseObject* added = object.get();
    doc->GetPage(page)->Objects.push_back(std::move(object));
    return added;
  }
  // "label(kind)" of the nodes below node, depth first, children in brackets.
  static std::string Outline(const SExplorerNode& node) {
    // A leaf gives just its label and kind, such as "B(16)"; a page with one object would give
    // "A(16)[Input1(32)]".
    std::string out = node.label + "(" + std::to_string(node.kind) + ")";
    if (node.children.empty()) return out;
    out += "[";
    for (size_t i = 0; i < node.children.size(); ++i)
      out += (i ? " " : "") + Outline(node.children[i]);
    return out + "]";
  }
  // Returns the first child with that label, or null. The pointer leads into n, so with a
  // temporary tree it may be used only within the same full expression.
  static const SExplorerNode* Child(const SExplorerNode& n, const std::string& label) {
    for (const auto& k : n.children)
      if (k.label == label) return &k;
    return nullptr;
  }
};

TEST_F(ExplorerModel, PagesListObjectsFrontMostFirstWithoutEvents) {
  // Label1 is hidden at design time and is listed all the same. The empty options leave out
  // events, quick actions and global functions.
  EXPECT_EQ(Outline(BuildProjectNodes(*doc, {})),
            "Project(1)[A(16)[Input1(32) Label1(32) Button1(32)] B(16)]");
  // Without pages: the root alone, or with the global functions and the project's events.
  doc->DeletePageAt(1, false);
  // The pages are deleted from the last to the first, so the index of the remaining one does not
  // shift.
  doc->DeletePageAt(0, false);
  doc->m_projectInfo.Events.clear();
  // One known event replaces the project's own, which makes the expected outline exact.
  doc->m_projectInfo.Events.push_back(std::make_unique<CQXEvent>("On Startup", ""));
  CQXEvent globals("Global Functions", "");
  // The project has an event by now, but without the first flag neither it nor the global
  // functions appear.
  EXPECT_EQ(Outline(BuildProjectNodes(*doc, {})), "Project(1)");
  EXPECT_EQ(Outline(BuildProjectNodes(*doc, {true, false, &globals})),
            "Project(1)[Global Functions(2) On Startup(4)]");
}

TEST_F(ExplorerModel, PageEventsComeFirstAndTheQuickActionPrecedesTheObjectsEvents) {
  CQXEvent globals("Global Functions", "", "function f() end");
  // The first flag asks for events and the second for quick actions; the pointer supplies the
  // global functions, whose script here is not empty.
  const SExplorerNode root = BuildProjectNodes(*doc, {true, true, &globals});
  EXPECT_EQ(root.children[0].image, kImageEvent);
  const SExplorerNode* page = Child(root, "A");
  ASSERT_TRUE(page);
  // The number is taken from the page itself, so the test holds whatever events a new page comes
  // with.
  const size_t events = doc->GetPage(0)->Events.size();
  ASSERT_GT(events, 0u);
  for (size_t i = 0; i < events; ++i) EXPECT_EQ(page->children[i].kind, kNodeEvent);
  // The first child after the page's events is the front-most object.
  EXPECT_EQ(page->children[events].label, "Input1");
  const SExplorerNode* button = Child(*page, "Button1");
  // More than one child means the quick action and at least one event, so the loop below has
  // something to check.
  ASSERT_TRUE(button && button->children.size() > 1);
  EXPECT_EQ(button->children[0].kind, kNodeQuickAction);
  EXPECT_EQ(button->children[0].label, "Quick Action");
  for (size_t i = 1; i < button->children.size(); ++i)
    EXPECT_EQ(button->children[i].kind, kNodeEvent);
  // Empty global functions show the empty variant.
  globals.Script.clear();
  // The image is chosen while the tree is built, so the changed script shows only in a new tree.
  EXPECT_EQ(BuildProjectNodes(*doc, {true, true, &globals}).children[0].image, kImageEventEmpty);
}

TEST_F(ExplorerModel, QuickActionItemsFollowTheClickEventAndLeaveTheModelAlone) {
  // Goes on page B and gets a click event, so that only its being a plug-in can keep the quick
  // action away.
  CKivraBaseObject* plugin = Add("Plugin1", DOT_PLUGIN, 1);
  plugin->Events.push_back(std::make_unique<CQXEvent>("On Click", ""));
  CKivraBaseObject* button = doc->GetPage(0)->FindObjectByName("Button1");
  ASSERT_TRUE(button->QuickActions.empty());

  // With events off and quick actions on, a quick-action item is the only child an object can
  // have.
  const SExplorerNode root = BuildProjectNodes(*doc, {false, true, nullptr});
  const SExplorerNode* pageA = Child(root, "A");
  const SExplorerNode* node = Child(*pageA, "Button1");
  ASSERT_EQ(node->children.size(), 1u);
  EXPECT_EQ(node->children[0].image, kImageQuickActionNone);
  // There is an item to show but no action behind it yet, so it points at nothing.
  EXPECT_EQ(node->children[0].item, nullptr);
  EXPECT_TRUE(button->QuickActions.empty()) << "building the tree adds no quick action";
  // No click event, or a plug-in object: no quick-action item.
  EXPECT_TRUE(Child(*pageA, "Input1")->children.empty());
  EXPECT_TRUE(Child(*Child(root, "B"), "Plugin1")->children.empty());
  // Without the flag there is none either.
  EXPECT_TRUE(Child(*Child(BuildProjectNodes(*doc, {}), "A"), "Button1")->children.empty());

  // A set action shows its own image and keeps its words as the item's state.
  auto exit = std::make_unique<CAutorunActionExit>();
  exit->Type = AAT_EXIT;
  // Kept because the button takes over ownership in the next line; the pointer stays valid while
  // the action is in its list.
  CAutorunActionExit* action = exit.get();
  button->QuickActions.push_back(std::move(exit));
  // Building the single object's node is enough here; the options mean the same as for the whole
  // tree.
  const SExplorerNode set = BuildObjectNode(*button, {false, true, nullptr});
  EXPECT_EQ(set.children[0].image, kImageQuickActionSet);
  EXPECT_EQ(set.children[0].item, action);
  // Compares addresses: the node refers to the action's own words and holds no copy of them.
  EXPECT_EQ(set.children[0].states, action->TreeStates.data());
  // An action object of type AAT_NONE is shown like no action at all, although it is still in the
  // list.
  action->Type = AAT_NONE;
  EXPECT_EQ(BuildObjectNode(*button, {false, true, nullptr}).children[0].image,
            kImageQuickActionNone);
}

TEST(ExplorerImages, ObjectKindsMapToTheImageListHiddenOnesSixteenFurther) {
  struct Case {
    int32_t kind;
    // The index for a hidden object. The visible one is 16 lower, so a button has 20 when hidden
    // and 4 when visible.
    int hidden;
  };
  const Case cases[] = {{DOT_BUTTON, 20},  {DOT_LABEL, 21},    {DOT_PARAGRAPH, 22},
                        {DOT_IMAGE, 23},   {DOT_VIDEO, 24},    {DOT_FLASH, 25},
                        {DOT_WEB, 26},     {DOT_HOTSPOT, 27},  {DOT_INPUT, 28},
                        {DOT_LISTBOX, 29}, {DOT_COMBOBOX, 30}, {DOT_PROGRESS, 31},
                        {DOT_TREE, 32},    {DOT_PLUGIN, 33}};
  for (const Case& c : cases) {
    EXPECT_EQ(GetObjectImage(c.kind, false), c.hidden) << c.kind;
    EXPECT_EQ(GetObjectImage(c.kind, true), c.hidden - 16) << c.kind;
  }
  // Kinds outside the table get 4 in both states, the visible button's image, without the shift
  // for hidden ones.
  for (int32_t other : {13, 39, 41, -1, int32_t(DOT_ALL)}) {
    EXPECT_EQ(GetObjectImage(other, false), 4) << other;
    EXPECT_EQ(GetObjectImage(other, true), 4) << other;
  }
}

TEST_F(ExplorerModel, ItemPathsJoinTheLabelsFromTheRoot) {
  // A name of more than one letter makes the page's part of the joined path easy to tell from the
  // rest.
  doc->GetPage(0)->Name = "Page1";
  const SExplorerNode root = BuildProjectNodes(*doc, {true, true, nullptr});
  EXPECT_EQ(NodeChainPath(FindNodeChain(root, "Project", kNodeProject)), "Project");
  // The first "On Click" depth first is the front-most clickable object's.
  EXPECT_EQ(NodeChainPath(FindNodeChain(root, "On Click", kNodeEvent)),
            "Project,Page1,Label1,On Click");
  const SExplorerNode* button = Child(*Child(root, "Page1"), "Button1");
  // The chain starts at the node given, not at the root, so the same event has a shorter path
  // here.
  EXPECT_EQ(NodeChainPath(FindNodeChain(*button, "On Click", kNodeEvent)), "Button1,On Click");
  // Label and kind must both match; otherwise the chain comes back empty.
  EXPECT_TRUE(FindNodeChain(root, "On Click", kNodePage).empty());
  EXPECT_TRUE(FindNodeChain(root, "on click", kNodeEvent).empty()) << "labels compare with case";
}

TEST_F(ExplorerModel, NodesCarryTheirElementsTreeStateWords) {
  // No global functions are passed in, yet with events on their item is still the root's first
  // child.
  const SExplorerNode root = BuildProjectNodes(*doc, {true, true, nullptr});
  // The nodes point into the state words of the document, its pages, objects and events, so a tree
  // is only good while those exist.
  EXPECT_EQ(root.states, doc->m_explorerItemStates.data());
  EXPECT_EQ(root.children[0].states, nullptr) << "the global functions keep no state";
  const SExplorerNode* page = Child(root, "A");
  EXPECT_EQ(page->states, doc->GetPage(0)->TreeStates.data());
  const SExplorerNode* button = Child(*page, "Button1");
  CKivraBaseObject* object = doc->GetPage(0)->FindObjectByName("Button1");
  EXPECT_EQ(button->states, object->TreeStates.data());
  // The last child matches the last event, which shows that the events keep their order behind the
  // quick action.
  EXPECT_EQ(button->children.back().states, object->Events.back()->TreeStates.data());
}

TEST(ExplorerTreeState, OnlyTheTreesBitsChangeInAStoredWord) {
  struct Case {
    // Bits in the mask come from state and the others stay as in word. With word 0x02, state 0x20
    // and the expanded bit as mask, 0x02 stays and 0x20 is added, giving 0x22.
    uint32_t word, state, mask, expected;
  };
  const Case cases[] = {
      {0, 0x22, kTreeStateBits, 0x22},
      {34, 0, kTreeStateBits, 0},
      {0xFFFF0000u, 0x20, kTreeStateBits, 0xFFFF0020u},  // other bits of the word stay
      {0x02, 0x20, kTreeStateExpanded, 0x22},            // the pane keeps the expanded bit only
      {0x22, 0x00, kTreeStateExpanded, 0x02},
      {0, 0x0F, kTreeStateBits, 0x02},  // item bits beyond the two are dropped
  };
  for (const Case& c : cases)
    EXPECT_EQ(MergeTreeState(c.word, c.state, c.mask), c.expected) << c.word << " " << c.state;
}

TEST(ExplorerPageSelection, RulesOfSelectingAPage) {
  using S = ExplorerPageSelection;
  struct Case {
    const char* what;
    // The rows give, in order: whether an object is asked for, its name, whether it was found, the
    // kind of the selected item (-1 for none), that item's page, and the page being selected.
    SPageSelectionInput in;
    S expected;
  };
  // The first row has an object that was found and still keeps the selection, so the opening flag
  // decides before the rest. After that a name decides by found or missing, and only without a
  // name do the selected item's kind and page count.
  const Case cases[] = {
      {"no object asked for", {false, "Button1", true, kNodeObject, "A", "A"}, S::kKeep},
      {"primary object found", {true, "Button1", true, kNodeEvent, "A", "A"}, S::kSelectObject},
      {"primary object missing", {true, "Gone", false, kNodeEvent, "A", "A"}, S::kClear},
      {"event of the page stays", {true, "", false, kNodeEvent, "A", "A"}, S::kKeep},
      {"quick action of the page stays", {true, "", false, kNodeQuickAction, "A", "A"}, S::kKeep},
      {"an object goes", {true, "", false, kNodeObject, "A", "A"}, S::kClear},
      {"another page's event goes", {true, "", false, kNodeEvent, "B", "A"}, S::kClear},
      {"a project event goes", {true, "", false, kNodeEvent, "", "A"}, S::kClear},
      {"nothing selected", {true, "", false, -1, "", "A"}, S::kClear},
  };
  for (const Case& c : cases) EXPECT_EQ(DecidePageSelection(c.in), c.expected) << c.what;
}

TEST(ExplorerDrops, DropsOnTheDraggedItemOrBelowItReachNobody) {
  struct Case {
    bool overWindow, overTree, belowDragged;
    ExplorerDrop expected;
  };
  // Being over the tree outranks being over the window, and lying on or below the dragged item
  // cancels the drop altogether.
  const Case cases[] = {
      {false, false, false, ExplorerDrop::kNone},
      {true, false, false, ExplorerDrop::kOnWindow},
      {true, true, false, ExplorerDrop::kOnItem},
      {true, true, true, ExplorerDrop::kNone},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ClassifyDrop(c.overWindow, c.overTree, c.belowDragged), c.expected)
        << c.overWindow << c.overTree << c.belowDragged;
}

}  // namespace
