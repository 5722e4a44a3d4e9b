// Unused-resource cleaning: what counts as a reference, and moving files out recoverably.
#include <algorithm>
#include <filesystem>

#include "objects/KivraImageObject.h"
#include "objects/KivraPluginObject.h"
#include "objects/QXEvent.h"
#include "tests/document/DesignDocTestSupport.h"

namespace fs = std::filesystem;

namespace kwtest {
namespace {

// Each test gets a saved one-page project, and root is its resource folder on disk. The trailing
// slash in root matters, since names are appended to it and cut off after it.
class UnusedResourcesTest : public DesignDocTest {
 protected:
  void SetUp() override {
    DesignDocTest::SetUp();
    // A fatal failure in the base SetUp ends only that function, so this one has to stop by
    // itself.
    if (HasFatalFailure()) return;
    MakePages("A");
    project = SaveAndOpenProject();
    root = projects / "Show/CD_Root/Kivra/";
  }
  std::string Add(const std::string& relative) {
    WriteFile(root + relative, "x");
    return root + relative;
  }
  // Returns paths relative to root, sorted, so that tests do not depend on the order in which
  // files are found.
  std::vector<std::string> UnusedNames(const SCleanResourcesOptions& options = {}) {
    std::vector<std::string> unused;
    EXPECT_TRUE(doc->FindUnusedResources(unused, options, false));
    std::vector<std::string> names;
    for (const std::string& p : unused) names.push_back(p.substr(root.size()));
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string project, root;
};

TEST_F(UnusedResourcesTest, ReferencesKeepFilesAndTheRestIsListed) {
  for (const char* f : {"Images/back.png", "Images/doubled.png", "Images/single.png",
                        "Images/slash.png", "Images/none.png", "Images/sub/button.png",
                        "Scripts/lib.lua", "Scripts/orphan.lua", "Plugins/Slider.kwo",
                        "Plugins/sb_skin.png", "Audio/click.ogg", "Images/mask.png",
                        "Icons/app.ico", "Videos/intro.mpg"})
    Add(f);
  CKivraMenuPage* page = doc->GetPage(0);
  page->ImageFile = "Kivra\\Images\\back.png";
  // The script names files in four ways that all count: with doubled backslashes and different
  // case (Doubled.png), with single backslashes, with forward slashes, and without the leading
  // Kivra folder (lib.lua). A mention inside a script comment is enough.
  page->Events.push_back(std::make_unique<CQXEvent>(
      "On Show", "", "Image.Load(\"x\", \"Kivra\\\\Images\\\\Doubled.png\")\n"
                     "-- Kivra\\Images\\single.png and Kivra/Images/slash.png\n"
                     "dofile(\"Scripts\\\\lib.lua\")"));
  auto image = std::make_unique<CKivraImageObject>();
  image->Name = "Image1";
  // Matching ignores case here as well: "KIVRA" finds the Kivra folder, and slider.kwo below finds
  // Slider.kwo.
  image->Filename = "KIVRA\\Images\\sub\\button.png";
  image->MouseClickSound = "Kivra\\Audio\\click.ogg";
  page->Objects.push_back(std::move(image));
  auto plugin = std::make_unique<CKivraPluginObject>();
  plugin->Name = "Plugin1";
  plugin->DLLFile = "Kivra\\Plugins\\slider.kwo";
  page->Objects.push_back(std::move(plugin));
  // Named, but only counted while their switches are on.
  doc->m_projectInfo.TransparentImage = "Kivra\\Images\\mask.png";
  // With style 0 the mask image does not count as used and is listed; with style 4 below it does.
  // The intro video and the custom icon likewise follow their own switches, so app.ico appears in
  // the second list once UseCustomIcon is 0.
  doc->m_projectInfo.WindowStyle = 0;
  doc->m_projectInfo.IconFile = "Kivra\\Icons\\app.ico";
  doc->m_projectInfo.UseCustomIcon = 1;
  doc->m_projectInfo.IntroVideo.VideoFileName = "Kivra\\Videos\\intro.mpg";

  EXPECT_EQ(UnusedNames(), (std::vector<std::string>{"Images/mask.png", "Images/none.png",
                                                    "Plugins/sb_skin.png", "Scripts/orphan.lua",
                                                    "Videos/intro.mpg"}));
  doc->m_projectInfo.WindowStyle = 4;
  doc->m_projectInfo.IntroVideo.UseIntroVideo = 1;
  doc->m_projectInfo.UseCustomIcon = 0;
  EXPECT_EQ(UnusedNames(), (std::vector<std::string>{"Icons/app.ico", "Images/none.png",
                                                    "Plugins/sb_skin.png", "Scripts/orphan.lua"}));

  // The options are on by default. With all groups but Scripts off, only orphan.lua remains of the
  // unused files.
  SCleanResourcesOptions onlyScripts;
  onlyScripts.Audio = onlyScripts.Buttons = onlyScripts.Flash = onlyScripts.Icons =
      onlyScripts.Images = onlyScripts.Plugins = onlyScripts.Videos = 0;
  EXPECT_EQ(UnusedNames(onlyScripts), (std::vector<std::string>{"Scripts/orphan.lua"}));
  onlyScripts.Scripts = 0;
  EXPECT_TRUE(UnusedNames(onlyScripts).empty());
}

TEST_F(UnusedResourcesTest, LastFoundComesFirst) {
  Add("Images/a.png");
  Add("Images/b.png");
  std::vector<std::string> unused;
  // Calls FindUnusedResources directly because UnusedNames would sort the order away.
  ASSERT_TRUE(doc->FindUnusedResources(unused, {}, false));
  EXPECT_EQ(unused, (std::vector<std::string>{root + "Images/b.png", root + "Images/a.png"}));
}

TEST_F(UnusedResourcesTest, CleaningAsksAndMovesFilesToARecoverableFolder) {
  const std::string first = Add("Images/a.png");
  const std::string second = Add("Audio/b.ogg");
  // Removed files keep their path below the project, starting at CD_Root, so they can be put back
  // by hand.
  const std::string removed = projects / "Show/Removed Resources/CD_Root/Kivra/";

  // Answering No returns 0 and moves nothing. The one question asked lists the files with
  // backslashes, as the project writes them.
  prompt.answers.push_back(platform::MessageAnswer::No);
  EXPECT_EQ(DeleteUnusedResources({first, second}, false), 0);
  EXPECT_TRUE(fs::exists(first));
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_NE(prompt.messages[0].text.find("Kivra\\Images\\a.png"), std::string::npos);

  prompt.answers.push_back(platform::MessageAnswer::Yes);
  EXPECT_EQ(DeleteUnusedResources({first, second}, false), 2);
  EXPECT_FALSE(fs::exists(first));
  EXPECT_EQ(ReadFile(removed + "Images/a.png"), "x");
  EXPECT_TRUE(fs::exists(removed + "Audio/b.ogg"));

  // A second file of the same name does not overwrite the first one moved.
  WriteFile(first, "again");
  // The last argument, false, skips the question, so no answer is queued. The name taken is made
  // unique by putting " (2)" before the extension.
  EXPECT_EQ(DeleteUnusedResources({first}, false, false), 1);
  EXPECT_EQ(ReadFile(removed + "Images/a.png"), "x");
  EXPECT_EQ(ReadFile(removed + "Images/a (2).png"), "again");
}

TEST_F(UnusedResourcesTest, CleaningNeverMovesFilesOutsideTheProject) {
  const std::string outside = projects / "elsewhere.png";
  WriteFile(outside, "keep");
  // Both paths lead to the same file. The second begins with root, but its three parent steps
  // climb from Kivra over CD_Root and Show to the projects folder, so comparing the beginning of
  // the path is not enough.
  EXPECT_EQ(DeleteUnusedResources({outside, root + "../../../elsewhere.png"}, false, false), 0);
  EXPECT_EQ(ReadFile(outside), "keep");
}

}  // namespace
}  // namespace kwtest
