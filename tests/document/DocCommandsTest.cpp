// Autosave copies, revert to the saved file and the deletion of selected objects.
#include <algorithm>
#include <filesystem>

#include "objects/KivraButtonObject.h"
#include "tests/document/DesignDocTestSupport.h"

namespace fs = std::filesystem;

namespace kwtest {
namespace {

// Tests call OpenProject themselves, so one of them can run on a document that has no file yet;
// path stays empty until then.
class DocCommandsTest : public DesignDocTest {
 protected:
  // A saved and opened project "Show/Show.kw6" with one page.
  void OpenProject() {
    MakePages("A");
    path = projects / "Show/Show.kw6";
    // The project folder is made first, and the same path is then saved and opened. After that the
    // document is tied to a file on disk holding one page, which is the state the revert test
    // returns to.
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_TRUE(doc->OnSaveDocument(path));
    ASSERT_TRUE(doc->OnOpenDocument(path));
  }
  std::vector<std::string> AutosaveNames() const {
    std::vector<std::string> names;
    // With the error_code overload a missing folder yields an end iterator, so the list comes back
    // empty instead of an exception being thrown.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(projects / "Show/Autosave", ec))
      names.push_back(e.path().filename().string());
    // Directory order is unspecified. Sorting also puts every "autosave_" name before "notes.txt",
    // which is why the test below can append that name at the end of its expected list.
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string path;
};

TEST_F(DocCommandsTest, AutoSaveKeepsTheNewestCopies) {
  struct Case {
    // The purge level counts the new copy too. With level 3 and five old copies, the new one plus
    // the two newest old ones, old[3] and old[4], remain; with two old copies the total is exactly
    // 3 and nothing goes.
    int purge;
    int present;  // older copies before the save, 0: no folder yet
    std::vector<std::string> survivors;
  };
  const std::string old[] = {"autosave_2000-01-01_00-00-01.kw6", "autosave_2000-01-01_00-00-02.kw6",
                             "autosave_2000-01-01_00-00-03.kw6", "autosave_2000-01-01_00-00-04.kw6",
                             "autosave_2000-01-01_00-00-05.kw6"};
  const Case cases[] = {
      {3, 5, {old[3], old[4]}},
      {3, 2, {old[0], old[1]}},
      {1, 2, {}},
      {5, 0, {}},
  };
  OpenProject();
  for (const Case& c : cases) {
    fs::remove_all(projects / "Show/Autosave");
    for (int i = 0; i < c.present; ++i) WriteFile(projects / ("Show/Autosave/" + old[i]), "<x/>");
    // A file that is not an autosave copy has to survive the purge. For the case with no older
    // copies the whole folder is removed again, so the save must create it.
    WriteFile(projects / "Show/Autosave/notes.txt", "kept");
    if (c.present == 0) fs::remove_all(projects / "Show/Autosave");
    doc->m_preferences.AutoSavePurgeLevel = c.purge;
    doc->SetModifiedFlag(true);

    ASSERT_TRUE(doc->AutoSave()) << c.purge << "/" << c.present;
    std::vector<std::string> names = AutosaveNames();
    std::vector<std::string> expected = c.survivors;
    if (c.present) expected.push_back("notes.txt");
    // The new copy is the one name that is not an old one.
    auto fresh = std::find_if(names.begin(), names.end(), [&](const std::string& n) {
      // The stamps are zero-padded from year to second, so comparing strings compares times, and a
      // copy made now sorts after old[4]. The prefix test is still needed because "notes.txt" also
      // sorts after it.
      return n.starts_with("autosave_") && n > old[4];
    });
    ASSERT_NE(fresh, names.end());
    EXPECT_EQ(fresh->size(), std::string("autosave_2000-01-01_00-00-01.kw6").size());
    EXPECT_NE(ReadFile(projects / ("Show/Autosave/" + *fresh)).find("DocumentData"),
              std::string::npos);
    names.erase(fresh);
    EXPECT_EQ(names, expected) << c.purge << "/" << c.present;
    // An autosave is only a side copy: the document keeps its own path and still counts as
    // modified.
    EXPECT_EQ(doc->GetPathName(), path);
    EXPECT_TRUE(doc->IsModified());
  }
}

TEST_F(DocCommandsTest, ProjectWithoutFileIsNotAutosaved) {
  EXPECT_FALSE(doc->AutoSave());
  EXPECT_TRUE(doc->GetAutoSaveFolder().empty());
}

TEST_F(DocCommandsTest, RevertAsksFirstWhenSoConfigured) {
  OpenProject();
  doc->AddPage();
  ASSERT_EQ(doc->GetPageCount(), 2);

  doc->m_preferences.FileRevertShowConfirmation = 1;
  prompt.answers.push_back(platform::MessageAnswer::No);
  // 7 is the result after a No answer. The added page is still there, so nothing was reloaded.
  EXPECT_EQ(doc->RevertToSaved(), 7);
  EXPECT_EQ(doc->GetPageCount(), 2);
  ASSERT_FALSE(prompt.messages.empty());
  EXPECT_EQ(prompt.messages.back().caption, "Confirm");

  doc->m_preferences.FileRevertShowConfirmation = 0;
  // Cleared so that the loop at the end sees only messages of the second revert; messages with
  // other captions are allowed there.
  prompt.messages.clear();
  EXPECT_NE(doc->RevertToSaved(), 7);
  EXPECT_EQ(doc->GetPageCount(), 1);
  EXPECT_EQ(doc->GetPathName(), path);
  for (const auto& m : prompt.messages) EXPECT_NE(m.caption, "Confirm");
}

TEST_F(DocCommandsTest, DeleteSelectedObjectsKeepsLockedOnes) {
  MakePages("A");
  CKivraMenuPage* page = doc->GetPage(0);
  for (const char* name : {"One", "Two", "Three"}) {
    auto object = std::make_unique<CKivraButtonObject>();
    object->Name = name;
    page->Objects.push_back(std::move(object));
  }
  page->Objects[1]->Locked = 1;
  // "Two" is selected but locked and "Three" is not selected, so both stay for different reasons
  // and only "One" goes.
  page->Selected = {"One", "Two"};
  doc->DeleteSelectedObjects(0);
  ASSERT_EQ(page->Objects.size(), 2u);
  EXPECT_EQ(page->Objects[0]->Name, "Two");
  EXPECT_EQ(page->Objects[1]->Name, "Three");
}

TEST_F(DocCommandsTest, FlashMovieForANewerPlayerAsksFirst) {
  const std::string movie = projects / "movie.swf";
  // The fourth byte of an SWF header is the version, here 8. Players 8 and 9 therefore pass
  // silently, 7 is too old, and -1 stands for no player at all.
  WriteFile(movie, std::string("FWS\x08", 4) + std::string(60, '\0'));
  struct Case {
    int player;
    bool asks;
    const char* wording;
  };
  const Case cases[] = {{8, false, ""}, {9, false, ""}, {7, true, "only have Flash Player version 7"},
                        {-1, true, "do not have the Flash Player installed"}};
  for (const Case& c : cases) {
    prompt.messages.clear();
    // The first call below takes the No and the repeated call takes the Yes. Cases that do not ask
    // leave both unused, so the queue is set afresh each round.
    prompt.answers = {platform::MessageAnswer::No, platform::MessageAnswer::Yes};
    EXPECT_EQ(ConfirmFlashVersion(movie, c.player), !c.asks) << c.player;
    ASSERT_EQ(prompt.messages.size(), c.asks ? 1u : 0u) << c.player;
    if (!c.asks) continue;
    EXPECT_EQ(prompt.messages[0].caption, "Incompatible Flash Version");
    EXPECT_NE(prompt.messages[0].text.find(c.wording), std::string::npos);
    EXPECT_NE(prompt.messages[0].text.find("version 8."), std::string::npos);
    EXPECT_TRUE(ConfirmFlashVersion(movie, c.player));  // Yes goes on
  }
  prompt.messages.clear();
  // A file that cannot be found gives false without a question, although player 7 would make the
  // movie above ask.
  EXPECT_FALSE(ConfirmFlashVersion(projects / "missing.swf", 7));
  EXPECT_TRUE(prompt.messages.empty());
}

}  // namespace
}  // namespace kwtest
