/*
 * Checks the free functions that sort, fill, search and select the items of a list box, together
 * with the sort for plain strings and the binary form of one item. Those functions count positions
 * from 1 and give -1 a special meaning that depends on the call, such as the last item or all of
 * them. Direct access like list[2] counts from 0, so the two must not be mixed.
 */
#include <gtest/gtest.h>

#include "objects/ListBoxItem.h"
#include "platform/framework/Archive.h"

namespace {

// The data is "d" plus the text, so a test can tell whether an item's data moved along with it.
CListBoxItemList Items(std::initializer_list<const char*> texts) {
  CListBoxItemList list;
  for (const char* t : texts) list.push_back(std::make_unique<CListBoxItem>(t, std::string("d") + t));
  return list;
}

// The comma is added only once out holds something, so an empty first text would leave no trace in
// the result.
std::string Texts(const CListBoxItemList& list) {
  std::string out;
  for (const auto& item : list) out += (out.empty() ? "" : ",") + item->Text;
  return out;
}

TEST(ListItems, SortIgnoresCaseKeepsEqualTextsInOrderAndClearsSelection) {
  CListBoxItemList list = Items({"b", "A", "a", "C"});
  // Selects before sorting, so that the count of 0 below shows the sort cleared something.
  SelectListBoxItem(list, -1);
  SortListBoxItems(list);
  // "A" and "a" count as equal and keep the order in which they were given.
  EXPECT_EQ(Texts(list), "A,a,b,C");
  EXPECT_EQ(list[2]->Data, "db");
  EXPECT_EQ(CountSelectedListBoxItems(list), 0);
}

// Returns the position of the new item. "B" (0x42) goes before "a" (0x61), where the sort above
// would put it after. Without the sorted flag the second "a" goes to the end, position 4.
TEST(ListItems, SortedAddComparesCaseSensitively) {
  CListBoxItemList list = Items({"a"});
  EXPECT_EQ(AddListBoxItem(list, "B", "x", true), 1);  // "B" < "a" byte-wise
  EXPECT_EQ(AddListBoxItem(list, "c", "y", true), 3);
  EXPECT_EQ(AddListBoxItem(list, "a", "z", false), 4);
  EXPECT_EQ(Texts(list), "B,a,c,a");
  CListBoxItemList empty;
  EXPECT_EQ(AddListBoxItem(empty, "x", "", true), 1);
}

TEST(ListItems, PositionalOperations) {
  CListBoxItemList list = Items({"a", "b", "c"});
  EXPECT_EQ(InsertListBoxItem(list, 2, "n", ""), 2);
  EXPECT_EQ(Texts(list), "a,n,b,c");
  // With four items, 5 is not accepted as "append"; only -1 does that. A refused insert returns -1
  // and leaves the list as it was.
  EXPECT_EQ(InsertListBoxItem(list, 5, "x", ""), -1);
  EXPECT_EQ(InsertListBoxItem(list, 0, "x", ""), -1);
  EXPECT_EQ(InsertListBoxItem(list, -1, "z", ""), 5);
  EXPECT_EQ(GetListBoxItem(list, -1)->Text, "z");
  EXPECT_EQ(GetListBoxItem(list, 6), nullptr);
  EXPECT_EQ(GetListBoxItemText(list, 3), "b");
  EXPECT_EQ(GetListBoxItemData(list, 9), "");
  SetListBoxItemText(list, 1, "A");
  SetListBoxItemData(list, 1, "dA");
  // Positions past the end are ignored by the setters and by the delete below.
  SetListBoxItemText(list, 9, "ignored");
  EXPECT_EQ(GetListBoxItemData(list, 1), "dA");
  DeleteListBoxItem(list, 2);
  DeleteListBoxItem(list, 9);
  EXPECT_EQ(Texts(list), "A,b,c,z");

  SelectListBoxItem(list, 2);
  SelectListBoxItem(list, 4);
  EXPECT_EQ(IsListBoxItemSelected(list, 2), 1);
  EXPECT_EQ(IsListBoxItemSelected(list, 9), 0);
  EXPECT_EQ(CountSelectedListBoxItems(list), 2);
  // Here -1 stands for all items, as it does in the delete further down, while GetListBoxItem
  // takes it as the last one.
  DeselectListBoxItem(list, -1);
  EXPECT_EQ(CountSelectedListBoxItems(list), 0);

  DeleteListBoxItem(list, -1);
  EXPECT_TRUE(list.empty());
}

TEST(ListItems, FindStartsAfterTheStartPositionByMode) {
  CListBoxItemList list;
  for (auto [t, d] : {std::pair{"one", "x1"}, {"two", "x2"}, {"three", "key"}, {"four", "x4"},
                      {"five", "x5"}})
    list.push_back(std::make_unique<CListBoxItem>(t, d));
  struct Case {
    int start, mode;
    const char* pattern;
    int found;
  };
  // The search begins after the start position and does not wrap: from 2, "t*" finds 3 and "o*"
  // finds nothing. A start of 0 works like -1. Mode 0 looks at the text without regard to case,
  // mode 1 at the data, mode 2 finds the data "key" too, and mode 3 finds nothing.
  const Case cases[] = {
      {-1, 0, "t*", 2},  {0, 0, "t*", 2},   {2, 0, "t*", 3},  {2, 0, "o*", -1},
      {2, 0, "F*", 4},   {-1, 1, "key", 3}, {-1, 0, "key", -1}, {-1, 2, "key", 3},
      {-1, 3, "one", -1}, {5, 0, "*", -1},  {6, 0, "*", -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindListBoxItem(list, c.start, c.mode, c.pattern), c.found)
        << c.start << " " << c.mode << " " << c.pattern;
}

TEST(ListItems, SortStringListIsByteWise) {
  // The accented letter begins with byte 0xC3, which sorts last only if bytes are compared as
  // unsigned.
  std::vector<std::string> list = {"b", "B", "a", "\xc3\xa9", "A"};
  SortStringList(list);
  EXPECT_EQ(list, (std::vector<std::string>{"A", "B", "a", "b", "\xc3\xa9"}));
}

TEST(ListItems, BinaryRecordLeavesSelectionCleared) {
  CListBoxItem item("t", "d");
  item.Selected = 1;
  platform::Archive store;
  item.Serialize(store);
  // After four leading bytes each string is written as a length byte and its characters.
  EXPECT_EQ(store.GetBuffer(), (std::vector<uint8_t>{1, 0, 0, 0, 1, 't', 1, 'd'}));
  CListBoxItem back;
  platform::Archive load(store.GetBuffer());
  back.Serialize(load);
  EXPECT_TRUE(load.IsOk());
  EXPECT_EQ(back.Text, "t");
  EXPECT_EQ(back.Data, "d");
  EXPECT_EQ(back.Selected, 0);
}

}  // namespace
