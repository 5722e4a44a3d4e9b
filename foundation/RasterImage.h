#pragma once
// CRasterImage: the designer's one in-memory picture. It holds the pixels, the palette and
// what the loading file told (format, source, resolution, transparent palette index), reads
// and writes every supported format through platform/image, and converts, transforms and
// draws pictures.
//
// Pixel layout: rows from the top down without padding; 1-bit rows are packed palette
// indexes (most significant bit first), 8-bit pixels are palette indexes, 24-bit pixels are
// R, G, B and 32-bit pixels R, G, B, A (255 opaque). Palette entries are B, G, R, reserved.
// Colours passed as std::uint32_t are 0x00BBGGRR (red in the low byte).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class wxDC;
class wxBitmap;
class wxPalette;
class wxPoint;
class wxRect;
class wxSize;

// Format codes of loading and saving; IMGFMT_UNKNOWN asks for detection.
enum ImageFormat : std::uint32_t {
  IMGFMT_JPEG = 0,
  IMGFMT_JPEG_GREY = 1,
  IMGFMT_BMP = 2,
  IMGFMT_BMP8 = 3,
  IMGFMT_PCX = 4,
  IMGFMT_PCX8 = 5,
  IMGFMT_PNG = 6,
  IMGFMT_PNG8 = 7,
  IMGFMT_PNG_ALPHA = 8,
  IMGFMT_TIFF = 9,
  IMGFMT_TIFF8 = 10,
  IMGFMT_TIFF_ALPHA = 11,
  IMGFMT_TGA = 12,
  IMGFMT_TGA8 = 13,
  IMGFMT_WMF = 14,
  IMGFMT_EMF = 15,
  IMGFMT_PSD = 16,
  IMGFMT_PSD8 = 17,
  IMGFMT_WBMP = 18,
  IMGFMT_TIFF1 = 19,
  IMGFMT_PNG1 = 20,
  IMGFMT_BMP1 = 21,
  IMGFMT_PHOTOCD = 22,
  IMGFMT_UNKNOWN = 23,
  IMGFMT_GIF = 24,
};

enum ResolutionUnit : std::uint32_t {
  RESUNIT_NONE = 1,  // the two values give only an aspect ratio
  RESUNIT_INCH = 2,
  RESUNIT_CM = 3,
};

// Result codes; 0 is success. The texts are those of CRasterImage::GetKitErrorText.
enum KitErrorCode : int {
  KITERR_NONE = 0,
  KITERR_MEMORY = 1,
  KITERR_FILE_OPEN = 2,
  KITERR_FILE_READ = 3,
  KITERR_FILE_WRITE = 4,
  KITERR_BAD_PARAM = 5,
  KITERR_BAD_BMP = 6,
  KITERR_RLE = 7,
  KITERR_BAD_JPG = 9,
  KITERR_DC = 10,
  KITERR_CALLBACK = 14,
  KITERR_BAD_PNG = 15,
  KITERR_PNG_INTERNAL = 16,
  KITERR_MISC = 17,
  KITERR_FONT = 18,
  KITERR_TIFF_INTERNAL = 19,
  KITERR_BAD_TIFF = 20,
  KITERR_BAD_PCX = 22,
  KITERR_BAD_METAFILE = 27,
  KITERR_BIT_DEPTH = 28,
  KITERR_BLT = 29,
  KITERR_BUFFER_TOO_SMALL = 30,
  KITERR_PALETTE_FULL = 31,
  KITERR_BAD_TGA = 32,
};

// ResampleMode codes of Resize and Resample.
enum ResampleMode : int {
  RESAMPLE_BILINEAR = 0,
  RESAMPLE_BICUBIC = 1,
  RESAMPLE_BILINEAR_OR_AREA = 2,
  RESAMPLE_BICUBIC_OR_AREA = 3,
  RESAMPLE_NEAREST = 4,
  RESAMPLE_LANCZOS = 5,   // Lanczos-3: the highest quality, slowest
  RESAMPLE_MITCHELL = 6,  // Mitchell-Netravali cubic
  RESAMPLE_CATMULL = 7,   // Catmull-Rom cubic
};

struct RasterPaletteEntry {
  std::uint8_t blue = 0;
  std::uint8_t green = 0;
  std::uint8_t red = 0;
  std::uint8_t reserved = 0;
};

struct RasterRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

struct RasterSize {
  int cx = 0;
  int cy = 0;
  bool operator==(const RasterSize&) const = default;
};

class CRasterImage {
 public:
  CRasterImage();
  virtual ~CRasterImage();
  CRasterImage(const CRasterImage&) = delete;
  CRasterImage& operator=(const CRasterImage&) = delete;

  static constexpr std::uint32_t MakeColour(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return std::uint32_t(r) | (std::uint32_t(g) << 8) | (std::uint32_t(b) << 16);
  }

  // ---- Life cycle and buffers ----
  virtual void Free();
  int Allocate(std::uint32_t width, std::uint32_t height, std::uint32_t bits);
  int Allocate(RasterSize size, std::uint32_t bits);
  // Adopts buffer: AttachBuffer takes a buffer from new[], AttachKitBuffer one from malloc.
  int AttachBuffer(std::uint8_t* buffer, std::uint32_t width, std::uint32_t height,
                   std::uint32_t bits, std::uint32_t colourCount,
                   const RasterPaletteEntry* palette);
  int AttachKitBuffer(std::uint8_t* buffer, std::uint32_t width, std::uint32_t height,
                      std::uint32_t bits, std::uint32_t colourCount,
                      const RasterPaletteEntry* palette);
  int TakeOver(CRasterImage& other);
  int CopyFrom(const CRasterImage& other);
  void CopyAttributes(const CRasterImage& other);
  void CopyInfo(const CRasterImage& other);

  bool IsEmpty() const { return GetPixels() == nullptr; }
  bool IsValid() const { return !IsEmpty(); }
  int GetWidth() const { return int(m_nWidth); }
  int GetHeight() const { return int(m_nHeight); }
  std::uint8_t* GetPixels() { return m_bKitOwned ? m_pKitBuffer : m_pOwnBuffer; }
  const std::uint8_t* GetPixels() const { return m_bKitOwned ? m_pKitBuffer : m_pOwnBuffer; }
  std::uint32_t GetRowBytes() const;
  static std::uint32_t CalcPackedRowBytes(std::uint32_t width) { return (width + 7) / 8; }
  // 0 when the size cannot be held (the product overflows or exceeds the pixel cap).
  static std::size_t CalcBufferSize(std::uint32_t width, std::uint32_t height,
                                    std::uint32_t bits);

  // ---- Loading ----
  int LoadFromFile(const std::string& path, bool keepAlpha = true,
                   std::uint32_t format = IMGFMT_UNKNOWN, std::uint32_t tiffPage = 0);
  int LoadFromMemory(const void* data, std::size_t size, bool keepAlpha = true,
                     std::uint32_t format = IMGFMT_UNKNOWN, std::uint32_t tiffPage = 0);
  // For a picture that will be shown at about `atLeast`: a JPEG may come back decoded at a
  // half, quarter or eighth of its size, never smaller than `atLeast` on either side; resample
  // it to the shown size afterwards. A metafile renders at atLeast itself, sharp at the size
  // it is shown. Other formats load at full size.
  int LoadFromFileForSize(const std::string& path, RasterSize atLeast, bool keepAlpha = true);
  int LoadFromMemoryForSize(const void* data, std::size_t size, RasterSize atLeast,
                            bool keepAlpha = true);
  // The bytes of the file at path, read already: loads as LoadFromFileForSize does (the
  // extension decides what the content does not, metafiles render, at atLeast when given).
  int LoadFileBytesForSize(const void* data, std::size_t size, const std::string& path,
                           RasterSize atLeast, bool keepAlpha = true);
  // A high-quality picture at exactly `shown`, from the bytes of the file at path: a JPEG is
  // decoded at the DCT scale that keeps it at least twice `shown` (so that the resampling with
  // `mode` still has the detail to work on), a metafile renders at `shown`.
  int LoadFileBytesScaled(const void* data, std::size_t size, const std::string& path,
                          RasterSize shown, int mode, bool keepAlpha = true);
  // The size that the header of a file's bytes declares (a metafile's placeable header at 96
  // dpi), without decoding the pixels; false when it declares none.
  static bool ReadStoredSize(const void* data, std::size_t size, const std::string& path,
                             RasterSize& stored);
  static std::uint32_t FormatFromFile(const std::string& path);
  // Format of content (data, size), falling back to the extension of name.
  static std::uint32_t DetectFormat(const void* data, std::size_t size, const std::string& name);
  static std::uint32_t FormatFromExtension(const std::string& name);
  static std::uint32_t GetTiffPageCount(const std::string& path);
  static bool ReadExifTexts(const std::string& path, std::vector<std::string>& texts);
  static bool ReadIptcText(const std::string& path, std::vector<std::string>& texts);

  // ---- Saving ----
  int SaveToFile(const std::string& path, std::uint32_t format = IMGFMT_UNKNOWN);
  int SaveToMemory(void* buffer, std::size_t bufferSize, std::uint32_t format,
                   const std::string& name, std::size_t* bytesWritten);
  static std::string GetKitErrorText(int code);

  // ---- Drawing and toolkit objects ----
  int Draw(wxDC& dc, int x, int y, const wxPalette* palette = nullptr) const;
  int Draw(wxDC& dc, const wxPoint& pos, const wxPalette* palette = nullptr) const;
  int DrawStretched(wxDC& dc, const wxRect& rect) const;
  // 24-bit pictures only: pixels of keyColour leave the context unchanged.
  int DrawTransparent(wxDC& dc, const wxPoint& pos, std::uint32_t keyColour) const;
  int ToBitmap(wxBitmap& bitmap, const wxPalette* palette = nullptr) const;
  int CreatePalette(wxPalette& palette) const;
  int GetPalette256(RasterPaletteEntry* entries) const;
  int CaptureFromDC(wxDC& dc, int left, int top, int right, int bottom);

  // ---- Depth conversions (ConvertTo... in place, To... into a target) ----
  int ConvertTo24Bit();
  int To24Bit(CRasterImage& target) const;
  int ConvertTo32Bit();
  int To32Bit(CRasterImage& target) const;
  int ConvertTo32BitWithTransparency();
  int ConvertTo8Bit(const RasterPaletteEntry* palette = nullptr, std::uint32_t count = 0);
  int To8Bit(CRasterImage& target, const RasterPaletteEntry* palette = nullptr,
             std::uint32_t count = 0) const;
  int ConvertToGrey();
  int ToGrey(CRasterImage& target) const;
  int ConvertToTwoColour(std::uint32_t threshold);
  int ToTwoColour(CRasterImage& target, std::uint32_t threshold) const;
  int ConvertTo1Bit(std::uint32_t threshold);
  int To1Bit(CRasterImage& target, std::uint32_t threshold) const;
  int AddPaletteColour(std::uint32_t colour);

  // ---- Geometry ----
  int Resize(RasterSize size, int mode = RESAMPLE_BILINEAR);
  int Resample(const CRasterImage& source, std::uint32_t width, std::uint32_t height,
               int mode = RESAMPLE_BILINEAR);
  int Resample(const CRasterImage& source, RasterSize size, int mode = RESAMPLE_BILINEAR);
  int Crop(RasterRect rect);
  int AutoCrop();
  int Rotate(int degrees);
  int RotateInto(int degrees, CRasterImage& target) const;
  int RotateByAngle(double degrees, std::uint32_t background, bool quality);
  int Flip(int mode);  // 1 mirrors left to right, 2 turns upside down
  RasterSize CalcFitSize(int boxWidth, int boxHeight) const;
  int FitIntoFrame(int boxWidth, int boxHeight, std::uint32_t background, bool border,
                   std::uint32_t borderColour);

  // ---- Pixel operations ----
  int Fill(std::uint32_t colour);
  int Sharpen(int strength);
  int Blur(int strength);
  int DrawText(const std::string& text, const std::string& face, int height, int x, int y,
               std::uint32_t colour);
  int Overlay(const CRasterImage& source, int x, int y, double opacity);

  // Index of the palette entry nearest to colour (8- and 1-bit pictures).
  int NearestPaletteIndex(std::uint32_t colour) const;

  // ---- Fields (callers read and set these directly) ----
  std::uint32_t m_nReadXRes = 0;
  std::uint32_t m_nReadYRes = 0;
  std::uint32_t m_nReadResUnit = 0;
  std::uint32_t m_nWidth = 0;
  std::uint32_t m_nHeight = 0;
  std::uint32_t m_nBitsPerPixel = 0;
  std::uint32_t m_nColourCount = 0;
  RasterPaletteEntry m_Palette[256];
  std::uint32_t m_nFormat = IMGFMT_UNKNOWN;
  std::string m_strSourceName;
  std::uint32_t m_nTiffPage = 0;
  bool m_bKitOwned = true;
  std::uint8_t* m_pOwnBuffer = nullptr;
  std::uint8_t* m_pKitBuffer = nullptr;
  std::uint32_t m_nTwoColourThreshold = 128;
  std::uint32_t m_nJpegQuality = 75;
  bool m_bJpegProgressive = false;
  std::uint32_t m_nWriteXRes = 300;
  std::uint32_t m_nWriteYRes = 300;
  std::uint32_t m_nWriteResUnit = RESUNIT_NONE;
  std::uint32_t m_nTiffCompression = 1;
  bool m_bBmpRle = false;
  std::int32_t m_nTransparentIndex = -1;

 private:
  int ReadFromSource(const std::uint8_t* data, std::size_t size, std::uint32_t format,
                     std::uint32_t tiffPage, RasterSize atLeast = {0, 0});
  int Encode(std::uint32_t format, std::vector<std::uint8_t>& out, bool toMemory);
  int Save8Bit(std::uint32_t format, std::vector<std::uint8_t>& out) const;
  int Save1Bit(std::uint32_t format, std::vector<std::uint8_t>& out) const;
  void GetWriteResolution(std::uint32_t format, std::uint32_t& x, std::uint32_t& y,
                          std::uint32_t& unit) const;
};
