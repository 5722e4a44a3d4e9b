/*
 * Sits between callers and the per-format codecs: it guesses a type from the bytes, then
 * dispatches header reads, decoding and encoding on that type. A decoder fills a Natural in the
 * form it found, and Finish repacks that to the 1, 8, 24 or 32 bits asked for, moving the buffer
 * over when it already fits. SizeAllowed is the common limit: BufferBytes returns 0 for a refused
 * size or depth, and AllocPixels and EncodeImage take that 0 as failure. Whole files are read into
 * memory, and written under a temporary name that is then renamed.
 */
#include "platform/image/ImageCodec.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/file/ReadFile.h"
#include "platform/image/CodecInternal.h"
#include "platform/shell/TemporaryNames.h"

namespace platform {

// The sides are tested first, so the product is formed only from bounded values.
bool SizeAllowed(std::uint64_t width, std::uint64_t height) {
  return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
         width * height <= kMaxImagePixels;
}

// Rows are packed without padding beyond the last byte: 9 pixels at 1 bit take 2 bytes. An
// unsupported depth gives 0, which BufferBytes passes on as a refusal.
std::size_t RowBytes(std::uint32_t width, std::uint32_t bits) {
  switch (bits) {
    case 1: return (std::size_t(width) + 7) / 8;
    case 8: return width;
    case 24: return std::size_t(width) * 3;
    case 32: return std::size_t(width) * 4;
    default: return 0;
  }
}

std::size_t BufferBytes(std::uint32_t width, std::uint32_t height, std::uint32_t bits) {
  if (!SizeAllowed(width, height)) return 0;
  return RowBytes(width, bits) * height;
}

// The memory is not cleared, so whoever asks for it has to write all of it. An empty block means
// either a refused size or depth, or no memory.
PixelBlock AllocPixels(std::uint32_t width, std::uint32_t height, std::uint32_t bits) {
  const std::size_t n = BufferBytes(width, height, bits);
  if (n == 0) return PixelBlock();
  return PixelBlock(static_cast<std::uint8_t*>(std::malloc(n)));
}

// Long signatures are compared first and the loose ones later, since a few small byte values can
// turn up in other formats too. The length checks keep the comparisons inside the buffer.
ImageType GuessImageType(const std::uint8_t* d, std::size_t n) {
  if (!d || n < 4) return ImageType::Unknown;
  if (n >= 8 && std::memcmp(d, "\x89PNG\r\n\x1a\n", 8) == 0) return ImageType::Png;
  if (d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF) return ImageType::Jpeg;
  if (n >= 6 && (std::memcmp(d, "GIF87a", 6) == 0 || std::memcmp(d, "GIF89a", 6) == 0))
    return ImageType::Gif;
  if (n >= 26 && d[0] == 'B' && d[1] == 'M') return ImageType::Bmp;
  // Classic TIFF and BigTIFF.
  if (std::memcmp(d, "II*\0", 4) == 0 || std::memcmp(d, "MM\0*", 4) == 0 ||
      std::memcmp(d, "II+\0", 4) == 0 || std::memcmp(d, "MM\0+", 4) == 0)
    return ImageType::Tiff;
  if (std::memcmp(d, "8BPS", 4) == 0) return ImageType::Psd;
  if (std::memcmp(d, "\xD7\xCD\xC6\x9A", 4) == 0) return ImageType::Wmf;
  if ((d[0] == 1 || d[0] == 2) && d[1] == 0 && d[2] == 9 && d[3] == 0) return ImageType::Wmf;
  // An enhanced metafile starts with record type 1 and carries its signature at offset 40, so 44
  // bytes are needed.
  if (n >= 44 && d[0] == 1 && d[1] == 0 && d[2] == 0 && d[3] == 0 &&
      std::memcmp(d + 40, " EMF", 4) == 0)
    return ImageType::Emf;
  if (n >= 0x807 && std::memcmp(d + 0x800, "PCD_IPI", 7) == 0) return ImageType::PhotoCd;
  if (n >= 128 && d[0] == 0x0A && d[1] <= 5 && d[2] <= 1 &&
      (d[3] == 1 || d[3] == 2 || d[3] == 4 || d[3] == 8))
    return ImageType::Pcx;
  ImageHeader h;
  // WBMP has no signature, only two leading zero bytes, so its header must also parse. A TGA file
  // can start with the same two zeros; if the parse fails, the footer test below still gets its
  // turn.
  if (d[0] == 0 && d[1] == 0 && codec::WbmpHeader(d, n, h)) return ImageType::Wbmp;
  // The signature fills the last 18 bytes of the file. 44 is the 18-byte header plus the 26-byte
  // footer; a TGA file without a footer stays Unknown.
  if (n >= 44 && std::memcmp(d + n - 18, "TRUEVISION-XFILE.\0", 18) == 0) return ImageType::Tga;
  return ImageType::Unknown;
}

// The type is taken on trust from the caller. Types without a case here, such as Emf and PhotoCd,
// give false.
bool ReadImageHeader(ImageType type, const std::uint8_t* d, std::size_t n, ImageHeader& h) {
  if (!d) return false;
  switch (type) {
    case ImageType::Jpeg: return codec::JpegHeader(d, n, h);
    case ImageType::Png: return codec::PngHeader(d, n, h);
    case ImageType::Tiff: return codec::TiffHeader(d, n, h);
    case ImageType::Bmp: return codec::BmpHeader(d, n, h);
    case ImageType::Pcx: return codec::PcxHeader(d, n, h);
    case ImageType::Tga: return codec::TgaHeader(d, n, h);
    case ImageType::Wbmp: return codec::WbmpHeader(d, n, h);
    case ImageType::Psd: return codec::PsdHeader(d, n, h);
    case ImageType::Wmf: return codec::WmfHeader(d, n, h);
    case ImageType::Gif:
      // The logical screen, which every frame lies within.
      if (n < 10) return false;
      h.width = std::uint32_t(d[6] | d[7] << 8);
      h.height = std::uint32_t(d[8] | d[9] << 8);
      h.bits = 8;
      return h.width > 0 && h.height > 0;
    default: return false;
  }
}

bool ReadTiffPageHeader(const std::uint8_t* d, std::size_t n, std::uint32_t page,
                        ImageHeader& h) {
  return d && codec::TiffPageHeader(d, n, page, h);
}

namespace codec {

// The kind and size are set even when the allocation fails, so only the return value or pixels
// tells whether the picture can be used.
bool Natural::Alloc(Kind k, std::uint32_t w, std::uint32_t h) {
  kind = k;
  width = w;
  height = h;
  pixels = AllocPixels(w, h, k == Indexed ? 8 : k == Rgb ? 24 : 32);
  return bool(pixels);
}

// Takes 1, 2, 4 or 8 bits per index; 8 is a plain copy.
void UnpackRow(const std::uint8_t* src, std::uint32_t bpi, std::uint32_t width,
               std::uint8_t* dst) {
  if (bpi == 8) {
    std::memcpy(dst, src, width);
    return;
  }
  const std::uint32_t perByte = 8 / bpi;
  const std::uint8_t mask = std::uint8_t((1u << bpi) - 1);
  for (std::uint32_t x = 0; x < width; ++x) {
    // The leftmost pixel sits in the highest bits. With 2 bits and x = 5, perByte is 4, so byte 1
    // is shifted right by 8 - 2 * 2 = 4.
    const std::uint32_t shift = 8 - bpi * (x % perByte + 1);
    dst[x] = (src[x / perByte] >> shift) & mask;
  }
}

namespace {

// Brings a decoder's result to the depth that was asked for.
int Finish(Natural& nat, std::uint32_t bits, DecodedImage& out) {
  const std::uint32_t w = nat.width, h = nat.height;
  const std::size_t px = std::size_t(w) * h;
  out.width = w;
  out.height = h;
  out.resolution = nat.resolution;
  out.transparentIndex = nat.transparentIndex;
  std::memcpy(out.palette, nat.palette, sizeof(out.palette));
  out.colourCount = nat.kind == Natural::Indexed ? nat.colourCount : 0;
  const std::uint8_t* s = nat.pixels.get();
  if (bits == 8) {
    if (nat.kind != Natural::Indexed) return kImgBitDepth;
    out.pixels = std::move(nat.pixels);
  } else if (bits == 1) {
    if (nat.kind != Natural::Indexed) return kImgBitDepth;
    PixelBlock p = AllocPixels(w, h, 1);
    if (!p) return kImgNoMemory;
    const std::size_t rb = RowBytes(w, 1);
    // The loop below only sets bits, so the row must start at zero.
    std::memset(p.get(), 0, rb * h);
    for (std::uint32_t y = 0; y < h; ++y) {
      std::uint8_t* row = p.get() + rb * y;
      const std::uint8_t* src = s + std::size_t(w) * y;
      // Only the low bit of an index is kept, with the leftmost pixel in the top bit: x = 10 goes
      // to byte 1, mask 0x20.
      for (std::uint32_t x = 0; x < w; ++x)
        if (src[x] & 1) row[x >> 3] |= std::uint8_t(0x80 >> (x & 7));
    }
    out.pixels = std::move(p);
  } else if (bits == 24) {
    if (nat.kind == Natural::Rgb) {
      out.pixels = std::move(nat.pixels);
    } else {
      PixelBlock p = AllocPixels(w, h, 24);
      if (!p) return kImgNoMemory;
      std::uint8_t* d = p.get();
      if (nat.kind == Natural::Indexed) {
        for (std::size_t i = 0; i < px; ++i, d += 3) {
          const PaletteEntry& e = nat.palette[s[i]];
          d[0] = e.red;
          d[1] = e.green;
          d[2] = e.blue;
        }
      } else {
        // Alpha is dropped, not blended in.
        for (std::size_t i = 0; i < px; ++i, d += 3, s += 4) {
          d[0] = s[0];
          d[1] = s[1];
          d[2] = s[2];
        }
      }
      out.pixels = std::move(p);
    }
  } else if (bits == 32) {
    if (nat.kind == Natural::Rgba) {
      out.pixels = std::move(nat.pixels);
    } else {
      PixelBlock p = AllocPixels(w, h, 32);
      if (!p) return kImgNoMemory;
      std::uint8_t* d = p.get();
      for (std::size_t i = 0; i < px; ++i, d += 4) {
        if (nat.kind == Natural::Indexed) {
          const PaletteEntry& e = nat.palette[s[i]];
          d[0] = e.red;
          d[1] = e.green;
          d[2] = e.blue;
        } else {
          d[0] = s[3 * i];
          d[1] = s[3 * i + 1];
          d[2] = s[3 * i + 2];
        }
        // Sources without alpha become fully opaque, the transparent index included; callers learn
        // of that one through out.transparentIndex.
        d[3] = 255;
      }
      out.pixels = std::move(p);
    }
  } else {
    return kImgBadParam;
  }
  out.bits = bits;
  out.colourCount = (bits <= 8) ? nat.colourCount : 0;
  return kImgOk;
}

}  // namespace
}  // namespace codec

// Leaves out empty on any failure. The minimum size reaches only the JPEG and WMF decoders; the
// others ignore it.
int DecodeImage(ImageType type, const std::uint8_t* d, std::size_t n, std::uint32_t bits,
                std::uint32_t page, DecodedImage& out, std::uint32_t minWidth,
                std::uint32_t minHeight) {
  out = DecodedImage();
  if (!d || n == 0) return kImgBadParam;
  codec::Natural nat;
  int rc = kImgBadParam;
  // The wanted depth is passed to the decoders that can choose their result: grey for JPEG at 8
  // bits, alpha for PNG at 32, indexes for TIFF at 8 or less. Finish settles the rest.
  switch (type) {
    case ImageType::Jpeg: rc = codec::JpegDecode(d, n, bits == 8, nat, minWidth, minHeight); break;
    case ImageType::Png: rc = codec::PngDecode(d, n, bits == 32, nat); break;
    case ImageType::Tiff: rc = codec::TiffDecode(d, n, page, bits <= 8, nat); break;
    case ImageType::Bmp: rc = codec::BmpDecode(d, n, nat); break;
    case ImageType::Pcx: rc = codec::PcxDecode(d, n, nat); break;
    case ImageType::Tga: rc = codec::TgaDecode(d, n, nat); break;
    case ImageType::Wbmp: rc = codec::WbmpDecode(d, n, nat); break;
    case ImageType::Psd: rc = codec::PsdDecode(d, n, nat); break;
    case ImageType::Gif: rc = codec::GifDecode(d, n, nat); break;
    case ImageType::Wmf: rc = codec::WmfDecode(d, n, nat, minWidth, minHeight); break;
    case ImageType::Emf: return kImgBadMetafile;
    default: return kImgBadParam;
  }
  if (rc != kImgOk) return rc;
  if (!nat.pixels) return kImgMisc;
  rc = codec::Finish(nat, bits, out);
  if (rc != kImgOk) out = DecodedImage();
  return rc;
}

std::uint32_t TiffPageCount(const std::uint8_t* d, std::size_t n) {
  return d ? codec::TiffPages(d, n) : 0;
}

// Checks pixels, size, depth and palette for the encoders; GifEncode, for one, reads the palette
// without testing it. WBMP alone may come without one.
int EncodeImage(ImageType type, const EncodeParams& p, std::vector<std::uint8_t>& out) {
  // Encoders append to out, so old content would end up in front of the new file.
  out.clear();
  if (!p.pixels || BufferBytes(p.width, p.height, p.bits) == 0) return kImgBadParam;
  if (p.bits <= 8 && !p.palette && type != ImageType::Wbmp) return kImgBadParam;
  switch (type) {
    case ImageType::Jpeg: return codec::JpegEncode(p, out);
    case ImageType::Png: return codec::PngEncode(p, out);
    case ImageType::Tiff: return codec::TiffEncode(p, out);
    case ImageType::Bmp: return codec::BmpEncode(p, out);
    case ImageType::Pcx: return codec::PcxEncode(p, out);
    case ImageType::Tga: return codec::TgaEncode(p, out);
    case ImageType::Wbmp: return codec::WbmpEncode(p, out);
    case ImageType::Psd: return codec::PsdEncode(p, out);
    case ImageType::Gif: return codec::GifEncode(p, out);
    case ImageType::Wmf: return codec::WmfEncode(p, out);
    case ImageType::Emf: return codec::EmfEncode(p, out);
    default: return kImgBadParam;
  }
}

int ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& out) {
  // A folder, a FIFO or a device never opens as an image: the view would wait on it.
  const int error = ReadRegularFile(path, out, kMaxImageFileBytes);
  // Too large a file and an I/O error count as read failures, any other error as a failure to
  // open.
  if (error == 0) return kImgOk;
  return error == EFBIG || error == EIO ? kImgFileRead : kImgFileOpen;
}

// Writes to a temporary file and renames it over the target, so a failed write leaves the old file
// as it was.
int WriteWholeFile(const std::string& path, const std::vector<std::uint8_t>& data) {
  namespace fs = std::filesystem;
  const fs::path target = fs::u8path(path);
  const fs::path tmp = platform::temporary::PathBeside(path);
  {
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return kImgFileOpen;
    // An empty vector may have a null data pointer, so fwrite is skipped for it. The flush brings
    // out errors that buffering would hide, such as a full disk.
    const bool ok = (data.empty() || std::fwrite(data.data(), 1, data.size(), f) == data.size()) &&
                    std::fflush(f) == 0;
    // fclose stands first in the condition so that the file is closed even after a failed write.
    // Its own result counts too, as it can report a late write error.
    if (std::fclose(f) != 0 || !ok) {
      std::error_code ec;
      fs::remove(tmp, ec);
      return kImgFileWrite;
    }
  }
  std::error_code ec;
  // Replaces an existing target. The error_code form keeps a failure from throwing, so that the
  // temporary file can be removed below.
  fs::rename(tmp, target, ec);
  if (ec) {
    fs::remove(tmp, ec);
    return kImgFileWrite;
  }
  return kImgOk;
}

}  // namespace platform
