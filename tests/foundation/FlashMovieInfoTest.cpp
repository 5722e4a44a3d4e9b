/*
 * Builds small SWF files in memory, in plain, zlib and LZMA form, and checks what CFlashMovieInfo
 * reads from them or refuses. One function packs the frame rectangle at a chosen bit width, and
 * three wrappers put the 8-byte header in front and compress the body where the form calls for it.
 * The fixture writes the result to disk because Open takes a path, and the tests ask for the frame
 * size only after Open has succeeded. Rectangle values are twentieths of a pixel, so 11000 stands
 * for 550.
 */
#include <lzma.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/FlashMovieInfo.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Writes bit fields most significant bit first, as SWF records are packed.
class BitWriter {
 public:
  // Fields may straddle bytes: Put(15, 5) leaves 01111000 in the first byte with five bits used,
  // and the next field starts at the sixth.
  void Put(uint32_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      // Zero used bits means a byte boundary. The new byte starts as zero, so unused bits at the
      // end of the last one are zero padding.
      if (m_used == 0) m_bytes.push_back(0);
      if ((value >> i) & 1) m_bytes.back() |= uint8_t(0x80 >> m_used);
      m_used = (m_used + 1) % 8;
    }
  }
  Bytes Take() { return m_bytes; }

 private:
  Bytes m_bytes;
  int m_used = 0;
};

// The uncompressed body after the 8-byte header: frame rectangle, frame rate, frame count and
// a few bytes of tags.
Bytes MovieBody(int bits, int32_t xMin, int32_t xMax, int32_t yMin, int32_t yMax) {
  BitWriter w;
  w.Put(uint32_t(bits), 5);
  // The mask keeps the low bits of the two's complement form, so a negative value fits its field:
  // -200 in 12 bits becomes 4096 - 200 = 3896. The width must stay below 32 for the shift and for
  // the 5-bit field before it.
  for (int32_t v : {xMin, xMax, yMin, yMax}) w.Put(uint32_t(v) & ((1u << bits) - 1), bits);
  Bytes body = w.Take();
  for (uint8_t b : {0x00, 0x18, 0x01, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                    0x00, 0x00, 0x00, 0x00}) {
    body.push_back(b);
  }
  return body;
}

// The length is stored least significant byte first and counts the whole uncompressed movie, these
// 8 bytes included.
Bytes Header(const char* signature, uint8_t version, uint32_t length) {
  return {uint8_t(signature[0]), uint8_t(signature[1]), uint8_t(signature[2]), version,
          uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16), uint8_t(length >> 24)};
}

Bytes Plain(uint8_t version, const Bytes& body) {
  Bytes out = Header("FWS", version, uint32_t(8 + body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// A declared length of 0 selects the true one, so a file that really declares zero has to be
// patched after it is built.
Bytes Zlib(uint8_t version, const Bytes& body, uint32_t declared = 0) {
  Bytes out = Header("CWS", version, declared ? declared : uint32_t(8 + body.size()));
  // The size goes in as the worst-case capacity and comes back as the bytes written, which is why
  // only that many are copied out.
  uLongf size = compressBound(uLong(body.size()));
  Bytes packed(size);
  // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot be used in a
  // function that returns one.
  EXPECT_EQ(compress(packed.data(), &size, body.data(), uLong(body.size())), Z_OK);
  out.insert(out.end(), packed.begin(), packed.begin() + long(size));
  return out;
}

// SWF's LZMA form: 4 bytes of compressed length and the 5 property bytes of the ".lzma"
// format, then its data without the 8-byte size field.
Bytes Lzma(uint8_t version, const Bytes& body) {
  lzma_options_lzma options;
  lzma_lzma_preset(&options, 6);
  lzma_stream zs = LZMA_STREAM_INIT;
  EXPECT_EQ(lzma_alone_encoder(&zs, &options), LZMA_OK);
  // A single call with LZMA_FINISH has to reach the end of the stream, so the buffer leaves room
  // for the header and for data that does not shrink.
  Bytes packed(body.size() + 1024);
  zs.next_in = body.data();
  zs.avail_in = body.size();
  zs.next_out = packed.data();
  zs.avail_out = packed.size();
  EXPECT_EQ(lzma_code(&zs, LZMA_FINISH), LZMA_STREAM_END);
  packed.resize(packed.size() - zs.avail_out);
  lzma_end(&zs);

  Bytes out = Header("ZWS", version, uint32_t(8 + body.size()));
  // 13 is the 5 property bytes plus the 8-byte size field. In the finished file the length is at
  // offset 8, the properties at 12 and the data at 17.
  const uint32_t dataSize = uint32_t(packed.size() - 13);
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(dataSize >> (8 * i)));
  out.insert(out.end(), packed.begin(), packed.begin() + 5);
  out.insert(out.end(), packed.begin() + 13, packed.end());
  return out;
}

// Gives each test its own folder, named after process and test so that parallel runs do not share
// files. It is cleared before use as well as after.
class FlashMovieInfo : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = fs::path(::testing::TempDir()) /
            ("kw_swf_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  void TearDown() override { fs::remove_all(m_dir); }

  std::string Write(const Bytes& data, const char* name = "movie.swf") {
    const std::string path = (m_dir / name).string();
    // The temporary stream closes at the end of this statement, so the data is on disk before the
    // path is returned. Reusing a name replaces the earlier file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    return path;
  }

  fs::path m_dir;
};

TEST_F(FlashMovieInfo, FrameSizeOfEveryKindOfMovie) {
  const Bytes body = MovieBody(15, 0, 11000, 0, 8000);  // 550 x 400 pixels
  struct Case {
    const char* name;
    Bytes file;
    int version;
    bool compressed;
  } cases[] = {
      {"plain", Plain(5, body), 5, false},
      {"zlib", Zlib(6, body), 6, true},
      {"lzma", Lzma(13, body), 13, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFlashMovieInfo info;
    const std::string path = Write(c.file);
    ASSERT_TRUE(info.Open(path));
    EXPECT_EQ(info.GetPath(), path);
    EXPECT_EQ(info.GetVersion(), c.version);
    EXPECT_EQ(info.IsCompressed(), c.compressed);
    // Starting at -1 shows that the call really stored its results. Height is the first argument,
    // width the second.
    int height = -1, width = -1;
    // No Flash Player exists here; the header is read all the same.
    EXPECT_EQ(CFlashMovieInfo::GetFlashPlayerMajorVersion(), -1);
    ASSERT_TRUE(info.GetFrameSize(&height, &width));
    EXPECT_EQ(height, 400);
    EXPECT_EQ(width, 550);
  }
}

// Sizes are differences divided by 20 and cut to whole pixels: (1800 + 200) / 20 = 100, and 339 /
// 20 = 16. Four 24-bit fields plus the 5-bit width take 101 bits, which just fit 13 bytes, while
// 25-bit fields take 105 and need a 14th. That movie still opens; only the size request fails, and
// it sets both results to 0.
TEST_F(FlashMovieInfo, RectangleValuesAreSignedAndTruncated) {
  struct Case {
    int bits;
    int32_t xMin, xMax, yMin, yMax;
    bool ok;
    int height, width;
  } cases[] = {
      {12, -200, 1800, 0, 0, true, 0, 100},
      {15, 0, 339, 0, 41, true, 2, 16},     // 16.95 and 2.05 pixels
      {24, 0, 0x7FFFFF, 0, 20, true, 1, 419430},
      {1, 0, 0, 0, 0, true, 0, 0},
      {25, 0, 20, 0, 20, false, 0, 0},     // does not fit the 13 header bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    CFlashMovieInfo info;
    ASSERT_TRUE(info.Open(Write(Plain(8, MovieBody(c.bits, c.xMin, c.xMax, c.yMin, c.yMax)))));
    int height = -1, width = -1;
    EXPECT_EQ(info.GetFrameSize(&height, &width), c.ok);
    EXPECT_EQ(height, c.height);
    EXPECT_EQ(width, c.width);
  }
}

// CWS is refused at version 5 and ZWS as well, although both forms open at the later versions used
// in the other tests.
TEST_F(FlashMovieInfo, SignatureMustFitTheVersion) {
  const Bytes body = MovieBody(15, 0, 2000, 0, 2000);
  Bytes unknown = Plain(6, body);
  unknown[0] = 'X';
  struct Case {
    const char* name;
    Bytes file;
    bool opens;
  } cases[] = {
      {"FWS 5", Plain(5, body), true},
      {"FWS 1", Plain(1, body), true},
      {"CWS 5", Zlib(5, body), false},
      {"CWS 0", Zlib(0, body), true},
      {"ZWS 5", Lzma(5, body), false},
      {"unknown signature", unknown, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFlashMovieInfo info;
    EXPECT_EQ(info.Open(Write(c.file)), c.opens);
  }
  // Version 0 opens under a CWS signature but is reported as not compressed.
  CFlashMovieInfo zeroVersion;
  ASSERT_TRUE(zeroVersion.Open(Write(Zlib(0, body))));
  EXPECT_FALSE(zeroVersion.IsCompressed());
}

// Each file must already be refused by Open. The cuts fall at chosen borders: 20 plain bytes leave
// 12 after the header, one short of the 13 for the rectangle, and a declared length of 20 promises
// the same 12. The LZMA cuts leave 2 of the 5 property bytes, or all 5 and 2 bytes of data.
TEST_F(FlashMovieInfo, DamagedOrTruncatedMoviesFailCleanly) {
  const Bytes body = MovieBody(15, 0, 11000, 0, 8000);
  const Bytes zlib = Zlib(6, body);
  const Bytes lzma = Lzma(13, body);
  const Bytes plain = Plain(6, body);
  Bytes zeroLength = zlib;
  zeroLength[4] = zeroLength[5] = zeroLength[6] = zeroLength[7] = 0;
  Bytes garbage = Header("CWS", 6, 100);
  // A zlib stream has 8 in the low four bits of its first byte; 0x5A has 10 there, so inflating
  // fails at once.
  garbage.insert(garbage.end(), 30, 0x5A);
  Bytes hugeDictionary = lzma;
  // Offset 12 holds the first property byte, and the four after it are the dictionary size.
  for (int i = 13; i < 17; ++i) hugeDictionary[i] = 0xFF;  // dictionary size in the properties
  struct Case {
    const char* name;
    Bytes file;
  } cases[] = {
      {"empty file", {}},
      {"plain header of 20 bytes", Bytes(plain.begin(), plain.begin() + 20)},
      {"signature only", {'C', 'W', 'S'}},
      {"compressed header only", Bytes(zlib.begin(), zlib.begin() + 8)},
      {"zlib body cut short", Bytes(zlib.begin(), zlib.begin() + 11)},
      {"zlib body not zlib", garbage},
      {"declared length zero", zeroLength},
      {"declared length below the header", Zlib(6, body, 20)},
      {"lzma properties cut short", Bytes(lzma.begin(), lzma.begin() + 14)},
      {"lzma body cut short", Bytes(lzma.begin(), lzma.begin() + 19)},
      {"lzma dictionary beyond any movie", hugeDictionary},
      {"body inflates to less than the rectangle", Zlib(6, Bytes{0x78, 0x00, 0x01})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFlashMovieInfo info;
    EXPECT_FALSE(info.Open(Write(c.file)));
  }
}

// A declared length of 4 GB must not be taken as a size to allocate.
TEST_F(FlashMovieInfo, HugeDeclaredLengthIsNotAllocated) {
  CFlashMovieInfo info;
  ASSERT_TRUE(info.Open(Write(Zlib(6, MovieBody(15, 0, 11000, 0, 8000), 0xFFFFFFFF))));
  int height = 0, width = 0;
  ASSERT_TRUE(info.GetFrameSize(&height, &width));
  EXPECT_EQ(width, 550);
}

// The folder carries a movie's extension, so the name alone must not let it through. After three
// failed calls the path is still that of the last success.
TEST_F(FlashMovieInfo, FoldersAndMissingFilesKeepThePreviousPath) {
  CFlashMovieInfo info;
  const std::string movie = Write(Plain(5, MovieBody(15, 0, 20, 0, 20)));
  ASSERT_TRUE(info.Open(movie));
  fs::create_directory(m_dir / "folder.swf");
  EXPECT_FALSE(info.Open((m_dir / "folder.swf").string()));
  EXPECT_FALSE(info.Open((m_dir / "missing.swf").string()));
  EXPECT_FALSE(info.Open(""));
  EXPECT_EQ(info.GetPath(), movie);
}

TEST_F(FlashMovieInfo, StoredPathsResolveWithoutRegardToCase) {
  Write(Plain(5, MovieBody(15, 0, 20, 0, 20)), "Intro.SWF");
  CFlashMovieInfo info;
  // The stored path differs from the real file in letter case and in its separators, so it opens
  // only if both are resolved.
  std::string stored = m_dir.string() + "/intro.swf";
  for (char& ch : stored) {
    if (ch == '/') ch = '\\';
  }
  EXPECT_TRUE(info.Open(stored));
}

}  // namespace
