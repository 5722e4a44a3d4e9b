// The self-extracting executable: stub, marker, settings block and zip, byte for byte, and the
// input checks that stop the writer before it writes anything.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "builder/SfxExeWriter.h"
#include "tests/common/TempConfigHome.h"
#include "tests/document/DesignDocTestSupport.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& p) { return kwtest::ReadFile(p.string()); }
void Write(const fs::path& p, const std::string& bytes) { kwtest::WriteFile(p.string(), bytes); }
std::string Le32(uint32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xFF);
  return s;
}

class SfxWriter : public kwtest::TempConfigHome {
 protected:
  void SetUp() override {
    TempConfigHome::SetUp();
    dir = Dir();
    Write(dir / "sfe.dat", "STUB-PROGRAM");
    writer.m_strStubPath = (dir / "sfe.dat").string();
    writer.m_strZipPath = (dir / "project.zip").string();
    writer.m_strOutputPath = (dir / "out.exe").string();
  }
  fs::path dir;
  CSfxExeWriter writer;
};

TEST_F(SfxWriter, OutputIsStubMarkerSettingsAndZip) {
  struct {
    const char* name;
    std::size_t zipSize;
    std::string message, title;
    std::string settings;
  } cases[] = {
      {"texts escaped", 1000, "Install <now> & run", "My \"CD\"",
       "<QX_ZCD>\r\n<Message>Install &lt;now&gt; &amp; run</Message>\r\n"
       "<Title>My \"CD\"</Title>\r\n<Run>menu.exe</Run>\r\n<Prog>0</Prog>\r\n"
       "<UsePW>1</UsePW>\r\n</QX_ZCD>\r\n"},
      // Empty texts give empty elements; exactly one full block, then an empty write.
      {"empty texts, one whole block", kSfxCopyBlock, "", "",
       "<QX_ZCD>\r\n<Message/>\r\n<Title/>\r\n<Run>menu.exe</Run>\r\n<Prog>0</Prog>\r\n"
       "<UsePW>1</UsePW>\r\n</QX_ZCD>\r\n"},
      {"blocks and a rest", 3 * kSfxCopyBlock + 17, "m", "t", ""},
  };
  for (const auto& c : cases) {
    std::string zip(c.zipSize, '\0');
    for (std::size_t i = 0; i < zip.size(); ++i) zip[i] = char(i * 7 + 3);
    Write(writer.m_strZipPath, zip);
    Write(writer.m_strOutputPath, std::string(200000, 'X'));  // replaced, not appended to
    writer.Message = c.message;
    writer.Title = c.title;
    writer.Run = "menu.exe";
    writer.Prog = 0;
    writer.UsePW = 1;
    ASSERT_TRUE(writer.Write()) << c.name << ": " << writer.m_strLastError;
    const std::string settings = writer.BuildSettingsText();
    if (!c.settings.empty()) {
      EXPECT_EQ(settings, c.settings) << c.name;
    }
    const std::string expected = "STUB-PROGRAM" +
                                 std::string(kSfxMarker.begin(), kSfxMarker.end()) +
                                 Le32(uint32_t(settings.size())) + settings + zip;
    EXPECT_TRUE(Read(writer.m_strOutputPath) == expected) << c.name;
  }
}

// Each check names what is wrong, and nothing is written (an existing output stays).
TEST_F(SfxWriter, InputChecksStopBeforeAnythingIsWritten) {
  Write(dir / "project.zip", "PK");
  struct {
    const char* name;
    std::string stub, zip, output;
    std::string error;
  } cases[] = {
      {"stub missing", (dir / "none.dat").string(), (dir / "project.zip").string(),
       (dir / "out.exe").string(),
       "Can't find stub program: \"" + (dir / "none.dat").string() + "\""},
      {"zip name empty", (dir / "sfe.dat").string(), "", (dir / "out.exe").string(),
       "Zip file name is empty."},
      {"zip missing", (dir / "sfe.dat").string(), (dir / "gone.zip").string(),
       (dir / "out.exe").string(), "Can't find Zip file: \"" + (dir / "gone.zip").string() + "\""},
      {"output name empty", (dir / "sfe.dat").string(), (dir / "project.zip").string(), "",
       "Output file name is empty."},
      // Appending the zip to itself would never end.
      {"output is the zip", (dir / "sfe.dat").string(), (dir / "project.zip").string(),
       (dir / "project.zip").string(),
       "The output file \"" + (dir / "project.zip").string() + "\" must not be an input file."},
  };
  Write(dir / "out.exe", "previous");
  for (const auto& c : cases) {
    CSfxExeWriter w;
    w.m_strStubPath = c.stub;
    w.m_strZipPath = c.zip;
    w.m_strOutputPath = c.output;
    EXPECT_FALSE(w.Write()) << c.name;
    EXPECT_EQ(w.m_strLastError, c.error) << c.name;
    EXPECT_EQ(Read(dir / "out.exe"), "previous") << c.name;
    EXPECT_EQ(Read(dir / "project.zip"), "PK") << c.name;
  }
}

TEST_F(SfxWriter, UnwritableOutputIsReported) {
  Write(writer.m_strZipPath, "PK");
  writer.m_strOutputPath = (dir / "no-such-folder" / "out.exe").string();
  EXPECT_FALSE(writer.Write());
  EXPECT_EQ(writer.m_strLastError.rfind("Failed to copy \"" + writer.m_strStubPath + "\" to \"" +
                                            writer.m_strOutputPath + "\".  Error = ",
                                        0),
            0u)
      << writer.m_strLastError;
}

}  // namespace
