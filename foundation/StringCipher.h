#pragma once
// Base64 into and out of caller buffers (standard alphabet, "=" padding, no line breaks), and
// the string cipher that turns a text into Blowfish-enciphered Base64 text and back.
// The line-wrapping codec for mail bodies is CBase64LineCodec (Base64Codec.h).
#include <cstddef>
#include <cstdint>
#include <string>

class CBase64Codec {
 public:
  virtual ~CBase64Codec() = default;

  // Encodes groups of 3 bytes into 4 characters ("==" or "=" after a last group of 1 or 2) and
  // terminates the text with a zero. False as soon as the next group, with the terminating
  // zero, would not fit outputSize.
  bool EncodeBuffer(const uint8_t* data, size_t length, char* output, size_t outputSize);
  // Decodes groups of 4 characters of the zero-terminated text (3 bytes, 2 when the fourth is
  // "=", 1 when the third is "="); characters outside the alphabet count as 255. Needs 4 bytes
  // of room beyond the decoded data, else false; nothing is written beyond size. On success
  // size becomes the number of bytes decoded.
  bool DecodeToBuffer(const char* text, uint8_t* output, size_t& size);

  // The same on zero-terminated input, the output terminated with a zero; false for an empty
  // input, no output or no room.
  bool EncodeString(const char* text, char* output, size_t outputSize);
  bool DecodeString(const char* text, char* output, size_t outputSize);
};

class CStringCipher {
 public:
  virtual ~CStringCipher() = default;

  // The text and at least one zero byte, padded with zeros to whole blocks, enciphered with the
  // key's bytes and Base64-encoded. "" for an empty key.
  std::string EncryptToBase64(const std::string& text, const std::string& key);
  // Decodes, deciphers every block and returns the bytes up to the first zero (all of them when
  // there is none). "" for an empty key.
  std::string DecryptFromBase64(const std::string& encoded, const std::string& key);
};
