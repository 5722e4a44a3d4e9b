#pragma once
// The header of a Flash movie (SWF): signature, format version and frame size, read so that a
// new Flash object can take its movie's size. Compressed movies ("CWS" zlib, "ZWS" LZMA) are
// inflated just far enough to reach the frame rectangle. There is no Flash Player on this
// platform, so the player version always reads as not installed.
#include <cstdint>
#include <string>

class CFlashMovieInfo {
 public:
  static constexpr int kHeaderSize = 21;
  static constexpr int kRectOffset = 8;

  CFlashMovieInfo() = default;
  virtual ~CFlashMovieInfo() = default;

  // True when the file exists, is no folder, its header can be read and its signature is
  // valid. The path (stored or native form) is kept once it is known to name a file.
  [[nodiscard]] bool Open(const std::string& path);

  // The frame size in pixels from the header's rectangle (twips / 20); the height comes first.
  // False, with 0 by 0, when the rectangle does not fit the header.
  bool GetFrameSize(int* height, int* width);

  // The header's version byte, 0-255.
  int GetVersion() const { return m_Header[3]; }
  // Versions 1-5 only "FWS"; every other version also a compressed signature.
  bool IsValidSignature() const;
  // Version 6 or more with a compressed signature.
  bool IsCompressed() const;

  // The installed Flash Player's major version; -1: there is none on this platform.
  static int GetFlashPlayerMajorVersion() { return -1; }

  const std::string& GetPath() const { return m_strPath; }
  // The first 21 header bytes as they read uncompressed.
  const uint8_t* GetHeader() const { return m_Header; }

 private:
  bool ReadHeader(const std::string& nativePath);
  bool ReadBits(int count, uint32_t& value);
  bool ReadSignedBits(int count, int32_t& value);

  uint8_t m_Header[kHeaderSize] = {};
  std::string m_strPath;
  int m_nBitsLeft = 0;
  int m_nBitBuffer = 0;
  int m_nHeaderIndex = 0;
};
