// Depth conversions, geometry and pixel operations of CRasterImage.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "foundation/RasterImage.h"
#include "foundation/RasterImageInternal.h"

using namespace rasterimpl;

// ------------------------------------------------------------------ palette helpers

namespace rasterimpl {

// Changes the depth, size, orientation and pixel values of pictures. The To... conversions build
// their result in a separate target; the ConvertTo... methods run them into a temporary and call
// TakeOver only on success, so a failure leaves the picture as it was. Resize, Crop, Rotate and
// RotateByAngle use a temporary in the same way, while Flip, Fill, Sharpen, Blur and Overlay write
// straight into the pixels. RGB values become palette indexes by the smallest squared distance,
// which Nearest finds, with 0 as the answer for an empty palette.
int Nearest(const RasterPaletteEntry* pal, std::uint32_t count, int r, int g, int b) {
  int best = 0;
  long bestD = -1;
  for (std::uint32_t i = 0; i < count && i < 256; ++i) {
    const long dr = pal[i].red - r, dg = pal[i].green - g, db = pal[i].blue - b;
    const long d = dr * dr + dg * dg + db * db;
    // The strict comparison gives a tie to the lower index, so the result does not change when an
    // equal colour is appended later.
    if (bestD < 0 || d < bestD) {
      bestD = d;
      best = int(i);
      // No later entry can beat distance 0, so an exact match ends the search.
      if (d == 0) break;
    }
  }
  return best;
}

void ChoosePalette(const std::uint8_t* px, std::size_t count, std::size_t step,
                   RasterPaletteEntry* pal, std::uint32_t& colours) {
  std::unordered_set<std::uint32_t> seen;
  // Counting stops at the 257th distinct colour, since by then an exact palette is ruled out. This
  // keeps the set small for photographs.
  for (std::size_t i = 0; i < count && seen.size() <= 256; ++i) {
    const std::uint8_t* p = px + i * step;
    seen.insert(std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16));
  }
  if (seen.size() <= 256) {
    std::vector<std::uint32_t> list(seen.begin(), seen.end());
    // The set has no defined order; sorting makes the same pixels give the same palette. Red is
    // the low byte, so blue weighs most in this order.
    std::sort(list.begin(), list.end());
    colours = std::uint32_t(list.size());
    for (std::size_t i = 0; i < list.size(); ++i)
      pal[i] = {B(list[i]), G(list[i]), R(list[i]), 0};
    return;
  }
  // Median cut over a 5-bit-per-channel histogram.
  struct Cell {
    std::uint8_t c[3];
    std::uint32_t n;
  };
  // Five bits per channel give 32 * 32 * 32 = 32768 bins. Red takes bits 0 to 4 of the bin number,
  // green 5 to 9 and blue 10 to 14.
  std::vector<std::uint32_t> hist(32768, 0);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* p = px + i * step;
    ++hist[(p[0] >> 3) | ((p[1] >> 3) << 5) | ((p[2] >> 3) << 10)];
  }
  // Only occupied bins become cells, so the boxes below hold no empty cells and their sizes count
  // real colour groups.
  std::vector<Cell> cells;
  for (std::uint32_t i = 0; i < 32768; ++i)
    if (hist[i])
      cells.push_back({{std::uint8_t(i & 31), std::uint8_t((i >> 5) & 31), std::uint8_t(i >> 10)},
                       hist[i]});
  // A box is the half-open range from b to e of cells. The boxes split the array among themselves
  // without gaps, so sorting within one box does not disturb the others.
  struct Box {
    std::size_t b, e;
  };
  std::vector<Box> boxes{{0, cells.size()}};
  // Gives the widest extent of a box over the three channels and stores that channel in axis.
  // Equal extents keep the earlier channel, red before green before blue.
  auto range = [&](const Box& bx, int& axis) {
    int best = -1;
    for (int a = 0; a < 3; ++a) {
      int lo = 31, hi = 0;
      for (std::size_t i = bx.b; i < bx.e; ++i) {
        lo = std::min<int>(lo, cells[i].c[a]);
        hi = std::max<int>(hi, cells[i].c[a]);
      }
      if (hi - lo > best) {
        best = hi - lo;
        axis = a;
      }
    }
    return best;
  };
  // Each round splits one box in two, until there are 256 or none can be split.
  while (boxes.size() < 256) {
    std::size_t pick = boxes.size();
    int axis = 0;
    double score = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      if (boxes[i].e - boxes[i].b < 2) continue;
      int a = 0;
      const int r = range(boxes[i], a);
      std::uint64_t n = 0;
      for (std::size_t j = boxes[i].b; j < boxes[i].e; ++j) n += cells[j].n;
      // The score favours boxes that are wide and hold many pixels. The square root damps the
      // count: extent 10 with 100 pixels scores 100, and extent 4 with 400 pixels only 80.
      const double s = double(r) * std::sqrt(double(n));
      if (r > 0 && s > score) {
        score = s;
        pick = i;
        axis = a;
      }
    }
    // No box was picked, so each has a single cell. This can happen early, because more than 256
    // exact colours may share few bins; the palette then has fewer than 256 entries.
    if (pick == boxes.size()) break;
    Box bx = boxes[pick];
    std::sort(cells.begin() + long(bx.b), cells.begin() + long(bx.e),
              [axis](const Cell& x, const Cell& y) { return x.c[axis] < y.c[axis]; });
    // The cut falls at the median by pixels, not by cells. With counts 1, 1, 6 the total is 8 and
    // the half 4; two cells fit, the third would make 8, so the parts are {1, 1} and {6}.
    std::uint64_t total = 0, half = 0;
    for (std::size_t j = bx.b; j < bx.e; ++j) total += cells[j].n;
    std::size_t mid = bx.b;
    while (mid < bx.e - 1 && half + cells[mid].n <= total / 2) half += cells[mid++].n;
    // A first cell that outweighs half the box would leave the lower part empty; it gets that one
    // cell instead. The loop limit e - 1 does the same for the upper part.
    if (mid == bx.b) mid = bx.b + 1;
    boxes[pick] = {bx.b, mid};
    boxes.push_back({mid, bx.e});
  }
  colours = std::uint32_t(boxes.size());
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    std::uint64_t s[3] = {0, 0, 0}, n = 0;
    for (std::size_t j = boxes[i].b; j < boxes[i].e; ++j) {
      // A bin stands for its middle value: bin 31 counts as 31 * 8 + 4 = 252 and bin 0 as 4.
      // Weighting by n makes the entry the mean of the pixels in the box.
      for (int a = 0; a < 3; ++a) s[a] += std::uint64_t(cells[j].c[a] * 8 + 4) * cells[j].n;
      n += cells[j].n;
    }
    if (!n) n = 1;
    pal[i] = {std::uint8_t(s[2] / n), std::uint8_t(s[1] / n), std::uint8_t(s[0] / n), 0};
  }
}

void MapToPalette(const std::uint8_t* px, std::size_t count, std::size_t step,
                  const RasterPaletteEntry* pal, std::uint32_t colours, std::uint8_t* out) {
  // A direct-mapped cache of exact colours keeps repeated colours cheap.
  std::vector<std::uint32_t> keys(32768, 0xFFFFFFFFu);
  // Keys start as 0xFFFFFFFF, which no 24-bit colour can equal, so an unused slot never passes for
  // a hit.
  std::vector<std::uint8_t> vals(32768, 0);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* p = px + i * step;
    const std::uint32_t key =
        std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16);
    // The multiplication spreads similar colours, and the shift by 17 keeps the top 15 bits, one
    // of 32768 slots.
    const std::uint32_t slot = ((key * 2654435761u) >> 17) & 32767;
    // Two colours may share a slot. The full key is compared, so a clash costs another search but
    // never returns the wrong index.
    if (keys[slot] != key) {
      keys[slot] = key;
      vals[slot] = std::uint8_t(Nearest(pal, colours, p[0], p[1], p[2]));
    }
    out[i] = vals[slot];
  }
}

}  // namespace rasterimpl

namespace {

// Tests whether a colour lies inside a sphere around black that passes through the grey (t, t, t).
// With t = 128 the limit is 49152: grey 128 counts as dark and 129 as light, and pure red is dark
// up to 221.
bool WithinThreshold(int r, int g, int b, std::uint32_t t) {
  const std::uint64_t lhs = std::uint64_t(r * r) + std::uint64_t(g * g) + std::uint64_t(b * b);
  return lhs <= 3ull * t * t;
}

// Bilevel pictures made here mark dark pixels with index 1, so entry 1 is black.
void BilevelPalette(CRasterImage& img) {
  // Entries are in B, G, R order, which makes no difference for white and black. The count of 2
  // lets NearestPaletteIndex search just these entries.
  img.m_Palette[0] = {255, 255, 255, 0};
  img.m_Palette[1] = {0, 0, 0, 0};
  img.m_nColourCount = 2;
}

// Reads pixel x of a packed row, with the most significant bit as the leftmost pixel: x = 0 needs
// a shift of 7 and x = 7 none.
inline int Bit(const std::uint8_t* row, std::uint32_t x) { return (row[x >> 3] >> (7 - (x & 7))) & 1; }
// Changes one bit and keeps the other seven pixels of the byte, so rows can be written in whatever
// order.
inline void SetBit(std::uint8_t* row, std::uint32_t x, int v) {
  const std::uint8_t m = std::uint8_t(0x80 >> (x & 7));
  if (v)
    row[x >> 3] |= m;
  else
    row[x >> 3] &= std::uint8_t(~m);
}

// RGB of pixel x of row y for every depth.
void PixelRgb(const CRasterImage& img, std::uint32_t x, std::uint32_t y, int& r, int& g, int& b) {
  // The row is found by GetRowBytes because 1-bit rows end on a whole byte. Alpha is not reported,
  // so the grey and bilevel conversions see just the stored colour.
  const std::uint8_t* row = img.GetPixels() + std::size_t(img.GetRowBytes()) * y;
  switch (img.m_nBitsPerPixel) {
    case 1:
    case 8: {
      const int idx = img.m_nBitsPerPixel == 1 ? Bit(row, x) : row[x];
      const RasterPaletteEntry& e = img.m_Palette[idx];
      r = e.red;
      g = e.green;
      b = e.blue;
      return;
    }
    default: {
      const std::uint8_t* p = row + std::size_t(x) * (img.m_nBitsPerPixel / 8);
      r = p[0];
      g = p[1];
      b = p[2];
    }
  }
}

}  // namespace

int CRasterImage::NearestPaletteIndex(std::uint32_t colour) const {
  // A colour count of 0 is read as a full table, 2 entries at 1 bit and 256 otherwise.
  return Nearest(m_Palette, m_nColourCount ? m_nColourCount : (m_nBitsPerPixel == 1 ? 2 : 256),
                 R(colour), G(colour), B(colour));
}

// ------------------------------------------------------------------ depth conversions

int CRasterImage::To24Bit(CRasterImage& target) const {
  if (IsEmpty()) return KITERR_BAD_PARAM;
  if (m_nBitsPerPixel == 24) return target.CopyFrom(*this);
  // A 1-bit picture goes by way of 8 bits, where its indexes 0 and 1 have a byte each and the
  // palette loop below can resolve them.
  if (m_nBitsPerPixel == 1) {
    CRasterImage tmp;
    int rc = To8Bit(tmp);
    if (rc != KITERR_NONE) return rc;
    rc = tmp.To24Bit(target);
    if (rc == KITERR_NONE) target.CopyInfo(*this);
    return rc;
  }
  if (m_nBitsPerPixel != 8 && m_nBitsPerPixel != 32) return KITERR_BIT_DEPTH;
  // The target gets its buffer before the source pixels are read, so it must be another object
  // than this picture. The in-place methods pass a temporary for that reason.
  int rc = target.Allocate(m_nWidth, m_nHeight, 24);
  if (rc != KITERR_NONE) return rc;
  const std::size_t px = std::size_t(m_nWidth) * m_nHeight;
  const std::uint8_t* s = GetPixels();
  std::uint8_t* d = target.GetPixels();
  if (m_nBitsPerPixel == 8) {
    for (std::size_t i = 0; i < px; ++i, d += 3) {
      const RasterPaletteEntry& e = m_Palette[s[i]];
      d[0] = e.red;
      d[1] = e.green;
      d[2] = e.blue;
    }
  } else {
    // Alpha is dropped without blending, so a fully transparent pixel shows its stored colour
    // afterwards.
    for (std::size_t i = 0; i < px; ++i, d += 3, s += 4) {
      d[0] = s[0];
      d[1] = s[1];
      d[2] = s[2];
    }
  }
  target.m_nColourCount = 0;
  target.CopyInfo(*this);
  return KITERR_NONE;
}

int CRasterImage::ConvertTo24Bit() {
  if (IsEmpty()) return KITERR_BAD_PARAM;
  if (m_nBitsPerPixel == 24) return KITERR_NONE;
  CRasterImage tmp;
  const int rc = To24Bit(tmp);
  // TakeOver runs only on success. After a failure the picture keeps its former pixels and depth.
  return rc == KITERR_NONE ? TakeOver(tmp) : rc;
}

int CRasterImage::To32Bit(CRasterImage& target) const {
  if (IsEmpty()) return KITERR_BAD_PARAM;
  if (m_nBitsPerPixel == 32) return target.CopyFrom(*this);
  // Depths other than 24 are first brought to RGB in tmp, so one loop serves them all. The info
  // still comes from this picture, not from tmp.
  const CRasterImage* src = this;
  CRasterImage tmp;
  if (m_nBitsPerPixel != 24) {
    const int rc = To24Bit(tmp);
    if (rc != KITERR_NONE) return rc;
    src = &tmp;
  }
  const int rc = target.Allocate(m_nWidth, m_nHeight, 32);
  if (rc != KITERR_NONE) return rc;
  const std::size_t px = std::size_t(m_nWidth) * m_nHeight;
  const std::uint8_t* s = src->GetPixels();
  std::uint8_t* d = target.GetPixels();
  for (std::size_t i = 0; i < px; ++i, s += 3, d += 4) {
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
    // The source has no alpha, so the result is opaque.
    d[3] = 255;
  }
  target.m_nColourCount = 0;
  target.CopyInfo(*this);
  return KITERR_NONE;
}

int CRasterImage::ConvertTo32Bit() {
  if (IsEmpty()) return KITERR_BAD_PARAM;
  if (m_nBitsPerPixel == 32) return KITERR_NONE;
  CRasterImage tmp;
  const int rc = To32Bit(tmp);
  return rc == KITERR_NONE ? TakeOver(tmp) : rc;
}

int CRasterImage::ConvertTo32BitWithTransparency() {
  if (IsEmpty()) return KITERR_BAD_PARAM;
  if (m_nBitsPerPixel == 32) return KITERR_NONE;
  // Only an 8-bit picture with a transparent index from 0 to 255 needs the special path. The
  // default of -1, like the other depths, leads to an opaque result.
  if (m_nBitsPerPixel != 8 || m_nTransparentIndex < 0 || m_nTransparentIndex > 255)
    return ConvertTo32Bit();
  CRasterImage tmp;
  const int rc = tmp.Allocate(m_nWidth, m_nHeight, 32);
  if (rc != KITERR_NONE) return rc;
  const std::size_t px = std::size_t(m_nWidth) * m_nHeight;
  const std::uint8_t* s = GetPixels();
  std::uint8_t* d = tmp.GetPixels();
  for (std::size_t i = 0; i < px; ++i, d += 4) {
    if (s[i] == m_nTransparentIndex) {
      // Transparent pixels become white with alpha 0, so a later To24Bit, which ignores alpha,
      // shows white there and not the palette colour.
      d[0] = d[1] = d[2] = 255;
      d[3] = 0;
    } else {
      const RasterPaletteEntry& e = m_Palette[s[i]];
      d[0] = e.red;
      d[1] = e.green;
      d[2] = e.blue;
      d[3] = 255;
    }
  }
  tmp.CopyInfo(*this);
  return TakeOver(tmp);
}

int CRasterImage::To8Bit(CRasterImage& target, const RasterPaletteEntry* palette,
                         std::uint32_t count) const {
  if (IsEmpty()) return KITERR_BAD_PARAM;
  // A picture that has 8 bits already is copied with its own palette; the palette argument is then
  // not used.
  if (m_nBitsPerPixel == 8) return target.CopyFrom(*this);
  int rc = target.Allocate(m_nWidth, m_nHeight, 8);
  if (rc != KITERR_NONE) return rc;
  const std::size_t px = std::size_t(m_nWidth) * m_nHeight;
  if (m_nBitsPerPixel == 1) {
    const std::uint32_t rb = GetRowBytes();
    for (std::uint32_t y = 0; y < m_nHeight; ++y) {
      const std::uint8_t* row = GetPixels() + std::size_t(rb) * y;
      std::uint8_t* d = target.GetPixels() + std::size_t(m_nWidth) * y;
      for (std::uint32_t x = 0; x < m_nWidth; ++x) d[x] = std::uint8_t(Bit(row, x));
    }
    std::memcpy(target.m_Palette, m_Palette, sizeof(m_Palette));
    // The table is copied whole and counted as 256 entries, although the pixels use just 0 and 1.
    target.m_nColourCount = 256;
  } else if (m_nBitsPerPixel == 24 || m_nBitsPerPixel == 32) {
    const std::size_t step = m_nBitsPerPixel / 8;
    if (palette && count > 0) {
      // The limit protects the 256-entry table from a longer palette. MapToPalette then searches
      // only these entries.
      count = std::min<std::uint32_t>(count, 256);
      std::memcpy(target.m_Palette, palette, count * sizeof(RasterPaletteEntry));
      target.m_nColourCount = count;
    } else {
      std::uint32_t chosen = 0;
      ChoosePalette(GetPixels(), px, step, target.m_Palette, chosen);
      // Unused entries turn black. The mapping gets the chosen number as its count, so no pixel
      // lands on this padding, though m_nColourCount reads 256.
      for (std::uint32_t i = chosen; i < 256; ++i) target.m_Palette[i] = {};
      target.m_nColourCount = 256;
      count = chosen;
    }
    MapToPalette(GetPixels(), px, step, target.m_Palette, count, target.GetPixels());
  } else {
    // Unsupported depths are noticed after the allocation, so the target is emptied and does not
    // keep a picture without content.
    target.Free();
    return KITERR_BIT_DEPTH;
  }
  target.CopyInfo(*this);
  return KITERR_NONE;
}

int CRasterImage::ConvertTo8Bit(const RasterPaletteEntry* palette, std::uint32_t count) {
  if (IsEmpty()) return KITERR_BAD_PARAM;
  if (m_nBitsPerPixel == 8) return KITERR_NONE;
  CRasterImage tmp;
  const int rc = To8Bit(tmp, palette, count);
  return rc == KITERR_NONE ? TakeOver(tmp) : rc;
}

int CRasterImage::ToGrey(CRasterImage& target) const {
  if (IsEmpty()) return KITERR_BAD_PARAM;
  const int rc = target.Allocate(m_nWidth, m_nHeight, 8);
  if (rc != KITERR_NONE) return rc;
  std::uint8_t* d = target.GetPixels();
  for (std::uint32_t y = 0; y < m_nHeight; ++y)
    for (std::uint32_t x = 0; x < m_nWidth; ++x) {
      // The weights add up to 1000, so white stays 255 and the sum fits an int. Pure red gives 299
      // * 255 / 1000 = 76 after truncation. The result is an index into the grey ramp built below,
      // where index and brightness are the same.
      int r, g, b;
      PixelRgb(*this, x, y, r, g, b);
      *d++ = std::uint8_t((299 * r + 587 * g + 114 * b) / 1000);
    }
  for (int i = 0; i < 256; ++i)
    target.m_Palette[i] = {std::uint8_t(i), std::uint8_t(i), std::uint8_t(i), 0};
  target.m_nColourCount = 256;
  target.CopyInfo(*this);
  return KITERR_NONE;
}

int CRasterImage::ConvertToGrey() {
  if (IsEmpty()) return KITERR_BAD_PARAM;
  // A 1-bit picture is left as it is and reported as done.
  if (m_nBitsPerPixel == 1) return KITERR_NONE;
  CRasterImage tmp;
  const int rc = ToGrey(tmp);
  return rc == KITERR_NONE ? TakeOver(tmp) : rc;
}

int CRasterImage::ToTwoColour(CRasterImage& target, std::uint32_t threshold) const {
  if (IsEmpty()) return KITERR_BAD_PARAM;
  const int rc = target.Allocate(m_nWidth, m_nHeight, 8);
  if (rc != KITERR_NONE) return rc;
  std::uint8_t* d = target.GetPixels();
  for (std::uint32_t y = 0; y < m_nHeight; ++y)
    for (std::uint32_t x = 0; x < m_nWidth; ++x) {
      // Dark pixels get index 1 and light ones 0, the same meaning as in To1Bit, but with a full
      // byte for each pixel.
      int r, g, b;
      PixelRgb(*this, x, y, r, g, b);
      *d++ = WithinThreshold(r, g, b, threshold) ? 1 : 0;
    }
  target.CopyInfo(*this);
  // The palette is written after CopyInfo, so its two entries and the count hold whatever the
  // copied info contains.
  BilevelPalette(target);
  return KITERR_NONE;
}

int CRasterImage::ConvertToTwoColour(std::uint32_t threshold) {
  if (IsEmpty()) return KITERR_BAD_PARAM;
  if (m_nBitsPerPixel == 1) return KITERR_NONE;
  CRasterImage tmp;
  const int rc = ToTwoColour(tmp, threshold);
  return rc == KITERR_NONE ? TakeOver(tmp) : rc;
}

int CRasterImage::To1Bit(CRasterImage& target, std::uint32_t threshold) const {
  if (IsEmpty()) return KITERR_BAD_PARAM;
  if (m_nBitsPerPixel == 1) return target.CopyFrom(*this);
  const int rc = target.Allocate(m_nWidth, m_nHeight, 1);
  if (rc != KITERR_NONE) return rc;
  const std::uint32_t rb = target.GetRowBytes();
  // Clearing first means that only dark pixels need a write, and that the spare bits at the end of
  // a row are 0. A width of 10 takes 2 bytes with 6 such bits.
  std::memset(target.GetPixels(), 0, std::size_t(rb) * m_nHeight);
  for (std::uint32_t y = 0; y < m_nHeight; ++y) {
    std::uint8_t* row = target.GetPixels() + std::size_t(rb) * y;
    for (std::uint32_t x = 0; x < m_nWidth; ++x) {
      int r, g, b;
      PixelRgb(*this, x, y, r, g, b);
      if (WithinThreshold(r, g, b, threshold)) SetBit(row, x, 1);
    }
  }
  target.CopyInfo(*this);
  BilevelPalette(target);
  return KITERR_NONE;
}

int CRasterImage::ConvertTo1Bit(std::uint32_t threshold) {
  if (IsEmpty()) return KITERR_BAD_PARAM;
  if (m_nBitsPerPixel == 1) return KITERR_NONE;
  CRasterImage tmp;
  const int rc = To1Bit(tmp, threshold);
  return rc == KITERR_NONE ? TakeOver(tmp) : rc;
}

int CRasterImage::AddPaletteColour(std::uint32_t colour) {
  // For other depths the result is 0 and nothing changes, so the caller has to know the depth
  // before using it as an index.
  if (m_nBitsPerPixel != 8) return 0;
  const int r = R(colour), g = G(colour), b = B(colour);
  if (m_nColourCount > 0) {
    const int idx = Nearest(m_Palette, m_nColourCount, r, g, b);
    const RasterPaletteEntry& e = m_Palette[idx];
    // A colour already present is not added twice. A full table of 256 is not changed either; the
    // caller then gets the nearest entry, which may differ from the colour asked for.
    if ((e.red == r && e.green == g && e.blue == b) || m_nColourCount >= 256) return idx;
  }
  const std::uint32_t idx = m_nColourCount++;
  // The new entry goes behind the counted ones. The top byte of colour is kept in the reserved
  // field.
  m_Palette[idx] = {std::uint8_t(b), std::uint8_t(g), std::uint8_t(r),
                    std::uint8_t(colour >> 24)};
  return int(idx);
}

// ------------------------------------------------------------------ geometry

int CRasterImage::Resample(const CRasterImage& source, std::uint32_t width,
                           std::uint32_t height, int mode) {
  // Source and destination must differ, because Allocate replaces this picture's buffer before the
  // source is read. Resize uses a temporary for that.
  if (source.IsEmpty() || &source == this) return KITERR_BAD_PARAM;
  // An equal size needs no filter, so the pixels are copied exactly and mode does not matter.
  if (width == source.m_nWidth && height == source.m_nHeight) return CopyFrom(source);
  const std::uint32_t bits = source.m_nBitsPerPixel;
  int rc = Allocate(width, height, bits);
  if (rc != KITERR_NONE) {
    Free();
    return rc;
  }
  const std::uint32_t sw = source.m_nWidth, sh = source.m_nHeight;
  const std::uint8_t* s = source.GetPixels();
  std::uint8_t* d = GetPixels();
  if (bits == 24 || bits == 32) {
    // True-colour pixels go through the filter chosen by mode. At 32 bits alpha is handed over as
    // a fourth channel.
    ResampleRgb(s, sw, sh, d, width, height, int(bits / 8), mode);
  } else if (bits == 8 && mode == RESAMPLE_BILINEAR_OR_AREA && width <= sw && height <= sh) {
    // Area averaging of the palette colours, mapped back onto the same palette.
    std::vector<std::uint8_t> rgb(std::size_t(sw) * sh * 3), small(std::size_t(width) * height * 3);
    // Indexes cannot be averaged, as the mean of indexes 2 and 4 is an unrelated colour. They are
    // expanded to RGB first, at a cost of three bytes for each source pixel.
    for (std::size_t i = 0, n = std::size_t(sw) * sh; i < n; ++i) {
      const RasterPaletteEntry& e = source.m_Palette[s[i]];
      rgb[3 * i] = e.red;
      rgb[3 * i + 1] = e.green;
      rgb[3 * i + 2] = e.blue;
    }
    ResampleRgb(rgb.data(), sw, sh, small.data(), width, height, 3, RESAMPLE_BILINEAR_OR_AREA);
    // Averages rarely match an entry exactly. Mapping onto the source palette keeps the result at
    // 8 bits with the colours it had.
    MapToPalette(small.data(), std::size_t(width) * height, 3, source.m_Palette,
                 source.m_nColourCount ? source.m_nColourCount : 256, d);
  } else if (bits == 8 || bits == 1) {
    // In the remaining cases palette pictures take the nearest source pixel whatever the mode
    // says, so no index appears that the source did not hold.
    const std::uint32_t srb = source.GetRowBytes(), drb = GetRowBytes();
    if (bits == 1) std::memset(d, 0, std::size_t(drb) * height);
    for (std::uint32_t y = 0; y < height; ++y) {
      // The centre of the target pixel selects the source row: from 4 rows to 2, rows 0 and 1 take
      // 0.5 * 2 = 1 and 1.5 * 2 = 3. The minimum keeps rounding from passing the last row.
      const std::uint32_t sy = std::min(sh - 1, std::uint32_t((y + 0.5) * sh / height));
      const std::uint8_t* srow = s + std::size_t(srb) * sy;
      std::uint8_t* drow = d + std::size_t(drb) * y;
      for (std::uint32_t x = 0; x < width; ++x) {
        const std::uint32_t sx = std::min(sw - 1, std::uint32_t((x + 0.5) * sw / width));
        if (bits == 8)
          drow[x] = srow[sx];
        else
          SetBit(drow, x, Bit(srow, sx));
      }
    }
  } else {
    Free();
    return KITERR_BIT_DEPTH;
  }
  // The count is limited before it sets the length of the copy, so the palette array cannot be
  // overrun.
  m_nColourCount = std::min<std::uint32_t>(source.m_nColourCount, 256);
  std::memcpy(m_Palette, source.m_Palette, m_nColourCount * sizeof(RasterPaletteEntry));
  m_nFormat = source.m_nFormat;
  m_nReadXRes = source.m_nReadXRes;
  m_nReadYRes = source.m_nReadYRes;
  m_nReadResUnit = source.m_nReadResUnit;
  return KITERR_NONE;
}

int CRasterImage::Resample(const CRasterImage& source, RasterSize size, int mode) {
  // Checked before the conversion to unsigned, where -1 would become 4294967295.
  if (size.cx <= 0 || size.cy <= 0) return KITERR_BAD_PARAM;
  return Resample(source, std::uint32_t(size.cx), std::uint32_t(size.cy), mode);
}

int CRasterImage::Resize(RasterSize size, int mode) {
  if (IsEmpty()) return KITERR_BAD_PARAM;
  CRasterImage tmp;
  const int rc = tmp.Resample(*this, size, mode);
  return rc == KITERR_NONE ? TakeOver(tmp) : rc;
}

int CRasterImage::Crop(RasterRect rc) {
  if (IsEmpty()) return KITERR_BAD_PARAM;
  // Corners given in reverse order are accepted and put right. The right and bottom edges are
  // exclusive.
  if (rc.left > rc.right) std::swap(rc.left, rc.right);
  if (rc.top > rc.bottom) std::swap(rc.top, rc.bottom);
  // Only the part inside the picture can be cut out.
  rc.left = std::max(rc.left, 0);
  rc.top = std::max(rc.top, 0);
  rc.right = std::min<long long>(rc.right, m_nWidth);
  rc.bottom = std::min<long long>(rc.bottom, m_nHeight);
  // A rectangle wholly outside is an error, not an empty picture. In a picture 10 wide, -5 to 20
  // is cut to 0 to 10, while 12 to 20 leaves nothing.
  if (rc.right <= rc.left || rc.bottom <= rc.top) return KITERR_BAD_PARAM;
  CRasterImage tmp;
  const std::uint32_t w = std::uint32_t(rc.right - rc.left), h = std::uint32_t(rc.bottom - rc.top);
  const int err = tmp.Allocate(w, h, m_nBitsPerPixel);
  if (err != KITERR_NONE) return err;
  tmp.CopyAttributes(*this);
  const std::uint32_t srb = GetRowBytes(), drb = tmp.GetRowBytes();
  for (std::uint32_t y = 0; y < h; ++y) {
    const std::uint8_t* s = GetPixels() + std::size_t(srb) * (rc.top + y);
    std::uint8_t* d = tmp.GetPixels() + std::size_t(drb) * y;
    if (m_nBitsPerPixel == 1) {
      // At 1 bit the cut may start inside a byte: with left = 3, source bit 3 becomes bit 0.
      // Pixels are therefore moved singly, into a row cleared beforehand.
      std::memset(d, 0, drb);
      for (std::uint32_t x = 0; x < w; ++x) SetBit(d, x, Bit(s, rc.left + x));
    } else {
      const std::size_t bpp = m_nBitsPerPixel / 8;
      std::memcpy(d, s + bpp * std::size_t(rc.left), bpp * w);
    }
  }
  return TakeOver(tmp);
}

int CRasterImage::AutoCrop() {
  if (IsEmpty() || m_nBitsPerPixel == 1) return KITERR_BAD_PARAM;
  // Content is whatever differs from the top-left pixel.
  const std::size_t bpp = m_nBitsPerPixel / 8, rb = GetRowBytes();
  // Pixels are compared as raw bytes: by index at 8 bits, so two entries of equal colour differ,
  // and with alpha at 32 bits.
  const std::uint8_t* bg = GetPixels();
  // The box starts inverted, left and top at the far edges and right and bottom at 0, so the first
  // differing pixel sets all four sides. Content in columns 2 to 5 gives l = 2 and r = 6.
  std::uint32_t l = m_nWidth, t = m_nHeight, r = 0, b = 0;
  for (std::uint32_t y = 0; y < m_nHeight; ++y) {
    const std::uint8_t* row = GetPixels() + rb * y;
    for (std::uint32_t x = 0; x < m_nWidth; ++x)
      if (std::memcmp(row + bpp * x, bg, bpp) != 0) {
        l = std::min(l, x);
        r = std::max(r, x + 1);
        t = std::min(t, y);
        b = std::max(b, y + 1);
      }
  }
  // A picture of one colour leaves the box inverted and is not cut. When the content touches all
  // four edges the copy is spared too.
  if (r > l && b > t && (l > 0 || t > 0 || r < m_nWidth || b < m_nHeight))
    Crop({int(l), int(t), int(r), int(b)});
  return KITERR_NONE;
}

int CRasterImage::RotateInto(int degrees, CRasterImage& target) const {
  if (IsEmpty() || &target == this) return KITERR_BAD_PARAM;
  // Only these three turns are exact pixel moves; 0 is handled by Rotate and free angles by
  // RotateByAngle.
  if (degrees != 90 && degrees != 180 && degrees != 270) return KITERR_BAD_PARAM;
  const std::uint32_t w = m_nWidth, h = m_nHeight;
  const bool swap = degrees != 180;
  // A quarter turn exchanges width and height; a half turn keeps them.
  const int rc = target.Allocate(swap ? h : w, swap ? w : h, m_nBitsPerPixel);
  if (rc != KITERR_NONE) return rc;
  target.CopyAttributes(*this);
  const std::uint32_t tw = target.m_nWidth;
  const std::uint32_t srb = GetRowBytes(), drb = target.GetRowBytes();
  const std::size_t bpp = m_nBitsPerPixel / 8;
  if (m_nBitsPerPixel == 1) std::memset(target.GetPixels(), 0, std::size_t(drb) * target.m_nHeight);
  // Clockwise: source (x, y) goes to (h - 1 - y, x) for 90 degrees.
  for (std::uint32_t y = 0; y < h; ++y) {
    const std::uint8_t* srow = GetPixels() + std::size_t(srb) * y;
    for (std::uint32_t x = 0; x < w; ++x) {
      std::uint32_t dx, dy;
      if (degrees == 90) {
        dx = h - 1 - y;
        dy = x;
      } else if (degrees == 180) {
        dx = w - 1 - x;
        dy = h - 1 - y;
      } else {
        // The counter-clockwise quarter turn: the top-left pixel of a picture 4 wide goes to (0,
        // 3), the lower left corner.
        dx = y;
        dy = w - 1 - x;
      }
      std::uint8_t* drow = target.GetPixels() + std::size_t(drb) * dy;
      if (m_nBitsPerPixel == 1)
        SetBit(drow, dx, Bit(srow, x));
      else
        std::memcpy(drow + bpp * dx, srow + bpp * x, bpp);
    }
  }
  (void)tw;
  return KITERR_NONE;
}

int CRasterImage::Rotate(int degrees) {
  // No turn succeeds even on an empty picture. Negative angles and 360 are not reduced to the
  // range and are refused below.
  if (degrees == 0) return KITERR_NONE;
  if (degrees != 90 && degrees != 180 && degrees != 270) return KITERR_BAD_PARAM;
  if (IsEmpty()) return KITERR_BAD_PARAM;
  CRasterImage tmp;
  const int rc = RotateInto(degrees, tmp);
  return rc == KITERR_NONE ? TakeOver(tmp) : rc;
}

int CRasterImage::RotateByAngle(double degrees, std::uint32_t background, bool quality) {
  if (degrees == 0) return KITERR_NONE;
  if (IsEmpty()) return KITERR_BAD_PARAM;
  const double a = degrees * M_PI / 180.0, ca = std::cos(a), sa = std::sin(a);
  const double w = m_nWidth, h = m_nHeight;
  // The target is the box around the turned picture, so no corner is cut off: 100 x 100 at 45
  // degrees needs 141.4, rounded up to 142.
  const double nw = std::fabs(w * ca) + std::fabs(h * sa), nh = std::fabs(w * sa) + std::fabs(h * ca);
  // The small deduction absorbs rounding errors. At 90 degrees the cosine is about 6e-17, not 0,
  // and a picture 50 high could otherwise become 51 wide.
  const auto tw = std::uint32_t(std::max(1.0, std::ceil(nw - 1e-9)));
  const auto th = std::uint32_t(std::max(1.0, std::ceil(nh - 1e-9)));
  CRasterImage tmp;
  int rc = tmp.Allocate(tw, th, m_nBitsPerPixel);
  if (rc != KITERR_NONE) return rc;
  tmp.CopyAttributes(*this);
  // The background goes in first, and pixels outside the source are skipped later. At 8 bits Fill
  // looks the colour up in tmp's palette, so the attributes have to be copied before.
  tmp.Fill(background);
  const std::size_t bpp = m_nBitsPerPixel / 8;
  const std::uint32_t srb = GetRowBytes(), drb = tmp.GetRowBytes();
  const double cx = w / 2, cy = h / 2, tcx = tw / 2.0, tcy = th / 2.0;
  // Interpolation needs real channel values. Palette pictures take the nearest pixel even when
  // quality is asked for.
  const bool smooth = quality && m_nBitsPerPixel >= 24;
  for (std::uint32_t y = 0; y < th; ++y) {
    std::uint8_t* drow = tmp.GetPixels() + std::size_t(drb) * y;
    for (std::uint32_t x = 0; x < tw; ++x) {
      // Inverse of a clockwise turn (screen coordinates, y down).
      const double dx = x + 0.5 - tcx, dy = y + 0.5 - tcy;
      // Each target pixel is traced back to the source, which leaves no holes as a forward mapping
      // would. The half pixels make the turn run about pixel centres.
      const double sx = dx * ca + dy * sa + cx - 0.5, sy = -dx * sa + dy * ca + cy - 0.5;
      // A source pixel covers half a unit on either side of its centre, so positions from -0.5 to
      // w - 0.5 still belong to the picture.
      if (sx < -0.5 || sy < -0.5 || sx > w - 0.5 || sy > h - 0.5) continue;
      if (!smooth) {
        // Exactly at the border lround gives -1 or the width itself, and the clamp brings both
        // back to a valid column.
        const auto ix = std::uint32_t(std::clamp(std::lround(sx), 0L, long(m_nWidth) - 1));
        const auto iy = std::uint32_t(std::clamp(std::lround(sy), 0L, long(m_nHeight) - 1));
        const std::uint8_t* srow = GetPixels() + std::size_t(srb) * iy;
        if (m_nBitsPerPixel == 1)
          SetBit(drow, x, Bit(srow, ix));
        else
          std::memcpy(drow + bpp * x, srow + bpp * ix, bpp);
        continue;
      }
      // Within the outer half pixel the position is pulled onto the edge pixel, so edges keep
      // their own colour and are not blended with the background.
      const double fx = std::clamp(sx, 0.0, w - 1), fy = std::clamp(sy, 0.0, h - 1);
      const auto x0 = std::uint32_t(fx), y0 = std::uint32_t(fy);
      // In the last column or row the second neighbour is the pixel itself, which avoids reading
      // beyond the buffer.
      const std::uint32_t x1 = std::min(x0 + 1, m_nWidth - 1), y1 = std::min(y0 + 1, m_nHeight - 1);
      const double ax = fx - x0, ay = fy - y0;
      const std::uint8_t* r0 = GetPixels() + std::size_t(srb) * y0;
      const std::uint8_t* r1 = GetPixels() + std::size_t(srb) * y1;
      // Bilinear blend: first along x in both rows, then between the rows. With values 100 and 200
      // and ax = 0.25 a row gives 125. At 32 bits alpha is blended in the same way.
      for (std::size_t c = 0; c < bpp; ++c) {
        const double top = r0[bpp * x0 + c] * (1 - ax) + r0[bpp * x1 + c] * ax;
        const double bot = r1[bpp * x0 + c] * (1 - ax) + r1[bpp * x1 + c] * ax;
        drow[bpp * x + c] = std::uint8_t(std::lround(top * (1 - ay) + bot * ay));
      }
    }
  }
  return TakeOver(tmp);
}

int CRasterImage::Flip(int mode) {
  if (mode == 0) return KITERR_NONE;
  if (IsEmpty() || (mode != 1 && mode != 2)) return KITERR_BAD_PARAM;
  const std::uint32_t rb = GetRowBytes();
  std::uint8_t* px = GetPixels();
  if (mode == 2) {
    std::vector<std::uint8_t> tmp(rb);
    // Rows are swapped in pairs up to half the height; the middle row of an odd height is already
    // in place.
    for (std::uint32_t y = 0; y < m_nHeight / 2; ++y) {
      std::uint8_t* a = px + std::size_t(rb) * y;
      std::uint8_t* b = px + std::size_t(rb) * (m_nHeight - 1 - y);
      std::memcpy(tmp.data(), a, rb);
      std::memcpy(a, b, rb);
      std::memcpy(b, tmp.data(), rb);
    }
    return KITERR_NONE;
  }
  const std::size_t bpp = m_nBitsPerPixel / 8;
  for (std::uint32_t y = 0; y < m_nHeight; ++y) {
    std::uint8_t* row = px + std::size_t(rb) * y;
    for (std::uint32_t x = 0; x < m_nWidth / 2; ++x) {
      const std::uint32_t o = m_nWidth - 1 - x;
      if (m_nBitsPerPixel == 1) {
        // Both bits are read before either is written, since the two pixels may lie in the same
        // byte. Going by pixel also keeps the spare bits at the row end out of the picture.
        const int a = Bit(row, x), b = Bit(row, o);
        SetBit(row, x, b);
        SetBit(row, o, a);
      } else {
        for (std::size_t c = 0; c < bpp; ++c) std::swap(row[bpp * x + c], row[bpp * o + c]);
      }
    }
  }
  return KITERR_NONE;
}

RasterSize CRasterImage::CalcFitSize(int boxWidth, int boxHeight) const {
  if (IsEmpty() || boxWidth <= 0 || boxHeight <= 0) return {0, 0};
  // The larger ratio limits the scale. A picture of 400 x 200 in a box of 100 x 100 has ratios 4
  // and 2, so the width fills the box and the height becomes 200 / 4 = 50. Smaller pictures are
  // enlarged by the same rule.
  const double rx = double(m_nWidth) / boxWidth, ry = double(m_nHeight) / boxHeight;
  if (rx == 0 || ry == 0) return {0, 0};
  RasterSize s{boxWidth, boxHeight};
  if (rx > ry) {
    s = {boxWidth, int(m_nHeight / rx)};
  } else if (rx < ry) {
    s = {int(m_nWidth / ry), boxHeight};
  }
  // Very flat pictures would be cut down to 0: 1000 x 1 in a box of 100 x 100 gives a height of
  // 0.1, which is raised to 1.
  s.cx = std::max(1, s.cx);
  s.cy = std::max(1, s.cy);
  return s;
}

namespace {

// Fills the picture with a palette index (1/8 bits) or an opaque colour (24/32 bits).
void FillValue(CRasterImage& img, std::uint32_t value, bool isIndex) {
  const std::size_t rb = img.GetRowBytes();
  std::uint8_t* px = img.GetPixels();
  switch (img.m_nBitsPerPixel) {
    // One byte holds eight pixels, so a set bit becomes 0xFF. Only the lowest bit of value counts
    // here.
    case 1: std::memset(px, (value & 1) ? 0xFF : 0, rb * img.m_nHeight); break;
    case 8:
      // A colour is looked up once and the index fills the buffer in one call, as 8-bit rows have
      // no padding.
      std::memset(px, isIndex ? int(value & 0xFF) : img.NearestPaletteIndex(value),
                  rb * img.m_nHeight);
      break;
    case 24:
    case 32: {
      const std::size_t bpp = img.m_nBitsPerPixel / 8, n = std::size_t(img.m_nWidth) * img.m_nHeight;
      for (std::size_t i = 0; i < n; ++i, px += bpp) {
        px[0] = R(value);
        px[1] = G(value);
        px[2] = B(value);
        if (bpp == 4) px[3] = 255;
      }
      break;
    }
  }
}

// Copies src (same depth as dst) with its top-left corner at (x, y), clipped to dst.
void Paste(CRasterImage& dst, const CRasterImage& src, int x, int y) {
  const std::uint32_t srb = src.GetRowBytes(), drb = dst.GetRowBytes();
  for (std::uint32_t sy = 0; sy < src.m_nHeight; ++sy) {
    // The sum is formed in 64 bits, so a large offset cannot wrap round and pass the test. With y
    // = -3 the first three source rows are skipped.
    const long long dy = y + (long long)sy;
    if (dy < 0 || dy >= dst.m_nHeight) continue;
    const std::uint8_t* s = src.GetPixels() + std::size_t(srb) * sy;
    std::uint8_t* d = dst.GetPixels() + std::size_t(drb) * dy;
    for (std::uint32_t sx = 0; sx < src.m_nWidth; ++sx) {
      const long long dx = x + (long long)sx;
      if (dx < 0 || dx >= dst.m_nWidth) continue;
      if (dst.m_nBitsPerPixel == 1) {
        SetBit(d, std::uint32_t(dx), Bit(s, sx));
      } else {
        const std::size_t bpp = dst.m_nBitsPerPixel / 8;
        // Pixels are replaced, not blended. At 32 bits the source alpha goes along, and at 8 bits
        // the index is copied as it is, so both pictures need the same palette.
        std::memcpy(d + bpp * dx, s + bpp * sx, bpp);
      }
    }
  }
}

void PutPixel(CRasterImage& img, long long x, long long y, std::uint32_t value, bool isIndex) {
  // Positions outside are dropped silently, so FitIntoFrame can draw its border without clipping
  // it first.
  if (x < 0 || y < 0 || x >= img.m_nWidth || y >= img.m_nHeight) return;
  std::uint8_t* row = img.GetPixels() + std::size_t(img.GetRowBytes()) * y;
  switch (img.m_nBitsPerPixel) {
    case 1: SetBit(row, std::uint32_t(x), int(value & 1)); break;
    case 8: row[x] = std::uint8_t(isIndex ? value : std::uint32_t(img.NearestPaletteIndex(value))); break;
    default: {
      std::uint8_t* p = row + std::size_t(x) * (img.m_nBitsPerPixel / 8);
      p[0] = R(value);
      p[1] = G(value);
      p[2] = B(value);
      if (img.m_nBitsPerPixel == 32) p[3] = 255;
    }
  }
}

}  // namespace

int CRasterImage::FitIntoFrame(int boxWidth, int boxHeight, std::uint32_t background,
                               bool border, std::uint32_t borderColour) {
  if (IsEmpty()) return KITERR_BAD_PARAM;
  RasterSize s = CalcFitSize(boxWidth, boxHeight);
  if (s.cx <= 0 || s.cy <= 0) return KITERR_BAD_PARAM;
  if (border) {
    if (s.cx < 2 || s.cy <= 1)
      border = false;
    else {
      // The border takes one pixel on each side, so the picture shrinks by 2 to stay inside the
      // box with it. If nothing would remain, as with a side of 2, the size is restored and the
      // border left out.
      s.cx -= 2;
      s.cy -= 2;
      if (s.cx < 1 || s.cy < 1) {
        border = false;
        s.cx += 2;
        s.cy += 2;
      }
    }
  }
  int rc = Resize(s, RESAMPLE_BILINEAR);
  if (rc != KITERR_NONE) return rc;
  CRasterImage tmp;
  rc = tmp.Allocate(std::uint32_t(boxWidth), std::uint32_t(boxHeight), m_nBitsPerPixel);
  if (rc != KITERR_NONE) return rc;
  bool indexes = false;
  if (m_nBitsPerPixel == 8) {
    // The two colours join the palette before it is copied to tmp, while there is room. The count
    // is tested again because the background may have taken the last free entry.
    if (m_nColourCount < 256) AddPaletteColour(background);
    if (m_nColourCount < 256) AddPaletteColour(borderColour);
  }
  if (m_nBitsPerPixel <= 8) {
    // From here on both values are indexes for palette pictures, which FillValue and PutPixel
    // learn from the indexes flag. A full palette supplies its nearest entry.
    background = std::uint32_t(NearestPaletteIndex(background));
    borderColour = std::uint32_t(NearestPaletteIndex(borderColour));
    indexes = true;
  }
  tmp.CopyAttributes(*this);
  FillValue(tmp, background, indexes);
  // Centres the picture: a width of 48 in a box of 100 starts at x = 26. An odd remainder leaves
  // the extra pixel on the right or at the bottom.
  const int x = (boxWidth - s.cx) / 2, y = (boxHeight - s.cy) / 2;
  Paste(tmp, *this, x, y);
  if (border) {
    // The ring lies just outside the pasted picture. In a box of 100 a picture of 98 starts at 1,
    // so the border falls on columns 0 and 99.
    for (long long i = x - 1; i <= x + s.cx; ++i) {
      PutPixel(tmp, i, y - 1, borderColour, indexes);
      PutPixel(tmp, i, y + s.cy, borderColour, indexes);
    }
    for (long long j = y - 1; j <= y + s.cy; ++j) {
      PutPixel(tmp, x - 1, j, borderColour, indexes);
      PutPixel(tmp, x + s.cx, j, borderColour, indexes);
    }
  }
  return TakeOver(tmp);
}

// ------------------------------------------------------------------ pixel operations

int CRasterImage::Fill(std::uint32_t colour) {
  if (IsEmpty()) return KITERR_BAD_PARAM;
  // The value is passed as a colour, so an 8-bit picture is filled with the palette entry nearest
  // to it.
  FillValue(*this, colour, false);
  return KITERR_NONE;
}

namespace {

int Filter3x3(CRasterImage& img, int strength, bool sharpen) {
  if (img.IsEmpty()) return KITERR_BAD_PARAM;
  if (img.m_nBitsPerPixel != 24) return KITERR_BIT_DEPTH;
  // A strength outside 0 to 100 is limited, not refused. At 0 both filters leave the pixels
  // unchanged.
  strength = std::clamp(strength, 0, 100);
  const std::uint32_t w = img.m_nWidth, h = img.m_nHeight;
  const std::size_t rb = img.GetRowBytes();
  // The filter reads from a copy, because results written back would otherwise enter the sums of
  // the pixels that follow.
  std::vector<std::uint8_t> src(img.GetPixels(), img.GetPixels() + rb * h);
  // Sharpening reaches a factor of 0.5 at most. Blurring reaches 1, where the pixel is replaced
  // wholly by the mean of its neighbours.
  const double k = sharpen ? strength * 0.005 : strength * 0.01;
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            if (!dx && !dy) continue;
            // Edge pixels repeat beyond the border.
            const auto sx = std::uint32_t(std::clamp<long long>((long long)x + dx, 0, w - 1));
            const auto sy = std::uint32_t(std::clamp<long long>((long long)y + dy, 0, h - 1));
            sum += src[rb * sy + 3 * sx + c];
          }
        const int centre = src[rb * y + 3 * x + c];
        double v;
        // Sharpening pushes the pixel away from its neighbours. With centre 100, eight neighbours
        // of 90 and strength 10, k is 0.05 and v = 100 - 0.05 * (720 - 800) = 104. Blurring the
        // same pixel at strength 50 gives 0.5 * 90 + 0.5 * 100 = 95. Flat areas stay as they are,
        // since sum equals 8 * centre.
        if (sharpen)
          v = centre - k * (sum - 8 * centre);
        else
          v = k * (sum / 8) + (1 - k) * centre;
        // Sharpening can go below 0 or above 255; without the limit the cast to a byte would wrap
        // round.
        img.GetPixels()[rb * y + 3 * x + c] = std::uint8_t(std::clamp(std::lround(v), 0L, 255L));
      }
  return KITERR_NONE;
}

}  // namespace

int CRasterImage::Sharpen(int strength) { return Filter3x3(*this, strength, true); }
int CRasterImage::Blur(int strength) { return Filter3x3(*this, strength, false); }

int CRasterImage::Overlay(const CRasterImage& source, int x, int y, double opacity) {
  if (IsEmpty() || source.IsEmpty()) return KITERR_BAD_PARAM;
  opacity = std::clamp(opacity, 0.0, 1.0);
  // A 1-bit picture cannot blend, so the source is reduced to black and white at threshold 128 and
  // pasted over it; opacity plays no part.
  if (m_nBitsPerPixel == 1) {
    CRasterImage tmp;
    const CRasterImage* src = &source;
    if (source.m_nBitsPerPixel != 1) {
      if (source.To1Bit(tmp, 128) != KITERR_NONE) return KITERR_NONE;
      src = &tmp;
    }
    Paste(*this, *src, x, y);
    return KITERR_NONE;
  }
  // Source pixels as RGB with their own alpha (255 below 32 bits).
  CRasterImage rgba;
  if (source.To32Bit(rgba) != KITERR_NONE) return KITERR_NONE;
  const std::uint32_t rb = GetRowBytes();
  for (std::uint32_t sy = 0; sy < rgba.m_nHeight; ++sy) {
    // The source may hang over any edge; the parts outside are skipped, with the position held in
    // 64 bits as in Paste.
    const long long dy = y + (long long)sy;
    if (dy < 0 || dy >= m_nHeight) continue;
    const std::uint8_t* s = rgba.GetPixels() + std::size_t(rgba.GetRowBytes()) * sy;
    std::uint8_t* d = GetPixels() + std::size_t(rb) * dy;
    for (std::uint32_t sx = 0; sx < rgba.m_nWidth; ++sx) {
      const long long dx = x + (long long)sx;
      if (dx < 0 || dx >= m_nWidth) continue;
      const std::uint8_t* p = s + 4 * sx;
      // Opacity and the pixel's own alpha multiply: 0.5 with alpha 128 gives a weight of about
      // 0.25, and alpha 0 leaves the picture as it was.
      const double a = opacity * p[3] / 255.0;
      if (m_nBitsPerPixel == 8) {
        // The blend is done on RGB values and the result mapped back to the nearest entry, so the
        // palette does not grow and soft edges keep to its colours.
        const RasterPaletteEntry& e = m_Palette[d[dx]];
        const int r = int(std::lround(p[0] * a + e.red * (1 - a)));
        const int g = int(std::lround(p[1] * a + e.green * (1 - a)));
        const int b = int(std::lround(p[2] * a + e.blue * (1 - a)));
        d[dx] = std::uint8_t(Nearest(m_Palette, m_nColourCount ? m_nColourCount : 256, r, g, b));
      } else {
        const std::size_t bpp = m_nBitsPerPixel / 8;
        std::uint8_t* q = d + bpp * dx;
        for (int c = 0; c < 3; ++c) q[c] = std::uint8_t(std::lround(p[c] * a + q[c] * (1 - a)));
        // The picture's alpha moves towards opaque by the same weight: a = 0.5 over a transparent
        // pixel gives 127.5, stored as 128, and an opaque pixel stays at 255.
        if (bpp == 4) q[3] = std::uint8_t(std::lround(255 * a + q[3] * (1 - a)));
      }
    }
  }
  return KITERR_NONE;
}
