/*
 * Builds small DLLs from resource scripts and checks what the version reader gets out of them. A
 * file goes through ReadVersionInfo in one step, or through ReadVersionResource for the raw block
 * and ParseVersionInfo for its contents, which lets a test damage the block without touching the
 * file around it. Absent or damaged input has to come back as an empty result.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/resedit/PeVersion.h"
#include "tests/common/PeFixture.h"

namespace fs = std::filesystem;
namespace re = platform::resedit;

class PeVersion : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!kwtest::HavePeTools()) GTEST_SKIP() << "binutils-mingw-w64-i686 is not installed";
    char tmpl[] = "/tmp/kw-pe-XXXXXX";
    dir = mkdtemp(tmpl);
  }
  void TearDown() override {
    // TearDown also runs after SetUp has skipped, and then no folder was made and dir is still
    // empty.
    if (!dir.empty()) fs::remove_all(dir);
  }
  std::string dir;
};

TEST_F(PeVersion, ReadsFixedInfoTranslationsAndStrings) {
  const std::string script = kwtest::VersionScript(
      "1,2,3,4", "5,6,7,65535",
      "      VALUE \"FileVersion\", \"1.2.3.4\"\n      VALUE \"ProductVersion\", \"9.8 beta\"\n"
      "      VALUE \"CompanyName\", \"Corvana \\251 \"\n",
      "    VALUE \"Translation\", 0x409, 1200, 0x407, 1252\n");
  ASSERT_TRUE(kwtest::BuildPeFromResourceScript(dir, "v.dll", script));
  const auto info = re::ReadVersionInfo(dir + "/v.dll");
  ASSERT_TRUE(info);
  ASSERT_TRUE(info->fixed);
  EXPECT_EQ(re::VersionText(info->fixed->fileVersionMS, info->fixed->fileVersionLS), "1.2.3.4");
  // Each 32-bit half packs two 16-bit numbers, high word first: 7 and 65535 arrive as 0x0007FFFF.
  // The largest value shows that the low word is not taken as signed.
  EXPECT_EQ(re::VersionText(info->fixed->productVersionMS, info->fixed->productVersionLS), "5.6.7.65535");
  ASSERT_TRUE(info->translations);
  EXPECT_EQ(*info->translations, (std::vector<std::pair<uint16_t, uint16_t>>{{0x409, 1200}, {0x407, 1252}}));
  // String names match without regard to case.
  EXPECT_EQ(info->String(0x409, 1200, "productversion").value_or("?"), "9.8 beta");
  EXPECT_EQ(info->String(0x409, 1200, "FileVersion").value_or("?"), "1.2.3.4");
  // This pair is listed as a translation but has no strings, and the lookup must not fall back to
  // those of 0x409.
  EXPECT_FALSE(info->String(0x407, 1252, "FileVersion"));
  EXPECT_FALSE(info->String(0x409, 1200, "Comments"));
}

TEST_F(PeVersion, MissingBlocksAndDamagedFilesReadAsNothing) {
  ASSERT_TRUE(kwtest::BuildPeFromResourceScript(dir, "fixed.dll", kwtest::VersionScript("1,0,0,1", "2,0,0,2", "", "")));
  auto info = re::ReadVersionInfo(dir + "/fixed.dll");
  ASSERT_TRUE(info);
  EXPECT_TRUE(info->fixed);
  EXPECT_FALSE(info->translations);
  EXPECT_TRUE(info->strings.empty());

  // A DLL with resources but no version resource.
  ASSERT_TRUE(kwtest::BuildPeFromResourceScript(dir, "none.dll", "7 RCDATA\nBEGIN\n  \"x\"\nEND\n"));
  EXPECT_FALSE(re::ReadVersionResource(dir + "/none.dll"));

  // Every truncation of a good file fails cleanly rather than reading past its end.
  ASSERT_TRUE(kwtest::BuildPeFromResourceScript(dir, "good.dll", kwtest::VersionScript("1,2,3,4", "1,2,3,4", "      VALUE \"ProductVersion\", \"1\"\n", "    VALUE \"Translation\", 0x409, 1200\n")));
  std::ifstream in(dir + "/good.dll", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_TRUE(re::ReadVersionInfo(dir + "/good.dll"));
  // The cuts leave an empty file, the bare MZ signature, one byte less than the 64-byte DOS
  // header, and then longer pieces up to all but the last byte.
  for (size_t cut : {size_t(0), size_t(2), size_t(63), size_t(200), bytes.size() / 2, bytes.size() - 1}) {
    std::ofstream(dir + "/cut.dll", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(cut));
    const auto r = re::ReadVersionInfo(dir + "/cut.dll");
    // Only a cut after the resource can still read.
    if (r) {
      EXPECT_TRUE(r->fixed) << cut;
    }
  }
  std::ofstream(dir + "/text.dll") << "MZ but not really a PE file, just some text padding it out";
  EXPECT_FALSE(re::ReadVersionInfo(dir + "/text.dll"));
  EXPECT_FALSE(re::ReadVersionInfo(dir + "/missing.dll"));
  EXPECT_FALSE(re::ReadVersionInfo(dir));

  // A damaged version block.
  auto block = re::ReadVersionResource(dir + "/good.dll");
  ASSERT_TRUE(block);
  std::vector<uint8_t> broken = *block;
  // The block starts with its own length as a little-endian 16-bit number, here 0x7FFF = 32767.
  broken[0] = 0xFF, broken[1] = 0x7F;  // length beyond the block
  EXPECT_FALSE(re::ParseVersionInfo(broken));
  broken = *block;
  // Forty bytes hold just the 6-byte header, the 32-byte key VS_VERSION_INFO with its terminator,
  // and 2 bytes of padding, so the block ends where the fixed info should begin.
  broken.resize(40);
  EXPECT_FALSE(re::ParseVersionInfo(broken));
}
