/*
 * Follows a design document from construction to destruction and through File New. The fixture
 * supplies a document, an install folder, a project folder and a prompt with queued answers, and
 * the tests compare the document's state with the registry, the profile and the messages shown.
 * Where a test replaces the document or its frame services, it also controls when the old one goes
 * away.
 */
#include "document/NewProjectServices.h"
#include "objects/DesignDocServices.h"
#include "platform/profile/Profile.h"
#include "platform/profile/Registry.h"
#include "tests/document/DesignDocTestSupport.h"

namespace {

using kwtest::DesignDocTest;

// Counts how often the dialog is shown and returns tick as its answer; a true answer is what makes
// the document store the suppress setting.
class CMissingControlsFrame : public kwtest::CFakeFrame {
 public:
  bool ShowMissingControlsDialog() override {
    ++shown;
    return tick;
  }
  int shown = 0;
  bool tick = true;
};

TEST_F(DesignDocTest, ConstructionInstallsTheDocumentEverywhere) {
  EXPECT_EQ(g_pDesignDoc, doc.get());
  EXPECT_EQ(doc->GetProgramFolder(), install.Path());
  EXPECT_EQ(doc->GetObjectPluginFolder(), install.Path() + "/Plugins/Objects");
  EXPECT_EQ(DesignDoc().GetObjectPluginFolder(), doc->GetObjectPluginFolder());
  EXPECT_EQ(doc->GetUndoLevels(), 10);
  EXPECT_EQ(doc->m_bStartupActionPending, 1);
  EXPECT_EQ(doc->m_explorerItemStates, (std::vector<uint32_t>{34, 0, 0}));
  for (const char* ext : {".kwz", ".kwt"}) {
    const auto value = platform::registry::GetValue(platform::registry::ClassesRoot, ext, "");
    ASSERT_TRUE(value.has_value()) << ext;
    EXPECT_EQ(value->text, "KWS60.Document");
  }
  doc.reset();
  EXPECT_EQ(g_pDesignDoc, nullptr);
}

TEST_F(DesignDocTest, ArchiveAssociationsOfOtherProgramsStay) {
  // The old document goes first, so that the second constructor finds the foreign association
  // already in place and two documents never exist at once.
  doc.reset();
  platform::registry::SetValue(platform::registry::ClassesRoot, ".kwz", "",
                               platform::registry::Value::FromString("Other.Archive"));
  doc = std::make_unique<CDesignDoc>(install.Path());
  EXPECT_EQ(platform::registry::GetValue(platform::registry::ClassesRoot, ".kwz", "")->text,
            "Other.Archive");
}

TEST_F(DesignDocTest, MissingControlsCheckRunsUntilSuppressed) {
  CMissingControlsFrame missing;
  doc->SetFrameServices(&missing);
  missing.tick = false;
  EXPECT_TRUE(doc->OnNewDocument());
  EXPECT_EQ(platform::profile::GetInt("MissingControlsDlg", "Supress", 0), 0);
  missing.tick = true;
  doc->OnNewDocument();
  EXPECT_EQ(platform::profile::GetInt("MissingControlsDlg", "Supress", 0), 1);
  doc->OnNewDocument();
  // The third new document shows nothing, because the second answer was stored in the profile.
  EXPECT_EQ(missing.shown, 2);
  // The frame is a local that ends before the fixture's document, so it has to be detached.
  doc->SetFrameServices(nullptr);
}

TEST_F(DesignDocTest, CancellingTheSaveQuestionOfFileNewKeepsTheProject) {
  MakePages("A");
  // Only the name is set and no file is written, so the check at the end can tell that answering
  // No did not save.
  doc->SetPathName(projects / "Show.kw6", false);
  doc->SetModifiedFlag();
  prompt.answers = {platform::MessageAnswer::Cancel};
  std::string path;
  // 2 comes back both when the save question is cancelled and when the later New Project flow is.
  // The modified flag tells the two apart: it survives only the first.
  EXPECT_EQ(doc->RunWelcomeDialog(path, false), 2);
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].text, "Save changes to Show.kw6?");
  EXPECT_EQ(prompt.messages[0].caption, "Confirm");
  EXPECT_TRUE(doc->IsModified());

  // No: the project stays unsaved, the New Project flow runs (here it is cancelled).
  prompt.answers = {platform::MessageAnswer::No};
  EXPECT_EQ(doc->RunWelcomeDialog(path, false), 2);
  EXPECT_FALSE(doc->IsModified());
  EXPECT_FALSE(std::filesystem::exists(projects / "Show.kw6"));
}

TEST_F(DesignDocTest, PageAndPluginQueries) {
  MakePages("ABCD");
  doc->GetPage(1)->InheritObs = "A";
  doc->GetPage(2)->InheritBG = "A";
  std::vector<std::string> names;
  doc->GetPagesNotInheritingFrom("A", &names);
  // Inheriting either objects or background counts, and the named page itself is left out, so of A
  // to D only D remains.
  EXPECT_EQ(names, std::vector<std::string>{"D"});
  doc->FindInheritingPages(&names, "A");
  EXPECT_EQ(names, (std::vector<std::string>{"B", "C"}));
  EXPECT_EQ(doc->FindPageIndexByName("C"), 2);
  // Page names are matched with regard to case.
  EXPECT_EQ(doc->FindPageByName("c"), nullptr);

  const std::string folder = doc->GetObjectPluginFolder();
  EXPECT_EQ(doc->GetPluginRelativePath(folder + "/Slider/Slider.kwo"), "Slider/Slider.kwo");
  // A path that does not begin with the plugin folder comes back unchanged, even when it is
  // shorter than the folder's name.
  EXPECT_EQ(doc->GetPluginRelativePath("short.kwo"), "short.kwo");
}

}  // namespace
