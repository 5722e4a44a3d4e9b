#include "foundation/Base64Codec.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Encodes the bytes into out(char) without line breaks.
template <typename Out>
void EncodeGroups(const uint8_t* data, std::size_t count, Out&& out) {
  std::size_t i = 0;
  for (; i + 3 <= count; i += 3) {
    const uint32_t v = (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8) | data[i + 2];
    out(kAlphabet[(v >> 18) & 63]);
    out(kAlphabet[(v >> 12) & 63]);
    out(kAlphabet[(v >> 6) & 63]);
    out(kAlphabet[v & 63]);
  }
  const std::size_t left = count - i;
  if (left == 0) return;
  uint32_t v = uint32_t{data[i]} << 16;
  if (left == 2) v |= uint32_t{data[i + 1]} << 8;
  out(kAlphabet[(v >> 18) & 63]);
  out(kAlphabet[(v >> 12) & 63]);
  out(left == 2 ? kAlphabet[(v >> 6) & 63] : '=');
  out('=');
}

// Value of a Base64 character, -2 for padding, -1 for anything outside the alphabet.
int CharValue(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  if (c == '=') return -2;
  return -1;
}

bool IsSkipped(char c) { return c == '\r' || c == '\n' || c == '\t' || c == ' '; }

}  // namespace

std::size_t CBase64LineCodec::GetEncodedSize(std::size_t byteCount, int lineLength) {
  std::size_t e = 4 * byteCount / 3;
  if (byteCount % 3 != 0) e += 4;
  if (lineLength > 0) e += 2 * (e / static_cast<std::size_t>(lineLength)) + 2;
  return e;
}

std::size_t CBase64LineCodec::GetDecodedSize(std::size_t charCount) {
  if (charCount < 4) return 0;
  return ((charCount + charCount % 4) / 4) * 3;
}

std::string CBase64LineCodec::EncodeString(const std::string& bytes) {
  std::string out;
  out.reserve(GetEncodedSize(bytes.size(), 0));
  EncodeGroups(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
               [&](char c) { out += c; });
  return out;
}

template <typename Out>
void CBase64LineCodec::EncodeWrapped(const uint8_t* data, std::size_t count, Out out) {
  // The break goes before a character, so a text never ends with one and the next call starts
  // with it when this one filled its last line.
  EncodeGroups(data, count, [&](char c) {
    if (m_nLineLength > 0 && m_nColumn >= m_nLineLength) {
      out('\r');
      out('\n');
      m_nColumn = 0;
    }
    out(c);
    ++m_nColumn;
  });
}

std::string CBase64LineCodec::Encode(const uint8_t* data, std::size_t count) {
  if (data == nullptr) return std::string();
  std::string out;
  out.reserve(GetEncodedSize(count));
  EncodeWrapped(data, count, [&](char c) { out += c; });
  return out;
}

std::size_t CBase64LineCodec::EncodeTo(const uint8_t* data, std::size_t count, char* buffer) {
  if (data == nullptr || buffer == nullptr) return 0;
  std::size_t written = 0;
  EncodeWrapped(data, count, [&](char c) { buffer[written++] = c; });
  return written;
}

std::size_t CBase64LineCodec::Decode(const std::string& text, uint8_t* buffer,
                                     std::size_t bufferSize) {
  return Decode(text.data(), text.size(), buffer, bufferSize);
}

// Padding is counted per group, so texts written by consecutive Encode calls (each padded at its
// own end) decode whole. Anything that is not Base64 is an error rather than silently wrong
// bytes; trailing line breaks are fine.
std::size_t CBase64LineCodec::Decode(const char* text, std::size_t count, uint8_t* buffer,
                                     std::size_t bufferSize) {
  if (text == nullptr || buffer == nullptr) return 0;
  std::size_t written = 0;
  uint32_t group = 0;
  int filled = 0;
  int padding = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (IsSkipped(text[i])) continue;
    const int value = CharValue(static_cast<unsigned char>(text[i]));
    if (value == -1) return 0;
    if (value == -2) {
      // At most two, and only at the end of a group.
      if (filled < 2) return 0;
      ++padding;
    } else if (padding > 0) {
      return 0;
    }
    group = (group << 6) | static_cast<uint32_t>(value < 0 ? 0 : value);
    if (++filled < 4) continue;
    const std::size_t kept = 3 - static_cast<std::size_t>(padding);
    if (written + kept > bufferSize) return 0;
    buffer[written++] = static_cast<uint8_t>(group >> 16);
    if (kept > 1) buffer[written++] = static_cast<uint8_t>(group >> 8);
    if (kept > 2) buffer[written++] = static_cast<uint8_t>(group);
    group = 0;
    filled = 0;
    padding = 0;
  }
  return filled == 0 ? written : 0;
}
