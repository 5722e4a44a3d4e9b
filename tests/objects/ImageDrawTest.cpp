// The image object's prepared picture: key colour, opacity, scaling, clipping, placeholder.
#include <gtest/gtest.h>

#include "objects/KivraImageObject.h"
#include "tests/common/GuiTest.h"
#include "tests/objects/DrawFixtures.h"
#include "tests/objects/DrawTestSupport.h"

namespace {

// A 4 x 1 picture whose pixels are the colours given (0xRRGGBB, opaque).
std::string RowPng(const std::vector<uint32_t>& colours) {
  CRasterImage pic;
  kwtest::FillPicture(pic, int(colours.size()), 1, 0xFF000000);
  for (size_t i = 0; i < colours.size(); ++i) {
    uint8_t* p = pic.GetPixels() + 4 * i;
    p[0] = uint8_t(colours[i] >> 16), p[1] = uint8_t(colours[i] >> 8), p[2] = uint8_t(colours[i]);
  }
  return kwtest::EncodePng(pic);
}

struct SImageFixture {
  kwtest::CTempFolder dir;
  kwtest::CFolderServices services{dir.Path()};
  kwtest::CScopedServices scope{services};
};

}  // namespace

TEST(ImageObject, TransparentColourKeysChannelsWithinTheTolerance) {
  SImageFixture fx;
  // Against key colour (100, 150, 200): exact, 25 away in red, 26 away in blue, far off.
  kwtest::WriteFile(fx.dir.Path("row.png"),
                    RowPng({0x6496C8, 0x7D96C8, 0x6496E2, 0x000000}));
  struct Case {
    int tolerance;
    std::vector<int> alpha;
  };
  for (const Case& c : {Case{0, {0, 255, 255, 255}}, Case{10, {0, 0, 255, 255}},
                        Case{100, {0, 0, 0, 0}}}) {
    CKivraImageObject img;
    img.Filename = "row.png";
    img.UseTransColor = 1;
    img.TransClr = 0xC89664;  // COLORREF: red 0x64 in the low byte
    img.TransTolerance = c.tolerance;
    img.Right = 4, img.Bottom = 1;
    img.LoadImage();
    ASSERT_EQ(img.Loaded, 1);
    ASSERT_EQ(img.DisplayImage.m_nBitsPerPixel, 32u);
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(img.PlainImage.GetPixels()[4 * x + 3], c.alpha[size_t(x)])
          << "tolerance " << c.tolerance << " pixel " << x;
  }
}

TEST(ImageObject, OpacityFadesOnlyTheDisplayPictureAndScalesBoth) {
  SImageFixture fx;
  kwtest::WriteFile(fx.dir.Path("red.png"), kwtest::SolidPng(10, 10, 0xFFFF0000));
  CKivraImageObject img;
  img.Filename = "red.png";
  img.Opacity = 50;
  img.Left = 5, img.Top = 5, img.Right = 45, img.Bottom = 25;
  img.LoadImage();
  ASSERT_EQ(img.Loaded, 1);
  EXPECT_EQ(img.DisplayImage.GetWidth(), 40);
  EXPECT_EQ(img.DisplayImage.GetHeight(), 20);
  EXPECT_EQ(img.PlainImage.GetWidth(), 40);
  EXPECT_EQ(img.DisplayImage.GetPixels()[3], 126) << "255 x 127 >> 8";
  EXPECT_EQ(img.PlainImage.GetPixels()[3], 255);

  // A negative opacity is fully transparent rather than wrapped round.
  img.FreeImage();
  img.Opacity = -10;
  img.LoadImage();
  EXPECT_EQ(img.DisplayImage.GetPixels()[3], 0);

  // Resizing without FreeImage keeps the old picture; FreeImage reports and clears the flag.
  img.Right = 105;
  EXPECT_EQ(img.DisplayImage.GetWidth(), 40);
  EXPECT_EQ(img.FreeImage(), 1);
  EXPECT_EQ(img.FreeImage(), 0);
  img.Filename = "missing.png";
  img.LoadImage();
  EXPECT_EQ(img.Loaded, 0);
  img.Filename.clear();
  img.LoadImage();
  EXPECT_EQ(img.Loaded, 0);
}

TEST(ImageObject, DrawsPreparedPictureClippedAndPlaceholderWhenMissing) {
  KW_REQUIRE_DISPLAY();
  SImageFixture fx;
  kwtest::WriteFile(fx.dir.Path("half.png"), kwtest::SolidPng(8, 8, 0x800000FF));
  CKivraImageObject img;
  img.Filename = "half.png";
  img.Left = 20, img.Top = 10, img.Right = 60, img.Bottom = 50;
  {
    kwtest::CCanvas canvas(100, 100, wxColour(255, 0, 0));
    img.Draw(nullptr, &canvas.DC(), 0, 0);
    const uint32_t mixed = canvas.Pixel(40, 30);
    EXPECT_NEAR(int(mixed >> 16), 127, 3) << "half-transparent blue over red";
    EXPECT_NEAR(int(mixed & 0xFF), 128, 3);
    EXPECT_EQ(canvas.Pixel(10, 30), 0xFF0000u);
  }
  {
    // Clipped to the left half of the object: only that part is drawn, in place.
    kwtest::CCanvas canvas(100, 100, wxColour(255, 0, 0));
    canvas.DC().SetClippingRegion(0, 0, 40, 100);
    img.Draw(nullptr, &canvas.DC(), 0, 0);
    canvas.DC().DestroyClippingRegion();
    EXPECT_NE(canvas.Pixel(30, 30), 0xFF0000u);
    EXPECT_EQ(canvas.Pixel(50, 30), 0xFF0000u);
  }
  img.FreeImage();
  img.Filename = "gone.png";
  kwtest::CCanvas canvas(100, 100, wxColour(255, 0, 0));
  img.Draw(nullptr, &canvas.DC(), 0, 0);
  EXPECT_EQ(canvas.Pixel(50, 45), 0xFFFFFFu) << "the placeholder's white box";
}
