/*
 * Drives a list box whose items carry an image index, two values and an enabled state. The fixture
 * opens a real frame with the list inside for each test. One test follows the item records through
 * moves and replacement by index, one compares the computed layout with the item rectangles, and
 * one sends real mouse input and watches which events reach the frame.
 */
#include <gtest/gtest.h>

#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

#include "foundation/ImageListBox.h"
#include "tests/common/GuiTest.h"
#include "tests/common/OnScreen.h"

namespace {

class UiImageListBox : public ::testing::Test {
 protected:
  void SetUp() override {
    KW_REQUIRE_DISPLAY();
    frame = new wxFrame(nullptr, wxID_ANY, "list", wxPoint(kwtest::UiWindowLeft(), 520), wxSize(360, 400));
    list = new CImageListBox(frame, wxID_ANY, wxPoint(0, 0), wxSize(340, 360));
    ASSERT_TRUE(kwtest::ShowOnScreen(frame));
  }
  void TearDown() override {
    // The pointer is still null if SetUp ended before creating the frame. Destroying the frame
    // takes its child list along.
    if (frame) frame->Destroy();
  }
  wxFrame* frame = nullptr;
  CImageListBox* list = nullptr;
};

TEST_F(UiImageListBox, RecordsKeepValuesAcrossMoves) {
  for (int i = 0; i < 4; ++i) list->AddItem(wxString::Format("item %d", i), i);
  list->SetItemValue(2, 42);
  list->SetItemValue2(2, 7);
  list->EnableItem(2, false, true);
  // A move returns the item's new index, and the whole record travels with the text: values, image
  // 2 and the disabled state.
  EXPECT_EQ(list->MoveItemUp(2, true), 1);
  EXPECT_EQ(list->GetString(1), "item 2");
  EXPECT_EQ(list->GetItemValue(1), 42);
  EXPECT_EQ(list->GetItemValue2(1), 7);
  int image = 0;
  list->GetItemImage(1, &image);
  EXPECT_EQ(image, 2);
  EXPECT_FALSE(list->IsItemEnabled(1));
  EXPECT_EQ(list->GetSelection(), 1);

  // At either end the item stays and its own index comes back; an index that does not exist gives
  // -1.
  EXPECT_EQ(list->MoveItemUp(0, true), 0);
  EXPECT_EQ(list->MoveItemDown(3, true), 3);
  EXPECT_EQ(list->MoveItemToBottom(0, false), 3);
  EXPECT_EQ(list->GetString(3), "item 0");
  EXPECT_EQ(list->MoveItem(9, 0, false), -1);

  // Replacing drops the values and state; an item without a record counts enabled.
  EXPECT_EQ(list->ReplaceItem(1, "new", 5), 1);
  EXPECT_EQ(list->GetItemValue(1), 0);
  EXPECT_TRUE(list->IsItemEnabled(1));
  // AddString adds text without a record, so the value reads -1, the same answer as for index 99.
  const int bare = list->AddString("bare");
  EXPECT_EQ(list->GetItemValue(bare), -1);
  EXPECT_TRUE(list->IsItemEnabled(bare));
  EXPECT_EQ(list->GetItemValue(99), -1);

  list->SetHighlightMode(2, false);
  list->SetHighlightMode(3, true);
  EXPECT_EQ(list->GetHighlightMode(), 2);
  list->RemoveAllItems();
  EXPECT_EQ(list->GetCount(), 0);
}

TEST_F(UiImageListBox, PictureColumnPlacesTextAndSetsMinimumHeight) {
  wxImageList images(60, 60);
  images.Add(wxBitmap(60, 60));
  list->SetImageList(&images);
  list->AddItem("Flash Player", 0);
  wxString longText;
  // Twelve copies make 252 characters, far too wide for one line of the list.
  for (int i = 0; i < 12; ++i) longText += "long words that wrap ";
  list->AddItem(longText, 0);
  ASSERT_TRUE(kwtest::WaitFor([&] { return list->GetItemRect(0).height > 0; }));
  EXPECT_GE(list->GetItemRect(0).height, 64);
  wxClientDC dc(list);
  dc.SetFont(list->GetFont());
  // A fixed rectangle keeps the expected numbers independent of the window's real size. The text
  // starts at 66, where the picture column ends.
  const auto layout = list->LayoutItem(dc, 0, wxRect(0, 0, 300, 64));
  EXPECT_EQ(layout.image, wxRect(0, 0, 66, 68));
  EXPECT_EQ(layout.text.x, 66);
  EXPECT_EQ(layout.extent.GetTopLeft(), wxPoint(66, 5));
  // A wrapped item is tall enough for every line it draws.
  const auto wrapped = list->LayoutItem(dc, 1, list->GetItemRect(1));
  EXPECT_GE(list->GetItemRect(1).GetBottom() + 1, wrapped.extent.GetBottom() + 1);
  EXPECT_GT(wrapped.extent.height, dc.GetCharHeight());
  // The image list is a local that goes before TearDown destroys the list box, so it is detached
  // first.
  list->SetImageList(nullptr);
}

TEST_F(UiImageListBox, DoubleClickOnDisabledItemDoesNotReachTheOwner) {
  list->AddItem("enabled", 0);
  list->AddItem("disabled", 0);
  list->AddItem("enabled too", 0);
  list->EnableItem(1, false, true);
  std::vector<int> doubleClicked;
  frame->Bind(wxEVT_LISTBOX_DCLICK, [&](wxCommandEvent& e) { doubleClicked.push_back(e.GetInt()); });
  ASSERT_TRUE(kwtest::WaitFor([&] { return list->GetItemRect(2).height > 0; }));
  wxUIActionSimulator sim;
  // The simulator works in screen coordinates, so the point inside the item is converted.
  auto at = [&](int n) {
    const wxRect r = list->GetItemRect(n);
    return list->ClientToScreen(wxPoint(r.x + 20, r.y + r.height / 2));
  };
  sim.MouseMove(at(1));
  sim.MouseDblClick();
  sim.MouseMove(at(2));
  sim.MouseDblClick();
  // The disabled item is clicked first, so had it been reported, index 1 would stand before 2.
  ASSERT_TRUE(kwtest::WaitFor([&] { return !doubleClicked.empty(); }));
  EXPECT_EQ(doubleClicked, std::vector<int>{2});
}

}  // namespace
