// Model rules of single kinds that need no drawing.
#include <gtest/gtest.h>

#include "objects/KivraFlashObject.h"
#include "objects/KivraParagraphObject.h"
#include "objects/KivraTextObject.h"
#include "objects/KivraWebObject.h"

namespace {

// Turning 100 by 20 at (10, 10) from 0 to 90 keeps the bottom at 30, so the top becomes 30 - 100 =
// -70. Turning to 270 keeps the top instead. From 90 to 270 the numbers match a turn by way of
// horizontal: the top first moves to 110 - 20 = 90, then the bottom to 90 + 100 = 190.
TEST(LabelObject, ChangeOrientationTurnsTheRectangle) {
  struct Case {
    int from, to;
    int32_t l, t, r, b;
  };
  // A label of 100 by 20 at (10, 10), or 20 by 100 when it starts vertical.
  const Case cases[] = {
      {0, 90, 10, -70, 30, 30},   {0, 270, 10, 10, 30, 110},  {180, 90, 10, -70, 30, 30},
      {0, 180, 10, 10, 110, 30},  {90, 0, 10, 90, 110, 110},  {90, 270, 10, 90, 30, 190},
      {270, 180, 10, 10, 110, 30}, {270, 90, 10, -70, 30, 30}, {0, 45, 10, 10, 110, 30},
  };
  for (const Case& c : cases) {
    CKivraTextObject label;
    const bool vertical = c.from == 90 || c.from == 270;
    label.Left = 10;
    label.Top = 10;
    label.Right = vertical ? 30 : 110;
    label.Bottom = vertical ? 110 : 30;
    label.Orientation = c.from;
    label.ChangeOrientation(c.from, c.to);
    EXPECT_EQ(label.Left, c.l) << c.from << "->" << c.to;
    EXPECT_EQ(label.Top, c.t) << c.from << "->" << c.to;
    EXPECT_EQ(label.Right, c.r) << c.from << "->" << c.to;
    EXPECT_EQ(label.Bottom, c.b) << c.from << "->" << c.to;
    // The new angle is stored even for 45, where the rectangle stays as it was.
    EXPECT_EQ(label.Orientation, c.to);
  }
}

TEST(LabelObject, DefaultsOfTheKind) {
  CKivraTextObject label;
  EXPECT_EQ(label.Font.Height, -21);
  EXPECT_EQ(label.DisabledColor, 0xC0C0C0u);
  EXPECT_EQ(label.AutoSize, 1);
  EXPECT_EQ(label.Text, "");
  CKivraParagraphObject paragraph;
  EXPECT_EQ(paragraph.Font.Height, -13);
  // Searching backwards from position 0 can match only at the start, so this tests the beginning
  // of the text.
  EXPECT_EQ(paragraph.Text.rfind("The quick brown fox", 0), 0u);
  EXPECT_EQ(paragraph.HSMode, 2);
}

TEST(FlashObject, PlayerSettingsFromTheFields) {
  // Indexed by alignment code. The last four values are sums of two single flags, such as 5 = 4 +
  // 1.
  const int32_t flags[] = {0, 4, 1, 8, 2, 5, 9, 6, 10};
  for (int32_t a = 0; a <= 8; ++a) EXPECT_EQ(CKivraFlashObject::MapAlignment(a), flags[a]) << a;
  EXPECT_EQ(CKivraFlashObject::MapAlignment(9), 0);
  EXPECT_EQ(CKivraFlashObject::MapAlignment(-1), 0);
  EXPECT_EQ(CKivraFlashObject::QualityName(0), "low");
  EXPECT_EQ(CKivraFlashObject::QualityName(3), "autohigh");
  EXPECT_EQ(CKivraFlashObject::QualityName(7), "");

  CKivraFlashObject flash;
  flash.BGColor = 0x0000FF;  // red as a colour value
  // Without the override the result is -1, whatever BGColor holds.
  EXPECT_EQ(flash.PlayerBackgroundColor(), -1);
  flash.OverrideBGColor = 1;
  // Red moves from the low byte to the high byte.
  EXPECT_EQ(flash.PlayerBackgroundColor(), 0xFF0000);
}

TEST(WebObject, NewObjectsOpenTheDefaultHomePage) {
  // The default page is shared by the whole class, so the old value is put back at the end for
  // other tests.
  const std::string saved = CKivraWebObject::GetDefaultHomePage();
  CKivraWebObject::SetDefaultHomePage("https://home.test/");
  CKivraWebObject web;
  EXPECT_EQ(web.InitialPage, "https://home.test/");
  EXPECT_EQ(web.Right, 300);
  EXPECT_EQ(web.Bottom, 200);
  CKivraWebObject::SetDefaultHomePage(saved);
}

}  // namespace
