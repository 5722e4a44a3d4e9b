#pragma once
// Small pictures made by the raster image tests.

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/RasterImage.h"

namespace rasterfix {

struct Rgb {
  std::uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

inline void PrintTo(const Rgb& c, std::ostream* os) {
  *os << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << ")";
}

// Colour of pixel (x, y) of any depth, through the palette for 1- and 8-bit pictures.
inline Rgb At(const CRasterImage& img, std::uint32_t x, std::uint32_t y) {
  const std::uint8_t* row = img.GetPixels() + std::size_t(img.GetRowBytes()) * y;
  switch (img.m_nBitsPerPixel) {
    case 1: {
      const RasterPaletteEntry& e = img.m_Palette[(row[x / 8] >> (7 - x % 8)) & 1];
      return {e.red, e.green, e.blue};
    }
    case 8: {
      const RasterPaletteEntry& e = img.m_Palette[row[x]];
      return {e.red, e.green, e.blue};
    }
    default: {
      const std::uint8_t* p = row + std::size_t(x) * (img.m_nBitsPerPixel / 8);
      return {p[0], p[1], p[2]};
    }
  }
}

inline std::uint8_t AlphaAt(const CRasterImage& img, std::uint32_t x, std::uint32_t y) {
  return img.GetPixels()[(std::size_t(y) * img.m_nWidth + x) * 4 + 3];
}

// A 24-bit picture of four flat quadrants: red, green, blue and white (top-left to bottom-right
// in reading order), or black and white halves when bilevel.
inline void Quadrants(CRasterImage& img, std::uint32_t w = 16, std::uint32_t h = 12,
                      bool bilevel = false) {
  ASSERT_EQ(img.Allocate(w, h, 24), 0);
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x) {
      std::uint8_t* p = img.GetPixels() + (std::size_t(y) * w + x) * 3;
      Rgb c;
      if (bilevel) {
        c = (x < w / 2) ? Rgb{0, 0, 0} : Rgb{255, 255, 255};
      } else {
        const int q = (y >= h / 2) * 2 + (x >= w / 2);
        static const Rgb colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
        c = colours[q];
      }
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
    }
}

// An 8-bit picture with a four-entry palette; pixel (x, y) has index (x + y) % 4.
inline void Indexed(CRasterImage& img, std::uint32_t w = 8, std::uint32_t h = 6) {
  ASSERT_EQ(img.Allocate(w, h, 8), 0);
  img.m_Palette[0] = {0, 0, 255, 0};    // red
  img.m_Palette[1] = {0, 255, 0, 0};    // green
  img.m_Palette[2] = {255, 0, 0, 0};    // blue
  img.m_Palette[3] = {0, 255, 255, 0};  // yellow
  img.m_nColourCount = 4;
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x) img.GetPixels()[y * w + x] = std::uint8_t((x + y) % 4);
}

class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/kwraster-XXXXXX";
    m_path = mkdtemp(tmpl);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
  }
  std::string File(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

inline std::vector<std::uint8_t> ReadAll(const std::string& path) {
  std::vector<std::uint8_t> data;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return data;
  std::uint8_t buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
  std::fclose(f);
  return data;
}

inline void WriteAll(const std::string& path, const std::vector<std::uint8_t>& data) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(data.data(), 1, data.size(), f);
  std::fclose(f);
}

}  // namespace rasterfix
