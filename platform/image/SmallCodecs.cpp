// PCX, TGA, WBMP and PSD: small formats read and written by hand.
#include <algorithm>

#include "platform/image/CodecInternal.h"

namespace platform::codec {
namespace {

// Maps each index to the grey of the same value, so 8-bit grey samples can be stored unchanged as
// indices.
void GreyRamp(Natural& out) {
  for (int i = 0; i < 256; ++i)
    out.palette[i] = {std::uint8_t(i), std::uint8_t(i), std::uint8_t(i), 0};
  out.colourCount = 256;
}

// ---------------------------------------------------------------- PCX
struct PcxInfo {
  std::uint32_t width = 0, height = 0, bpp = 0, planes = 0, bytesPerLine = 0;
  std::uint16_t hdpi = 0, vdpi = 0;
};

// The length check comes first because fields are also read straight from d. Corners are
// inclusive, so xmin 0 and xmax 639 give a width of 640, and neither side can be zero. The
// bytes-per-line value covers one plane, not the whole scan line.
bool PcxParse(const std::uint8_t* d, std::size_t n, PcxInfo& pi) {
  if (n < 128 || d[0] != 0x0A || d[2] > 1) return false;
  Reader r(d, n);
  std::uint16_t xmin, ymin, xmax, ymax, bpl;
  r.Seek(4);
  if (!r.U16le(xmin) || !r.U16le(ymin) || !r.U16le(xmax) || !r.U16le(ymax) || !r.U16le(pi.hdpi) ||
      !r.U16le(pi.vdpi))
    return false;
  if (xmax < xmin || ymax < ymin) return false;
  r.Seek(66);
  if (!r.U16le(bpl)) return false;
  pi.width = std::uint32_t(xmax - xmin) + 1;
  pi.height = std::uint32_t(ymax - ymin) + 1;
  pi.bpp = d[3];
  pi.planes = d[65];
  pi.bytesPerLine = bpl;
  return true;
}

// ---------------------------------------------------------------- TGA
struct TgaInfo {
  std::uint8_t idLen = 0, cmapType = 0, type = 0, cmapBits = 0, depth = 0, desc = 0;
  std::uint16_t cmapFirst = 0, cmapLen = 0, width = 0, height = 0;
};

bool TgaParse(const std::uint8_t* d, std::size_t n, TgaInfo& t) {
  Reader r(d, n);
  std::uint16_t u16;
  // Reads the 18-byte header in file order. The two reads into u16 only step over the image
  // origin, which is not used.
  if (!r.U8(t.idLen) || !r.U8(t.cmapType) || !r.U8(t.type) || !r.U16le(t.cmapFirst) ||
      !r.U16le(t.cmapLen) || !r.U8(t.cmapBits) || !r.U16le(u16) || !r.U16le(u16) ||
      !r.U16le(t.width) || !r.U16le(t.height) || !r.U8(t.depth) || !r.U8(t.desc))
    return false;
  // Bit 3 marks run-length coding, so clearing it maps types 9, 10 and 11 to 1, 2 and 3. TgaDecode
  // tests the same bit to choose how it reads the pixels.
  const int base = t.type & ~8;
  if (t.cmapType > 1 || (base != 1 && base != 2 && base != 3)) return false;
  if (base == 1 && (t.cmapType != 1 || t.depth != 8)) return false;
  if (base == 2 && t.depth != 15 && t.depth != 16 && t.depth != 24 && t.depth != 32) return false;
  if (base == 3 && t.depth != 8) return false;
  return t.width > 0 && t.height > 0;
}

// ---------------------------------------------------------------- WBMP
bool ReadMultiByte(Reader& r, std::uint32_t& v) {
  v = 0;
  for (int i = 0; i < 5; ++i) {
    std::uint8_t b;
    if (!r.U8(b)) return false;
    v = (v << 7) | (b & 0x7F);
    if (!(b & 0x80)) return true;
  }
  return false;
}

// Collects seven-bit groups from the low end, then writes them in reverse with the top bit set on
// all but the last. 300 splits into 0x2C and 0x02 and is written as 0x82 0x2C. The do loop makes
// zero still produce one byte.
void WriteMultiByte(Writer& w, std::uint32_t v) {
  std::uint8_t tmp[5];
  int n = 0;
  do {
    tmp[n++] = std::uint8_t(v & 0x7F);
    v >>= 7;
  } while (v);
  while (n-- > 0) w.U8(tmp[n] | (n ? 0x80 : 0));
}

// The limit is 3 * 128, on the plain sum of the channels: grey 128 is light, grey 127 (381) is
// dark, and so is pure red (255).
bool IsLight(const PaletteEntry& e) { return e.red + e.green + e.blue >= 384; }

}  // namespace

bool PcxHeader(const std::uint8_t* d, std::size_t n, ImageHeader& h) {
  PcxInfo pi;
  if (!PcxParse(d, n, pi)) return false;
  h.width = pi.width;
  h.height = pi.height;
  h.bits = pi.bpp * pi.planes;
  return true;
}

// Expands one scan line at a time, all planes together, into line, then converts it to RGB or to
// one index per byte. Palettes are filled last, because the 256-colour one is found from the end
// of the file.
int PcxDecode(const std::uint8_t* d, std::size_t n, Natural& out) {
  PcxInfo pi;
  if (!PcxParse(d, n, pi)) return kImgBadPcx;
  if (!SizeAllowed(pi.width, pi.height)) return kImgBadPcx;
  const std::uint32_t w = pi.width, h = pi.height;
  // A fourth 8-bit plane is accepted and decoded to keep the position right, but its values are
  // not used.
  const bool rgb = pi.bpp == 8 && (pi.planes == 3 || pi.planes == 4);
  const bool indexed8 = pi.bpp == 8 && pi.planes == 1;
  const bool planar4 = pi.bpp == 1 && pi.planes >= 1 && pi.planes <= 4;
  const bool packed = (pi.bpp == 2 || pi.bpp == 4) && pi.planes == 1;
  if (!rgb && !indexed8 && !planar4 && !packed) return kImgBadPcx;
  // Each plane must hold w pixels, or the reads from line below would run into the next plane or
  // past the end. Ten 1-bit pixels need two bytes. The 64-bit products cannot overflow.
  if (std::uint64_t(pi.bytesPerLine) * 8 < std::uint64_t(w) * pi.bpp) return kImgBadPcx;

  const std::size_t lineBytes = std::size_t(pi.bytesPerLine) * pi.planes;
  std::vector<std::uint8_t> line(lineBytes);
  if (!out.Alloc(rgb ? Natural::Rgb : Natural::Indexed, w, h)) return kImgNoMemory;
  std::size_t pos = 128;
  const std::uint8_t* ega = d + 16;
  for (std::uint32_t y = 0; y < h; ++y) {
    std::size_t got = 0;
    while (got < lineBytes) {
      if (pos >= n) {
        // Once Alloc has succeeded, a failure drops the pixels so that the caller is not left with
        // a partly filled image.
        out.pixels.reset();
        return kImgBadPcx;
      }
      std::uint8_t b = d[pos++];
      std::size_t count = 1;
      // With encoding 1, a byte with both top bits set is a run: 0xC5 0x07 stands for five bytes
      // of 7. A run may cross from one plane to the next, but is cut at the end of the scan line.
      // A zero count writes nothing yet still moves pos, so the loop ends.
      if (d[2] == 1 && (b & 0xC0) == 0xC0) {
        count = b & 0x3F;
        if (pos >= n) {
          out.pixels.reset();
          return kImgBadPcx;
        }
        b = d[pos++];
      }
      for (; count && got < lineBytes; --count) line[got++] = b;
    }
    std::uint8_t* dst = out.pixels.get() + out.Stride() * y;
    if (rgb) {
      for (std::uint32_t x = 0; x < w; ++x) {
        dst[3 * x] = line[x];
        dst[3 * x + 1] = line[pi.bytesPerLine + x];
        dst[3 * x + 2] = line[2 * std::size_t(pi.bytesPerLine) + x];
      }
    } else if (indexed8 || packed) {
      UnpackRow(line.data(), pi.bpp, w, dst);
    } else {
      for (std::uint32_t x = 0; x < w; ++x) {
        // Plane p supplies bit p of the index, with the leftmost pixel in the top bit of each
        // byte. A pixel set in planes 0 and 2 gets index 5.
        std::uint8_t v = 0;
        for (std::uint32_t p = 0; p < pi.planes; ++p)
          if (line[p * std::size_t(pi.bytesPerLine) + x / 8] & (0x80 >> (x & 7))) v |= 1 << p;
        dst[x] = v;
      }
    }
  }
  if (indexed8) {
    // A 256-colour palette follows the pixels after a 0x0C byte.
    // Without it the colours are unknown: the file was cut short.
    if (n < 769 + 128 || d[n - 769] != 0x0C) {
      out.pixels.reset();
      return kImgBadPcx;
    } else {
      // The marker check above guarantees that these 768 bytes lie after the header. The file
      // stores red, green, blue, while a palette entry starts with blue.
      const std::uint8_t* p = d + n - 768;
      for (int i = 0; i < 256; ++i) out.palette[i] = {p[3 * i + 2], p[3 * i + 1], p[3 * i], 0};
      out.colourCount = 256;
    }
  } else if (!rgb) {
    const std::uint32_t bitsTotal = pi.bpp * pi.planes;
    // At most four bits get here, so count is at most 16 and the colours stay within the 48 header
    // bytes from offset 16. One-bit images ignore those and use black and white.
    const std::uint32_t count = 1u << bitsTotal;
    if (bitsTotal == 1) {
      out.palette[0] = {0, 0, 0, 0};
      out.palette[1] = {255, 255, 255, 0};
    } else {
      for (std::uint32_t i = 0; i < count; ++i)
        out.palette[i] = {ega[3 * i + 2], ega[3 * i + 1], ega[3 * i], 0};
    }
    out.colourCount = count;
  }
  out.resolution = {true, pi.hdpi, pi.vdpi, 0, false};
  return kImgOk;
}

int PcxEncode(const EncodeParams& p, std::vector<std::uint8_t>& out) {
  if (p.bits != 8 && p.bits != 24) return kImgBitDepth;
  const std::uint32_t w = p.width, h = p.height;
  if (w > 65535 || h > 65535) return kImgBadParam;
  const std::uint32_t planes = p.bits == 24 ? 3 : 1;
  // Rounds a plane row up to an even length: a width of 5 gives 6. The spare byte is zero because
  // line is cleared for every row.
  const std::uint32_t bpl = (w + 1) & ~1u;
  Writer wr(out);
  wr.U8(0x0A);
  wr.U8(5);
  wr.U8(1);
  wr.U8(8);
  wr.U16le(0);
  wr.U16le(0);
  wr.U16le(w - 1);
  wr.U16le(h - 1);
  wr.U16le(p.resX ? p.resX : 72);
  wr.U16le(p.resY ? p.resY : 72);
  wr.Zeros(48);
  wr.U8(0);
  wr.U8(planes);
  wr.U16le(bpl);
  wr.U16le(1);
  // Fills the header up to 128 bytes, where PcxParse's counterpart, the pixel loop in PcxDecode,
  // starts reading.
  wr.Zeros(58);
  std::vector<std::uint8_t> line(bpl * planes);
  const std::size_t stride = RowBytes(w, p.bits);
  for (std::uint32_t y = 0; y < h; ++y) {
    const std::uint8_t* src = p.pixels + stride * y;
    std::fill(line.begin(), line.end(), 0);
    for (std::uint32_t x = 0; x < w; ++x) {
      if (planes == 3) {
        line[x] = src[3 * x];
        line[bpl + x] = src[3 * x + 1];
        line[2 * bpl + x] = src[3 * x + 2];
      } else {
        line[x] = src[x];
      }
    }
    // Runs do not cross planes.
    for (std::uint32_t pl = 0; pl < planes; ++pl) {
      const std::uint8_t* s = line.data() + pl * bpl;
      std::uint32_t x = 0;
      while (x < bpl) {
        // The run length has only six bits, hence the limit of 63.
        std::uint32_t run = 1;
        while (x + run < bpl && run < 63 && s[x + run] == s[x]) ++run;
        // A single byte with both top bits set would be read back as a run header, so it is
        // written as a run of one: 0xF0 becomes 0xC1 0xF0.
        if (run > 1 || (s[x] & 0xC0) == 0xC0) wr.U8(0xC0 | run);
        wr.U8(s[x]);
        x += run;
      }
    }
  }
  if (planes == 1) {
    // The marker and palette must be the last 769 bytes, since PcxDecode looks for them from the
    // end. All 256 palette entries are read, whatever the colour count.
    wr.U8(0x0C);
    for (int i = 0; i < 256; ++i) {
      wr.U8(p.palette[i].red);
      wr.U8(p.palette[i].green);
      wr.U8(p.palette[i].blue);
    }
  }
  return kImgOk;
}

bool TgaHeader(const std::uint8_t* d, std::size_t n, ImageHeader& h) {
  TgaInfo t;
  if (!TgaParse(d, n, t)) return false;
  h.width = t.width;
  h.height = t.height;
  h.bits = t.depth;
  return true;
}

// Walks the file in order: header, ID field, colour map, pixels. Both the packed and the plain
// form end up as src, a tight array of w * h pixels in file order, which the last loop flips as
// needed and converts.
int TgaDecode(const std::uint8_t* d, std::size_t n, Natural& out) {
  TgaInfo t;
  if (!TgaParse(d, n, t)) return kImgBadTga;
  Reader r(d, n);
  r.Seek(18);
  if (!r.Skip(t.idLen)) return kImgBadTga;
  const int base = t.type & ~8;
  const bool rle = (t.type & 8) != 0;
  if (t.cmapType == 1) {
    // Rounds the entry size up to bytes, so 15 bits give 2 and 24 give 3. A map is read even for
    // images without indices, as the pixels come after it.
    const std::uint32_t eb = (t.cmapBits + 7u) / 8u;
    if (eb < 2 || eb > 4) return kImgBadTga;
    if (!r.Has(std::size_t(eb) * t.cmapLen)) return kImgBadTga;
    for (std::uint32_t i = 0; i < t.cmapLen; ++i) {
      const std::uint8_t* e = r.Ptr() + i * eb;
      const std::uint32_t idx = t.cmapFirst + i;
      // Pixel indices are one byte, so later entries could not be reached and would not fit the
      // 256-colour palette.
      if (idx >= 256) continue;
      if (eb == 2) {
        // Two-byte entries hold five bits per channel, blue lowest. Scaling by 255/31 takes 31 to
        // 255 and 16 to 131.
        const std::uint32_t v = e[0] | (e[1] << 8);
        out.palette[idx] = {std::uint8_t(((v & 31) * 255) / 31),
                            std::uint8_t((((v >> 5) & 31) * 255) / 31),
                            std::uint8_t((((v >> 10) & 31) * 255) / 31), 0};
      } else {
        out.palette[idx] = {e[0], e[1], e[2], 0};
      }
    }
    r.Skip(std::size_t(eb) * t.cmapLen);
  }
  const std::uint32_t w = t.width, h = t.height;
  if (!SizeAllowed(w, h)) return kImgBadTga;
  const std::uint32_t pb = (t.depth + 7u) / 8u;
  if (!out.Alloc(base == 2 ? Natural::Rgb : Natural::Indexed, w, h)) return kImgNoMemory;
  if (base == 1) out.colourCount = 256;
  if (base == 3) GreyRamp(out);
  const std::size_t total = std::size_t(w) * h;
  std::vector<std::uint8_t> raw;
  const std::uint8_t* src;
  if (rle) {
    raw.resize(total * pb);
    std::size_t got = 0;
    while (got < total) {
      std::uint8_t hdr;
      if (!r.U8(hdr)) {
        out.pixels.reset();
        return kImgBadTga;
      }
      // A packet holds 1 to 128 pixels, so 0x83 repeats one pixel four times. Packets may cross
      // rows, as only the image total is counted; the last one is cut there to stay inside raw.
      const std::size_t count = std::min<std::size_t>((hdr & 0x7F) + 1u, total - got);
      if (hdr & 0x80) {
        if (!r.Has(pb)) {
          out.pixels.reset();
          return kImgBadTga;
        }
        for (std::size_t i = 0; i < count; ++i) std::memcpy(&raw[(got + i) * pb], r.Ptr(), pb);
        r.Skip(pb);
      } else {
        if (!r.Bytes(&raw[got * pb], count * pb)) {
          out.pixels.reset();
          return kImgBadTga;
        }
      }
      got += count;
    }
    src = raw.data();
  } else {
    if (!r.Has(total * pb)) {
      out.pixels.reset();
      return kImgBadTga;
    }
    // Plain pixels are used in place, so src points into the caller's buffer.
    src = r.Ptr();
  }
  const bool topDown = (t.desc & 0x20) != 0;
  const bool rightLeft = (t.desc & 0x10) != 0;
  for (std::uint32_t y = 0; y < h; ++y) {
    // Without the top-down bit the file starts with the bottom row: for h = 3, output row 0 comes
    // from file row 2.
    const std::uint8_t* row = src + std::size_t(topDown ? y : h - 1 - y) * w * pb;
    std::uint8_t* dst = out.pixels.get() + out.Stride() * y;
    for (std::uint32_t x = 0; x < w; ++x) {
      const std::uint8_t* s = row + std::size_t(rightLeft ? w - 1 - x : x) * pb;
      if (base != 2) {
        dst[x] = s[0];
      } else if (pb == 2) {
        // Covers depths 15 and 16 alike; the top bit is ignored. Here red goes first, unlike in
        // the palette entries above.
        const std::uint32_t v = s[0] | (s[1] << 8);
        dst[3 * x] = std::uint8_t((((v >> 10) & 31) * 255) / 31);
        dst[3 * x + 1] = std::uint8_t((((v >> 5) & 31) * 255) / 31);
        dst[3 * x + 2] = std::uint8_t(((v & 31) * 255) / 31);
      } else {
        dst[3 * x] = s[2];
        dst[3 * x + 1] = s[1];
        dst[3 * x + 2] = s[0];
      }
    }
  }
  return kImgOk;
}

int TgaEncode(const EncodeParams& p, std::vector<std::uint8_t>& out) {
  if (p.bits != 8 && p.bits != 24) return kImgBitDepth;
  if (p.width > 65535 || p.height > 65535) return kImgBadParam;
  Writer wr(out);
  const bool idx = p.bits == 8;
  wr.U8(0);
  wr.U8(idx ? 1 : 0);
  wr.U8(idx ? 1 : 2);
  wr.U16le(0);
  wr.U16le(idx ? 256 : 0);
  wr.U8(idx ? 24 : 0);
  wr.U16le(0);
  wr.U16le(0);
  wr.U16le(p.width);
  wr.U16le(p.height);
  wr.U8(idx ? 8 : 24);
  wr.U8(0x20);  // top-left origin
  if (idx) {
    for (int i = 0; i < 256; ++i) {
      wr.U8(p.palette[i].blue);
      wr.U8(p.palette[i].green);
      wr.U8(p.palette[i].red);
    }
    // Indices are copied in one block, which relies on 8-bit rows having no padding.
    wr.Bytes(p.pixels, std::size_t(p.width) * p.height);
  } else {
    const std::size_t px = std::size_t(p.width) * p.height;
    for (std::size_t i = 0; i < px; ++i) {
      wr.U8(p.pixels[3 * i + 2]);
      wr.U8(p.pixels[3 * i + 1]);
      wr.U8(p.pixels[3 * i]);
    }
  }
  // Version 2 footer, so that the file is recognised by its content.
  wr.U32le(0);
  wr.U32le(0);
  // The text has 17 characters; the eighteenth byte is the literal's terminating zero, which
  // belongs to the footer.
  wr.Bytes("TRUEVISION-XFILE.", 18);
  return kImgOk;
}

bool WbmpHeader(const std::uint8_t* d, std::size_t n, ImageHeader& h) {
  Reader r(d, n);
  std::uint32_t type, w, hh;
  std::uint8_t fix;
  // The mask lets only bits 5 and 6 of the second byte be set. For a 10 by 4 image the check below
  // then wants exactly 2 * 4 = 8 bytes after the sizes.
  if (!ReadMultiByte(r, type) || type != 0 || !r.U8(fix) || (fix & 0x9F) != 0 ||
      !ReadMultiByte(r, w) || !ReadMultiByte(r, hh) || w == 0 || hh == 0)
    return false;
  // WBMP has no magic: only an exact size makes it recognisable.
  if (r.Left() != (std::uint64_t(w) + 7) / 8 * hh) return false;
  h.width = w;
  h.height = hh;
  h.bits = 1;
  return true;
}

int WbmpDecode(const std::uint8_t* d, std::size_t n, Natural& out) {
  ImageHeader h;
  if (!WbmpHeader(d, n, h)) return kImgBadParam;
  if (!SizeAllowed(h.width, h.height)) return kImgBadParam;
  const std::size_t stride = (std::size_t(h.width) + 7) / 8;
  // The header check proved that the pixels fill the rest of the file exactly, so counting back
  // from the end finds them without knowing the length of the variable-size header.
  const std::uint8_t* src = d + n - stride * h.height;
  if (!out.Alloc(Natural::Indexed, h.width, h.height)) return kImgNoMemory;
  for (std::uint32_t y = 0; y < h.height; ++y)
    UnpackRow(src + stride * y, 1, h.width, out.pixels.get() + std::size_t(h.width) * y);
  out.palette[0] = {0, 0, 0, 0};
  out.palette[1] = {255, 255, 255, 0};
  out.colourCount = 2;
  return kImgOk;
}

int WbmpEncode(const EncodeParams& p, std::vector<std::uint8_t>& out) {
  if (p.bits != 8 && p.bits != 1) return kImgBitDepth;
  Writer wr(out);
  wr.U8(0);
  wr.U8(0);
  WriteMultiByte(wr, p.width);
  WriteMultiByte(wr, p.height);
  const std::size_t stride = (std::size_t(p.width) + 7) / 8;
  const std::size_t srcStride = RowBytes(p.width, p.bits);
  std::vector<std::uint8_t> row(stride);
  for (std::uint32_t y = 0; y < p.height; ++y) {
    // Bits are only ever switched on below, so the row must start at zero; this also keeps the
    // padding bits clear.
    std::fill(row.begin(), row.end(), 0);
    const std::uint8_t* s = p.pixels + srcStride * y;
    for (std::uint32_t x = 0; x < p.width; ++x) {
      // One-bit sources keep the leftmost pixel in the top bit, so x = 3 is shifted down by 4.
      // With no palette, any nonzero index counts as white.
      const std::uint32_t idx = p.bits == 8 ? s[x] : (s[x >> 3] >> (7 - (x & 7))) & 1;
      // A set bit is white.
      const bool white = p.palette ? IsLight(p.palette[idx]) : idx != 0;
      if (white) row[x >> 3] |= std::uint8_t(0x80 >> (x & 7));
    }
    wr.Bytes(row.data(), stride);
  }
  return kImgOk;
}

// ---------------------------------------------------------------- PSD
namespace {
struct PsdInfo {
  std::uint16_t channels = 0, depth = 0, mode = 0;
  std::uint32_t width = 0, height = 0;
};
// Leaves the reader just after the 26-byte header, and PsdDecode goes on from there. Height is
// stored before width.
bool PsdParse(Reader& r, PsdInfo& p) {
  std::uint32_t sig;
  std::uint16_t ver;
  if (!r.U32be(sig) || sig != 0x38425053 || !r.U16be(ver) || ver != 1 || !r.Skip(6) ||
      !r.U16be(p.channels) || !r.U32be(p.height) || !r.U32be(p.width) || !r.U16be(p.depth) ||
      !r.U16be(p.mode))
    return false;
  return p.channels >= 1 && p.channels <= 56 && p.width && p.height;
}
}  // namespace

bool PsdHeader(const std::uint8_t* d, std::size_t n, ImageHeader& h) {
  Reader r(d, n);
  PsdInfo p;
  if (!PsdParse(r, p)) return false;
  h.width = p.width;
  h.height = p.height;
  h.bits = std::uint32_t(p.channels) * p.depth;
  h.psdColourMode = p.mode;
  return true;
}

// Gathers the needed channels as whole planes, reduces 16-bit samples to 8, then interleaves them
// row by row. Channels beyond the needed ones come later in the file and are not decoded.
int PsdDecode(const std::uint8_t* d, std::size_t n, Natural& out) {
  Reader r(d, n);
  PsdInfo p;
  if (!PsdParse(r, p)) return kImgBadParam;
  if (!SizeAllowed(p.width, p.height)) return kImgBadParam;
  const bool bitmap = p.mode == 0 && p.depth == 1;
  if (!bitmap && p.depth != 8 && p.depth != 16) return kImgBitDepth;
  const std::size_t sampleBytes = p.depth == 16 ? 2 : 1;
  std::uint32_t len;
  if (!r.U32be(len) || !r.Has(len)) return kImgBadParam;
  const std::uint8_t* cmap = r.Ptr();
  // len is reused for the next two sections, so the map length is kept for the check at the end.
  // cmap stays valid because it points into the input, not into the reader.
  const std::uint32_t cmapLen = len;
  r.Skip(len);
  if (!r.U32be(len) || !r.Skip(len) || !r.U32be(len) || !r.Skip(len)) return kImgBadParam;
  std::uint16_t comp;
  if (!r.U16be(comp) || comp > 1) return kImgBadParam;

  std::uint32_t use;  // channels that make the picture
  Natural::Kind kind = Natural::Indexed;
  switch (p.mode) {
    case 0: case 1: case 2: case 8: use = 1; break;
    case 3: use = 3; kind = Natural::Rgb; break;
    case 4: use = 4; kind = Natural::Rgb; break;
    default: return kImgBadParam;
  }
  if (p.channels < use) return kImgBadParam;
  const std::uint32_t w = p.width, h = p.height;
  const std::size_t rowBytes = bitmap ? (std::size_t(w) + 7) / 8 : w * sampleBytes;
  std::vector<std::uint8_t> planes(rowBytes * h * use);
  if (comp == 0) {
    if (!r.Bytes(planes.data(), planes.size())) return kImgBadParam;
  } else {
    const std::size_t rows = std::size_t(h) * p.channels;
    if (!r.Has(rows * 2)) return kImgBadParam;
    // The row lengths of all channels precede the first packed row, so the whole table must be
    // read even when only some channels are used.
    std::vector<std::uint16_t> counts(rows);
    for (auto& c : counts) r.U16be(c);
    for (std::size_t row = 0; row < std::size_t(h) * use; ++row) {
      if (!r.Has(counts[row])) return kImgBadParam;
      // A reader limited to this row's bytes keeps a bad row from eating into the next one, and r
      // moves on by the stated length however much is used.
      Reader rr(r.Ptr(), counts[row]);
      r.Skip(counts[row]);
      std::uint8_t* dst = planes.data() + row * rowBytes;
      std::size_t got = 0;
      while (got < rowBytes) {
        std::uint8_t c;
        if (!rr.U8(c)) return kImgBadParam;
        // Below 128, c + 1 literal bytes follow; above it, the next byte repeats 257 - c times, so
        // 254 means three copies. 128 itself does nothing. Counts are cut at the row end.
        if (c < 128) {
          const std::size_t cnt = std::min<std::size_t>(c + 1u, rowBytes - got);
          if (!rr.Bytes(dst + got, cnt)) return kImgBadParam;
          rr.Skip(c + 1u - cnt);
          got += cnt;
        } else if (c > 128) {
          std::uint8_t v;
          if (!rr.U8(v)) return kImgBadParam;
          const std::size_t cnt = std::min<std::size_t>(257u - c, rowBytes - got);
          std::memset(dst + got, v, cnt);
          got += cnt;
        }
      }
    }
  }
  if (!out.Alloc(kind, w, h)) return kImgNoMemory;
  // 16-bit samples (big-endian) are scaled by 255/65535, as other readers scale them.
  if (sampleBytes == 2) {
    // Works in place: o never gets ahead of i, so no sample is overwritten before it is read.
    // Afterwards a row takes w bytes, which packedRow depends on.
    for (std::size_t i = 0, o = 0; i + 1 < planes.size(); i += 2, ++o)
      planes[o] = Scale16(std::uint32_t(planes[i]) << 8 | planes[i + 1]);
  }
  const std::size_t packedRow = bitmap ? rowBytes : w;
  const std::size_t plane = packedRow * h;
  for (std::uint32_t y = 0; y < h; ++y) {
    std::uint8_t* dst = out.pixels.get() + out.Stride() * y;
    const std::uint8_t* s0 = planes.data() + packedRow * y;
    if (bitmap) {
      UnpackRow(s0, 1, w, dst);
    } else if (kind == Natural::Indexed) {
      std::memcpy(dst, s0, w);
    } else if (p.mode == 3) {
      for (std::uint32_t x = 0; x < w; ++x) {
        dst[3 * x] = s0[x];
        dst[3 * x + 1] = s0[plane + x];
        dst[3 * x + 2] = s0[2 * plane + x];
      }
    } else {
      // CMYK is stored inverted (255 means no ink).
      for (std::uint32_t x = 0; x < w; ++x) {
        // With inverted values, colour times black over 255 gives the RGB value directly: 200 with
        // k = 128 gives 100.
        const std::uint32_t k = s0[3 * plane + x];
        dst[3 * x] = std::uint8_t(s0[x] * k / 255);
        dst[3 * x + 1] = std::uint8_t(s0[plane + x] * k / 255);
        dst[3 * x + 2] = std::uint8_t(s0[2 * plane + x] * k / 255);
      }
    }
  }
  if (bitmap) {
    // A set bit is black here, the reverse of WBMP.
    out.palette[0] = {255, 255, 255, 0};
    out.palette[1] = {0, 0, 0, 0};
    out.colourCount = 2;
  } else if (p.mode == 2) {
    if (cmapLen < 768) {
      out.pixels.reset();
      return kImgBadParam;
    }
    // The map holds 256 reds, then 256 greens, then 256 blues, hence the offsets.
    for (int i = 0; i < 256; ++i) out.palette[i] = {cmap[512 + i], cmap[256 + i], cmap[i], 0};
    out.colourCount = 256;
  } else if (kind == Natural::Indexed) {
    GreyRamp(out);
  }
  return kImgOk;
}

int PsdEncode(const EncodeParams& p, std::vector<std::uint8_t>& out) {
  if (p.bits != 8 && p.bits != 24) return kImgBitDepth;
  Writer wr(out);
  const bool idx = p.bits == 8;
  wr.U32be(0x38425053);
  wr.U16be(1);
  wr.Zeros(6);
  wr.U16be(idx ? 1 : 3);
  wr.U32be(p.height);
  wr.U32be(p.width);
  wr.U16be(8);
  wr.U16be(idx ? 2 : 3);
  if (idx) {
    wr.U32be(768);
    for (int i = 0; i < 256; ++i) wr.U8(p.palette[i].red);
    for (int i = 0; i < 256; ++i) wr.U8(p.palette[i].green);
    for (int i = 0; i < 256; ++i) wr.U8(p.palette[i].blue);
  } else {
    wr.U32be(0);
  }
  // Two empty sections, then compression 0; PsdDecode steps over the same three fields before the
  // pixels.
  wr.U32be(0);
  wr.U32be(0);
  wr.U16be(0);
  const std::size_t px = std::size_t(p.width) * p.height;
  if (idx) {
    wr.Bytes(p.pixels, px);
  } else {
    // Writes all red samples, then all green, then all blue, since the format stores channels as
    // separate planes.
    for (int c = 0; c < 3; ++c)
      for (std::size_t i = 0; i < px; ++i) wr.U8(p.pixels[3 * i + c]);
  }
  return kImgOk;
}

}  // namespace platform::codec
