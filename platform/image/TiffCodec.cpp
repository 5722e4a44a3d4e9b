#include <algorithm>
#include <bit>
#include <cstdarg>

#include <tiffio.h>

#include "platform/image/CodecInternal.h"

namespace platform::codec {
namespace {

// A memory file for libtiff: read-only over the caller's bytes, or growing for writing.
struct MemFile {
  const std::uint8_t* rd = nullptr;
  std::vector<std::uint8_t>* wr = nullptr;
  std::size_t size = 0;
  std::uint64_t pos = 0;
};

tmsize_t ReadProc(thandle_t h, void* buf, tmsize_t n) {
  auto* f = static_cast<MemFile*>(h);
  const std::uint8_t* base = f->wr ? f->wr->data() : f->rd;
  const std::size_t size = f->wr ? f->wr->size() : f->size;
  if (n < 0 || f->pos >= size) return 0;
  const std::size_t count = std::min<std::size_t>(std::size_t(n), size - std::size_t(f->pos));
  std::memcpy(buf, base + f->pos, count);
  f->pos += count;
  return tmsize_t(count);
}

tmsize_t WriteProc(thandle_t h, void* buf, tmsize_t n) {
  auto* f = static_cast<MemFile*>(h);
  if (!f->wr || n < 0) return -1;
  const std::size_t end = std::size_t(f->pos) + std::size_t(n);
  if (end > f->wr->size()) f->wr->resize(end);
  std::memcpy(f->wr->data() + f->pos, buf, std::size_t(n));
  f->pos = end;
  return n;
}

toff_t SeekProc(thandle_t h, toff_t off, int whence) {
  auto* f = static_cast<MemFile*>(h);
  const std::uint64_t size = f->wr ? f->wr->size() : f->size;
  std::uint64_t base = whence == SEEK_CUR ? f->pos : whence == SEEK_END ? size : 0;
  const std::uint64_t np = base + off;
  if (!f->wr && np > size) return toff_t(-1);
  if (np > kMaxImageFileBytes) return toff_t(-1);
  f->pos = np;
  return np;
}

int CloseProc(thandle_t) { return 0; }
toff_t SizeProc(thandle_t h) {
  auto* f = static_cast<MemFile*>(h);
  return f->wr ? f->wr->size() : f->size;
}
int MapProc(thandle_t, void**, toff_t*) { return 0; }
void UnmapProc(thandle_t, void*, toff_t) {}

int QuietHandler(TIFF*, void*, const char*, const char*, va_list) { return 1; }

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
    TIFFOpenOptionsSetMaxSingleMemAlloc(opts, tmsize_t(kMaxImagePixels * 4));
    tif = TIFFClientOpenExt("memory", out ? "w" : "rm", &file, ReadProc, WriteProc, SeekProc,
                            CloseProc, SizeProc, MapProc, UnmapProc, opts);
    TIFFOpenOptionsFree(opts);
  }
  ~Tiff() {
    if (tif) TIFFClose(tif);
  }
};

struct Layout {
  std::uint32_t w = 0, h = 0;
  std::uint16_t bps = 1, spp = 1, photometric = PHOTOMETRIC_MINISWHITE, planar = 1;
};

Layout ReadLayout(TIFF* tif) {
  Layout l;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &l.w);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &l.h);
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &l.bps);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &l.spp);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &l.planar);
  if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &l.photometric))
    l.photometric = l.spp >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISWHITE;
  return l;
}

}  // namespace

bool TiffHeader(const std::uint8_t* d, std::size_t n, ImageHeader& h) {
  Tiff t(d, n, nullptr);
  if (!t.tif) return false;
  const Layout l = ReadLayout(t.tif);
  h.width = l.w;
  h.height = l.h;
  h.bits = std::uint32_t(l.bps) * l.spp;
  return l.w && l.h;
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
  if (!SizeAllowed(l.w, l.h)) return kImgBadTiff;

  float rx = 0, ry = 0;
  std::uint16_t unit = RESUNIT_INCH;
  if (TIFFGetField(t.tif, TIFFTAG_XRESOLUTION, &rx) &&
      TIFFGetField(t.tif, TIFFTAG_YRESOLUTION, &ry)) {
    TIFFGetFieldDefaulted(t.tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    out.resolution.found = true;
    out.resolution.x = rx > 0 && rx < 4e9f ? std::uint32_t(rx + 0.5f) : 0;
    out.resolution.y = ry > 0 && ry < 4e9f ? std::uint32_t(ry + 0.5f) : 0;
    out.resolution.unit = unit;
  }

  const bool grey = l.photometric == PHOTOMETRIC_MINISBLACK ||
                    l.photometric == PHOTOMETRIC_MINISWHITE;
  const bool palette = l.photometric == PHOTOMETRIC_PALETTE;
  const bool scanlinesOk = !TIFFIsTiled(t.tif) && l.spp == 1 &&
                           (l.bps == 1 || l.bps == 2 || l.bps == 4 || l.bps == 8);
  if (indexed && scanlinesOk && (grey || palette)) {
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
        out.palette[i] = {std::uint8_t(b[i] >> 8), std::uint8_t(g[i] >> 8),
                          std::uint8_t(r[i] >> 8), 0};
      out.colourCount = count;
    } else {
      const std::uint32_t levels = 1u << l.bps;
      for (std::uint32_t i = 0; i < levels; ++i) {
        std::uint32_t v = i * 255 / (levels - 1);
        if (l.photometric == PHOTOMETRIC_MINISWHITE) v = 255 - v;
        out.palette[i] = {std::uint8_t(v), std::uint8_t(v), std::uint8_t(v), 0};
      }
      out.colourCount = levels;
    }
    const tmsize_t lineSize = TIFFScanlineSize(t.tif);
    if (lineSize <= 0 || std::uint64_t(lineSize) < (std::uint64_t(l.w) * l.bps + 7) / 8)
      return kImgBadTiff;
    std::vector<std::uint8_t> line(static_cast<std::size_t>(lineSize));
    const bool invertBits = l.bps == 1 && l.photometric != PHOTOMETRIC_MINISWHITE;
    for (std::uint32_t y = 0; y < l.h; ++y) {
      if (TIFFReadScanline(t.tif, line.data(), y, 0) < 0) {
        out.pixels.reset();
        return kImgBadTiff;
      }
      std::uint8_t* row = out.pixels.get() + std::size_t(l.w) * y;
      UnpackRow(line.data(), l.bps, l.w, row);
      if (invertBits)
        for (std::uint32_t x = 0; x < l.w; ++x) row[x] ^= 1;
      if (palette)
        for (std::uint32_t x = 0; x < l.w; ++x)
          if (row[x] >= out.colourCount) row[x] = 0;
    }
    return kImgOk;
  }

  if (!out.Alloc(Natural::Rgba, l.w, l.h)) return kImgNoMemory;
  // The RGBA reader packs each pixel as A<<24|B<<16|G<<8|R, which is R,G,B,A in memory on
  // little-endian machines.
  auto* raster = reinterpret_cast<std::uint32_t*>(out.pixels.get());
  if (!TIFFReadRGBAImageOriented(t.tif, l.w, l.h, raster, ORIENTATION_TOPLEFT, 1)) {
    out.pixels.reset();
    return kImgBadTiff;
  }
  if constexpr (std::endian::native == std::endian::big) {
    const std::size_t px = std::size_t(l.w) * l.h;
    for (std::size_t i = 0; i < px; ++i) raster[i] = __builtin_bswap32(raster[i]);
  }
  return kImgOk;
}

int TiffEncode(const EncodeParams& p, std::vector<std::uint8_t>& out) {
  if (p.bits != 1 && p.bits != 8 && p.bits != 24) return kImgBitDepth;
  if (p.tiffCompression != COMPRESSION_NONE &&
      !TIFFIsCODECConfigured(std::uint16_t(p.tiffCompression)))
    return kImgBadParam;
  int rc = kImgOk;
  {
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
      const bool zeroIsBlack = e.red + e.green + e.blue < 384;
      TIFFSetField(tif, TIFFTAG_PHOTOMETRIC,
                   zeroIsBlack ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_MINISWHITE);
    }
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
    if (p.resX && p.resY) {
      TIFFSetField(tif, TIFFTAG_XRESOLUTION, float(p.resX));
      TIFFSetField(tif, TIFFTAG_YRESOLUTION, float(p.resY));
      TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, std::uint16_t(p.resUnit ? p.resUnit : 1));
    }
    const std::size_t stride = RowBytes(p.width, p.bits);
    std::vector<std::uint8_t> line(stride);
    for (std::uint32_t y = 0; y < p.height; ++y) {
      std::memcpy(line.data(), p.pixels + stride * y, stride);
      if (TIFFWriteScanline(tif, line.data(), y, 0) < 0) {
        rc = kImgTiffInternal;
        break;
      }
    }
    if (rc == kImgOk && !TIFFWriteDirectory(tif)) rc = kImgTiffInternal;
  }
  if (rc != kImgOk) out.clear();
  return rc;
}

}  // namespace platform::codec
