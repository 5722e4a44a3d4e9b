/*
 * Takes the first 21 bytes of a movie in uncompressed form and decodes the frame rectangle from
 * them bit by bit. Open finds the file, ReadHeader fills m_Header, inflating 13 body bytes for a
 * compressed movie, and the signature is then checked in that buffer. GetFrameSize works from the
 * buffer alone, so it needs a successful Open first. The bit cursor that ReadBits advances is
 * shared state, which GetFrameSize resets before each decoding.
 */
#include "foundation/FlashMovieInfo.h"

#include <lzma.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "foundation/Paths.h"
#include "platform/file/ReadFile.h"

namespace {

constexpr int kBodyBytes = CFlashMovieInfo::kHeaderSize - CFlashMovieInfo::kRectOffset;  // 13
constexpr size_t kReadChunk = 16384;
// A movie's LZMA dictionary is a few megabytes; anything far beyond is not a movie.
constexpr uint64_t kLzmaMemoryLimit = 64u << 20;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool IsSignature(const uint8_t* h, const char* sig) { return std::memcmp(h, sig, 3) == 0; }

// Inflates the zlib body that follows the 8-byte header until `out` is full.
bool InflateBody(std::FILE* f, uint8_t* out, size_t outSize) {
  // Zeroed fields select zlib's own allocator, and zero avail_in makes the first pass of the loop
  // read from the file.
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) return false;
  uint8_t in[kReadChunk];
  zs.next_out = out;
  zs.avail_out = static_cast<uInt>(outSize);
  int rc = Z_OK;
  while (zs.avail_out > 0 && rc == Z_OK) {
    if (zs.avail_in == 0) {
      const size_t n = std::fread(in, 1, sizeof in, f);
      if (n == 0) break;
      zs.next_in = in;
      zs.avail_in = static_cast<uInt>(n);
    }
    rc = inflate(&zs, Z_NO_FLUSH);
  }
  // Success is a full buffer, not the return code: the stream normally has far more data, and one
  // that ends exactly on the last wanted byte also counts.
  const bool full = zs.avail_out == 0;
  inflateEnd(&zs);
  return full;
}

// An LZMA movie: 4 bytes of compressed length, 5 bytes of LZMA properties, then the raw LZMA
// data without the size field of the ".lzma" format; give the decoder that field as unknown.
bool InflateLzmaBody(std::FILE* f, uint8_t* out, size_t outSize) {
  uint8_t head[4 + 5];
  if (std::fread(head, 1, sizeof head, f) != sizeof head) return false;
  uint8_t alone[13];
  std::memcpy(alone, head + 4, 5);
  std::memset(alone + 5, 0xFF, 8);

  lzma_stream zs = LZMA_STREAM_INIT;
  if (lzma_alone_decoder(&zs, kLzmaMemoryLimit) != LZMA_OK) return false;
  uint8_t in[kReadChunk];
  // The decoder first gets the 13-byte header built above; once that is used up, avail_in is 0 and
  // the loop goes on with the file.
  zs.next_in = alone;
  zs.avail_in = sizeof alone;
  zs.next_out = out;
  zs.avail_out = outSize;
  lzma_ret rc = LZMA_OK;
  bool eof = false;
  while (zs.avail_out > 0 && rc == LZMA_OK) {
    if (zs.avail_in == 0 && !eof) {
      const size_t n = std::fread(in, 1, sizeof in, f);
      // After an empty read the decoder is told to finish, so a movie cut short ends in an error
      // code instead of looping forever.
      eof = n == 0;
      zs.next_in = in;
      zs.avail_in = n;
    }
    rc = lzma_code(&zs, eof ? LZMA_FINISH : LZMA_RUN);
  }
  const bool full = zs.avail_out == 0;
  lzma_end(&zs);
  return full;
}

}  // namespace

bool CFlashMovieInfo::Open(const std::string& path) {
  if (path.empty()) return false;
  const std::string native = FindExistingPathNoCase(path);
  if (native.empty()) return false;
  struct stat st;
  if (::stat(native.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  m_strPath = path;
  return ReadHeader(native) && IsValidSignature();
}

bool CFlashMovieInfo::ReadHeader(const std::string& nativePath) {
  File f(platform::OpenRegularFileStream(nativePath));
  if (!f) return false;
  uint8_t first[8];
  const size_t got = std::fread(first, 1, sizeof first, f.get());
  const bool zlib = got == 8 && IsSignature(first, "CWS");
  const bool lzma = got == 8 && IsSignature(first, "ZWS");

  if (!zlib && !lzma) {
    // Fewer than 8 bytes also lead here; the second read then comes up short and fails.
    std::memset(m_Header, 0, sizeof m_Header);
    std::rewind(f.get());
    return std::fread(m_Header, 1, sizeof m_Header, f.get()) == sizeof m_Header;
  }

  // Little-endian: the bytes 15 00 00 00 (hex) give 21, the smallest length accepted.
  const uint32_t declared = uint32_t(first[4]) | uint32_t(first[5]) << 8 |
                            uint32_t(first[6]) << 16 | uint32_t(first[7]) << 24;
  // The declared length counts the whole uncompressed movie; one that cannot even hold the
  // header is damaged.
  if (declared < uint32_t(kHeaderSize)) return false;
  uint8_t body[kBodyBytes];
  const bool ok = zlib ? InflateBody(f.get(), body, sizeof body)
                       : InflateLzmaBody(f.get(), body, sizeof body);
  if (!ok) return false;
  std::memcpy(m_Header, first, 8);
  std::memcpy(m_Header + kRectOffset, body, sizeof body);
  return true;
}

bool CFlashMovieInfo::IsValidSignature() const {
  const int version = GetVersion();
  if (IsSignature(m_Header, "FWS")) return true;
  if (version >= 1 && version <= 5) return false;
  return IsSignature(m_Header, "CWS") || IsSignature(m_Header, "ZWS");
}

bool CFlashMovieInfo::IsCompressed() const {
  return GetVersion() >= 6 && (IsSignature(m_Header, "CWS") || IsSignature(m_Header, "ZWS"));
}

// Takes the highest bit of each byte first. From the byte 0x78 (01111000) a 5-bit read gives 01111
// = 15, and the remaining 000 begins the next field.
bool CFlashMovieInfo::ReadBits(int count, uint32_t& value) {
  value = 0;
  for (int i = 0; i < count; ++i) {
    if (m_nBitsLeft == 0) {
      if (m_nHeaderIndex >= kHeaderSize) return false;
      m_nBitBuffer = m_Header[m_nHeaderIndex++];
      m_nBitsLeft = 8;
    }
    --m_nBitsLeft;
    value = (value << 1) | ((m_nBitBuffer >> m_nBitsLeft) & 1);
  }
  return true;
}

bool CFlashMovieInfo::ReadSignedBits(int count, int32_t& value) {
  uint32_t raw;
  if (!ReadBits(count, raw)) return false;
  // Five bits 10110 read as 22; the top bit is set, so filling the bits above gives -10. A count
  // of 0 must skip this, as it would shift by -1.
  if (count > 0 && (raw >> (count - 1)) & 1) raw |= ~0u << (count - 1);  // sign-extend
  value = static_cast<int32_t>(raw);
  return true;
}

// The player's presence does not matter for reading the header, so the size is read whether
// or not a player is installed.
bool CFlashMovieInfo::GetFrameSize(int* height, int* width) {
  if (height) *height = 0;
  if (width) *width = 0;
  m_nHeaderIndex = kRectOffset;
  m_nBitsLeft = 0;
  m_nBitBuffer = 0;
  uint32_t bits;
  int32_t xMin, xMax, yMin, yMax;
  if (!ReadBits(5, bits)) return false;
  const int n = static_cast<int>(bits);
  // The order of the reads is the order of the fields. The 13 bytes hold 104 bits, so n may be up
  // to 24 (5 + 4 * 24 = 101); 25 would need 105 and fails.
  if (!ReadSignedBits(n, xMin) || !ReadSignedBits(n, xMax) || !ReadSignedBits(n, yMin) ||
      !ReadSignedBits(n, yMax)) {
    return false;
  }
  if (height) *height = (yMax - yMin) / 20;
  if (width) *width = (xMax - xMin) / 20;
  return true;
}
