// Depth conversions, geometry and pixel operations of CRasterImage.
#include <cmath>

#include "tests/foundation/RasterImageFixtures.h"

using namespace rasterfix;

namespace {

// Makes the picture w x h at 24 bits and writes one colour to each pixel, treating the rows as one
// unbroken run. A failed ASSERT here returns from this helper only, so the calling test goes on to
// its next line.
void Solid(CRasterImage& img, std::uint32_t w, std::uint32_t h, Rgb c) {
  ASSERT_EQ(img.Allocate(w, h, 24), 0);
  for (std::size_t i = 0; i < std::size_t(w) * h; ++i) {
    img.GetPixels()[3 * i] = c.r;
    img.GetPixels()[3 * i + 1] = c.g;
    img.GetPixels()[3 * i + 2] = c.b;
  }
}

// Overwrites the three colour bytes of one pixel. The step comes from the picture's own depth, so
// 24 and 32 bits both work, and at 32 bits the fourth byte keeps its value. The caller keeps x and
// y inside the picture.
void SetPx(CRasterImage& img, std::uint32_t x, std::uint32_t y, Rgb c) {
  std::uint8_t* p = img.GetPixels() + (std::size_t(y) * img.m_nWidth + x) * (img.m_nBitsPerPixel / 8);
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
}

}  // namespace

TEST(RasterImageConvert, TransparentIndexBecomesClearWhite) {
  CRasterImage img;
  Indexed(img);
  // Indexed() lays out the palette indices as (x + y) % 4, so index 3 falls on the pixels the loop
  // below expects to be clear.
  img.m_nTransparentIndex = 3;
  ASSERT_EQ(img.ConvertTo32BitWithTransparency(), 0);
  ASSERT_EQ(img.m_nBitsPerPixel, 32u);
  for (std::uint32_t y = 0; y < img.m_nHeight; ++y)
    for (std::uint32_t x = 0; x < img.m_nWidth; ++x) {
      if ((x + y) % 4 == 3) {
        EXPECT_EQ(At(img, x, y), (Rgb{255, 255, 255}));
        EXPECT_EQ(AlphaAt(img, x, y), 0);
      } else {
        EXPECT_EQ(AlphaAt(img, x, y), 255);
      }
    }
  EXPECT_EQ(At(img, 0, 0), (Rgb{255, 0, 0}));

  // Without an index the result is that of ConvertTo32Bit.
  CRasterImage a, b;
  Indexed(a);
  Indexed(b);
  a.m_nTransparentIndex = -1;
  ASSERT_EQ(a.ConvertTo32BitWithTransparency(), 0);
  ASSERT_EQ(b.ConvertTo32Bit(), 0);
  EXPECT_EQ(0, std::memcmp(a.GetPixels(), b.GetPixels(), 4u * a.m_nWidth * a.m_nHeight));
}

TEST(RasterImageConvert, DepthsRoundTripWithoutLoss) {
  CRasterImage src;
  Quadrants(src);
  CRasterImage eight, back, grey, one;
  ASSERT_EQ(src.To8Bit(eight), 0);
  EXPECT_EQ(eight.m_nBitsPerPixel, 8u);
  EXPECT_EQ(eight.m_nColourCount, 256u);
  ASSERT_EQ(eight.To24Bit(back), 0);
  for (std::uint32_t y = 0; y < src.m_nHeight; ++y)
    for (std::uint32_t x = 0; x < src.m_nWidth; ++x) ASSERT_EQ(At(back, x, y), At(src, x, y));

  // Onto a caller's palette: each pixel takes the nearest entry.
  RasterPaletteEntry pal[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  ASSERT_EQ(src.To8Bit(eight, pal, 2), 0);
  EXPECT_EQ(eight.m_nColourCount, 2u);
  // Red is 255 away from black and about 361 from white in RGB distance, so it lands on black.
  EXPECT_EQ(At(eight, 0, 0), (Rgb{0, 0, 0}));
  EXPECT_EQ(At(eight, 15, 11), (Rgb{255, 255, 255}));

  ASSERT_EQ(src.ToGrey(grey), 0);
  EXPECT_EQ(grey.GetPixels()[0], 76);  // 0.299 x 255
  EXPECT_EQ(At(grey, 15, 11), (Rgb{255, 255, 255}));

  ASSERT_EQ(src.To1Bit(one, 128), 0);
  ASSERT_EQ(one.To24Bit(back), 0);
  EXPECT_EQ(back.m_nBitsPerPixel, 24u);
  EXPECT_EQ(At(back, 15, 11), (Rgb{255, 255, 255}));
}

TEST(RasterImageConvert, TwoColourThresholdMarksDarkPixels) {
  CRasterImage img;
  Solid(img, 2, 1, {100, 100, 100});
  SetPx(img, 1, 0, {200, 200, 200});
  CRasterImage two, one;
  ASSERT_EQ(img.ToTwoColour(two, 128), 0);
  EXPECT_EQ(two.m_nBitsPerPixel, 8u);
  EXPECT_EQ(two.m_nColourCount, 2u);
  // The figures are 100 x 300 against 128 x 384. By the same weights the 200 grey gives 60000,
  // above the limit, so its index stays 0.
  EXPECT_EQ(two.GetPixels()[0], 1);  // 30000 <= 49152
  EXPECT_EQ(two.GetPixels()[1], 0);
  // The marked pixels show dark and the others light.
  EXPECT_EQ(At(two, 0, 0), (Rgb{0, 0, 0}));
  EXPECT_EQ(At(two, 1, 0), (Rgb{255, 255, 255}));
  ASSERT_EQ(img.To1Bit(one, 128), 0);
  // The mask keeps the bits of the two pixels. The left one sits in the highest bit, and a set bit
  // stands for dark.
  EXPECT_EQ(one.GetPixels()[0] & 0xC0, 0x80);
  EXPECT_EQ(At(one, 0, 0), (Rgb{0, 0, 0}));
}

TEST(RasterImageConvert, AddPaletteColourReusesOrAppends) {
  CRasterImage img;
  Indexed(img);
  EXPECT_EQ(img.AddPaletteColour(CRasterImage::MakeColour(0, 0, 255)), 2);
  EXPECT_EQ(img.AddPaletteColour(CRasterImage::MakeColour(10, 20, 30)), 4);
  EXPECT_EQ(img.m_nColourCount, 5u);
  EXPECT_EQ(img.m_Palette[4].red, 10);
  // A count of 256 makes the palette full, so the call answers with the nearest entry, here pure
  // green at 1.
  img.m_nColourCount = 256;
  EXPECT_EQ(img.AddPaletteColour(CRasterImage::MakeColour(0, 254, 0)), 1);
  CRasterImage rgb;
  Quadrants(rgb);
  EXPECT_EQ(rgb.AddPaletteColour(0x123456), 0);
}

TEST(RasterImageGeometry, ResizeModesKeepFlatColourAndSize) {
  for (int mode = 0; mode <= 8; ++mode) {
    for (auto size : {RasterSize{7, 5}, RasterSize{40, 33}, RasterSize{1, 1}}) {
      CRasterImage img;
      // Resize works in place, so the source is built again for each size. Filter weights that did
      // not add up to one would shift the flat colour.
      Solid(img, 16, 12, {10, 200, 99});
      ASSERT_EQ(img.Resize(size, mode), 0);
      ASSERT_EQ(img.m_nWidth, std::uint32_t(size.cx));
      ASSERT_EQ(img.m_nHeight, std::uint32_t(size.cy));
      for (std::uint32_t y = 0; y < img.m_nHeight; ++y)
        for (std::uint32_t x = 0; x < img.m_nWidth; ++x)
          ASSERT_EQ(At(img, x, y), (Rgb{10, 200, 99})) << "mode " << mode;
    }
  }
}

// Large pictures are resampled in bands of rows on several threads: every band of the result
// holds the picture (a linear ramp keeps its value under any normalised filter).
TEST(RasterImageGeometry, LargeResamplesFillEveryBand) {
  for (const int mode : {RESAMPLE_LANCZOS, RESAMPLE_BILINEAR, RESAMPLE_BICUBIC_OR_AREA}) {
    CRasterImage img;
    ASSERT_EQ(img.Allocate(2400, 1800, 24), 0);
    std::uint8_t* p = img.GetPixels();
    for (int y = 0; y < 1800; ++y)
      for (int x = 0; x < 2400; ++x, p += 3) {
        // The ramps stay within a byte: 40 + 2399 / 16 = 189 and 30 + 1799 / 12 = 179, so no value
        // wraps.
        p[0] = std::uint8_t(40 + x / 16);
        p[1] = std::uint8_t(30 + y / 12);
        p[2] = 77;
      }
    ASSERT_EQ(img.Resize({800, 600}, mode), 0);
    int worst = 0;
    // The two outermost rows and columns are skipped, since a filter reaching past the edge has no
    // ramp to follow there.
    for (int y = 2; y < 598; ++y)
      for (int x = 2; x < 798; ++x) {
        const Rgb c = At(img, std::uint32_t(x), std::uint32_t(y));
        // Result pixel x covers source columns 3x to 3x + 2, with its centre at 3x + 1. The
        // integer division in the ramp drops about half a step on average, hence the - 0.5. For x
        // = 100 this wants 40 + 301 / 16 - 0.5 = 58.3.
        const double wantR = 40 + (x * 3 + 1) / 16.0 - 0.5, wantG = 30 + (y * 3 + 1) / 12.0 - 0.5;
        // One worst error is kept for the whole picture, so an unfilled band gives one failure a
        // mode, not one a pixel.
        worst = std::max({worst, int(std::lround(std::abs(c.r - wantR))),
                          int(std::lround(std::abs(c.g - wantG))), std::abs(c.b - 77)});
      }
    EXPECT_LE(worst, 1) << "mode " << mode;
  }
}

TEST(RasterImageGeometry, AreaAveragingAndNearest) {
  CRasterImage img;
  Solid(img, 2, 2, {0, 0, 0});
  SetPx(img, 0, 0, {200, 100, 40});
  CRasterImage area;
  ASSERT_EQ(area.Resample(img, 1, 1, RESAMPLE_BILINEAR_OR_AREA), 0);
  EXPECT_EQ(At(area, 0, 0), (Rgb{50, 25, 10}));

  // Same size copies; an 8-bit picture keeps its palette.
  CRasterImage pal, same;
  Indexed(pal);
  ASSERT_EQ(same.Resample(pal, pal.m_nWidth, pal.m_nHeight, 0), 0);
  EXPECT_EQ(0, std::memcmp(same.GetPixels(), pal.GetPixels(), pal.m_nWidth * pal.m_nHeight));
  ASSERT_EQ(pal.Resize({16, 12}, RESAMPLE_NEAREST), 0);
  EXPECT_EQ(pal.m_nBitsPerPixel, 8u);
  EXPECT_EQ(pal.m_nColourCount, 4u);
  EXPECT_EQ(pal.GetPixels()[0], 0);
  EXPECT_EQ(pal.GetPixels()[2], 1);  // source x 1
}

TEST(RasterImageGeometry, RotateTurnsClockwiseAndRefusesOtherAngles) {
  CRasterImage img;
  Solid(img, 300, 200, {0, 0, 0});
  SetPx(img, 0, 0, {255, 0, 0});
  EXPECT_EQ(img.Rotate(45), KITERR_BAD_PARAM);
  EXPECT_EQ(img.m_nWidth, 300u);
  // A clockwise quarter turn sends (x, y) to (height - 1 - y, x), so the red corner goes to (199,
  // 0). The three turns add up to 540 degrees, a half turn, which leaves it at the bottom right of
  // a 300 x 200 picture.
  ASSERT_EQ(img.Rotate(90), 0);
  EXPECT_EQ(img.m_nWidth, 200u);
  EXPECT_EQ(img.m_nHeight, 300u);
  EXPECT_EQ(At(img, 199, 0), (Rgb{255, 0, 0}));
  ASSERT_EQ(img.Rotate(180), 0);
  EXPECT_EQ(At(img, 0, 299), (Rgb{255, 0, 0}));
  ASSERT_EQ(img.Rotate(270), 0);
  EXPECT_EQ(At(img, 299, 199), (Rgb{255, 0, 0}));

  // 1- and 32-bit pictures turn too.
  for (std::uint32_t bits : {1u, 32u}) {
    CRasterImage p;
    Quadrants(p, 16, 8, bits == 1);
    if (bits == 32) { ASSERT_EQ(p.ConvertTo32Bit(), 0); }
    if (bits == 1) { ASSERT_EQ(p.ConvertTo1Bit(128), 0); }
    const Rgb topLeft = At(p, 0, 0);
    ASSERT_EQ(p.Rotate(90), 0);
    EXPECT_EQ(p.m_nWidth, 8u);
    EXPECT_EQ(At(p, 7, 0), topLeft) << bits;
  }
}

TEST(RasterImageGeometry, CropClipsToThePicture) {
  CRasterImage img;
  Quadrants(img, 16, 12);
  // Left exceeds right and top exceeds bottom; swapped they give x 4 to 12 and y 2 to 10, far
  // edges excluded, hence 8 x 8. The last pixel is source (11, 9).
  ASSERT_EQ(img.Crop({12, 10, 4, 2}), 0);  // normalised
  EXPECT_EQ(img.m_nWidth, 8u);
  EXPECT_EQ(img.m_nHeight, 8u);
  EXPECT_EQ(At(img, 0, 0), (Rgb{255, 0, 0}));
  EXPECT_EQ(At(img, 7, 7), (Rgb{255, 255, 255}));
  // Clipping leaves x 0 to 8 and y 0 to 2. A rectangle wholly outside, as below, is refused and
  // the picture keeps its width.
  ASSERT_EQ(img.Crop({-5, -5, 100, 2}), 0);
  EXPECT_EQ(img.m_nWidth, 8u);
  EXPECT_EQ(img.m_nHeight, 2u);
  EXPECT_EQ(img.Crop({50, 50, 60, 60}), KITERR_BAD_PARAM);
  EXPECT_EQ(img.m_nWidth, 8u);
}

TEST(RasterImageGeometry, FlipAndAutoCrop) {
  CRasterImage img;
  Quadrants(img, 4, 2);
  ASSERT_EQ(img.Flip(1), 0);
  EXPECT_EQ(At(img, 0, 0), (Rgb{0, 255, 0}));
  ASSERT_EQ(img.Flip(2), 0);
  EXPECT_EQ(At(img, 0, 0), (Rgb{255, 255, 255}));

  Solid(img, 10, 10, {9, 9, 9});
  SetPx(img, 3, 4, {1, 2, 3});
  SetPx(img, 6, 5, {1, 2, 3});
  ASSERT_EQ(img.AutoCrop(), 0);
  // The two odd pixels span columns 3 to 6 and rows 4 to 5; the flat colour around them is cut
  // away.
  EXPECT_EQ(img.m_nWidth, 4u);
  EXPECT_EQ(img.m_nHeight, 2u);
}

TEST(RasterImageGeometry, CalcFitSizeTable) {
  struct Case {
    std::uint32_t w, h;
    int bw, bh;
    RasterSize expect;
  } cases[] = {
      {400, 100, 200, 200, {200, 50}}, {100, 400, 200, 200, {50, 200}},
      {300, 300, 100, 100, {100, 100}}, {1000, 1, 10, 10, {10, 1}},
      {10, 10, 0, 10, {0, 0}},
  };
  for (const Case& c : cases) {
    CRasterImage img;
    Solid(img, c.w, c.h, {0, 0, 0});
    // The tighter side sets the scale: 400 x 100 in 200 x 200 is halved to 200 x 50. A side that
    // would shrink to nothing is held at 1, as for 1000 x 1.
    EXPECT_EQ(img.CalcFitSize(c.bw, c.bh), c.expect) << c.w << "x" << c.h;
  }
  CRasterImage empty;
  EXPECT_EQ(empty.CalcFitSize(10, 10), (RasterSize{0, 0}));
}

TEST(RasterImageGeometry, FitIntoFrameCentresWithBorder) {
  const std::uint32_t bg = CRasterImage::MakeColour(0, 0, 255);
  const std::uint32_t border = CRasterImage::MakeColour(255, 255, 0);
  CRasterImage img;
  Solid(img, 20, 20, {255, 0, 0});
  ASSERT_EQ(img.FitIntoFrame(10, 10, bg, true, border), 0);
  EXPECT_EQ(img.m_nWidth, 10u);
  EXPECT_EQ(At(img, 0, 0), (Rgb{255, 255, 0}));
  EXPECT_EQ(At(img, 9, 5), (Rgb{255, 255, 0}));
  EXPECT_EQ(At(img, 1, 1), (Rgb{255, 0, 0}));
  EXPECT_EQ(At(img, 8, 8), (Rgb{255, 0, 0}));

  Solid(img, 40, 10, {255, 0, 0});
  ASSERT_EQ(img.FitIntoFrame(20, 20, bg, false, border), 0);
  EXPECT_EQ(At(img, 10, 0), (Rgb{0, 0, 255}));
  // 40 x 10 shrinks to 20 x 5, and centred in 20 rows it covers row 10 but not row 0.
  EXPECT_EQ(At(img, 10, 10), (Rgb{255, 0, 0}));

  // A 1 x 1 box has no room for a border.
  Solid(img, 5, 5, {255, 0, 0});
  ASSERT_EQ(img.FitIntoFrame(1, 1, bg, true, border), 0);
  EXPECT_EQ(At(img, 0, 0), (Rgb{255, 0, 0}));

  // 8-bit pictures gain the two colours in their palette.
  CRasterImage pal;
  Indexed(pal, 4, 2);
  ASSERT_EQ(pal.FitIntoFrame(8, 8, CRasterImage::MakeColour(7, 7, 7), false, border), 0);
  EXPECT_EQ(pal.m_nBitsPerPixel, 8u);
  EXPECT_EQ(At(pal, 0, 0), (Rgb{7, 7, 7}));
}

TEST(RasterImagePixels, FiltersFollowTheirFormulasAndNeed24Bits) {
  CRasterImage pal;
  Indexed(pal);
  const std::vector<std::uint8_t> before(pal.GetPixels(), pal.GetPixels() + 48);
  EXPECT_EQ(pal.Sharpen(50), KITERR_BIT_DEPTH);
  EXPECT_EQ(pal.Blur(50), KITERR_BIT_DEPTH);
  EXPECT_EQ(0, std::memcmp(before.data(), pal.GetPixels(), 48));

  // A bright centre on grey 100: sharpen 100 gives 200 - 0.5 x (800 - 1600) = 600 -> 255;
  // blur 50 gives 0.5 x 100 + 0.5 x 200 = 150.
  CRasterImage img;
  Solid(img, 3, 3, {100, 100, 100});
  SetPx(img, 1, 1, {200, 200, 200});
  CRasterImage blur;
  ASSERT_EQ(blur.CopyFrom(img), 0);
  ASSERT_EQ(img.Sharpen(100), 0);
  EXPECT_EQ(At(img, 1, 1).r, 255);
  EXPECT_EQ(At(img, 0, 0).r, 50);  // 100 - 0.5 x (900 - 800) with edge repeats
  ASSERT_EQ(blur.Blur(50), 0);
  // The 100 in this mean is that of the eight neighbours alone; with the centre counted it would
  // be 111.
  EXPECT_EQ(At(blur, 1, 1).r, 150);
}

TEST(RasterImagePixels, OverlayBlendsWithOpacityInsideThePicture) {
  CRasterImage base, top;
  Solid(base, 4, 4, {0, 0, 0});
  Solid(top, 4, 4, {200, 100, 0});
  // The offset puts the top picture over columns 2 and 3 and rows 0 and 1 of the base. Base (3, 1)
  // gets top (1, 3) at half strength: 200 x 0.5 = 100.
  ASSERT_EQ(base.Overlay(top, 2, -2, 0.5), 0);
  EXPECT_EQ(At(base, 3, 1), (Rgb{100, 50, 0}));
  EXPECT_EQ(At(base, 1, 1), (Rgb{0, 0, 0}));
  EXPECT_EQ(At(base, 3, 2), (Rgb{0, 0, 0}));
  ASSERT_EQ(base.Fill(CRasterImage::MakeColour(1, 2, 3)), 0);
  EXPECT_EQ(At(base, 2, 2), (Rgb{1, 2, 3}));
}

TEST(RasterImageBuffers, TakeOverMovesPixelsAndKeepsOwnOptions) {
  CRasterImage a, b;
  Quadrants(a);
  a.m_nFormat = IMGFMT_PNG;
  a.m_nTransparentIndex = 5;
  b.m_nJpegQuality = 90;
  b.m_nTransparentIndex = -1;
  const std::uint8_t* pixels = a.GetPixels();
  ASSERT_EQ(b.TakeOver(a), 0);
  // The same address shows that the buffer changed owner and was not copied.
  EXPECT_EQ(b.GetPixels(), pixels);
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_EQ(b.m_nFormat, IMGFMT_PNG);
  EXPECT_EQ(b.m_nJpegQuality, 90u);
  EXPECT_EQ(b.m_nTransparentIndex, -1);
  EXPECT_EQ(b.TakeOver(a), KITERR_BAD_PARAM);

  // Sizes that cannot be held are refused before anything is allocated.
  EXPECT_EQ(CRasterImage::CalcBufferSize(70000, 70000, 32), 0u);
  // Nine 1-bit pixels need 2 bytes, and 3 rows make 6: rows are rounded up to whole bytes and no
  // further.
  EXPECT_EQ(CRasterImage::CalcBufferSize(9, 3, 1), 6u);
  // 60000 x 60000 x 4 is 14.4 thousand million bytes, more than 32 bits can count. The refusal
  // also leaves the picture empty.
  EXPECT_EQ(b.Allocate(60000, 60000, 32), KITERR_MEMORY);
  EXPECT_TRUE(b.IsEmpty());
}
