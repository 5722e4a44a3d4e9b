// The window-free rules of the Attributes page and of the list, combo box and paragraph pages:
// the checks of leaving the Attributes page, aspect-ratio arithmetic, grid rows into items, the
// paragraph's text-file loader and its scroll-bar skin choice.
#include <gtest/gtest.h>

#include "objects/KivraImageObject.h"
#include "properties/pages/AttributesPage.h"
#include "properties/pages/InputSettingsPages.h"
#include "properties/pages/ListItemsGrid.h"
#include "properties/pages/ListSettingsPages.h"
#include "tests/objects/DrawFixtures.h"

namespace {

// The expected values fix the order of the checks: a bad name wins over missing sound files, and
// the click sound is reported before the highlight sound. Mode 2 is the one that needs a file;
// with modes 0 and 1 empty file names pass. So "New" with both modes 2 and no files gives
// ClickSoundFile, and with only a click file it gives HighlightSoundFile.
TEST(AttributesCheck, NameThenSoundsInTheirOrder) {
  struct Case {
    const char* name;
    bool hasSounds;
    int32_t overMode, clickMode;
    const char *overFile, *clickFile;
    EAttributeCheck want;
  };
  // "Other" is taken on the page; so is "button1" (the object itself, in another case).
  const Case cases[] = {
      {"Button1", true, 1, 1, "", "", EAttributeCheck::Ok},
      {"BUTTON1", true, 1, 1, "", "", EAttributeCheck::Ok},
      {"Other", true, 1, 1, "", "", EAttributeCheck::DuplicateName},
      {"", true, 1, 1, "", "", EAttributeCheck::EmptyName},
      {"Other", true, 2, 2, "", "", EAttributeCheck::DuplicateName},
      {"New", true, 2, 2, "", "", EAttributeCheck::ClickSoundFile},
      {"New", true, 2, 2, "", "a.wav", EAttributeCheck::HighlightSoundFile},
      {"New", true, 2, 2, "a.wav", "b.wav", EAttributeCheck::Ok},
      {"New", true, 0, 1, "", "", EAttributeCheck::Ok},
      // A kind without sounds keeps whatever its sound fields hold.
      {"New", false, 2, 2, "", "", EAttributeCheck::Ok},
  };
  // Answers true for "BUTTON1" although that is the object's own name in capitals, so the second
  // case passes only if CheckAttributes excuses the current name, ignoring case, whatever this
  // lookup says.
  auto used = [](const std::string& n) { return n == "Other" || n == "button1" || n == "BUTTON1"; };
  for (const Case& c : cases) {
    SAttributeValues v;
    v.name = c.name;
    v.hasSounds = c.hasSounds;
    v.overMode = c.overMode, v.clickMode = c.clickMode;
    v.overFile = c.overFile, v.clickFile = c.clickFile;
    // The pointer difference is the index of the case, which names the failing row.
    EXPECT_EQ(CheckAttributes(v, "Button1", used), c.want) << &c - cases;
  }
  EXPECT_STREQ(AttributeCheckMessage(EAttributeCheck::DuplicateName).text,
               "That object name has already been used on this page.");
  EXPECT_STREQ(AttributeCheckMessage(EAttributeCheck::DuplicateName).caption, "Duplicate Object Name");
  EXPECT_STREQ(AttributeCheckMessage(EAttributeCheck::EmptyName).text,
               "\"Object Name\" - Must contain at least one character.");
  EXPECT_STREQ(AttributeCheckMessage(EAttributeCheck::EmptyName).caption, "Data validation failed");
  EXPECT_STREQ(AttributeCheckMessage(EAttributeCheck::HighlightSoundFile).text,
               "You must specify a sound filename for Custom mode.");
  EXPECT_STREQ(AttributeCheckMessage(EAttributeCheck::ClickSoundFile).caption, "Validation Error");
}

// With these ratios the height is half the width: 101 gives 50.5, stored as 51, and -3 gives -1.5,
// stored as -2. Truncating would give 50 and -1. From the height side 51 doubles to 102.
TEST(AttributesAspect, TheOtherSideRoundsHalvesAwayFromZero) {
  CKivraImageObject o;
  o.MaintainAspectRatio = 1;
  o.WidthRatio = 2.0f;
  o.HeightRatio = 0.5f;
  struct Case {
    bool width;
    int32_t value, want;
  };
  const Case cases[] = {{true, 101, 51}, {true, 100, 50}, {true, -3, -2}, {false, 51, 102}, {true, 0, 0}};
  for (const Case& c : cases) {
    // No case expects -999, so a call that returns true without writing its result fails.
    int32_t other = -999;
    ASSERT_TRUE(AspectPartner(o, c.width, c.value, other)) << c.value;
    EXPECT_EQ(other, c.want) << c.value;
  }
  // A refusal must leave the output alone, so the 7 has to survive both calls below.
  int32_t other = 7;
  o.WidthRatio = -1.0f;
  EXPECT_FALSE(AspectPartner(o, true, 101, other));
  // The ratio is made valid again so that the second refusal can come only from the switched-off
  // flag.
  o.WidthRatio = 2.0f;
  o.MaintainAspectRatio = 0;
  EXPECT_FALSE(AspectPartner(o, true, 101, other));
  EXPECT_EQ(other, 7);
}

// A grid row becomes an item when either of its cells holds something; rows with both cells empty
// are dropped wherever they stand.
TEST(ComboRows, NonEmptyRowsBecomeItemsSortedWhenAsked) {
  CListRowModel rows;
  CListBoxItemList items;
  for (const char* t : {"B", "a", "C"}) items.push_back(std::make_unique<CListBoxItem>(t, ""));
  rows.Load(items);
  // An empty row between items, a row of data only, and the empty rows after them.
  ASSERT_TRUE(rows.InsertBefore(2));
  // Rows count from 1, and column 2 is the data. After the insertion the rows are B, empty, a, C,
  // empty, so row 6 leaves one more empty row in between.
  ASSERT_TRUE(rows.SetCell(6, 2, "only data"));
  auto texts = [](const CListBoxItemList& list) {
    std::vector<std::string> out;
    for (const auto& i : list) out.push_back(i->Text + "/" + i->Data);
    return out;
  };
  EXPECT_EQ(texts(ItemsFromGridRows(rows, false)),
            (std::vector<std::string>{"B/", "a/", "C/", "/only data"}));
  // Sorting ignores case, which puts "a" before "B". An item without text comes first here, unlike
  // in CListRowModel::Sort, which keeps empty cells last.
  EXPECT_EQ(texts(ItemsFromGridRows(rows, true)),
            (std::vector<std::string>{"/only data", "a/", "B/", "C/"}));
}

// Gives each test its own folder, because googletest builds a new fixture object for every test.
class ParagraphLoader : public ::testing::Test {
 protected:
  // Returns the full path so that the call can stand directly in the loader's argument. Cases that
  // reuse a name rely on the new bytes replacing the old ones.
  std::string File(const std::string& name, const std::string& bytes) {
    kwtest::WriteFile(dir.Path(name), bytes);
    return dir.Path(name);
  }
  kwtest::CTempFolder dir;
};

TEST_F(ParagraphLoader, SizeLimitAndTheTextProbe) {
  struct Case {
    const char* name;
    std::string bytes;
    EParagraphLoad want;
  };
  // One byte short of the probe, so the next byte appended is the last one probed and the one
  // after it the first that is not. That puts the \xE9 of "early.txt" just inside, that of
  // "late.txt" just outside, and the zero byte of "binary.txt" inside, where it marks the file as
  // not text.
  const std::string probe(kParagraphTextProbe - 1, 'a');
  const Case cases[] = {
      {"limit.txt", std::string(kMaxParagraphFileSize, 'a'), EParagraphLoad::Ok},
      {"over.txt", std::string(kMaxParagraphFileSize + 1, 'a'), EParagraphLoad::TooLarge},
      {"empty.txt", "", EParagraphLoad::Ok},
      // Windows-1252 and UTF-8 text is text, wherever its letters stand.
      {"late.txt", probe + "a\xE9", EParagraphLoad::Ok},
      {"early.txt", probe + "\xE9", EParagraphLoad::Ok},
      {"binary.txt", probe + '\0' + "a", EParagraphLoad::NotText},
      {"control.txt", "\x01\x02text", EParagraphLoad::NotText},
      {"lines.txt", "one\r\ntwo\tthree\f", EParagraphLoad::Ok},
  };
  for (const Case& c : cases) {
    // Every load that fails must leave the caller's text as it was; what a successful load stores
    // is checked in the next test.
    std::string text = "kept";
    EXPECT_EQ(LoadParagraphTextFile(File(c.name, c.bytes), text), c.want) << c.name;
    if (c.want != EParagraphLoad::Ok) {
      EXPECT_EQ(text, "kept") << c.name;
    }
  }
  std::string text = "kept";
  EXPECT_EQ(LoadParagraphTextFile(dir.Path("missing.txt"), text), EParagraphLoad::Unreadable);
  EXPECT_EQ(text, "kept");
}

// Valid UTF-8 passes through unchanged and a leading byte order mark is removed. Bytes that are
// not valid UTF-8 are read as Windows-1252, so \xE9 becomes C3 A9 and \x80, the euro sign, becomes
// E2 82 AC. The case with \xE9 behind the probe shows that this choice does not rest on the probed
// bytes alone.
TEST_F(ParagraphLoader, TextArrivesAsUtf8) {
  const std::string probe(kParagraphTextProbe, 'a');
  struct Case {
    std::string bytes, want;
  };
  // The zero byte is appended as a char, because a literal with a zero inside would be cut off
  // there when it is converted to a string.
  const Case cases[] = {
      {"", ""},
      {"caf\xC3\xA9 cr\xC3\xA8me", "caf\xC3\xA9 cr\xC3\xA8me"},
      {"\xEF\xBB\xBFwith mark", "with mark"},
      {"caf\xE9 \x80", "caf\xC3\xA9 \xE2\x82\xAC"},
      {probe + "x\xE9", probe + "x\xC3\xA9"},
      // Zero bytes after the probe are dropped, not the rest of their block.
      {probe + "ab" + '\0' + "cd", probe + "abcd"},
  };
  for (const Case& c : cases) {
    std::string text = "kept";
    ASSERT_EQ(LoadParagraphTextFile(File("t.txt", c.bytes), text), EParagraphLoad::Ok);
    EXPECT_EQ(text, c.want);
  }
}

// Entry 0 is "Standard" and the skins follow in the order given, so "Blue Sky" is 1 and "Blue" is
// 2. "Blue" must not stop at the longer name before it, and "Bl" matches nothing. Case is ignored,
// and an unknown or empty skin selects entry 0.
TEST(ParagraphScrollBars, SkinsMatchTheirWholeName) {
  const std::vector<std::string> entries = ScrollBarEntries({"Blue Sky", "Blue", "Green"});
  EXPECT_EQ(entries.front(), "Standard");
  struct Case {
    const char* skin;
    int want;
  };
  const Case cases[] = {{"Blue", 2}, {"blue", 2}, {"Blue Sky", 1}, {"Bl", 0}, {"Gone", 0}, {"", 0}};
  for (const Case& c : cases) EXPECT_EQ(ScrollBarSelection(entries, c.skin), c.want) << c.skin;

  // Start values that no result below has, so both outputs must really be written.
  int32_t style = 7;
  std::string skin = "x";
  ScrollBarOfEntry(&entries[0], style, skin);
  EXPECT_EQ(style, 0);
  EXPECT_EQ(skin, "");
  ScrollBarOfEntry(&entries[1], style, skin);
  EXPECT_EQ(style, 1);
  EXPECT_EQ(skin, "Blue Sky");
  // No entry counts as "Standard". Style 1 and "Blue Sky" are left from the call before, so both
  // must be reset.
  ScrollBarOfEntry(nullptr, style, skin);
  EXPECT_EQ(style, 0);
  EXPECT_EQ(skin, "");
}

}  // namespace
