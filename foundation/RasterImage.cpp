/*
 * Turns image files and memory blocks into a pixel buffer with palette, and writes that buffer
 * back out in a chosen format. A load empties the picture, finds a format code from the bytes or
 * the name, and hands over to ReadFromSource, which decodes at the depth that code stands for and
 * adopts the decoder's buffer. A save goes through Encode, which converts to the depth the format
 * needs, in a temporary if necessary, and passes pixels and options to the platform encoder. The
 * buffer sits in one of two pointers according to how it was allocated, and Free releases each in
 * its own way.
 */
#include "foundation/RasterImage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "foundation/RasterImageInternal.h"
#include "foundation/StringUtil.h"
#include "platform/image/ImageCodec.h"
#include "platform/image/ImageMetadata.h"

using platform::ImageType;

namespace {

// ReadFromSource and ParamsFor cast palette pointers between these two types, so the entries must
// have the same size.
static_assert(sizeof(RasterPaletteEntry) == sizeof(platform::PaletteEntry));

// A 16-bit RGBA page has alpha as much as an 8-bit one does.
std::uint32_t TiffFormatOf(const platform::ImageHeader& h) {
  // Alpha is tested before depth, so a 64-bit page with alpha does not end up as plain
  // IMGFMT_TIFF. Without alpha, 24 bits give IMGFMT_TIFF, 4 bits IMGFMT_TIFF8 and 1 bit
  // IMGFMT_TIFF1.
  if (h.bits == 32 || h.alpha) return IMGFMT_TIFF_ALPHA;
  if (h.bits > 8) return IMGFMT_TIFF;
  return h.bits == 1 ? IMGFMT_TIFF1 : IMGFMT_TIFF8;
}

bool IsTiffFormat(std::uint32_t f) {
  return f == IMGFMT_TIFF || f == IMGFMT_TIFF8 || f == IMGFMT_TIFF_ALPHA || f == IMGFMT_TIFF1;
}

// Pages of one TIFF may differ in depth: a detected format is that of the page asked for.
std::uint32_t FormatOfPage(const std::uint8_t* d, std::size_t n, std::uint32_t format,
                           std::uint32_t page) {
  // Page 0 needs no second look, as DetectFormat has already used the file's header. If the header
  // of a later page cannot be read, the detected format stands and the decoder reports the
  // failure, if there is one.
  platform::ImageHeader h;
  if (page == 0 || !IsTiffFormat(format) || !platform::ReadTiffPageHeader(d, n, page, h))
    return format;
  return TiffFormatOf(h);
}

// Folds the depth variants of a format into the one type the platform codec knows; the depth
// travels separately, through ReadDepth when reading and EncodeParams when writing.
ImageType TypeOfFormat(std::uint32_t format) {
  switch (format) {
    case IMGFMT_JPEG: case IMGFMT_JPEG_GREY: return ImageType::Jpeg;
    case IMGFMT_BMP: case IMGFMT_BMP8: case IMGFMT_BMP1: return ImageType::Bmp;
    case IMGFMT_PCX: case IMGFMT_PCX8: return ImageType::Pcx;
    case IMGFMT_PNG: case IMGFMT_PNG8: case IMGFMT_PNG_ALPHA: case IMGFMT_PNG1: return ImageType::Png;
    case IMGFMT_TIFF: case IMGFMT_TIFF8: case IMGFMT_TIFF_ALPHA: case IMGFMT_TIFF1: return ImageType::Tiff;
    case IMGFMT_TGA: case IMGFMT_TGA8: return ImageType::Tga;
    case IMGFMT_PSD: case IMGFMT_PSD8: return ImageType::Psd;
    case IMGFMT_WBMP: return ImageType::Wbmp;
    case IMGFMT_GIF: return ImageType::Gif;
    case IMGFMT_WMF: return ImageType::Wmf;
    case IMGFMT_EMF: return ImageType::Emf;
    case IMGFMT_PHOTOCD: return ImageType::PhotoCd;
    default: return ImageType::Unknown;
  }
}

// Depth that the reader of a format delivers; 0 when there is no reader.
std::uint32_t ReadDepth(std::uint32_t format) {
  // The code decides the depth, not the file: a PNG with alpha read as IMGFMT_PNG arrives in 24
  // bits. WBMP arrives as 8 bits per pixel although it has two colours.
  switch (format) {
    case IMGFMT_JPEG: case IMGFMT_BMP: case IMGFMT_PCX: case IMGFMT_PNG: case IMGFMT_TIFF:
    case IMGFMT_TGA: case IMGFMT_PSD: case IMGFMT_WMF: return 24;
    case IMGFMT_JPEG_GREY: case IMGFMT_BMP8: case IMGFMT_PCX8: case IMGFMT_PNG8:
    case IMGFMT_TIFF8: case IMGFMT_TGA8: case IMGFMT_PSD8: case IMGFMT_WBMP: case IMGFMT_GIF:
      return 8;
    case IMGFMT_PNG_ALPHA: case IMGFMT_TIFF_ALPHA: return 32;
    case IMGFMT_TIFF1: case IMGFMT_PNG1: case IMGFMT_BMP1: return 1;
    default: return 0;
  }
}

}  // namespace

CRasterImage::CRasterImage() = default;

CRasterImage::~CRasterImage() { Free(); }

// The two buffers come from different allocators, malloc and new[], and must go back to the
// matching one. Palette entries, format, resolutions, source name and save options survive;
// callers that need them reset do so themselves, as the load methods do with the transparent
// index.
void CRasterImage::Free() {
  if (m_pKitBuffer) std::free(m_pKitBuffer);
  delete[] m_pOwnBuffer;
  m_pKitBuffer = nullptr;
  m_pOwnBuffer = nullptr;
  m_nWidth = m_nHeight = m_nBitsPerPixel = m_nColourCount = 0;
}

std::uint32_t CRasterImage::GetRowBytes() const {
  return std::uint32_t(platform::RowBytes(m_nWidth, m_nBitsPerPixel));
}

std::size_t CRasterImage::CalcBufferSize(std::uint32_t width, std::uint32_t height,
                                         std::uint32_t bits) {
  return platform::BufferBytes(width, height, bits);
}

// The old picture is gone even when this fails, so a failed call leaves an empty picture. The new
// pixels are not initialised, and the colour count stays 0 until the caller sets a palette.
int CRasterImage::Allocate(std::uint32_t width, std::uint32_t height, std::uint32_t bits) {
  Free();
  const std::size_t size = CalcBufferSize(width, height, bits);
  // A size of 0 is how the calculation reports dimensions that give no usable buffer, and it is
  // treated like a failed allocation.
  if (size == 0) return KITERR_MEMORY;
  m_pOwnBuffer = new (std::nothrow) std::uint8_t[size];
  if (!m_pOwnBuffer) return KITERR_MEMORY;
  m_bKitOwned = false;
  m_nWidth = width;
  m_nHeight = height;
  m_nBitsPerPixel = bits;
  return KITERR_NONE;
}

int CRasterImage::Allocate(RasterSize size, std::uint32_t bits) {
  // Checked before the casts, because -1 would become 4294967295 as an unsigned width. Free makes
  // this failure leave the same empty picture as the other overload.
  if (size.cx <= 0 || size.cy <= 0) {
    Free();
    return KITERR_MEMORY;
  }
  return Allocate(std::uint32_t(size.cx), std::uint32_t(size.cy), bits);
}

// Takes ownership of a buffer that must come from new[], as Free uses delete[] on it. It must not
// be the buffer this picture already holds, because Free runs before the pointer is stored. A null
// buffer is refused before that, so the present picture survives the error.
int CRasterImage::AttachBuffer(std::uint8_t* buffer, std::uint32_t width, std::uint32_t height,
                               std::uint32_t bits, std::uint32_t colourCount,
                               const RasterPaletteEntry* palette) {
  if (!buffer) return KITERR_BAD_PARAM;
  Free();
  m_pOwnBuffer = buffer;
  m_bKitOwned = false;
  m_nWidth = width;
  m_nHeight = height;
  m_nBitsPerPixel = bits;
  // The limit keeps the copy below within 256 palette entries. Without a palette the count is
  // still set and the entries already in m_Palette remain.
  m_nColourCount = std::min<std::uint32_t>(colourCount, 256);
  if (palette) std::memcpy(m_Palette, palette, m_nColourCount * sizeof(RasterPaletteEntry));
  return KITERR_NONE;
}

// The counterpart of AttachBuffer for memory from malloc: the buffer goes into m_pKitBuffer, which
// Free releases with std::free. A buffer passed to the wrong one of the two would be released by
// the wrong allocator.
int CRasterImage::AttachKitBuffer(std::uint8_t* buffer, std::uint32_t width,
                                  std::uint32_t height, std::uint32_t bits,
                                  std::uint32_t colourCount, const RasterPaletteEntry* palette) {
  if (!buffer) return KITERR_BAD_PARAM;
  Free();
  m_pKitBuffer = buffer;
  m_bKitOwned = true;
  m_nWidth = width;
  m_nHeight = height;
  m_nBitsPerPixel = bits;
  m_nColourCount = std::min<std::uint32_t>(colourCount, 256);
  if (palette) std::memcpy(m_Palette, palette, m_nColourCount * sizeof(RasterPaletteEntry));
  return KITERR_NONE;
}

// Moves the pixels by passing the pointers on, without a copy, and leaves the other picture empty.
// Palette, format and read resolution come along; source name, TIFF page, transparent index and
// write options stay as they were here.
int CRasterImage::TakeOver(CRasterImage& other) {
  // Without this test Free would destroy the very pixels that are to be taken over.
  if (&other == this) return KITERR_NONE;
  if (other.IsEmpty()) return KITERR_BAD_PARAM;
  Free();
  m_bKitOwned = other.m_bKitOwned;
  m_pKitBuffer = other.m_pKitBuffer;
  m_pOwnBuffer = other.m_pOwnBuffer;
  // Cleared before other.Free() below, which would otherwise release the buffer this picture now
  // owns.
  other.m_pKitBuffer = nullptr;
  other.m_pOwnBuffer = nullptr;
  m_nWidth = other.m_nWidth;
  m_nHeight = other.m_nHeight;
  m_nBitsPerPixel = other.m_nBitsPerPixel;
  m_nColourCount = std::min<std::uint32_t>(other.m_nColourCount, 256);
  std::memcpy(m_Palette, other.m_Palette, m_nColourCount * sizeof(RasterPaletteEntry));
  m_nFormat = other.m_nFormat;
  m_nReadXRes = other.m_nReadXRes;
  m_nReadYRes = other.m_nReadYRes;
  m_nReadResUnit = other.m_nReadResUnit;
  other.Free();
  return KITERR_NONE;
}

// Makes a deep copy, into a new[] buffer even if the source holds a malloc one. An empty source is
// refused with this picture untouched, but a failed allocation leaves it empty, since Allocate
// frees first.
int CRasterImage::CopyFrom(const CRasterImage& other) {
  if (&other == this) return KITERR_NONE;
  if (other.IsEmpty()) return KITERR_BAD_PARAM;
  const int rc = Allocate(other.m_nWidth, other.m_nHeight, other.m_nBitsPerPixel);
  if (rc != KITERR_NONE) return rc;
  std::memcpy(GetPixels(), other.GetPixels(),
              CalcBufferSize(m_nWidth, m_nHeight, m_nBitsPerPixel));
  CopyAttributes(other);
  return KITERR_NONE;
}

// Also sets the depth, so the pixels here must already be laid out at the other picture's bits per
// pixel, as they are in CopyFrom. Where the depths differ, CopyInfo is the one to use.
void CRasterImage::CopyAttributes(const CRasterImage& other) {
  m_nColourCount = std::min<std::uint32_t>(other.m_nColourCount, 256);
  std::memcpy(m_Palette, other.m_Palette, m_nColourCount * sizeof(RasterPaletteEntry));
  m_nBitsPerPixel = other.m_nBitsPerPixel;
  CopyInfo(other);
}

// Carries over where the picture came from, not how it is to be saved: write resolution, JPEG
// quality, compression and transparent index keep their values here.
void CRasterImage::CopyInfo(const CRasterImage& other) {
  m_nReadXRes = other.m_nReadXRes;
  m_nReadYRes = other.m_nReadYRes;
  m_nReadResUnit = other.m_nReadResUnit;
  if (&other != this) m_strSourceName = other.m_strSourceName;
  m_nTiffPage = other.m_nTiffPage;
  m_nFormat = other.m_nFormat;
}

// ------------------------------------------------------------------ formats

std::uint32_t CRasterImage::FormatFromExtension(const std::string& name) {
  // Looks at the text from the last dot on, in lower case, so "a.b.JPG" gives IMGFMT_JPEG. A dot
  // in a directory name does no harm: "my.dir/file" yields ".dir/file", which matches nothing. The
  // result is the basic code, without a depth variant.
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return IMGFMT_UNKNOWN;
  const std::string ext = AsciiLower(name.substr(dot));
  if (ext == ".bmp") return IMGFMT_BMP;
  if (ext == ".gif") return IMGFMT_GIF;
  if (ext == ".wbmp" || ext == ".wbm") return IMGFMT_WBMP;
  if (ext == ".tga") return IMGFMT_TGA;
  if (ext == ".jpeg" || ext == ".jpg") return IMGFMT_JPEG;
  if (ext == ".tif" || ext == ".tiff") return IMGFMT_TIFF;
  if (ext == ".pcx") return IMGFMT_PCX;
  if (ext == ".png") return IMGFMT_PNG;
  if (ext == ".wmf") return IMGFMT_WMF;
  if (ext == ".emf") return IMGFMT_EMF;
  return IMGFMT_UNKNOWN;
}

// Works in two steps: the leading type comes from the content, with the name consulted when the
// content is not recognised, and then the header picks the depth variant. A JPEG named "x.png" is
// therefore still read as JPEG.
std::uint32_t CRasterImage::DetectFormat(const void* data, std::size_t size,
                                         const std::string& name) {
  const auto* d = static_cast<const std::uint8_t*>(data);
  std::uint32_t format;
  switch (platform::GuessImageType(d, size)) {
    case ImageType::Bmp: format = IMGFMT_BMP; break;
    case ImageType::Gif: format = IMGFMT_GIF; break;
    case ImageType::Jpeg: format = IMGFMT_JPEG; break;
    case ImageType::Png: format = IMGFMT_PNG; break;
    case ImageType::Pcx: format = IMGFMT_PCX; break;
    case ImageType::Tiff: format = IMGFMT_TIFF; break;
    case ImageType::Wmf: format = IMGFMT_WMF; break;
    case ImageType::Emf: format = IMGFMT_EMF; break;
    case ImageType::Psd: format = IMGFMT_PSD; break;
    case ImageType::Wbmp: format = IMGFMT_WBMP; break;
    case ImageType::Tga: format = IMGFMT_TGA; break;
    case ImageType::PhotoCd: format = IMGFMT_PHOTOCD; break;
    default: format = name.empty() ? IMGFMT_UNKNOWN : FormatFromExtension(name); break;
  }
  platform::ImageHeader h;
  // Without a readable header the basic code stands, and ReadDepth then settles the depth: 24 bits
  // for IMGFMT_PNG, for example.
  if (!d || !platform::ReadImageHeader(TypeOfFormat(format), d, size, h)) return format;
  switch (format) {
    case IMGFMT_JPEG: return h.bits <= 8 ? IMGFMT_JPEG_GREY : IMGFMT_JPEG;
    case IMGFMT_BMP: return h.bits > 8 ? IMGFMT_BMP : h.bits == 1 ? IMGFMT_BMP1 : IMGFMT_BMP8;
    case IMGFMT_PCX: return h.bits <= 8 ? IMGFMT_PCX8 : IMGFMT_PCX;
    case IMGFMT_PNG:
      // One bit is tested before the colour type, so a two-colour palette PNG becomes IMGFMT_PNG1
      // and not IMGFMT_PNG8. Type 6 is RGBA and type 3 is palette in the PNG standard; an 8-bit
      // grey PNG, type 0, falls through and is read as 24 bits.
      if (h.bits == 1) return IMGFMT_PNG1;
      if (h.pngColourType == 6) return IMGFMT_PNG_ALPHA;
      if (h.bits <= 8 && h.pngColourType == 3) return IMGFMT_PNG8;
      return IMGFMT_PNG;
    case IMGFMT_TIFF: return TiffFormatOf(h);
    case IMGFMT_TGA: return h.bits <= 8 ? IMGFMT_TGA8 : IMGFMT_TGA;
    case IMGFMT_PSD:
      // In the PSD format these modes are bitmap, greyscale, indexed and duotone, which have a
      // single colour channel and so fit 8 bits.
      return (h.psdColourMode == 0 || h.psdColourMode == 1 || h.psdColourMode == 2 ||
              h.psdColourMode == 8)
                 ? IMGFMT_PSD8
                 : IMGFMT_PSD;
    default: return format;
  }
}

// Reads the size from the header without decoding pixels. RasterSize holds ints, so sizes of 0 or
// above INT32_MAX are refused, and stored is left alone on failure. The loaded picture can differ
// in height, because ReadFromSource stretches some TIFF pages.
bool CRasterImage::ReadStoredSize(const void* data, std::size_t size, const std::string& path,
                                  RasterSize& stored) {
  const auto* d = static_cast<const std::uint8_t*>(data);
  platform::ImageHeader h;
  if (!d || !platform::ReadImageHeader(TypeOfFormat(DetectFormat(d, size, path)), d, size, h) ||
      h.width == 0 || h.height == 0 || h.width > INT32_MAX || h.height > INT32_MAX)
    return false;
  stored = {int(h.width), int(h.height)};
  return true;
}

// An unreadable file gives IMGFMT_UNKNOWN even if its extension is a known one, since the name is
// consulted after the bytes have been read.
std::uint32_t CRasterImage::FormatFromFile(const std::string& path) {
  std::vector<std::uint8_t> data;
  if (path.empty() || platform::ReadWholeFile(path, data) != 0) return IMGFMT_UNKNOWN;
  return DetectFormat(data.data(), data.size(), path);
}

// Returns 0 both for a file that cannot be read and for one that is not a TIFF, so callers cannot
// tell the two apart.
std::uint32_t CRasterImage::GetTiffPageCount(const std::string& path) {
  std::vector<std::uint8_t> data;
  if (path.empty() || platform::ReadWholeFile(path, data) != 0) return 0;
  const std::uint32_t f = DetectFormat(data.data(), data.size(), path);
  if (f != IMGFMT_TIFF && f != IMGFMT_TIFF8 && f != IMGFMT_TIFF_ALPHA && f != IMGFMT_TIFF1)
    return 0;
  return platform::TiffPageCount(data.data(), data.size());
}

// Appends the texts found, in the order of the key list, without clearing the vector. Missing
// entries leave no gap, so a position does not tell which key a text belongs to. The result says
// whether something was added by this call.
bool CRasterImage::ReadExifTexts(const std::string& path, std::vector<std::string>& texts) {
  std::vector<std::uint8_t> data;
  if (path.empty() || platform::ReadWholeFile(path, data) != 0) return false;
  bool any = false;
  for (int key : {platform::kExifImageDescription, platform::kExifMake, platform::kExifModel,
                  platform::kExifDateTime, platform::kExifCopyright}) {
    std::string text;
    if (!platform::ReadExifText(data.data(), data.size(), key, text)) continue;
    texts.push_back(std::move(text));
    any = true;
  }
  return any;
}

bool CRasterImage::ReadIptcText(const std::string& path, std::vector<std::string>& texts) {
  std::vector<std::uint8_t> data;
  if (path.empty() || platform::ReadWholeFile(path, data) != 0) return false;
  std::string text;
  if (!platform::ReadIptcRecord(data.data(), data.size(), text)) return false;
  texts.push_back(std::move(text));
  return true;
}

// ------------------------------------------------------------------ loading

int CRasterImage::ReadFromSource(const std::uint8_t* data, std::size_t size,
                                 std::uint32_t format, std::uint32_t tiffPage,
                                 RasterSize atLeast) {
  // Enhanced metafiles and Photo CD have no reader here; unknown codes read nothing. Neither is
  // a success: the picture would be empty.
  if (format == IMGFMT_EMF) return KITERR_BAD_METAFILE;
  // The format code fixes both the decoder and the depth it must deliver. The load methods have
  // already emptied the picture, so the early returns here leave it empty.
  const std::uint32_t bits = ReadDepth(format);
  if (bits == 0) return KITERR_BAD_PARAM;
  platform::DecodedImage dec;
  // Negative sizes become 0 before the cast, which would otherwise turn -1 into 4294967295.
  const int rc = platform::DecodeImage(TypeOfFormat(format), data, size, bits, tiffPage, dec,
                                       std::uint32_t(std::max(atLeast.cx, 0)),
                                       std::uint32_t(std::max(atLeast.cy, 0)));
  if (rc != 0) return rc;

  // Resolution as this class keeps it.
  const platform::StoredResolution& r = dec.resolution;
  // Formats without a case below keep 300 by 300 with no unit. JPEG, BMP, PNG and TIFF report 0 by
  // 0 instead when the file stores no resolution.
  std::uint32_t rx = 300, ry = 300, unit = RESUNIT_NONE;
  switch (TypeOfFormat(format)) {
    case ImageType::Jpeg:
      rx = r.found ? r.x : 0;
      ry = r.found ? r.y : 0;
      // JFIF counts 1 as inch and 2 as centimetre, while the TIFF tag below uses 2 and 3 for the
      // same units.
      unit = r.unit == 1 ? RESUNIT_INCH : r.unit == 2 ? RESUNIT_CM : RESUNIT_NONE;
      break;
    case ImageType::Bmp:
    case ImageType::Png:
      rx = r.found ? r.x : 0;
      ry = r.found ? r.y : 0;
      if (r.found && r.perMetre) {
        // Per metre becomes per centimetre with the fraction cut off: 300 dpi is stored as 11811
        // per metre, kept as 118 and written again as 11800.
        rx /= 100;
        ry /= 100;
        unit = RESUNIT_CM;
      }
      break;
    case ImageType::Tiff:
      rx = r.found ? r.x : 0;
      ry = r.found ? r.y : 0;
      unit = r.unit == 2 ? RESUNIT_INCH : r.unit == 3 ? RESUNIT_CM : RESUNIT_NONE;
      break;
    default: break;
  }
  // The write values follow the read ones, so a picture saved after loading keeps its resolution
  // unless a caller sets another.
  m_nReadXRes = m_nWriteXRes = rx;
  m_nReadYRes = m_nWriteYRes = ry;
  m_nReadResUnit = m_nWriteResUnit = unit;

  std::uint32_t colours = dec.colourCount;
  // These formats get a fixed count whatever the decoder reported: 256 for grey JPEG, 8-bit TIFF
  // and GIF, 2 for WBMP and one-bit TIFF. Above 8 bits there is no palette, so the count is 0.
  if (format == IMGFMT_JPEG_GREY || format == IMGFMT_TIFF8 || format == IMGFMT_GIF) colours = 256;
  if (format == IMGFMT_WBMP || format == IMGFMT_TIFF1) colours = 2;
  if (bits > 8) colours = 0;
  // release() hands the buffer over for good; Free will later return it with std::free. The
  // palette is copied, so dec may go out of scope.
  AttachKitBuffer(dec.pixels.release(), dec.width, dec.height, bits, colours,
                  reinterpret_cast<const RasterPaletteEntry*>(dec.palette));
  m_nFormat = format;
  // For other formats the index keeps the -1 that the load methods set before coming here.
  if (format == IMGFMT_GIF) m_nTransparentIndex = dec.transparentIndex;
  if (format == IMGFMT_TIFF || format == IMGFMT_TIFF8 || format == IMGFMT_TIFF_ALPHA ||
      format == IMGFMT_TIFF1)
    m_nTiffPage = tiffPage;

  // Fax pages and the like store a non-square pixel aspect: stretch to square pixels.
  if ((format == IMGFMT_TIFF || format == IMGFMT_TIFF8) && m_nReadXRes != m_nReadYRes &&
      m_nReadXRes != 0 && m_nReadYRes != 0) {
    // A page of 204 by 98 dpi has a ratio of 0.48, so 1000 rows become 2081. At 204 by 196 the
    // ratio is 0.96, within the tolerance of 0.25, and the page is left as it is. One-bit and
    // alpha TIFFs do not reach this step.
    const double ratio = double(m_nReadYRes) / double(m_nReadXRes);
    if (std::fabs(1.0 - ratio) > 0.25) {
      const double newHeight = std::floor(double(m_nHeight) / ratio);
      if (newHeight >= 1 && platform::SizeAllowed(m_nWidth, std::uint64_t(newHeight)))
        Resize({int(m_nWidth), int(newHeight)}, RESAMPLE_BILINEAR);
    }
  }
  return KITERR_NONE;
}

int CRasterImage::LoadFromFile(const std::string& path, bool keepAlpha, std::uint32_t format,
                               std::uint32_t tiffPage) {
  // Emptying first means that an early error return does not leave the previous picture looking
  // like the new one.
  Free();
  m_nTransparentIndex = -1;
  if (path.empty()) return KITERR_FILE_OPEN;
  std::vector<std::uint8_t> data;
  const int rc = platform::ReadWholeFile(path, data);
  if (rc != 0) return rc;
  if (format == IMGFMT_UNKNOWN)
    format = FormatOfPage(data.data(), data.size(), DetectFormat(data.data(), data.size(), path),
                          tiffPage);
  if (format == IMGFMT_UNKNOWN) return KITERR_BAD_PARAM;
  // Choosing the plain code makes the decoder deliver 24 bits instead of 32. This applies to PNG;
  // a TIFF with alpha stays at 32 bits whatever keepAlpha says.
  if (!keepAlpha && format == IMGFMT_PNG_ALPHA) format = IMGFMT_PNG;
  const int read = ReadFromSource(data.data(), data.size(), format, tiffPage);
  // The name is set even if decoding failed, though not when the file could not be read or its
  // format was unknown.
  m_strSourceName = path;
  if (read != KITERR_NONE) Free();
  return read;
}

int CRasterImage::LoadFromFileForSize(const std::string& path, RasterSize atLeast,
                                      bool keepAlpha) {
  Free();
  m_nTransparentIndex = -1;
  if (path.empty()) return KITERR_FILE_OPEN;
  std::vector<std::uint8_t> data;
  const int rc = platform::ReadWholeFile(path, data);
  if (rc != 0) return rc;
  // No format or page can be passed here: the format is detected and page 0 is read. atLeast goes
  // through to the decoder, so the result may have another size than asked for.
  std::uint32_t format = DetectFormat(data.data(), data.size(), path);
  if (format == IMGFMT_UNKNOWN) return KITERR_BAD_PARAM;
  if (!keepAlpha && format == IMGFMT_PNG_ALPHA) format = IMGFMT_PNG;
  const int read = ReadFromSource(data.data(), data.size(), format, 0, atLeast);
  m_strSourceName = path;
  if (read != KITERR_NONE) Free();
  return read;
}

int CRasterImage::LoadFromMemoryForSize(const void* data, std::size_t size, RasterSize atLeast,
                                        bool keepAlpha) {
  Free();
  m_nTransparentIndex = -1;
  if (!data || size == 0) return KITERR_BAD_PARAM;
  const auto* d = static_cast<const std::uint8_t*>(data);
  // There is no name to fall back on, so a type that the bytes do not reveal is an error here,
  // while LoadFileBytesForSize can still go by the extension.
  std::uint32_t format = DetectFormat(d, size, std::string());
  if (format == IMGFMT_UNKNOWN) return KITERR_BAD_PARAM;
  if (format == IMGFMT_WMF || format == IMGFMT_EMF) return KITERR_BAD_METAFILE;
  if (!keepAlpha && format == IMGFMT_PNG_ALPHA) format = IMGFMT_PNG;
  const int read = ReadFromSource(d, size, format, 0, atLeast);
  m_strSourceName = "memory";
  if (read != KITERR_NONE) Free();
  return read;
}

// For file contents the caller has already read: path is not opened, but helps detection and
// becomes the source name. Unlike the plain memory loaders it lets WMF through to the decoder.
int CRasterImage::LoadFileBytesForSize(const void* data, std::size_t size,
                                       const std::string& path, RasterSize atLeast,
                                       bool keepAlpha) {
  Free();
  m_nTransparentIndex = -1;
  if (!data || size == 0) return KITERR_BAD_PARAM;
  const auto* d = static_cast<const std::uint8_t*>(data);
  std::uint32_t format = DetectFormat(d, size, path);
  if (format == IMGFMT_UNKNOWN) return KITERR_BAD_PARAM;
  if (!keepAlpha && format == IMGFMT_PNG_ALPHA) format = IMGFMT_PNG;
  const int read = ReadFromSource(d, size, format, 0, atLeast);
  m_strSourceName = path;
  if (read != KITERR_NONE) Free();
  return read;
}

int CRasterImage::LoadFileBytesScaled(const void* data, std::size_t size,
                                      const std::string& path, RasterSize shown, int mode,
                                      bool keepAlpha) {
  if (shown.cx <= 0 || shown.cy <= 0) {
    Free();
    return KITERR_BAD_PARAM;
  }
  const bool metafile = data && DetectFormat(data, size, path) == IMGFMT_WMF;
  // Bitmaps are asked for at twice the shown size, so that Resize has pixels to work from: 200 by
  // 100 asks for 400 by 200. A WMF is asked for at the shown size itself. The doubling is done in
  // 64 bits and capped, as it could overflow an int.
  const RasterSize atLeast =
      metafile ? shown : RasterSize{int(std::min<std::int64_t>(2 * std::int64_t(shown.cx), INT32_MAX)),
                                    int(std::min<std::int64_t>(2 * std::int64_t(shown.cy), INT32_MAX))};
  const int rc = LoadFileBytesForSize(data, size, path, atLeast, keepAlpha);
  if (rc != KITERR_NONE) return rc;
  // Spares a second resampling when the decoder already delivered the wanted size.
  if (GetWidth() == shown.cx && GetHeight() == shown.cy) return KITERR_NONE;
  return Resize(shown, mode);
}

int CRasterImage::LoadFromMemory(const void* data, std::size_t size, bool keepAlpha,
                                 std::uint32_t format, std::uint32_t tiffPage) {
  Free();
  m_nTransparentIndex = -1;
  if (!data || size == 0) return KITERR_BAD_PARAM;
  const auto* d = static_cast<const std::uint8_t*>(data);
  // A format given by the caller skips detection altogether, and the depth variant then is the
  // caller's choice too.
  if (format == IMGFMT_UNKNOWN)
    format = FormatOfPage(d, size, DetectFormat(d, size, std::string()), tiffPage);
  if (format == IMGFMT_UNKNOWN) return KITERR_BAD_PARAM;
  // Metafiles are read from files only (as the kit did); an error, not an empty success.
  if (format == IMGFMT_WMF || format == IMGFMT_EMF) return KITERR_BAD_METAFILE;
  if (!keepAlpha && format == IMGFMT_PNG_ALPHA) format = IMGFMT_PNG;
  const int read = ReadFromSource(d, size, format, tiffPage);
  m_strSourceName = "memory";
  if (read != KITERR_NONE) Free();
  return read;
}

// ------------------------------------------------------------------ saving

void CRasterImage::GetWriteResolution(std::uint32_t format, std::uint32_t& x, std::uint32_t& y,
                                      std::uint32_t& unit) const {
  // The write resolution is kept in one unit for the picture, and each case below restates it in
  // the units and unit codes of its file format.
  const std::uint32_t wx = m_nWriteXRes, wy = m_nWriteYRes, wu = m_nWriteResUnit;
  switch (format) {
    case IMGFMT_JPEG:
      x = wx;
      y = wy;
      // The JPEG codes lie one below the ones kept here, so 1, 2 and 3 become 0, 1 and 2; a value
      // outside that range is written as no unit.
      unit = wu >= 1 && wu <= 3 ? wu - 1 : 0;
      return;
    case IMGFMT_BMP: case IMGFMT_BMP8: case IMGFMT_BMP1:
      unit = 0;
      if (wu == RESUNIT_INCH) {
        // Per inch becomes per metre, as an inch is 0.0254 m: 300 / 0.0254 = 11811, fraction cut
        // off.
        x = std::uint32_t(wx / 0.0254);
        y = std::uint32_t(wy / 0.0254);
      } else if (wu == RESUNIT_CM) {
        x = wx * 100;
        y = wy * 100;
      } else {
        x = y = 0;
      }
      return;
    case IMGFMT_PNG: case IMGFMT_PNG8: case IMGFMT_PNG1:
      if (wu == RESUNIT_INCH) {
        x = std::uint32_t(wx / 0.0254);
        y = std::uint32_t(wy / 0.0254);
        unit = 1;
      } else if (wu == RESUNIT_CM) {
        x = wx * 100;
        y = wy * 100;
        unit = 1;
      } else {
        // Without a unit the numbers still go out, and in PNG they then describe the pixel aspect
        // alone.
        x = wx;
        y = wy;
        unit = 0;
      }
      return;
    case IMGFMT_TIFF: case IMGFMT_TIFF8: case IMGFMT_TIFF_ALPHA: case IMGFMT_TIFF1:
      x = wx;
      y = wy;
      unit = wu;
      return;
    default:
      x = y = 0;
      unit = 1;
      return;
  }
}

namespace {

// Pixels and palette come from pic, the settings from options, because pic is often a converted
// temporary that has not got the caller's settings. The result points into pic without copying, so
// pic must outlive the encoding.
platform::EncodeParams ParamsFor(const CRasterImage& pic, const CRasterImage& options) {
  platform::EncodeParams p;
  p.pixels = pic.GetPixels();
  p.width = pic.m_nWidth;
  p.height = pic.m_nHeight;
  p.bits = pic.m_nBitsPerPixel;
  p.palette = reinterpret_cast<const platform::PaletteEntry*>(pic.m_Palette);
  p.colourCount = pic.m_nColourCount;
  p.jpegQuality = options.m_nJpegQuality;
  p.progressive = options.m_bJpegProgressive;
  p.tiffCompression = options.m_nTiffCompression;
  return p;
}

}  // namespace

int CRasterImage::Save8Bit(std::uint32_t format, std::vector<std::uint8_t>& out) const {
  // Called on a temporary 8-bit picture whose options are those of the picture being saved.
  if (m_nBitsPerPixel != 8) return KITERR_MISC;
  platform::EncodeParams p = ParamsFor(*this, *this);
  GetWriteResolution(format, p.resX, p.resY, p.resUnit);
  switch (format) {
    case IMGFMT_JPEG_GREY: return platform::EncodeImage(ImageType::Jpeg, p, out);
    case IMGFMT_BMP8:
      p.rle = m_bBmpRle;
      return platform::EncodeImage(ImageType::Bmp, p, out);
    case IMGFMT_PCX8: return platform::EncodeImage(ImageType::Pcx, p, out);
    case IMGFMT_PNG8: return platform::EncodeImage(ImageType::Png, p, out);
    case IMGFMT_TIFF8: return platform::EncodeImage(ImageType::Tiff, p, out);
    case IMGFMT_TGA8: return platform::EncodeImage(ImageType::Tga, p, out);
    case IMGFMT_PSD8: return platform::EncodeImage(ImageType::Psd, p, out);
    case IMGFMT_WBMP: return platform::EncodeImage(ImageType::Wbmp, p, out);
    case IMGFMT_GIF:
      p.transparentIndex = m_nTransparentIndex;
      return platform::EncodeImage(ImageType::Gif, p, out);
    default: return KITERR_NONE;
  }
}

int CRasterImage::Save1Bit(std::uint32_t format, std::vector<std::uint8_t>& out) const {
  CRasterImage tmp;
  // The threshold decides which pixels turn black or white. Resolution and options are taken from
  // this picture further down, as tmp has just its own defaults.
  int rc = To1Bit(tmp, m_nTwoColourThreshold);
  if (rc != KITERR_NONE) return rc;
  platform::EncodeParams p = ParamsFor(tmp, *this);
  GetWriteResolution(format, p.resX, p.resY, p.resUnit);
  switch (format) {
    case IMGFMT_TIFF1: return platform::EncodeImage(ImageType::Tiff, p, out);
    case IMGFMT_PNG1: return platform::EncodeImage(ImageType::Png, p, out);
    case IMGFMT_BMP1: return platform::EncodeImage(ImageType::Bmp, p, out);
    default: return KITERR_BAD_PARAM;
  }
}

// Each group of formats needs one depth, and the cases bring the picture to it before the platform
// encoder runs. out is cleared first, so an error found before encoding leaves it empty.
int CRasterImage::Encode(std::uint32_t format, std::vector<std::uint8_t>& out, bool toMemory) {
  out.clear();
  if (IsEmpty()) return KITERR_BAD_PARAM;
  switch (format) {
    case IMGFMT_JPEG: case IMGFMT_BMP: case IMGFMT_PCX: case IMGFMT_PNG: case IMGFMT_TIFF:
    case IMGFMT_TGA: case IMGFMT_PSD: case IMGFMT_WMF: case IMGFMT_EMF: {
      // Declared outside the if because src and the parameters made from it still point into tmp
      // during the encoding. A picture that already has 24 bits is encoded straight from its own
      // buffer.
      CRasterImage tmp;
      const CRasterImage* src = this;
      if (m_nBitsPerPixel != 24) {
        const int rc = To24Bit(tmp);
        if (rc != KITERR_NONE) return rc;
        src = &tmp;
      }
      platform::EncodeParams p = ParamsFor(*src, *this);
      GetWriteResolution(format, p.resX, p.resY, p.resUnit);
      return platform::EncodeImage(TypeOfFormat(format), p, out);
    }
    case IMGFMT_PNG_ALPHA: {
      CRasterImage tmp;
      const CRasterImage* src = this;
      if (m_nBitsPerPixel != 32) {
        const int rc = To32Bit(tmp);
        if (rc != KITERR_NONE) return rc;
        src = &tmp;
      }
      platform::EncodeParams p = ParamsFor(*src, *this);
      GetWriteResolution(format, p.resX, p.resY, p.resUnit);
      p.interlaced = true;
      return platform::EncodeImage(ImageType::Png, p, out);
    }
    case IMGFMT_WBMP: {
      CRasterImage tmp;
      // WBMP is written from an 8-bit picture reduced to two colours, not from a one-bit one,
      // which is why it goes through Save8Bit.
      const int rc = ToTwoColour(tmp, m_nTwoColourThreshold);
      if (rc != KITERR_NONE) return rc;
      return tmp.Save8Bit(IMGFMT_WBMP, out);
    }
    case IMGFMT_TIFF1: case IMGFMT_PNG1: case IMGFMT_BMP1: return Save1Bit(format, out);
    case IMGFMT_BMP8: case IMGFMT_PCX8: case IMGFMT_PNG8: case IMGFMT_TIFF8: case IMGFMT_TGA8:
    case IMGFMT_PSD8: case IMGFMT_GIF: {
      // Compares the numeric codes, so the order of the IMGFMT values decides which 8-bit formats
      // can be saved to memory; renumbering them changes that.
      if (toMemory && format > IMGFMT_BMP1) return KITERR_BAD_PARAM;
      CRasterImage tmp;
      const int rc = To8Bit(tmp);
      if (rc != KITERR_NONE) return rc;
      // The temporary writes with this picture's options and transparent index.
      tmp.m_nJpegQuality = m_nJpegQuality;
      tmp.m_bJpegProgressive = m_bJpegProgressive;
      tmp.m_nWriteXRes = m_nWriteXRes;
      tmp.m_nWriteYRes = m_nWriteYRes;
      tmp.m_nWriteResUnit = m_nWriteResUnit;
      tmp.m_nTiffCompression = m_nTiffCompression;
      tmp.m_bBmpRle = m_bBmpRle;
      // The index refers to a palette entry. Conversion from another depth builds a new palette,
      // in which the old index would name some other colour.
      tmp.m_nTransparentIndex = m_nBitsPerPixel == 8 ? m_nTransparentIndex : -1;
      return tmp.Save8Bit(format, out);
    }
    default:
      // JPEG grey, TIFF with alpha and Photo CD have no writer.
      return KITERR_BAD_PARAM;
  }
}

// The picture is encoded completely before the file is touched, so a failed conversion or encoding
// leaves an existing file as it was. An explicit format wins over the extension.
int CRasterImage::SaveToFile(const std::string& path, std::uint32_t format) {
  if (IsEmpty()) return KITERR_BAD_PARAM;
  if (format == IMGFMT_UNKNOWN) format = FormatFromExtension(path);
  if (format == IMGFMT_UNKNOWN) return KITERR_BAD_PARAM;
  if (path.empty()) return KITERR_FILE_OPEN;
  std::vector<std::uint8_t> out;
  const int rc = Encode(format, out, false);
  if (rc != KITERR_NONE) return rc;
  return platform::WriteWholeFile(path, out);
}

// Encodes into a vector first and copies when the result fits. If the buffer is too small nothing
// is copied and bytesWritten stays 0, so the needed size is not reported. The name serves to find
// a format when none is given.
int CRasterImage::SaveToMemory(void* buffer, std::size_t bufferSize, std::uint32_t format,
                               const std::string& name, std::size_t* bytesWritten) {
  if (bytesWritten) *bytesWritten = 0;
  if (IsEmpty()) return KITERR_BAD_PARAM;
  if (format == IMGFMT_UNKNOWN) format = FormatFromExtension(name);
  if (format == IMGFMT_UNKNOWN) return KITERR_BAD_PARAM;
  if (!buffer) return KITERR_BAD_PARAM;
  // Keeps the alpha of a 32-bit picture; SaveToFile has no such step and writes IMGFMT_PNG in 24
  // bits.
  if (format == IMGFMT_PNG && m_nBitsPerPixel == 32) format = IMGFMT_PNG_ALPHA;
  std::vector<std::uint8_t> out;
  const int rc = Encode(format, out, true);
  if (rc != KITERR_NONE) return rc;
  if (out.size() > bufferSize) return KITERR_BUFFER_TOO_SMALL;
  std::memcpy(buffer, out.data(), out.size());
  if (bytesWritten) *bytesWritten = out.size();
  return KITERR_NONE;
}

std::string CRasterImage::GetKitErrorText(int code) {
  switch (code) {
    case 0: return "no err";
    case 1: return "out of memory";
    case 2: return "error on file open";
    case 3: return "error on file read";
    case 4: return "error on file write";
    case 5: return "bad user param";
    case 6: return "bad BMP file";
    case 7: return "some RLE variations are not supported";
    case 9: return "bad JPG file";
    case 10: return "error with device context";
    case 11: return "problem with a GetDIBits call";
    case 13: return "resource not found";
    case 14: return "callback returned FALSE - operation aborted";
    case 15: return "bad PNG file";
    case 16: return "internal PNG lib behavior - contact smaller animals s.w.";
    case 17: return "misc unexpected behavior error - contact smaller animals s.w.";
    case 18: return "trouble creating a font object";
    case 19: return "misc internal TIFF error";
    case 20: return "invalid TIFF file";
    case 21: return "this will not read TIFF-LZW images";
    case 22: return "invalid PCX image";
    case 23: return "a call to the fn CreateCompatibleBitmap failed";
    case 24: return "end of an image while using single-line de/compression";
    case 25: return "error during a call to GetDIBits";
    case 26: return "device does not support an operation required by this function";
    case 27: return "invalid windows metafile";
    case 28: return "the image was not of the required bit-depth";
    case 29: return "a call to BitBlt failed.";
    case 30: return "output buffer is too small for this operation";
    case 31: return "not enough room in the output palette to store the colors from this image";
    case 32: return "bad TGA File";
    case 35: return "a call to the fn CreateDIBitmap failed";
    case 36: return "LZW de/compression is not permitted";
    // Codes without a text, such as 8, 12 or 33, end here. The code is printed as unsigned, so -1
    // reads "Error #4294967295!", which still fits the buffer.
    default: {
      char buf[32];
      std::snprintf(buf, sizeof(buf), "Error #%u!", unsigned(code));
      return buf;
    }
  }
}
