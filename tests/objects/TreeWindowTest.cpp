// The tree object's design-time control: filling from the node structure, numbering, the
// index operations and their result codes, and the image strip.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "objects/KivraTreeObject.h"
#include "objects/TreeWindow.h"
#include "tests/common/GuiTest.h"
#include "tests/objects/DrawTestSupport.h"

namespace {

std::unique_ptr<CTreeNodeData> NodeData(const std::string& text, int selected = 0, int expanded = 0) {
  auto d = std::make_unique<CTreeNodeData>();
  d->Text = text;
  // Data differs from Text so that a search by one cannot succeed through the other.
  d->Data = "data " + text;
  d->Selected = selected;
  d->Expanded = expanded;
  return d;
}

std::vector<std::string> VisibleTexts(const CTreeObjectWnd& wnd) {
  std::vector<std::string> v;
  // Two spaces stand for one level, so "  B1" is a child of a top-level node. Children of a closed
  // node are missing from the list.
  for (auto [item, depth] : wnd.GetVisibleItems()) v.push_back(std::string(depth * 2, ' ') + item->text);
  return v;
}

// A control holding three top-level nodes 1, 2, 3; node 2 has children 2.1 and 2.2.
struct TreeFixture : ::testing::Test {
  void SetUp() override {
    root = std::make_unique<CTreeNode>();
    root->Data = NodeData("A");
    CTreeNode* b = root->NewSibling();
    // B is stored as expanded; otherwise B1 and B2 would not count as visible.
    b->Data = NodeData("B", 0, 1);
    CTreeNode* b1 = b->NewChild();
    b1->Data = NodeData("B1");
    b1->NewSibling()->Data = NodeData("B2");
    b->NewSibling()->Data = NodeData("C");
    wnd.Create(DCS_CHILD, 0, wxRect(0, 0, 150, 150), nullptr, 7178);
    wnd.InsertNodes(wnd.GetRootItem(), root.get(), true);
  }
  // Members are destroyed in reverse order, so the control goes first, while the node data its
  // items point at still exists. Keep root declared before wnd.
  std::unique_ptr<CTreeNode> root;
  CTreeObjectWnd wnd;
};

void WriteBmp24(const std::string& path, int w, int h) {
  // Bitmap rows are padded to a multiple of four bytes: a width of 48 gives 144, which needs no
  // padding, and a width of 5 gives 15, rounded up to 16. The 54 bytes in front are the file
  // header of 14 and the info header of 40.
  const int row = (w * 3 + 3) & ~3;
  const uint32_t size = 54 + row * h;
  std::vector<unsigned char> b(size, 0);
  // Writes the value lowest byte first, as the bitmap format wants, whatever the byte order of the
  // machine.
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, size);
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(w));
  put32(22, static_cast<uint32_t>(h));
  // Planes and bits per pixel are 16-bit fields. Their high bytes are already zero from the
  // initial fill, as are the pixels, so the image is black.
  b[26] = 1;
  b[28] = 24;
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), size);
}

}  // namespace

TEST(TreeObjectDraw, NewTreeShowsDefaultItemsNumbered) {
  CKivraTreeObject obj;
  // The first Draw creates the control, fills it from the nodes and numbers them; a new object has
  // no indexes before that.
  obj.Draw(nullptr, nullptr, 0, 0);
  CTreeObjectWnd* wnd = obj.GetControlHwnd();
  ASSERT_NE(wnd, nullptr);
  EXPECT_EQ(VisibleTexts(*wnd), (std::vector<std::string>{"Item 1", "  Sub Item 1", "  Sub Item 2"}));
  EXPECT_EQ(obj.Root->Data->NodeIndex.Index, "1");
  EXPECT_EQ(obj.Root->Child->Data->NodeIndex.Index, "1.1");
  EXPECT_EQ(obj.Root->Child->Sibling->Data->NodeIndex.Index, "1.2");
  EXPECT_EQ(wnd->GetDlgCtrlID(), 7178);
  EXPECT_FALSE(wnd->IsWindowEnabled());
  EXPECT_TRUE(wnd->IsWindowVisible());
  // Each item carries its node's data and the data knows its item.
  auto rows = wnd->GetVisibleItems();
  // The link goes both ways: the item's param is the node's data, and TreeItem in that data is the
  // item. Replacing node data while the control lives would break both.
  EXPECT_EQ(rows[1].first->param, obj.Root->Child->Data.get());
  EXPECT_EQ(obj.Root->Child->Data->TreeItem, rows[1].first);

  // A second Draw keeps the window and only moves it to the new rectangle, so the pointer taken
  // above stays valid.
  obj.Left += 10;
  obj.Right += 10;
  obj.Draw(nullptr, nullptr, 0, 0);
  EXPECT_EQ(obj.GetControlHwnd(), wnd);
  EXPECT_EQ(wnd->GetWindowRect().x, 10);
}

TEST(TreeObjectDraw, StylesFollowTheFlags) {
  struct Case {
    int32_t borderMode, checkBoxes, hasLines;
    int frame;
    bool checks;
  } cases[] = {{0, 0, 1, 0, false}, {1, 0, 1, 1, false}, {2, 1, 0, 3, true}};
  for (const Case& c : cases) {
    CKivraTreeObject obj;
    obj.BorderMode = c.borderMode;
    obj.ShowCheckBoxes = c.checkBoxes;
    obj.HasLines = c.hasLines;
    obj.Draw(nullptr, nullptr, 0, 0);
    CTreeObjectWnd* wnd = obj.GetControlHwnd();
    ASSERT_NE(wnd, nullptr);
    EXPECT_EQ(wnd->GetFrameWidth(), c.frame) << c.borderMode;
    EXPECT_EQ((wnd->GetStyle() & DCS_TVS_CHECKBOXES) != 0, c.checks);
    EXPECT_EQ((wnd->GetStyle() & DCS_TVS_HASLINES) != 0, c.hasLines != 0);
  }
  // A fresh object shows the default style: lines and buttons are on, check boxes are off.
  CKivraTreeObject obj;
  EXPECT_EQ(obj.GetTreeStyle(), DCS_TVS_HASLINES | DCS_TVS_LINESATROOT | DCS_TVS_HASBUTTONS |
                                    DCS_TVS_SHOWSELALWAYS);
}

TEST(TreeObjectDraw, RootWithoutDataShowsNothing) {
  CKivraTreeObject obj;
  // The children of the root keep their data, yet they do not appear either: a root without data
  // leaves the control empty, though it is still created.
  obj.Root->Data.reset();
  obj.Draw(nullptr, nullptr, 0, 0);
  ASSERT_NE(obj.GetControlHwnd(), nullptr);
  EXPECT_EQ(obj.GetControlHwnd()->GetItemCount(), 0);
  // Hiding the object at design time takes effect on the next Draw, which removes the window
  // instead of just hiding it.
  obj.VisibleAtDesignTime = 0;
  obj.Draw(nullptr, nullptr, 0, 0);
  EXPECT_EQ(obj.GetControlHwnd(), nullptr);
}

TEST_F(TreeFixture, InsertNodesNumbersEveryLevel) {
  // NodeData sets no index, so these values were written into the node data by InsertNodes itself
  // while it filled the control.
  EXPECT_EQ(root->Data->NodeIndex.Index, "1");
  EXPECT_EQ(root->Sibling->Data->NodeIndex.Index, "2");
  EXPECT_EQ(root->Sibling->Child->Data->NodeIndex.Index, "2.1");
  EXPECT_EQ(root->Sibling->Child->Sibling->Data->NodeIndex.Index, "2.2");
  EXPECT_EQ(root->Sibling->Sibling->Data->NodeIndex.Index, "3");
  EXPECT_EQ(VisibleTexts(wnd), (std::vector<std::string>{"A", "B", "  B1", "  B2", "C"}));
  // The numbering equals the object's own.
  CTreeNodeIndex index;
  CKivraTreeObject::RenumberNodes(root.get(), index);
  EXPECT_EQ(root->Sibling->Child->Sibling->Data->NodeIndex.Index, "2.2");
}

TEST(TreeWindow, SelectionIsTheFirstSelectedOfAChain) {
  auto root = std::make_unique<CTreeNode>();
  root->Data = NodeData("A");
  CTreeNode* b = root->NewSibling();
  // B and C are both marked as selected, but the control holds a single selection, and the first
  // marked node in the chain gets it.
  b->Data = NodeData("B", 1);
  b->NewSibling()->Data = NodeData("C", 1);
  CTreeObjectWnd wnd;
  wnd.Create(DCS_CHILD, 0, wxRect(0, 0, 100, 100), nullptr, 1);
  wnd.InsertNodes(wnd.GetRootItem(), root.get(), true);
  ASSERT_NE(wnd.GetSelectedItem(), nullptr);
  EXPECT_EQ(wnd.GetSelectedItem()->text, "B");
}

TEST(TreeWindow, ImageIndexesAndStrip) {
  const std::string dir = ::testing::TempDir();
  const std::string strip = dir + "/tree_strip.bmp";
  const std::string jpeg = dir + "/tree_strip.jpg";
  WriteBmp24(strip, 48, 16);
  {
    std::ofstream f(jpeg, std::ios::binary);
    // The space after \xE0 also ends the hex escape; a letter from a to f in its place would be
    // read as part of the number.
    f << "\xFF\xD8\xFF\xE0 not a bitmap file at all";
  }
  auto root = std::make_unique<CTreeNode>();
  root->Data = NodeData("A");
  // An index of -1 means no image. Without a strip it is shown as image 0. With a strip it becomes
  // the number of images, here 3, one past the valid indexes 0 to 2.
  root->Data->ImageIndex = -1;
  auto second = root->NewSibling();
  second->Data = NodeData("B");
  second->Data->ImageIndex = 1;

  CTreeObjectWnd plain;
  plain.Create(DCS_CHILD, 0, wxRect(0, 0, 100, 100), nullptr, 1);
  // A file that is not a bitmap and a missing file both return false and leave the control without
  // an image list, still usable for the insert below.
  EXPECT_FALSE(plain.LoadImageList(jpeg, 0xFFFFFF));
  EXPECT_FALSE(plain.LoadImageList(dir + "/missing.bmp", 0xFFFFFF));
  plain.InsertNodes(plain.GetRootItem(), root.get(), true);
  EXPECT_FALSE(plain.HasImageList());
  EXPECT_EQ(plain.GetVisibleItems()[0].first->image, 0);

  CTreeObjectWnd images;
  images.Create(DCS_CHILD, 0, wxRect(0, 0, 100, 100), nullptr, 1);
  ASSERT_TRUE(images.LoadImageList(strip, 0xFFFFFF));
  // The strip is cut into images 16 pixels wide: 48 / 16 = 3.
  EXPECT_EQ(images.GetImageCount(), 3);
  images.InsertNodes(images.GetRootItem(), root.get(), true);
  auto rows = images.GetVisibleItems();
  EXPECT_EQ(rows[0].first->image, 3);          // past the last image: none shows
  EXPECT_EQ(rows[0].first->selectedImage, 3);
  EXPECT_EQ(rows[1].first->image, 1);
  EXPECT_EQ(rows[1].first->selectedImage, 1);  // -1 repeats the image
  std::remove(strip.c_str());
  std::remove(jpeg.c_str());
}

TEST_F(TreeFixture, FindNodeByMode) {
  struct Case {
    int mode;
    std::string text;
    const char* found;
  } cases[] = {{0, "2.2", "B2"}, {1, "C", "C"}, {2, "data B1", "B1"}, {1, "Z", nullptr},
               {7, "A", nullptr}};
  for (const Case& c : cases) {
    CTreeNodeData* d = wnd.FindNode(wnd.GetFirstVisibleRoot(), c.text, c.mode);
    if (!c.found) {
      EXPECT_EQ(d, nullptr) << c.mode << c.text;
      continue;
    }
    ASSERT_NE(d, nullptr) << c.mode << c.text;
    EXPECT_EQ(d->Text, c.found);
  }
  // Mode 3 looks for the Selected flag in the node data. Setting the flag directly is enough,
  // without telling the control.
  root->Sibling->Child->Sibling->Data->Selected = 1;
  CTreeNodeData* selected = wnd.FindNode(wnd.GetFirstVisibleRoot(), "", 3);
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(selected->Text, "B2");
}

TEST_F(TreeFixture, SelectAndExpandByIndex) {
  CTreeNodeIndex b2("2.2"), unknown("4"), empty(""), one("1"), two("2");
  // An empty index stands for the node that is selected at the moment.
  EXPECT_EQ(wnd.SelectNode(&empty, true), kTreeNoNode);  // nothing selected yet
  EXPECT_EQ(wnd.SelectNode(&b2, true), kTreeOk);
  EXPECT_EQ(wnd.GetSelectedItem()->text, "B2");
  // A change in the control is written back to the node data, so the flag and the selection agree.
  EXPECT_EQ(root->Sibling->Child->Sibling->Data->Selected, 1);
  EXPECT_EQ(wnd.SelectNode(&unknown, true), kTreeNoNode);
  EXPECT_EQ(wnd.SelectNode(nullptr, true), kTreeMissingArgument);
  EXPECT_EQ(wnd.SelectNode(&empty, false), kTreeOk);
  EXPECT_EQ(wnd.GetSelectedItem(), nullptr);
  EXPECT_EQ(root->Sibling->Child->Sibling->Data->Selected, 0);

  // Closing B takes its children out of the visible rows and clears Expanded in its data.
  EXPECT_EQ(wnd.ExpandNode(&two, false), kTreeOk);
  EXPECT_EQ(VisibleTexts(wnd), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(root->Sibling->Data->Expanded, 0);
  EXPECT_EQ(wnd.ExpandNode(&one, true), kTreeExpandFailed);  // a leaf cannot open
  EXPECT_EQ(wnd.ExpandNode(&unknown, true), kTreeNoNode);
}

TEST(TreeWindow, SelectNodeScrollsItIntoView) {
  auto root = std::make_unique<CTreeNode>();
  root->Data = NodeData("N1");
  CTreeNode* last = root.get();
  // The root is already N1, so the loop starts at 2 and the text of a node matches its index.
  for (int i = 2; i <= 40; ++i) {
    last = last->NewSibling();
    last->Data = NodeData("N" + std::to_string(i));
  }
  CTreeObjectWnd wnd;
  wnd.Create(DCS_CHILD, 0, wxRect(0, 0, 150, 100), nullptr, 1);
  wnd.InsertNodes(wnd.GetRootItem(), root.get(), true);
  EXPECT_EQ(wnd.GetTopIndex(), 0);
  CTreeNodeIndex index("40");
  EXPECT_EQ(wnd.SelectNode(&index, true), kTreeOk);
  const int top = wnd.GetTopIndex();
  EXPECT_GT(top, 0);
  EXPECT_LE(top, 39);
  // Node "40" is row 39 counted from 0. The row is in view if the first row plus the rows that fit
  // goes beyond 39: with items 20 pixels high, 100 / 20 = 5 rows fit, so the first row must be at
  // least 35.
  EXPECT_GT(top + 100 / wnd.GetItemHeight(), 39);
}

TEST(TreeWindow, InsertNodeResults) {
  CTreeObjectWnd wnd;
  wnd.Create(DCS_CHILD, 0, wxRect(0, 0, 100, 100), nullptr, 1);
  // The third argument of InsertNode is the index of the item the search starts from; the wanted
  // place is the index inside the data.
  CTreeNodeIndex start("1");
  auto deep = NodeData("deep");
  // A nested index needs a parent, and an empty control has none to offer.
  deep->NodeIndex.Index = "1.1";
  EXPECT_EQ(wnd.InsertNode(nullptr, deep.get(), &start), kTreeNoNode);  // empty control
  EXPECT_EQ(wnd.InsertNode(nullptr, nullptr, &start), kTreeMissingArgument);
  auto first = NodeData("first");
  // In an empty control a top-level index is accepted whatever its number, and the data is
  // renumbered from 5 to 1. Callers should read the index back after the call.
  first->NodeIndex.Index = "5";
  EXPECT_EQ(wnd.InsertNode(nullptr, first.get(), &start), kTreeOk);
  EXPECT_EQ(first->NodeIndex.Index, "1");

  HTREEITEM top = wnd.GetFirstVisibleRoot();
  // 2 lies after 1: appended after the last sibling.
  auto after = NodeData("after");
  after->NodeIndex.Index = "2";
  EXPECT_EQ(wnd.InsertNode(top, after.get(), &start), kTreeOk);
  EXPECT_EQ(after->NodeIndex.Index, "2");
  // 1.1 lies inside 1: its first child.
  auto child = NodeData("child");
  child->NodeIndex.Index = "1.1";
  EXPECT_EQ(wnd.InsertNode(top, child.get(), &start), kTreeOk);
  // 1 takes the place of the node at 1: before it.
  auto before = NodeData("before");
  before->NodeIndex.Index = "1";
  EXPECT_EQ(wnd.InsertNode(top, before.get(), &start), kTreeOk);
  // From a node without children, two levels below cannot be reached.
  auto far = NodeData("far");
  far->NodeIndex.Index = "1.1.1.1";
  EXPECT_EQ(wnd.InsertNode(wnd.GetFirstVisibleRoot(), far.get(), &start), kTreeNoNode);

  // The list leaves out children of closed items, so "first", now the second item, has to be
  // opened for "child" to show.
  wnd.GetFirstVisibleRoot()->next->expanded = true;
  EXPECT_EQ(VisibleTexts(wnd), (std::vector<std::string>{"before", "first", "  child", "after"}));
}

TEST_F(TreeFixture, BuildNodesFromControlCopiesTheStructure) {
  // The node passed in becomes the first of its level, and the others are hung below and beside
  // it. Its sibling's Previous points at this very object, so it must stay where it is.
  CTreeNode rebuilt;
  wnd.BuildNodesFromControl(wnd.GetFirstVisibleRoot(), &rebuilt);
  ASSERT_TRUE(rebuilt.Data);
  EXPECT_EQ(rebuilt.Data->Text, "A");
  EXPECT_NE(rebuilt.Data.get(), root->Data.get());  // owned copies
  ASSERT_TRUE(rebuilt.Sibling && rebuilt.Sibling->Child && rebuilt.Sibling->Child->Sibling);
  EXPECT_EQ(rebuilt.Sibling->Previous, &rebuilt);
  EXPECT_EQ(rebuilt.Sibling->Child->Sibling->Data->Text, "B2");
  EXPECT_EQ(rebuilt.Sibling->Child->Sibling->Data->NodeIndex.Index, "2.2");
  EXPECT_EQ(rebuilt.Sibling->Sibling->Data->Text, "C");
  EXPECT_FALSE(rebuilt.Sibling->Sibling->Sibling);
}

TEST(TreeWindow, LongChainsAndDeepTreesDoNotRecurse) {
  // Sibling chains are what a recursive walk would die on; depth is bounded by the index
  // texts, which grow with it.
  struct Case {
    // The index of a node at depth n takes 2n - 1 characters, so a chain of 3000 needs 3000 * 3000
    // = 9 million characters in total. That is why the deep case is so much smaller than the wide
    // one.
    bool deep;
    int count;
  } cases[] = {{false, 200000}, {true, 3000}};
  for (const Case& k : cases) {
    auto root = std::make_unique<CTreeNode>();
    CTreeNode* n = root.get();
    for (int i = 0; i < k.count; ++i) {
      // Nodes are stored as expanded so that the deep chain is visible to its end.
      n->Data = NodeData("n", 0, 1);
      // No node is added after the last one, so n ends on the deepest or last node, the one
      // checked below.
      if (i + 1 < k.count) n = k.deep ? n->NewChild() : n->NewSibling();
    }
    CTreeObjectWnd wnd;
    wnd.Create(DCS_CHILD, 0, wxRect(0, 0, 100, 100), nullptr, 1);
    wnd.InsertNodes(wnd.GetRootItem(), root.get(), true);
    EXPECT_EQ(wnd.GetItemCount(), k.count);
    EXPECT_EQ(wnd.GetVisibleItems().size(), static_cast<size_t>(k.count));
    if (k.deep) {
      EXPECT_EQ(n->Data->NodeIndex.GetDepth(), k.count);
    } else {
      EXPECT_EQ(n->Data->NodeIndex.Index, std::to_string(k.count));
    }
    // A text that no node has makes the search walk the whole structure. This call and the two
    // below pass if they return without exhausting the stack.
    EXPECT_EQ(wnd.FindNode(wnd.GetFirstVisibleRoot(), "missing", 1), nullptr);
    CTreeNode rebuilt;
    wnd.BuildNodesFromControl(wnd.GetFirstVisibleRoot(), &rebuilt);
    wnd.SetSubtreeExpanded(wnd.GetFirstVisibleRoot(), false);
  }
}

TEST(TreeObjectDraw, ReplacingTheNodesDropsTheWindow) {
  // The window's items point at the node data; a new structure must not leave them dangling.
  CKivraTreeObject obj;
  obj.Draw(nullptr, nullptr, 0, 0);
  ASSERT_NE(obj.GetControlHwnd(), nullptr);
  // Making new default items destroys the old node data, so the control goes with it; the next
  // Draw builds one whose items point at the new data.
  obj.CreateDefaultItems();
  EXPECT_EQ(obj.GetControlHwnd(), nullptr);
  obj.Draw(nullptr, nullptr, 0, 0);
  ASSERT_NE(obj.GetControlHwnd(), nullptr);
  EXPECT_EQ(obj.GetControlHwnd()->GetVisibleItems()[0].first->param, obj.Root->Data.get());
}

namespace {

// A strip of three 16 x 16 images: red, green, blue.
void WriteRgbStripBmp(const std::string& path) {
  // A row of 48 * 3 = 144 bytes is already a multiple of four, so no padding is added. Another
  // width may need it.
  const int w = 48, h = 16, row = w * 3;
  const uint32_t size = 54 + row * h;
  std::vector<unsigned char> b(size, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
  };
  b[0] = 'B', b[1] = 'M';
  put32(2, size), put32(10, 54), put32(14, 40), put32(18, w), put32(22, h);
  b[26] = 1, b[28] = 24;
  // x / 16 is 0, 1 or 2 and moves the set byte from red at offset 2 to green at 1 and blue at 0.
  // For x = 20 in the first row that is byte 54 + 60 + 2 - 1 = 115, the green one. The rows are
  // equal, so their order in the file does not matter.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b[54 + y * row + x * 3 + 2 - x / 16] = 0xFF;  // B, G, R order
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), size);
}

}  // namespace

TEST(TreeWindow, CheckBoxesShowTheUncheckedStateImage) {
  KW_REQUIRE_DISPLAY();
  const std::string strip = ::testing::TempDir() + "/tree_rgb_strip.bmp";
  WriteRgbStripBmp(strip);
  auto root = std::make_unique<CTreeNode>();
  root->Data = NodeData("A");
  root->Data->ImageIndex = 0;
  // Both passes fill a new control from the same nodes; only the strip differs.
  for (const bool withStrip : {false, true}) {
    CTreeObjectWnd wnd;
    wnd.Create(DCS_VISIBLE | DCS_TVS_CHECKBOXES, 0, wxRect(0, 0, 120, 60), nullptr, 1);
    wnd.m_clrBackground = 0xFFFFFF;
    if (withStrip) {
      ASSERT_TRUE(wnd.LoadImageList(strip, 0xFFFFFF));
    }
    wnd.InsertNodes(wnd.GetRootItem(), root.get(), true);
    kwtest::CCanvas canvas(120, 60);
    wnd.Paint(canvas.DC(), wxPoint(0, 0));
    // The middle of the first row, where both the check box and the image are drawn.
    const int cy = wnd.GetItemHeight() / 2;
    if (!withStrip) {
      // The standard box: a frame around a white, unchecked inside.
      EXPECT_EQ(canvas.Pixel(2, cy), 0x919191u);
      EXPECT_EQ(canvas.Pixel(8, cy), 0xFFFFFFu);
      continue;
    }
    // The strip is the state image list too: the unchecked state is its second image.
    EXPECT_EQ(canvas.Pixel(8, cy), 0x00FF00u);
    EXPECT_EQ(canvas.Pixel(24, cy), 0xFF0000u) << "the node's own image follows";
  }
  std::remove(strip.c_str());
}
