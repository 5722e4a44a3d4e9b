// The button object at design time: face by state, caption placement and colour, clipping,
// placeholder.
#include <gtest/gtest.h>

#include "objects/KivraButtonObject.h"
#include "tests/common/GuiTest.h"
#include "tests/objects/DrawFixtures.h"
#include "tests/objects/DrawTestSupport.h"

namespace {

// One colour per face: up normal, highlight, disabled, down normal, highlight, disabled.
constexpr uint32_t kFaceColours[6] = {0x0000C0, 0x00C000, 0x808080, 0xC00000, 0xC0C000, 0x404040};

struct SButtonFixture {
  kwtest::CTempFolder dir;
  kwtest::CFolderServices services{dir.Path()};
  kwtest::CScopedServices scope{services};
  SButtonFixture() {
    std::map<std::string, std::string> files;
    std::vector<std::string> names;
    for (int i = 0; i < 6; ++i) {
      names.push_back("f" + std::to_string(i) + ".png");
      files[names.back()] = kwtest::SolidPng(30, 10, 0xFF000000 | kFaceColours[i]);
    }
    files["_manifest.xml"] = kwtest::ButtonManifest(names);
    kwtest::WriteZip(dir.Path("six.btn"), files);
  }
};

}  // namespace

TEST(ButtonObject, FaceAndCaptionColourFollowStyleStateAndEnabled) {
  struct Case {
    int style, state, enabled, face;
    COLORREF colour;
  };
  CKivraButtonObject b;
  b.UpColor = 1, b.DownColor = 2, b.DisabledColor = 3, b.HighlightColor = 4;
  for (const Case& c : {Case{0, 1, 1, 0, 1}, Case{0, 0, 0, 2, 3}, Case{1, 0, 1, 0, 1},
                        Case{1, 1, 1, 3, 2}, Case{1, 1, 0, 5, 3}, Case{7, -1, 1, 3, 2}}) {
    b.Style = c.style, b.State = c.state, b.Enabled = c.enabled;
    COLORREF colour = 0;
    EXPECT_EQ(b.SelectFace(colour), c.face) << c.style << c.state << c.enabled;
    EXPECT_EQ(colour, c.colour);
  }
}

TEST(ButtonObject, CaptionOffsetByAlignment) {
  // Align 1, CenterX 50 on 175 pixels, a caption 40 wide: trunc(87.5) - 20.
  EXPECT_EQ(CKivraButtonObject::CaptionOffset(1, 175, 50, 50, 50, 0, 0, 40, 15), wxPoint(67, 18));
  EXPECT_EQ(CKivraButtonObject::CaptionOffset(0, 175, 50, 50, 50, 0, 0, 40, 15).x, 0);
  EXPECT_EQ(CKivraButtonObject::CaptionOffset(2, 175, 50, 50, 50, 0, 0, 40, 15).x, 135);
  // The face's shift adds to the centre in per cent.
  EXPECT_EQ(CKivraButtonObject::CaptionOffset(1, 200, 100, 50, 50, 10, -10, 40, 20),
            wxPoint(100, 30));
}

TEST(ButtonObject, DrawsTheScaledFaceAndClipsTheCaption) {
  KW_REQUIRE_DISPLAY();
  SButtonFixture fx;
  CKivraButtonObject b;
  b.Filename = "six.btn";
  b.Left = 20, b.Top = 20, b.Right = 195, b.Bottom = 70;
  b.Caption = "Press";
  b.Font.Height = -20;
  b.UpColor = 0x00FFFF;  // yellow
  {
    kwtest::CCanvas canvas(250, 100);
    b.Draw(nullptr, &canvas.DC(), 0, 0);
    EXPECT_EQ(b.FileLoaded, 1);
    const wxImage img = canvas.Image();
    EXPECT_EQ(kwtest::CCanvas::PixelOf(img, 25, 25), kFaceColours[0]) << "scaled to the object";
    EXPECT_EQ(kwtest::CCanvas::PixelOf(img, 190, 65), kFaceColours[0]);
    EXPECT_EQ(kwtest::CCanvas::PixelOf(img, 10, 10), 0xFFFFFFu);
    int yellow = 0;
    for (int y = 20; y < 70; ++y)
      for (int x = 20; x < 195; ++x) yellow += kwtest::CCanvas::PixelOf(img, x, y) == 0xFFFF00;
    EXPECT_GT(yellow, 20) << "the caption in UpColor";
  }
  {
    // A two-state button that is down and disabled; clipped to the object's left part.
    b.Style = 1, b.State = 1, b.Enabled = 0;
    kwtest::CCanvas canvas(250, 100);
    canvas.DC().SetClippingRegion(0, 0, 60, 100);
    b.Draw(nullptr, &canvas.DC(), 0, 0);
    canvas.DC().DestroyClippingRegion();
    EXPECT_EQ(canvas.Pixel(25, 25), kFaceColours[5]);
    EXPECT_EQ(canvas.Pixel(100, 45), 0xFFFFFFu) << "outside the clip box";
  }
  {
    // A caption wider than the object stays inside it.
    b.Style = 0, b.Enabled = 1;
    b.Caption = "A caption much wider than the button itself";
    b.Align = 0;
    kwtest::CCanvas canvas(400, 100);
    b.Draw(nullptr, &canvas.DC(), 0, 0);
    EXPECT_EQ(kwtest::CCanvas::DarkPixels(canvas.Image(), wxRect(196, 0, 200, 100)), 0);
  }
  // A missing file gives the placeholder; ReloadResources empties the button file.
  b.ReloadResources();
  EXPECT_EQ(b.FileLoaded, 0);
  b.Filename = "gone.btn";
  kwtest::CCanvas canvas(250, 100, wxColour(0, 0, 255));
  b.Draw(nullptr, &canvas.DC(), 0, 0);
  EXPECT_EQ(b.FileLoaded, 0);
  EXPECT_EQ(canvas.Pixel(150, 60), 0xFFFFFFu);
  EXPECT_EQ(b.ButtonFile.ErrorText.rfind("The file", 0), 0u);
}
