// Loading, detection and saving of CRasterImage, with fixtures made by the tests.
#include <cmath>
#include <cstdlib>

#include <png.h>
#include <zlib.h>

#include "tests/foundation/RasterImageFixtures.h"

using namespace rasterfix;

namespace {

// Saves into a 1 MiB buffer and cuts it to the length written. A failure is recorded but does not
// stop the calling test, so callers that index into the result check its size first.
std::vector<std::uint8_t> SaveMem(CRasterImage& img, std::uint32_t format,
                                  const std::string& name = std::string()) {
  std::vector<std::uint8_t> buf(1 << 20);
  std::size_t written = 0;
  const int rc = img.SaveToMemory(buf.data(), buf.size(), format, name, &written);
  EXPECT_EQ(rc, 0) << "format " << format;
  buf.resize(written);
  return buf;
}

// Writes a 1-bit greyscale PNG (colour type 0), which our own writer never makes.
std::vector<std::uint8_t> GreyOneBitPng(std::uint32_t w, std::uint32_t h) {
  // Each row byte is 0xF0, four white pixels and then four black ones. At a width of 10 the second
  // byte supplies pixels 8 and 9, both white.
  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep d, png_size_t n) {
        // libpng hands back the pointer given to png_set_write_fn, here the output vector, and the
        // encoded bytes are appended to it piece by piece.
        auto* v = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
        v->insert(v->end(), d, d + n);
      },
      nullptr);
  png_set_IHDR(png, info, w, h, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<std::uint8_t> row((w + 7) / 8, 0xF0);
  for (std::uint32_t y = 0; y < h; ++y) png_write_row(png, row.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// Compares colours through At, so a palette picture can be held against its 24-bit source. The
// assertions leave this helper only; the calling test runs on after a mismatch.
void ExpectSamePixels(const CRasterImage& a, const CRasterImage& b) {
  ASSERT_EQ(a.m_nWidth, b.m_nWidth);
  ASSERT_EQ(a.m_nHeight, b.m_nHeight);
  for (std::uint32_t y = 0; y < a.m_nHeight; ++y)
    for (std::uint32_t x = 0; x < a.m_nWidth; ++x)
      ASSERT_EQ(At(a, x, y), At(b, x, y)) << "at " << x << "," << y;
}

}  // namespace

// One row of the round trip: what to save and under which name, then the format code and depth
// expected after loading. A lossy row is checked by one pixel instead of all of them.
struct RoundTripCase {
  std::uint32_t format;
  const char* file;
  std::uint32_t loadedFormat;
  std::uint32_t loadedBits;
  bool bilevel;  // the source picture is black and white
  bool lossy;
};

// Holds no state; it lets the test body run once for each RoundTripCase.
class RasterRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// Every writable format comes back with its format code by content, its depth and its pixels.
TEST_P(RasterRoundTrip, SavedFileLoadsBackByContent) {
  const RoundTripCase& c = GetParam();
  TempDir dir;
  CRasterImage src;
  Quadrants(src, 16, 12, c.bilevel);
  // This row expects 32 bits back, so the source is given an alpha channel before it is saved.
  if (c.format == IMGFMT_PNG_ALPHA) { ASSERT_EQ(src.ConvertTo32Bit(), 0); }
  const std::string path = dir.File(c.file);
  ASSERT_EQ(src.SaveToFile(path, c.format), 0) << CRasterImage::GetKitErrorText(0);

  CRasterImage back;
  ASSERT_EQ(back.LoadFromFile(path), 0);
  EXPECT_EQ(back.m_nFormat, c.loadedFormat);
  EXPECT_EQ(back.m_nBitsPerPixel, c.loadedBits);
  EXPECT_EQ(back.m_strSourceName, path);
  if (c.lossy) {
    // Pixel (2, 2) lies well inside the red quadrant, which spans x 0 to 7 and y 0 to 5, so
    // blurring at the quadrant edges has little effect on it.
    const Rgb p = At(back, 2, 2);
    EXPECT_GT(p.r, 200);
    EXPECT_LT(p.g, 60);
    EXPECT_LT(p.b, 60);
  } else {
    ExpectSamePixels(src, back);
  }
}

// Rows whose format stores one bit per pixel use the black and white source, since four colours
// could not come back unchanged. WBMP is one of them although it is loaded as an 8-bit picture.
INSTANTIATE_TEST_SUITE_P(
    Formats, RasterRoundTrip,
    ::testing::Values(RoundTripCase{IMGFMT_JPEG, "a.jpg", IMGFMT_JPEG, 24, false, true},
                      RoundTripCase{IMGFMT_BMP, "a.bmp", IMGFMT_BMP, 24, false, false},
                      RoundTripCase{IMGFMT_BMP8, "a8.bmp", IMGFMT_BMP8, 8, false, false},
                      RoundTripCase{IMGFMT_BMP1, "a1.bmp", IMGFMT_BMP1, 1, true, false},
                      RoundTripCase{IMGFMT_PCX, "a.pcx", IMGFMT_PCX, 24, false, false},
                      RoundTripCase{IMGFMT_PCX8, "a8.pcx", IMGFMT_PCX8, 8, false, false},
                      RoundTripCase{IMGFMT_PNG, "a.png", IMGFMT_PNG, 24, false, false},
                      RoundTripCase{IMGFMT_PNG8, "a8.png", IMGFMT_PNG8, 8, false, false},
                      RoundTripCase{IMGFMT_PNG_ALPHA, "aa.png", IMGFMT_PNG_ALPHA, 32, false, false},
                      RoundTripCase{IMGFMT_PNG1, "a1.png", IMGFMT_PNG1, 1, true, false},
                      RoundTripCase{IMGFMT_TIFF, "a.tif", IMGFMT_TIFF, 24, false, false},
                      RoundTripCase{IMGFMT_TIFF8, "a8.tif", IMGFMT_TIFF8, 8, false, false},
                      RoundTripCase{IMGFMT_TIFF1, "a1.tif", IMGFMT_TIFF1, 1, true, false},
                      RoundTripCase{IMGFMT_TGA, "a.tga", IMGFMT_TGA, 24, false, false},
                      RoundTripCase{IMGFMT_TGA8, "a8.tga", IMGFMT_TGA8, 8, false, false},
                      RoundTripCase{IMGFMT_PSD, "a.psd", IMGFMT_PSD, 24, false, false},
                      RoundTripCase{IMGFMT_PSD8, "a8.psd", IMGFMT_PSD8, 8, false, false},
                      RoundTripCase{IMGFMT_WBMP, "a.wbmp", IMGFMT_WBMP, 8, true, false},
                      RoundTripCase{IMGFMT_GIF, "a.gif", IMGFMT_GIF, 8, false, false},
                      RoundTripCase{IMGFMT_WMF, "a.wmf", IMGFMT_WMF, 24, false, true}));

TEST(RasterImageLoad, DetectionFollowsContentThenExtension) {
  TempDir dir;
  CRasterImage src;
  Quadrants(src);
  // A PNG named ".jpg" is a PNG.
  ASSERT_EQ(src.SaveToFile(dir.File("png.jpg"), IMGFMT_PNG), 0);
  // The content wins over the name, so the format code is PNG both when the file is merely probed
  // and when it is loaded.
  EXPECT_EQ(CRasterImage::FormatFromFile(dir.File("png.jpg")), IMGFMT_PNG);
  CRasterImage img;
  ASSERT_EQ(img.LoadFromFile(dir.File("png.jpg")), 0);
  EXPECT_EQ(img.m_nFormat, IMGFMT_PNG);

  // A TGA without the version 2 footer has no signature: the extension decides.
  ASSERT_EQ(src.SaveToFile(dir.File("plain.tga"), IMGFMT_TGA), 0);
  std::vector<std::uint8_t> tga = ReadAll(dir.File("plain.tga"));
  // The version 2 footer is the last 26 bytes of the file. Without it the same bytes load under
  // the name .tga and are refused under .dat.
  tga.resize(tga.size() - 26);
  WriteAll(dir.File("plain.tga"), tga);
  ASSERT_EQ(img.LoadFromFile(dir.File("plain.tga")), 0);
  EXPECT_EQ(img.m_nFormat, IMGFMT_TGA);
  ExpectSamePixels(src, img);
  WriteAll(dir.File("plain.dat"), tga);
  EXPECT_EQ(img.LoadFromFile(dir.File("plain.dat")), KITERR_BAD_PARAM);

  // A 1-bit greyscale PNG is format 20 whatever its colour type.
  const std::vector<std::uint8_t> grey = GreyOneBitPng(10, 3);
  EXPECT_EQ(CRasterImage::DetectFormat(grey.data(), grey.size(), ""), IMGFMT_PNG1);
  // The row pattern is 11110000, so pixel 0 is white and pixel 5 black. A picture loaded from
  // memory has no path and takes "memory" as its source name.
  ASSERT_EQ(img.LoadFromMemory(grey.data(), grey.size()), 0);
  EXPECT_EQ(img.m_nBitsPerPixel, 1u);
  EXPECT_EQ(At(img, 0, 0), (Rgb{255, 255, 255}));
  EXPECT_EQ(At(img, 5, 0), (Rgb{0, 0, 0}));
  EXPECT_EQ(img.m_strSourceName, "memory");
}

TEST(RasterImageLoad, ExtensionTable) {
  // Case does not matter, and a dot in a folder name is not an extension. PSD is absent from the
  // table on purpose of this check: such a file is known by its content, as the round trip shows.
  const std::pair<const char*, std::uint32_t> cases[] = {
      {"a.BMP", IMGFMT_BMP},  {"a.gif", IMGFMT_GIF},   {"a.wbmp", IMGFMT_WBMP},
      {"a.wbm", IMGFMT_WBMP}, {"a.tga", IMGFMT_TGA},   {"a.JPEG", IMGFMT_JPEG},
      {"a.jpg", IMGFMT_JPEG}, {"a.tif", IMGFMT_TIFF},  {"a.tiff", IMGFMT_TIFF},
      {"a.pcx", IMGFMT_PCX},  {"a.png", IMGFMT_PNG},   {"a.wmf", IMGFMT_WMF},
      {"a.emf", IMGFMT_EMF},  {"noext", IMGFMT_UNKNOWN}, {"a.psd", IMGFMT_UNKNOWN},
      {"dir.png/file", IMGFMT_UNKNOWN}};
  for (const auto& [name, format] : cases)
    EXPECT_EQ(CRasterImage::FormatFromExtension(name), format) << name;
}

TEST(RasterImageLoad, AlphaPngKeepsAlphaOnlyWhenAsked) {
  CRasterImage src;
  Quadrants(src, 4, 4);
  ASSERT_EQ(src.ConvertTo32Bit(), 0);
  // Byte 3 is the alpha of pixel (0, 0); a value other than 255 shows whether alpha really travels
  // through the file.
  src.GetPixels()[3] = 40;
  // With the format left unknown the extension of the name picks PNG, and a 32-bit picture saved
  // to memory keeps its alpha.
  const std::vector<std::uint8_t> png = SaveMem(src, IMGFMT_UNKNOWN, "x.png");
  // A PNG begins with an 8-byte signature and an 8-byte chunk header. The header data follows at
  // 16: width, height at 20, bit depth at 24, colour type at 25 and interlace method at 28.
  ASSERT_GT(png.size(), 29u);
  EXPECT_EQ(png[25], 6) << "colour type RGBA";
  EXPECT_EQ(png[28], 1) << "Adam7 interlace";

  CRasterImage img;
  ASSERT_EQ(img.LoadFromMemory(png.data(), png.size(), true), 0);
  EXPECT_EQ(img.m_nFormat, IMGFMT_PNG_ALPHA);
  EXPECT_EQ(img.m_nBitsPerPixel, 32u);
  EXPECT_EQ(AlphaAt(img, 0, 0), 40);
  ASSERT_EQ(img.LoadFromMemory(png.data(), png.size(), false), 0);
  EXPECT_EQ(img.m_nFormat, IMGFMT_PNG);
  EXPECT_EQ(img.m_nBitsPerPixel, 24u);

  // Saving to a file with the same arguments writes a 24-bit PNG.
  TempDir dir;
  ASSERT_EQ(src.SaveToFile(dir.File("x.png")), 0);
  EXPECT_EQ(ReadAll(dir.File("x.png"))[25], 2) << "colour type RGB";
}

TEST(RasterImageLoad, GifTransparentIndexSurvives) {
  TempDir dir;
  CRasterImage src;
  Indexed(src);
  // Index 3 is yellow, and pixel (3, 0) has index (3 + 0) % 4 = 3. The GIF has to return the pixel
  // index itself, not just the colour, or the transparent index would point at the wrong entry.
  // The palette comes back with 256 entries though four were set.
  src.m_nTransparentIndex = 3;
  ASSERT_EQ(src.SaveToFile(dir.File("t.gif")), 0);
  src.m_nTransparentIndex = -1;
  ASSERT_EQ(src.SaveToFile(dir.File("o.gif")), 0);

  CRasterImage img;
  ASSERT_EQ(img.LoadFromFile(dir.File("t.gif")), 0);
  EXPECT_EQ(img.m_nFormat, IMGFMT_GIF);
  EXPECT_EQ(img.m_nTransparentIndex, 3);
  EXPECT_EQ(img.m_nColourCount, 256u);
  EXPECT_EQ(img.GetPixels()[3], 3);
  ASSERT_EQ(img.LoadFromFile(dir.File("o.gif")), 0);
  EXPECT_EQ(img.m_nTransparentIndex, -1);

  // A later load of another format does not inherit the index.
  ASSERT_EQ(img.LoadFromFile(dir.File("t.gif")), 0);
  CRasterImage bmp;
  Indexed(bmp);
  ASSERT_EQ(bmp.SaveToFile(dir.File("i.bmp"), IMGFMT_BMP8), 0);
  ASSERT_EQ(img.LoadFromFile(dir.File("i.bmp")), 0);
  EXPECT_EQ(img.m_nTransparentIndex, -1);
}

TEST(RasterImageLoad, TiffAspectCorrectionAndResolution) {
  TempDir dir;
  struct Case {
    std::uint32_t xres, yres, unit, expectHeight;
  } cases[] = {
      {200, 100, RESUNIT_INCH, 24},  // twice as tall
      {200, 180, RESUNIT_INCH, 12},  // |1 - 0.9| is within 0.25
      {300, 300, RESUNIT_CM, 12},
  };
  for (const Case& c : cases) {
    CRasterImage src;
    Quadrants(src, 16, 12);
    src.m_nWriteXRes = c.xres;
    src.m_nWriteYRes = c.yres;
    src.m_nWriteResUnit = c.unit;
    const std::string path = dir.File("r.tif");
    ASSERT_EQ(src.SaveToFile(path), 0);
    CRasterImage img;
    ASSERT_EQ(img.LoadFromFile(path), 0);
    EXPECT_EQ(img.m_nReadXRes, c.xres);
    EXPECT_EQ(img.m_nReadYRes, c.yres);
    EXPECT_EQ(img.m_nReadResUnit, c.unit);
    // The resolution read is also set as the one to write, so that saving the picture again keeps
    // it.
    EXPECT_EQ(img.m_nWriteXRes, c.xres);
    EXPECT_EQ(img.m_nWidth, 16u);
    EXPECT_EQ(img.m_nHeight, c.expectHeight) << c.xres << "x" << c.yres;
  }
  // The cases all saved to the same path, so one page also shows that a save replaces the file and
  // does not append to it.
  EXPECT_EQ(CRasterImage::GetTiffPageCount(dir.File("r.tif")), 1u);
}

TEST(RasterImageSave, JpegStoresJfifDensity) {
  CRasterImage src;
  Quadrants(src);
  src.m_nWriteXRes = 72;
  src.m_nWriteYRes = 72;
  src.m_nWriteResUnit = RESUNIT_INCH;
  const std::vector<std::uint8_t> jpg = SaveMem(src, IMGFMT_JPEG);
  ASSERT_GT(jpg.size(), 20u);
  // The JFIF segment follows the 2-byte start marker: its identifier stands at 6, the density unit
  // at 13, and the two densities at 14 and 16, high byte first.
  ASSERT_EQ(std::string(reinterpret_cast<const char*>(&jpg[6]), 4), "JFIF");
  EXPECT_EQ(jpg[13], 1) << "dots per inch";
  EXPECT_EQ((jpg[14] << 8) | jpg[15], 72);
  EXPECT_EQ((jpg[16] << 8) | jpg[17], 72);
  CRasterImage img;
  ASSERT_EQ(img.LoadFromMemory(jpg.data(), jpg.size()), 0);
  EXPECT_EQ(img.m_nReadXRes, 72u);
  EXPECT_EQ(img.m_nReadResUnit, RESUNIT_INCH);
}

TEST(RasterImageSave, PngAndBmpResolutionInPixelsPerMetre) {
  CRasterImage src;
  Quadrants(src);
  // 254 / 0.0254 = 10000 and 127 / 0.0254 = 5000 pixels per metre. Different values for the two
  // axes would reveal a swap.
  src.m_nWriteXRes = 254;
  src.m_nWriteYRes = 127;
  src.m_nWriteResUnit = RESUNIT_INCH;
  for (std::uint32_t format : {IMGFMT_PNG, IMGFMT_BMP}) {
    const std::vector<std::uint8_t> data = SaveMem(src, format);
    CRasterImage img;
    ASSERT_EQ(img.LoadFromMemory(data.data(), data.size()), 0);
    // 254 dpi is 10000 pixels per metre, read back as 100 per centimetre.
    EXPECT_EQ(img.m_nReadXRes, 100u) << format;
    EXPECT_EQ(img.m_nReadYRes, 50u) << format;
    EXPECT_EQ(img.m_nReadResUnit, RESUNIT_CM) << format;
  }
}

TEST(RasterImageSave, ErrorsAreReportedNotHidden) {
  CRasterImage empty;
  std::uint8_t buf[64];
  // Starts at a value no failed save may leave behind: the count has to be reset to 0 even when
  // nothing is written.
  std::size_t n = 99;
  EXPECT_EQ(empty.SaveToMemory(buf, sizeof buf, IMGFMT_PNG, "", &n), KITERR_BAD_PARAM);
  EXPECT_EQ(n, 0u);

  CRasterImage img;
  Quadrants(img);
  EXPECT_EQ(img.SaveToMemory(buf, sizeof buf, IMGFMT_UNKNOWN, "x.unknown", &n), KITERR_BAD_PARAM);
  EXPECT_EQ(img.SaveToMemory(buf, sizeof buf, IMGFMT_PNG, "", &n), KITERR_BUFFER_TOO_SMALL);
  EXPECT_EQ(n, 0u);
  // Memory writes stop at code 21; formats without a writer are an error, not an empty success.
  std::vector<std::uint8_t> big(1 << 16);
  for (std::uint32_t format : {IMGFMT_GIF, IMGFMT_JPEG_GREY, IMGFMT_TIFF_ALPHA, IMGFMT_PHOTOCD})
    EXPECT_EQ(img.SaveToMemory(big.data(), big.size(), format, "", &n), KITERR_BAD_PARAM)
        << format;

  TempDir dir;
  // A folder that does not exist is not created for the caller; the save fails at opening the
  // file.
  EXPECT_EQ(img.SaveToFile(dir.File("missing/sub/x.png")), KITERR_FILE_OPEN);
  EXPECT_EQ(img.SaveToFile(dir.File("x.pcd"), IMGFMT_PHOTOCD), KITERR_BAD_PARAM);
  // A format without a writer has to be refused before the file is created, or an empty one would
  // be left on disk.
  EXPECT_FALSE(std::filesystem::exists(dir.File("x.pcd")));
}

// WMF renders from files through the platform's metafile loader; EMF is written but has no
// reader; neither loads from memory; a damaged or absurdly large metafile is an error.
TEST(RasterImageMetafile, ReadWriteAndRefusals) {
  TempDir dir;
  CRasterImage src;
  Quadrants(src, 40, 30);
  std::vector<std::uint8_t> mem(1 << 16);
  std::size_t n = 0;
  ASSERT_EQ(src.SaveToMemory(mem.data(), mem.size(), IMGFMT_WMF, "", &n), 0);
  mem.resize(n);
  CRasterImage img;
  // The bytes are a WMF just written, so the refusal comes from the source being memory and not
  // from damage.
  EXPECT_EQ(img.LoadFromMemory(mem.data(), mem.size()), KITERR_BAD_METAFILE);
  EXPECT_TRUE(img.IsEmpty());

  ASSERT_EQ(src.SaveToFile(dir.File("a.emf")), 0);
  const std::vector<std::uint8_t> emf = ReadAll(dir.File("a.emf"));
  ASSERT_GT(emf.size(), 44u);
  // An EMF header carries its signature " EMF" at offset 40, which lets the format be told from
  // the content although loading it fails.
  EXPECT_EQ(std::string(emf.begin() + 40, emf.begin() + 44), " EMF");
  EXPECT_EQ(CRasterImage::FormatFromFile(dir.File("a.emf")), IMGFMT_EMF);
  EXPECT_EQ(img.LoadFromFile(dir.File("a.emf")), KITERR_BAD_METAFILE);
  EXPECT_TRUE(img.IsEmpty());

  std::vector<std::vector<std::uint8_t>> bad;
  // Sixty bytes keep the 22-byte placeable header and the 18-byte metafile header but cut into the
  // records that follow.
  bad.emplace_back(mem.begin(), mem.begin() + 60);
  bad.emplace_back(mem.begin(), mem.begin() + mem.size() / 2);
  std::vector<std::uint8_t> huge = mem;
  // Placeable bounds of 32000 x 32000 at one unit per inch: far beyond the pixel cap.
  huge[10] = huge[12] = 0x00;
  // Right and bottom bounds are 16-bit words at 10 and 12, low byte first: 0x7D00 = 32000. The
  // units per inch stand at 14.
  huge[11] = huge[13] = 0x7D;
  huge[14] = 1;
  huge[15] = 0;
  // The placeable header ends in a checksum, the XOR of its first ten 16-bit words. It is worked
  // out anew so that the size is refused and not a checksum that no longer matches.
  std::uint16_t sum = 0;
  for (int i = 0; i < 20; i += 2) sum ^= std::uint16_t(huge[i] | (huge[i + 1] << 8));
  huge[20] = std::uint8_t(sum);
  huge[21] = std::uint8_t(sum >> 8);
  bad.push_back(huge);
  for (std::size_t i = 0; i < bad.size(); ++i) {
    const std::string path = dir.File("bad" + std::to_string(i) + ".wmf");
    WriteAll(path, bad[i]);
    // The picture is filled before each load, since an object that was empty from the start could
    // not show that a failed load clears it.
    Quadrants(img, 2, 2);
    EXPECT_NE(img.LoadFromFile(path), 0) << "case " << i;
    EXPECT_TRUE(img.IsEmpty()) << "case " << i;
  }
}

TEST(RasterImageLoad, EmptyPathAndUnknownData) {
  CRasterImage img;
  Quadrants(img);
  EXPECT_EQ(img.LoadFromFile(""), KITERR_FILE_OPEN);
  EXPECT_TRUE(img.IsEmpty());
  const std::uint8_t junk[40] = {1, 2, 3, 4, 5};
  EXPECT_EQ(img.LoadFromMemory(junk, sizeof junk), KITERR_BAD_PARAM);
  EXPECT_EQ(img.LoadFromFile("/nonexistent/x.png"), KITERR_FILE_OPEN);
  // A code without a text of its own falls back to its number.
  EXPECT_EQ(CRasterImage::GetKitErrorText(8), "Error #8!");
  EXPECT_EQ(CRasterImage::GetKitErrorText(15), "bad PNG file");
}

// ---------------------------------------------------------------- damaged input

namespace {

// Stores v high byte first, as PNG and PSD do. The caller makes sure that at + 3 lies inside the
// vector.
void PutBe32(std::vector<std::uint8_t>& d, std::size_t at, std::uint32_t v) {
  d[at] = std::uint8_t(v >> 24);
  d[at + 1] = std::uint8_t(v >> 16);
  d[at + 2] = std::uint8_t(v >> 8);
  d[at + 3] = std::uint8_t(v);
}
// Stores the low 16 bits of v, low byte first; higher bits are dropped.
void PutLe16(std::vector<std::uint8_t>& d, std::size_t at, std::uint32_t v) {
  d[at] = std::uint8_t(v);
  d[at + 1] = std::uint8_t(v >> 8);
}

// Declares a picture far beyond the size caps, keeping the file otherwise valid.
void DeclareHuge(std::uint32_t format, std::vector<std::uint8_t>& d) {
  // Overwrites the size fields at the offsets each format fixes. A format without a case, such as
  // TIFF, is left unchanged, and the caller then skips this kind of damage.
  switch (format) {
    case IMGFMT_PNG: {
      PutBe32(d, 16, 200000);
      PutBe32(d, 20, 200000);
      // The CRC covers the 4-byte chunk type at 12 and the 13 data bytes after it, 17 in all.
      // Without a new one the file would fail for its checksum and never reach the size limit.
      PutBe32(d, 29, std::uint32_t(crc32(0, d.data() + 12, 17)));
      break;
    }
    case IMGFMT_JPEG:
      // Looks for the baseline frame header FF C0. After the marker come a 2-byte length and the
      // precision, so height and width lie at i + 5 and i + 7. The loop bound keeps i + 8 inside
      // the data.
      for (std::size_t i = 2; i + 9 < d.size(); ++i)
        if (d[i] == 0xFF && d[i + 1] == 0xC0) {
          d[i + 5] = d[i + 6] = d[i + 7] = d[i + 8] = 0xFF;
          break;
        }
      break;
    case IMGFMT_BMP:
      // Width and height are 32-bit values, low byte first; both become 0x0FFFFFFF, which is still
      // positive when read as signed.
      d[18] = d[19] = d[20] = 0xFF;
      d[21] = 0x0F;
      d[22] = d[23] = d[24] = 0xFF;
      d[25] = 0x0F;
      break;
    case IMGFMT_GIF:
      PutLe16(d, 6, 65535);
      PutLe16(d, 8, 65535);
      // The screen size alone is not enough, as the image has its own. Its descriptor is expected
      // right after the 13 header bytes and a 256-entry colour table of 768 bytes, with width and
      // height 5 and 7 bytes in.
      PutLe16(d, 13 + 768 + 5, 65535);
      PutLe16(d, 13 + 768 + 7, 65535);
      break;
    case IMGFMT_PCX:
      // PCX stores the last column and row, not a size, so with a first column of 0 the value
      // 65535 declares 65536 pixels.
      PutLe16(d, 8, 65535);
      PutLe16(d, 10, 65535);
      break;
    case IMGFMT_TGA:
      PutLe16(d, 12, 65535);
      PutLe16(d, 14, 65535);
      break;
    case IMGFMT_PSD:
      PutBe32(d, 14, 300000);
      PutBe32(d, 18, 300000);
      break;
    default: break;
  }
}

}  // namespace

// The name serves twice, as the file extension and as the name of the test instance, so it has to
// stay plain letters or digits.
struct DamageCase {
  std::uint32_t format;
  const char* name;
};

class RasterDamagedInput : public ::testing::TestWithParam<DamageCase> {};

// Truncated files, wrong magic and absurd declared sizes fail with an error and an empty picture.
TEST_P(RasterDamagedInput, FailsCleanly) {
  const DamageCase& c = GetParam();
  CRasterImage src;
  Quadrants(src, 64, 48);
  // Noise keeps compressed data from being tiny.
  for (std::size_t i = 0; i < std::size_t(64) * 48 * 3; i += 7) src.GetPixels()[i] ^= std::uint8_t(i);
  TempDir dir;
  const std::string path = dir.File(std::string("d.") + c.name);
  ASSERT_EQ(src.SaveToFile(path, c.format), 0);
  const std::vector<std::uint8_t> good = ReadAll(path);
  // Above 200 bytes even the 20 percent cut keeps at least 40, so it differs from the 30-byte one
  // and no range runs past the end.
  ASSERT_GT(good.size(), 200u);

  std::vector<std::vector<std::uint8_t>> bad;
  for (double keep : {0.6, 0.2}) bad.emplace_back(good.begin(), good.begin() + long(good.size() * keep));
  bad.emplace_back(good.begin(), good.begin() + 30);
  std::vector<std::uint8_t> huge = good;
  DeclareHuge(c.format, huge);
  if (huge != good) bad.push_back(huge);

  for (std::size_t i = 0; i < bad.size(); ++i) {
    CRasterImage img;
    Quadrants(img, 2, 2);
    // The format is named here, while the wrong-magic check further down passes IMGFMT_UNKNOWN and
    // leaves the choice to the content.
    const int rc = img.LoadFromMemory(bad[i].data(), bad[i].size(), true, c.format);
    EXPECT_NE(rc, 0) << c.name << " case " << i;
    EXPECT_TRUE(img.IsEmpty()) << c.name << " case " << i;
    EXPECT_EQ(img.m_nWidth, 0u);
  }
  // Wrong magic: the content is not recognised at all.
  std::vector<std::uint8_t> magic = good;
  magic[0] ^= 0x55;
  magic[1] ^= 0x55;
  CRasterImage img;
  EXPECT_NE(img.LoadFromMemory(magic.data(), magic.size(), true, IMGFMT_UNKNOWN), 0) << c.name;
  EXPECT_TRUE(img.IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Formats, RasterDamagedInput,
                         ::testing::Values(DamageCase{IMGFMT_PNG, "png"},
                                           DamageCase{IMGFMT_JPEG, "jpg"},
                                           DamageCase{IMGFMT_BMP, "bmp"},
                                           DamageCase{IMGFMT_GIF, "gif"},
                                           DamageCase{IMGFMT_TIFF, "tif"},
                                           DamageCase{IMGFMT_PCX, "pcx"},
                                           DamageCase{IMGFMT_TGA, "tga"},
                                           DamageCase{IMGFMT_PSD, "psd"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A preview loads a JPEG at the DCT scale that still covers the size it will be shown at; after
// resampling to that size it must look like the full decode resampled the same way.
TEST(RasterImageForSize, ScaledJpegDecodeCoversTheTargetAndLooksTheSame) {
  CRasterImage src;
  ASSERT_EQ(src.Allocate(1600, 1200, 24), 0);
  std::uint8_t* p = src.GetPixels();
  for (std::uint32_t y = 0; y < 1200; ++y)
    for (std::uint32_t x = 0; x < 1600; ++x, p += 3) {
      p[0] = std::uint8_t(x * 255 / 1600);
      p[1] = std::uint8_t(y * 255 / 1200);
      // Photo-like: smooth gradients with a little detail, no hard edges.
      p[2] = std::uint8_t(128 + 100 * std::sin(x * 0.05) * std::cos(y * 0.07));
    }
  src.m_nJpegQuality = 90;
  std::vector<std::uint8_t> jpeg(8u << 20);
  std::size_t n = 0;
  ASSERT_EQ(src.SaveToMemory(jpeg.data(), jpeg.size(), IMGFMT_JPEG, "", &n), 0);
  jpeg.resize(n);

  struct Case {
    RasterSize target;
    RasterSize decoded;
  };
  // The decoder picks the smallest of 1/8, 1/4, 1/2 and full size that is no smaller than the
  // target on either side. For 300 x 150 an eighth is only 200 wide, so a quarter, 400 x 300, is
  // used. A target of 0 x 0 asks for no reduction.
  const Case cases[] = {
      {{200, 150}, {200, 150}},    // an eighth
      {{300, 150}, {400, 300}},    // the wider side decides: a quarter
      {{700, 500}, {800, 600}},    // a half
      {{1000, 100}, {1600, 1200}},  // more than half on one side: full size
      {{0, 0}, {1600, 1200}},
  };
  for (const Case& c : cases) {
    CRasterImage scaled;
    ASSERT_EQ(scaled.LoadFromMemoryForSize(jpeg.data(), jpeg.size(), c.target), 0);
    EXPECT_EQ(scaled.GetWidth(), c.decoded.cx) << c.target.cx;
    EXPECT_EQ(scaled.GetHeight(), c.decoded.cy) << c.target.cx;
    // Without a target size there is nothing to resample to, so only the decoded size is checked.
    if (c.target.cx == 0) continue;
    CRasterImage full;
    ASSERT_EQ(full.LoadFromMemory(jpeg.data(), jpeg.size()), 0);
    // Both pictures go through the same filter to the same size, which leaves the reduced decode
    // as the source of any difference.
    ASSERT_EQ(full.Resize(c.target, RESAMPLE_LANCZOS), 0);
    ASSERT_EQ(scaled.Resize(c.target, RESAMPLE_LANCZOS), 0);
    double sum = 0;
    for (int y = 0; y < c.target.cy; ++y)
      for (int x = 0; x < c.target.cx; ++x) {
        const Rgb a = At(full, x, y), b = At(scaled, x, y);
        sum += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
      }
    // Within 1.5 of 255 on average per channel.
    EXPECT_LT(sum / (3.0 * c.target.cx * c.target.cy), 1.5) << c.target.cx;
  }
}

TEST(RasterImageForSize, OtherFormatsLoadAtFullSize) {
  CRasterImage src;
  Quadrants(src, 64, 48);
  std::vector<std::uint8_t> png = SaveMem(src, IMGFMT_PNG);
  CRasterImage img;
  // The target is far smaller than the picture, yet a PNG ignores it: callers have to resize the
  // result themselves.
  ASSERT_EQ(img.LoadFromMemoryForSize(png.data(), png.size(), {8, 6}), 0);
  EXPECT_EQ(img.GetWidth(), 64);
  EXPECT_EQ(img.GetHeight(), 48);
}

TEST(RasterImageForSize, OnlyScalesThatDivideBothSides) {
  struct Case {
    RasterSize picture, decoded;
  };
  // A width of 1602 divides by 2 but not by 4 or 8, so half size is used although the target is
  // only 200 wide. 1603 is odd, and the picture loads at full size.
  const Case cases[] = {{{1602, 1200}, {801, 600}}, {{1603, 1200}, {1603, 1200}}};
  for (const Case& c : cases) {
    CRasterImage src;
    ASSERT_EQ(src.Allocate(std::uint32_t(c.picture.cx), std::uint32_t(c.picture.cy), 24), 0);
    std::vector<std::uint8_t> jpeg(4u << 20);
    std::size_t n = 0;
    ASSERT_EQ(src.SaveToMemory(jpeg.data(), jpeg.size(), IMGFMT_JPEG, "", &n), 0);
    CRasterImage img;
    // The buffer is not cut to length here, so n has to be passed as the size of the JPEG.
    ASSERT_EQ(img.LoadFromMemoryForSize(jpeg.data(), n, {200, 150}), 0);
    EXPECT_EQ(img.GetWidth(), c.decoded.cx) << c.picture.cx;
    EXPECT_EQ(img.GetHeight(), c.decoded.cy) << c.picture.cx;
  }
}
