#pragma once
// Base64 text (RFC 4648 alphabet, "=" padding) broken into CR LF lines of a fixed length, as
// e-mail bodies need. The column carries over between encoding calls, so consecutive calls
// continue one wrapped text.
#include <cstddef>
#include <cstdint>
#include <string>

class CBase64LineCodec {
 public:
  static constexpr int kDefaultLineLength = 76;

  CBase64LineCodec() = default;
  // 0 (or less) means no line breaks.
  explicit CBase64LineCodec(int lineLength) : m_nLineLength(lineLength < 0 ? 0 : lineLength) {}

  int GetLineLength() const { return m_nLineLength; }
  int GetColumn() const { return m_nColumn; }

  // Upper bound of the encoded length of byteCount bytes, line breaks included.
  static std::size_t GetEncodedSize(std::size_t byteCount, int lineLength);
  std::size_t GetEncodedSize(std::size_t byteCount) const {
    return GetEncodedSize(byteCount, m_nLineLength);
  }
  // Estimate of the decoded length of a text of charCount characters, for output buffers.
  static std::size_t GetDecodedSize(std::size_t charCount);
  static std::size_t GetDecodedSize(const std::string& text) { return GetDecodedSize(text.size()); }

  // The Base64 text of the string's bytes without line breaks.
  static std::string EncodeString(const std::string& bytes);
  // The wrapped text; "" for a null pointer.
  std::string Encode(const uint8_t* data, std::size_t count);
  // Writes the wrapped text into buffer (at least GetEncodedSize characters, no terminating
  // zero) and returns the number of characters written; 0 for a null pointer.
  std::size_t EncodeTo(const uint8_t* data, std::size_t count, char* buffer);

  // Decodes into buffer and returns the number of bytes written, 0 on error (an incomplete
  // group, a character outside the alphabet, misplaced padding, a buffer too small). CR, LF,
  // tab and space are skipped anywhere.
  static std::size_t Decode(const std::string& text, uint8_t* buffer, std::size_t bufferSize);
  static std::size_t Decode(const char* text, std::size_t count, uint8_t* buffer,
                            std::size_t bufferSize);

 private:
  template <typename Out>
  void EncodeWrapped(const uint8_t* data, std::size_t count, Out out);

  int m_nLineLength = kDefaultLineLength;
  int m_nColumn = 0;
};
