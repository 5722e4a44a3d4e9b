// Placeholders of objects whose content cannot be shown, and the hotspot's outline.
#include <gtest/gtest.h>

#include "objects/DesignDocServices.h"
#include "objects/DesignObjectType.h"
#include "objects/KivraHotspotObject.h"
#include "objects/ObjectPlaceholder.h"
#include "tests/common/GuiTest.h"
#include "tests/objects/DrawTestSupport.h"

namespace {
// Answers that live Flash is off and leaves the other services to the base class. It must be
// uninstalled before it goes out of scope, since only its address is registered.
class CNoLiveFlash : public CDesignDocServices {
 public:
  int GetLiveFlash() override { return 0; }
};
}  // namespace

// Checks the text and icon that PrepareText derives from the kind and from whether the file was
// found. No painting is involved, so it runs without a display.
TEST(ObjectPlaceholder, MessageAndIconFollowTheKind) {
  struct Case {
    int32_t kind;
    int icon;
    const char* message;
    bool found = false;  // the object's file is there
  };
  // A message is a heading of kind and file name, a blank line and the reason. For Flash a missing
  // file is reported ahead of a missing player, so the same kind gives two texts. The label has no
  // placeholder text; its icon 0 is the button's too, so only the empty message tells them apart.
  const Case cases[] = {
      {DOT_BUTTON, 0, "Button Object: b.btn\n\nError loading .btn file."},
      {DOT_IMAGE, 1, "Image Object: b.btn\n\nUnable to display object: File can not be located."},
      {DOT_VIDEO, 2, "Video Object: b.btn\n\nUnable to display object: File can not be located."},
      {DOT_FLASH, 3, "Flash Object: b.btn\n\nUnable to display object: File can not be located."},
      {DOT_IMAGE, 1, "Image Object: b.btn\n\nUnable to display object: The file cannot be read.",
       true},
      {DOT_FLASH, 3,
       "Flash Object: b.btn\n\nUnable to display object: The Flash player is not installed.", true},
      {DOT_WEB, 4, "Web Object: b.btn\n\nThis object does not show a preview at design time."},
      {DOT_PLUGIN, 5, "Plugin Object: b.btn\n\nUnable to display object: Plugin can not be loaded."},
      {DOT_LABEL, 0, ""},
  };
  const wxRect r(0, 0, 50, 50);
  for (const Case& c : cases) {
    CObjectPlaceholder p;
    p.Set(c.kind, &r, "b.btn");
    // PrepareText reads this flag, so it has to be set before that call.
    p.FileFound = c.found;
    p.PrepareText();
    EXPECT_EQ(p.Message, c.message) << c.kind;
    EXPECT_EQ(p.IconIndex, c.icon) << c.kind;
  }
  CNoLiveFlash services;
  SetDesignDocServices(&services);
  CObjectPlaceholder flash;
  flash.Set(DOT_FLASH, &r, "intro.swf");
  flash.PrepareText();
  // Uninstalled before the check, so that no later test can reach this local object.
  SetDesignDocServices(nullptr);
  // With live Flash off the heading stands alone, without the blank line and reason, although no
  // file was marked as found.
  EXPECT_EQ(flash.Message, "Flash Object: intro.swf");

  // A null rectangle changes nothing.
  CObjectPlaceholder p;
  // The whole call is ignored, not just the rectangle: the kind stays -1 and the default 100 by
  // 100 box remains.
  p.Set(DOT_IMAGE, nullptr, "x");
  EXPECT_EQ(p.Kind, -1);
  EXPECT_EQ(p.Rect, wxRect(0, 0, 100, 100));
}

TEST(ObjectPlaceholder, IconStripHasSixIconsOnMagenta) {
  const wxImage& strip = CObjectPlaceholder::GetIconStrip();
  // Six cells of 24 pixels side by side. Magenta marks the transparent pixels, so the strip must
  // carry no alpha channel.
  ASSERT_EQ(strip.GetWidth(), 144);
  ASSERT_EQ(strip.GetHeight(), 24);
  EXPECT_FALSE(strip.HasAlpha());
  for (int i = 0; i < 6; ++i) {
    // Sorts the 576 pixels of one cell into mask and drawing. An empty cell would fail the first
    // check below, one without a mask colour the second.
    int magenta = 0, other = 0;
    for (int y = 0; y < 24; ++y)
      for (int x = i * 24; x < i * 24 + 24; ++x)
        (kwtest::CCanvas::PixelOf(strip, x, y) == 0xFF00FF ? magenta : other)++;
    EXPECT_GT(other, 100) << "icon " << i << " is drawn";
    EXPECT_GT(magenta, 0) << "icon " << i << " has a transparent surround";
  }
}

TEST(ObjectPlaceholder, PaintsBoxIconAndText) {
  KW_REQUIRE_DISPLAY();
  kwtest::CCanvas canvas(300, 120, wxColour(0, 0, 255));
  const wxRect r(10, 10, 250, 100);
  CObjectPlaceholder p;
  p.Set(DOT_BUTTON, &r, "buttons\\missing.btn");
  // Draw is called without PrepareText before it, and the text must appear all the same; the
  // result 1 reports that the box was painted.
  EXPECT_EQ(p.Draw(&canvas.DC()), 1);
  const wxImage img = canvas.Image();
  EXPECT_EQ(kwtest::CCanvas::PixelOf(img, 5, 5), 0x0000FFu) << "nothing outside the box";
  EXPECT_EQ(kwtest::CCanvas::PixelOf(img, 200, 100), 0xFFFFFFu) << "white inside";
  // The icon's transparent corner shows the white box; its body is the button's grey.
  EXPECT_EQ(kwtest::CCanvas::PixelOf(img, 14, 14), 0xFFFFFFu);
  // The icon starts 4 pixels inside the box, at (14, 14), so this is the point (10, 14) within it.
  EXPECT_EQ(kwtest::CCanvas::PixelOf(img, 14 + 10, 14 + 14), 0xC0C0C0u);
  // Text stands right of the icon and not left of it.
  EXPECT_GT(kwtest::CCanvas::DarkPixels(img, wxRect(46, 16, 200, 60)), 30);
  // The icon covers x 14 to 37 and the text begins at 46; columns 39 to 44 lie in the gap, where
  // wrapped lines must not run under the icon.
  EXPECT_EQ(kwtest::CCanvas::DarkPixels(img, wxRect(39, 40, 6, 60)), 0);
}

TEST(ObjectPlaceholder, TinyBoxSqueezesTheIcon) {
  KW_REQUIRE_DISPLAY();
  kwtest::CCanvas canvas(100, 40, wxColour(0, 0, 255));
  const wxRect r(0, 0, 80, 20);  // 12 pixels high inside the margin
  CObjectPlaceholder p;
  p.Set(DOT_IMAGE, &r, "a.png");
  p.Draw(&canvas.DC());
  const wxImage img = canvas.Image();
  EXPECT_EQ(kwtest::CCanvas::PixelOf(img, 10, 30), 0x0000FFu);
  // A box 20 high less a margin of 4 on both sides leaves rows 4 to 15 for a 24 pixel icon.
  // Counting its sky colour there shows that it was scaled rather than dropped.
  int sky = 0;
  for (int y = 4; y < 16; ++y)
    for (int x = 4; x < 28; ++x)
      if (kwtest::CCanvas::PixelOf(img, x, y) == 0x87CEEB) ++sky;
  EXPECT_GT(sky, 20) << "the image icon, squeezed into the 12-pixel row";
}

// The outline is checked on the top edge, at the corners and inside. The canvas is red, so a gap
// left unpainted would be neither black nor white.
TEST(HotspotDraw, DottedOutlineWithWhiteGapsAndUnpaintedInside) {
  KW_REQUIRE_DISPLAY();
  kwtest::CCanvas canvas(120, 80, wxColour(255, 0, 0));
  CKivraHotspotObject hot;
  hot.Left = 10, hot.Top = 10, hot.Right = 110, hot.Bottom = 70;
  hot.Draw(nullptr, &canvas.DC(), 0, 0);
  const wxImage img = canvas.Image();
  int black = 0, white = 0;
  for (int x = 10; x < 110; ++x) {
    const uint32_t c = kwtest::CCanvas::PixelOf(img, x, 10);
    black += c == 0;
    white += c == 0xFFFFFF;
  }
  EXPECT_EQ(black + white, 100) << "the top edge is only black and white";
  EXPECT_GT(black, 40);
  EXPECT_GT(white, 40);
  EXPECT_EQ(kwtest::CCanvas::PixelOf(img, 60, 40), 0xFF0000u) << "inside unpainted";
  // The corner may fall on a dot or on a gap, so either colour passes; red would mean that the
  // outline stops short of the last pixel.
  EXPECT_EQ(kwtest::CCanvas::PixelOf(img, 109, 69) == 0 ||
                kwtest::CCanvas::PixelOf(img, 109, 69) == 0xFFFFFF,
            true);
  EXPECT_EQ(kwtest::CCanvas::PixelOf(img, 110, 70), 0xFF0000u) << "right and bottom exclusive";

  kwtest::CCanvas hidden(120, 80);
  // With this at 0 the object paints nothing, not even the outline.
  hot.VisibleAtDesignTime = 0;
  hot.Draw(nullptr, &hidden.DC(), 0, 0);
  EXPECT_EQ(kwtest::CCanvas::DarkPixels(hidden.Image(), wxRect(0, 0, 120, 80)), 0);
}
