// The design-time windows of the input, list box and combo box objects: styles, the text they
// show, the combo box's own height, and how Draw and ReloadResources create, move and drop them.
#include <gtest/gtest.h>

#include "objects/DesignDocServices.h"
#include "objects/KivraComboBoxObject.h"
#include "objects/KivraEditFieldObject.h"
#include "objects/KivraListBoxObject.h"

namespace {

// Replaces the list rather than adding to it. Each entry's data is its text with a "d" in front,
// so "b" carries "db" and a test can tell which data travelled with which text.
void SetItems(CListBoxItemList& items, std::initializer_list<const char*> texts) {
  items.clear();
  for (const char* t : texts) items.push_back(std::make_unique<CListBoxItem>(t, std::string("d") + t));
}

// A page that starts at (40, 30) in the view, so that the origin's part in a position can be told
// from the scroll offset's.
struct ScrolledView : CDesignDocServices {
  wxPoint GetPageOrigin() override { return {40, 30}; }
};

}  // namespace

TEST(DesignControlWindow, ClientRectangleFollowsPageOriginAndScrolling) {
  ScrolledView view;
  SetDesignDocServices(&view);
  SetDesignViewScrollSource([] { return wxPoint(5, 100); });
  CKivraListBoxObject obj;
  obj.Left = 10;
  obj.Top = 20;
  obj.Right = 110;
  obj.Bottom = 80;
  // The page origin is added and the scroll position subtracted: x = 10 + 40 - 5 = 45, y = 20 + 30
  // - 100 = -50. The size is untouched by either, and a negative position is kept, not clamped.
  EXPECT_EQ(DesignViewClientRect(obj), wxRect(45, -50, 100, 60));
  // Without a dc there is nothing to paint on, yet Draw still creates the window and places it.
  // Most of the tests here rely on that.
  obj.Draw(nullptr, nullptr, 0, 0);
  ASSERT_TRUE(obj.m_pWnd);
  EXPECT_EQ(obj.m_pWnd->GetWindowRect(), wxRect(45, -50, 100, 60));
  // Both settings outlive the test, and view is a local, so they are cleared before it goes out of
  // scope.
  SetDesignViewScrollSource(nullptr);
  SetDesignDocServices(nullptr);
}

TEST(ListBoxObjectDraw, NewListBoxIsAnEmptyFieldWithScrollBarAndSunkenBorder) {
  CKivraListBoxObject obj;
  obj.Draw(nullptr, nullptr, 0, 0);
  ASSERT_TRUE(obj.m_pWnd);
  const CListBoxObjectWnd& wnd = *obj.m_pWnd;
  EXPECT_EQ(wnd.GetWindowText(), "");
  EXPECT_TRUE(wnd.GetStyle() & DCS_VSCROLL);
  EXPECT_FALSE(wnd.GetStyle() & DCS_HSCROLL);
  EXPECT_TRUE(wnd.GetStyle() & DCS_ES_MULTILINE);
  EXPECT_TRUE(wnd.GetStyle() & DCS_BORDER);
  EXPECT_TRUE(wnd.GetExStyle() & DCS_EX_CLIENTEDGE);
  EXPECT_EQ(wnd.GetDlgCtrlID(), 7878);
  EXPECT_FALSE(wnd.IsWindowEnabled());
  EXPECT_EQ(wnd.GetWindowRect(), wxRect(0, 0, 200, 150));
  // The frame takes 3 pixels from each side: 200 - 6 = 194 and 150 - 6 = 144. The vertical scroll
  // bar is not subtracted from this rectangle.
  EXPECT_EQ(wnd.GetClientRect(), wxRect(0, 0, 194, 144));
}

TEST(ListBoxObjectDraw, EntriesShowOnePerLineWithoutTrailingBreaks) {
  // Blank entries at the end leave no line breaks behind, while one between two texts keeps its
  // empty line: "A", "", "B" gives two breaks in a row.
  struct Case {
    std::initializer_list<const char*> items;
    int32_t sort;
    const char* text;
  } cases[] = {
      {{"A", "", ""}, 0, "A"},
      {{"A", "", "B"}, 0, "A\r\n\r\nB"},
      {{"b", "a"}, 1, "b\r\na"},  // the settings pages sort, not the window
      {{}, 0, ""},
  };
  for (const Case& c : cases) {
    CKivraListBoxObject obj;
    SetItems(obj.Items, c.items);
    obj.Sort = c.sort;
    obj.Draw(nullptr, nullptr, 0, 0);
    ASSERT_TRUE(obj.m_pWnd);
    EXPECT_EQ(obj.m_pWnd->GetWindowText(), c.text);
  }
}

TEST(ListBoxObjectDraw, MovesKeepTheWindowAndChangesNeedReload) {
  CKivraListBoxObject obj;
  SetItems(obj.Items, {"one"});
  obj.Draw(nullptr, nullptr, 0, 0);
  // Kept only to compare addresses later: the same pointer after a Draw means that the window was
  // moved, not made again.
  CListBoxObjectWnd* wnd = obj.m_pWnd.get();
  obj.Left = 50;
  obj.Right = 250;
  SetItems(obj.Items, {"two"});
  // This Draw finds a window and only moves it. The texts were taken when it was created, so it
  // goes on showing "one" until it is dropped.
  obj.Draw(nullptr, nullptr, 0, 0);
  EXPECT_EQ(obj.m_pWnd.get(), wnd);
  EXPECT_EQ(wnd->GetWindowRect().x, 50);
  EXPECT_EQ(wnd->GetWindowText(), "one");
  // Drops the window without making another; the next Draw builds it from the current properties.
  obj.ReloadResources();
  EXPECT_FALSE(obj.m_pWnd);
  obj.Draw(nullptr, nullptr, 0, 0);
  EXPECT_EQ(obj.m_pWnd->GetWindowText(), "two");

  obj.BorderStyle = 0;
  obj.VerticalScrollbar = 0;
  obj.HorizontalScrollbar = 1;
  obj.ReloadResources();
  obj.Draw(nullptr, nullptr, 0, 0);
  EXPECT_EQ(obj.m_pWnd->GetFrameWidth(), 0);
  // Masking with both scroll bar bits and comparing with one proves that the horizontal bar is
  // there and the vertical one is gone.
  EXPECT_EQ(obj.m_pWnd->GetStyle() & (DCS_VSCROLL | DCS_HSCROLL), DCS_HSCROLL);
}

TEST(InputObjectDraw, StylesFollowStyleModeBorderAndAlignment) {
  struct Case {
    // Every bit of expected must be set and every bit of unexpected clear, while exStyle is
    // compared whole. Border 2 gives the flat line plus the sunken edge, 1 the line alone and 0
    // neither; align 1 centres and 2 sets to the right.
    int32_t style, mode, border, align, rtl;
    uint32_t expected, unexpected, exStyle;
  } cases[] = {
      {0, 0, 2, 0, 0, DCS_BORDER, DCS_ES_MULTILINE | DCS_ES_PASSWORD, DCS_EX_CLIENTEDGE},
      {0, 1, 1, 1, 0, DCS_ES_PASSWORD | DCS_BORDER | DCS_ES_CENTER, DCS_ES_MULTILINE, 0},
      // A multi-line field ignores the password mode.
      {1, 1, 0, 2, 1, DCS_ES_MULTILINE | DCS_VSCROLL | DCS_ES_AUTOVSCROLL | DCS_ES_RIGHT,
       DCS_ES_PASSWORD | DCS_BORDER | DCS_HSCROLL, DCS_EX_RTLREADING},
  };
  for (const Case& c : cases) {
    CKivraEditFieldObject obj;
    obj.Style = c.style;
    obj.Mode = c.mode;
    obj.BorderStyle = c.border;
    obj.Alignment = c.align;
    obj.RightToLeftReadingOrder = c.rtl;
    obj.Draw(nullptr, nullptr, 0, 0);
    ASSERT_TRUE(obj.m_pWnd);
    EXPECT_EQ(obj.m_pWnd->GetStyle() & c.expected, c.expected) << c.style << c.mode;
    EXPECT_EQ(obj.m_pWnd->GetStyle() & c.unexpected, 0u) << c.style << c.mode;
    EXPECT_EQ(obj.m_pWnd->GetExStyle(), c.exStyle) << c.style << c.mode;
    EXPECT_FALSE(obj.m_pWnd->IsWindowEnabled());
    EXPECT_EQ(obj.m_pWnd->GetWindowRect(), wxRect(0, 0, 200, 30));
  }
}

TEST(InputObjectDraw, TextMaskAndPassword) {
  // The password case counts characters, not bytes: its text has five bytes in UTF-8 but four
  // characters, so four dots are shown. In the masked cases the literals come from the mask, and
  // typed literals that match it are not doubled.
  struct Case {
    int32_t style, mode;
    const char* text;
    const char* mask;
    const char* symbol;
    const char* shown;
  } cases[] = {
      {0, 0, "plain", "", " ", "plain"},
      {0, 1, "p\xC3\xA4ss", "", " ", "\xE2\x97\x8F\xE2\x97\x8F\xE2\x97\x8F\xE2\x97\x8F"},
      {0, 2, "12", "(###) ###", "_", "(12_) ___"},
      {0, 2, "12", "(###) ###", "__", "(12 )    "},  // two characters prompt with a blank
      {0, 2, "(555) 123", "(###) ###", "*", "(555) 123"},
      {1, 2, "multi", "###", "_", "multi"},       // the mask is for single-line fields
  };
  for (const Case& c : cases) {
    CKivraEditFieldObject obj;
    obj.Style = c.style;
    obj.Mode = c.mode;
    obj.Text = c.text;
    obj.Mask = c.mask;
    obj.MaskSymbol = c.symbol;
    obj.Draw(nullptr, nullptr, 0, 0);
    ASSERT_TRUE(obj.m_pWnd);
    EXPECT_EQ(obj.m_pWnd->GetDisplayText(), c.shown) << c.text << " " << c.mask;
  }
  // The mask's backslash makes the # after it a literal. "x" fills the first A, "!" is passed
  // over, "y" fills the second, "-" and "#" come from the mask, and 7 fills the 9.
  EXPECT_EQ(CInputObjectWnd::FormatMasked("AA-\\#9", "x!y#7", '_'), "xy-#7");
  // H accepts "f" and "1" but passes over "g"; the colon is supplied by the mask, and the two ?
  // places take "z" and "q".
  EXPECT_EQ(CInputObjectWnd::FormatMasked("HH:??", "fg1zq", '.'), "f1:zq");
}

TEST(InputObjectDraw, HidingDropsTheWindowAndShowingMakesANewOne) {
  CKivraEditFieldObject obj;
  obj.Draw(nullptr, nullptr, 0, 0);
  ASSERT_TRUE(obj.m_pWnd);
  obj.VisibleAtDesignTime = 0;
  // Setting the property does nothing by itself; it is Draw that acts on it, here by releasing the
  // window.
  obj.Draw(nullptr, nullptr, 0, 0);
  EXPECT_FALSE(obj.m_pWnd);
  obj.VisibleAtDesignTime = 1;
  obj.Draw(nullptr, nullptr, 0, 0);
  EXPECT_TRUE(obj.m_pWnd);
}

TEST(ComboBoxObjectDraw, NewComboTakesItsOwnHeightAndKeepsItsWidth) {
  CKivraComboBoxObject obj;
  obj.Draw(nullptr, nullptr, 0, 0);
  CComboObjectWnd* wnd = obj.GetControlHwnd();
  ASSERT_NE(wnd, nullptr);
  EXPECT_TRUE(obj.HasControl());
  EXPECT_EQ(obj.Right - obj.Left, 200);
  // The height follows from the font's entry height, not from the object's rectangle, and Draw
  // writes it back into Bottom. An entry of 13 pixels gives 21, and index -1 asks for the
  // selection field, 2 pixels higher than an entry.
  const int height = CComboObjectWnd::NaturalHeight(wnd->GetItemHeight(0));
  EXPECT_EQ(obj.Bottom - obj.Top, height);
  EXPECT_EQ(wnd->GetWindowRect().height, height);
  EXPECT_EQ(wnd->GetItemHeight(-1), wnd->GetItemHeight(0) + 2);
  EXPECT_EQ(CComboObjectWnd::NaturalHeight(13), 21);
  EXPECT_EQ(wnd->GetDlgCtrlID(), 78756);

  // Dragging only the lower edge leaves the window; the next Draw restores the height.
  obj.Bottom += 40;
  obj.Draw(nullptr, nullptr, 0, 0);
  EXPECT_EQ(obj.GetControlHwnd(), wnd);
  EXPECT_EQ(obj.Bottom - obj.Top, height);
  // A wider object keeps its new width.
  obj.Right += 50;
  obj.Draw(nullptr, nullptr, 0, 0);
  EXPECT_EQ(obj.GetControlHwnd(), wnd);
  EXPECT_EQ(obj.Right - obj.Left, 250);
  EXPECT_EQ(obj.Bottom - obj.Top, height);

  // Reaches the existing window at once, with no Draw between. With 13-pixel entries the dropped
  // height would be 15 + 4 * 13 + 8 = 75.
  obj.SetDropDownLines(4);
  EXPECT_EQ(wnd->GetDroppedHeight(), wnd->GetItemHeight(-1) + 4 * wnd->GetItemHeight(0) + 8);
}

TEST(ComboBoxObjectDraw, EntriesSortedByTheWindowAndDataAttached) {
  CKivraComboBoxObject obj;
  SetItems(obj.Items, {"b", "a"});
  // Entry 1 of the object, "a", becomes entry 0 of the sorted window, so its empty data is looked
  // for at index 0 below.
  obj.Items[1]->Data.clear();
  obj.Sort = 1;
  obj.Draw(nullptr, nullptr, 0, 0);
  CComboObjectWnd* wnd = obj.GetControlHwnd();
  ASSERT_NE(wnd, nullptr);
  EXPECT_TRUE(wnd->GetStyle() & DCS_CBS_SORT);
  EXPECT_EQ(wnd->GetLBText(0), "a");
  EXPECT_EQ(wnd->m_wndEdit.m_strText, "a");
  EXPECT_TRUE(wnd->m_wndEdit.m_bEnabled);
  EXPECT_EQ(obj.Items[0]->Text, "b");  // the item list keeps its order
  ASSERT_NE(wnd->GetItemData(0), nullptr);  // empty data is still attached
  EXPECT_EQ(*wnd->GetItemData(0), "");
  EXPECT_EQ(*wnd->GetItemData(1), "db");

  // Copies the window's entries back over the object's list, which thereby takes the sorted order
  // and the selection. The result is 1 when there was a window to read.
  EXPECT_EQ(obj.ReadItemsFromControl(), 1);
  ASSERT_EQ(obj.Items.size(), 2u);
  EXPECT_EQ(obj.Items[0]->Text, "a");
  EXPECT_EQ(obj.Items[0]->Selected, 1);
  EXPECT_EQ(obj.Items[1]->Data, "db");
  EXPECT_EQ(obj.Items[1]->Selected, 0);

  obj.ReloadResources();
  // With the window gone the call returns 0 and leaves the list as it was, instead of emptying it.
  EXPECT_EQ(obj.ReadItemsFromControl(), 0);
  EXPECT_EQ(obj.Items.size(), 2u);
}

TEST(ComboBoxObjectDraw, EditableTypeShowsAnEmptyGreyedField) {
  CKivraComboBoxObject obj;
  SetItems(obj.Items, {"x"});
  obj.ComboType = 1;
  obj.Draw(nullptr, nullptr, 0, 0);
  CComboObjectWnd* wnd = obj.GetControlHwnd();
  ASSERT_NE(wnd, nullptr);
  EXPECT_FALSE(wnd->m_wndEdit.m_bEnabled);
  EXPECT_EQ(wnd->m_wndEdit.m_strText, "");
  // Unlike the sorted combo above, this type selects nothing at the start, even though it has an
  // entry.
  EXPECT_EQ(wnd->GetCurSel(), -1);
  // Only hides the window, so wnd can still be asked. The Draw after VisibleAtDesignTime is
  // cleared destroys it, and wnd must not be used from there on.
  obj.ShowControl(0);
  EXPECT_FALSE(wnd->IsWindowVisible());
  obj.VisibleAtDesignTime = 0;
  obj.Draw(nullptr, nullptr, 0, 0);
  EXPECT_FALSE(obj.HasControl());
}
