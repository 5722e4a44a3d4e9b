// Pictures made by ImageMagick, decoded as ImageMagick decodes them (data/pictures/README.md
// says how each was made; NAME.rgba is ImageMagick's own decoding).
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/RasterImage.h"
#include "platform/image/ImageCodec.h"
#include "tests/foundation/RasterImageFixtures.h"

namespace {

using rasterfix::AlphaAt;
using rasterfix::At;

std::string Picture(const std::string& name) {
  std::string path = KW_TEST_DATA_DIR;
  path += "/pictures/";
  path += name;
  return path;
}

std::vector<std::uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The largest difference of any channel between our picture and ImageMagick's RGBA dump (alpha
// only for 32-bit pictures), with the first pixel that shows it.
struct Difference {
  int most = 0;
  std::string where;
};

Difference Compare(const CRasterImage& img, const std::vector<std::uint8_t>& reference) {
  Difference d;
  for (std::uint32_t y = 0; y < img.m_nHeight; ++y)
    for (std::uint32_t x = 0; x < img.m_nWidth; ++x) {
      const std::uint8_t* want = reference.data() + (std::size_t(y) * img.m_nWidth + x) * 4;
      const rasterfix::Rgb got = At(img, x, y);
      int diff = std::max({std::abs(got.r - want[0]), std::abs(got.g - want[1]),
                           std::abs(got.b - want[2])});
      if (img.m_nBitsPerPixel == 32) diff = std::max(diff, std::abs(AlphaAt(img, x, y) - want[3]));
      if (diff > d.most) {
        d.most = diff;
        d.where = "(" + std::to_string(x) + "," + std::to_string(y) + ") ours " +
                  std::to_string(got.r) + "," + std::to_string(got.g) + "," +
                  std::to_string(got.b) + " theirs " + std::to_string(want[0]) + "," +
                  std::to_string(want[1]) + "," + std::to_string(want[2]) + "," +
                  std::to_string(want[3]);
      }
    }
  return d;
}

struct Case {
  const char* file;
  const char* reference;
  std::uint32_t page;
  std::uint32_t format;  // as detected
  std::uint32_t bits;
  int tolerance;
};

class OutsideReader : public ::testing::TestWithParam<Case> {};

TEST_P(OutsideReader, DecodesAsImageMagickDoes) {
  const Case& c = GetParam();
  CRasterImage img;
  ASSERT_EQ(img.LoadFromFile(Picture(c.file), true, IMGFMT_UNKNOWN, c.page), KITERR_NONE);
  EXPECT_EQ(img.m_nFormat, c.format);
  ASSERT_EQ(img.m_nBitsPerPixel, c.bits);
  ASSERT_EQ(img.GetWidth(), 32);
  ASSERT_EQ(img.GetHeight(), 32);
  const std::vector<std::uint8_t> reference = ReadAll(Picture(c.reference));
  ASSERT_EQ(reference.size(), 32u * 32u * 4u);
  const Difference d = Compare(img, reference);
  EXPECT_LE(d.most, c.tolerance) << d.where;
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, OutsideReader,
    ::testing::Values(
        // Tiles: uncompressed RGB, and compressed 8-bit grey and palette.
        Case{"tiled_rgb_none.tif", "tiled_rgb_none.rgba", 0, IMGFMT_TIFF, 24, 0},
        Case{"tiled_grey_lzw.tif", "tiled_grey_lzw.rgba", 0, IMGFMT_TIFF8, 8, 0},
        Case{"tiled_palette_zip.tif", "tiled_palette_zip.rgba", 0, IMGFMT_TIFF8, 8, 0},
        // Straight alpha stays straight; 16-bit RGBA keeps its alpha.
        Case{"rgba8.tif", "rgba8.rgba", 0, IMGFMT_TIFF_ALPHA, 32, 0},
        Case{"rgba8_associated.tif", "rgba8_associated.rgba", 0, IMGFMT_TIFF_ALPHA, 32, 0},
        Case{"rgba16.tif", "rgba16.rgba", 0, IMGFMT_TIFF_ALPHA, 32, 0},
        // Each page of a multi-page TIFF in its own format.
        Case{"multipage.tif", "multipage-0.rgba", 0, IMGFMT_TIFF8, 8, 0},
        Case{"multipage.tif", "multipage-1.rgba", 1, IMGFMT_TIFF, 24, 0},
        // Inks converted; within the tolerance of a JPEG.
        Case{"cmyk.jpg", "cmyk.rgba", 0, IMGFMT_JPEG, 24, 2},
        Case{"ycck.jpg", "ycck.rgba", 0, IMGFMT_JPEG, 24, 2},
        // 16-bit samples rounded, not truncated.
        Case{"rgb16.psd", "rgb16.rgba", 0, IMGFMT_PSD, 24, 0},
        Case{"grey16.psd", "grey16.rgba", 0, IMGFMT_PSD8, 8, 0},
        Case{"rgb16.png", "rgb16.rgba", 0, IMGFMT_PNG, 24, 0},
        Case{"rgba16.png", "rgba16.rgba", 0, IMGFMT_PNG_ALPHA, 32, 0},
        Case{"bmp565.bmp", "bmp565.rgba", 0, IMGFMT_BMP, 24, 0},
        Case{"bmp555.bmp", "bmp555.rgba", 0, IMGFMT_BMP, 24, 0},
        Case{"pcx8.pcx", "pcx8.rgba", 0, IMGFMT_PCX8, 8, 0},
        Case{"tga_nofooter.tga", "tga_nofooter.rgba", 0, IMGFMT_TGA, 24, 0}),
    [](const ::testing::TestParamInfo<Case>& info) {
      std::string name = std::string(info.param.file) + "_" + std::to_string(info.param.page);
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

TEST(OutsideReaderRefusals, PcxWithItsPaletteCutShortIsDamaged) {
  CRasterImage img;
  EXPECT_EQ(img.LoadFromFile(Picture("pcx8_short_palette.pcx")), KITERR_BAD_PCX);
  EXPECT_TRUE(img.IsEmpty());
}

// The bytes of a file, read already (as the resource preview reads them), load as the file
// does: a TGA without a footer by its extension.
TEST(OutsideReaderFileBytes, TgaWithoutFooterLoadsByItsName) {
  const std::vector<std::uint8_t> bytes = ReadAll(Picture("tga_nofooter.tga"));
  CRasterImage fromBytes;
  ASSERT_EQ(fromBytes.LoadFileBytesForSize(bytes.data(), bytes.size(), Picture("tga_nofooter.tga"),
                                           {0, 0}),
            KITERR_NONE);
  EXPECT_EQ(Compare(fromBytes, ReadAll(Picture("tga_nofooter.rgba"))).most, 0);
  CRasterImage fromMemory;
  EXPECT_NE(fromMemory.LoadFromMemory(bytes.data(), bytes.size()), KITERR_NONE);
}

}  // namespace
