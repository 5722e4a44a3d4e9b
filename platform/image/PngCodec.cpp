/*
 * Converts PNG data to and from memory through libpng. PngHeader and PngDecode share a holder that
 * owns the libpng read state and feeds it from a byte cursor, while PngEncode creates and destroys
 * its own write state. Errors raised by libpng come back as a longjmp to the setjmp in the running
 * function, so that setjmp has to run before image data is read or written. PngDecode first picks
 * a pixel layout and registers the matching transforms, then lets libpng settle the row format,
 * and only then allocates and reads.
 */
#include <csetjmp>

#include <png.h>

#include "platform/image/CodecInternal.h"

namespace platform::codec {
namespace {

struct MemSource {
  const std::uint8_t* d;
  std::size_t n;
  std::size_t pos;
};

// Comparing count with what is left, not pos + count with n, cannot overflow, because pos never
// passes n. png_error does not return, so the copy runs only when enough bytes remain.
void ReadFn(png_structp png, png_bytep out, png_size_t count) {
  auto* src = static_cast<MemSource*>(png_get_io_ptr(png));
  if (src->n - src->pos < count) png_error(png, "truncated");
  std::memcpy(out, src->d + src->pos, count);
  src->pos += count;
}

void WriteFn(png_structp png, png_bytep data, png_size_t count) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + count);
}
void FlushFn(png_structp) {}

// libpng requires that an error handler does not return. The message is dropped, and callers see
// only the result of their setjmp branch.
void QuietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void QuietWarning(png_structp, png_const_charp) {}

// libpng keeps the address of src, so an instance must stay where it was built. Create it before
// setjmp: the jump then lands inside its lifetime and the return runs the destructor.
struct PngRead {
  png_structp png = nullptr;
  png_infop info = nullptr;
  MemSource src;
  // 16-bit rows; here, so that a longjmp out of libpng still frees them.
  std::vector<std::uint8_t> wide;
  PngRead(const std::uint8_t* d, std::size_t n) : src{d, n, 0} {
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
    if (png) info = png_create_info_struct(png);
    if (info) {
      png_set_read_fn(png, &src, ReadFn);
      png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
      png_set_chunk_malloc_max(png, 64u << 20);
    }
  }
  ~PngRead() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
  bool Ok() const { return png && info; }
};

}  // namespace

bool PngHeader(const std::uint8_t* d, std::size_t n, ImageHeader& h) {
  PngRead r(d, n);
  if (!r.Ok()) return false;
  if (setjmp(png_jmpbuf(r.png))) return false;
  png_read_info(r.png, r.info);
  h.width = png_get_image_width(r.png, r.info);
  h.height = png_get_image_height(r.png, r.info);
  h.pngColourType = png_get_color_type(r.png, r.info);
  // Bits per pixel, not per sample: 8-bit RGBA gives 8 * 4 = 32, a 4-bit palette image 4 * 1 = 4.
  h.bits = std::uint32_t(png_get_bit_depth(r.png, r.info)) * png_get_channels(r.png, r.info);
  return true;
}

int PngDecode(const std::uint8_t* d, std::size_t n, bool wantAlpha, Natural& out) {
  PngRead r(d, n);
  if (!r.Ok()) return kImgNoMemory;
  std::vector<png_bytep> rows;
  // The error branch reads this pointer after a longjmp, and volatile makes it come from memory
  // and not from a register that the jump may have restored.
  Natural* volatile result = &out;
  if (setjmp(png_jmpbuf(r.png))) {
    result->pixels.reset();
    return kImgBadPng;
  }
  png_read_info(r.png, r.info);
  png_uint_32 w = 0, h = 0;
  int depth = 0, type = 0, interlace = 0;
  png_get_IHDR(r.png, r.info, &w, &h, &depth, &type, &interlace, nullptr, nullptr);
  if (!SizeAllowed(w, h)) return kImgBadPng;

  Natural::Kind kind;
  if (wantAlpha) {
    kind = Natural::Rgba;
    // Expanding turns palettes into RGB, small grey samples into 8 bits and tRNS into alpha. The
    // opaque filler below is added only where no alpha channel exists by then.
    png_set_expand(r.png);
    png_set_gray_to_rgb(r.png);
    png_set_add_alpha(r.png, 0xFFFF, PNG_FILLER_AFTER);
  } else if (type == PNG_COLOR_TYPE_PALETTE || (type == PNG_COLOR_TYPE_GRAY && depth <= 8)) {
    kind = Natural::Indexed;
    // Spreads 1, 2 and 4-bit samples to one byte each without scaling them, so the stored values
    // stay usable as palette indices.
    png_set_packing(r.png);
    if (type == PNG_COLOR_TYPE_PALETTE) {
      png_colorp pal = nullptr;
      int count = 0;
      if (png_get_PLTE(r.png, r.info, &pal, &count) && pal) {
        if (count > 256) count = 256;
        for (int i = 0; i < count; ++i)
          out.palette[i] = {pal[i].blue, pal[i].green, pal[i].red, 0};
        out.colourCount = std::uint32_t(count);
      }
    } else {
      const int levels = 1 << depth;
      for (int i = 0; i < levels; ++i) {
        // Spreads the grey levels over the full range: depth 2 has 4 levels, which become 0, 85,
        // 170 and 255.
        const auto v = std::uint8_t(i * 255 / (levels - 1));
        out.palette[i] = {v, v, v, 0};
      }
      out.colourCount = std::uint32_t(levels);
    }
  } else {
    kind = Natural::Rgb;
    png_set_expand(r.png);
    png_set_strip_alpha(r.png);
    png_set_gray_to_rgb(r.png);
  }
  // Has to precede png_read_update_info, which fixes the transforms and the row size that the
  // check below relies on.
  png_set_interlace_handling(r.png);
  png_read_update_info(r.png, r.info);
  if (!out.Alloc(kind, w, h)) return kImgNoMemory;
  const std::size_t stride = out.Stride();
  // 16-bit samples are read whole and scaled by 255/65535 as other readers scale them
  // (stripping the low byte rounds a third of them up).
  const bool wide = png_get_bit_depth(r.png, r.info) == 16;
  // libpng writes this many bytes through each row pointer, so a mismatch with the allocated
  // stride would put pixels in the wrong place or past the end.
  if (png_get_rowbytes(r.png, r.info) != stride * (wide ? 2 : 1)) return kImgPngInternal;
  rows.resize(h);
  if (wide) {
    r.wide.resize(stride * 2 * h);
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = r.wide.data() + stride * 2 * y;
  } else {
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = out.pixels.get() + stride * y;
  }
  png_read_image(r.png, rows.data());
  png_read_end(r.png, nullptr);
  if (wide) {
    std::uint8_t* dst = out.pixels.get();
    const std::uint8_t* src = r.wide.data();
    const bool alpha = kind == Natural::Rgba;
    // Each output byte takes two big-endian input bytes. With alpha, i = 7 is the fourth sample of
    // the second pixel and so counts as alpha.
    for (std::size_t i = 0, n16 = stride * h; i < n16; ++i, src += 2)
      dst[i] = Scale16(std::uint32_t(src[0]) << 8 | src[1], alpha && i % 4 == 3);
  }

  png_uint_32 rx = 0, ry = 0;
  int unit = 0;
  if (png_get_pHYs(r.png, r.info, &rx, &ry, &unit)) {
    out.resolution = {true, rx, ry, std::uint32_t(unit), unit == PNG_RESOLUTION_METER};
  }
  return kImgOk;
}

int PngEncode(const EncodeParams& p, std::vector<std::uint8_t>& out) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
  if (!png) return kImgNoMemory;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return kImgNoMemory;
  }
  std::vector<png_bytep> rows(p.height);
  png_color pal[256];
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    // WriteFn appends as libpng produces data, so a failure can leave half a file here; clearing
    // removes it.
    out.clear();
    return kImgPngInternal;
  }
  png_set_write_fn(png, &out, WriteFn, FlushFn);
  int type = PNG_COLOR_TYPE_RGB;
  int depth = 8;
  if (p.bits == 32) type = PNG_COLOR_TYPE_RGB_ALPHA;
  if (p.bits <= 8) {
    type = PNG_COLOR_TYPE_PALETTE;
    depth = p.bits == 1 ? 1 : 8;
  }
  png_set_IHDR(png, info, p.width, p.height, depth, type,
               p.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (p.bits <= 8) {
    std::uint32_t count = p.colourCount;
    const std::uint32_t maxCount = p.bits == 1 ? 2 : 256;
    if (p.bits == 8) {
      // Every index in use needs a palette entry, or readers reject the file.
      std::uint32_t top = 0;
      const std::size_t px = std::size_t(p.width) * p.height;
      for (std::size_t i = 0; i < px; ++i) top = p.pixels[i] > top ? p.pixels[i] : top;
      // A count of 16 with a highest index of 200 becomes 201. The entries added this way are also
      // read from p.palette.
      if (count < top + 1) count = top + 1;
    }
    if (count == 0 || count > maxCount) count = maxCount;
    for (std::uint32_t i = 0; i < count; ++i)
      pal[i] = {p.palette[i].red, p.palette[i].green, p.palette[i].blue};
    png_set_PLTE(png, info, pal, int(count));
  }
  if (p.resX && p.resY)
    png_set_pHYs(png, info, p.resX, p.resY,
                 p.resUnit == 1 ? PNG_RESOLUTION_METER : PNG_RESOLUTION_UNKNOWN);
  png_write_info(png, info);
  const std::size_t stride = RowBytes(p.width, p.bits);
  for (std::uint32_t y = 0; y < p.height; ++y)
    rows[y] = const_cast<png_bytep>(p.pixels + stride * y);
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return kImgOk;
}

}  // namespace platform::codec
