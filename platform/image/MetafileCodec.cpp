// Windows metafiles. Reading renders a WMF at the size asked for (or the one its own header
// gives) over black: one made only of bitmap copies is drawn here pixel for pixel, any other
// through gdk-pixbuf's metafile loader (libwmf); no renderer for enhanced metafiles exists on this
// platform, so an EMF is refused as a bad metafile. Writing wraps the 24-bit picture in one
// stretched-bitmap record, which every metafile reader draws.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/image/CodecInternal.h"

namespace platform::codec {
namespace {

constexpr std::uint32_t kSrcCopy = 0x00CC0020;
// libwmf draws and stretches pixel by pixel: a 171-byte file declaring 97M pixels took 8 s at
// its own size. Larger drawings are rendered only at a size the caller asks for.
constexpr std::uint64_t kMaxNaturalMetafilePixels = 1ull << 24;

bool NaturalSizeAllowed(std::uint64_t width, std::uint64_t height) {
  return SizeAllowed(width, height) && width * height <= kMaxNaturalMetafilePixels;
}

struct SizeGuard {
  // The size to render at; 0 when the file has no placeable header and the loader decides.
  int width = 0;
  int height = 0;
  bool refused = false;
};

void OnSizePrepared(GdkPixbufLoader* loader, gint width, gint height, gpointer data) {
  auto* guard = static_cast<SizeGuard*>(data);
  if (guard->width > 0) {
    // libwmf draws into a picture of this size directly: rendering at the size wanted keeps
    // lines and edges sharp, where scaling a 72-dpi rendering blurs them.
    gdk_pixbuf_loader_set_size(loader, guard->width, guard->height);
  } else if (width > 0 && height > 0 &&
             !NaturalSizeAllowed(std::uint64_t(width), std::uint64_t(height))) {
    // Rendering at the declared size would allocate whatever a crafted header asks for.
    guard->refused = true;
    gdk_pixbuf_loader_set_size(loader, 1, 1);
  }
}

// A device-independent bitmap inside a record, of `n` bytes at most: libwmf allocates the colour
// table and the rows its header declares before reading them, so the header must be sane and
// the table (and uncompressed rows) must lie within the record.
bool DibFits(const std::uint8_t* d, std::size_t n) {
  Reader r(d, n);
  std::uint32_t size = 0;
  if (!r.U32le(size)) return false;
  std::uint64_t width = 0, height = 0, entryBytes = 4;
  std::uint16_t planes = 0, bits = 0;
  std::uint32_t compression = 0, used = 0;
  if (size == 12) {
    std::uint16_t w, h;
    if (!r.U16le(w) || !r.U16le(h) || !r.U16le(planes) || !r.U16le(bits)) return false;
    width = w;
    height = h;
    entryBytes = 3;
  } else if (size >= 40) {
    std::uint32_t w, h, sizeImage, xppm, yppm;
    if (!r.U32le(w) || !r.U32le(h) || !r.U16le(planes) || !r.U16le(bits) ||
        !r.U32le(compression) || !r.U32le(sizeImage) || !r.U32le(xppm) || !r.U32le(yppm) ||
        !r.U32le(used))
      return false;
    width = std::uint64_t(std::abs(std::int64_t(std::int32_t(w))));
    height = std::uint64_t(std::abs(std::int64_t(std::int32_t(h))));
  } else {
    return false;
  }
  if (!SizeAllowed(width, height) || compression > 3 || used > 256) return false;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  const std::uint64_t entries = used ? used : bits <= 8 ? (1u << bits) : 0;
  std::uint64_t need = size + entries * entryBytes + (compression == 3 ? 12 : 0);
  if (compression == 0) need += (width * bits + 31) / 32 * 4 * height;
  return need <= n;
}

// Walks the records after the metafile header: each is at least three words long, and those
// that carry a bitmap carry a sane one, not drawn mirrored, up to the three-word end record or
// the data's end.
bool CheckRecords(const std::uint8_t* d, std::size_t n) {
  std::size_t at = 0;
  while (n - at >= 6) {
    Reader r(d + at, n - at);
    std::uint32_t words = 0;
    std::uint16_t function = 0;
    r.U32le(words);
    r.U16le(function);
    if (words < 3) return false;
    // libwmf plays on past a function-0 record of any other size.
    if (function == 0 && words == 3) return true;
    const std::size_t recordBytes = std::size_t(std::min<std::uint64_t>(words * 2ull, n - at));
    // Words of parameters before the bitmap; a blit whose size is exactly its parameters plus
    // the record header carries no bitmap.
    // `height` is the word of the destination height, the width follows it.
    std::size_t before = 0, height = 0;
    switch (function) {
      case 0x0F43: before = 11, height = 7; break;  // StretchDIB
      case 0x0B41: before = 10, height = 6; break;  // DIBStretchBlt
      case 0x0940: before = 8, height = 4; break;   // DIBBitBlt
      case 0x0D33: before = 9, height = 5; break;   // SetDIBitsToDevice
      case 0x0142: before = 2; break;               // DIBCreatePatternBrush
      default: break;
    }
    const bool blitWithout = (function == 0x0B41 || function == 0x0940) &&
                             words == std::uint32_t((function >> 8) + 3);
    if (before > 0 && !blitWithout) {
      const std::size_t skip = 6 + before * 2;
      if (recordBytes < skip || !DibFits(d + at + skip, recordBytes - skip)) return false;
      // libwmf's bitmap stretch into a mirrored destination runs for minutes or never ends.
      std::uint16_t h = 0, w = 0;
      Reader p(d + at + 6 + height * 2, 4);
      if (height > 0 && p.U16le(h) && p.U16le(w) && (std::int16_t(h) < 0 || std::int16_t(w) < 0))
        return false;
    }
    if (std::uint64_t(words) * 2 > n - at) return true;
    at += std::size_t(words) * 2;
  }
  return true;
}

// Checks the headers before libwmf sees them: the placeable header's bounds give the size at
// 96 dpi (empty or beyond the caps is refused), the metafile header may not claim a file or a
// record larger than the data (libwmf allocates what the largest record claims), and the
// records' bitmaps must fit their records.
bool CheckHeaders(const std::uint8_t* d, std::size_t n, SizeGuard& guard) {
  Reader r(d, n);
  std::uint32_t key = 0;
  std::size_t at = 0;
  if (r.U32le(key) && key == 0x9AC6CDD7) {
    std::uint16_t hmf, left, top, right, bottom, inch;
    if (!r.U16le(hmf) || !r.U16le(left) || !r.U16le(top) || !r.U16le(right) ||
        !r.U16le(bottom) || !r.U16le(inch) || inch == 0)
      return false;
    const std::int64_t w = std::abs(std::int64_t(std::int16_t(right)) - std::int16_t(left));
    const std::int64_t h = std::abs(std::int64_t(std::int16_t(bottom)) - std::int16_t(top));
    const std::int64_t pw = (w * 96 + inch / 2) / inch, ph = (h * 96 + inch / 2) / inch;
    if (pw <= 0 || ph <= 0 || !SizeAllowed(std::uint64_t(pw), std::uint64_t(ph))) return false;
    guard.width = int(pw);
    guard.height = int(ph);
    at = 22;
  }
  Reader m(d + std::min(at, n), n - std::min(at, n));
  std::uint16_t type, headerWords, version, objects, params;
  std::uint32_t fileWords, maxRecordWords;
  if (!m.U16le(type) || !m.U16le(headerWords) || !m.U16le(version) || !m.U32le(fileWords) ||
      !m.U16le(objects) || !m.U32le(maxRecordWords) || !m.U16le(params))
    return false;
  const std::uint64_t bytes = m.Size();
  return (type == 1 || type == 2) && headerWords == 9 &&
         std::uint64_t(fileWords) * 2 <= bytes && std::uint64_t(maxRecordWords) * 2 <= bytes &&
         CheckRecords(d + at + 18, std::size_t(bytes) - 18);
}

// ---- Bitmap-only metafiles, drawn here --------------------------------------------------
// libwmf samples every bitmap it draws bilinearly, so a picture stored in a metafile comes back
// smoothed even at its own size. A metafile that holds nothing but copies of bitmaps (and the
// state records around them) is drawn here instead, each pixel of the frame taking the bitmap
// pixel under its centre: at the frame's own size, and at any multiple of it, the pixels are
// the stored ones.

// One uncompressed DIB of 1, 4, 8, 24 or 32 bits, inside a record that CheckRecords passed.
struct Dib {
  const std::uint8_t* bits = nullptr;
  const std::uint8_t* colours = nullptr;  // B, G, R, 0 per entry
  std::uint32_t colourCount = 0;
  std::int64_t width = 0, height = 0;
  bool topDown = false;
  std::uint16_t bitCount = 0;
  std::size_t stride = 0;

  bool Read(const std::uint8_t* d, std::size_t n) {
    Reader r(d, n);
    std::uint32_t size = 0, w = 0, h = 0, compression = 0, sizeImage = 0, xppm = 0, yppm = 0,
                  used = 0;
    std::uint16_t planes = 0;
    if (!r.U32le(size) || size < 40 || !r.U32le(w) || !r.U32le(h) || !r.U16le(planes) ||
        !r.U16le(bitCount) || !r.U32le(compression) || !r.U32le(sizeImage) || !r.U32le(xppm) ||
        !r.U32le(yppm) || !r.U32le(used) || compression != 0)
      return false;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32)
      return false;
    width = std::int32_t(w);
    height = std::int32_t(h);
    topDown = height < 0;
    if (topDown) height = -height;
    if (width <= 0 || height <= 0) return false;
    colourCount = bitCount <= 8 ? (used ? used : 1u << bitCount) : 0;
    stride = (std::size_t(width) * bitCount + 31) / 32 * 4;
    const std::size_t table = std::size_t(colourCount) * 4;
    if (size > n || n - size < table || (n - size - table) / stride < std::size_t(height))
      return false;
    colours = d + size;
    bits = d + size + table;
    return true;
  }
  // The colour of the pixel at column x and row y counted from the top, as R, G, B.
  void Pixel(std::int64_t x, std::int64_t y, std::uint8_t* rgb) const {
    const std::uint8_t* row = bits + std::size_t(topDown ? y : height - 1 - y) * stride;
    if (bitCount >= 24) {
      const std::uint8_t* p = row + std::size_t(x) * (bitCount / 8);
      rgb[0] = p[2], rgb[1] = p[1], rgb[2] = p[0];
      return;
    }
    const std::size_t bit = std::size_t(x) * bitCount;
    const unsigned index = (row[bit / 8] >> (8 - bitCount - bit % 8)) & ((1u << bitCount) - 1);
    if (index >= colourCount) {
      rgb[0] = rgb[1] = rgb[2] = 0;
      return;
    }
    const std::uint8_t* c = colours + std::size_t(index) * 4;
    rgb[0] = c[2], rgb[1] = c[1], rgb[2] = c[0];
  }
};

struct Blit {
  std::int64_t srcX, srcY, srcW, srcH, destX, destY, destW, destH;
  Dib dib;
};

std::int16_t S16(const std::uint8_t* p) { return std::int16_t(p[0] | p[1] << 8); }
std::uint32_t U32(const std::uint8_t* p) {
  return std::uint32_t(p[0] | p[1] << 8 | p[2] << 16) | std::uint32_t(p[3]) << 24;
}

// The blits of a metafile made of bitmap copies and state records only, and its logical frame
// (the window, or the placeable bounds); false for any other metafile.
bool ReadBitmapRecords(const std::uint8_t* d, std::size_t n, std::vector<Blit>& blits,
                       std::int64_t frame[4]) {
  std::size_t at = 0;
  bool window = false, origin = false;
  std::int64_t orgX = 0, orgY = 0, extX = 0, extY = 0;
  Reader key(d, n);
  std::uint32_t magic = 0;
  if (key.U32le(magic) && magic == 0x9AC6CDD7) {
    if (n < 22) return false;
    frame[0] = S16(d + 6), frame[1] = S16(d + 8), frame[2] = S16(d + 10), frame[3] = S16(d + 12);
    at = 22;
  } else {
    frame[0] = frame[1] = frame[2] = frame[3] = 0;
  }
  if (n - at < 18) return false;
  at += 18;
  while (n - at >= 6) {
    const std::uint8_t* rec = d + at;
    const std::uint64_t words = U32(rec);
    const std::uint16_t function = std::uint16_t(rec[4] | rec[5] << 8);
    if (words < 3 || words * 2 > n - at) return false;
    const std::size_t bytes = std::size_t(words) * 2;
    const std::uint8_t* p = rec + 6;
    const std::size_t params = bytes - 6;
    at += bytes;
    switch (function) {
      case 0x0000:
        if (blits.empty()) return false;
        if (window) {
          frame[0] = origin ? orgX : 0, frame[1] = origin ? orgY : 0;
          frame[2] = frame[0] + extX, frame[3] = frame[1] + extY;
        }
        return frame[2] > frame[0] && frame[3] > frame[1];
      case 0x020B:  // window origin: y, x
        if (params < 4) return false;
        orgY = S16(p), orgX = S16(p + 2), origin = true;
        break;
      case 0x020C:  // window extent: height, width
        if (params < 4) return false;
        extY = S16(p), extX = S16(p + 2), window = true;
        break;
      // State that a copy of a bitmap does not depend on.
      case 0x0103:
      case 0x0107:
      case 0x0102:
      case 0x0104:
      case 0x0106:
      case 0x0201:
      case 0x0209:
      case 0x001E:
      case 0x0127:
        break;
      case 0x0F43:    // StretchDIB: rop, usage, source h, w, y, x, destination h, w, y, x
      case 0x0B41: {  // DIBStretchBlt: the same without the usage
        const std::size_t skip = function == 0x0F43 ? 6 : 4;
        if (params < skip + 16) return false;
        const std::uint32_t rop = U32(p);
        if (rop != kSrcCopy || (function == 0x0F43 && (p[4] | p[5] << 8) != 0)) return false;
        const std::uint8_t* q = p + skip;
        Blit b{S16(q + 6),  S16(q + 4),  S16(q + 2), S16(q), S16(q + 14),
               S16(q + 12), S16(q + 10), S16(q + 8), {}};
        if (!b.dib.Read(q + 16, params - skip - 16)) return false;
        if (b.srcW <= 0 || b.srcH <= 0 || b.destW <= 0 || b.destH <= 0 || b.srcX < 0 ||
            b.srcY < 0 || b.srcX + b.srcW > b.dib.width || b.srcY + b.srcH > b.dib.height)
          return false;
        blits.push_back(b);
        break;
      }
      default:
        return false;
    }
  }
  return false;
}

// Draws such a metafile at width x height over black; false, drawing nothing, for any other.
bool DrawBitmapMetafile(const std::uint8_t* d, std::size_t n, int width, int height, Natural& out,
                        int& rc) {
  std::vector<Blit> blits;
  std::int64_t frame[4];
  if (width <= 0 || height <= 0 || !ReadBitmapRecords(d, n, blits, frame)) return false;
  rc = kImgNoMemory;
  if (!out.Alloc(Natural::Rgb, std::uint32_t(width), std::uint32_t(height))) return true;
  std::memset(out.pixels.get(), 0, out.Stride() * std::size_t(height));
  const double fw = double(frame[2] - frame[0]), fh = double(frame[3] - frame[1]);
  for (const Blit& b : blits) {
    for (int y = 0; y < height; ++y) {
      // The logical point under the pixel's centre, then the bitmap pixel under that.
      const double ly = double(frame[1]) + (y + 0.5) * fh / height;
      const double sy = (ly - double(b.destY)) * double(b.srcH) / double(b.destH);
      if (sy < 0 || sy >= double(b.srcH)) continue;
      // The source rectangle's rows count from the bottom of a bottom-up bitmap.
      const std::int64_t row = b.dib.topDown ? b.srcY + std::int64_t(sy)
                                             : b.dib.height - b.srcY - b.srcH + std::int64_t(sy);
      std::uint8_t* dst = out.pixels.get() + std::size_t(y) * out.Stride();
      for (int x = 0; x < width; ++x) {
        const double lx = double(frame[0]) + (x + 0.5) * fw / width;
        const double sx = (lx - double(b.destX)) * double(b.srcW) / double(b.destW);
        if (sx < 0 || sx >= double(b.srcW)) continue;
        b.dib.Pixel(b.srcX + std::int64_t(sx), row, dst + std::size_t(x) * 3);
      }
    }
  }
  rc = kImgOk;
  return true;
}

// A bottom-up 24-bit DIB (header and rows padded to four bytes) of the picture.
void WriteDib(Writer& w, const EncodeParams& p) {
  const std::size_t row = (std::size_t(p.width) * 3 + 3) & ~std::size_t(3);
  w.U32le(40);
  w.U32le(p.width);
  w.U32le(p.height);
  w.U16le(1);
  w.U16le(24);
  w.U32le(0);
  w.U32le(std::uint32_t(row * p.height));
  w.U32le(3780);  // 96 dpi
  w.U32le(3780);
  w.U32le(0);
  w.U32le(0);
  const std::size_t src = std::size_t(p.width) * 3;
  for (std::uint32_t y = p.height; y-- > 0;) {
    const std::uint8_t* s = p.pixels + std::size_t(y) * src;
    for (std::uint32_t x = 0; x < p.width; ++x, s += 3) {
      w.U8(s[2]);
      w.U8(s[1]);
      w.U8(s[0]);
    }
    w.Zeros(row - src);
  }
}

std::size_t DibBytes(const EncodeParams& p) {
  return 40 + ((std::size_t(p.width) * 3 + 3) & ~std::size_t(3)) * p.height;
}

// Metafile coordinates are 16-bit (WMF) or need a sane byte count (EMF record sizes are 32-bit).
bool MetafileSizeAllowed(const EncodeParams& p, bool wmf) {
  if (p.bits != 24) return false;
  if (wmf && (p.width > 32767 || p.height > 32767)) return false;
  return DibBytes(p) < (std::size_t(1) << 31) - 256;
}

}  // namespace

bool WmfHeader(const std::uint8_t* d, std::size_t n, ImageHeader& h) {
  SizeGuard guard;
  if (!CheckHeaders(d, n, guard) || guard.width <= 0) return false;
  h.width = std::uint32_t(guard.width);
  h.height = std::uint32_t(guard.height);
  h.bits = 24;
  return true;
}

int WmfDecode(const std::uint8_t* d, std::size_t n, Natural& out, std::uint32_t width,
              std::uint32_t height) {
  SizeGuard guard;
  if (!CheckHeaders(d, n, guard)) return kImgBadMetafile;
  if (width > 0 && height > 0) {
    if (!SizeAllowed(width, height)) return kImgBadMetafile;
    guard.width = int(width);
    guard.height = int(height);
  } else if (guard.width > 0 && !NaturalSizeAllowed(std::uint64_t(guard.width),
                                                    std::uint64_t(guard.height))) {
    return kImgBadMetafile;
  }
  if (int rc = kImgBadMetafile; DrawBitmapMetafile(d, n, guard.width, guard.height, out, rc))
    return rc;
  GError* err = nullptr;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("wmf", &err);
  if (!loader) {
    g_clear_error(&err);
    return kImgBadMetafile;
  }
  g_signal_connect(loader, "size-prepared", G_CALLBACK(OnSizePrepared), &guard);
  const bool written = gdk_pixbuf_loader_write(loader, d, n, &err);
  g_clear_error(&err);
  // Closed on every path: a loader released open keeps its module's state.
  const bool closed = gdk_pixbuf_loader_close(loader, &err);
  g_clear_error(&err);
  GdkPixbuf* pix = (written && closed && !guard.refused) ? gdk_pixbuf_loader_get_pixbuf(loader)
                                                         : nullptr;
  int rc = kImgBadMetafile;
  if (pix && gdk_pixbuf_get_colorspace(pix) == GDK_COLORSPACE_RGB &&
      gdk_pixbuf_get_bits_per_sample(pix) == 8) {
    const int w = gdk_pixbuf_get_width(pix), h = gdk_pixbuf_get_height(pix);
    const int channels = gdk_pixbuf_get_n_channels(pix);
    const bool alpha = gdk_pixbuf_get_has_alpha(pix);
    if (w > 0 && h > 0 && channels >= (alpha ? 4 : 3) &&
        out.Alloc(Natural::Rgb, std::uint32_t(w), std::uint32_t(h))) {
      const int stride = gdk_pixbuf_get_rowstride(pix);
      const guchar* px = gdk_pixbuf_read_pixels(pix);
      std::uint8_t* dst = out.pixels.get();
      for (int y = 0; y < h; ++y) {
        const guchar* s = px + std::size_t(y) * stride;
        for (int x = 0; x < w; ++x, s += channels, dst += 3) {
          // Over black: the transparent parts of the drawing stay black.
          const unsigned a = alpha ? s[3] : 255;
          dst[0] = std::uint8_t(s[0] * a / 255);
          dst[1] = std::uint8_t(s[1] * a / 255);
          dst[2] = std::uint8_t(s[2] * a / 255);
        }
      }
      rc = kImgOk;
    } else if (w > 0 && h > 0) {
      rc = kImgNoMemory;
    }
  }
  g_object_unref(loader);
  return rc;
}

int WmfEncode(const EncodeParams& p, std::vector<std::uint8_t>& out) {
  if (!MetafileSizeAllowed(p, true)) return kImgBadParam;
  Writer w(out);
  // Placeable header: the picture's pixels at 96 units per inch.
  const std::uint16_t key[] = {0xCDD7, 0x9AC6, 0, 0, 0, std::uint16_t(p.width),
                               std::uint16_t(p.height), 96, 0, 0};
  std::uint16_t sum = 0;
  for (std::uint16_t v : key) {
    w.U16le(v);
    sum ^= v;
  }
  w.U16le(sum);

  const std::size_t dibWords = DibBytes(p) / 2;
  const std::size_t stretchWords = 3 + 11 + dibWords;
  const std::size_t windowWords = 5 * 2;
  const std::size_t totalWords = 9 + windowWords + stretchWords + 3;
  w.U16le(1);  // in memory
  w.U16le(9);
  w.U16le(0x0300);
  w.U32le(std::uint32_t(totalWords));
  w.U16le(0);
  w.U32le(std::uint32_t(stretchWords));
  w.U16le(0);

  w.U32le(5);
  w.U16le(0x020B);  // window origin
  w.U16le(0);
  w.U16le(0);
  w.U32le(5);
  w.U16le(0x020C);  // window extent
  w.U16le(p.height);
  w.U16le(p.width);

  w.U32le(std::uint32_t(stretchWords));
  w.U16le(0x0F43);  // stretched DIB
  w.U32le(kSrcCopy);
  w.U16le(0);  // RGB colours
  w.U16le(p.height);
  w.U16le(p.width);
  w.U16le(0);
  w.U16le(0);
  w.U16le(p.height);
  w.U16le(p.width);
  w.U16le(0);
  w.U16le(0);
  WriteDib(w, p);

  w.U32le(3);
  w.U16le(0);  // end of file
  return kImgOk;
}

int EmfEncode(const EncodeParams& p, std::vector<std::uint8_t>& out) {
  if (!MetafileSizeAllowed(p, false)) return kImgBadParam;
  const std::uint32_t headerBytes = 88, stretchFixed = 80, eofBytes = 20;
  const std::uint32_t dib = std::uint32_t(DibBytes(p));
  const std::uint32_t stretchBytes = stretchFixed + dib;
  const std::uint32_t total = headerBytes + stretchBytes + eofBytes;
  const std::int32_t right = std::int32_t(p.width) - 1, bottom = std::int32_t(p.height) - 1;
  Writer w(out);
  w.U32le(1);  // header
  w.U32le(headerBytes);
  for (std::int32_t v : {0, 0, right, bottom}) w.U32le(std::uint32_t(v));  // bounds, pixels
  // Frame in hundredths of a millimetre at 96 dpi.
  const auto hmm = [](std::uint32_t px) { return std::uint32_t(std::uint64_t(px) * 2540 / 96); };
  for (std::uint32_t v : {0u, 0u, hmm(p.width), hmm(p.height)}) w.U32le(v);
  w.U32le(0x464D4520);  // " EMF"
  w.U32le(0x00010000);
  w.U32le(total);
  w.U32le(3);  // records
  w.U16le(1);  // handles (the first is reserved)
  w.U16le(0);
  w.U32le(0);  // no description
  w.U32le(0);
  w.U32le(0);  // no palette
  w.U32le(1024);  // reference device: pixels and millimetres at 96 dpi
  w.U32le(768);
  w.U32le(271);
  w.U32le(203);

  w.U32le(81);  // stretched DIB
  w.U32le(stretchBytes);
  for (std::int32_t v : {0, 0, right, bottom}) w.U32le(std::uint32_t(v));
  w.U32le(0);  // destination x, y
  w.U32le(0);
  w.U32le(0);  // source x, y, width, height
  w.U32le(0);
  w.U32le(p.width);
  w.U32le(p.height);
  w.U32le(stretchFixed);  // bitmap header offset and size, bits offset and size
  w.U32le(40);
  w.U32le(stretchFixed + 40);
  w.U32le(dib - 40);
  w.U32le(0);  // RGB colours
  w.U32le(kSrcCopy);
  w.U32le(p.width);
  w.U32le(p.height);
  WriteDib(w, p);

  w.U32le(14);  // end of file
  w.U32le(eofBytes);
  w.U32le(0);
  w.U32le(16);
  w.U32le(eofBytes);
  return kImgOk;
}

}  // namespace platform::codec
