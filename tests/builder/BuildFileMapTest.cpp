// The obscured file names of a folder publish: the map a root folder gives, and the rewrite of
// the build's copies of the settings and pages.
#include <filesystem>
#include <fstream>
#include <map>

#include <gtest/gtest.h>

#include "builder/BuildFileMap.h"
#include "foundation/BuildLog.h"
#include "builder/MediaReferences.h"
#include "objects/DesignObjectFactory.h"
#include "objects/KivraButtonObject.h"
#include "objects/KivraVideoObject.h"
#include "tests/common/TempConfigHome.h"

namespace fs = std::filesystem;

namespace {

void Put(const fs::path& file, const std::string& content) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << content;
}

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

// Whole names only, exact case first: a name is never replaced inside a longer name or in
// another name's case when its own case exists, in a field or in a script's strings.
TEST_F(BuildFileMap, OnlyWholeNamesAreReplacedTheirOwnCaseFirst) {
  const std::string uml = "\xC3\xBCn\xC3\xAF.png";     // ünï.png
  const std::string umlUpper = "\xC3\x9CN\xC3\x8F.PNG";  // ÜNÏ.PNG
  const std::string longName = std::string(200, 'L') + ".png";
  for (const std::string& file :
       {std::string("Pic.png"), std::string("pic.png"), std::string("a.png"),
        std::string("a.png.png"), std::string("ba.png"), std::string("set/x.png"),
        std::string("settings.png"), std::string("it's & $x.png"), std::string("q\"uote.png"),
        uml, longName})
    Put(root / "Kivra/Images" / file, file);
  ASSERT_TRUE(list.GenerateMappings(root.string(), "pkg", &log)) << log.GetText();
  auto m = [&](const std::string& name) { return Mapped("Kivra\\Images\\" + name); };
  auto esc = [](std::string s) {
    for (std::size_t p = 0; (p = s.find('\\', p)) != std::string::npos; p += 2) s.insert(p, "\\");
    return s;
  };
  ASSERT_NE(m("Pic.png"), m("pic.png"));
  struct {
    std::string text;
    bool escaped;
    std::string expected;
  } cases[] = {
      {"Kivra\\Images\\Pic.png", false, m("Pic.png")},
      {"Kivra\\Images\\pic.png", false, m("pic.png")},
      {"Kivra\\Images\\a.png.png", false, m("a.png.png")},
      {"Kivra\\Images\\ba.png", false, m("ba.png")},
      {"Kivra\\Images\\set\\x.png", false, m("set\\x.png")},
      {"Kivra\\Images\\settings.png", false, m("settings.png")},
      {"Kivra\\Images\\it's & $x.png", false, m("it's & $x.png")},
      {"Kivra\\Images\\" + longName, false, m(longName)},
      // Another case only where the name's own case is not there, beyond ASCII too.
      {"Kivra\\Images\\" + umlUpper, false, m(uml)},
      // A field is one name: a name inside it is not replaced.
      {"MyKivra\\Images\\a.png", false, "MyKivra\\Images\\a.png"},
      {"Kivra\\Images\\a.png.bak", false, "pkg\\dat01\\a.png.bak"},
      // In scripts a name ends at its string's quote, whichever quote the name holds.
      {"f(\"Kivra\\\\Images\\\\it's & $x.png\")", true, "f(\"" + esc(m("it's & $x.png")) + "\")"},
      {"f('Kivra\\\\Images\\\\q\"uote.png')", true, "f('" + esc(m("q\"uote.png")) + "')"},
      {"f(\"Kivra\\\\Images\\\\pic.png\", 'Kivra\\\\Images\\\\Pic.png')", true,
       "f(\"" + esc(m("pic.png")) + "\", '" + esc(m("Pic.png")) + "')"},
      {"f(\"xKivra\\\\Images\\\\a.png\")", true, "f(\"xKivra\\\\Images\\\\a.png\")"},
      {"f(\"Kivra\\\\Images\\\\a.pngx\")", true, "f(\"pkg\\\\dat01\\\\a.pngx\")"},
      {"-- Kivra\\\\Images\\\\a.png\nf(\"Kivra\\\\Images\\\\a.png\")", true,
       "-- Kivra\\\\Images\\\\a.png\nf(\"" + esc(m("a.png")) + "\")"},
  };
  for (const auto& c : cases) EXPECT_EQ(list.ReplaceInText(c.text, c.escaped), c.expected) << c.text;
}

// Every file field of every object kind follows the map; a name the map does not hold and a
// web address stay.
TEST_F(BuildFileMap, EveryFileFieldOfEveryKindIsRewritten) {
  ASSERT_TRUE(list.GenerateMappings(root.string(), "pkg", &log));
  const std::string logo = Mapped("Kivra\\Images\\logo.png");
  CPageTable pages;
  pages[0] = std::make_unique<CKivraMenuPage>();
  CKivraMenuPage& page = *pages[0];
  page.ImageFile = "Kivra\\Images\\logo.png";
  for (const SDesignObjectKind& kind : DesignObjectKinds()) {
    page.Objects.push_back(CreateObjectOfType(kind.Code));
    page.Objects.back()->Name = std::string(kind.ClassName);
  }
  // Every field that names a file, set to a file the map holds.
  std::size_t fields = 0;
  for (auto& object : page.Objects)
    for (const SMediaReference& ref : ObjectMediaReferences(*object))
      if (ref.Kind != EMediaKind::SkinName) {
        *ref.Path = ref.Kind == EMediaKind::WebPage ? "http://example.com/Kivra\\Images\\logo.png"
                                                    : "Kivra\\Images\\logo.png";
        ++fields;
      }
  ASSERT_GT(fields, page.Objects.size());
  list.ReplaceInPage(page);
  EXPECT_EQ(page.ImageFile, logo);
  for (auto& object : page.Objects)
    for (const SMediaReference& ref : ObjectMediaReferences(*object)) {
      if (ref.Kind == EMediaKind::SkinName) continue;
      SCOPED_TRACE(object->Name + " " + ref.Field);
      EXPECT_EQ(*ref.Path, ref.Kind == EMediaKind::WebPage
                               ? "http://example.com/Kivra\\Images\\logo.png"
                               : logo);
    }
}

// Two files the map would publish under one name fail it, naming both.
TEST_F(BuildFileMap, TwoFilesUnderOneNameFailTheMap) {
  // Outside the type folders only the data folder's name changes: "pkg" beside "Kivra" clashes.
  Put((root / "Kivra/Scripts/x.lua"), "a");
  Put((root / "pkg/Scripts/x.lua"), "b");
  EXPECT_FALSE(list.GenerateMappings(root.string(), "pkg", &log));
  EXPECT_NE(log.GetText().find("would both be published as \"pkg\\Scripts\\x.lua\"."),
            std::string::npos)
      << log.GetText();
  EXPECT_NE(log.GetText().find("\tError: \""), std::string::npos);
  EXPECT_TRUE(list.GetEntries().empty());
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
