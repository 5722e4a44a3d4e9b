#pragma once
// Shared by the codecs of platform/image; not part of its interface.

#include <cstring>

#include "platform/image/ImageCodec.h"

namespace platform::codec {

// What a decoder found, before it is brought to the depth that was asked for.
struct Natural {
  enum Kind { Indexed, Rgb, Rgba };
  Kind kind = Rgb;
  PixelBlock pixels;  // Indexed: one byte per pixel; Rgb: 3; Rgba: 4
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  PaletteEntry palette[256];
  std::uint32_t colourCount = 0;
  std::int32_t transparentIndex = -1;
  StoredResolution resolution;
  // Allocates pixels for kind; false when the size is not allowed or memory is short.
  bool Alloc(Kind k, std::uint32_t w, std::uint32_t h);
  std::size_t Stride() const { return std::size_t(width) * (kind == Indexed ? 1 : kind == Rgb ? 3 : 4); }
};

// Bounds-checked little/big-endian reader over a byte span.
class Reader {
 public:
  Reader(const std::uint8_t* d, std::size_t n) : m_d(d), m_n(n) {}
  bool Has(std::size_t n) const { return m_pos <= m_n && m_n - m_pos >= n; }
  bool Seek(std::size_t p) {
    if (p > m_n) return false;
    m_pos = p;
    return true;
  }
  bool Skip(std::size_t n) { return Has(n) ? (m_pos += n, true) : false; }
  std::size_t Pos() const { return m_pos; }
  std::size_t Size() const { return m_n; }
  std::size_t Left() const { return m_n - m_pos; }
  const std::uint8_t* Ptr() const { return m_d + m_pos; }
  bool U8(std::uint8_t& v) {
    if (!Has(1)) return false;
    v = m_d[m_pos++];
    return true;
  }
  bool U16le(std::uint16_t& v) {
    if (!Has(2)) return false;
    v = std::uint16_t(m_d[m_pos] | (m_d[m_pos + 1] << 8));
    m_pos += 2;
    return true;
  }
  bool U32le(std::uint32_t& v) {
    if (!Has(4)) return false;
    v = std::uint32_t(m_d[m_pos]) | (std::uint32_t(m_d[m_pos + 1]) << 8) |
        (std::uint32_t(m_d[m_pos + 2]) << 16) | (std::uint32_t(m_d[m_pos + 3]) << 24);
    m_pos += 4;
    return true;
  }
  bool U16be(std::uint16_t& v) {
    if (!Has(2)) return false;
    v = std::uint16_t((m_d[m_pos] << 8) | m_d[m_pos + 1]);
    m_pos += 2;
    return true;
  }
  bool U32be(std::uint32_t& v) {
    if (!Has(4)) return false;
    v = (std::uint32_t(m_d[m_pos]) << 24) | (std::uint32_t(m_d[m_pos + 1]) << 16) |
        (std::uint32_t(m_d[m_pos + 2]) << 8) | std::uint32_t(m_d[m_pos + 3]);
    m_pos += 4;
    return true;
  }
  bool Bytes(void* dst, std::size_t n) {
    if (!Has(n)) return false;
    std::memcpy(dst, m_d + m_pos, n);
    m_pos += n;
    return true;
  }

 private:
  const std::uint8_t* m_d;
  std::size_t m_n;
  std::size_t m_pos = 0;
};

class Writer {
 public:
  explicit Writer(std::vector<std::uint8_t>& out) : m_out(out) {}
  void U8(std::uint32_t v) { m_out.push_back(std::uint8_t(v)); }
  void U16le(std::uint32_t v) {
    U8(v);
    U8(v >> 8);
  }
  void U32le(std::uint32_t v) {
    U16le(v);
    U16le(v >> 16);
  }
  void U16be(std::uint32_t v) {
    U8(v >> 8);
    U8(v);
  }
  void U32be(std::uint32_t v) {
    U16be(v >> 16);
    U16be(v);
  }
  void Bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    m_out.insert(m_out.end(), b, b + n);
  }
  void Zeros(std::size_t n) { m_out.insert(m_out.end(), n, 0); }
  std::size_t Size() const { return m_out.size(); }
  std::vector<std::uint8_t>& Out() { return m_out; }

 private:
  std::vector<std::uint8_t>& m_out;
};

// Per-format entry points.
bool JpegHeader(const std::uint8_t* d, std::size_t n, ImageHeader& h);
// minWidth/minHeight: the decoder may return a picture scaled down by 2, 4 or 8 as long as it
// stays at least this large (0: full size).
int JpegDecode(const std::uint8_t* d, std::size_t n, bool grey, Natural& out,
               std::uint32_t minWidth = 0, std::uint32_t minHeight = 0);
int JpegEncode(const EncodeParams& p, std::vector<std::uint8_t>& out);

bool PngHeader(const std::uint8_t* d, std::size_t n, ImageHeader& h);
int PngDecode(const std::uint8_t* d, std::size_t n, bool wantAlpha, Natural& out);
int PngEncode(const EncodeParams& p, std::vector<std::uint8_t>& out);

bool TiffHeader(const std::uint8_t* d, std::size_t n, ImageHeader& h);
bool TiffPageHeader(const std::uint8_t* d, std::size_t n, std::uint32_t page, ImageHeader& h);
int TiffDecode(const std::uint8_t* d, std::size_t n, std::uint32_t page, bool indexed,
               Natural& out);
int TiffEncode(const EncodeParams& p, std::vector<std::uint8_t>& out);
std::uint32_t TiffPages(const std::uint8_t* d, std::size_t n);

bool BmpHeader(const std::uint8_t* d, std::size_t n, ImageHeader& h);
int BmpDecode(const std::uint8_t* d, std::size_t n, Natural& out);
int BmpEncode(const EncodeParams& p, std::vector<std::uint8_t>& out);

bool PcxHeader(const std::uint8_t* d, std::size_t n, ImageHeader& h);
int PcxDecode(const std::uint8_t* d, std::size_t n, Natural& out);
int PcxEncode(const EncodeParams& p, std::vector<std::uint8_t>& out);

bool TgaHeader(const std::uint8_t* d, std::size_t n, ImageHeader& h);
int TgaDecode(const std::uint8_t* d, std::size_t n, Natural& out);
int TgaEncode(const EncodeParams& p, std::vector<std::uint8_t>& out);

bool WbmpHeader(const std::uint8_t* d, std::size_t n, ImageHeader& h);
int WbmpDecode(const std::uint8_t* d, std::size_t n, Natural& out);
int WbmpEncode(const EncodeParams& p, std::vector<std::uint8_t>& out);

bool PsdHeader(const std::uint8_t* d, std::size_t n, ImageHeader& h);
int PsdDecode(const std::uint8_t* d, std::size_t n, Natural& out);
int PsdEncode(const EncodeParams& p, std::vector<std::uint8_t>& out);

int GifDecode(const std::uint8_t* d, std::size_t n, Natural& out);
int GifEncode(const EncodeParams& p, std::vector<std::uint8_t>& out);

// The placeable header's size at 96 dpi, 24 bits; false without one or for a refused header.
bool WmfHeader(const std::uint8_t* d, std::size_t n, ImageHeader& h);
// width/height (0: the placeable header's size at 96 dpi, else the loader's own): the size the
// drawing is rendered at.
int WmfDecode(const std::uint8_t* d, std::size_t n, Natural& out, std::uint32_t width = 0,
              std::uint32_t height = 0);
int WmfEncode(const EncodeParams& p, std::vector<std::uint8_t>& out);
int EmfEncode(const EncodeParams& p, std::vector<std::uint8_t>& out);

// A 16-bit sample scaled by 255/65535 as other readers scale it: colour rounds down, alpha
// (scaled as its complement, transparency) rounds up, so that a trace of cover stays visible.
inline std::uint8_t Scale16(std::uint32_t v, bool alpha = false) {
  return std::uint8_t(alpha ? 255u - (65535u - v) / 257u : v / 257u);
}

// Expands packed 1/2/4-bit indexes (MSB first) of one row into one byte per pixel.
void UnpackRow(const std::uint8_t* src, std::uint32_t bitsPerIndex, std::uint32_t width,
               std::uint8_t* dst);

}  // namespace platform::codec
