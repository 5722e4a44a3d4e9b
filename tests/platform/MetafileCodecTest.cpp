// WMF rendering: headers and bitmaps that claim more than the file holds are refused before the
// renderer sees them, and a stored picture renders sharp at the size it is wanted at.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/image/ImageCodec.h"

namespace {

using platform::DecodedImage;
using platform::ImageType;

// A 24-bit checkerboard of cell x cell squares, black and white.
std::vector<std::uint8_t> Checkerboard(std::uint32_t w, std::uint32_t h, std::uint32_t cell) {
  std::vector<std::uint8_t> px(std::size_t(w) * h * 3);
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x)
      std::memset(&px[(std::size_t(y) * w + x) * 3], ((x / cell + y / cell) & 1) ? 255 : 0, 3);
  return px;
}

std::vector<std::uint8_t> WmfOf(const std::vector<std::uint8_t>& px, std::uint32_t w,
                                std::uint32_t h) {
  platform::EncodeParams p;
  p.pixels = px.data();
  p.width = w;
  p.height = h;
  std::vector<std::uint8_t> out;
  EXPECT_EQ(platform::EncodeImage(ImageType::Wmf, p, out), platform::kImgOk);
  return out;
}

void Put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
  b[at] = std::uint8_t(v);
  b[at + 1] = std::uint8_t(v >> 8);
}
void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  Put16(b, at, std::uint16_t(v));
  Put16(b, at + 2, std::uint16_t(v >> 16));
}

TEST(WmfHeaders, ClaimsBeyondTheFileAreRefused) {
  const std::vector<std::uint8_t> good = WmfOf(Checkerboard(8, 8, 2), 8, 8);
  // The metafile header follows the 22-byte placeable header.
  constexpr std::size_t kHeader = 22;
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"placeable header cut short", {0xD7, 0xCD, 0xC6, 0x9A, 0x00, 0x00}});
  {
    std::vector<std::uint8_t> b = good;
    Put32(b, kHeader + 12, 0x79400000);  // largest record: 4 GB
    cases.push_back({"largest record beyond the file", b});
  }
  {
    std::vector<std::uint8_t> b = good;
    Put32(b, kHeader + 6, std::uint32_t(b.size()));  // words, so twice the file
    cases.push_back({"file size beyond the file", b});
  }
  {
    std::vector<std::uint8_t> b = good;
    Put16(b, kHeader + 2, 0x7FFF);
    cases.push_back({"header size not 9 words", b});
  }
  {
    std::vector<std::uint8_t> b(good.begin() + kHeader, good.end());
    Put32(b, 12, 0xFFFFFFFF);
    cases.push_back({"no placeable header, huge record", b});
  }
  // The stretched-bitmap record follows the two window records; its bitmap header follows the
  // record's 6-byte header and 11 words of parameters.
  constexpr std::size_t kRecord = kHeader + 18 + 20, kDib = kRecord + 6 + 22;
  {
    std::vector<std::uint8_t> b = good;
    Put32(b, kDib + 32, 0x80808080);  // found by the fuzzer: libwmf asked for 6.5 GB
    cases.push_back({"bitmap colour table of 2 G entries", b});
  }
  {
    std::vector<std::uint8_t> b = good;
    Put16(b, kHeader + 18 + 4, 0);  // the window-origin record, 5 words, as function 0
    Put32(b, kDib + 32, 0x80808080);
    cases.push_back({"such a bitmap after a function-0 record that is no end record", b});
  }
  {
    std::vector<std::uint8_t> b = good;
    Put16(b, kRecord + 6 + 14, 0xFFF8);  // destination height -8
    Put16(b, kRecord + 6 + 16, 0xFFF8);  // and width: libwmf's stretch never ended
    cases.push_back({"bitmap drawn mirrored both ways", b});
  }
  {
    std::vector<std::uint8_t> b = good;
    Put16(b, 8, 16000);                  // a picture 16000 units tall
    Put16(b, kRecord + 6 + 14, 0xFFF8);  // drawn upside down: minutes in libwmf
    cases.push_back({"tall bitmap drawn upside down", b});
  }
  {
    std::vector<std::uint8_t> b = good;
    Put32(b, kDib + 8, 4000);
    cases.push_back({"bitmap rows beyond its record", b});
  }
  {
    std::vector<std::uint8_t> b = good;
    Put16(b, kDib + 14, 7);
    cases.push_back({"bitmap of 7 bits a pixel", b});
  }
  {
    std::vector<std::uint8_t> b = good;
    Put32(b, kRecord, 2);
    cases.push_back({"record shorter than its own header", b});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::ImageHeader h;
    EXPECT_FALSE(platform::ReadImageHeader(ImageType::Wmf, c.bytes.data(), c.bytes.size(), h));
    DecodedImage out;
    EXPECT_EQ(platform::DecodeImage(ImageType::Wmf, c.bytes.data(), c.bytes.size(), 24, 0, out),
              platform::kImgBadMetafile);
    EXPECT_EQ(out.pixels, nullptr);
  }
  DecodedImage out;
  ASSERT_EQ(platform::DecodeImage(ImageType::Wmf, good.data(), good.size(), 24, 0, out),
            platform::kImgOk);
  EXPECT_EQ(out.width, 8u);
}

// A drawing declared beyond 16M pixels is not rendered at its own size (libwmf needs seconds
// for it), but still at a size the caller asks for.
TEST(WmfRendering, AHugeDeclaredSizeRendersOnlyAtTheSizeAsked) {
  std::vector<std::uint8_t> wmf = WmfOf(Checkerboard(8, 8, 2), 8, 8);
  Put16(wmf, 10, 3330);   // placeable bounds: right
  Put16(wmf, 12, 29186);  // bottom
  std::uint16_t sum = 0;
  for (std::size_t at = 0; at < 20; at += 2) sum ^= std::uint16_t(wmf[at] | wmf[at + 1] << 8);
  Put16(wmf, 20, sum);
  platform::ImageHeader header;
  ASSERT_TRUE(platform::ReadImageHeader(ImageType::Wmf, wmf.data(), wmf.size(), header));
  EXPECT_EQ(header.height, 29186u);
  DecodedImage natural;
  EXPECT_EQ(platform::DecodeImage(ImageType::Wmf, wmf.data(), wmf.size(), 24, 0, natural),
            platform::kImgBadMetafile);
  EXPECT_EQ(natural.pixels, nullptr);
  DecodedImage small;
  ASSERT_EQ(platform::DecodeImage(ImageType::Wmf, wmf.data(), wmf.size(), 24, 0, small, 33, 290),
            platform::kImgOk);
  EXPECT_EQ(small.width, 33u);
  EXPECT_EQ(small.height, 290u);
}

// The two-colour checkerboard that the metafile writer stores comes back with its two colours
// at every size it is asked for: pixel for pixel at its own size and at whole multiples of it,
// and without a blended pixel at any other (libwmf smooths every bitmap it draws).
TEST(WmfRendering, ABitmapMetafileComesBackWithItsOwnPixelsAtEverySize) {
  const std::uint32_t w = 200, h = 150, cell = 10;
  const std::vector<std::uint8_t> wmf = WmfOf(Checkerboard(w, h, cell), w, h);
  platform::ImageHeader header;
  ASSERT_TRUE(platform::ReadImageHeader(ImageType::Wmf, wmf.data(), wmf.size(), header));
  EXPECT_EQ(header.width, w);
  EXPECT_EQ(header.height, h);
  struct Case {
    std::uint32_t width, height;  // 0: the metafile's own
    bool exact;                   // a whole multiple: the board drawn that large
  } cases[] = {{0, 0, true},
               {w, h, true},
               {2 * w, 2 * h, true},
               {3 * w, 3 * h, true},
               {w * 3 / 2, h * 3 / 2, false},
               {w / 2, h / 2, false},
               {317, 91, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    DecodedImage got;
    ASSERT_EQ(platform::DecodeImage(ImageType::Wmf, wmf.data(), wmf.size(), 24, 0, got, c.width,
                                    c.height),
              platform::kImgOk);
    const std::uint32_t gw = c.width ? c.width : w, gh = c.height ? c.height : h;
    ASSERT_EQ(got.width, gw);
    ASSERT_EQ(got.height, gh);
    const std::size_t bytes = std::size_t(gw) * gh * 3;
    std::size_t blended = 0;
    for (std::size_t i = 0; i < bytes; ++i)
      blended += got.pixels.get()[i] != 0 && got.pixels.get()[i] != 255;
    EXPECT_EQ(blended, 0u);
    if (c.exact) {
      const std::vector<std::uint8_t> ideal = Checkerboard(gw, gh, cell * gw / w);
      EXPECT_EQ(std::memcmp(got.pixels.get(), ideal.data(), bytes), 0);
    }
  }
  // Colours and the rows' order survive too: a picture whose every pixel differs.
  std::vector<std::uint8_t> ramp(std::size_t(64) * 48 * 3);
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = std::uint8_t(i * 7 + i / 192);
  const std::vector<std::uint8_t> rampWmf = WmfOf(ramp, 64, 48);
  DecodedImage back;
  ASSERT_EQ(platform::DecodeImage(ImageType::Wmf, rampWmf.data(), rampWmf.size(), 24, 0, back),
            platform::kImgOk);
  ASSERT_EQ(back.width, 64u);
  EXPECT_EQ(std::memcmp(back.pixels.get(), ramp.data(), ramp.size()), 0);
}

}  // namespace
