/*
 * Checks CBase64LineCodec in both directions: encoding with padding and CRLF line breaks, the size
 * estimates used to allocate buffers, and strict decoding. An encoder object remembers its output
 * column between calls, so the result of Encode depends on what the same object wrote before.
 * Decode keeps no such state and reports an error as 0 bytes, the same value an empty result has.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/Base64Codec.h"

namespace {

// Returns a view into the string. A temporary argument lives until the end of the full expression,
// so the pointer may be used within the same call but not stored.
const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

std::string DecodeToString(const std::string& text, std::size_t bufferSize = 256) {
  std::vector<uint8_t> buffer(bufferSize);
  const std::size_t n = CBase64LineCodec::Decode(text, buffer.data(), buffer.size());
  return std::string(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
}

TEST(Base64LineCodec, EncodesRfcVectorsWithPadding) {
  struct Case {
    std::string bytes;
    const char* text;
  };
  // The last input needs an explicit length because it contains a zero byte. FF FE 00 splits into
  // the 6-bit values 63, 63, 56 and 0, which gives "//4A".
  const Case cases[] = {
      {"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
      {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
      {"abc", "YWJj"}, {"ab", "YWI="},       {std::string("\xff\xfe\x00", 3), "//4A"}};
  for (const Case& c : cases) {
    const std::string& bytes = c.bytes;
    EXPECT_EQ(CBase64LineCodec::EncodeString(bytes), c.text);
    // A new codec for each case, so no column carries over; a line length of 0 turns line breaks
    // off.
    CBase64LineCodec codec(0);
    EXPECT_EQ(codec.Encode(Bytes(bytes), bytes.size()), c.text);
    EXPECT_EQ(DecodeToString(c.text), bytes) << c.text;
  }
}

TEST(Base64LineCodec, LinesBreakBeforeCharactersAndColumnCarriesOver) {
  CBase64LineCodec codec(4);
  EXPECT_EQ(codec.Encode(Bytes("abcabc"), 6), "YWJj\r\nYWJj");
  EXPECT_EQ(codec.GetColumn(), 4);
  // The full line before left the column at 4 without a break. The break is written only when
  // another character follows, so it opens this call's output and no text ends in a stray one.
  EXPECT_EQ(codec.Encode(Bytes("abc"), 3), "\r\nYWJj");
  EXPECT_EQ(codec.Encode(Bytes("a"), 1), "\r\nYQ==");

  CBase64LineCodec partial(6);
  EXPECT_EQ(partial.Encode(Bytes("abc"), 3), "YWJj");
  // Four of the six columns are taken, so two characters fit before the break: a break may fall
  // inside a group of four.
  EXPECT_EQ(partial.Encode(Bytes("abc"), 3), "YW\r\nJj");

  // 76 characters per line by default.
  const std::string input(114, 'x');
  const std::string text = CBase64LineCodec().Encode(Bytes(input), input.size());
  // 114 bytes make 38 groups, or 152 characters, which fill exactly two lines of 76 with one
  // two-byte break between them.
  ASSERT_EQ(text.size(), 152u + 2u);
  EXPECT_EQ(text.find("\r\n"), 76u);
  EXPECT_EQ(text.rfind("\r\n"), 76u);

  EXPECT_EQ(codec.Encode(nullptr, 3), "");
}

TEST(Base64LineCodec, EncodeToWritesWithinEstimatedSize) {
  const std::string input(1000, '\x5a');
  for (int line : {0, 1, 4, 76}) {
    CBase64LineCodec codec(line);
    // The lengths 1000, 999 and 998 leave remainders of 1, 0 and 2 when divided by 3, so each
    // padding form occurs. The codec is reused, so later calls start in the middle of a line or at
    // its end.
    for (int call = 0; call < 3; ++call) {
      const std::size_t bound = codec.GetEncodedSize(input.size() - static_cast<std::size_t>(call));
      std::vector<char> buffer(bound + 1, '\x01');
      const std::size_t n = codec.EncodeTo(
          Bytes(input), input.size() - static_cast<std::size_t>(call), buffer.data());
      EXPECT_LE(n, bound) << "line " << line;
      EXPECT_EQ(buffer[n], '\x01');  // nothing written beyond, no terminating zero
    }
  }
  char buffer[16];
  EXPECT_EQ(CBase64LineCodec().EncodeTo(nullptr, 3, buffer), 0u);
}

TEST(Base64LineCodec, SizeEstimates) {
  // The estimate is an upper bound: 4 bytes encode to 8 characters, yet 9 is reported, and 11 with
  // line breaks on.
  EXPECT_EQ(CBase64LineCodec::GetEncodedSize(4, 0), 9u);
  EXPECT_EQ(CBase64LineCodec::GetEncodedSize(4, 76), 11u);
  EXPECT_EQ(CBase64LineCodec::GetEncodedSize(3, 0), 4u);
  EXPECT_EQ(CBase64LineCodec(76).GetEncodedSize(4), 11u);
  EXPECT_EQ(CBase64LineCodec::GetDecodedSize(3), 0u);
  EXPECT_EQ(CBase64LineCodec::GetDecodedSize(4), 3u);
  // Padding is not subtracted: 8 characters count as 6 bytes although this text decodes to 5.
  EXPECT_EQ(CBase64LineCodec::GetDecodedSize(std::string("YWJjYWI=")), 6u);
}

TEST(Base64LineCodec, DecodeSkipsWhitespaceAndRejectsDamage) {
  struct Case {
    const char* text;
    const char* expected;  // nullptr: an error (0 bytes)
  };
  const Case cases[] = {
      {"YWJj\r\nYWI=", "abcab"},
      {"Y W\tJ j", "abc"},
      {"YWJj\r\n", "abc"},  // trailing line break of a text file or mail body
      // Each padded group decodes on its own, as consecutive Encode calls write them.
      {"YWI=\r\nYw==", "abc"},
      {"YWJ", nullptr},
      {"YWJjY", nullptr},
      {"YW=j", nullptr},
      {"Y===", nullptr},
      {"YWJ*", nullptr},
      {"YWJ:", nullptr},
      {"YWJ\xc3\xa9", nullptr},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> buffer(64);
    const std::size_t n = CBase64LineCodec::Decode(c.text, buffer.data(), buffer.size());
    // Damage anywhere voids the whole result: "YWJjY" starts with a complete group and still
    // yields 0 bytes.
    if (c.expected == nullptr) {
      EXPECT_EQ(n, 0u) << c.text;
    } else {
      EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n)),
                c.expected)
          << c.text;
    }
  }
}

TEST(Base64LineCodec, DecodeRespectsBufferSize) {
  uint8_t buffer[5];
  // What counts is the real length of 5, not the estimate of 6. The next text needs 6 bytes and is
  // refused, not cut short.
  EXPECT_EQ(CBase64LineCodec::Decode("YWJjYWI=", buffer, 5), 5u);
  EXPECT_EQ(CBase64LineCodec::Decode("YWJjYWJj", buffer, 5), 0u);
  EXPECT_EQ(CBase64LineCodec::Decode("YWJj", nullptr, 5), 0u);
  EXPECT_EQ(CBase64LineCodec::Decode(nullptr, 4, buffer, 5), 0u);
}

TEST(Base64LineCodec, WrappedRoundTripOfAllByteValues) {
  std::string input;
  // 769 bytes: each byte value occurs at least three times, and one byte is left over for a group
  // with two padding characters. That makes 257 groups, or 1028 characters without breaks.
  for (int i = 0; i < 256 * 3 + 1; ++i) input += static_cast<char>(i & 0xFF);
  CBase64LineCodec codec;
  const std::string text = codec.Encode(Bytes(input), input.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t br = text.find("\r\n", pos);
    const std::size_t line = (br == std::string::npos ? text.size() : br) - pos;
    EXPECT_LE(line, 76u);
    if (br == std::string::npos) break;
    EXPECT_EQ(line, 76u);
    pos = br + 2;
  }
  EXPECT_EQ(DecodeToString(text, CBase64LineCodec::GetDecodedSize(text)), input);
  // Inputs of any length encode whole.
  EXPECT_EQ(CBase64LineCodec::EncodeString(input).size(), 1028u);
}

}  // namespace
