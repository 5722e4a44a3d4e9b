/*
 * Checks how the settings of a menu page travel from the page into a plain set of values and back.
 * A test loads the values from a page and changes some, as a user would. The check compares them
 * with the document and names the first reason to refuse, while applying them writes to the page
 * and, for a new name, also to other pages and scripts. All tests work on a document with the
 * pages A, B and C, and the choice lists are built from that same document.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "document/KivraMenuPage.h"
#include "objects/KivraButtonObject.h"
#include "properties/pages/PagePropSettings.h"
#include "scripting/KivraActionCatalogue.h"
#include "tests/document/DesignDocTestSupport.h"

namespace kwtest {
namespace {

class PagePropSettingsTest : public DesignDocTest {
 protected:
  // The parent folder is made first, because a recursive copy creates its target but not the
  // folders above it. The install path is used before the base class is set up, so it has to be
  // valid from construction on.
  void SetUp() override {
    std::filesystem::create_directories(install / "Data");
    std::filesystem::copy(std::string(KW_APP_DIR) + "/Data/Actions", install / "Data/Actions",
                          std::filesystem::copy_options::recursive);
    InstallActionServices();
    DesignDocTest::SetUp();
    MakePages("ABC");
  }
  // The base is taken down while the action services are still installed; clearing them afterwards
  // keeps them from reaching the next test.
  void TearDown() override {
    DesignDocTest::TearDown();
    SetActionServices(nullptr);
  }
  // The index counts from 0, so A, B and C are 0, 1 and 2. The page must exist, since the result
  // is dereferenced unchecked.
  CKivraMenuPage& Page(int i) { return *doc->GetPage(i); }
};

TEST_F(PagePropSettingsTest, TheChecksRefuseWithTheirMessagesAndPassTheRest) {
  SaveAndOpenProject();
  // The file goes where the project's resources map the relative folder, which is where the check
  // looks for it.
  const std::string folder = doc->m_projectResources.GetAbsolutePath("Kivra\\Images");
  std::filesystem::create_directories(folder);
  // These bytes are no real picture: the check asks whether the file is there, not whether it can
  // be decoded.
  WriteFile(folder + "/back.png", "png");
  struct Case {
    std::string name;
    int32_t type;
    std::string file;
    std::string message;
  } cases[] = {
      {"", 0, "", "Page name cannot be empty."},
      {"B", 0, "", "There is already a page with that name.  Choose a different name."},
      {"A", 0, "", ""},   // its own name
      {"b", 0, "", ""},   // differs from another page's only in case
      {"A", 2, "", "The background image has not been specified."},
      {"A", 2, "Kivra\\Images\\gone.png", "The specified background image could not be found."},
      {"A", 2, "Kivra\\Images\\back.png", ""},
      {"A", 2, "kivra\\images\\BACK.png", ""},
      {"A", 1, "Kivra\\Images\\gone.png", ""},  // only an image background needs its file
  };
  for (const Case& c : cases) {
    // Every case starts again from the unchanged page, so only the three fields set below differ.
    SPagePropValues v = LoadPagePropValues(Page(0));
    v.name = c.name;
    v.backgroundType = c.type;
    v.imageFile = c.file;
    const SPagePropRefusal refusal = CheckPagePropValues(v, Page(0), *doc);
    EXPECT_EQ(refusal.message, c.message) << c.name << " " << c.type << " " << c.file;
    // An empty message means that the values are accepted. Refusals about the image are titled
    // "Error", those about the name "Notice".
    if (!c.message.empty()) {
      EXPECT_EQ(refusal.title, c.message.find("image") != std::string::npos ? "Error" : "Notice");
    }
  }
}

TEST_F(PagePropSettingsTest, OkWritesTheBackgroundByTypeAndKeepsWhatTheTypeDoesNotShow) {
  CKivraMenuPage& page = Page(0);
  page.ImageFile = "Kivra\\Images\\old.png";
  page.ImageStyle = 1;
  page.TopColor = 0x0000FF;
  page.BottomColor = 0x00FF00;
  page.TransitionEffect = "Fade";
  page.TransProps = "speed=3";

  // BottomColor fills three values at once, the solid colour, the first gradient colour and the
  // colour behind an image; TopColor fills the second gradient colour.
  SPagePropValues v = LoadPagePropValues(page);
  EXPECT_EQ(v.solid, 0x00FF00u);
  EXPECT_EQ(v.gradient1, 0x00FF00u);
  EXPECT_EQ(v.behindImage, 0x00FF00u);
  EXPECT_EQ(v.gradient2, 0x0000FFu);
  // Only the solid colour is changed. The other two copies still hold the old green and must not
  // be written back over it.
  v.solid = 0x123456;
  ApplyPagePropValues(v, page, *doc);
  EXPECT_EQ(page.BottomColor, 0x123456u);
  EXPECT_EQ(page.TopColor, 0x0000FFu);
  EXPECT_EQ(page.ImageFile, "Kivra\\Images\\old.png");
  EXPECT_EQ(page.ImageStyle, 1);
  EXPECT_EQ(page.TransitionEffect, "Fade");
  EXPECT_EQ(page.TransProps, "speed=3");

  // For a gradient both colours are written, and the solid colour set before no longer counts.
  v.backgroundType = 1;
  v.gradient1 = 0x111111;
  v.gradient2 = 0x222222;
  ApplyPagePropValues(v, page, *doc);
  EXPECT_EQ(page.BackgroundType, 1);
  EXPECT_EQ(page.BottomColor, 0x111111u);
  EXPECT_EQ(page.TopColor, 0x222222u);

  v.backgroundType = 2;
  v.behindImage = 0x333333;
  // Choosing no transition stores an empty name and clears its properties too, so "speed=3" does
  // not stay behind.
  v.transition = kNoneChoice;
  ApplyPagePropValues(v, page, *doc);
  EXPECT_EQ(page.BottomColor, 0x333333u);
  EXPECT_EQ(page.TransitionEffect, "");
  EXPECT_EQ(page.TransProps, "");
}

TEST_F(PagePropSettingsTest, ListsKeepAStoredNameTheyDoNotOfferAndARenameFollowsIntoScripts) {
  // Another page's name is offered, the page's own is not; a stored name no page has any more
  // (or a transition this machine lacks) stays selected instead of turning into "None".
  Page(0).InheritBG = "Gone";
  Page(0).InheritObs = "C";
  // The page's own name A is left out. The unknown "Gone" is added at the end and selected there,
  // at index 3.
  const SChoiceList bg = InheritChoices(*doc, "A", Page(0).InheritBG);
  EXPECT_EQ(bg.entries, (std::vector<std::string>{"None", "B", "C", "Gone"}));
  EXPECT_EQ(bg.selection, 3);
  const SChoiceList obs = InheritChoices(*doc, "A", Page(0).InheritObs);
  EXPECT_EQ(obs.entries, (std::vector<std::string>{"None", "B", "C"}));
  EXPECT_EQ(obs.selection, 2);
  // An empty stored name selects entry 0, "None".
  EXPECT_EQ(InheritChoices(*doc, "A", "").selection, 0);
  const SChoiceList trans = TransitionChoices(*doc, "Wipe");
  EXPECT_EQ(trans.entries.back(), "Wipe");
  EXPECT_EQ(trans.selection, int(trans.entries.size()) - 1);

  Page(1).InheritObs = "A";
  auto button = std::make_unique<CKivraButtonObject>();
  // The events have to be built before FindEvent can return the one whose script is set here.
  button->RebuildEvents();
  button->FindEvent("On Click")->Script = "Page.Jump(\"A\")";
  Page(2).Objects.push_back(std::move(button));
  SPagePropValues v = LoadPagePropValues(Page(0));
  v.name = "Start";
  v.inheritBG = bg.entries[size_t(bg.selection)];
  v.inheritObs = kNoneChoice;
  // Page A becomes "Start", and the reference in page B and the jump in the script on page C must
  // follow. The list texts are turned back into stored names: "Gone" is kept as it is, and the
  // "None" choice becomes an empty string.
  ApplyPagePropValues(v, Page(0), *doc);
  EXPECT_EQ(Page(0).Name, "Start");
  EXPECT_EQ(Page(0).InheritBG, "Gone");
  EXPECT_EQ(Page(0).InheritObs, "");
  EXPECT_EQ(Page(1).InheritObs, "Start");
  EXPECT_EQ(Page(2).Objects.front()->GetEventScript("On Click"), "Page.Jump(\"Start\")");
}

}  // namespace
}  // namespace kwtest
