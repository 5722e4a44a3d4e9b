/*
 * Exercises the data side of the property grid without a document: choice lists, colour texts,
 * packed list items, page choices, the string map and the loading of template files. The last
 * group writes small XML files to a temporary folder, loads them into one slot and compares the
 * slot and the collected error messages.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "properties/PgItemData.h"
#include "properties/PgItemManager.h"
#include "properties/PgStringMap.h"
#include "tests/document/DesignDocTestSupport.h"

namespace kwtest {
namespace {

CPGItemData Choice(std::string constraints, std::string value) {
  CPGItemData item;
  item.Constraints = std::move(constraints);
  item.Value = std::move(value);
  return item;
}

// Position 1 for True in ",False,,True," shows that empty pieces take no number: False is 0 and
// True is 1. An empty value matches nothing, even against an empty list, and gives -1.
TEST(PgItemData, ChoicesCountOnlyNonEmptyEntriesAndMatchWithCase) {
  struct Case {
    const char* constraints;
    const char* value;
    int index;
  } cases[] = {
      {"False,True", "True", 1},
      {",False,,True,", "True", 1},
      {"False,True", "true", -1},
      {"False,True", "False", 0},
      {"", "", -1},
      {"A,B", "", -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Choice(c.constraints, c.value).GetChoiceIndex(), c.index)
        << c.constraints << " / " << c.value;

  // Only an existing position changes the value.
  CPGItemData item = Choice("No,Yes", "No");
  EXPECT_TRUE(item.SetChoiceByIndex(1));
  EXPECT_EQ(item.Value, "Yes");
  // Two choices have the positions 0 and 1, so 2 is the first one past the end.
  for (int index : {2, 5, -1}) {
    EXPECT_FALSE(item.SetChoiceByIndex(index)) << index;
    EXPECT_EQ(item.Value, "Yes") << index;
  }
}

// A COLORREF holds blue in the high byte and red in the low one, the reverse of the text: red FF,
// green 80, blue 00 becomes 0x0080FF. "# 12 34 56" stops after 12, which is then the text's blue
// byte and becomes 0x120000.
TEST(PgItemData, ColourTextsAreReadOneWayAndWrittenAsHashRrGgBb) {
  struct Case {
    const char* text;
    COLORREF color;
  } cases[] = {
      {"#0000FF", 0xFF0000},                                // blue byte high in a COLORREF
      {"FF8000", 0x0080FF},                                 // no hash: the same as "#FF8000"
      {"#ff8000", 0x0080FF},     {"# 12 34 56", 0x120000},  // reading stops at the first blank
                                                            // after the leading ones
      {"#00FF00  \t", 0x00FF00}, {"0x0000FF", 0xFF0000},   {"", 0}, {"#zz", 0},
      {"#123456789", 0xFFFFFF},  // too large: 0x7FFFFFFF
  };
  for (const Case& c : cases) EXPECT_EQ(ColorFromText(c.text), c.color) << c.text;
  for (COLORREF color : {COLORREF(0x0080FF), COLORREF(0), COLORREF(0xABCDEF)})
    EXPECT_EQ(ColorFromText(ColorToText(color)), color);
  EXPECT_EQ(ColorToText(0x0080FF), "#FF8000");
}

TEST(PgItemData, ListItemsJoinAndReadBack) {
  CListBoxItemList list;
  list.push_back(std::make_unique<CListBoxItem>("a", "1"));
  list.push_back(std::make_unique<CListBoxItem>("b", ""));
  CPGItemData item;
  // The data of b is empty, so its piece ends with the text separator; no item separator follows
  // the last piece.
  item.SetListItemsValue(list);
  EXPECT_EQ(item.Value, "a_TEXT#!#Data_1_ITEM#!#ITEM_b_TEXT#!#Data_");

  CListBoxItemList back;
  // Starts with an old entry to show that GetListItems replaces the contents instead of adding to
  // them.
  back.push_back(std::make_unique<CListBoxItem>("old", "x"));
  item.GetListItems(back);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0]->Text, "a");
  EXPECT_EQ(back[0]->Data, "1");
  EXPECT_EQ(back[1]->Text, "b");
  EXPECT_EQ(back[1]->Data, "");

  // A piece without exactly one text separator is dropped; an empty value empties the list.
  item.Value = "x_ITEM#!#ITEM_c_TEXT#!#Data_3_ITEM#!#ITEM_d_TEXT#!#Data_e_TEXT#!#Data_f";
  // The x piece has no text separator and the d piece has two, so c is the one left.
  item.GetListItems(back);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0]->Text, "c");
  item.Value.clear();
  item.GetListItems(back);
  EXPECT_TRUE(back.empty());
}

// The first argument is the current value, the second the page to leave out. An empty value
// becomes the fixed entry None, and OriginalConstraints keeps the fixed part without the page
// names.
TEST(PgItemData, PageChoicesOfferEveryOtherPageAfterTheFixedOnes) {
  const std::vector<std::string> pages = {"Intro", "Menu", "End"};
  CPGItemData item;
  item.Constraints = "None";
  item.SetPageChoices("", "Menu", pages);
  EXPECT_EQ(item.Value, "None");
  EXPECT_EQ(item.Constraints, "None,Intro,End");
  EXPECT_EQ(item.OriginalConstraints, "None");

  CPGItemData kept;
  kept.Constraints = "None";
  kept.SetPageChoices("End", "End", pages);
  EXPECT_EQ(kept.Value, "End");
  EXPECT_EQ(kept.Constraints, "None,Intro,Menu");
}

TEST(PgStringMap, KeysCompareWithCaseAndTheIndexAddsMissingKeys) {
  CPGStringMap map;
  map["Left"] = "Position";
  std::string value;
  EXPECT_TRUE(map.Lookup("Left", value));
  EXPECT_EQ(value, "Position");
  EXPECT_FALSE(map.Lookup("left", value));
  EXPECT_EQ(map["Top"], "");
  // Left and Top make two: the failed Lookup of "left" added no entry, the index on "Top" did.
  EXPECT_EQ(map.GetCount(), 2u);
  // A key of 17 characters shares the empty key's bucket and stays apart from it.
  map[""] = "empty";
  map["ABCDEFGHIJKLMNOPQ"] = "seventeen";
  // Checks the pair itself: if the two keys no longer shared a bucket, the finds below would not
  // test a collision.
  EXPECT_EQ(map.BucketOf(""), map.BucketOf("ABCDEFGHIJKLMNOPQ"));
  EXPECT_EQ(*map.Find(""), "empty");
  EXPECT_EQ(*map.Find("ABCDEFGHIJKLMNOPQ"), "seventeen");
  map.RemoveAll();
  EXPECT_EQ(map.Find("Left"), nullptr);
}

// Collects the manager's error messages in a list. That list is declared before the manager, so it
// exists for the manager's whole life.
class PgTemplateFileTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = dir / name;
    WriteFile(path, text);
    return path;
  }
  TempFolder dir;
  std::vector<std::string> messages;
  CPGItemManager manager{[this](const std::string& m) { messages.push_back(m); }};
};

TEST_F(PgTemplateFileTest, ItemsKeepFileOrderAndAFailedFileReportsWhy) {
  // Name stands after the items in the file, yet Left must map to Position. The Other element
  // makes no category, which leaves two.
  const std::string good =
      Write("good.xml",
            "<PGTemplate><Category><PGItems><Item><Type>number</Type><Name>Left</Name></Item>"
            "<Item><Name>NoType</Name></Item></PGItems><Name>Position</Name>"
            "<PGItems><Item><Name>Ignored</Name></Item></PGItems></Category>"
            "<Other/><Category><Name>Empty</Name></Category></PGTemplate>");
  SPGTemplate slot;
  ASSERT_TRUE(manager.LoadTemplateFile(slot, good));
  ASSERT_EQ(slot.Categories.size(), 2u);
  const CPGCategoryData& position = slot.Categories[0];
  EXPECT_EQ(position.Name, "Position");
  ASSERT_EQ(position.Items.size(), 2u);  // only the first PGItems is read
  EXPECT_EQ(position.Items[0].Type, "number");
  EXPECT_EQ(position.Items[1].Type, "");
  EXPECT_EQ(*slot.ItemToCategory.Find("Left"), "Position");
  EXPECT_TRUE(slot.Categories[1].Items.empty());
  EXPECT_TRUE(messages.empty());

  const std::string nested = Write("nested.xml", "<Root><PGTemplate/></Root>");
  const std::string broken = Write("broken.xml", "");
  const std::string missing = dir / "missing.xml";
  // The slot still holds the two categories of good.xml here, so the empty check after the loop
  // shows that a failed load leaves none of them.
  for (const std::string& path : {nested, broken, missing})
    EXPECT_FALSE(manager.LoadTemplateFile(slot, path));
  EXPECT_TRUE(slot.Categories.empty());
  const std::string prefix = "Error creating PGItem template from file.\r\n";
  EXPECT_EQ(messages, (std::vector<std::string>{prefix + "Missing <PGTemplate> tag:" + nested,
                                                prefix + "Invalid XML: " + broken,
                                                prefix + "File does not exist: " + missing}));
}

}  // namespace
}  // namespace kwtest
