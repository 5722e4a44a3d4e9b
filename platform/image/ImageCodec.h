#pragma once
// Decoding and encoding of raster files from and into memory: JPEG (libjpeg-turbo), PNG
// (libpng), TIFF (libtiff), and BMP, GIF, PCX, TGA, WBMP and PSD by codecs of our own. Windows
// metafiles: WMF renders through gdk-pixbuf's metafile loader, EMF is written but not read.
//
// Decoders are bounded: declared sizes are checked against kMaxImageSide and
// kMaxImagePixels before anything is allocated, and truncated or damaged data is an error,
// never a partial picture.
//
// Pixel layout is that of CRasterImage: rows top down without padding; 1-bit packed MSB first,
// 8-bit palette indexes, 24-bit R,G,B, 32-bit R,G,B,A. Palettes are B,G,R,reserved.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace platform {

constexpr std::uint32_t kMaxImageSide = 65535;
constexpr std::uint64_t kMaxImagePixels = 1ull << 27;  // 134M pixels, 512 MiB at 32 bits
constexpr std::size_t kMaxImageFileBytes = std::size_t(1) << 30;

// The file types that content sniffing tells apart (codes of the imaging kit it replaces).
enum class ImageType : int {
  Unknown = 0,
  Bmp = 1,
  Gif = 2,
  Jpeg = 3,
  Png = 4,
  Pcx = 5,
  Tiff = 6,
  Wmf = 7,
  Emf = 8,
  Psd = 10,
  Wbmp = 13,
  Tga = 14,
  PhotoCd = 16,
};

// Error codes, the same numbers as the designer's KitErrorCode.
enum ImageError : int {
  kImgOk = 0,
  kImgNoMemory = 1,
  kImgFileOpen = 2,
  kImgFileRead = 3,
  kImgFileWrite = 4,
  kImgBadParam = 5,
  kImgBadBmp = 6,
  kImgBadRle = 7,
  kImgBadJpeg = 9,
  kImgBadPng = 15,
  kImgPngInternal = 16,
  kImgMisc = 17,
  kImgTiffInternal = 19,
  kImgBadTiff = 20,
  kImgBadPcx = 22,
  kImgBadMetafile = 27,
  kImgBitDepth = 28,
  kImgBufferTooSmall = 30,
  kImgBadTga = 32,
};

struct PaletteEntry {
  std::uint8_t blue = 0, green = 0, red = 0, reserved = 0;
};

struct FreeDeleter {
  void operator()(std::uint8_t* p) const { std::free(p); }
};
// Pixel blocks that the codecs allocate; CRasterImage adopts them as kit-owned (freed with free).
using PixelBlock = std::unique_ptr<std::uint8_t, FreeDeleter>;

// Row bytes and buffer size of the layout above; 0 when a side or the pixel count is beyond the
// caps or the depth is not 1, 8, 24 or 32.
std::size_t RowBytes(std::uint32_t width, std::uint32_t bits);
std::size_t BufferBytes(std::uint32_t width, std::uint32_t height, std::uint32_t bits);
bool SizeAllowed(std::uint64_t width, std::uint64_t height);
// A block of BufferBytes(width, height, bits) bytes, null when not allowed or out of memory.
PixelBlock AllocPixels(std::uint32_t width, std::uint32_t height, std::uint32_t bits);

ImageType GuessImageType(const std::uint8_t* data, std::size_t size);

struct ImageHeader {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t bits = 0;      // bits per pixel as stored (all channels)
  int pngColourType = -1;      // PNG only
  int psdColourMode = -1;      // PSD only
  bool alpha = false;          // TIFF: an alpha sample follows the colours
};
bool ReadImageHeader(ImageType type, const std::uint8_t* data, std::size_t size,
                     ImageHeader& header);
// The header of one page (directory) of a TIFF.
bool ReadTiffPageHeader(const std::uint8_t* data, std::size_t size, std::uint32_t page,
                        ImageHeader& header);

// Resolution as stored. unit: JPEG 0 none, 1 inch, 2 cm; BMP/PNG perMetre true when the values
// are pixels per metre; TIFF 1 none, 2 inch, 3 cm.
struct StoredResolution {
  bool found = false;
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  std::uint32_t unit = 0;
  bool perMetre = false;
};

struct DecodedImage {
  PixelBlock pixels;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t bits = 0;
  PaletteEntry palette[256];
  std::uint32_t colourCount = 0;
  std::int32_t transparentIndex = -1;  // GIF
  StoredResolution resolution;
};

// bits: 24 (RGB), 32 (RGBA), 8 (palette indexes with palette; for JPEG a grey ramp) or
// 1 (packed, sources of 1 bit only). page: TIFF directory.
// minWidth/minHeight (0: full size): a picture that will be shown smaller may come back scaled
// down while it stays at least this large on both sides (JPEG's DCT scaling); a WMF renders
// at exactly that size; other formats always decode at full size.
int DecodeImage(ImageType type, const std::uint8_t* data, std::size_t size, std::uint32_t bits,
                std::uint32_t page, DecodedImage& out, std::uint32_t minWidth = 0,
                std::uint32_t minHeight = 0);
std::uint32_t TiffPageCount(const std::uint8_t* data, std::size_t size);

struct EncodeParams {
  const std::uint8_t* pixels = nullptr;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t bits = 24;
  const PaletteEntry* palette = nullptr;
  std::uint32_t colourCount = 0;
  // Resolution in the format's own terms (see StoredResolution); resUnit as stored.
  std::uint32_t resX = 0;
  std::uint32_t resY = 0;
  std::uint32_t resUnit = 0;
  std::uint32_t jpegQuality = 75;
  bool progressive = false;    // JPEG
  bool interlaced = false;     // PNG (Adam7)
  bool rle = false;            // 8-bit BMP
  std::uint32_t tiffCompression = 1;
  std::int32_t transparentIndex = -1;  // GIF
};
int EncodeImage(ImageType type, const EncodeParams& params, std::vector<std::uint8_t>& out);

// Reads a whole file of at most kMaxImageFileBytes; kImgFileOpen or kImgFileRead on failure.
int ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& out);
// Writes through a temporary file beside path that is renamed over it.
int WriteWholeFile(const std::string& path, const std::vector<std::uint8_t>& data);

}  // namespace platform
