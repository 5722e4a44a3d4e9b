/*
 * Checks the tree object without its window: arithmetic on dotted node indexes, the default items,
 * and the trip of a node structure through the binary record and through XML. A node owns its
 * first child and its next sibling, while Previous is a plain link back to the sibling before it.
 * Numbering is a step of its own, so a new tree has empty indexes until RenumberNodes has walked
 * it. LongTree builds the structures for the size and damage tests, which follow the links in
 * loops because the chains reach 100000 nodes.
 */
#include <gtest/gtest.h>

#include <string>

#include "objects/KivraTreeObject.h"
#include "objects/QXFont.h"
#include "platform/framework/Archive.h"
#include "tests/objects/ObjectTestSupport.h"

namespace {

TEST(TreeNodeIndex, Operations) {
  struct Case {
    const char* index;
    int last;
    const char* parent;
    const char* next;
    const char* previous;
    const char* firstChild;
    int depth;
  };
  // An empty string stands for "no such index". Numbers start at 1, so "1.1" has no previous
  // sibling, and "9" goes on to "10", which shows that the last number is counted up as a number
  // and not as a character.
  const Case cases[] = {
      {"", -1, "", "", "", "", 0},
      {"3", 3, "", "4", "2", "3.1", 1},
      {"9", 9, "", "10", "8", "9.1", 1},
      {"1.1", 1, "1", "1.2", "", "1.1.1", 2},
      {"1.2.3", 3, "1.2", "1.2.4", "1.2.2", "1.2.3.1", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    CTreeNodeIndex i(c.index);
    EXPECT_EQ(i.GetLastNumber(), c.last);
    EXPECT_EQ(i.GetParent(), c.parent);
    EXPECT_EQ(i.GetNextSibling(), c.next);
    EXPECT_EQ(i.GetPreviousSibling(), c.previous);
    EXPECT_EQ(i.GetFirstChild(), c.firstChild);
    if (*c.index) {
      EXPECT_EQ(i.GetDepth(), c.depth);
    }
  }
  // Positions count from 0: in "1.2.3" position 1 holds 2, and position 3 lies past the end and
  // gives -1.
  EXPECT_EQ(CTreeNodeIndex("1.2.3").GetNumberAt(1), 2);
  EXPECT_EQ(CTreeNodeIndex("1.2.3").GetNumberAt(3), -1);
}

TEST(TreeNodeIndex, Compare) {
  struct Case {
    const char* a;
    const char* b;
    int result;
  };
  // The result says where a lies seen from b: 0 is the same node, 2 an earlier sibling, 3 a node
  // inside b, -1 an ancestor of b, and 1 a place after b, even at another depth as with "1.4.1"
  // and "1.3".
  const Case cases[] = {
      {"1.2", "1.3", 2}, {"1.3", "1.2", 1}, {"1.3", "1.3", 0},
      {"1.3.1", "1.3", 3}, {"1.4.1", "1.3", 1}, {"1", "1.1", -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CTreeNodeIndex(c.a).Compare(CTreeNodeIndex(c.b)), c.result) << c.a << " " << c.b;
}

TEST(TreeObject, NewTreeHoldsTheDefaultItemsNumberedAsTheViewDoes) {
  CKivraTreeObject tree;
  ASSERT_TRUE(tree.Root && tree.Root->Data);
  EXPECT_EQ(tree.Root->Data->Text, "Item 1");
  EXPECT_EQ(tree.Root->Data->Data, "Data for Item 1");
  EXPECT_EQ(tree.Root->Data->Expanded, 1);
  ASSERT_TRUE(tree.Root->Child && tree.Root->Child->Sibling);
  EXPECT_EQ(tree.Root->Child->Data->Text, "Sub Item 1");
  EXPECT_EQ(tree.Root->Child->Sibling->Data->Data, "Data for Sub Item 2");
  EXPECT_EQ(tree.Root->Child->Sibling->Previous, tree.Root->Child.get());
  EXPECT_EQ(tree.Root->Child->Data->NodeIndex.Index, "");
  EXPECT_EQ(tree.Font.Height, PointSizeToLogicalHeight(9));

  // The walk starts from an empty index and gives the root "1", then builds the children's indexes
  // on their parent's.
  CTreeNodeIndex index;
  CKivraTreeObject::RenumberNodes(tree.Root.get(), index);
  EXPECT_EQ(tree.Root->Data->NodeIndex.Index, "1");
  EXPECT_EQ(tree.Root->Child->Data->NodeIndex.Index, "1.1");
  EXPECT_EQ(tree.Root->Child->Sibling->Data->NodeIndex.Index, "1.2");
}

// A chain of n top-level nodes, the last one with a chain of depth nested first children.
std::unique_ptr<CTreeNode> LongTree(int siblings, int depth) {
  auto root = std::make_unique<CTreeNode>();
  CTreeNode* node = root.get();
  // The count starts at 1 because the root is already the first sibling. LongTree(3, 1) gives
  // "s1", "s2", a third node without data, and below it "deepest". With depth 0 the last sibling
  // itself becomes "deepest".
  for (int i = 1; i < siblings; ++i) {
    node->Data = std::make_unique<CTreeNodeData>();
    node->Data->Text = "s" + std::to_string(i);
    node = node->NewSibling();
  }
  for (int i = 0; i < depth; ++i) node = node->NewChild();
  node->Data = std::make_unique<CTreeNodeData>();
  node->Data->Text = "deepest";
  return root;
}

TEST(TreeObject, LongSiblingChainsAndDeepTreesNeedNoRecursion) {
  // Deep enough that a recursive writer, reader or destructor would overflow the stack.
  constexpr int kSiblings = 100000;
  constexpr int kDepth = 100000;
  CKivraTreeObject tree;
  tree.Root = LongTree(kSiblings, kDepth);
  std::vector<uint8_t> bytes = kwtest::StoreRecord(tree);

  CKivraTreeObject back;
  platform::Archive in(bytes);
  back.Serialize(in);
  ASSERT_TRUE(in.IsOk()) << in.GetErrorText();
  EXPECT_TRUE(in.IsAtEnd());
  // The root counts as the first sibling. The link check inside the loop is fatal, so one broken
  // Previous ends the test instead of reporting thousands of failures.
  int siblings = 1;
  CTreeNode* node = back.Root.get();
  while (node->Sibling) {
    ASSERT_EQ(node->Sibling->Previous, node);
    node = node->Sibling.get();
    ++siblings;
  }
  int depth = 0;
  while (node->Child) {
    node = node->Child.get();
    ++depth;
  }
  EXPECT_EQ(siblings, kSiblings);
  EXPECT_EQ(depth, kDepth);
  ASSERT_TRUE(node->Data);
  EXPECT_EQ(node->Data->Text, "deepest");


  // Numbering walks a long level without recursion too.
  CKivraTreeObject flat;
  // Depth 0 matters here: it puts data on the last sibling, whose index is read below.
  flat.Root = LongTree(kSiblings, 0);
  CTreeNodeIndex index;
  CKivraTreeObject::RenumberNodes(flat.Root.get(), index);
  const CTreeNode* last = flat.Root.get();
  while (last->Sibling) last = last->Sibling.get();
  EXPECT_EQ(last->Data->NodeIndex.Index, std::to_string(kSiblings));
}

TEST(TreeObject, DamagedNodeRecordsFailWithoutBuildingNodes) {
  CKivraTreeObject tree;
  tree.Root = LongTree(3, 1);
  std::vector<uint8_t> bytes = kwtest::StoreRecord(tree);
  // Turn the last node's sibling flag on: the record claims a node that is not there.
  bytes[bytes.size() - 4] = 1;
  CKivraTreeObject back;
  platform::Archive in(bytes);
  // The outcome is read from the archive's state, so a caller has to ask IsOk after loading.
  back.Serialize(in);
  EXPECT_FALSE(in.IsOk());
}

TEST(TreeObject, LoadingReplacesTheTree) {
  CKivraTreeObject empty;
  // The constructor fills in default items, so the root must be dropped to store an empty tree.
  empty.Root.reset();
  std::vector<uint8_t> bytes = kwtest::StoreRecord(empty);
  CKivraTreeObject back;  // holds the default items
  platform::Archive in(bytes);
  back.Serialize(in);
  ASSERT_TRUE(in.IsOk());
  EXPECT_EQ(back.Root, nullptr);
}

}  // namespace

namespace {

using kwtest::ObjectXml;
using kwtest::ReadObjectXml;
using kwtest::WriteObjectXml;

std::string Squeeze(std::string s) {
  std::string out;
  // Only line breaks are dropped. Spaces stay, so indentation in the written XML would make the
  // comparison fail.
  for (char c : s)
    if (c != '\r' && c != '\n') out += c;
  return out;
}

TEST(TreeObjectXml, LevelsAreConsecutiveNodesWithChildrenNested) {
  CKivraTreeObject tree;
  tree.Root = std::make_unique<CTreeNode>();
  tree.Root->NewChild();  // a child without data
  // NewSibling returns the node it made, so this chain yields three top-level nodes. In the text,
  // node_sibling is 1 where another node of the same level follows and 0 on the last one.
  tree.Root->NewSibling()->NewSibling();
  CXmlDocument doc;
  doc.AddElement("Test");
  ASSERT_TRUE(tree.WriteTreeXml(doc));
  EXPECT_EQ(Squeeze(doc.GetDocText()),
            "<Test><Tree><TreeRootCreated>1</TreeRootCreated>"
            "<tree_node><node_children><tree_node><node_sibling>0</node_sibling></tree_node>"
            "</node_children><node_sibling>1</node_sibling></tree_node>"
            "<tree_node><node_sibling>1</node_sibling></tree_node>"
            "<tree_node><node_sibling>0</node_sibling></tree_node></Tree></Test>");
}

TEST(TreeObjectXml, TreeElementRules) {
  // Without "Tree" the default items stay; "Tree" without "TreeRootCreated" empties the tree.
  CKivraTreeObject kept;
  ASSERT_TRUE(ReadObjectXml(kept, ObjectXml("<Options/>")));
  ASSERT_TRUE(kept.Root && kept.Root->Data);
  EXPECT_EQ(kept.Root->Data->Text, "Item 1");
  CKivraTreeObject emptied;
  // The node element is there, but without the marker element before it the root stays null.
  ASSERT_TRUE(ReadObjectXml(emptied, ObjectXml("<Tree><tree_node/></Tree>")));
  EXPECT_EQ(emptied.Root, nullptr);
  // Nodes are sought after "TreeRootCreated"; a node element without data reads without data.
  CKivraTreeObject after;
  ASSERT_TRUE(ReadObjectXml(
      after, ObjectXml("<Tree><TreeRootCreated>1</TreeRootCreated><tree_node><KWSTreeData>"
                       "<Text>A</Text></KWSTreeData><node_sibling>1</node_sibling></tree_node>"
                       "<tree_node/></Tree>")));
  ASSERT_TRUE(after.Root && after.Root->Data && after.Root->Sibling);
  EXPECT_EQ(after.Root->Data->Text, "A");
  EXPECT_EQ(after.Root->Data->ImageIndex, -1);
  EXPECT_EQ(after.Root->Sibling->Data, nullptr);
  EXPECT_EQ(after.Root->Sibling->Previous, after.Root.get());
}

TEST(TreeObjectXml, LongLevelsRoundTripWithoutRecursion) {
  constexpr int kNodes = 5000;
  CKivraTreeObject tree;
  tree.Root = LongTree(kNodes, 50);
  const std::string text = WriteObjectXml(tree);
  CKivraTreeObject back;
  ASSERT_TRUE(ReadObjectXml(back, text));
  // Comparing the second text with the first covers the whole structure without walking it.
  EXPECT_EQ(WriteObjectXml(back), text);
}

}  // namespace
