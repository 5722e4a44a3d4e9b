// The obscured file names of a folder publish: the map a root folder gives, and the rewrite of
// the build's copies of the settings and pages.
#include <filesystem>
#include <fstream>
#include <map>

#include <gtest/gtest.h>

#include "builder/BuildFileMap.h"
#include "foundation/BuildLog.h"
#include "objects/KivraButtonObject.h"
#include "objects/KivraVideoObject.h"
#include "tests/common/TempConfigHome.h"

namespace fs = std::filesystem;

namespace {

class BuildFileMap : public kwtest::TempConfigHome {
 protected:
  void SetUp() override {
    TempConfigHome::SetUp();
    root = fs::path(Dir()) / "CD_Root";
    for (const char* file :
         {"autorun.exe", "Kivra/autorun.cdd", "Kivra/Images/logo.png", "Kivra/Images/sub/deep.png",
          "Kivra/Audio/click.wav", "Kivra/Scripts/main.lua", "Kivra/Plugins/SLIDER.KWO",
          "Docs/Kivra/readme.txt"}) {
      fs::create_directories((root / file).parent_path());
      std::ofstream(root / file) << file;
    }
  }
  std::map<std::string, std::string> Mapped() const {
    std::map<std::string, std::string> out;
    for (const auto& e : list.GetEntries()) out[e->OriginalPath] = e->MappedPath;
    return out;
  }
  std::string Mapped(const std::string& original) const { return Mapped()[original]; }

  fs::path root;
  CBuildFileMapList list;
  CStringBuildLog log;
};

TEST_F(BuildFileMap, TypedFilesBecomeNumberedFilesOfDat01) {
  ASSERT_TRUE(list.GenerateMappings(root.string() + "/", "pkg", &log));
  EXPECT_EQ(log.GetText(),
            "Generating obscured filename mappings...\r\n\tScanning project folders...\r\n"
            "\tMapping filenames...\r\nFilename mapping complete...");
  const std::map<std::string, std::string> fixed = {
      {"Kivra", "pkg"},
      {"Kivra\\Images", "pkg\\dat01"},
      {"Kivra\\Audio", "pkg\\dat01"},
      {"Kivra\\Scripts", "pkg\\Scripts"},
      {"Kivra\\Scripts\\main.lua", "pkg\\Scripts\\main.lua"},
      {"Kivra\\Plugins\\SLIDER.KWO", "pkg\\Plugins\\SLIDER.KWO"},
      {"autorun.exe", "autorun.exe"},
      {"Docs", "Docs"},
      {"Docs\\Kivra", "Docs\\Kivra"},
      {"Docs\\Kivra\\readme.txt", "Docs\\pkg\\readme.txt"},
  };
  const auto mapped = Mapped();
  for (const auto& [original, expected] : fixed) EXPECT_EQ(mapped.at(original), expected) << original;
  EXPECT_EQ(mapped.count("Kivra\\autorun.cdd"), 0u) << "the data archive keeps its name";

  // Files of the type folders, and folders inside them, are numbered in list order from 1.
  int next = 1;
  for (const auto& e : list.GetEntries()) {
    const bool numbered = e->OriginalPath.rfind("Kivra\\Images\\", 0) == 0 ||
                          e->OriginalPath.rfind("Kivra\\Audio\\", 0) == 0;
    if (!numbered) continue;
    EXPECT_EQ(e->MappedPath, "pkg\\dat01\\ap" + std::to_string(next++) + ".dat") << e->OriginalPath;
    EXPECT_EQ(e->MappedPathEscaped, "pkg\\\\dat01\\\\ap" + std::to_string(next - 1) + ".dat");
  }
  EXPECT_EQ(next, 5) << "logo.png, sub, sub\\deep.png and click.wav";

  // A second run starts again from ap1.dat.
  const auto first = Mapped();
  ASSERT_TRUE(list.GenerateMappings(root.string(), "pkg", &log));
  EXPECT_EQ(Mapped(), first);
}

TEST_F(BuildFileMap, MissingRootOrLogFails) {
  EXPECT_FALSE(list.GenerateMappings(root.string(), "pkg", nullptr));
  EXPECT_FALSE(list.GenerateMappings((root / "gone").string(), "pkg", &log));
  EXPECT_EQ(log.GetText(),
            "Generating obscured filename mappings...\r\n\tError: CD_ROOT does not exist.");
}

TEST_F(BuildFileMap, TextsTakeTheMappedNamesWithoutRegardToCase) {
  ASSERT_TRUE(list.GenerateMappings(root.string(), "pkg", &log));
  const std::string logo = Mapped("Kivra\\Images\\logo.png");
  std::string escapedLogo = logo;
  for (std::size_t p = 0; (p = escapedLogo.find('\\', p)) != std::string::npos; p += 2)
    escapedLogo.insert(p, "\\");
  struct {
    const char* text;
    bool escaped;
    std::string expected;
  } cases[] = {
      {"KIVRA\\images\\Logo.PNG", false, logo},
      {"Image.Load(\"Kivra\\\\Images\\\\logo.png\")", true, "Image.Load(\"" + escapedLogo + "\")"},
      {"single backslashes in a script stay: Kivra\\Images\\logo.png", true,
       "single backslashes in a script stay: Kivra\\Images\\logo.png"},
      {"Kivra\\Scripts\\main.lua", false, "pkg\\Scripts\\main.lua"},
      {"Kivra\\Scripts\\other.lua", false, "pkg\\Scripts\\other.lua"},
      {"the word Kivra alone", false, "the word Kivra alone"},
      // The data folder is never replaced as a word of its own.
      {"Kivra\\autorun.cdd", false, "Kivra\\autorun.cdd"},
  };
  for (const auto& c : cases) EXPECT_EQ(list.ReplaceInText(c.text, c.escaped), c.expected) << c.text;
}

TEST_F(BuildFileMap, BuildCopiesOfSettingsAndPagesAreRewritten) {
  ASSERT_TRUE(list.GenerateMappings(root.string(), "pkg", &log));
  const std::string logo = Mapped("Kivra\\Images\\logo.png");
  const std::string click = Mapped("Kivra\\Audio\\click.wav");
  auto escaped = [](std::string s) {
    for (std::size_t p = 0; (p = s.find('\\', p)) != std::string::npos; p += 2) s.insert(p, "\\");
    return s;
  };
  CKivraProjectInfo settings;
  settings.TransparentImage = "Kivra\\Images\\logo.png";
  settings.MouseClickSoundDefault = "Kivra\\Audio\\click.wav";
  settings.IntroVideo.VideoFileName = "Kivra\\Images\\logo.png";  // intro video off: kept
  // A file the map does not know still takes its type folder's new name.
  settings.BackgroundMusic.Tracks = {"Kivra\\Audio\\click.wav", "Kivra\\Audio\\gone.wav"};
  settings.Globals.Script = "f(\"Kivra\\\\Audio\\\\click.wav\")";
  auto pages = std::make_unique<CPageTable>();
  (*pages)[0] = std::make_unique<CKivraMenuPage>();
  (*pages)[0]->ImageFile = "Kivra\\Images\\logo.png";
  auto button = std::make_unique<CKivraButtonObject>();
  button->MouseClickSound = "kivra\\audio\\CLICK.wav";
  button->Events.push_back(std::make_unique<CQXEvent>("On Click", "", "p(\"Kivra\\\\Images\\\\logo.png\")"));
  (*pages)[0]->Objects.push_back(std::move(button));
  auto video = std::make_unique<CKivraVideoObject>();
  video->MovieFile = "Kivra\\Images\\logo.png";
  (*pages)[0]->Objects.push_back(std::move(video));
  // Past the first empty slot nothing is rewritten.
  (*pages)[2] = std::make_unique<CKivraMenuPage>();
  (*pages)[2]->ImageFile = "Kivra\\Images\\logo.png";

  list.ReplaceMappedNames(&settings, pages.get(), &log);
  EXPECT_EQ(settings.TransparentImage, logo);
  EXPECT_EQ(settings.MouseClickSoundDefault, click);
  EXPECT_EQ(settings.IntroVideo.VideoFileName, "Kivra\\Images\\logo.png");
  EXPECT_EQ(settings.BackgroundMusic.Tracks,
            (std::vector<std::string>{click, "pkg\\dat01\\gone.wav"}));
  EXPECT_EQ(settings.Globals.Script, "f(\"" + escaped(click) + "\")");
  const CKivraMenuPage& page = *(*pages)[0];
  EXPECT_EQ(page.ImageFile, logo);
  const auto& b = static_cast<const CKivraButtonObject&>(*page.Objects[0]);
  EXPECT_EQ(b.MouseClickSound, click);
  EXPECT_EQ(b.Events.back()->Script, "p(\"" + escaped(logo) + "\")");
  EXPECT_EQ(static_cast<const CKivraVideoObject&>(*page.Objects[1]).MovieFile, logo);
  EXPECT_EQ((*pages)[2]->ImageFile, "Kivra\\Images\\logo.png");
  EXPECT_NE(log.GetText().find("Replacing mapped filenames in project..."), std::string::npos);
}

}  // namespace
