// The Preferences dialog's rules without windows: the page list and its OK pass, the value
// rules of the pages and the commit into the live preferences.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "document/AppPreferences.h"
#include "document/MediaEditorManager.h"
#include "platform/profile/Profile.h"
#include "settings/prefs/PrefsModel.h"
#include "tests/common/TempConfigHome.h"

namespace fs = std::filesystem;

namespace {

// A page that answers as told and records what it was asked.
class FakePage : public CSAPrefsSubDlg {
 public:
  FakePage() : CSAPrefsSubDlg("TOPIC") {}
  // Each hook adds its name to `calls` before answering, so one string comparison checks both
  // which hooks ran and in what order.
  bool TakeValues(std::string& message) override {
    calls += "take;";
    if (!take) message = "take refused";
    return take;
  }
  bool ValidatePage(std::string& message) override {
    calls += "validate;";
    if (!valid) message = "invalid";
    return valid;
  }
  bool CommitPage(std::string& message) override {
    calls += "commit;";
    if (!commits) message = "commit failed";
    return commits;
  }
  void OnOK() override { calls += "ok;"; }
  void OnCancel() override { calls += "cancel;"; }
  // A page accepts everything until a test switches one of these off, which makes that one step
  // refuse with its own message.
  bool take = true, valid = true, commits = true;
  std::string calls;

 protected:
  // No window is needed: after CreatePage the page counts as created even though this returns
  // null, and that is enough for the OK pass to ask it.
  wxWindow* BuildWindow(wxWindow*) override { return nullptr; }
};

TEST(PrefsPageList, RegistrationNeedsTheParentFirstAndEndsWhenTheDialogExists) {
  FakePage a, b, c;
  CPrefsPageList list;
  EXPECT_FALSE(list.AddPage(&b, "Child", &a)) << "a parent must be registered before its children";
  EXPECT_TRUE(list.AddPage(&a, "Environment"));
  EXPECT_TRUE(list.AddPage(&b, "Grid", &a));
  // The refused attempt above left no entry behind, so `a` is entry 0 and `b`, added again, is
  // entry 1. The parent is kept as an index, not a pointer.
  EXPECT_EQ(list.Entries()[1].parent, 0);
  list.Lock();
  EXPECT_FALSE(list.AddPage(&c, "Late"));
  EXPECT_EQ(list.Count(), 2);

  // With two pages only 0 and 1 are valid. The index just past the end, a far one and a negative
  // one all open page 0.
  for (auto [asked, opened] : {std::pair{1, 1}, {0, 0}, {2, 0}, {99, 0}, {-1, 0}})
    EXPECT_EQ(list.ResolveStartPage(asked), opened) << asked;
}

// RunOK returns the index of the page that refused, or -1 when all agreed. The caller can use it
// to show that page together with the message.
TEST(PrefsPageList, OkAsksOnlyCreatedPagesAndStopsAtTheFirstRefusal) {
  FakePage pages[4];
  CPrefsPageList list;
  for (auto& p : pages) list.AddPage(&p, "Page");
  pages[0].CreatePage(nullptr);
  pages[2].CreatePage(nullptr);
  pages[3].CreatePage(nullptr);
  pages[1].valid = false;  // never shown: never asked
  pages[2].valid = false;
  pages[3].take = false;

  std::string message;
  EXPECT_EQ(list.RunOK(message), 2);
  EXPECT_EQ(message, "invalid");
  EXPECT_EQ(pages[0].calls, "take;validate;");
  EXPECT_EQ(pages[1].calls, "");
  EXPECT_EQ(pages[3].calls, "") << "pages after the refusing one are not asked";

  // Once every created page accepts, each commits and hears OK; a failing commit keeps the
  // dialog open before any page hears OK.
  for (auto& p : pages) p.calls.clear(), p.valid = p.take = true;
  // Page 0 has committed by the time page 3 fails, yet its record has no "ok;": that call waits
  // until every commit has succeeded.
  pages[3].commits = false;
  EXPECT_EQ(list.RunOK(message), 3);
  EXPECT_EQ(message, "commit failed");
  EXPECT_EQ(pages[0].calls, "take;validate;commit;");
  pages[3].commits = true;
  for (auto& p : pages) p.calls.clear();
  EXPECT_EQ(list.RunOK(message), -1);
  EXPECT_EQ(pages[0].calls, "take;validate;commit;ok;");
  EXPECT_EQ(pages[1].calls, "");

  for (auto& p : pages) p.calls.clear();
  // Cancel follows the same rule as OK, so the page that was not created hears nothing.
  list.RunCancel();
  EXPECT_EQ(pages[2].calls, "cancel;");
  EXPECT_EQ(pages[1].calls, "");
}

TEST(PrefsValueRules, WriteSpeedsRunFromAskOverEveryFactorToMax) {
  std::string texts;
  std::vector<int> values;
  for (const auto& [text, value] : WriteSpeedChoices())
    texts += text + " ", values.push_back(value);
  // Factors double up to 8x and then rise by 4 up to 48x. Ask and Max have no factor and are
  // stored as the negative values -1 and -2, which cannot clash with a real speed.
  EXPECT_EQ(texts, "Ask 1x 2x 4x 8x 12x 16x 20x 24x 28x 32x 36x 40x 44x 48x Max ");
  EXPECT_EQ(values.front(), -1);
  EXPECT_EQ(values[1], 1);
  EXPECT_EQ(values.back(), -2);
}

TEST(PrefsValueRules, NumberFieldsNeedIntegersAndValidatedOnesTheirRange) {
  using Range = std::optional<std::pair<int, int>>;
  // An empty range means that any integer is good, as with 9999. Blanks around the number are
  // allowed and trailing letters are not, and a number too large for an int is reported as no
  // integer at all.
  struct Case {
    const char* text;
    Range range;
    bool ok;
    int value;
    const char* message;
  } cases[] = {
      {"15", {}, true, 15, ""},
      {" -7 ", {}, true, -7, ""},
      {"12a", {}, false, 0, "Please enter an integer."},
      {"", {}, false, 0, "Please enter an integer."},
      {"99999999999", {}, false, 0, "Please enter an integer."},
      {"51", Range({0, 50}), false, 0, "Please enter an integer between 0 and 50."},
      {"50", Range({0, 50}), true, 50, ""},
      {"0", Range({0, 50}), true, 0, ""},
      {"1", Range({2, 200}), false, 0, "Please enter an integer between 2 and 200."},
      {"9999", {}, true, 9999, ""},
  };
  for (const Case& c : cases) {
    // A start value that no case produces, so a refused field that still wrote its output would be
    // noticed.
    int value = -12345;
    std::string message;
    EXPECT_EQ(ParseNumberField(c.text, value, message, c.range), c.ok) << c.text;
    EXPECT_EQ(value, c.ok ? c.value : -12345) << c.text << ": a refused field changes nothing";
    EXPECT_EQ(message, c.message) << c.text;
  }
}

TEST(PrefsValueRules, AutoSaveTimerChangesOnlyWhenItMust) {
  // The answer has three forms: no value leaves the timer alone, 0 stops it, and a positive number
  // is the interval to start it with. Staying off also answers 0, even when the interval changes
  // from 15 to 20.
  struct Case {
    bool wasOn;
    int oldInterval;
    bool nowOn;
    int newInterval;
    std::optional<int> timer;
  } cases[] = {
      {true, 15, false, 15, 0},            // switched off: stopped
      {false, 15, false, 20, 0},           // stays off
      {false, 15, true, 15, 15},           // switched on with the same interval: started
      {true, 15, true, 20, 20},            // new interval: restarted
      {true, 15, true, 15, std::nullopt},  // nothing changed: left running
  };
  for (const Case& c : cases)
    EXPECT_EQ(AutoSaveTimerChange(c.wasOn, c.oldInterval, c.nowOn, c.newInterval), c.timer)
        << c.wasOn << c.oldInterval << c.nowOn << c.newInterval;
}

TEST(PrefsValueRules, AssociationTextIsParsedLineByLine) {
  struct Case {
    const char* text;
    bool ok;
    const char* list;  // "ext|command;" per association
    const char* message;
  } cases[] = {
      {"mp3 = /usr/bin/audacity %1 \r\n", true, ".mp3|/usr/bin/audacity %1;", ""},
      {"=/usr/bin/editor", true, ".|/usr/bin/editor;", ""},
      {".png=gimp %1\r\nbroken\r\n.wav=au %1", false, ".png|gimp %1;.wav|au %1;",
       "File Associations: Invalid file association, line 2."},
      {"\r\n\r\n.a=x\r\n  \r\nnope\r\nalso bad", false, ".a|x;",
       "File Associations: Invalid file association, line 5."},
      {".gif=  \r\n.jpg=v %1", false, ".jpg|v %1;",
       "File Associations: Missing editor command line, line 1."},
      {"", true, "", ""},
  };
  for (const Case& c : cases) {
    CMediaEditorManager list;
    // This entry must be gone in every case, even for empty text or a refused one, because parsing
    // replaces the list it is given. A caller that has to keep its list on a refusal therefore
    // parses into another one.
    list.AddAssociation(".old", "stale");
    std::string message;
    EXPECT_EQ(ParseAssociationsText(c.text, list, message), c.ok) << c.text;
    std::string got;
    for (const auto& a : list.Associations) got += a->FileExtension + "|" + a->CommandLine + ";";
    EXPECT_EQ(got, c.list) << c.text;
    EXPECT_EQ(message, c.message) << c.text;
  }
}

TEST(PrefsValueRules, DictionariesAreSortedWithoutRegardToCaseAndEmptiesDropped) {
  // A comparison by character code would put "B" (66) before "a" (97); without regard to case, a
  // comes before B.
  EXPECT_EQ(SortedDictionaries({"/d/zz.dic", "", "/d/B.dic", "/d/a.dic"}),
            (std::vector<std::string>{"/d/a.dic", "/d/B.dic", "/d/zz.dic"}));
}

// Adds nothing to its base, which supplies the temporary folder returned by Dir().
class PrefsFolderTest : public kwtest::TempConfigHome {};

TEST_F(PrefsFolderTest, UsableFoldersAreJudgedWithoutCreatingAnything) {
  const std::string file = Dir() + "/plain.txt";
  std::ofstream(file) << "x";
  // A folder that does not exist yet is usable if it could be made, so several missing levels are
  // fine. A path that is a file, or leads through one, is not, and neither is an empty or relative
  // path.
  struct Case {
    std::string folder;
    bool usable;
  } cases[] = {
      {"", false},
      {Dir(), true},
      {Dir() + "/new/deeper/still", true},
      {file, false},
      {file + "/below", false},
      {"relative/folder", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsUsableFolder(c.folder), c.usable) << c.folder;
  EXPECT_FALSE(fs::exists(Dir() + "/new"));

  // Making the folder is a separate call that creates all the missing levels, and it reports
  // failure when a file stands in the way.
  EXPECT_TRUE(MakeFolder(Dir() + "/new/deeper/still"));
  EXPECT_TRUE(fs::is_directory(Dir() + "/new/deeper/still"));
  EXPECT_FALSE(MakeFolder(file + "/below"));
}

// Both sets start from the same defaults, so any difference between them in a test is one that the
// test itself made.
class PrefsCommitTest : public kwtest::TempConfigHome {
 protected:
  void SetUp() override {
    TempConfigHome::SetUp();
    live.SetDefaults();
    staged.SetDefaults();
  }
  CAppPreferences live, staged;
};

TEST_F(PrefsCommitTest, PageValuesReachTheLivePreferencesAndOthersStay) {
  staged.GridSettings.CellSize = 25;
  staged.CustomTargetSize = "1234";
  staged.AddPageJumpAction = 0;
  staged.AddFileOpenAction = 1;
  staged.RulerBackground = 0x00FFEE;
  staged.LastCustDict = "/x/Custom.dic";
  staged.Dictionaries = {"/d/a.dic"};
  staged.MediaEditors.Clear();
  staged.MediaEditors.AddAssociation(".mp3", "audacity %1");
  // The two sets disagree here on purpose. Copying the whole staged object would turn the live
  // value to 0, so the commit has to take over only what the pages edit.
  staged.ShowPageTabs = 0;  // no page edits it
  live.ShowPageTabs = 1;

  // The last argument is today's day number, used when the update check is switched on.
  CommitPreferences(staged, live, 2460000);
  EXPECT_EQ(live.GridSettings.CellSize, 25);
  EXPECT_EQ(live.CustomTargetSize, "1234");
  EXPECT_EQ(live.AddPageJumpAction, 0);
  EXPECT_EQ(live.AddFileOpenAction, 1);
  // Neither set changed this action, so it still has its default of 2 next to the two that were
  // edited.
  EXPECT_EQ(live.AddAudioLoadAction, 2);
  EXPECT_EQ(live.RulerBackground, 0x00FFEEu);
  EXPECT_EQ(live.LastCustDict, "/x/Custom.dic");
  EXPECT_EQ(live.Dictionaries, std::vector<std::string>{"/d/a.dic"});
  ASSERT_EQ(live.MediaEditors.Associations.size(), 1u);
  EXPECT_EQ(live.MediaEditors.Associations[0]->FileExtension, ".mp3");
  EXPECT_EQ(live.ShowPageTabs, 1);
}

TEST_F(PrefsCommitTest, SwitchingUpdatesOnStartsTheIntervalToday) {
  // Only the change from off to on writes today's number, 2460000. In the other three cases the
  // old date, 100, stays, so pressing OK again does not put off the next check.
  struct Case {
    int wasOn, nowOn;
    uint32_t date;
  } cases[] = {{0, 1, 2460000}, {1, 1, 100}, {1, 0, 100}, {0, 0, 100}};
  for (const Case& c : cases) {
    // The commit changes the live set, so both of its fields are put back before each case.
    live.UpdateEnabled = c.wasOn;
    live.JulianLastUpdateDate = 100;
    staged.UpdateEnabled = c.nowOn;
    CommitPreferences(staged, live, 2460000);
    EXPECT_EQ(live.JulianLastUpdateDate, c.date) << c.wasOn << c.nowOn;
    EXPECT_EQ(live.UpdateEnabled, c.nowOn);
  }
}

TEST_F(PrefsCommitTest, ANewPreferencesFolderIsMadeAndRecordedForTheNextStart) {
  const std::string folder = Dir() + "/elsewhere/prefs";
  staged.PreferencesXMLLocation = folder;
  // Saving stays on while the interval goes from 15 to 5, so the reported change is to restart the
  // timer with 5.
  live.AutoSaveEnabled = 1, live.AutoSaveInterval = 15;
  staged.AutoSaveEnabled = 1, staged.AutoSaveInterval = 5;
  const CPrefsChanges changes = CommitPreferences(staged, live, 1);
  EXPECT_TRUE(changes.preferencesFolderChanged);
  EXPECT_EQ(changes.autoSaveTimer, 5);
  EXPECT_TRUE(fs::is_directory(folder));
  // The location is also kept in the profile, outside the preferences file, because the file
  // cannot tell where it is itself to be found.
  EXPECT_EQ(platform::profile::GetString("Preferences", "FolderLocation", ""), folder);
  ASSERT_TRUE(live.Save());
  EXPECT_TRUE(fs::exists(folder + "/Preferences.xml"));
  Restart();
  // A new object that has loaded no preferences file: SetDefaults alone must pick up the recorded
  // folder after the restart.
  CAppPreferences next;
  next.SetDefaults();
  EXPECT_EQ(next.PreferencesXMLLocation, folder) << "the next start finds the file there";
}

}  // namespace
