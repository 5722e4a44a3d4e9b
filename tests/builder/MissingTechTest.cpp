/*
 * Runs the build step that turns missing-technology declarations into members of the data archive:
 * the detector modules' images and a _detect.dat with the dialog texts, one record per declaration
 * and the modules' scripts. The fixture zips the authored module folders into a Detect folder
 * below a temporary install folder, which is announced through the document services. A test adds
 * declarations to items, calls BuildDetectData, then reads the archive back with Members and
 * Member. The expected bytes are put together by hand with Str and Int, so a change of the format
 * shows up here.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "foundation/BuildLog.h"
#include "builder/DataArchive.h"
#include "builder/MissingTech.h"
#include "document/DocumentServices.h"
#include "foundation/UnzipJob.h"
#include "platform/zip/Zip.h"
#include "tests/common/TempConfigHome.h"

namespace fs = std::filesystem;

namespace {

// The authored modules of the installation (data/Plugins/Detect/<module>/).
const fs::path kModuleSources =
    fs::path(KW_TEST_DATA_DIR).parent_path().parent_path().parent_path() / "data" / "Plugins" /
    "Detect";

// Binary mode keeps the bytes unchanged for exact comparison. A file that cannot be opened gives
// an empty string and no failure of its own.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

class FakeInstall : public CDocumentServices {
 public:
  std::string folder;
  std::string GetInstallFolder() override { return folder; }
};

class DetectData : public kwtest::TempConfigHome {
 protected:
  void SetUp() override {
    TempConfigHome::SetUp();
    // The order matters: detect is derived from install.folder, and the folder must be set before
    // the services are handed out.
    install.folder = (fs::path(Dir()) / "install").string();
    detect = fs::path(install.folder) / "Plugins" / "Detect";
    fs::create_directories(detect);
    SetDocumentServices(&install);
    archive = kwbuild::GetDataArchivePath((fs::path(Dir()) / "root").string(), "autorun.exe");
  }
  void TearDown() override {
    // The services point at a member of this fixture, so they are withdrawn before it is
    // destroyed.
    SetDocumentServices(nullptr);
    TempConfigHome::TearDown();
  }
  // Zips a source folder into a module; `drop` leaves one member out, `config` replaces
  // "_config.xml".
  void MakeModule(const std::string& source, const std::string& name, const std::string& drop = {},
                  const std::string& config = {}) {
    platform::zip::Writer w;
    // An ASSERT in a helper ends the helper alone; the calling test goes on and then fails at its
    // own checks.
    ASSERT_EQ(w.Open((detect / name).string()), platform::zip::kOk);
    for (const auto& entry : fs::directory_iterator(kModuleSources / source)) {
      const std::string member = entry.path().filename().string();
      // The default empty drop equals no file name, so nothing is left out unless a test asks for
      // it.
      if (member == drop) continue;
      const std::string data =
          member == "_config.xml" && !config.empty() ? config : ReadFile(entry.path());
      ASSERT_EQ(w.AddBuffer(member, data.data(), data.size(), 5, ""), platform::zip::kOk);
    }
    ASSERT_EQ(w.Commit(), platform::zip::kOk);
  }
  // The fixed values here come back one by one in the record lambda of the first test; change both
  // together.
  std::unique_ptr<CMissingTechnologyItem> Item(const std::string& file, const std::string& tech) {
    auto item = std::make_unique<CMissingTechnologyItem>();
    item->FileName = file;
    item->TechName = tech;
    item->MinVer = "9.0";
    item->Message = "Install it.";
    item->Link = "Docs\\help.html";
    item->Variable = "bOk";
    item->Required = 1;
    return item;
  }
  // Names come in archive order. An archive that cannot be opened gives an empty list, which the
  // test of a failed build relies on.
  std::vector<std::string> Members() {
    std::vector<std::string> names;
    platform::zip::Reader reader;
    if (reader.Open(archive) == platform::zip::kOk)
      for (const auto& e : reader.Entries()) names.push_back(e.name);
    return names;
  }
  std::string Member(const std::string& name) {
    std::string out;
    CZipBufferExtractor x;
    // The archive is encrypted with the build's own password, so reading a member back also proves
    // that the two agree.
    EXPECT_EQ(x.ExtractMemberToString(archive, name, out,
                                      kwbuild::GetDataArchivePassword().c_str()),
              0);
    return out;
  }

  FakeInstall install;
  fs::path detect;
  std::string archive;
  CMissingTechManager manager;
  CMissingTechnologyList items;
  CDetectorModuleList modules;
};

// A counted string of the framework archive.
void Str(std::string& out, const std::string& s) {
  // Lengths below 255 take one byte. From 255 on, an FF marker is followed by the length in two
  // bytes, low byte first: 300 is 0x012C and gives FF 2C 01. Scripts usually need this longer
  // form.
  if (s.size() < 255) {
    out += char(s.size());
  } else {
    out += '\xFF';
    out += char(s.size() & 0xFF);
    out += char(s.size() >> 8);
  }
  out += s;
}
// Low byte first: 1 gives 01 00 00 00.
void Int(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xFF);
}

// The part of _detect.dat that comes before the records and is written even when there are none.
// The message and help address are taken from the manager, so their default wording is not
// repeated here.
std::string ExpectedTexts(const CMissingTechManager& m) {
  std::string out;
  Str(out, "Missing Technologies");
  Str(out, m.DlgMsg);
  Str(out, "Abort");
  Str(out, "Continue");
  Str(out, "Help");
  Int(out, 0);
  Str(out, m.HelpURL);
  return out;
}

TEST_F(DetectData, DetectDataHoldsTheDeclarationsInOrderWithTheModulesScripts) {
  MakeModule("DirectX", "DirectX.det");
  MakeModule("MediaPlayer", "MediaPlayer.det");
  items.push_back(Item("mediaplayer.DET", "WMP"));  // case and folder do not matter
  items.push_back(Item("C:\\Somewhere\\directx.det", "DX"));
  CStringBuildLog log;
  int warnings = 0;
  ASSERT_TRUE(BuildDetectData(manager, items, archive, nullptr, modules, &log, &warnings));
  EXPECT_EQ(warnings, 0);
  // The log repeats the file name as it was declared, with its own case and folder, not the name
  // of the module found.
  EXPECT_EQ(log.GetText(),
            "Detector Module: mediaplayer.DET\r\nDetector Module: C:\\Somewhere\\directx.det");
  // Images follow the order of the declarations, not that of the modules on disk, and _detect.dat
  // comes last.
  EXPECT_EQ(Members(),
            (std::vector<std::string>{"mediaplayer.png", "directx.png", "_detect.dat"}));
  EXPECT_EQ(Member("directx.png"), ReadFile(kModuleSources / "DirectX" / "directx.png"));

  std::string expected = ExpectedTexts(manager);
  expected += std::string("\x02\x00", 2);  // two elements
  // FF FF announces a class not yet seen in the archive, 01 00 is its schema number and 18 00 the
  // length of its name, 24 characters. Later records of the same class refer back to it instead of
  // naming it again.
  expected += std::string("\xFF\xFF\x01\x00\x18\x00", 6) + "CMissingTechnologyItemRT";
  auto record = [&](const std::string& tech, const std::string& module, const std::string& fcn,
                    const std::string& image) {
    Int(expected, 1);
    Str(expected, tech);
    // The script shares the image's base name: directx.png loses its last four characters and
    // becomes directx.lua.
    Str(expected, ReadFile(kModuleSources / module / (image.substr(0, image.size() - 4) + ".lua")));
    Str(expected, fcn);
    Str(expected, image);
    Str(expected, "9.0");
    Str(expected, "Install it.");
    Str(expected, "Docs\\help.html");
    Str(expected, "bOk");
    Int(expected, 1);
  };
  record("WMP", "MediaPlayer", "Detect_MediaPlayer", "mediaplayer.png");
  expected += std::string("\x01\x80", 2);  // the class stored first (map index 1)
  record("DX", "DirectX", "Detect_DirectX", "directx.png");
  EXPECT_EQ(Member("_detect.dat"), expected);
}

// The modules the installation ships, as the build zipped them, open and give their scripts.
TEST_F(DetectData, TheShippedModulesAreReadable) {
  const fs::path shipped = fs::path(KW_APP_DIR) / "Plugins" / "Detect";
  for (const char* module : {"DirectX", "MediaPlayer"}) {
    SCOPED_TRACE(module);
    ASSERT_TRUE(fs::exists(shipped / (std::string(module) + ".det")));
    // The build looks in the fixture's Detect folder, so the shipped module is copied there for
    // the second half of the test.
    fs::copy_file(shipped / (std::string(module) + ".det"), detect / (std::string(module) + ".det"));
    std::vector<std::string> names;
    platform::zip::Reader reader;
    ASSERT_EQ(reader.Open((detect / (std::string(module) + ".det")).string()), platform::zip::kOk);
    for (const auto& e : reader.Entries()) names.push_back(e.name);
    // Neither the zip nor the directory iterator promises an order, so both lists are sorted
    // before they are compared.
    std::sort(names.begin(), names.end());
    std::vector<std::string> sources;
    for (const auto& entry : fs::directory_iterator(kModuleSources / module))
      sources.push_back(entry.path().filename().string());
    std::sort(sources.begin(), sources.end());
    EXPECT_EQ(names, sources);
  }
  items.push_back(Item("DirectX.det", "DX"));
  items.push_back(Item("MediaPlayer.det", "WMP"));
  int warnings = 0;
  ASSERT_TRUE(BuildDetectData(manager, items, archive, nullptr, modules, nullptr, &warnings));
  EXPECT_EQ(warnings, 0);
  EXPECT_EQ(Member("directx.png"), ReadFile(kModuleSources / "DirectX" / "directx.png"));
  EXPECT_NE(Member("_detect.dat").find(ReadFile(kModuleSources / "MediaPlayer" / "mediaplayer.lua")),
            std::string::npos);
}

TEST_F(DetectData, NoDeclarationsStillWriteTheDialogTexts) {
  ASSERT_TRUE(BuildDetectData(manager, items, archive, nullptr, modules));
  // After the texts comes a count of zero in two bytes, and no class name, since no record
  // follows.
  EXPECT_EQ(Member("_detect.dat"), ExpectedTexts(manager) + std::string("\x00\x00", 2));
}

TEST_F(DetectData, TheLinkAndHelpAddressTakeTheObscuredNames) {
  struct Map : CDetectLinkMapper {
    // Brackets make a mapped text easy to find and prove that the whole string went through the
    // mapper.
    std::string ReplaceInText(const std::string& t) const override { return "[" + t + "]"; }
  } map;
  MakeModule("DirectX", "DirectX.det");
  items.push_back(Item("DirectX.det", "DX"));
  ASSERT_TRUE(BuildDetectData(manager, items, archive, &map, modules));
  const std::string data = Member("_detect.dat");
  EXPECT_NE(data.find("[Docs\\help.html]"), std::string::npos);
  EXPECT_NE(data.find("[" + manager.HelpURL + "]"), std::string::npos);
}

TEST_F(DetectData, AModuleWithoutDefLinkIsNotOfferedAndFailsTheBuild) {
  std::string config = ReadFile(kModuleSources / "DirectX" / "_config.xml");
  // Cuts the whole element out; the 10 is the length of the closing tag, which has to go as well
  // to keep the XML well formed.
  config.replace(config.find("<DefLink>"), config.find("</DefLink>") + 10 - config.find("<DefLink>"),
                 "");
  MakeModule("DirectX", "DirectX.det", {}, config);
  MakeModule("MediaPlayer", "MediaPlayer.det");
  ASSERT_TRUE(modules.ScanDetectorModules(detect.string()));
  // Both zips lie in the folder, but the scan keeps just the one with a complete configuration.
  ASSERT_EQ(modules.GetModules().size(), 1u);
  EXPECT_EQ(modules.GetModules()[0]->Name, "Windows Media Player");
  EXPECT_EQ(modules.FindDetectorModule("directx.det"), nullptr);

  items.push_back(Item("DirectX.det", "DX"));
  CStringBuildLog log;
  EXPECT_FALSE(BuildDetectData(manager, items, archive, nullptr, modules, &log));
  // The file exists on disk, yet the message says it could not be located, because the lookup goes
  // through the scanned modules.
  EXPECT_EQ(log.GetText(),
            "Detector Module: DirectX.det\r\nError: Could not locate file \"DirectX.det\"");
  EXPECT_TRUE(Members().empty());
}

TEST_F(DetectData, AMissingImageStillBuildsWithAWarning) {
  // The configuration still names directx.png, but the zip does not hold it.
  MakeModule("DirectX", "DirectX.det", "directx.png");
  items.push_back(Item("DirectX.det", "DX"));
  CStringBuildLog log;
  int warnings = 0;
  ASSERT_TRUE(BuildDetectData(manager, items, archive, nullptr, modules, &log, &warnings));
  EXPECT_EQ(warnings, 1);
  EXPECT_NE(log.GetText().find("WARNING: Could not copy image \"directx.png\""),
            std::string::npos);
  EXPECT_EQ(Members(), (std::vector<std::string>{"_detect.dat"}));
}

TEST_F(DetectData, AnImageNamedLikeABuildMemberIsNotCopied) {
  std::string config = ReadFile(kModuleSources / "DirectX" / "_config.xml");
  const size_t at = config.find("directx.png");
  // 11 is the length of "directx.png". Only its first mention in the configuration is replaced.
  config.replace(at, 11, "_proj.dat");
  MakeModule("DirectX", "DirectX.det", {}, config);
  items.push_back(Item("DirectX.det", "DX"));
  int warnings = 0;
  ASSERT_TRUE(BuildDetectData(manager, items, archive, nullptr, modules, nullptr, &warnings));
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(Members(), (std::vector<std::string>{"_detect.dat"}));
}

TEST_F(DetectData, WithoutDetectFolderEveryDeclarationFails) {
  fs::remove_all(detect);
  // A folder that does not exist makes the scan itself return false.
  EXPECT_FALSE(modules.ScanDetectorModules(detect.string()));
  items.push_back(Item("DirectX.det", "DX"));
  EXPECT_FALSE(BuildDetectData(manager, items, archive, nullptr, modules));
}

TEST(MissingTechItems, FoundByModuleFileNameWithoutFolderOrCase) {
  CMissingTechnologyList items;
  items.push_back(std::make_unique<CMissingTechnologyItem>());
  items.back()->FileName = "DirectX.det";
  // The result points into the list, which keeps ownership. A null list is allowed and finds
  // nothing.
  EXPECT_EQ(FindMissingTechItemByFileName("C:\\x\\DIRECTX.DET", &items), items[0].get());
  EXPECT_EQ(FindMissingTechItemByFileName("other.det", &items), nullptr);
  EXPECT_EQ(FindMissingTechItemByFileName("a.det", nullptr), nullptr);
}

}  // namespace
