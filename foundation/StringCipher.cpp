/*
 * Converts bytes to Base64 and back in caller-supplied buffers, and combines that with Blowfish to
 * encipher strings. EncryptToBase64 pads with zeros, enciphers block by block, then encodes;
 * DecryptFromBase64 runs the steps backwards and cuts at the first zero, so a text containing a
 * zero byte comes back shortened. The ciphers report a failed step as an empty string.
 */
#include "foundation/StringCipher.h"

#include <cstring>
#include <vector>

#include "foundation/Blowfish.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// "=" also yields 255, so the decoder has to recognise padding from the characters themselves.
uint8_t Sextet(char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<uint8_t>(c - 'A');
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 'a' + 26);
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0' + 52);
  if (c == '+') return 62;
  if (c == '/') return 63;
  return 255;
}

}  // namespace

bool CBase64Codec::EncodeBuffer(const uint8_t* data, size_t length, char* output,
                                size_t outputSize) {
  if (!output || outputSize == 0 || (!data && length > 0)) return false;
  size_t pos = 0;
  for (size_t i = 0; i < length; i += 3) {
    // Four characters and the final zero need five bytes: at pos 0 a size of 5 passes and 4 fails.
    // On failure the groups already written stay in output without a terminating zero.
    if (pos + 4 >= outputSize) return false;
    const size_t have = length - i < 3 ? length - i : 3;
    const uint32_t b0 = data[i];
    const uint32_t b1 = have > 1 ? data[i + 1] : 0;
    const uint32_t b2 = have > 2 ? data[i + 2] : 0;
    // A lone byte 0x4D gives indexes 19 and 16, then padding: "TQ==".
    output[pos++] = kAlphabet[b0 >> 2];
    output[pos++] = kAlphabet[((b0 & 3) << 4) | (b1 >> 4)];
    output[pos++] = have > 1 ? kAlphabet[((b1 & 15) << 2) | (b2 >> 6)] : '=';
    output[pos++] = have > 2 ? kAlphabet[b2 & 63] : '=';
  }
  output[pos] = '\0';
  return true;
}

bool CBase64Codec::DecodeToBuffer(const char* text, uint8_t* output, size_t& size) {
  if (!text || !output) return false;
  const size_t textLength = std::strlen(text);
  size_t decoded = 0;
  // One to three characters left over at the end are ignored, so a text shorter than four decodes
  // to zero bytes and still succeeds.
  for (size_t i = 0; i + 4 <= textLength; i += 4) {
    if (decoded + 3 > size) return false;
    const uint8_t v0 = Sextet(text[i]), v1 = Sextet(text[i + 1]);
    const uint8_t v2 = Sextet(text[i + 2]), v3 = Sextet(text[i + 3]);
    const size_t count = text[i + 2] == '=' ? 1 : text[i + 3] == '=' ? 2 : 3;
    // The casts drop bits that belong to the previous byte: "TWFu" has the values 19, 22, 5, 46,
    // and its second byte is 352 | 1 = 353, cut to 97, "a".
    output[decoded++] = static_cast<uint8_t>((v0 << 2) | (v1 >> 4));
    if (count > 1) output[decoded++] = static_cast<uint8_t>((v1 << 4) | (v2 >> 2));
    if (count > 2) output[decoded++] = static_cast<uint8_t>((v2 << 6) | v3);
    // Checked after the group is written, so "TWFu" needs a size of 7 for its 3 bytes.
    if (decoded + 4 > size) return false;
  }
  size = decoded;
  return true;
}

bool CBase64Codec::EncodeString(const char* text, char* output, size_t outputSize) {
  if (!text || !*text || !output || outputSize == 0) return false;
  return EncodeBuffer(reinterpret_cast<const uint8_t*>(text), std::strlen(text), output,
                      outputSize);
}

bool CBase64Codec::DecodeString(const char* text, char* output, size_t outputSize) {
  if (!text || !*text || !output || outputSize == 0) return false;
  // Goes in as the capacity and comes back as the decoded length.
  size_t size = outputSize;
  if (!DecodeToBuffer(text, reinterpret_cast<uint8_t*>(output), size)) return false;
  output[size] = '\0';  // room is guaranteed: a successful decode leaves 4 bytes spare
  return true;
}

std::string CStringCipher::EncryptToBase64(const std::string& text, const std::string& key) {
  CBlowfish cipher;
  if (!cipher.Initialize(reinterpret_cast<const uint8_t*>(key.data()), key.size())) return {};
  const auto length = static_cast<uint32_t>(text.size());
  // The extra zero byte makes even an empty text fill a block, so an empty result here means
  // failure.
  const uint32_t padded = CBlowfish::GetPaddedLength(length, true);
  std::vector<uint8_t> buffer(padded, 0);
  std::memcpy(buffer.data(), text.data(), text.size());
  // The zero fill is the padding here, so the blocks are enciphered as they stand.
  for (uint32_t offset = 0; offset < padded; offset += 8) {
    cipher.Encrypt(buffer.data() + offset, buffer.data() + offset, 8, false);
  }
  // Rounds up to whole groups plus the final zero: 8 bytes need 3 groups, hence 13 characters.
  std::vector<char> out((padded + 2) / 3 * 4 + 1);
  CBase64Codec codec;
  if (!codec.EncodeBuffer(buffer.data(), buffer.size(), out.data(), out.size())) return {};
  return out.data();
}

std::string CStringCipher::DecryptFromBase64(const std::string& encoded, const std::string& key) {
  CBlowfish cipher;
  if (!cipher.Initialize(reinterpret_cast<const uint8_t*>(key.data()), key.size())) return {};
  // Room for the decoded bytes, the codec's four spare bytes and a whole last block.
  std::vector<uint8_t> buffer(encoded.size() / 4 * 3 + 16, 0);
  size_t size = buffer.size();
  CBase64Codec codec;
  if (!codec.DecodeToBuffer(encoded.c_str(), buffer.data(), size)) return {};
  cipher.Decrypt(buffer.data(), buffer.data(), static_cast<uint32_t>(size));
  const auto* bytes = reinterpret_cast<const char*>(buffer.data());
  // The bound stops the scan at the decoded length when no zero is found.
  return std::string(bytes, strnlen(bytes, size));
}
