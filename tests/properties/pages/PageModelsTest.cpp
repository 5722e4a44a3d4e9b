// The rules of the property pages that need no window: the edit box's menu states, input-mask
// presets, first-file sizing and fonts, the tree items model, the list row model and print
// pagination.
#include <gtest/gtest.h>

#include "objects/ButtonFile.h"
#include "objects/KivraButtonObject.h"
#include "objects/KivraFlashObject.h"
#include "objects/KivraImageObject.h"
#include "objects/KivraTreeObject.h"
#include "platform/spell/SpellChecker.h"
#include "properties/pages/KWS50Edit.h"
#include "properties/pages/ListItemsGrid.h"
#include "properties/pages/MLTextEditDlg.h"
#include "properties/pages/ObjectSettingsPages.h"
#include "properties/pages/SmallValueDlgs.h"
#include "properties/pages/SpellCheckEdit.h"
#include "properties/pages/TreeItemsModel.h"
#include "tests/properties/pages/PageTestSupport.h"

namespace {

// Cut and delete need a selection and a writable box, copy needs just the selection, and paste
// needs a writable box and something to paste. Select-all is off once the selection covers the
// whole text, as with 0 to 5 of 5, or when the text is empty. Clear stays on in each case, even
// for a read-only or empty box.
TEST(EditBoxMenu, ReadOnlyOffersNothingThatChangesTheTextButClearText) {
  struct Case {
    bool readOnly, canUndo;
    long from, to, length;
    bool canPaste;
    SEditMenuState want;
  };
  //            undo   cut    copy   paste  del    selAll clear
  const Case cases[] = {
      {false, true, 1, 3, 5, true, {true, true, true, true, true, true, true}},
      {false, false, 2, 2, 5, false, {false, false, false, false, false, true, true}},
      {true, true, 1, 3, 5, true, {false, false, true, false, false, true, true}},
      {true, false, 0, 0, 5, true, {false, false, false, false, false, true, true}},
      // Everything selected already, or nothing to select.
      {false, false, 0, 5, 5, false, {false, true, true, false, true, false, true}},
      {false, false, 0, 0, 0, false, {false, false, false, false, false, false, true}},
  };
  for (const Case& c : cases) {
    const SEditMenuState s = EditMenuStateFor(c.readOnly, c.canUndo, c.from, c.to, c.length, c.canPaste);
    // The rows have no names, so the index tells which one failed.
    const std::string at = std::to_string(&c - cases);
    EXPECT_EQ(s.undo, c.want.undo) << at;
    EXPECT_EQ(s.cut, c.want.cut) << at;
    EXPECT_EQ(s.copy, c.want.copy) << at;
    EXPECT_EQ(s.paste, c.want.paste) << at;
    EXPECT_EQ(s.del, c.want.del) << at;
    EXPECT_EQ(s.selectAll, c.want.selectAll) << at;
    EXPECT_EQ(s.clearText, c.want.clearText) << at;
  }
  // Each backslash of the path comes out as two, while blanks stay. The literals are escaped
  // themselves: the input holds single backslashes and the result double ones.
  EXPECT_EQ(ScriptPathText("Kivra\\Docs\\a b.txt"), "Kivra\\\\Docs\\\\a b.txt");
}

// The mask is added only if no preset starts with it. An empty mask is a prefix of every preset
// and "(###" is one of the phone preset, so both return the plain list.
TEST(InputMask, PresetsThenTheMaskWhenNoPresetBeginsWithIt) {
  const std::vector<std::string> presets = {"####-####-####-####", "###\\.###\\.###\\.###",
                                            "(###) ###-####", "##/##/####", "#####", "?#? #?#"};
  EXPECT_EQ(InputMaskEntries("##/##/####"), presets);
  EXPECT_EQ(InputMaskEntries(""), presets);
  EXPECT_EQ(InputMaskEntries("(###"), presets);
  // A mask of its own goes after the presets, which leaves their positions unchanged.
  std::vector<std::string> own = presets;
  own.push_back("AAA");
  EXPECT_EQ(InputMaskEntries("AAA"), own);
  // A preset's prefix in other case still counts as listed.
  EXPECT_EQ(InputMaskEntries("?#? #?#").size(), 6u);
}

TEST(FirstFileSizing, ImageFlashAndButtonFileSizeTheObject) {
  kwtest::CTempFolder dir;
  kwtest::WriteFile(dir.Path("p.png"), kwtest::SolidPng(30, 12, 0xFF00FF00));
  CKivraImageObject image;
  // Left and Top stay fixed and the far corner moves: 5 + 30 gives 35 and 7 + 12 gives 19,
  // whatever Right and Bottom held before.
  image.Left = 5, image.Top = 7, image.Right = 100, image.Bottom = 100;
  EXPECT_TRUE(SizeObjectToImageFile(image, dir.Path("p.png")));
  EXPECT_EQ(image.Right, 35);
  EXPECT_EQ(image.Bottom, 19);
  // A file that cannot be read reports false and keeps the size set by the call before.
  EXPECT_FALSE(SizeObjectToImageFile(image, dir.Path("none.png")));
  EXPECT_EQ(image.Right, 35);

  // A movie narrower than 20 is widened to 20 while its height stays. A size of 0 by 0 is not
  // raised to that minimum but treated like an unreadable file, and both give 200 by 150.
  struct Case {
    std::string movie;
    int width, height;
  } cases[] = {{kwtest::FlashMovie(10, 300), 20, 300},
               {kwtest::FlashMovie(640, 480), 640, 480},
               {kwtest::FlashMovie(0, 0), 200, 150},
               {"not a movie", 200, 150}};
  for (const Case& c : cases) {
    kwtest::WriteFile(dir.Path("m.swf"), c.movie);
    // A new object for each case keeps the size of one movie from showing up in the next.
    CKivraFlashObject flash;
    flash.Left = 10, flash.Top = 10;
    SizeObjectToFlashMovie(flash, dir.Path("m.swf"));
    EXPECT_EQ(flash.Right - flash.Left, c.width) << c.width;
    EXPECT_EQ(flash.Bottom - flash.Top, c.height) << c.height;
  }

  // Six equal faces of 48 by 16 go into the archive beside the manifest that lists them; the
  // button must take its size from the faces.
  std::map<std::string, std::string> files;
  std::vector<std::string> faces;
  for (int i = 0; i < 6; ++i) {
    faces.push_back("f" + std::to_string(i) + ".png");
    files[faces.back()] = kwtest::SolidPng(48, 16, 0xFF0000FF);
  }
  files["_manifest.xml"] = kwtest::ButtonManifest(faces, 50, 50, "<FontColor>FF8000</FontColor>");
  kwtest::WriteZip(dir.Path("b.btn"), files);
  CButtonFile file;
  // Stops here on failure, because the colour checks at the end index into the loaded States.
  ASSERT_TRUE(file.Load(dir.Path("b.btn")));
  CKivraButtonObject button;
  button.Left = 2, button.Top = 3;
  SButtonFileFields fields;
  ApplyFirstButtonFile(button, file, 96, fields);
  EXPECT_EQ(button.Right - button.Left, 48);
  EXPECT_EQ(button.Bottom - button.Top, 16);
  EXPECT_EQ(button.Cursor, 1);
  EXPECT_EQ(button.Font.FontName, "Verdana");
  // 9 * 96 / 72 gives 12, stored as a negative height.
  EXPECT_EQ(button.Font.Height, -12);  // 9 points at 96 pixels per inch
  EXPECT_EQ(button.Font.Weight, 700);
  EXPECT_EQ(fields.caption, "Go");
  // Compared with the loaded states rather than with a written-out number, so this checks which
  // state feeds which field: state 0 the up colour and state 3 the down colour.
  EXPECT_EQ(fields.up, file.States[0].FontColor);
  EXPECT_EQ(fields.down, file.States[3].FontColor);
}

TEST(FontChoice, EveryFieldAndTheAntiAliasChoiceAreStored) {
  CQXFont font;
  SLogFont chosen;
  chosen.lfFaceName = "Serif";
  chosen.lfHeight = -20;
  chosen.lfWeight = 700;
  chosen.lfItalic = 1;
  // Any non-zero flag is stored as 1, so 255 must not arrive as it is. Underline is not set here
  // and has to come out as 0.
  chosen.lfStrikeOut = 255;
  chosen.lfCharSet = 2;
  // The anti-alias choice travels as a separate argument, since it is not taken from the chosen
  // font.
  ApplyFontChoice(font, chosen, false);
  EXPECT_EQ(font.FontName, "Serif");
  EXPECT_EQ(font.Height, -20);
  EXPECT_EQ(font.Weight, 700);
  EXPECT_EQ(font.Italic, 1);
  EXPECT_EQ(font.Underline, 0);
  EXPECT_EQ(font.StrikeOut, 1);
  EXPECT_EQ(font.CharacterSet, 2);
  EXPECT_EQ(font.AntiAlias, 0);
}

// a (a1 (a11, a12), a2), b, c (c1)
CTreeItemsModel SampleTree() {
  // The data is derived from the text, "d-a1" for "a1", so a test can tell after a move that both
  // still belong to the same item.
  auto item = [](const char* text, std::vector<STreeItem> children = {}) {
    STreeItem i;
    i.Text = text;
    i.Data = std::string("d-") + text;
    i.Children = std::move(children);
    return i;
  };
  CTreeItemsModel m;
  m.Roots = {item("a", {item("a1", {item("a11"), item("a12")}), item("a2")}), item("b"),
             item("c", {item("c1")})};
  return m;
}

// Writes a level as a comma-separated list with the children of an item in brackets, calling
// itself for each deeper level. The sample tree gives "a(a1(a11,a12),a2),b,c(c1)". Only texts
// appear, so data has to be checked separately.
std::string Shape(const std::vector<STreeItem>& level) {
  std::string s;
  for (const STreeItem& i : level) {
    if (!s.empty()) s += ",";
    s += i.Text;
    if (!i.Children.empty()) s += "(" + Shape(i.Children) + ")";
  }
  return s;
}

// A path holds one zero-based index per level, so {0, 0, 1} is a12. A move that succeeds rewrites
// the caller's path to the item's new place: a12 moved left ends at {0, 1}, right after a1. A
// refused move, also one for a path without an item such as {7}, leaves path and tree unchanged.
TEST(TreeItemsModel, MovesCarryTheSubtreeAndFollowTheRules) {
  struct Case {
    const char* move;
    TreePath from;
    bool done;
    TreePath to;
    const char* shape;
  };
  const Case cases[] = {
      {"up", {1}, true, {0}, "b,a(a1(a11,a12),a2),c(c1)"},
      {"up", {0}, false, {0}, "a(a1(a11,a12),a2),b,c(c1)"},
      {"up", {0, 0}, false, {0, 0}, "a(a1(a11,a12),a2),b,c(c1)"},
      {"down", {0, 0}, true, {0, 1}, "a(a2,a1(a11,a12)),b,c(c1)"},
      {"down", {2}, false, {2}, "a(a1(a11,a12),a2),b,c(c1)"},
      // Left: right after the parent, one level up; a top-level item has no parent.
      {"left", {0, 0}, true, {1}, "a(a2),a1(a11,a12),b,c(c1)"},
      {"left", {0, 0, 1}, true, {0, 1}, "a(a1(a11),a12,a2),b,c(c1)"},
      {"left", {1}, false, {1}, "a(a1(a11,a12),a2),b,c(c1)"},
      // Right: the last child of the previous sibling.
      {"right", {2}, true, {1, 0}, "a(a1(a11,a12),a2),b(c(c1))"},
      {"right", {1}, true, {0, 2}, "a(a1(a11,a12),a2,b),c(c1)"},
      {"right", {0}, false, {0}, "a(a1(a11,a12),a2),b,c(c1)"},
      {"right", {7}, false, {7}, "a(a1(a11,a12),a2),b,c(c1)"},
  };
  for (const Case& c : cases) {
    // Moves change the tree in place, so every case starts from a new one.
    CTreeItemsModel m = SampleTree();
    TreePath path = c.from;
    const std::string move = c.move;
    const bool done = move == "up" ? m.MoveUp(path) : move == "down" ? m.MoveDown(path)
                      : move == "left" ? m.MoveLeft(path) : m.MoveRight(path);
    EXPECT_EQ(done, c.done) << c.move << " " << c.shape;
    EXPECT_EQ(path, c.to) << c.move << " " << c.shape;
    EXPECT_EQ(Shape(m.Roots), c.shape) << c.move;
    // Looked up through the rewritten path, and only after a successful move, because the refused
    // path {7} has no item to dereference.
    if (done) { EXPECT_EQ(m.Get(path)->Data, "d-" + m.Get(path)->Text); }
  }
}

TEST(TreeItemsModel, AddRemoveAndTheObjectRoundTrip) {
  CKivraTreeObject tree;
  tree.CreateDefaultItems();
  CTreeItemsModel m = CTreeItemsModel::FromObject(tree);
  const std::size_t before = m.CountAll();
  ASSERT_GT(before, 1u);
  // The copy shares nothing with the object: editing it leaves the object's nodes alone.
  const std::string firstText = tree.Root->Data->Text;
  // The edit is made on the copy only; it reaches the object with StoreInto further down.
  m.Roots[0].Text = "Changed";
  EXPECT_EQ(tree.Root->Data->Text, firstText);

  // An empty parent path stands for the top level. Add appends the item as the last one there and
  // returns its path.
  const TreePath added = m.Add({}, STreeItem{});
  EXPECT_EQ(added, TreePath{m.Roots.size() - 1});
  EXPECT_EQ(m.Get(added)->Text, "New Item");
  EXPECT_EQ(m.Get(added)->Data, "New Data");
  const TreePath child = m.Add({0}, STreeItem{});
  EXPECT_EQ(child, (TreePath{0, m.Roots[0].Children.size() - 1}));
  // No item has the path {9, 9}. An empty result can mean only failure, since the path of an added
  // item holds at least one index.
  EXPECT_TRUE(m.Add({9, 9}, STreeItem{}).empty());

  m.StoreInto(tree);
  ASSERT_TRUE(tree.Root);
  EXPECT_EQ(tree.Root->Data->Text, "Changed");
  // The object numbers its nodes from 1, while the paths of the model count from 0.
  EXPECT_EQ(tree.Root->Data->NodeIndex.Index, "1");
  CTreeItemsModel again = CTreeItemsModel::FromObject(tree);
  EXPECT_EQ(Shape(again.Roots), Shape(m.Roots));
  // Two more than at the start: the top-level item and the child. The refused Add must not have
  // left anything behind.
  EXPECT_EQ(again.CountAll(), before + 2);

  // Deleting every item leaves no root, and an editor opened again shows nothing.
  while (!again.Roots.empty()) EXPECT_TRUE(again.Remove({0}));
  EXPECT_FALSE(again.Remove({0}));
  again.StoreInto(tree);
  EXPECT_FALSE(tree.Root);
  EXPECT_TRUE(CTreeItemsModel::FromObject(tree).Roots.empty());
}

// A chain of `levels` items, each the only child of the one before; the path of the deepest.
CTreeItemsModel DeepTree(int levels, TreePath& deepest) {
  CTreeItemsModel m;
  deepest.clear();
  // Points at the list that takes the next item. Each list gets one item before the pointer steps
  // into that item's children, so no list grows again and moves what the pointer refers to.
  std::vector<STreeItem>* level = &m.Roots;
  for (int i = 0; i < levels; ++i) {
    level->push_back(STreeItem{});
    // The path gains a zero per level, so three levels give {0, 0, 0}.
    deepest.push_back(0);
    level = &level->back().Children;
  }
  return m;
}

// Items nest no deeper than a saved project opens again: adding under the deepest level or
// moving a subtree right past it is refused, and changes nothing.
TEST(TreeItemsModel, NestingStopsAtTheDepthAProjectOpens) {
  TreePath deepest;
  CTreeItemsModel full = DeepTree(kMaxTreeDepth, deepest);
  EXPECT_FALSE(full.CanAdd(deepest));
  EXPECT_TRUE(full.Add(deepest, STreeItem{}).empty());
  // Dropping the last index gives the item one level above the deepest. A child added there sits
  // beside the deepest item, exactly at the limit, and is still accepted.
  TreePath parent(deepest.begin(), deepest.end() - 1);
  EXPECT_TRUE(full.CanAdd(parent));
  EXPECT_EQ(full.Add(parent, STreeItem{}).size(), deepest.size());
  // The chain plus the one accepted item; the refused one does not count.
  EXPECT_EQ(full.CountAll(), std::size_t(kMaxTreeDepth) + 1);

  // Moving right puts the item's whole subtree one level deeper.
  struct Case {
    int levels;  // of the chain under the second top-level item
    bool moves;
  } cases[] = {{1, true}, {kMaxTreeDepth - 1, true}, {kMaxTreeDepth, false}};
  for (const Case& c : cases) {
    TreePath unused;
    CTreeItemsModel m = DeepTree(c.levels, unused);
    // The empty item in front pushes the chain to index 1 and gives it a previous sibling to move
    // under. Without it the move would be refused for another reason than depth.
    m.Roots.insert(m.Roots.begin(), STreeItem{});
    TreePath path{1};
    // Under its sibling the chain reaches one level further: kMaxTreeDepth - 1 levels then just
    // fit, and kMaxTreeDepth levels are one too many. Both questions are asked before the move,
    // because the move changes path and tree.
    EXPECT_EQ(m.CanMoveRight(path), c.moves) << c.levels;
    EXPECT_EQ(m.IsTooDeepToMoveRight(path), !c.moves) << c.levels;
    EXPECT_EQ(m.MoveRight(path), c.moves) << c.levels;
    // After a move only the front item is left at the top level; after a refusal both are.
    EXPECT_EQ(m.Roots.size(), c.moves ? 1u : 2u) << c.levels;
  }
}

// The list owns its items through unique_ptr and therefore cannot be filled from an initializer
// list directly.
CListBoxItemList Items(std::initializer_list<std::pair<const char*, const char*>> list) {
  CListBoxItemList items;
  for (const auto& [t, d] : list) items.push_back(std::make_unique<CListBoxItem>(t, d));
  return items;
}

// Joins the texts of rows 1 to `rows`. An empty row shows as nothing between two commas, as in
// "d,,e".
std::string Texts(const CListRowModel& m, int rows) {
  std::string s;
  for (int r = 1; r <= rows; ++r) s += (r > 1 ? "," : "") + m.Row(r).text;
  return s;
}

// A selection in the order first row, first column, last row, last column. With the default column
// it covers text and data, columns 1 and 2; a default-built SCellRange means that nothing is
// selected.
SCellRange Rows(int first, int last, int col = 1) { return {first, col, last, col + 1}; }

TEST(ListRowModel, RowCountsKeepAnEmptyRowAfterTheItems) {
  // The count includes the heading row 0. It is at least 301, which leaves rows 1 to 300 for
  // items, and otherwise the number of items plus 2. With 299 items row 300 is still empty; with
  // 300 items row 301 has to be added.
  for (auto [k, rows] : {std::pair<int, int>{0, 301}, {2, 301}, {298, 301}, {299, 301}, {300, 302}, {400, 402}}) {
    CListBoxItemList items;
    for (int i = 0; i < k; ++i) items.push_back(std::make_unique<CListBoxItem>("t" + std::to_string(i), ""));
    CListRowModel m;
    m.Load(items);
    EXPECT_EQ(m.GridRowCount(), rows) << k;
    EXPECT_TRUE(m.Row(m.LastRow()).IsEmpty()) << k;
    // Item k - 1 stands in row k because of the heading row.
    if (k) { EXPECT_EQ(m.Row(k).text, "t" + std::to_string(k - 1)); }
  }
  CListRowModel m;
  m.Load(Items({{"a", "1"}}));
  // Column 0 shows the row's own number, also for rows without an item.
  EXPECT_EQ(m.Cell(7, 0), "7");
  // Typing into the last row adds one below it; elsewhere nothing.
  EXPECT_FALSE(m.GrowAfterEdit(299));
  EXPECT_TRUE(m.GrowAfterEdit(300));
  EXPECT_EQ(m.GridRowCount(), 302);
}

// Each command returns the row it ended on, or -1 if it did nothing. Sort answers with a bool
// instead.
TEST(ListRowModel, RowCommandsWorkOnTheFirstSelectedRowOnly) {
  CListRowModel m;
  m.Load(Items({{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}, {"e", "5"}, {"f", "6"}, {"g", "7"}}));
  // Nothing selected: nothing happens.
  EXPECT_EQ(m.InsertRow(SCellRange{}), -1);
  EXPECT_EQ(m.DeleteRow(SCellRange{}), -1);
  EXPECT_EQ(m.MoveRowUp(SCellRange{}), -1);
  EXPECT_FALSE(m.Sort(SCellRange{}, true));
  EXPECT_EQ(Texts(m, 7), "a,b,c,d,e,f,g");

  // Row 3 changes places with row 2, and the data goes along with the text.
  EXPECT_EQ(m.MoveRowUp(Rows(3, 3)), 2);
  EXPECT_EQ(Texts(m, 3), "a,c,b");
  EXPECT_EQ(m.Row(2).data, "3");
  // The first row has nowhere to go upwards, nor the last one downwards.
  EXPECT_EQ(m.MoveRowUp(Rows(1, 1)), -1);
  EXPECT_EQ(m.MoveRowDown(Rows(m.LastRow(), m.LastRow())), -1);
  // Rows 1 and 2 are selected but just row 1 moves, turning "a,c,b" into "c,a,b".
  EXPECT_EQ(m.MoveRowDown(Rows(1, 2)), 2);
  EXPECT_EQ(Texts(m, 3), "c,a,b");

  const int rows = m.GridRowCount();
  // Adds a single empty row before row 5, however many rows are selected. The delete below takes
  // out that one row again, so order and count return to what they were.
  EXPECT_EQ(m.InsertRow(Rows(5, 7)), 5);
  EXPECT_EQ(m.GridRowCount(), rows + 1);
  EXPECT_EQ(Texts(m, 8), "c,a,b,d,,e,f,g");
  EXPECT_EQ(m.DeleteRow(Rows(5, 7)), 5);
  EXPECT_EQ(Texts(m, 7), "c,a,b,d,e,f,g");
  EXPECT_EQ(m.GridRowCount(), rows);
  // The count includes the heading, so this number is one past the last row and names none.
  EXPECT_EQ(m.InsertRow(Rows(rows, rows)), -1);
}

TEST(ListRowModel, SortingKeepsEmptyCellsLastInBothDirections) {
  CListRowModel m;
  m.Load(Items({{"banana", "x"}, {"", "only data"}, {"Apple", ""}, {"apple", "y"}}));
  // The selection only chooses the column by its first one; all rows are sorted although one is
  // selected. Texts that differ just in case stay neighbours, and their order turns round with the
  // direction.
  ASSERT_TRUE(m.Sort(Rows(1, 1), true));
  EXPECT_EQ(Texts(m, 4), "Apple,apple,banana,");
  EXPECT_EQ(m.Row(4).data, "only data");
  ASSERT_TRUE(m.Sort(Rows(1, 1), false));
  EXPECT_EQ(Texts(m, 4), "banana,apple,Apple,");
  EXPECT_TRUE(m.Row(m.LastRow()).IsEmpty());
  // By the data column; a selection right of it sorts nothing.
  ASSERT_TRUE(m.Sort(SCellRange{2, 2, 2, 2}, true));
  // The data column now reads "only data", "x", "y" and last the empty cell of "Apple".
  EXPECT_EQ(m.Row(1).data, "only data");
  EXPECT_EQ(m.Row(2).data, "x");
  EXPECT_FALSE(m.Sort(SCellRange{1, 3, 1, 3}, true));

  // Reading back drops rows with both cells empty, also between items.
  m.InsertRow(Rows(2, 2));
  // Five rows are in use, the inserted empty one among them, which leaves four items; the "x" from
  // row 3 becomes the second.
  const CListBoxItemList items = m.ToItems();
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0]->Data, "only data");
  EXPECT_EQ(items[1]->Data, "x");
}

// Every character is 1 wide; lines wrap at the width and are 10 high.
class CFixedMeasurer : public ITextMeasurer {
 public:
  // Counts the wrapped lines, so 15 lines are 150 high and a page of height 100 holds ten.
  int WrappedHeight(std::string_view text, int width) override {
    ++calls;
    return int(WrapText(text, width, [](std::string_view s) { return int(s.size()); }).size()) * 10;
  }
  int calls = 0;
};

TEST(PrintPagination, PagesHoldWhatFitsAndEndOnAWordBoundary) {
  CFixedMeasurer measurer;
  EXPECT_TRUE(PaginateText("", 20, 100, measurer).empty());

  const std::string shortText = "one\ntwo\nthree";
  auto pages = PaginateText(shortText, 20, 100, measurer);
  ASSERT_EQ(pages.size(), 1u);
  // The count is in characters and includes the line breaks.
  EXPECT_EQ(pages[0].count, shortText.size());

  // 15 lines of "word NN" on a page of 10 lines.
  std::string longText;
  // Every line is 8 characters long, so page one takes the 80 characters of "word 10" to "word 19"
  // and page two begins with "word 20".
  for (int i = 0; i < 15; ++i) longText += "word " + std::to_string(10 + i) + "\n";
  pages = PaginateText(longText, 20, 100, measurer);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].start, 0u);
  // Pages follow each other without a gap or an overlap; the counts together make up the whole
  // text.
  EXPECT_EQ(pages[1].start, pages[0].count);
  EXPECT_EQ(pages[0].count + pages[1].count, longText.size());
  EXPECT_EQ(longText.substr(pages[1].start, 8), "word 20\n");

  // A word wider than the line and a page without blanks still move on.
  pages = PaginateText(std::string(500, 'x'), 20, 100, measurer);
  // 500 characters at 20 to a line make 25 lines, which need pages of 10, 10 and 5.
  EXPECT_EQ(pages.size(), 3u);

  // Cancelled while the first page is measured: a partial first page and nothing more.
  int pumps = 0;
  // The callback is asked repeatedly during the work and cancels by returning true, here from its
  // third call on.
  pages = PaginateText(longText, 20, 100, measurer, [&] { return ++pumps > 2; });
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_LT(pages[0].count, longText.size());
}

// Needs the English dictionary on the machine and is skipped without it.
TEST(SpellCheckSession, AnswersChangeIgnoreAndAddWords) {
  platform::spell::SpellChecker speller;
  if (speller.OpenDictionary(platform::spell::DefaultDictionaryPath()) != platform::spell::Ok)
    GTEST_SKIP() << "hunspell-en-us missing";
  kwtest::CTempFolder dir;
  // Sends the word added below into the temporary folder.
  speller.SetActiveCustomDictionaryPath(dir.Path("Custom.dic"));
  // Next stops at the next word in doubt, and Answer settles it and tells whether to go on. The
  // session works on its own text, which Text returns with the changes made.
  CSpellCheckSession s("Teh cat recieved a zorbl, recieved twice. Teh end", speller);
  ASSERT_TRUE(s.Next());
  EXPECT_EQ(s.Word(), "Teh");
  EXPECT_FALSE(s.Suggestions().empty());
  // Changes this occurrence only, so the later "Teh" is reported again.
  EXPECT_TRUE(s.Answer({SSpellAnswer::Change, "The"}));
  ASSERT_TRUE(s.Next());
  EXPECT_EQ(s.Word(), "recieved");
  // Covers the second "recieved" as well; the next stop is therefore "zorbl".
  EXPECT_TRUE(s.Answer({SSpellAnswer::IgnoreAll, ""}));
  ASSERT_TRUE(s.Next());
  EXPECT_EQ(s.Word(), "zorbl");
  EXPECT_TRUE(s.Answer({SSpellAnswer::Add, ""}));
  ASSERT_TRUE(s.Next());
  EXPECT_EQ(s.Word(), "Teh");
  // Stopping leaves the current word as it is and ends the session, so Next finds nothing more.
  EXPECT_FALSE(s.Answer({SSpellAnswer::Stop, ""}));
  EXPECT_FALSE(s.Next());
  EXPECT_EQ(s.Text(), "The cat recieved a zorbl, recieved twice. Teh end");
  // The added word is known to the speller itself, not just to the session.
  EXPECT_TRUE(speller.Check("zorbl"));
}

}  // namespace
