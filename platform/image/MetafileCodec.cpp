// Windows metafiles. Reading renders a WMF through gdk-pixbuf's metafile loader (libwmf) at the
// size its own header gives, over black; no renderer for enhanced metafiles exists on this
// platform, so an EMF is refused as a bad metafile. Writing wraps the 24-bit picture in one
// stretched-bitmap record, which every metafile reader draws.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cstdlib>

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
