#pragma once
// The Blowfish block cipher (16 rounds, the standard tables and key schedule) in ECB mode with
// this program's byte order, padding and enciphered-file format.
//
// Byte order: a block's left word is bytes 0..3 and its right word bytes 4..7, each taken
// little-endian (the published test vectors are big-endian: swap each word's bytes).
// Padding: n bytes of value n (1..8) complete the last block; data that is already a multiple
// of 8 gets a whole block of eights when it is the final piece.
// Enciphered files come in two forms: with a header ("QXBlowfish", the plain length as 32-bit
// little-endian at offset 10, the enciphered blocks from offset 14), or plain (the enciphered
// blocks with their padding). EncryptFile writes the plain form; DecryptFile reads both.
#include <cstddef>
#include <cstdint>
#include <string>

class CBlowfish {
 public:
  static constexpr char kSignature[] = "QXBlowfish";
  static constexpr size_t kSignatureLength = 10;
  static constexpr size_t kSignatureHeaderSize = 14;
  static constexpr size_t kFileChunkSize = 32768;

  // Result codes of the file operations.
  enum : int {
    kSuccess = 0,
    kFileNotFound = 1000,
    kFileError = 1001,  // also: the padding trailer cannot be read; an empty key
    kAccessDenied = 1004,
    kOutOfMemory = 1012,
    kSharingViolation = 1014,
    kBadPath = 1019,
    kBadStoredLength = 34002,
    kBadPadding = 34003,
  };

  CBlowfish();

  // The key schedule. False (tables reset to their initial values, no key) for an empty key.
  bool Initialize(const uint8_t* key, size_t keyLength);

  void EncipherBlock(uint32_t& left, uint32_t& right) const;
  void DecipherBlock(uint32_t& left, uint32_t& right) const;

  // The length rounded up to a multiple of 8; with isFinal a multiple of 8 gets 8 more.
  static uint32_t GetPaddedLength(uint32_t length, bool isFinal);

  // Enciphers length bytes block by block, padding the last partial block (or adding a padding
  // block when isFinal and the length is a multiple of 8); returns the padded length. The
  // destination holds the padded length; it may be the source.
  uint32_t Encrypt(const uint8_t* source, uint8_t* destination, uint32_t length, bool isFinal);
  // Deciphers length / 8 blocks, rounded up; the padding stays. Both buffers hold
  // GetPaddedLength(length, false) bytes.
  void Decrypt(const uint8_t* source, uint8_t* destination, uint32_t length);

  // In place with the key's bytes up to its terminating zero; nothing without a key (null or
  // empty). The buffer holds GetPaddedLength(length, true) bytes. Returns the padded length,
  // 0 when nothing was done.
  uint32_t EncryptBuffer(uint8_t* data, uint32_t length, const char* key);
  void DecryptBuffer(uint8_t* data, uint32_t length, const char* key);

  static bool HasSignature(const uint8_t* data, size_t length);
  // The 32-bit value at offset 10; 0 when the data is shorter than the header.
  static uint32_t GetStoredLength(const uint8_t* data, size_t length);

  // The pad count n when the data is longer than 7 bytes, its last byte n is at most 8 and the
  // n trailing bytes all equal n; otherwise 0.
  static uint32_t GetPaddingLength(const uint8_t* data, size_t length);
  static size_t GetUnpaddedLength(const uint8_t* data, size_t length);
  // Zeroes the padding bytes; false for 7 bytes or fewer, a last byte above 8 or trailing
  // bytes that differ from it.
  [[nodiscard]] static bool RemovePadding(uint8_t* data, size_t length);

  // Enciphers a file into the plain form. The destination is written beside itself under a
  // temporary name and renamed over it only on success, so a failure leaves it as it was (and
  // the source may be the destination). Paths may be stored or native. Returns a result code.
  int EncryptFile(const std::string& sourcePath, const std::string& destinationPath,
                  const char* key);
  // Deciphers either form, likewise through a temporary file.
  int DecryptFile(const std::string& sourcePath, const std::string& destinationPath,
                  const char* key);

 private:
  uint32_t F(uint32_t x) const;

  uint32_t m_P[18];
  uint32_t m_S[4][256];
};
