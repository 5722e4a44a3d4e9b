// The self-extracting executable: stub, marker, settings block and zip, an archive that zip
// readers open as it stands, and the input checks that stop the writer before it writes anything.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <wx/frame.h>
#include <wx/gauge.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "builder/SfxExeWriter.h"
#include "platform/zip/Zip.h"
#include "tests/common/PeFixture.h"
#include "tests/common/TempConfigHome.h"
#include "tests/document/DesignDocTestSupport.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& p) { return kwtest::ReadFile(p.string()); }
void Write(const fs::path& p, const std::string& bytes) { kwtest::WriteFile(p.string(), bytes); }
// The least significant byte comes first, whatever the byte order of the machine: 0x0102 gives the
// bytes 02 01 00 00.
std::string Le32(uint32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xFF);
  return s;
}

// The code stays -1 when the pipe cannot be opened or the command is ended by a signal, so a check
// for 0 fails in those cases too.
struct SRun {
  int code = -1;
  std::string output;
};
// A command's exit code and its output (standard error included).
SRun RunQuiet(const std::string& command) {
  SRun run;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
  // pclose gives a wait status, not an exit code, so it has to be taken apart. The output is read
  // to its end first: a command with more text than the pipe holds would otherwise never finish.
  const int status = pclose(pipe);
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}
// A shell that does not find the program exits with 127, so a missing 7z shows as a code other
// than 0 and its checks are left out.
bool Have7z() { return RunQuiet("7z i").code == 0; }

// Each test gets its own folder and a writer whose three paths are set. Only the stub is there
// from the start: a test has to make project.zip itself before it calls Write. The stub is plain
// text, which does as long as no icon is to be replaced.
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

TEST_F(SfxWriter, OutputIsStubMarkerSettingsAndAnArchiveThatZipReadersOpen) {
  // An empty settings field means that the text is not compared with a literal; it still counts as
  // part of the expected head. The sizes put the member at exactly one copy block and at three
  // blocks and 17 bytes, where a copy loop ends on a full or on a short read.
  struct {
    const char* name;
    std::size_t memberSize;
    std::string message, title;
    std::string settings;
  } cases[] = {
      {"texts escaped", 1000, "Install <now> & run", "My \"CD\"",
       "<QX_ZCD>\r\n<Message>Install &lt;now&gt; &amp; run</Message>\r\n"
       "<Title>My \"CD\"</Title>\r\n<Run>menu.exe</Run>\r\n<Prog>0</Prog>\r\n"
       "<UsePW>1</UsePW>\r\n</QX_ZCD>\r\n"},
      {"empty texts give empty elements", kSfxCopyBlock, "", "",
       "<QX_ZCD>\r\n<Message/>\r\n<Title/>\r\n<Run>menu.exe</Run>\r\n<Prog>0</Prog>\r\n"
       "<UsePW>1</UsePW>\r\n</QX_ZCD>\r\n"},
      {"blocks and a rest", 3 * kSfxCopyBlock + 17, "m", "t", ""},
  };
  for (const auto& c : cases) {
    std::string member(c.memberSize, '\0');
    // The bytes run 3, 10, 17 and so on. As 7 is odd, all 256 values occur before the pattern
    // repeats, so zero bytes and bytes above 127 go through the copy as well.
    for (std::size_t i = 0; i < member.size(); ++i) member[i] = char(i * 7 + 3);
    fs::remove(writer.m_strZipPath);
    {
      // The inner block ends the zip writer's life before the archive is read back and handed to
      // the self-extractor's writer.
      platform::zip::Writer zip;
      ASSERT_EQ(zip.Open(writer.m_strZipPath), 0);
      ASSERT_EQ(zip.AddBuffer("menu.exe", member.data(), member.size(), 0, ""), 0);  // stored
      ASSERT_EQ(zip.AddBuffer("Kivra/readme.txt", "hello", 5, 6, ""), 0);
      ASSERT_EQ(zip.Commit(), 0);
    }
    const std::string zip = Read(writer.m_strZipPath);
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
    // The expected start of the file: stub, marker, the length of the settings in four bytes, then
    // the settings. The length counts the settings alone. The marker is taken by its iterators, so
    // a zero byte in it would not cut it short.
    const std::string head = "STUB-PROGRAM" + std::string(kSfxMarker.begin(), kSfxMarker.end()) +
                             Le32(uint32_t(settings.size())) + settings;
    const std::string out = Read(writer.m_strOutputPath);
    // The size is asserted before the contents: with both parts in place, a byte left over from
    // the old output or lost at the end of the archive shows here.
    ASSERT_EQ(out.size(), head.size() + zip.size()) << c.name;
    // Compared inside EXPECT_TRUE so that a failure does not print the binary contents.
    EXPECT_TRUE(out.compare(0, head.size(), head) == 0) << c.name;
    // Members and their data are copied as they are; only the directory's offsets move.
    const uint32_t directory = uint32_t(uint8_t(zip[zip.size() - 6])) |
                               uint32_t(uint8_t(zip[zip.size() - 5])) << 8 |
                               uint32_t(uint8_t(zip[zip.size() - 4])) << 16 |
                               uint32_t(uint8_t(zip[zip.size() - 3])) << 24;
    // The offset was read from the end record, which is 22 bytes long without an archive comment:
    // four bytes of directory offset, then two of comment length, so the offset lies 6 to 3 bytes
    // before the end. Everything ahead of the directory must match byte for byte; the directory
    // itself holds moved offsets and is left to the readers below.
    EXPECT_TRUE(out.compare(head.size(), directory, zip, 0, directory) == 0) << c.name;
    platform::zip::Reader reader;
    ASSERT_EQ(reader.Open(writer.m_strOutputPath), 0) << c.name;
    ASSERT_EQ(reader.Entries().size(), 2u) << c.name;
    std::string back(member.size(), '\0');
    size_t got = 0;
    // Entry 0 is menu.exe, the first one added. Reading it through the finished executable proves
    // that its moved offset leads to its data.
    EXPECT_EQ(reader.ReadToBuffer(0, back.data(), back.size(), got, ""), 0) << c.name;
    EXPECT_TRUE(back == member) << c.name;
    const SRun test = RunQuiet("unzip -t '" + writer.m_strOutputPath + "'");
    EXPECT_EQ(test.code, 0) << c.name << "\n" << test.output;
    // unzip copes with offsets that ignore the bytes in front of the archive, but warns about
    // them, so its output is searched as well as its exit code.
    EXPECT_EQ(test.output.find("warning"), std::string::npos) << c.name << "\n" << test.output;
    if (Have7z()) {
      const SRun seven = RunQuiet("7z t -tzip '" + writer.m_strOutputPath + "'");
      EXPECT_EQ(seven.code, 0) << c.name << "\n" << seven.output;
      EXPECT_EQ(seven.output.find("WARNING"), std::string::npos) << c.name << "\n" << seven.output;
    }
  }
}

// An archive of more than 65535 members keeps its count and directory offset in the Zip64 end
// records, which move with the rest.
TEST_F(SfxWriter, Zip64EndRecordsMoveWithTheArchive) {
  {
    platform::zip::Writer zip;
    ASSERT_EQ(zip.Open(writer.m_strZipPath), 0);
    // The plain end record has 16 bits for the count, and 65535 there points to the Zip64 record.
    // 65540 is just past it; the one-byte members keep the archive small.
    for (int i = 0; i < 65540; ++i) ASSERT_EQ(zip.AddBuffer(std::to_string(i), "x", 1, 0, ""), 0);
    ASSERT_EQ(zip.Commit(), 0);
  }
  // The members are called 0 to 65539, so this names one of them.
  writer.Run = "0";
  ASSERT_TRUE(writer.Write()) << writer.m_strLastError;
  platform::zip::Reader reader;
  ASSERT_EQ(reader.Open(writer.m_strOutputPath), 0);
  EXPECT_EQ(reader.Entries().size(), 65540u);
  const SRun test = RunQuiet("unzip -tq '" + writer.m_strOutputPath + "'");
  EXPECT_EQ(test.code, 0) << test.output;
}

// What the stub's extraction refuses, or a Windows computer cannot hold, stops the writer before
// it writes anything; every other name goes in.
std::string Repeated(const char* piece, int times) {
  // The fill constructor of std::string repeats a single byte, while one character here takes up
  // to four.
  std::string s;
  for (int i = 0; i < times; ++i) s += piece;
  return s;
}

TEST_F(SfxWriter, NamesTheTargetCannotHoldAreRefused) {
  const std::string longName(200, 'n');
  const std::string kTwoByte254 = Repeated("\u00e9", 127);
  const std::string kThreeByte600 = Repeated("\u65e5", 200);   // 200 units
  // 128 characters of four bytes make 512 bytes, and two units each make 256, one over the limit.
  // The 600 bytes above are only 200 units and must pass.
  const std::string kFourByte128 = Repeated("\U0001F600", 128);  // 256 units
  // The limit holds for each part of a path on its own, folders included: 251 letters and ".png"
  // make 255 and pass, 252 make 256 and fail. Device names count in either case, with or without
  // an extension. logo.png beside logo.png.bak is no clash.
  struct {
    std::vector<std::string> names;
    std::string error;  // empty: accepted
  } cases[] = {
      {{"autorun.exe", "Kivra/Images/" + longName + ".png", "Kivra/Images/caf\xC3\xA9 \xE6\x97\xA5.png",
        "Kivra/Scripts/$dollar & amp; (x) 'q' #1 !.lua", "logo.png", "logo.png.bak"},
       ""},
      {{"autorun.exe", "Kivra/colon:.txt"},
       "The file \"Kivra/colon:.txt\" cannot be extracted by the self-extractor."},
      {{"a\"b.txt"}, "The file \"a\"b.txt\" cannot be held by a Windows computer: its name holds \"\"\"."},
      {{"Kivra/q?.png"}, "The file \"Kivra/q?.png\" cannot be held by a Windows computer: its name holds \"?\"."},
      {{"Kivra/p|ipe.png"}, "The file \"Kivra/p|ipe.png\" cannot be held by a Windows computer: its name holds \"|\"."},
      {{"Kivra/back\\slash.png"},
       "The file \"Kivra/back\\slash.png\" cannot be held by a Windows computer: its name holds \"\\\"."},
      {{"Docs/CON.txt"}, "The file \"Docs/CON.txt\" cannot be held by a Windows computer: its name holds the device name CON."},
      {{"Docs/lpt1"}, "The file \"Docs/lpt1\" cannot be held by a Windows computer: its name holds the device name LPT1."},
      {{"Docs/dot."}, "The file \"Docs/dot.\" cannot be held by a Windows computer: its name holds a blank or a dot at its end."},
      // Names as Windows counts them: UTF-16 units, not bytes; a character beyond the first
      // plane takes two.
      {{"Docs/" + std::string(251, 'f') + ".png", "Docs/" + kTwoByte254, "Docs/" + kThreeByte600}, ""},
      {{"Docs/" + std::string(252, 'g') + ".png"},
       "The file \"Docs/" + std::string(252, 'g') + ".png\" cannot be held by a Windows computer: the name \"" +
           std::string(252, 'g') + ".png\" is longer than 255 characters."},
      {{"Docs/" + kFourByte128 + "/in.txt"},
       "The file \"Docs/" + kFourByte128 + "/in.txt\" cannot be held by a Windows computer: the name \"" +
           kFourByte128 + "\" is longer than 255 characters."},
      {{"Kivra/Images/logo.png", "Kivra/Images/Logo.png"},
       "The files \"Kivra/Images/logo.png\" and \"Kivra/Images/Logo.png\" differ only in case: a "
       "Windows computer holds only one of them."},
  };
  for (const auto& c : cases) {
    fs::remove(writer.m_strZipPath);
    {
      platform::zip::Writer zip;
      ASSERT_EQ(zip.Open(writer.m_strZipPath), 0);
      for (const std::string& name : c.names) ASSERT_EQ(zip.AddBuffer(name, "x", 1, 6, ""), 0);
      ASSERT_EQ(zip.Commit(), 0);
    }
    Write(writer.m_strOutputPath, "previous");
    EXPECT_EQ(writer.Write(), c.error.empty()) << c.names.back();
    // All cases share one writer, and an accepted case follows refused ones, so Write also has to
    // clear the message of an earlier failure.
    EXPECT_EQ(writer.m_strLastError, c.error);
    if (!c.error.empty()) {
      EXPECT_EQ(Read(writer.m_strOutputPath), "previous");
    }
  }
}

// Each check names what is wrong, and nothing is written (an existing output stays).
TEST_F(SfxWriter, InputChecksStopBeforeAnythingIsWritten) {
  // Two bytes are no archive, so the messages below are reached only if these checks come before
  // the zip's contents are read.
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
    // This matters most for the last case, where the output path is the zip itself.
    EXPECT_EQ(Read(dir / "project.zip"), "PK") << c.name;
  }
}

TEST_F(SfxWriter, UnwritableOutputIsReported) {
  {
    // The archive has to be a good one, so that the input checks pass and the missing folder is
    // what stops the copy of the stub.
    platform::zip::Writer zip;
    ASSERT_EQ(zip.Open(writer.m_strZipPath), 0);
    ASSERT_EQ(zip.AddBuffer("a.txt", "a", 1, 6, ""), 0);
    ASSERT_EQ(zip.Commit(), 0);
  }
  writer.m_strOutputPath = (dir / "no-such-folder" / "out.exe").string();
  EXPECT_FALSE(writer.Write());
  // rfind from position 0 tests for a prefix; the system's own error text after it is left open.
  EXPECT_EQ(writer.m_strLastError.rfind("Failed to copy \"" + writer.m_strStubPath + "\" to \"" +
                                            writer.m_strOutputPath + "\".  Error = ",
                                        0),
            0u)
      << writer.m_strLastError;
}

// A full disk while the archive is appended is named as such, though the progress bar is drawn
// after the failed write (a toolkit call that may change errno, as this one does) and the file
// is closed after that.
TEST_F(SfxWriter, AFullDiskIsNamedThoughTheProgressBarRunsAfterTheFailedWrite) {
  std::string noise(8 * kSfxCopyBlock, '\0');
  uint32_t seed = 7;
  // The fixed seed gives the same bytes in each run, and the unsigned product wraps by rule. The
  // top byte is used because the low bits of such a generator repeat after a few steps.
  for (char& c : noise) c = char((seed = seed * 1103515245u + 12345u) >> 24);
  {
    platform::zip::Writer zip;
    ASSERT_EQ(zip.Open(writer.m_strZipPath), 0);
    ASSERT_EQ(zip.AddBuffer("noise.bin", noise.data(), noise.size(), 0, ""), 0);
    ASSERT_EQ(zip.Commit(), 0);
  }
  struct ErrnoGauge : wxGauge {
    using wxGauge::wxGauge;
    void SetValue(int pos) override {
      wxGauge::SetValue(pos);
      // If Write looked at errno only after drawing the progress, it would find this value and
      // name the wrong reason.
      errno = ENOENT;
    }
  };
  wxFrame frame(nullptr, wxID_ANY, "gauge");
  // The frame owns the gauge and deletes it, so there is no delete here. The writer keeps the
  // pointer, so Write must not be called once the frame is gone.
  auto* gauge = new ErrnoGauge(&frame, wxID_ANY, kSfxProgressRange);
  writer.m_pProgress = gauge;
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  // The stored archive is over eight blocks long, so the limit is met in the middle of the
  // appending, after the stub and settings are in. Only the soft limit is lowered, since an
  // ordinary user could not raise the hard one again.
  small.rlim_cur = 3 * kSfxCopyBlock;
  // By default this signal ends the process. Ignored, it lets the write past the limit fail with
  // EFBIG, which the writer is expected to report as a full disk.
  std::signal(SIGXFSZ, SIG_IGN);
  ::setrlimit(RLIMIT_FSIZE, &small);
  // The limit holds for the whole process, so the result is kept and the limit lifted before any
  // check can write to a log.
  const bool written = writer.Write();
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, SIG_DFL);
  EXPECT_FALSE(written);
  EXPECT_EQ(writer.m_strLastError,
            "Failed to write file \"" + writer.m_strOutputPath + "\". The disk is full.");
}

// The author's icon that cannot be put in fails the write with the stamp's reason, rather than
// handing out a self-extractor with the stub's own icon.
class SfxWriterStamp : public kwtest::DesignDocTest {};

TEST_F(SfxWriterStamp, AnIconThatCannotBeReplacedFailsTheWrite) {
  if (!kwtest::HavePeTools()) GTEST_SKIP() << "mingw binutils missing";
  const fs::path dir = Dir();
  // Replacing an icon needs a real executable with resources, so the text stub of the other tests
  // will not do.
  ASSERT_TRUE(kwtest::BuildPeFromResourceScript(dir.string(), "sfe.dat", "7 RCDATA { \"x\" }\n"));
  CSfxExeWriter writer;
  writer.m_strStubPath = (dir / "sfe.dat").string();
  writer.m_strZipPath = (dir / "project.zip").string();
  writer.m_strOutputPath = (dir / "out.exe").string();
  {
    platform::zip::Writer zip;
    ASSERT_EQ(zip.Open(writer.m_strZipPath), 0);
    ASSERT_EQ(zip.AddBuffer("a.txt", "a", 1, 6, ""), 0);
    ASSERT_EQ(zip.Commit(), 0);
  }
  doc->m_projectInfo.EXEResourceInfo.ReplaceIcon = 1;
  // No such icon file is made here. The writer is not handed the document either: the setting has
  // to reach it through the one the fixture holds open.
  doc->m_projectInfo.EXEResourceInfo.IconFilename = "none.ico";
  EXPECT_FALSE(writer.Write());
  EXPECT_EQ(writer.m_strLastError.rfind(
                "The icon of \"" + writer.m_strOutputPath + "\" could not be replaced: ", 0),
            0u)
      << writer.m_strLastError;
}

}  // namespace
