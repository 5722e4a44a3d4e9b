/*
 * Tests CBlowfish from single blocks through buffers to whole files, then CBase64Codec and
 * CStringCipher, which turns text into enciphered Base64 and back. The block tests compare with
 * known results; the buffer and file tests build on the padding rules checked in between. File
 * cases work in a directory of their own, where the fixture can count entries and so notice
 * leftover temporary files. Encrypted files come in two forms: bare enciphered data ending in
 * padding, and a header form with a signature and the plain length.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/Blowfish.h"
#include "foundation/StringCipher.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Reads two digits per byte; a single digit left at the end is dropped.
Bytes Hex(const std::string& hex) {
  Bytes out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  }
  return out;
}

// Published vectors write each block big-endian; this cipher takes each word little-endian.
Bytes SwapWords(Bytes b) {
  // Reverses the bytes within each group of four: 01 23 45 67 becomes 67 45 23 01. Applying it
  // twice restores the input, so it serves plain and enciphered blocks alike.
  for (size_t i = 0; i + 4 <= b.size(); i += 4) {
    std::swap(b[i], b[i + 3]);
    std::swap(b[i + 1], b[i + 2]);
  }
  return b;
}

// All members are hex text. Plain and cipher are one block of 8 bytes each; the key length varies.
struct Vector {
  const char* key;
  const char* plain;
  const char* cipher;
};

// Eric Young's ECB test vectors for Blowfish.
const Vector kVectors[] = {
    {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
    {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
    {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
    {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
    {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
    {"1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7"},
    {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
    {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
    // Keys of other lengths, folded in cyclically by the key schedule.
    {"F0", "FEDCBA9876543210", "F9AD597C49DB005E"},
    {"F0E1", "FEDCBA9876543210", "E91D21C1D961A6D6"},
    {"F0E1D2C3", "FEDCBA9876543210", "BE1E639408640F05"},
    {"F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677", "FEDCBA9876543210",
     "05044B62FA52D080"},
};

TEST(Blowfish, PublishedVectorsInLittleEndianWords) {
  for (const Vector& v : kVectors) {
    SCOPED_TRACE(std::string(v.key) + " / " + v.plain);
    const Bytes key = Hex(v.key);
    CBlowfish bf;
    ASSERT_TRUE(bf.Initialize(key.data(), key.size()));

    const Bytes plain = Hex(v.plain), cipher = Hex(v.cipher);
    // EncipherBlock takes word values, so the big-endian bytes are put together directly, without
    // SwapWords. The first byte is cast before its shift, because a byte of 0x80 or more moved up
    // by 24 bits does not fit a signed int; the other shifts do fit.
    uint32_t left = uint32_t(plain[0]) << 24 | plain[1] << 16 | plain[2] << 8 | plain[3];
    uint32_t right = uint32_t(plain[4]) << 24 | plain[5] << 16 | plain[6] << 8 | plain[7];
    bf.EncipherBlock(left, right);
    EXPECT_EQ(left, uint32_t(cipher[0]) << 24 | cipher[1] << 16 | cipher[2] << 8 | cipher[3]);
    EXPECT_EQ(right, uint32_t(cipher[4]) << 24 | cipher[5] << 16 | cipher[6] << 8 | cipher[7]);

    // The same vector through the byte interface, which reads words little-endian; swapping input
    // and expected output makes both agree. Source and destination are the same buffer, so this
    // covers work in place too.
    Bytes block = SwapWords(plain);
    EXPECT_EQ(bf.Encrypt(block.data(), block.data(), 8, false), 8u);
    EXPECT_EQ(block, SwapWords(cipher));
    bf.Decrypt(block.data(), block.data(), 8);
    EXPECT_EQ(block, SwapWords(plain));
  }
}

TEST(Blowfish, EmptyKeyIsRefused) {
  CBlowfish bf;
  const uint8_t key = 0;
  EXPECT_FALSE(bf.Initialize(&key, 0));
  // Twice the length passed in, so that padding written despite the refusal would also show in the
  // comparison.
  Bytes data(16, 1);
  EXPECT_EQ(bf.EncryptBuffer(data.data(), 8, ""), 0u);
  EXPECT_EQ(bf.EncryptBuffer(data.data(), 8, nullptr), 0u);
  EXPECT_EQ(data, Bytes(16, 1));
}

// A final piece gets 1 to 8 bytes of padding, so its end can be found again: 13 becomes 16, and 8
// becomes 16 because a full block still needs padding. Other pieces are only rounded up to a
// multiple of 8, and 8 stays 8.
TEST(Blowfish, PaddedLengths) {
  struct Case {
    uint32_t length;
    bool isFinal;
    uint32_t padded;
  } cases[] = {{0, false, 0}, {0, true, 8},   {1, false, 8},   {7, true, 8},
               {8, false, 8}, {8, true, 16},  {16, true, 24},  {13, true, 16}};
  for (const Case& c : cases) {
    EXPECT_EQ(CBlowfish::GetPaddedLength(c.length, c.isFinal), c.padded)
        << c.length << (c.isFinal ? " final" : "");
  }
}

TEST(Blowfish, FinalPieceGetsPaddingBytesOfTheirCount) {
  CBlowfish bf;
  ASSERT_TRUE(bf.Initialize(reinterpret_cast<const uint8_t*>("key"), 3));
  Bytes data(24, 0xAA);
  // The call writes 24 bytes for 16 of input, so the buffer must have room for the padded length
  // and not just the data.
  EXPECT_EQ(bf.Encrypt(data.data(), data.data(), 16, true), 24u);
  bf.Decrypt(data.data(), data.data(), 24);
  EXPECT_EQ(Bytes(data.begin(), data.begin() + 16), Bytes(16, 0xAA));
  EXPECT_EQ(Bytes(data.begin() + 16, data.end()), Bytes(8, 8));

  Bytes partial = {1, 2, 3, 4, 5, 0, 0, 0};
  // A piece that is not final is padded too when its length is not a multiple of 8: five bytes are
  // followed by three bytes of value 3.
  EXPECT_EQ(bf.Encrypt(partial.data(), partial.data(), 5, false), 8u);
  bf.Decrypt(partial.data(), partial.data(), 8);
  EXPECT_EQ(partial, (Bytes{1, 2, 3, 4, 5, 3, 3, 3}));
}

TEST(Blowfish, BufferRoundTripKeepsPaddingInTheOutput) {
  const std::string text = "The quick brown fox";  // 19 bytes -> 24
  // The buffer is sized for the padded result, since EncryptBuffer works in place and grows the
  // data from 19 to 24 bytes.
  Bytes data(CBlowfish::GetPaddedLength(uint32_t(text.size()), true));
  std::memcpy(data.data(), text.data(), text.size());
  CBlowfish bf;
  EXPECT_EQ(bf.EncryptBuffer(data.data(), uint32_t(text.size()), "secret"), 24u);
  EXPECT_NE(std::string(data.begin(), data.begin() + text.size()), text);
  bf.DecryptBuffer(data.data(), uint32_t(data.size()), "secret");
  EXPECT_EQ(std::string(data.begin(), data.begin() + text.size()), text);
  // DecryptBuffer leaves the padding in the data, here five bytes of value 5. The caller gets the
  // real length from GetUnpaddedLength.
  EXPECT_EQ(CBlowfish::GetUnpaddedLength(data.data(), data.size()), text.size());
}

TEST(Blowfish, PaddingChecks) {
  struct Case {
    const char* name;
    Bytes data;
    uint32_t padding;
    bool removable;
  } cases[] = {
      {"seven bytes", {1, 1, 1, 1, 1, 1, 1}, 0, false},
      {"last byte above 8", {0, 0, 0, 0, 0, 0, 0, 9}, 0, false},
      {"trailing bytes differ", {0, 0, 0, 0, 0, 0, 2, 3}, 0, false},
      {"three of three", {9, 9, 9, 9, 9, 3, 3, 3}, 3, true},
      {"whole block", Bytes(8, 8), 8, true},
      {"last byte zero", {5, 5, 5, 5, 5, 5, 5, 0}, 0, true},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A count of 0 has two meanings, malformed padding or a last byte of zero. RemovePadding tells
    // them apart: it fails for the first and succeeds for the second with nothing to remove.
    EXPECT_EQ(CBlowfish::GetPaddingLength(c.data.data(), c.data.size()), c.padding);
    Bytes copy = c.data;
    EXPECT_EQ(CBlowfish::RemovePadding(copy.data(), copy.size()), c.removable);
    const size_t kept = c.data.size() - c.padding;
    EXPECT_EQ(Bytes(copy.begin(), copy.begin() + kept), Bytes(c.data.begin(), c.data.begin() + kept));
    // Removing means overwriting the padding bytes with zeros in place; the length is the caller's
    // affair.
    EXPECT_EQ(Bytes(copy.begin() + kept, copy.end()), Bytes(c.padding, 0));
  }
}

TEST(Blowfish, SignatureAndStoredLength) {
  // Ten signature bytes, then the length in four bytes, low byte first: 0x10 + 0x02 * 256 = 0x210.
  // With 13 bytes the length field is incomplete, so neither the signature nor the length is
  // accepted.
  Bytes header = {'Q', 'X', 'B', 'l', 'o', 'w', 'f', 'i', 's', 'h', 0x10, 0x02, 0, 0};
  EXPECT_TRUE(CBlowfish::HasSignature(header.data(), header.size()));
  EXPECT_EQ(CBlowfish::GetStoredLength(header.data(), header.size()), 0x210u);
  EXPECT_FALSE(CBlowfish::HasSignature(header.data(), 13));
  EXPECT_EQ(CBlowfish::GetStoredLength(header.data(), 13), 0u);
  header[0] = 'q';
  EXPECT_FALSE(CBlowfish::HasSignature(header.data(), header.size()));
}

// Gives each test an empty directory and helpers to write, read and count the files in it.
class BlowfishFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep test processes that run at the same time out of each other's
    // files.
    m_dir = fs::path(::testing::TempDir()) /
            ("kw_blowfish_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  void TearDown() override {
    std::error_code ec;
    // A test may have taken write permission from the directory. It must come back first, or the
    // files could not be deleted; the error code overloads keep a failure here from throwing.
    fs::permissions(m_dir, fs::perms::owner_all, ec);
    fs::remove_all(m_dir, ec);
  }
  std::string Path(const char* name) const { return (m_dir / name).string(); }
  static void Write(const std::string& path, const Bytes& data) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement
    // and can be read right away. An existing file is replaced.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()),
                                                std::streamsize(data.size()));
  }
  static Bytes Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  size_t FileCount() const {
    // Counts directory entries of any kind, subfolders included.
    return static_cast<size_t>(std::distance(fs::directory_iterator(m_dir), {}));
  }
  static Bytes Pattern(size_t size) {
    Bytes data(size);
    // i * 7 alone would repeat every 256 bytes. The added i / 251 shifts the pattern, so byte 0 is
    // 0 and byte 256 is 1, and chunks that are swapped or repeated become visible.
    for (size_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>(i * 7 + i / 251);
    return data;
  }
  // The header form: signature, plain length, the enciphered data with its padding.
  static Bytes HeaderForm(const Bytes& plain, const char* key, uint32_t storedLength) {
    // The stored length is a separate argument, so a test can write a header that contradicts its
    // data.
    Bytes body(CBlowfish::GetPaddedLength(uint32_t(plain.size()), true));
    std::memcpy(body.data(), plain.data(), plain.size());
    CBlowfish().EncryptBuffer(body.data(), uint32_t(plain.size()), key);
    Bytes out(CBlowfish::kSignature, CBlowfish::kSignature + 10);
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(storedLength >> (8 * i)));
    out.insert(out.end(), body.begin(), body.end());
    return out;
  }

  fs::path m_dir;
};

TEST_F(BlowfishFile, PlainFormRoundTripsAcrossChunkBoundaries) {
  const size_t sizes[] = {0, 1, 8, 13, CBlowfish::kFileChunkSize, CBlowfish::kFileChunkSize * 2 + 5};
  // The sizes cover an empty file, less than a block, a whole block, a partly filled second block,
  // exactly one chunk, where the padding needs a block after the chunk, and two chunks plus a
  // rest.
  for (size_t size : sizes) {
    SCOPED_TRACE(size);
    const Bytes plain = Pattern(size);
    Write(Path("plain"), plain);
    CBlowfish bf;
    ASSERT_EQ(bf.EncryptFile(Path("plain"), Path("enc"), "k3y"), CBlowfish::kSuccess);
    const Bytes enc = Read(Path("enc"));
    // The plain form is exactly the enciphered data with its padding, and no header.
    Bytes expected(size == 0 ? 0 : CBlowfish::GetPaddedLength(uint32_t(size), true));
    // An empty vector may return a null data pointer, which memcpy must not be given even for zero
    // bytes. An empty file also stays empty and gets no padding block, unlike an empty final
    // buffer piece.
    if (!plain.empty()) std::memcpy(expected.data(), plain.data(), plain.size());
    // Enciphering all the data in a single call must give the same bytes as EncryptFile, so chunk
    // borders may not affect the result.
    if (size) CBlowfish().EncryptBuffer(expected.data(), uint32_t(size), "k3y");
    EXPECT_EQ(enc, expected);

    ASSERT_EQ(bf.DecryptFile(Path("enc"), Path("dec"), "k3y"), CBlowfish::kSuccess);
    EXPECT_EQ(Read(Path("dec")), plain);
    // The three entries are plain, enc and dec, which each round overwrites.
    EXPECT_EQ(FileCount(), 3u);  // no temporary file left behind
  }
}

TEST_F(BlowfishFile, HeaderFormIsCutToItsStoredLength) {
  const Bytes plain = Pattern(21);
  Write(Path("enc"), HeaderForm(plain, "key", 21));
  CBlowfish bf;
  // The 21 bytes were padded to 24; the stored length, not the padding, decides where the output
  // ends.
  ASSERT_EQ(bf.DecryptFile(Path("enc"), Path("dec"), "key"), CBlowfish::kSuccess);
  EXPECT_EQ(Read(Path("dec")), plain);
}

TEST_F(BlowfishFile, DamagedFilesFailAndKeepTheDestination) {
  const Bytes plain = Pattern(21);
  // Ten signature bytes and two more make 12, less than the 14 of a complete header.
  Bytes shortSigned(CBlowfish::kSignature, CBlowfish::kSignature + 10);
  shortSigned.insert(shortSigned.end(), {0, 0});
  struct Case {
    const char* name;
    Bytes file;
    int code;
  } cases[] = {
      {"stored length beyond the data", HeaderForm(plain, "key", 25), CBlowfish::kBadStoredLength},
      {"stored length far below the data", HeaderForm(plain, "key", 8), CBlowfish::kBadStoredLength},
      {"plain form of five bytes", {1, 2, 3, 4, 5}, CBlowfish::kBadPadding},
      // Too short for the header, so read as the plain form, whose padding is then wrong.
      {"signature in a 12-byte file", shortSigned, CBlowfish::kBadPadding},
      {"wrong key", HeaderForm(plain, "other", 21), CBlowfish::kSuccess},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With 21 plain bytes the enciphered part is 24 long. A stored length of 25 asks for more than
    // there is, and 8 would leave 16 bytes over, more than padding can account for; both are
    // refused.
    Write(Path("enc"), c.file);
    // Known old content shows whether a failed call touched the destination.
    Write(Path("dec"), {'o', 'l', 'd'});
    CBlowfish bf;
    const int rc = bf.DecryptFile(Path("enc"), Path("dec"), "key");
    if (c.code == CBlowfish::kSuccess) {
      // The header form has no padding check: a wrong key yields different bytes.
      EXPECT_EQ(rc, CBlowfish::kSuccess);
      EXPECT_NE(Read(Path("dec")), plain);
      continue;
    }
    EXPECT_EQ(rc, c.code);
    EXPECT_EQ(Read(Path("dec")), (Bytes{'o', 'l', 'd'}));
    // Just enc and dec: a failed run has to remove its temporary file as well.
    EXPECT_EQ(FileCount(), 2u);
  }
}

TEST_F(BlowfishFile, WrongKeyOnThePlainFormFailsThePaddingCheck) {
  Write(Path("plain"), Pattern(100));
  CBlowfish bf;
  ASSERT_EQ(bf.EncryptFile(Path("plain"), Path("enc"), "right"), CBlowfish::kSuccess);
  // The bare form carries no other mark of the right key than its padding. Keys and data are
  // fixed, so the outcome here repeats, but another wrong key can by chance end in bytes that look
  // like valid padding.
  EXPECT_EQ(bf.DecryptFile(Path("enc"), Path("dec"), "wrong"), CBlowfish::kBadPadding);
  EXPECT_FALSE(fs::exists(Path("dec")));
}

TEST_F(BlowfishFile, SourceMayBeTheDestination) {
  const Bytes plain = Pattern(1000);
  Write(Path("f"), plain);
  CBlowfish bf;
  ASSERT_EQ(bf.EncryptFile(Path("f"), Path("f"), "k"), CBlowfish::kSuccess);
  // 1000 is a multiple of 8, so a whole block of padding is added. Correct content after both
  // calls shows that the source is not overwritten before it has been read.
  EXPECT_EQ(Read(Path("f")).size(), 1008u);
  ASSERT_EQ(bf.DecryptFile(Path("f"), Path("f"), "k"), CBlowfish::kSuccess);
  EXPECT_EQ(Read(Path("f")), plain);
}

TEST_F(BlowfishFile, OpenFailuresGiveTheirCodes) {
  Write(Path("plain"), Pattern(10));
  fs::create_directory(Path("folder"));
  CBlowfish bf;
  EXPECT_EQ(bf.EncryptFile(Path("missing"), Path("out"), "k"), CBlowfish::kFileNotFound);
  // A folder as source or destination counts as denied access, while a missing parent folder of
  // the destination, as in the next call, counts as a bad path.
  EXPECT_EQ(bf.EncryptFile(Path("folder"), Path("out"), "k"), CBlowfish::kAccessDenied);
  EXPECT_EQ(bf.EncryptFile(Path("plain"), Path("nofolder/out"), "k"), CBlowfish::kBadPath);
  EXPECT_EQ(bf.EncryptFile(Path("plain"), Path("folder"), "k"), CBlowfish::kAccessDenied);
  EXPECT_EQ(bf.EncryptFile("", Path("out"), "k"), CBlowfish::kBadPath);
  EXPECT_EQ(bf.EncryptFile(Path("plain"), Path("out"), ""), CBlowfish::kFileError);
  EXPECT_EQ(bf.DecryptFile(Path("missing"), Path("out"), "k"), CBlowfish::kFileNotFound);
  if (::geteuid() != 0) {  // permissions do not stop root
    // Read and execute still let the source be opened, but no new entry can be created in the
    // directory, so the failure comes from the output side.
    fs::permissions(m_dir, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(bf.EncryptFile(Path("plain"), Path("out"), "k"), CBlowfish::kAccessDenied);
    fs::permissions(m_dir, fs::perms::owner_all);
  }
  // Checked once for all calls above: none of them may leave an output file.
  EXPECT_FALSE(fs::exists(Path("out")));
}

TEST(Base64Codec, EncodesGroupsWithPadding) {
  struct Case {
    const char* plain;
    const char* encoded;
  } cases[] = {{"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}};
  // This codec writes zero-terminated text into a buffer of the caller and reports success as a
  // bool; one object serves all cases in turn.
  CBase64Codec codec;
  for (const Case& c : cases) {
    char out[16];
    ASSERT_TRUE(codec.EncodeString(c.plain, out, sizeof out));
    EXPECT_STREQ(out, c.encoded);
    char back[16];
    ASSERT_TRUE(codec.DecodeString(out, back, sizeof back));
    EXPECT_STREQ(back, c.plain);
  }
  char out[4];
  EXPECT_FALSE(codec.EncodeString("", out, sizeof out));
  EXPECT_FALSE(codec.DecodeString("", out, sizeof out));
  EXPECT_FALSE(codec.EncodeString("f", nullptr, 4));
}

TEST(Base64Codec, OutputRoomRules) {
  CBase64Codec codec;
  const uint8_t data[6] = {'f', 'o', 'o', 'b', 'a', 'r'};
  char text[9];
  // Six bytes give 8 characters, and the terminating zero makes 9.
  EXPECT_FALSE(codec.EncodeBuffer(data, 6, text, 8));  // no room for the terminating zero
  EXPECT_TRUE(codec.EncodeBuffer(data, 6, text, 9));

  // Decoding needs four bytes beyond the data and writes nothing past the size given.
  uint8_t buffer[16];
  std::memset(buffer, 0xEE, sizeof buffer);
  // On entry size is the room available, on success the number of bytes decoded. Six bytes of data
  // need room for 6 + 4 = 10, so 9 is refused.
  size_t size = 9;
  EXPECT_FALSE(codec.DecodeToBuffer("Zm9vYmFy", buffer, size));
  // The first byte after the 9 offered still holds the fill value.
  EXPECT_EQ(buffer[9], 0xEE);
  size = 10;
  EXPECT_TRUE(codec.DecodeToBuffer("Zm9vYmFy", buffer, size));
  EXPECT_EQ(size, 6u);
  EXPECT_EQ(std::memcmp(buffer, data, 6), 0);
  size = 2;
  EXPECT_FALSE(codec.DecodeToBuffer("Zm9v", buffer, size));
  EXPECT_EQ(buffer[2], 'o');  // untouched from the earlier decode
}

TEST(Base64Codec, ForeignCharactersCountAs255) {
  CBase64Codec codec;
  uint8_t buffer[8];
  size_t size = sizeof buffer;
  // Unknown characters cause no error: each contributes only one bits, so four of them give three
  // bytes of 0xFF. The buffer of 8 meets the required room of 3 + 4 = 7.
  ASSERT_TRUE(codec.DecodeToBuffer("!!!!", buffer, size));
  ASSERT_EQ(size, 3u);
  EXPECT_EQ(buffer[0], 0xFF);
  EXPECT_EQ(buffer[1], 0xFF);
  EXPECT_EQ(buffer[2], 0xFF);
}

TEST(StringCipher, TextAlwaysEndsWithAZeroBlockOrByte) {
  struct Case {
    std::string text;
    size_t encodedLength;
  } cases[] = {{"", 12}, {"1234567", 12}, {"12345678", 24}, {"a longer text, with commas", 44}};
  CStringCipher cipher;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The text is enciphered with at least one zero byte after it, filled up to whole blocks.
    // Seven characters fit in 8 bytes, or 12 Base64 characters; eight need 16 bytes, or 24; the 26
    // of the last text need 32, or 44.
    const std::string encoded = cipher.EncryptToBase64(c.text, "support");
    EXPECT_EQ(encoded.size(), c.encodedLength);
    // The text is one unbroken run of Base64 characters, without line breaks.
    EXPECT_EQ(encoded.find_first_not_of(
                  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    EXPECT_EQ(cipher.DecryptFromBase64(encoded, "support"), c.text);
    // The keys differ only in the case of one letter, which must be enough to spoil the result.
    EXPECT_NE(cipher.DecryptFromBase64(encoded, "Support"), c.text);
  }
  EXPECT_EQ(cipher.EncryptToBase64("x", ""), "");
}

}  // namespace
