/*
 * Checks the plain rules behind the shell list as functions of their input, with no window: row
 * texts, going up, name patterns, sorting, type-ahead, new and changed names, and clipboard
 * formats. Most tests walk a table of cases and print the failing input. The sorting tests build
 * records with Item, try the comparator alone, then put the same kind of records through a model,
 * where a null record stands for the ".." row. The model and type-ahead tests depend on call
 * order, because each call works on what earlier calls left behind.
 */
#include <gtest/gtest.h>

#include <set>

#include "resources/ShellListModel.h"

namespace {

// Sizes are divided by 1024 and the remainder dropped, so 2047 gives 1 KB. The exception is 1 to
// 1023 bytes, which show 1 KB so that only an empty file reads 0 KB.
TEST(ShellListTextsTest, SizeTextsRoundDownToWholeKilobytesWithCommas) {
  const struct {
    uint64_t bytes;
    const char* text;
  } cases[] = {{0, "0 KB"},          {1, "1 KB"},           {1023, "1 KB"},
               {1024, "1 KB"},       {2047, "1 KB"},        {2048, "2 KB"},
               {1263616, "1,234 KB"}, {1024ull * 999, "999 KB"},
               {1024ull * 1000, "1,000 KB"}, {1024ull * 1234567, "1,234,567 KB"}};
  for (const auto& c : cases) EXPECT_EQ(ShellSizeText(c.bytes), c.text) << c.bytes;
}

TEST(ShellListTextsTest, ModifiedTextIsLocalTimeOnTwelveHourClock) {
  std::tm t{};
  t.tm_year = 2024 - 1900;
  t.tm_mon = 2;
  t.tm_mday = 5;
  t.tm_hour = 14;
  t.tm_min = 7;
  // A negative value makes mktime work out daylight saving for the date itself. A fixed 0 or 1
  // could shift the hour in some time zones.
  t.tm_isdst = -1;
  EXPECT_EQ(ShellTimeText(std::mktime(&t)), "03/05/2024 02:07 PM");
  t.tm_hour = 0;
  EXPECT_EQ(ShellTimeText(std::mktime(&t)), "03/05/2024 12:07 AM");
  // Zero means no known time and gives an empty text, not a date in 1970.
  EXPECT_EQ(ShellTimeText(0), "");
}

TEST(ShellListNavigationTest, GoingUpStopsAtTheStartFolderByWholeComponents) {
  // Going up needs current to lie strictly below start, with trailing slashes ignored on both. An
  // empty start sets no limit: even "/" can go up, to the empty path that ShellParentFolder gives
  // for it, and only there does it stop.
  const struct {
    const char* start;
    const char* current;
    bool canGoUp;
  } cases[] = {
      {"/data", "/data/images", true},
      {"/data", "/data", false},
      {"/data", "/data/", false},
      {"/data/", "/data", false},
      // Text that only begins like the start folder is outside it.
      {"/data", "/database/x", false},
      {"/data", "/database", false},
      {"/data", "/", false},
      {"", "/", true},
      {"", "/home/user", true},
      {"", "", false},
      {"/data", "", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ShellCanGoUp(c.start, c.current), c.canGoUp) << c.start << " | " << c.current;
  // The trailing slash goes before the last component is cut; otherwise the result would be
  // "/a/b", the same folder again.
  EXPECT_EQ(ShellParentFolder("/a/b/"), "/a");
  EXPECT_EQ(ShellParentFolder("/a"), "/");
  EXPECT_EQ(ShellParentFolder("/"), "");
}

TEST(ShellListNavigationTest, PatternsMatchFileNamesIgnoringCase) {
  const std::vector<std::string> jpg{"*.jpg"};
  EXPECT_TRUE(ShellNameMatches("photo.JPG", jpg));
  EXPECT_FALSE(ShellNameMatches("photo.jpeg", jpg));
  // The dot in the pattern is literal, so a bare "jpg" has nothing to match it.
  EXPECT_FALSE(ShellNameMatches("jpg", jpg));
  // "*" is every file, names without a dot included.
  EXPECT_TRUE(ShellNameMatches("Makefile", {"*"}));
  EXPECT_TRUE(ShellNameMatches("a.png", {"*.gif", "*.png"}));
  // An empty pattern list matches no file; it does not mean "*".
  EXPECT_FALSE(ShellNameMatches("a.png", {}));
}

CShellListRecord Item(const char* name, bool folder, uint64_t size = 0, std::time_t t = 0,
                        bool drive = false, const char* type = "") {
  CShellListRecord r;
  r.m_strName = name;
  r.m_strPath = std::string("/x/") + name;
  // A drive also counts as a folder, so the comparator has to look at the drive flag first to put
  // drives ahead of folders.
  r.m_bFolder = folder || drive;
  r.m_bDrive = drive;
  r.m_nSize = size;
  r.m_tModified = t;
  r.m_strTypeName = type;
  return r;
}

TEST(ShellListSortTest, ComparatorKeepsParentFirstThenDrivesThenFoldersThenColumn) {
  // The two files disagree between columns on purpose: a.txt comes first by name but is the larger
  // (99 against 10), so column 1 turns the pair round.
  const CShellListRecord drive = Item("/", false, 0, 0, true);
  const CShellListRecord folder = Item("zeta", true);
  const CShellListRecord small = Item("b.txt", false, 10, 100, false, "text");
  const CShellListRecord big = Item("a.txt", false, 99, 50, false, "Image");
  const struct {
    const CShellListRecord* a;
    const CShellListRecord* b;
    int column;
    bool ascending;
    int expected;
  } cases[] = {
      {nullptr, &small, 0, true, -1},  {nullptr, &small, 0, false, -1},
      {&small, nullptr, 1, false, 1},  {&drive, &folder, 0, true, -1},
      {&folder, &small, 0, true, -1},  {&drive, &small, 0, true, -1},
      // Descending reverses everything but the parent row.
      {&folder, &small, 0, false, 1},  {&drive, &folder, 1, false, 1},
      {&big, &small, 0, true, -1},     {&big, &small, 1, true, 1},
      {&big, &small, 1, false, -1},    {&big, &small, 2, true, -1},
      {&big, &small, 3, true, -1},     {&big, &small, 3, false, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ShellCompareRows(c.a, c.b, c.column, c.ascending), c.expected)
        << (c.a ? c.a->m_strName : "..") << " vs " << (c.b ? c.b->m_strName : "..") << " column "
        << c.column << (c.ascending ? " asc" : " desc");
}

class ShellListModelTest : public ::testing::Test {
 protected:
  // By name the files run a, b, c, but by size a (10), c (200), b (3000), so a sort on the wrong
  // column shows up in Names().
  void Fill(bool parentRow) {
    model.Clear(parentRow);
    std::vector<std::unique_ptr<CShellListRecord>> batch;
    for (auto item : {Item("b.txt", false, 3000), Item("Sub", true), Item("a.txt", false, 10),
                      Item("c.txt", false, 200)})
      batch.push_back(std::make_unique<CShellListRecord>(item));
    // The records are held by unique_ptr, so the batch has to be moved and the model takes them
    // over.
    model.Append(std::move(batch));
  }
  std::vector<std::string> Names() const { return model.Names(); }
  CShellListModel model;
};

TEST_F(ShellListModelTest, ParentRowHasNoRecordAndEmptyColumns) {
  Fill(true);
  ASSERT_EQ(model.RowCount(), 5);
  EXPECT_EQ(model.Record(0), nullptr);
  EXPECT_EQ(model.Text(0, 0), "..");
  for (int column = 1; column < 4; ++column) EXPECT_EQ(model.Text(0, column), "");
  // Folders go before the files of a batch as it arrives.
  EXPECT_EQ(Names(), (std::vector<std::string>{"..", "Sub", "b.txt", "a.txt", "c.txt"}));
  // A folder's size column stays blank, although its stored size of 0 would format as "0 KB".
  EXPECT_EQ(model.Text(1, 1), "");
  EXPECT_EQ(model.Text(2, 1), "2 KB");
}

TEST_F(ShellListModelTest, FirstHeaderClickSortsDescendingAndTheSecondAscending) {
  Fill(true);
  // Descending also turns round the folders-first rule, so Sub drops to the end while ".." stays
  // on top.
  model.ColumnClick(1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"..", "b.txt", "c.txt", "a.txt", "Sub"}));
  model.ColumnClick(1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"..", "Sub", "a.txt", "c.txt", "b.txt"}));
  // A fill in the details view repeats the last click's order; other views sort by name.
  Fill(true);
  model.SortAfterFill(true);
  EXPECT_EQ(Names(), (std::vector<std::string>{"..", "Sub", "a.txt", "c.txt", "b.txt"}));
  // Sorting by name also replaces the remembered column, which is why SortColumn() is 0
  // afterwards.
  model.SortAfterFill(false);
  EXPECT_EQ(Names(), (std::vector<std::string>{"..", "Sub", "a.txt", "b.txt", "c.txt"}));
  EXPECT_EQ(model.SortColumn(), 0);
}

TEST_F(ShellListModelTest, RemovingRowsKeepsTheParentRowAndFindsByPrefix) {
  Fill(true);
  // Both numbers refer to rows before the removal: row 2 is b.txt, and row 0 is skipped.
  model.Remove({0, 2});  // the parent row cannot be removed
  EXPECT_EQ(Names(), (std::vector<std::string>{"..", "Sub", "a.txt", "c.txt"}));
  // With false a prefix is enough; with true the whole name must match.
  EXPECT_EQ(model.Find("c", false), 3);
  EXPECT_EQ(model.Find("c", true), -1);
  // a.txt is at row 2, and a search from row 3 does not wrap round to it.
  EXPECT_EQ(model.Find("a.txt", true, 3), -1);
}

TEST(ShellListTypeAheadTest, SearchCyclesJumpsAndStartsAfreshAfterAPause) {
  const std::vector<std::string> names{"..",   "apple", "Banana", "berry",
                                       "blue", "bath",  "cherry"};
  // Each step: the time of the key release, the key, the row selected before, the row then.
  const struct Step {
    std::time_t time;
    char key;
    int selected;
    int expected;
    const char* text;
  } steps[] = {
      {100, 'B', -1, 2, "B"},   // the first name beginning with B
      {100, 'B', 2, 3, "BB"},   // the same key again takes the next row
      {101, 'B', 3, 4, "BBB"},
      {101, 'A', 4, 1, "A"},  // nothing matches BBBA*: a name beginning with A
      {104, 'B', 5, 2, "B"},     // a pause: a new search
      {104, 'A', 2, 2, "BA"},    // B then A: the first name matching BA*
      {104, 'T', 2, 5, "BAT"},
      {104, 'Z', 5, -1, ""},
      {110, '9', 5, -1, "9"},
  };
  // One object serves all steps, so typed text carries over. A gap of one second (100 to 101)
  // keeps it; three seconds (101 to 104) drops it.
  CShellTypeAhead search;
  for (const auto& s : steps) {
    // Search gets no time of its own, so the release must be reported first for a pause to clear
    // the old text.
    search.KeyReleased(s.time);
    EXPECT_EQ(search.Search(s.key, names, s.selected), s.expected) << s.key << " at " << s.time;
    EXPECT_EQ(search.Text(), s.text) << s.key << " at " << s.time;
  }
}

TEST(ShellListNamesTest, NewFolderTakesTheFirstFreeNumber) {
  std::set<std::string> existing;
  const auto exists = [&existing](const std::string& n) { return existing.count(n) != 0; };
  EXPECT_EQ(ShellNewFolderName(exists), "New Folder");
  // Numbering starts at 2, since the plain name counts as the first; a gap is filled before higher
  // numbers are used.
  existing = {"New Folder", "New Folder (2)"};
  EXPECT_EQ(ShellNewFolderName(exists), "New Folder (3)");
  existing = {"New Folder", "New Folder (3)"};
  EXPECT_EQ(ShellNewFolderName(exists), "New Folder (2)");
}

TEST(ShellListNamesTest, RenameBuildsTheTargetBesideTheFileAndRefusesSeparators) {
  const struct {
    const char* typed;
    RenameCheck check;
    const char* target;
  } cases[] = {
      {"b.txt", RenameCheck::Rename, "/x/y/b.txt"},
      // The file system tells letter case apart: a case-only change is a real rename.
      {"A.TXT", RenameCheck::Rename, "/x/y/A.TXT"},
      {"a.txt", RenameCheck::Unchanged, ""},
      {"", RenameCheck::Cancelled, ""},
      {"../escape", RenameCheck::BadName, ""},
      {"sub/b.txt", RenameCheck::BadName, ""},
      {"b\\c", RenameCheck::BadName, ""},
      {"..", RenameCheck::BadName, ""},
  };
  for (const auto& c : cases) {
    // A fresh string for each case shows that every outcome except Rename leaves the target empty.
    std::string target;
    EXPECT_EQ(ShellRenameTarget("/x/y/a.txt", c.typed, &target), c.check) << c.typed;
    EXPECT_EQ(target, c.target) << c.typed;
  }
}

TEST(ShellListClipboardTest, FileListsRoundTripThroughTheDesktopFormats) {
  // The space, the percent sign and the non-ASCII letter each need escaping; a bare "%" would be
  // read back as the start of an escape.
  const std::vector<std::string> paths{"/home/u/a b.txt", "/home/u/100%.png", "/tmp/ü.txt"};
  EXPECT_EQ(FileUri(paths[0]), "file:///home/u/a%20b.txt");
  EXPECT_EQ(DecodeUriList(EncodeUriList(paths)), paths);
  for (bool cut : {true, false}) {
    const std::string text = EncodeCopiedFiles(cut, paths);
    EXPECT_EQ(text.substr(0, text.find('\n')), cut ? "cut" : "copy");
    // Starts as the opposite of the expected value, so a decoder that never sets the flag fails.
    bool decodedCut = !cut;
    std::vector<std::string> decoded;
    ASSERT_TRUE(DecodeCopiedFiles(text, &decodedCut, &decoded));
    EXPECT_EQ(decodedCut, cut);
    EXPECT_EQ(decoded, paths);
  }
}

TEST(ShellListClipboardTest, DecodingKeepsOnlyLocalAbsolutePaths) {
  // A bad entry is dropped on its own and later ones still count. Dropped are comments, other
  // schemes, other hosts, a cut-off escape (%2) and an encoded null byte; "localhost" counts as
  // this machine.
  const std::string list =
      "# comment\r\nfile:///ok/one\r\nhttp://example.com/x\r\nfile://otherhost/x\r\n"
      "file:///bad%2\r\nfile:///nul%00byte\r\nfile://localhost/ok/two\r\n";
  EXPECT_EQ(DecodeUriList(list), (std::vector<std::string>{"/ok/one", "/ok/two"}));
  bool cut = false;
  std::vector<std::string> paths;
  EXPECT_FALSE(DecodeCopiedFiles("move\nfile:///a", &cut, &paths));
  EXPECT_FALSE(DecodeCopiedFiles("", &cut, &paths));
  // The first line alone decides success: a known word with no files after it is valid and gives
  // an empty list.
  ASSERT_TRUE(DecodeCopiedFiles("cut\n", &cut, &paths));
  EXPECT_TRUE(cut);
  EXPECT_TRUE(paths.empty());
}

}  // namespace
