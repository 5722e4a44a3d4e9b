#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

#include "platform/image/CodecInternal.h"

namespace platform::codec {
namespace {

struct ErrorMgr {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

void OnError(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorMgr*>(cinfo->err);
  std::longjmp(err->jump, 1);
}

void OnMessage(j_common_ptr, int) {}

// A memory source that treats the end of the data as an error: the stock one pads a
// truncated file with an end marker and reports a grey-filled picture as success.
void InitSource(j_decompress_ptr) {}
boolean FillInput(j_decompress_ptr cinfo) {
  ERREXIT(cinfo, JERR_INPUT_EOF);
  return FALSE;
}
void SkipInput(j_decompress_ptr cinfo, long count) {
  jpeg_source_mgr* src = cinfo->src;
  if (count <= 0) return;
  if (std::size_t(count) > src->bytes_in_buffer) ERREXIT(cinfo, JERR_INPUT_EOF);
  src->next_input_byte += count;
  src->bytes_in_buffer -= std::size_t(count);
}
void TermSource(j_decompress_ptr) {}

struct Decompressor {
  jpeg_decompress_struct cinfo{};
  ErrorMgr err{};
  jpeg_source_mgr src{};
  // Work rows live here, so that a longjmp out of libjpeg still frees them.
  std::vector<std::uint8_t> line;
  bool created = false;
  ~Decompressor() {
    if (created) jpeg_destroy_decompress(&cinfo);
  }
  void Setup(const std::uint8_t* d, std::size_t n) {
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = OnError;
    err.pub.emit_message = OnMessage;
    jpeg_create_decompress(&cinfo);
    created = true;
    src.init_source = InitSource;
    src.fill_input_buffer = FillInput;
    src.skip_input_data = SkipInput;
    src.resync_to_restart = jpeg_resync_to_restart;
    src.term_source = TermSource;
    src.next_input_byte = d;
    src.bytes_in_buffer = n;
    cinfo.src = &src;
  }
};

}  // namespace

bool JpegHeader(const std::uint8_t* d, std::size_t n, ImageHeader& h) {
  Decompressor dec;
  if (setjmp(dec.err.jump)) return false;
  dec.Setup(d, n);
  jpeg_read_header(&dec.cinfo, TRUE);
  h.width = dec.cinfo.image_width;
  h.height = dec.cinfo.image_height;
  // A CMYK or YCCK picture is read as RGB.
  h.bits = 8u * std::uint32_t(std::min(dec.cinfo.num_components, 3));
  return true;
}

// The largest DCT scale-down (8, 4, 2) whose result still covers the wanted size on both sides.
// Only scales that divide both sides: a partial last block would stretch the picture a little
// when it is resampled to its shown size.
unsigned ScaleDenominator(std::uint32_t width, std::uint32_t height, std::uint32_t minWidth,
                          std::uint32_t minHeight) {
  if (minWidth == 0 && minHeight == 0) return 1;
  for (unsigned denom : {8u, 4u, 2u}) {
    if (width % denom != 0 || height % denom != 0) continue;
    if (width / denom >= minWidth && height / denom >= minHeight) return denom;
  }
  return 1;
}

namespace {

void GreyPalette(Natural& out) {
  for (int i = 0; i < 256; ++i)
    out.palette[i] = {std::uint8_t(i), std::uint8_t(i), std::uint8_t(i), 0};
  out.colourCount = 256;
}

// Reads the rest of an RGB or grey picture straight into the pixels.
void ReadRows(jpeg_decompress_struct& ci, Natural& out, bool grey) {
  if (grey) GreyPalette(out);
  const std::size_t stride = out.Stride();
  JSAMPROW rows[16];
  while (ci.output_scanline < ci.output_height) {
    const JDIMENSION left = ci.output_height - ci.output_scanline;
    const JDIMENSION batch = left < 16 ? left : 16;
    for (JDIMENSION i = 0; i < batch; ++i)
      rows[i] = out.pixels.get() + stride * (ci.output_scanline + i);
    jpeg_read_scanlines(&ci, rows, batch);
  }
}

// Reads the rest of a CMYK or YCCK picture and converts it: each channel is its ink's absence
// times the black's absence. Adobe's files (those with its marker) store the inks inverted.
void ReadInks(jpeg_decompress_struct& ci, Natural& out, bool grey,
              std::vector<std::uint8_t>& line) {
  const bool inverted = ci.saw_Adobe_marker;
  line.assign(std::size_t(ci.output_width) * 4, 0);
  if (grey) GreyPalette(out);
  const std::size_t stride = out.Stride();
  while (ci.output_scanline < ci.output_height) {
    std::uint8_t* dst = out.pixels.get() + stride * ci.output_scanline;
    JSAMPROW row = line.data();
    jpeg_read_scanlines(&ci, &row, 1);
    const std::uint8_t* s = line.data();
    for (JDIMENSION x = 0; x < ci.output_width; ++x, s += 4) {
      unsigned c = s[0], m = s[1], y = s[2], k = s[3];
      if (!inverted) {
        c = 255 - c;
        m = 255 - m;
        y = 255 - y;
        k = 255 - k;
      }
      const std::uint8_t r = std::uint8_t((c * k + 127) / 255);
      const std::uint8_t g = std::uint8_t((m * k + 127) / 255);
      const std::uint8_t b = std::uint8_t((y * k + 127) / 255);
      if (grey) {
        *dst++ = std::uint8_t((299 * r + 587 * g + 114 * b + 500) / 1000);
      } else {
        *dst++ = r;
        *dst++ = g;
        *dst++ = b;
      }
    }
  }
}

}  // namespace

int JpegDecode(const std::uint8_t* d, std::size_t n, bool grey, Natural& out,
               std::uint32_t minWidth, std::uint32_t minHeight) {
  Decompressor dec;
  // Volatile: survives the longjmp back here.
  Natural* volatile result = &out;
  if (setjmp(dec.err.jump)) {
    result->pixels.reset();
    return kImgBadJpeg;
  }
  dec.Setup(d, n);
  jpeg_read_header(&dec.cinfo, TRUE);
  jpeg_decompress_struct& ci = dec.cinfo;
  if (!SizeAllowed(ci.image_width, ci.image_height)) return kImgBadJpeg;
  // Print-ready files are CMYK or YCCK: libjpeg gives their inks and they are converted here.
  const bool inks = ci.jpeg_color_space == JCS_CMYK || ci.jpeg_color_space == JCS_YCCK;
  ci.out_color_space = inks ? JCS_CMYK : grey ? JCS_GRAYSCALE : JCS_RGB;
  ci.scale_num = 1;
  ci.scale_denom = ScaleDenominator(ci.image_width, ci.image_height, minWidth, minHeight);
  jpeg_start_decompress(&ci);
  if (!out.Alloc(grey ? Natural::Indexed : Natural::Rgb, ci.output_width, ci.output_height))
    return kImgNoMemory;
  if (inks) {
    ReadInks(ci, out, grey, dec.line);
  } else {
    ReadRows(ci, out, grey);
  }
  if (ci.saw_JFIF_marker) {
    out.resolution.found = true;
    out.resolution.x = ci.X_density;
    out.resolution.y = ci.Y_density;
    out.resolution.unit = ci.density_unit;
  }
  jpeg_finish_decompress(&ci);
  return kImgOk;
}

int JpegEncode(const EncodeParams& p, std::vector<std::uint8_t>& out) {
  if (p.bits != 24 && p.bits != 8) return kImgBitDepth;
  jpeg_compress_struct ci{};
  ErrorMgr err{};
  unsigned char* mem = nullptr;
  unsigned long memSize = 0;
  std::vector<std::uint8_t> grey(p.bits == 8 ? p.width : 0);
  ci.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = OnError;
  err.pub.emit_message = OnMessage;
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&ci);
    std::free(mem);
    return kImgBadJpeg;
  }
  jpeg_create_compress(&ci);
  jpeg_mem_dest(&ci, &mem, &memSize);
  ci.image_width = p.width;
  ci.image_height = p.height;
  ci.input_components = p.bits == 24 ? 3 : 1;
  ci.in_color_space = p.bits == 24 ? JCS_RGB : JCS_GRAYSCALE;
  jpeg_set_defaults(&ci);
  jpeg_set_quality(&ci, int(p.jpegQuality > 100 ? 100 : p.jpegQuality), TRUE);
  if (p.progressive) jpeg_simple_progression(&ci);
  ci.write_JFIF_header = TRUE;
  ci.density_unit = UINT8(p.resUnit);
  ci.X_density = UINT16(p.resX > 65535 ? 65535 : p.resX);
  ci.Y_density = UINT16(p.resY > 65535 ? 65535 : p.resY);
  jpeg_start_compress(&ci, TRUE);
  const std::size_t stride = std::size_t(p.width) * std::size_t(ci.input_components);
  while (ci.next_scanline < ci.image_height) {
    const std::uint8_t* src = p.pixels + stride * ci.next_scanline;
    JSAMPROW row;
    if (p.bits == 8) {
      // An 8-bit picture is written as the grey values of its palette colours.
      for (std::uint32_t x = 0; x < p.width; ++x) {
        const PaletteEntry& e = p.palette[src[x]];
        grey[x] = std::uint8_t((299 * e.red + 587 * e.green + 114 * e.blue) / 1000);
      }
      row = grey.data();
    } else {
      row = const_cast<JSAMPROW>(src);
    }
    jpeg_write_scanlines(&ci, &row, 1);
  }
  jpeg_finish_compress(&ci);
  out.assign(mem, mem + memSize);
  jpeg_destroy_compress(&ci);
  std::free(mem);
  return kImgOk;
}

}  // namespace platform::codec
