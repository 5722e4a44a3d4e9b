// Icon and version stamping of built executables: the version record's layout and values, and
// the PE rewrite read back by our reader and by icoutils' wrestool. PE fixtures come from the
// mingw binutils (windres, ld, as); the tests skip without them.
#include <filesystem>
#include <cstring>
#include <fstream>

#include <gtest/gtest.h>

#include "builder/ExeStamp.h"
#include "document/EXEResourceInfo.h"
#include "platform/resedit/PeResources.h"
#include "platform/resedit/PeVersion.h"
#include "tests/common/PeFixture.h"
#include "tests/common/TempConfigHome.h"
#include "tests/document/DesignDocTestSupport.h"

namespace fs = std::filesystem;
namespace re = platform::resedit;

namespace {

std::string Read(const fs::path& p) { return kwtest::ReadFile(p.string()); }
void Write(const fs::path& p, const std::string& bytes) { kwtest::WriteFile(p.string(), bytes); }

void Put16(std::string& s, uint16_t v) {
  s += char(v & 0xFF);
  s += char(v >> 8);
}
void Put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s += char((v >> (8 * i)) & 0xFF);
}

// An ".ico" file of square images; each image's bytes are a fill of its own value so that a
// mixed-up image shows. Images follow the directory in order, as icoutils writes them.
std::string MakeIco(const std::vector<std::pair<int, char>>& images) {
  std::string head, body;
  Put16(head, 0);
  Put16(head, 1);
  Put16(head, uint16_t(images.size()));
  uint32_t offset = 6 + 16 * uint32_t(images.size());
  for (const auto& [side, fill] : images) {
    const std::string image(std::size_t(side) * side + 40, fill);
    head += char(side);
    head += char(side);
    head += '\0';
    head += '\0';
    Put16(head, 1);
    Put16(head, 32);
    Put32(head, uint32_t(image.size()));
    Put32(head, offset);
    offset += uint32_t(image.size());
    body += image;
  }
  return head + body;
}

class ExeStamp : public kwtest::TempConfigHome {
 protected:
  void SetUp() override {
    TempConfigHome::SetUp();
    if (!kwtest::HavePeTools()) GTEST_SKIP() << "mingw binutils missing";
    dir = Dir();
    Write(dir / "old.ico", MakeIco({{16, 'o'}, {32, 'p'}}));
  }
  // A DLL with a version resource, icon group 128 and a data resource that must survive.
  fs::path MakeEngine(const std::string& name) {
    const std::string script =
        kwtest::VersionScript("9,9,9,9", "9,9,9,9",
                              "      VALUE \"InternalName\", \"engine\\0\"\n"
                              "      VALUE \"CompanyName\", \"Old\\0\"\n",
                              "    VALUE \"Translation\", 0x409, 1200\n") +
        "128 ICON \"" + (dir / "old.ico").string() + "\"\n" +
        "7 RCDATA { \"keep me\" }\n";
    EXPECT_TRUE(kwtest::BuildPeFromResourceScript(dir.string(), name, script));
    return dir / name;
  }
  // A DLL without any resource section: the tree then goes into a new last section.
  fs::path MakeBareEngine() {
    Write(dir / "bare.s", ".text\n.globl _start\n_start:\n ret\n");
    if (kwtest::RunTool({"i686-w64-mingw32-as", "-o", (dir / "bare.o").string(),
                         (dir / "bare.s").string()}) != 0 ||
        kwtest::RunTool({"i686-w64-mingw32-ld", "--dll", "-e", "0", "-o",
                         (dir / "bare.dll").string(), (dir / "bare.o").string()}) != 0)
      ADD_FAILURE() << "cannot build a bare PE";
    return dir / "bare.dll";
  }
  static CEXEResourceInfo Info() {
    CEXEResourceInfo info;
    info.FileVer = {1, 2, 3, 4};
    info.ProductVer = {5, 6, 65543, 8};
    info.Company = "Corvana Test";
    info.ProductName = "Menü";
    info.FileDescription = "Autorun menu";
    info.LegalCopyright = "(c) 2026";
    info.Comments = "not used";
    return info;
  }
  int StampVersion(const fs::path& exe, const std::string& fileName) {
    ExeVersionRecord record;
    FillExeVersionRecord(record, Info(), kRuntimeInternalName, fileName);
    char error[kReplaceErrorBufferSize] = "";
    const int result = ReplaceExeVersionInfo(exe.string(), &record, error, sizeof error);
    lastError = error;
    return result;
  }

  fs::path dir;
  std::string lastError;
};

TEST(ExeVersionRecord, FieldsSitAtTheirOffsetsAndVersionsWrapAt16Bits) {
  CEXEResourceInfo info;
  info.FileVer = {1, 2, 3, 4};
  info.ProductVer = {65536 + 7, -1, 0, 65535};
  info.Company = "C";
  info.Comments = "ignored";
  // 300 bytes: an ASCII run that puts a two-byte character across byte 254.
  info.SpecialBuild = std::string(253, 'x') + "é" + std::string(45, 'y');
  ExeVersionRecord r;
  FillExeVersionRecord(r, info, "kws60_runtime", "menu.exe");
  const auto* bytes = reinterpret_cast<const char*>(&r);
  EXPECT_EQ(r.FileVersionMS, 0x10002u);
  EXPECT_EQ(r.FileVersionLS, 0x30004u);
  EXPECT_EQ(r.ProductVersionMS, 0x0007FFFFu);
  EXPECT_EQ(r.ProductVersionLS, 0x0000FFFFu);
  EXPECT_EQ(std::string(bytes + 16), GetExeVersionComment());
  EXPECT_EQ(std::string(bytes + 16).rfind("Created with Kivra Workshop 6.0 (", 0), 0u);
  EXPECT_EQ(std::string(bytes + 271), "kws60_runtime");
  EXPECT_EQ(std::string(bytes + 781), "C");
  EXPECT_EQ(std::string(bytes + 2056), "menu.exe");
  // Cut before the character that would not fit whole.
  EXPECT_EQ(std::string(bytes + 2311), std::string(253, 'x'));
}

TEST_F(ExeStamp, VersionResourceIsReplacedAndReadBack) {
  const fs::path exe = MakeEngine("engine.dll");
  ASSERT_EQ(IsResourceReplaceSupported(exe.string()), 1);
  ASSERT_EQ(StampVersion(exe, "menu.exe"), 0) << lastError;

  const auto info = re::ReadVersionInfo(exe.string());
  ASSERT_TRUE(info && info->fixed);
  EXPECT_EQ(re::VersionText(info->fixed->fileVersionMS, info->fixed->fileVersionLS), "1.2.3.4");
  EXPECT_EQ(re::VersionText(info->fixed->productVersionMS, info->fixed->productVersionLS),
            "5.6.7.8");
  struct {
    const char* name;
    std::string value;
  } expected[] = {{"InternalName", "kws60_runtime"},
                  {"CompanyName", "Corvana Test"},
                  {"ProductName", "Menü"},
                  {"OriginalFilename", "menu.exe"},
                  {"FileVersion", "1.2.3.4"},
                  {"Comments", GetExeVersionComment()}};
  for (const auto& e : expected)
    EXPECT_EQ(info->String(0x409, 1200, e.name).value_or("<none>"), e.value) << e.name;

  // The other resources stay.
  re::ResourceTree tree;
  std::string error;
  ASSERT_TRUE(re::ReadResourceTree(exe.string(), tree, error)) << error;
  const re::ResourceKey rcdata{u"", 10}, seven{u"", 7};
  const auto& data = tree[rcdata][seven];
  ASSERT_EQ(data.size(), 1u);
  EXPECT_EQ(std::string(data.begin()->second.data.begin(), data.begin()->second.data.end())
                .substr(0, 7),
            "keep me");
  const re::ResourceKey groupType{u"", re::kResourceTypeGroupIcon}, group{u"", 128};
  EXPECT_EQ(tree[groupType].count(group), 1u);
}

// The new group names only the new images; the old group's icons are gone; icoutils
// reassembles exactly the file that went in.
TEST_F(ExeStamp, IconGroupIsReplacedWithTheIconFilesImages) {
  const fs::path exe = MakeEngine("engine.dll");
  const std::string ico = MakeIco({{16, 'a'}, {24, 'b'}, {48, 'c'}});
  Write(dir / "new.ico", ico);
  char error[kReplaceErrorBufferSize] = "";
  ASSERT_EQ(ReplaceExeIcon(exe.string(), (dir / "new.ico").string(), kExeIconResourceId, error,
                           sizeof error),
            0)
      << error;

  re::ResourceTree tree;
  std::string text;
  ASSERT_TRUE(re::ReadResourceTree(exe.string(), tree, text)) << text;
  const re::ResourceKey iconType{u"", re::kResourceTypeIcon};
  EXPECT_EQ(tree[iconType].size(), 3u);
  if (!kwtest::HaveTool("wrestool")) GTEST_SKIP() << "icoutils missing";
  const fs::path out = dir / "out.ico";
  ASSERT_EQ(kwtest::RunTool({"sh", "-c",
                             "wrestool -x --type=14 --name=128 '" + exe.string() + "' > '" +
                                 out.string() + "'"}),
            0);
  // wrestool pads its file with zeros after the last image.
  const std::string extracted = Read(out);
  EXPECT_EQ(extracted.substr(0, ico.size()), ico);
  EXPECT_EQ(extracted.find_first_not_of('\0', ico.size()), std::string::npos);
}

TEST_F(ExeStamp, ImageWithoutResourcesGetsANewSection) {
  const fs::path exe = MakeBareEngine();
  ASSERT_TRUE(fs::exists(exe));
  ASSERT_EQ(StampVersion(exe, "setup.exe"), 0) << lastError;
  Write(dir / "one.ico", MakeIco({{16, 'z'}}));
  char error[kReplaceErrorBufferSize] = "";
  ASSERT_EQ(ReplaceExeIcon(exe.string(), (dir / "one.ico").string(), 128, error, sizeof error),
            0)
      << error;
  const auto info = re::ReadVersionInfo(exe.string());
  ASSERT_TRUE(info);
  EXPECT_EQ(info->String(0x409, 1200, "OriginalFilename").value_or(""), "setup.exe");
  if (kwtest::HaveTool("wrestool")) {
    EXPECT_EQ(kwtest::RunTool({"sh", "-c", "wrestool -l '" + exe.string() +
                                               "' | grep -q 'type=14 --name=128'"}),
              0);
  }
}

// Files that cannot be stamped are refused with a message and left byte for byte as they were.
TEST_F(ExeStamp, UnusableInputsFailAndChangeNothing) {
  const fs::path exe = MakeEngine("engine.dll");
  Write(dir / "native", "\x7f" "ELF not a PE image");
  Write(dir / "bad.ico", MakeIco({{16, 'a'}}).substr(0, 30));
  struct {
    const char* what;
    fs::path target;
    std::string icon;  // empty: stamp the version
  } cases[] = {
      {"a native program", dir / "native", ""},
      {"a cut-off icon file", exe, (dir / "bad.ico").string()},
      {"a missing icon file", exe, (dir / "none.ico").string()},
  };
  EXPECT_EQ(IsResourceReplaceSupported((dir / "native").string()), 0);
  for (const auto& c : cases) {
    const std::string before = Read(c.target);
    char error[kReplaceErrorBufferSize] = "";
    int result = 0;
    if (c.icon.empty()) {
      result = StampVersion(c.target, "x.exe");
      std::strcpy(error, lastError.c_str());
    } else {
      result = ReplaceExeIcon(c.target.string(), c.icon, 128, error, sizeof error);
    }
    EXPECT_NE(result, 0) << c.what;
    EXPECT_NE(std::string(error), "") << c.what;
    EXPECT_EQ(Read(c.target), before) << c.what;
  }
}

}  // namespace
