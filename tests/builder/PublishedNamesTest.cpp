// Media names that are hard to carry through a build: every reference of the built data stream
// must name a file of the published output under exactly that name, in the plain folder, the
// obscured folder and the self-extractor's tree. The runtime stand-in's "--check-media" is the
// judge. And a self-extractor that cannot be written on a full disk says so.
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <random>

#include "builder/BuildDriver.h"
#include "builder/PublishEngine.h"
#include "foundation/BuildLog.h"
#include "objects/KivraButtonObject.h"
#include "objects/KivraImageObject.h"
#include "tests/builder/MediaFixtures.h"
#include "tests/common/GuiTest.h"
#include "tests/document/DesignDocTestSupport.h"

namespace fs = std::filesystem;

namespace kwtest {
namespace {

class CQuietView : public IPublishView {
 public:
  void SetProgressRange(int) override {}
  void SetProgressPos(int) override {}
  void SetStatusText(const std::string&) override {}
  void SetBlocksText(const std::string&) override {}
  void EnableCancel(bool) override {}
  bool Pump() override { return true; }
  void ShowFinishPage() override {}
};

struct SRun {
  int code = -1;
  std::string output;
};

// The path goes inside single quotes: the test's own paths hold none.
SRun RunProgram(const std::string& program, const std::string& args) {
  SRun r;
  FILE* p = popen(("'" + program + "' " + args + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, p)) r.output += buffer;
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

bool Have(const std::string& tool) { return std::system(("command -v " + tool + " >/dev/null").c_str()) == 0; }

// Every regular file below a folder, relative and sorted.
std::vector<std::string> FilesBelow(const fs::path& folder) {
  std::vector<std::string> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file()) files.push_back(fs::relative(it->path(), folder).string());
  std::sort(files.begin(), files.end());
  return files;
}

// Picture names below Kivra/Images: long, beyond ASCII (in code page 1252: é, Ü, the euro sign
// at 0x80), case pairs, names that are prefixes of others (of a file and of a folder), and
// shell characters. All of them can be extracted on Windows.
const std::vector<std::string> kPortableNames = {
    std::string(180, 'L') + ".png",
    "caf\xC3\xA9.png",
    "\xC3\x9Cn\xC3\xAF" "code \xE2\x82\xAC.png",
    "a.png",
    "a.png.png",
    "ba.png",
    "set/x.png",
    "settings.png",
    "it's & $HOME `x`;.png",
    "#1 (2) [3] {4} %20 ~!.png",
};
// A case pair: a Linux folder holds both, Windows does not, so the self-extractor refuses it.
const std::vector<std::string> kCasePair = {"Pic.png", "pic.png"};

class PublishedNames : public DesignDocTest {
 protected:
  void SetUp() override {
    DesignDocTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(InstallBuildRuntime(KW_APP_DIR));
    frame.hasFrame = true;
    MakePages("A");
    SaveAndOpenProject();
    root = doc->m_projectResources.GetBaseFolder();
    SetBuildDialogRunner([this](CBuildRequest& request) {
      CBuildDriver driver(*doc, request, buildLog);
      driver.Run();
      return driver.m_bSuccess;
    });
    engine = std::make_unique<CPublishEngine>(*doc, view);
    engine->m_strExeName = "autorun.exe";
  }
  void TearDown() override {
    engine.reset();
    SetBuildDialogRunner(nullptr);
    DesignDocTest::TearDown();
  }

  // One picture object per name, each file a picture of its own; and one button whose face
  // and click sound carry names beyond ASCII too.
  void AddMedia(const std::vector<std::string>& names) {
    uint32_t colour = 0x102030;
    for (const std::string& name : names) {
      WriteFile(root + "/Kivra/Images/" + name, TinyPng(colour += 0x010101));
      auto image = std::make_unique<CKivraImageObject>();
      image->Name = "Image" + std::to_string(doc->GetPage(0)->Objects.size());
      std::string stored = "Kivra\\Images\\" + name;
      std::replace(stored.begin(), stored.end(), '/', '\\');
      image->Filename = stored;
      doc->GetPage(0)->Objects.push_back(std::move(image));
      ++references;
    }
  }
  void AddButton() {
    ASSERT_TRUE(WriteButtonFile(root + "/Kivra/Buttons/J\xC3\xA9r\xC3\xB4me.btn"));
    WriteFile(root + "/Kivra/Audio/caf\xC3\xA9.wav", TinyWav());
    auto button = std::make_unique<CKivraButtonObject>();
    button->Name = "Play";
    button->Filename = "Kivra\\Buttons\\J\xC3\xA9r\xC3\xB4me.btn";
    button->MouseClickSndMode = 2;
    button->MouseClickSound = "Kivra\\Audio\\caf\xC3\xA9.wav";
    doc->GetPage(0)->Objects.push_back(std::move(button));
    references += 2;
  }
  void ExpectWhole(const std::string& program) {
    const SRun run = RunProgram(program, "--check-media");
    EXPECT_EQ(run.code, 0) << run.output << buildLog.GetText();
    EXPECT_NE(run.output.find("Media: " + std::to_string(references) + " files found"),
              std::string::npos)
        << run.output;
  }

  std::string root;
  int references = 0;
  CStringBuildLog buildLog;
  CQuietView view;
  TempFolder out;
  std::unique_ptr<CPublishEngine> engine;
};

TEST_F(PublishedNames, PlainAndObscuredFoldersHoldEveryReferencedName) {
  AddMedia(kPortableNames);
  AddMedia(kCasePair);
  AddButton();
  for (const bool obscure : {false, true}) {
    SCOPED_TRACE(obscure ? "obscured" : "plain");
    const fs::path dest = out / (obscure ? "obscured" : "plain");
    engine->m_nTargetKind = kTargetFolder;
    engine->m_strDestinationFolder = dest.string() + "/";
    engine->m_bObscureNames = obscure;
    engine->m_strObscuredDataFolder = "pkg";
    buildLog.Clear();
    engine->Run();
    ASSERT_EQ(engine->m_strResultTitle, "Build Complete")
        << engine->m_strResultDetail << buildLog.GetText();
    ExpectWhole((dest / "autorun.exe").string());
    if (!obscure) {
      // The published tree is the root's tree, name for name.
      std::vector<std::string> expected = FilesBelow(root);
      EXPECT_EQ(FilesBelow(dest), expected);
    } else {
      // Only numbered files are left of the media: two case-pair files got two numbers.
      for (const std::string& file : FilesBelow(dest / "pkg/dat01"))
        EXPECT_EQ(file.rfind("ap", 0), 0u) << file;
      EXPECT_EQ(FilesBelow(dest / "pkg/dat01").size(),
                kPortableNames.size() + kCasePair.size() + 2);
      EXPECT_FALSE(fs::exists(dest / "Kivra"));
    }
  }
}

TEST_F(PublishedNames, SelfExtractorGivesTheTreeBackOrRefusesBeforeSuccess) {
  AddMedia(kPortableNames);
  AddButton();
  engine->m_nTargetKind = kTargetCompressedExe;
  engine->m_strCompressedOutputFolder = out.Path();
  engine->m_strCompressedOutputPath = out / "game";
  engine->Run();
  ASSERT_EQ(engine->m_strResultTitle, "Build Successful")
      << engine->m_strResultDetail << buildLog.GetText();
  const std::string game = out / "game.exe";
  ExpectWhole(game);

  // Zip readers see the appended archive without complaint and extract the root's tree.
  const std::vector<std::string> expected = FilesBelow(root);
  struct {
    const char* tool;
    std::string extract;
  } readers[] = {
      {"unzip", "unzip -qq -d"},
      // As a zip: the stand-in's stub is no Windows program for 7z to open as one.
      {"7z", "7z x -tzip -y -bd -o"},
  };
  for (const auto& reader : readers) {
    if (!Have(reader.tool)) {
      ADD_FAILURE() << reader.tool << " is not installed (scripts/setup installs it)";
      continue;
    }
    SCOPED_TRACE(reader.tool);
    // 7z looks for an archive only in a file's first 8 MiB: the stub of a sanitizer build is
    // larger than that, a plain build's far smaller.
    if (std::string(reader.tool) == "7z" && fs::file_size(install / "Data/sfe.dat") > (8u << 20)) {
      std::printf("7z not tried: the stub is larger than the 8 MiB it searches\n");
      continue;
    }
    const fs::path into = out / (std::string("x-") + reader.tool);
    const std::string target = std::string(reader.tool) == "7z" ? "'" + into.string() + "'"
                                                                 : " '" + into.string() + "'";
    FILE* p = popen((reader.extract + target + " '" + game + "' 2>&1").c_str(), "r");
    ASSERT_TRUE(p);
    std::string output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, p)) output += buffer;
    const int status = pclose(p);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_EQ(output.find("warning"), std::string::npos) << output;
    EXPECT_EQ(output.find("WARNING"), std::string::npos) << output;
    EXPECT_EQ(FilesBelow(into), expected);
  }

  // A name Windows cannot hold (a colon, a case pair) fails the build and names the file; the
  // previous executable stays as it was.
  const std::string before = ReadFile(game);
  for (const std::string& name : {std::string("a:b.png"), std::string("Pic.png")}) {
    SCOPED_TRACE(name);
    AddMedia({name});
    if (name == "Pic.png") AddMedia({"pic.png"});
    engine->m_strCompressedOutputPath = out / "game";
    engine->Run();
    EXPECT_NE(engine->m_strResultTitle, "Build Successful");
    EXPECT_FALSE(engine->m_bSucceeded);
    EXPECT_NE((engine->m_strResultMessage + engine->m_strResultDetail).find(name),
              std::string::npos)
        << engine->m_strResultMessage << "|" << engine->m_strResultDetail;
    EXPECT_EQ(ReadFile(game), before);
    fs::remove(root + "/Kivra/Images/" + name);
    fs::remove(root + "/Kivra/Images/pic.png");
    doc->GetPage(0)->Objects.pop_back();
    if (name == "Pic.png") doc->GetPage(0)->Objects.pop_back();
    references -= name == "Pic.png" ? 2 : 1;
  }
}

TEST_F(PublishedNames, SelfExtractorOnAFullDiskSaysSo) {
  // Noise that does not compress, written before the limit: the archive of the root outgrows it,
  // while the build's own copy of the runtime (far larger in a sanitizer build) stays below it.
  const std::uintmax_t limit =
      std::max<std::uintmax_t>(2 << 20, fs::file_size(install / "Data/win32rt.dat") + (1 << 20));
  std::string noise(std::size_t(limit) + (1 << 20), '\0');
  std::mt19937 random(11);
  for (char& c : noise) c = char(random());
  WriteFile(root + "/Docs/noise.bin", noise);
  engine->m_nTargetKind = kTargetCompressedExe;
  engine->m_strCompressedOutputFolder = out.Path();
  engine->m_strCompressedOutputPath = out / "game";
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  small.rlim_cur = rlim_t(limit);
  std::signal(SIGXFSZ, SIG_IGN);
  ::setrlimit(RLIMIT_FSIZE, &small);
  engine->Run();
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, SIG_DFL);
  EXPECT_EQ(engine->m_strResultTitle, "Build Failed");
  EXPECT_EQ(engine->m_strResultDetail, "\"" + std::string(out / "game.exe") + "\": The disk is full.")
      << buildLog.GetText();
  EXPECT_FALSE(fs::exists(out / "game.exe"));
}

TEST_F(PublishedNames, SelfExtractorWorkFolderThatCannotBeMadeSaysWhereAndWhy) {
  WriteFile(out / "plain", "a file where the output folder goes");
  engine->m_nTargetKind = kTargetCompressedExe;
  engine->m_strCompressedOutputFolder = out / "plain";
  engine->m_strCompressedOutputPath = out / "plain/game";
  engine->Run();
  EXPECT_EQ(engine->m_strResultTitle, "Build Failed");
  const std::string& detail = engine->m_strResultDetail;
  EXPECT_EQ(detail, "\"" + std::string(out / "plain/game.exe") + "\": Not a directory.");
}

}  // namespace
}  // namespace kwtest
