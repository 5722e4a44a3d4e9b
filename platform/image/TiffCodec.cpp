/*
 * Decodes and encodes TIFF pictures held in memory, with libtiff doing the parsing and
 * compression. Each public call builds a Tiff on the stack, whose callbacks serve libtiff from a
 * MemFile, and closing happens when that object goes out of scope. Decoding reads the tags into a
 * Layout, then takes one of three routes: stored indexes with a palette, 8- or 16-bit samples
 * copied as they lie, or libtiff's own RGBA conversion. The first two share ReadRaw, which gathers
 * strips or tiles into plain rows. Encoding goes the other way, row by row into the caller's
 * vector.
 */
#include <algorithm>
#include <bit>
#include <cstdarg>

#include <tiffio.h>

#include "platform/image/CodecInternal.h"

namespace platform::codec {
namespace {

// A memory file for libtiff: read-only over the caller's bytes, or growing for writing.
struct MemFile {
  // Neither rd nor wr is owned, so the caller's bytes or vector must outlive the handle. A
  // non-null wr decides that the file is a writer, and size then goes unused because the vector
  // knows its own length.
  const std::uint8_t* rd = nullptr;
  std::vector<std::uint8_t>* wr = nullptr;
  std::size_t size = 0;
  // One position shared by reading, writing and seeking, as in an ordinary file.
  std::uint64_t pos = 0;
};

tmsize_t ReadProc(thandle_t h, void* buf, tmsize_t n) {
  auto* f = static_cast<MemFile*>(h);
  const std::uint8_t* base = f->wr ? f->wr->data() : f->rd;
  const std::size_t size = f->wr ? f->wr->size() : f->size;
  if (n < 0 || f->pos >= size) return 0;
  // A read that runs past the end is cut short: with 100 bytes, position 90 and n = 20, it returns
  // 10, and the next read returns 0.
  const std::size_t count = std::min<std::size_t>(std::size_t(n), size - std::size_t(f->pos));
  std::memcpy(buf, base + f->pos, count);
  f->pos += count;
  return tmsize_t(count);
}

tmsize_t WriteProc(thandle_t h, void* buf, tmsize_t n) {
  auto* f = static_cast<MemFile*>(h);
  if (!f->wr || n < 0) return -1;
  const std::size_t end = std::size_t(f->pos) + std::size_t(n);
  // The vector grows only when the write passes its end, since libtiff also goes back to patch
  // offsets in bytes already written. A gap left by seeking forward is filled with zeros by
  // resize.
  if (end > f->wr->size()) f->wr->resize(end);
  std::memcpy(f->wr->data() + f->pos, buf, std::size_t(n));
  f->pos = end;
  return n;
}

toff_t SeekProc(thandle_t h, toff_t off, int whence) {
  auto* f = static_cast<MemFile*>(h);
  const std::uint64_t size = f->wr ? f->wr->size() : f->size;
  std::uint64_t base = whence == SEEK_CUR ? f->pos : whence == SEEK_END ? size : 0;
  // The offset type is unsigned, so a step backwards arrives as a huge number and the sum wraps to
  // the right place: position 10 plus an offset of -4 gives 6.
  const std::uint64_t np = base + off;
  // A reader may stand exactly at the end but not beyond it. A writer may go further, up to
  // kMaxImageFileBytes, because the next write extends the vector.
  if (!f->wr && np > size) return toff_t(-1);
  if (np > kMaxImageFileBytes) return toff_t(-1);
  f->pos = np;
  return np;
}

// Nothing to release here, as the bytes belong to the caller.
int CloseProc(thandle_t) { return 0; }
toff_t SizeProc(thandle_t h) {
  auto* f = static_cast<MemFile*>(h);
  return f->wr ? f->wr->size() : f->size;
}
// The bytes are mapped as they lie: libtiff reads uncompressed strips and tiles straight from
// them (declining the map sends it down a path that refuses uncompressed tiles).
int MapProc(thandle_t h, void** base, toff_t* size) {
  auto* f = static_cast<MemFile*>(h);
  // A writer gets no map, because its vector can move to new storage whenever it grows.
  if (f->wr || !f->rd) return 0;
  *base = const_cast<std::uint8_t*>(f->rd);
  *size = f->size;
  return 1;
}
// Empty because the map is the caller's own memory, not something MapProc acquired.
void UnmapProc(thandle_t, void*, toff_t) {}

// Returning nonzero tells libtiff the message has been dealt with, so its global handlers print
// nothing. Failures reach the callers through return values instead.
int QuietHandler(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// Ties a libtiff handle to its memory file. libtiff keeps the address of the file member, so an
// object must stay where it was built and must not be copied. tif is null when opening failed,
// which each user checks first.
struct Tiff {
  TIFF* tif = nullptr;
  MemFile file;
  Tiff(const std::uint8_t* d, std::size_t n, std::vector<std::uint8_t>* out) {
    file.rd = d;
    file.size = n;
    file.wr = out;
    TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(opts, QuietHandler, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(opts, QuietHandler, nullptr);
    // Caps any one allocation inside libtiff, so that absurd sizes in a file's tags make the call
    // fail rather than use up memory.
    TIFFOpenOptionsSetMaxSingleMemAlloc(opts, tmsize_t(kMaxImagePixels * 4));
    tif = TIFFClientOpenExt("memory", out ? "w" : "r", &file, ReadProc, WriteProc, SeekProc,
                            CloseProc, SizeProc, MapProc, UnmapProc, opts);
    // The options are only needed during the open call and can be freed whether or not it
    // succeeded.
    TIFFOpenOptionsFree(opts);
  }
  ~Tiff() {
    // For a writer, closing can still send data through WriteProc. The destructor body runs before
    // the members are destroyed, so file is still alive at that point.
    if (tif) TIFFClose(tif);
  }
};

struct Layout {
  std::uint32_t w = 0, h = 0;
  std::uint16_t bps = 1, spp = 1, photometric = PHOTOMETRIC_MINISWHITE, planar = 1;
  std::uint16_t sampleFormat = SAMPLEFORMAT_UINT;
  // The first extra sample is alpha; premultiplied when associated.
  bool alpha = false;
  bool associated = false;
  // Colour samples before the extra ones (3 for RGB, 1 for grey).
  std::uint16_t colours = 1;
};

// Collects the tags that choose the decoding route. Width and height stay 0 when their tags are
// absent, which HeaderOf reports as failure. alpha is set only if spp exceeds colours, so code
// that reads the sample after the colours stays within the pixel.
Layout ReadLayout(TIFF* tif) {
  Layout l;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &l.w);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &l.h);
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &l.bps);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &l.spp);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &l.planar);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &l.sampleFormat);
  if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &l.photometric))
    l.photometric = l.spp >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISWHITE;
  // Decides where the extra samples begin. RGB with spp 4 has one extra sample at index 3, grey
  // with spp 2 has it at index 1, and CMYK uses four samples before any extra. Palette pictures
  // count as one.
  l.colours = l.photometric == PHOTOMETRIC_RGB || l.photometric == PHOTOMETRIC_YCBCR ||
                      l.photometric == PHOTOMETRIC_CIELAB
                  ? 3
                  : l.photometric == PHOTOMETRIC_SEPARATED ? 4 : 1;
  std::uint16_t extras = 0;
  // Points into libtiff's own storage after the call, so it is not freed here.
  std::uint16_t* types = nullptr;
  if (l.spp > l.colours) {
    if (TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extras, &types) && extras > 0 && types) {
      l.alpha = types[0] == EXTRASAMPLE_ASSOCALPHA || types[0] == EXTRASAMPLE_UNASSALPHA;
      l.associated = types[0] == EXTRASAMPLE_ASSOCALPHA;
    } else {
      // Without the tag, the sample after the colours is taken as alpha, as other readers do.
      l.alpha = l.colours != 4;
    }
  }
  return l;
}

// Reads every strip or tile of a contiguous picture into rows of TIFFScanlineSize bytes.
// False on damage: a strip or tile that decodes short is an error, never grey rows.
bool ReadRaw(TIFF* tif, const Layout& l, std::vector<std::uint8_t>& raw, std::size_t& lineBytes) {
  const std::uint64_t line = TIFFScanlineSize64(tif);
  // A row must hold all samples of its pixels, rounded up to whole bytes: 10 pixels of 1 bit need
  // 2 bytes, 10 pixels of 8-bit RGB need 30. The later copying and unpacking count on this.
  if (line == 0 || line < (std::uint64_t(l.w) * l.spp * l.bps + 7) / 8) return false;
  // Eight bytes per allowed pixel leaves room for four 16-bit samples.
  if (line * l.h > std::uint64_t(kMaxImagePixels) * 8) return false;
  lineBytes = std::size_t(line);
  raw.assign(lineBytes * l.h, 0);
  if (!TIFFIsTiled(tif)) {
    std::uint32_t rps = l.h;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rps);
    // A missing tag defaults to a huge value meaning one strip for the whole picture, and a zero
    // would keep the loop from advancing. Both become the picture height.
    if (rps == 0 || rps > l.h) rps = l.h;
    for (std::uint32_t row = 0; row < l.h; row += rps) {
      // The last strip may be shorter: 100 rows at 32 per strip start at 0, 32, 64 and 96, and the
      // last one has only 4 rows.
      const std::uint32_t rows = std::min(rps, l.h - row);
      const tmsize_t want = tmsize_t(std::size_t(rows) * lineBytes);
      const tstrip_t strip = TIFFComputeStrip(tif, row, 0);
      if (TIFFReadEncodedStrip(tif, strip, raw.data() + std::size_t(row) * lineBytes, want) !=
          want)
        return false;
    }
    return true;
  }
  std::uint32_t tw = 0, th = 0;
  if (!TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tw) || !TIFFGetField(tif, TIFFTAG_TILELENGTH, &th) ||
      tw == 0 || th == 0)
    return false;
  const std::uint64_t tileRow = TIFFTileRowSize64(tif);
  const std::uint64_t tileBytes = TIFFTileSize64(tif);
  const std::uint64_t pixelBits = std::uint64_t(l.spp) * l.bps;
  // These limits protect the copy below. The tile buffer must hold th full rows, may not exceed
  // 2^28 bytes, and a tile's width in bits must fill whole bytes so that each tile starts on a
  // byte boundary in the output row.
  if (tileRow == 0 || tileBytes < tileRow * th || tileBytes > (std::uint64_t(1) << 28) ||
      (pixelBits * tw) % 8 != 0)
    return false;
  std::vector<std::uint8_t> tile(static_cast<std::size_t>(tileBytes));
  for (std::uint32_t ty = 0; ty < l.h; ty += th) {
    for (std::uint32_t tx = 0; tx < l.w; tx += tw) {
      if (TIFFReadTile(tif, tile.data(), tx, ty, 0, 0) != tmsize_t(tileBytes)) return false;
      const std::size_t at = std::size_t(pixelBits * tx / 8);
      // Tiles at the right edge reach past the picture and are clipped. For 100 pixels of 8-bit
      // RGB and 64-pixel tiles, lineBytes is typically 300, the second tile lands at byte 192, and
      // 108 of its 192 bytes are copied. The row count is clipped likewise at the bottom.
      const std::size_t len = std::min<std::size_t>(std::size_t(tileRow), lineBytes - at);
      const std::uint32_t rows = std::min(th, l.h - ty);
      for (std::uint32_t r = 0; r < rows; ++r)
        std::memcpy(raw.data() + std::size_t(ty + r) * lineBytes + at,
                    tile.data() + std::size_t(r) * tileRow, len);
    }
  }
  return true;
}

// Straight alpha from premultiplied colour, as other readers compute it (rounded down).
inline std::uint8_t Unpremultiply(std::uint32_t c, std::uint32_t a) {
  return std::uint8_t(std::min<std::uint32_t>(255, c * 255 / a));
}

// RGB or grey, with or without alpha, 8 or 16 bits, samples contiguous: read as stored.
bool DirectColour(const Layout& l) {
  // Three samples are required because DecodeDirect reads three for each RGB pixel whatever spp
  // says.
  const bool rgb = l.photometric == PHOTOMETRIC_RGB && l.spp >= 3;
  const bool grey = (l.photometric == PHOTOMETRIC_MINISBLACK ||
                     l.photometric == PHOTOMETRIC_MINISWHITE) && l.spp >= 1;
  return (rgb || grey) && (l.bps == 8 || l.bps == 16) && l.sampleFormat == SAMPLEFORMAT_UINT &&
         (l.planar == PLANARCONFIG_CONTIG || l.spp == 1);
}

// Turns the rows from ReadRaw into packed Rgb or Rgba, deciding inversion and alpha per pixel.
// Damage is found before out is allocated.
int DecodeDirect(TIFF* tif, const Layout& l, Natural& out) {
  std::vector<std::uint8_t> raw;
  std::size_t lineBytes = 0;
  if (!ReadRaw(tif, l, raw, lineBytes)) return kImgBadTiff;
  if (!out.Alloc(l.alpha ? Natural::Rgba : Natural::Rgb, l.w, l.h)) return kImgNoMemory;
  const bool rgb = l.photometric == PHOTOMETRIC_RGB;
  const bool invert = l.photometric == PHOTOMETRIC_MINISWHITE;
  const std::uint32_t ch = l.alpha ? 4 : 3;
  for (std::uint32_t y = 0; y < l.h; ++y) {
    const std::uint8_t* row = raw.data() + std::size_t(y) * lineBytes;
    std::uint8_t* dst = out.pixels.get() + std::size_t(y) * l.w * ch;
    for (std::uint32_t x = 0; x < l.w; ++x, dst += ch) {
      std::uint8_t v[4] = {0, 0, 0, 0};
      for (std::uint32_t c = 0; c < std::uint32_t(l.colours + (l.alpha ? 1 : 0)); ++c) {
        // Stepping by spp passes over extra samples that are not used: with spp 5, pixel 2 starts
        // at sample 10.
        const std::size_t i = std::size_t(x) * l.spp + c;
        std::uint8_t s;
        if (l.bps == 16) {
          // libtiff has already put 16-bit samples in the machine's byte order. memcpy avoids
          // reading the byte buffer through a pointer of another type.
          std::uint16_t w16;
          std::memcpy(&w16, row + 2 * i, 2);
          s = Scale16(w16, c == l.colours);
        } else {
          s = row[i];
        }
        v[c] = s;
      }
      std::uint8_t r, g, b, a = 255;
      if (rgb) {
        r = v[0];
        g = v[1];
        b = v[2];
        if (l.alpha) a = v[3];
      } else {
        // Only the grey value is turned round for pictures where 0 means white; alpha keeps its
        // sense.
        r = g = b = invert ? std::uint8_t(255 - v[0]) : v[0];
        if (l.alpha) a = v[1];
      }
      if (l.associated && a != 0 && a != 255) {
        r = Unpremultiply(r, a);
        g = Unpremultiply(g, a);
        b = Unpremultiply(b, a);
      }
      dst[0] = r;
      dst[1] = g;
      dst[2] = b;
      if (l.alpha) dst[3] = a;
    }
  }
  return kImgOk;
}

bool HeaderOf(TIFF* tif, ImageHeader& h) {
  const Layout l = ReadLayout(tif);
  h.width = l.w;
  h.height = l.h;
  // Bits for the whole pixel, extra samples included: 8 bits with 4 samples gives 32.
  h.bits = std::uint32_t(l.bps) * l.spp;
  h.alpha = l.alpha;
  return l.w && l.h;
}

}  // namespace

bool TiffHeader(const std::uint8_t* d, std::size_t n, ImageHeader& h) {
  return TiffPageHeader(d, n, 0, h);
}

bool TiffPageHeader(const std::uint8_t* d, std::size_t n, std::uint32_t page, ImageHeader& h) {
  Tiff t(d, n, nullptr);
  if (!t.tif) return false;
  // Opening already loads the first directory, so only later pages need selecting.
  if (page != 0 && !TIFFSetDirectory(t.tif, tdir_t(page))) return false;
  return HeaderOf(t.tif, h);
}

std::uint32_t TiffPages(const std::uint8_t* d, std::size_t n) {
  Tiff t(d, n, nullptr);
  if (!t.tif) return 0;
  return TIFFNumberOfDirectories(t.tif);
}

int TiffDecode(const std::uint8_t* d, std::size_t n, std::uint32_t page, bool indexed,
               Natural& out) {
  Tiff t(d, n, nullptr);
  if (!t.tif) return kImgBadTiff;
  if (page != 0 && !TIFFSetDirectory(t.tif, tdir_t(page))) return kImgBadTiff;
  const Layout l = ReadLayout(t.tif);
  // Checked before anything is allocated from the sizes in the file.
  if (!SizeAllowed(l.w, l.h)) return kImgBadTiff;

  float rx = 0, ry = 0;
  std::uint16_t unit = RESUNIT_INCH;
  if (TIFFGetField(t.tif, TIFFTAG_XRESOLUTION, &rx) &&
      TIFFGetField(t.tif, TIFFTAG_YRESOLUTION, &ry)) {
    TIFFGetFieldDefaulted(t.tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    out.resolution.found = true;
    // Rounds to the nearest whole number, so 71.6 becomes 72. Zero, negative, NaN or very large
    // values become 0, because converting them to an unsigned integer would not be defined or
    // meaningful.
    out.resolution.x = rx > 0 && rx < 4e9f ? std::uint32_t(rx + 0.5f) : 0;
    out.resolution.y = ry > 0 && ry < 4e9f ? std::uint32_t(ry + 0.5f) : 0;
    out.resolution.unit = unit;
  }

  const bool grey = l.photometric == PHOTOMETRIC_MINISBLACK ||
                    l.photometric == PHOTOMETRIC_MINISWHITE;
  const bool palette = l.photometric == PHOTOMETRIC_PALETTE;
  const bool packedIndexes = l.spp == 1 && l.planar != 2 &&
                             (l.bps == 1 || l.bps == 2 || l.bps == 4 || l.bps == 8);
  // Taken only when the caller asks for indexes and the file has one sample of 1, 2, 4 or 8 bits.
  // Otherwise 8-bit grey goes on to DecodeDirect, while palette pictures reach the RGBA reader.
  if (indexed && packedIndexes && (grey || palette)) {
    if (!out.Alloc(Natural::Indexed, l.w, l.h)) return kImgNoMemory;
    if (l.bps == 1) {
      // Bilevel pictures keep entry 0 white and entry 1 black whatever the file's sense.
      out.palette[0] = {255, 255, 255, 0};
      out.palette[1] = {0, 0, 0, 0};
      out.colourCount = 2;
    } else if (palette) {
      std::uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
      if (!TIFFGetField(t.tif, TIFFTAG_COLORMAP, &r, &g, &b)) return kImgBadTiff;
      const std::uint32_t count = 1u << l.bps;
      for (std::uint32_t i = 0; i < count; ++i)
        out.palette[i] = {Scale16(b[i]), Scale16(g[i]), Scale16(r[i]), 0};
      out.colourCount = count;
    } else {
      const std::uint32_t levels = 1u << l.bps;
      for (std::uint32_t i = 0; i < levels; ++i) {
        // Spreads the levels evenly over 0 to 255: 2 bits give 0, 85, 170, 255, reversed when 0
        // means white.
        std::uint32_t v = i * 255 / (levels - 1);
        if (l.photometric == PHOTOMETRIC_MINISWHITE) v = 255 - v;
        out.palette[i] = {std::uint8_t(v), std::uint8_t(v), std::uint8_t(v), 0};
      }
      out.colourCount = levels;
    }
    std::vector<std::uint8_t> raw;
    std::size_t lineBytes = 0;
    if (!ReadRaw(t.tif, l, raw, lineBytes)) {
      // Drops the allocated pixels so that a failed decode leaves no picture behind.
      out.pixels.reset();
      return kImgBadTiff;
    }
    // In a grey file where 0 means black, a 1 bit is white, but entry 0 is the white one, so the
    // indexes are flipped to match the fixed palette.
    const bool invertBits = l.bps == 1 && l.photometric != PHOTOMETRIC_MINISWHITE;
    for (std::uint32_t y = 0; y < l.h; ++y) {
      std::uint8_t* row = out.pixels.get() + std::size_t(l.w) * y;
      // Source rows advance by lineBytes, output rows by exactly l.w, one byte per index without
      // padding.
      UnpackRow(raw.data() + std::size_t(y) * lineBytes, l.bps, l.w, row);
      if (invertBits)
        for (std::uint32_t x = 0; x < l.w; ++x) row[x] ^= 1;
      if (palette)
        for (std::uint32_t x = 0; x < l.w; ++x)
          if (row[x] >= out.colourCount) row[x] = 0;
    }
    return kImgOk;
  }

  if (DirectColour(l)) return DecodeDirect(t.tif, l, out);

  // Everything else (YCbCr, CMYK, Lab, separate planes, odd depths) through libtiff's RGBA
  // reader, which premultiplies: alpha is made straight again.
  if (!out.Alloc(Natural::Rgba, l.w, l.h)) return kImgNoMemory;
  // The RGBA reader packs each pixel as A<<24|B<<16|G<<8|R, which is R,G,B,A in memory on
  // little-endian machines.
  auto* raster = reinterpret_cast<std::uint32_t*>(out.pixels.get());
  // Asking for the top-left orientation puts the top row first, and the final 1 makes libtiff stop
  // at the first error instead of returning a partly filled picture.
  if (!TIFFReadRGBAImageOriented(t.tif, l.w, l.h, raster, ORIENTATION_TOPLEFT, 1)) {
    out.pixels.reset();
    return kImgBadTiff;
  }
  const std::size_t px = std::size_t(l.w) * l.h;
  if constexpr (std::endian::native == std::endian::big) {
    for (std::size_t i = 0; i < px; ++i) raster[i] = __builtin_bswap32(raster[i]);
  }
  std::uint8_t* p = out.pixels.get();
  for (std::size_t i = 0; i < px; ++i, p += 4) {
    const std::uint32_t a = p[3];
    // Pictures without alpha come back with 255 throughout and pass through unchanged.
    if (a == 0 || a == 255) continue;
    p[0] = Unpremultiply(p[0], a);
    p[1] = Unpremultiply(p[1], a);
    p[2] = Unpremultiply(p[2], a);
  }
  return kImgOk;
}

// Writes a single page with 1, 8 or 24 bits per pixel. out should arrive empty, because writing
// starts at position 0 and never shortens the vector.
int TiffEncode(const EncodeParams& p, std::vector<std::uint8_t>& out) {
  if (p.bits != 1 && p.bits != 8 && p.bits != 24) return kImgBitDepth;
  // libtiff can be built without some codecs, so this is settled before out is touched.
  if (p.tiffCompression != COMPRESSION_NONE &&
      !TIFFIsCODECConfigured(std::uint16_t(p.tiffCompression)))
    return kImgBadParam;
  int rc = kImgOk;
  {
    // Lives in its own block so that closing, which may still write to out, is over before the
    // vector is cleared or handed back.
    Tiff t(nullptr, 0, &out);
    if (!t.tif) return kImgTiffInternal;
    TIFF* tif = t.tif;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, p.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, p.height);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, std::uint16_t(p.tiffCompression));
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    std::vector<std::uint16_t> map;
    if (p.bits == 24) {
      TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
      TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
      TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    } else if (p.bits == 8) {
      TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
      TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
      TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
      map.assign(3 * 256, 0);
      for (int i = 0; i < 256; ++i) {
        // Multiplying by 257 stretches 8 bits to the 16 of a TIFF colour map exactly: 255 becomes
        // 65535 and 128 becomes 32896. The map holds all reds, then greens, then blues.
        map[i] = std::uint16_t(p.palette[i].red * 257);
        map[256 + i] = std::uint16_t(p.palette[i].green * 257);
        map[512 + i] = std::uint16_t(p.palette[i].blue * 257);
      }
      TIFFSetField(tif, TIFFTAG_COLORMAP, map.data(), map.data() + 256, map.data() + 512);
    } else {
      TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
      TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
      // Bit value 0 is the colour of palette entry 0.
      const PaletteEntry& e = p.palette[0];
      // The brightness sum runs from 0 to 765, and 384 is about half. Black (0) is marked as
      // zero-is-black, while white (765) or mid grey (384) is marked as zero-is-white. Entry 1 is
      // not consulted.
      const bool zeroIsBlack = e.red + e.green + e.blue < 384;
      TIFFSetField(tif, TIFFTAG_PHOTOMETRIC,
                   zeroIsBlack ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_MINISWHITE);
    }
    // Must come after the size and sample tags, because libtiff works out the strip height from
    // the length of a row.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
    if (p.resX && p.resY) {
      TIFFSetField(tif, TIFFTAG_XRESOLUTION, float(p.resX));
      TIFFSetField(tif, TIFFTAG_YRESOLUTION, float(p.resY));
      TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, std::uint16_t(p.resUnit ? p.resUnit : 1));
    }
    const std::size_t stride = RowBytes(p.width, p.bits);
    std::vector<std::uint8_t> line(stride);
    for (std::uint32_t y = 0; y < p.height; ++y) {
      // libtiff may alter the buffer it is given while encoding, so each row goes through a copy
      // and the caller's pixels stay intact.
      std::memcpy(line.data(), p.pixels + stride * y, stride);
      if (TIFFWriteScanline(tif, line.data(), y, 0) < 0) {
        rc = kImgTiffInternal;
        break;
      }
    }
    // Writes out pending strip data and the tags here, where a failure can still be returned; the
    // destructor has no way to report one.
    if (rc == kImgOk && !TIFFWriteDirectory(tif)) rc = kImgTiffInternal;
  }
  if (rc != kImgOk) out.clear();
  return rc;
}

}  // namespace platform::codec
