// Windows BMP: 1/4/8-bit with palette (uncompressed, RLE8, RLE4), 16/24/32-bit, bit fields.
#include "platform/image/CodecInternal.h"

namespace platform::codec {
namespace {

// The header fields as stored, not yet checked. A negative height means that the rows run
// top-down.
struct BmpInfo {
  std::uint32_t offset = 0, headerSize = 0;
  std::int32_t width = 0, height = 0;
  std::uint16_t bpp = 0;
  std::uint32_t compression = 0, xppm = 0, yppm = 0, clrUsed = 0;
  std::uint32_t masks[3] = {0, 0, 0};
};

// Reads the file header and the info header, using u16 and u32 for fields that nobody needs. It
// fails on a short read, a wrong signature or an unknown header size; sizes, depth and compression
// are left for the callers to check.
bool ParseInfo(Reader& r, BmpInfo& bi) {
  std::uint16_t magic = 0, u16 = 0;
  std::uint32_t u32 = 0;
  if (!r.U16le(magic) || magic != 0x4D42 || !r.U32le(u32) || !r.U32le(u32) ||
      !r.U32le(bi.offset) || !r.U32le(bi.headerSize))
    return false;
  // The 12-byte header has unsigned 16-bit sizes and no compression field, so such a picture is
  // bottom-up and uncompressed.
  if (bi.headerSize == 12) {
    std::uint16_t w = 0, h = 0;
    if (!r.U16le(w) || !r.U16le(h) || !r.U16le(u16) || !r.U16le(bi.bpp)) return false;
    bi.width = w;
    bi.height = h;
    return true;
  }
  if (bi.headerSize < 40) return false;
  std::uint32_t w = 0, h = 0;
  if (!r.U32le(w) || !r.U32le(h) || !r.U16le(u16) || !r.U16le(bi.bpp) ||
      !r.U32le(bi.compression) || !r.U32le(u32) || !r.U32le(bi.xppm) || !r.U32le(bi.yppm) ||
      !r.U32le(bi.clrUsed) || !r.U32le(u32))
    return false;
  bi.width = std::int32_t(w);
  bi.height = std::int32_t(h);
  if (bi.compression == 3) {
    // Masks follow a 40-byte header, and sit inside the larger ones.
    if (!r.Seek(14 + 40) || !r.U32le(bi.masks[0]) || !r.U32le(bi.masks[1]) ||
        !r.U32le(bi.masks[2]))
      return false;
  }
  return true;
}

int MaskShift(std::uint32_t m) {
  int s = 0;
  // Without this the loop would never end, as a zero mask has no set bit to find.
  if (!m) return 0;
  while (!(m & 1)) {
    m >>= 1;
    ++s;
  }
  return s;
}

// Takes one channel out of a pixel and scales it to 8 bits. With mask 0x03E0 the shift is 5 and
// bits is 5; a value of 16 widens to 528 over 10 bits, and dropping the low 2 gives 132.
std::uint8_t MaskValue(std::uint32_t px, std::uint32_t mask) {
  if (!mask) return 0;
  const int shift = MaskShift(mask);
  int bits = 0;
  // A non-zero mask gives at least one bit here, so the widening loop below always advances.
  for (std::uint32_t m = mask >> shift; m & 1; m >>= 1) ++bits;
  std::uint32_t v = (px & mask) >> shift;
  if (bits >= 8) return std::uint8_t(v >> (bits - 8));
  // Narrow channels repeat their bits into the low ones (5 bits abcde give abcdeabc), so that
  // full scale stays full and the levels match other readers'.
  std::uint32_t wide = v, have = std::uint32_t(bits);
  while (have < 8) {
    wide = (wide << bits) | v;
    have += std::uint32_t(bits);
  }
  return std::uint8_t(wide >> (have - 8));
}

// RLE8/RLE4 into one byte per pixel, rows bottom-up as stored.
bool DecodeRle(Reader& r, bool rle4, std::uint32_t w, std::uint32_t h, std::uint8_t* dst) {
  // Pixels that the stream skips, by a delta or a row ended early, keep index 0.
  std::memset(dst, 0, std::size_t(w) * h);
  std::uint32_t x = 0, y = 0;
  while (true) {
    std::uint8_t a = 0, b = 0;
    if (!r.U8(a) || !r.U8(b)) return false;
    if (a > 0) {
      for (std::uint32_t i = 0; i < a; ++i, ++x) {
        // An RLE4 run alternates the two halves of the byte, high one first: a = 5 and b = 0x12
        // give 1 2 1 2 1.
        const std::uint8_t v = rle4 ? ((i & 1) ? (b & 0x0F) : (b >> 4)) : b;
        // Pixels outside the picture are dropped while x goes on counting, so an overlong run
        // cannot write past the buffer.
        if (x < w && y < h) dst[std::size_t(y) * w + x] = v;
      }
    } else if (b == 0) {
      x = 0;
      ++y;
    } else if (b == 1) {
      return true;
    } else if (b == 2) {
      std::uint8_t dx = 0, dy = 0;
      if (!r.U8(dx) || !r.U8(dy)) return false;
      x += dx;
      y += dy;
    } else {
      const std::uint32_t count = b;
      const std::size_t bytes = rle4 ? (count + 1) / 2 : count;
      if (!r.Has(bytes)) return false;
      const std::uint8_t* src = r.Ptr();
      for (std::uint32_t i = 0; i < count; ++i, ++x) {
        const std::uint8_t v = rle4 ? ((i & 1) ? (src[i / 2] & 0x0F) : (src[i / 2] >> 4)) : src[i];
        if (x < w && y < h) dst[std::size_t(y) * w + x] = v;
      }
      // Literal runs are padded to an even length: 5 RLE4 pixels take 3 bytes, and 4 are skipped.
      r.Skip(bytes + (bytes & 1));
    }
    // y == h is still allowed, because an end-of-line after the last row may be followed by the
    // end-of-bitmap marker.
    if (y > h) return true;
  }
}

}  // namespace

// Reports size and depth without touching palette or pixels. The depth is passed on as stored, so
// success here does not mean that BmpDecode accepts the file.
bool BmpHeader(const std::uint8_t* d, std::size_t n, ImageHeader& h) {
  Reader r(d, n);
  BmpInfo bi;
  if (!ParseInfo(r, bi) || bi.width <= 0 || bi.height == 0) return false;
  h.width = std::uint32_t(bi.width);
  // Negated in 64 bits, since the lowest 32-bit value has no positive counterpart.
  h.height = bi.height < 0 ? std::uint32_t(-std::int64_t(bi.height)) : std::uint32_t(bi.height);
  h.bits = bi.bpp;
  return true;
}

// Decodes into top-down rows, either one palette index per byte or RGB triples. All header checks
// come before the allocation, and the palette is read before the pixels because its count limits
// the indices.
int BmpDecode(const std::uint8_t* d, std::size_t n, Natural& out) {
  Reader r(d, n);
  BmpInfo bi;
  if (!ParseInfo(r, bi)) return kImgBadBmp;
  const bool topDown = bi.height < 0;
  const std::int64_t h64 = topDown ? -std::int64_t(bi.height) : bi.height;
  if (bi.width <= 0 || h64 <= 0 || !SizeAllowed(std::uint64_t(bi.width), std::uint64_t(h64)))
    return kImgBadBmp;
  const auto w = std::uint32_t(bi.width);
  const auto h = std::uint32_t(h64);
  const std::uint32_t bpp = bi.bpp;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return kImgBadBmp;
  const bool rle = bi.compression == 1 || bi.compression == 2;
  // Compression 1 is RLE8 and needs 8 bits, 2 is RLE4 and needs 4, and 3 is bit fields for 16 or
  // 32 bits.
  if (bi.compression > 3 || (rle && bpp != (bi.compression == 1 ? 8u : 4u)) ||
      (bi.compression == 3 && bpp != 16 && bpp != 32))
    return kImgBadRle;
  if (rle && topDown) return kImgBadBmp;

  if (bpp <= 8) {
    // Zero means the full palette for the depth; 256 is the most that an 8-bit index can reach.
    std::uint32_t count = bi.clrUsed ? bi.clrUsed : (1u << bpp);
    if (count > 256) count = 256;
    // Palette entries have 3 bytes after the 12-byte header and 4 after the larger ones.
    const std::size_t entry = bi.headerSize == 12 ? 3 : 4;
    if (!r.Seek(14 + bi.headerSize) || !r.Has(entry * count)) return kImgBadBmp;
    const std::uint8_t* p = r.Ptr();
    for (std::uint32_t i = 0; i < count; ++i)
      out.palette[i] = {p[i * entry], p[i * entry + 1], p[i * entry + 2], 0};
    out.colourCount = count;
  }
  if (!r.Seek(bi.offset)) return kImgBadBmp;
  if (bi.headerSize >= 40) out.resolution = {true, bi.xppm, bi.yppm, 0, true};

  if (rle) {
    if (!out.Alloc(Natural::Indexed, w, h)) return kImgNoMemory;
    std::vector<std::uint8_t> tmp(std::size_t(w) * h);
    if (!DecodeRle(r, bi.compression == 2, w, h, tmp.data())) {
      out.pixels.reset();
      return kImgBadBmp;
    }
    // DecodeRle leaves the bottom row first, so the rows are turned over here.
    for (std::uint32_t y = 0; y < h; ++y)
      std::memcpy(out.pixels.get() + std::size_t(y) * w, tmp.data() + std::size_t(h - 1 - y) * w,
                  w);
    // An index without a palette entry becomes 0, so that the pixels never point beyond
    // colourCount.
    for (std::size_t i = 0, e = std::size_t(w) * h; i < e; ++i)
      if (out.pixels.get()[i] >= out.colourCount) out.pixels.get()[i] = 0;
    return kImgOk;
  }

  // Rows are padded to 4 bytes: 5 pixels of 24 bits need 15 bytes and take 16.
  const std::size_t stride = ((std::size_t(w) * bpp + 31) / 32) * 4;
  // The last row may lack its padding: two such rows need only 16 + 15 = 31 bytes.
  if (r.Left() < stride * (h - 1) + (std::size_t(w) * bpp + 7) / 8) return kImgBadBmp;
  const std::uint8_t* base = r.Ptr();
  if (!out.Alloc(bpp <= 8 ? Natural::Indexed : Natural::Rgb, w, h)) return kImgNoMemory;
  std::uint32_t masks[3] = {bi.masks[0], bi.masks[1], bi.masks[2]};
  // Without bit fields, 16-bit pixels hold 5 bits per channel and 32-bit ones 8, with red highest.
  if (bi.compression != 3) {
    if (bpp == 16) {
      masks[0] = 0x7C00;
      masks[1] = 0x03E0;
      masks[2] = 0x001F;
    } else {
      masks[0] = 0xFF0000;
      masks[1] = 0x00FF00;
      masks[2] = 0x0000FF;
    }
  }
  for (std::uint32_t y = 0; y < h; ++y) {
    // Output row 0 is the top one, which a bottom-up file stores last.
    const std::uint8_t* src = base + stride * (topDown ? y : h - 1 - y);
    std::uint8_t* dst = out.pixels.get() + out.Stride() * y;
    if (bpp <= 8) {
      UnpackRow(src, bpp, w, dst);
      for (std::uint32_t x = 0; x < w; ++x)
        if (dst[x] >= out.colourCount) dst[x] = 0;
    } else if (bpp == 24) {
      for (std::uint32_t x = 0; x < w; ++x, dst += 3, src += 3) {
        dst[0] = src[2];
        dst[1] = src[1];
        dst[2] = src[0];
      }
    } else {
      const std::uint32_t step = bpp / 8;
      for (std::uint32_t x = 0; x < w; ++x, dst += 3, src += step) {
        const std::uint32_t px = step == 2 ? std::uint32_t(src[0] | (src[1] << 8))
                                           : std::uint32_t(src[0] | (src[1] << 8) |
                                                           (src[2] << 16) | (src[3] << 24));
        dst[0] = MaskValue(px, masks[0]);
        dst[1] = MaskValue(px, masks[1]);
        dst[2] = MaskValue(px, masks[2]);
      }
    }
  }
  return kImgOk;
}

// Writes a bottom-up file with a 40-byte header. The pixel data is built first, because the header
// states its size and an RLE size is known only after packing.
int BmpEncode(const EncodeParams& p, std::vector<std::uint8_t>& out) {
  const std::uint32_t w = p.width, h = p.height;
  std::uint32_t bpp = p.bits;
  // 32-bit input loses its fourth byte. p.bits still gives the layout of the source rows.
  if (bpp == 32) bpp = 24;
  if (bpp != 1 && bpp != 8 && bpp != 24) return kImgBitDepth;
  const std::uint32_t colours = bpp == 24 ? 0 : (bpp == 1 ? 2 : 256);
  const bool rle = p.rle && bpp == 8;
  const std::size_t stride = ((std::size_t(w) * bpp + 31) / 32) * 4;
  std::vector<std::uint8_t> data;
  if (rle) {
    for (std::uint32_t yy = 0; yy < h; ++yy) {
      const std::uint8_t* row = p.pixels + std::size_t(w) * (h - 1 - yy);
      std::uint32_t x = 0;
      while (x < w) {
        // A run has at least one pixel, as a zero count would start an escape, and at most 255, to
        // fit its byte. The row 7 7 7 9 becomes 3 7 1 9.
        std::uint32_t run = 1;
        while (x + run < w && run < 255 && row[x + run] == row[x]) ++run;
        data.push_back(std::uint8_t(run));
        data.push_back(row[x]);
        x += run;
      }
      data.push_back(0);
      // The last row closes with the end-of-bitmap marker instead of end-of-line.
      data.push_back(yy + 1 == h ? 1 : 0);
    }
  } else {
    // Filling with zeros also sets the padding bytes at the row ends.
    data.assign(stride * h, 0);
    const std::size_t srcStride = RowBytes(w, p.bits);
    for (std::uint32_t yy = 0; yy < h; ++yy) {
      const std::uint8_t* src = p.pixels + srcStride * (h - 1 - yy);
      std::uint8_t* dst = data.data() + stride * yy;
      if (bpp == 24) {
        const std::uint32_t step = p.bits / 8;
        for (std::uint32_t x = 0; x < w; ++x, dst += 3, src += step) {
          dst[0] = src[2];
          dst[1] = src[1];
          dst[2] = src[0];
        }
      } else {
        std::memcpy(dst, src, srcStride);
      }
    }
  }
  // Pixels follow the two headers and the palette: 54 bytes in for 24 bits, 62 for 1 bit, 1078 for
  // 8 bits.
  const std::uint32_t offset = 14 + 40 + colours * 4;
  Writer wr(out);
  wr.U16le(0x4D42);
  wr.U32le(offset + std::uint32_t(data.size()));
  wr.U32le(0);
  wr.U32le(offset);
  wr.U32le(40);
  wr.U32le(w);
  wr.U32le(h);
  wr.U16le(1);
  wr.U16le(bpp);
  wr.U32le(rle ? 1 : 0);
  wr.U32le(std::uint32_t(data.size()));
  wr.U32le(p.resX);
  wr.U32le(p.resY);
  wr.U32le(colours);
  wr.U32le(0);
  // The full 2 or 256 entries are written, so the caller's palette must hold that many.
  for (std::uint32_t i = 0; i < colours; ++i) {
    const PaletteEntry& e = p.palette[i];
    wr.U8(e.blue);
    wr.U8(e.green);
    wr.U8(e.red);
    wr.U8(0);
  }
  wr.Bytes(data.data(), data.size());
  return kImgOk;
}

}  // namespace platform::codec
