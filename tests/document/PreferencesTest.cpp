/*
 * Checks how the preferences are loaded from and saved to Preferences.xml inside a temporary
 * configuration folder. Loading without a file writes one with the defaults; a readable file
 * overrides the defaults with the values it has; an unreadable one is moved aside and replaced. A
 * test prepares the folder, the profile or the registry first, loads a CAppPreferences, and then
 * looks at its members, at the bytes on disk and at the messages shown. Messages reach a
 * ScriptedPrompt only while a ScopedPrompt installs it. The Julian day and grid theme checks need
 * no file at all.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "document/AppPreferences.h"
#include "document/DocUtils.h"
#include "foundation/Paths.h"
#include "platform/framework/Prompt.h"
#include "platform/profile/Profile.h"
#include "platform/profile/Registry.h"
#include "platform/spell/SpellChecker.h"
#include "tests/common/TempConfigHome.h"
#include "tests/document/DocTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Reads in binary so that line ends compare exactly. A file that cannot be opened gives an empty
// string, so a test that compares two reads should first make sure that there is some text.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Supplies the path where the preferences are expected by default and a way to put a file there
// before the first load.
class PreferencesTest : public kwtest::TempConfigHome {
 protected:
  void SetUp() override {
    // The base class comes first, since the path below is built from its Dir().
    kwtest::TempConfigHome::SetUp();
    prefsFile = Dir() + "/Corvana/Kivra Workshop 6.0 Professional/Preferences.xml";
  }
  void WritePrefs(const std::string& text) {
    // An output stream does not create folders, and before the first load this one may not exist
    // yet.
    fs::create_directories(fs::path(prefsFile).parent_path());
    // The temporary stream is closed at the end of the statement, so the text is on disk before a
    // test calls Load.
    std::ofstream(prefsFile, std::ios::binary) << text;
  }
  std::string prefsFile;
  platform::ScriptedPrompt prompt;
};

TEST_F(PreferencesTest, MissingFileIsWrittenWithEveryDefault) {
  KW_REQUIRE_XML();
  platform::ScopedPrompt scoped(prompt);
  CAppPreferences prefs;
  ASSERT_TRUE(prefs.Load());
  ASSERT_TRUE(fs::exists(prefsFile));
  EXPECT_TRUE(prompt.messages.empty());
  EXPECT_EQ(prefs.GetPreferencesFilePath(), prefsFile);
  // Loading also records the data folder in the profile.
  EXPECT_EQ(platform::profile::GetString("Folders", "AppDataFolder", ""), fs::path(prefsFile).parent_path().string());
  EXPECT_EQ(prefs.ProjectBaseFolder,
            RemoveTrailingSeparators(GetMyDocumentsFolder()) + "/Kivra Workshop 6.0 Projects");
  EXPECT_EQ(prefs.JulianLastUpdateDate, CAppPreferences::GetTodayJulianDay());

  const std::string text = ReadFile(prefsFile);
  // Two ways of writing a colour are covered: the guideline colour is marked as hex, while
  // PageAreaBackground is a plain decimal, 14474460 for 0xDCDCDC.
  for (const char* expected :
       {"<Preferences>", "<UndoRedoLevels>10</UndoRedoLevels>", "<CDWriteSpeed>4</CDWriteSpeed>",
        "<RulerObjects>14865903</RulerObjects>",
        "<PageGuidelineNormalColor format=\"hex\">0000ff</PageGuidelineNormalColor>",
        "<PageAreaBackground>14474460</PageAreaBackground>", "<ThresholdPercent>75</ThresholdPercent>",
        "<WarningPercentage>90</WarningPercentage>", "<GridPaneTheme>5</GridPaneTheme>",
        "<CellSize>10</CellSize>", "<SnapToPage>1</SnapToPage>", "<FileExtension>.btn</FileExtension>",
        "<ShowEventsInPE>0</ShowEventsInPE>", "<CorrectTwoInitialCaps>1</CorrectTwoInitialCaps>"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  // The sections come in their fixed order.
  size_t last = 0;
  for (const char* section : {"<Folders>", "<Build>", "<Documents>", "<Rulers>", "<Guidelines>",
                              "<Colors>", "<StartupOptions>", "<DragDrop>", "<TargetMedia>",
                              "<MainDesignInfo>", "<Updates>", "<SpellChecker>", "<ResourcePreview>",
                              "<PageTabs>", "<ProjectExplorer>", "<GridSettings>", "<PageSnap>",
                              "<MediaAssociations>"}) {
    const size_t at = text.find(section);
    // Must stop the test here: npos is the largest size_t, so a missing section would pass the
    // order check below.
    ASSERT_NE(at, std::string::npos) << section;
    EXPECT_GT(at, last) << section;
    last = at;
  }
}

TEST_F(PreferencesTest, ChangedValuesSurviveASaveAndALoad) {
  KW_REQUIRE_XML();
  CAppPreferences prefs;
  prefs.Load();
  // Zero is a value of its own and must not come back as the default of 10.
  prefs.UndoRedoLevels = 0;
  prefs.TempFilesFolder = "/var/tmp/kw";
  prefs.PageGuidelineLockedColor = 0x123456;
  prefs.SelectedObjectBorderColor = 0xABCDEF;
  prefs.CustomTargetSize = "1000";
  prefs.GridSettings.CellSize = 7;
  prefs.SnapToPage = 0;
  prefs.PageSnapThreshold = 9;
  prefs.GuidelineSnapThreshold = 4;
  prefs.JulianLastUpdateDate = 2451545;
  prefs.MediaEditors.AddAssociation(".png", "gimp %1");
  prefs.LastCustDict = "mine.dic";
  ASSERT_TRUE(prefs.Save());
  const std::string saved = ReadFile(prefsFile);

  CAppPreferences again;
  again.Load();
  EXPECT_EQ(again.UndoRedoLevels, 0);
  EXPECT_EQ(again.PageGuidelineLockedColor, 0x123456u);
  EXPECT_EQ(again.SelectedObjectBorderColor, 0xABCDEFu);
  EXPECT_EQ(again.GridSettings.CellSize, 7);
  EXPECT_EQ(again.PageSnapThreshold, 9);
  EXPECT_EQ(again.GuidelineSnapThreshold, 4);
  EXPECT_EQ(again.MediaEditors.GetAssociationsText(), prefs.MediaEditors.GetAssociationsText());
  // Saved unchanged, the file is left as it is; a change replaces it.
  const auto inode = [this] {
    // The inode number tells a replaced file from one left alone, even when the bytes are equal; 0
    // stands for a file that could not be examined.
    struct stat st {};
    return ::stat(prefsFile.c_str(), &st) == 0 ? st.st_ino : ino_t(0);
  };
  const ino_t first = inode();
  ASSERT_TRUE(again.Save());
  EXPECT_EQ(ReadFile(prefsFile), saved);
  EXPECT_EQ(inode(), first);
  again.PageSnapThreshold = 11;
  ASSERT_TRUE(again.Save());
  // The changed text arrives as a new file put in the old one's place; writing into the existing
  // file would have kept its inode.
  EXPECT_NE(inode(), first);
  CAppPreferences third;
  third.Load();
  EXPECT_EQ(third.PageSnapThreshold, 11);
}

TEST_F(PreferencesTest, ColoursReadInHexOrDecimal) {
  KW_REQUIRE_XML();
  WritePrefs(
      "<Preferences>\r\n<Guidelines>\r\n"
      "<PageGuidelineNormalColor format=\"hex\">00ff00</PageGuidelineNormalColor>\r\n"
      "<ProjectGuidelineNormalColor>255</ProjectGuidelineNormalColor>\r\n"
      "<ProjectGuidelineLockedColor format=\"dec\">16711680</ProjectGuidelineLockedColor>\r\n"
      "</Guidelines>\r\n<Documents>\r\n<AutoSaveInterval>3</AutoSaveInterval>\r\n</Documents>\r\n"
      "</Preferences>\r\n");
  CAppPreferences prefs;
  prefs.Load();
  EXPECT_EQ(prefs.PageGuidelineNormalColor, 0x00FF00u);
  // Without a format attribute the text is decimal, so 255 is 0x0000FF.
  EXPECT_EQ(prefs.ProjectGuidelineNormalColor, 0x0000FFu);
  // 16711680 is 255 * 65536, which is 0xFF0000.
  EXPECT_EQ(prefs.ProjectGuidelineLockedColor, 0xFF0000u);
  EXPECT_EQ(prefs.AutoSaveInterval, 3);
  EXPECT_EQ(prefs.AutoSavePurgeLevel, 10);  // missing keys keep their defaults
  EXPECT_EQ(prefs.PageGuidelineLockedColor, 0x804000u);
}

TEST_F(PreferencesTest, OnlyExistingDictionariesAreKept) {
  KW_REQUIRE_XML();
  const std::string custom = Dir() + "/mine.dic";
  std::ofstream(custom) << "words";
  WritePrefs("<Preferences>\r\n<SpellChecker>\r\n<Dictionary>/nope/a.lex</Dictionary>\r\n"
             "<Dictionary>/nope/b.lex</Dictionary>\r\n<CustDictionary>/nope/c.dic</CustDictionary>\r\n"
             "<CustDictionary>" + custom + "</CustDictionary>\r\n</SpellChecker>\r\n</Preferences>\r\n");
  CAppPreferences prefs;
  prefs.Load();
  // Neither listed dictionary exists, so the list falls back to the single default row.
  ASSERT_EQ(prefs.Dictionaries.size(), 1u);
  EXPECT_EQ(fs::path(prefs.Dictionaries[0]).filename(), "SpellUS.lex");
  // Custom dictionaries are filtered one by one: the missing c.dic goes and the existing file
  // stays.
  EXPECT_EQ(prefs.CustomDictionaries, std::vector<std::string>{custom});
}

// The default row names a file the installation does not ship (the checker reads the system's
// en_US for it): a second dictionary beside it must not push it out of the file.
TEST_F(PreferencesTest, DefaultDictionaryRowOutlivesSavesBesideAnotherDictionary) {
  KW_REQUIRE_XML();
  const std::string second = Dir() + "/second.dic";
  std::ofstream(second) << "1\nwordz\n";
  CAppPreferences prefs;
  prefs.Load();
  ASSERT_EQ(prefs.Dictionaries.size(), 1u);
  const std::string defaultRow = prefs.Dictionaries[0];
  // The test depends on this: if the file existed, the row would be kept simply for that reason.
  ASSERT_FALSE(fs::exists(defaultRow));
  // Three different rows: the default one, which is kept although its file is missing, an existing
  // file, and a missing file that is not the default and must be dropped.
  prefs.Dictionaries = {defaultRow, second, Dir() + "/gone.dic"};
  ASSERT_TRUE(prefs.Save());
  // The second round reads what the first one saved, so a row lost in a load followed by a save
  // would show up here.
  for (int round = 0; round < 2; ++round) {
    CAppPreferences again;
    again.Load();
    EXPECT_EQ(again.Dictionaries, (std::vector<std::string>{defaultRow, second})) << round;
    ASSERT_TRUE(again.Save());
  }
  // Checking real words needs the system's dictionary, so this part runs only where it is
  // installed.
  if (fs::exists(platform::spell::DefaultDictionaryPath())) {
    platform::spell::Settings settings;
    settings.dictionaries = {defaultRow, second};
    auto checker = platform::spell::OpenSpellChecker(settings);
    ASSERT_TRUE(checker);
    EXPECT_TRUE(checker->Check("house"));
    EXPECT_FALSE(checker->Check("hosue"));
  }
}

TEST_F(PreferencesTest, FolderLocationComesFromTheProfileAndSaveFollowsAChange) {
  KW_REQUIRE_XML();
  const std::string chosen = Dir() + "/chosen";
  // Has to be set before the load, which takes the folder from it and writes the first file there.
  EXPECT_TRUE(platform::profile::WriteString("Preferences", "FolderLocation", chosen));
  CAppPreferences prefs;
  prefs.Load();
  EXPECT_TRUE(fs::exists(chosen + "/Preferences.xml"));
  // Neither folder exists yet and the path ends in a separator; saving has to cope with both.
  prefs.PreferencesXMLLocation = Dir() + "/moved/deeper/";
  ASSERT_TRUE(prefs.Save());
  EXPECT_TRUE(fs::exists(Dir() + "/moved/deeper/Preferences.xml"));
  // Saving to another folder does not change the location stored in the profile.
  EXPECT_EQ(platform::profile::GetString("Preferences", "FolderLocation", ""), chosen);
}

TEST_F(PreferencesTest, InstallerProjectsFolderIsTakenOnce) {
  KW_REQUIRE_XML();
  const std::string installed = Dir() + "/Installed Projects";
  // Stands for the value an installer leaves behind; the first load takes it as the project folder
  // and also creates that folder.
  platform::registry::SetValue(platform::registry::CurrentUser,
                               "Software\\Corvana\\Kivra Workshop 6.0", "InstallProjectsFolder",
                               platform::registry::Value::FromString(installed));
  CAppPreferences prefs;
  prefs.Load();
  EXPECT_EQ(prefs.ProjectBaseFolder, installed);
  EXPECT_TRUE(fs::is_directory(installed));
  CAppPreferences later;
  // The value was used up by the first load, so fresh defaults no longer see it.
  later.SetDefaults();
  EXPECT_NE(later.ProjectBaseFolder, installed);
}

// A folder below a plain file can be neither made nor written, whoever runs the test.
TEST_F(PreferencesTest, FailedSaveIsSaidWithTheSystemReasonAndLeavesTheFile) {
  KW_REQUIRE_XML();
  platform::ScopedPrompt scoped(prompt);
  CAppPreferences prefs;
  prefs.Load();
  const std::string before = ReadFile(prefsFile);
  ASSERT_FALSE(before.empty());
  // A plain file where the path needs a folder makes the save fail, even with full rights.
  std::ofstream(Dir() + "/plain") << "x";
  prefs.PreferencesXMLLocation = Dir() + "/plain/sub";
  prefs.UndoRedoLevels = 4;

  std::string reason;
  // Save hands the reason back without showing anything; the single message counted below comes
  // from SaveAndReport.
  EXPECT_FALSE(prefs.Save(&reason));
  EXPECT_FALSE(reason.empty());
  prefs.SaveAndReport();
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].text, "The preferences could not be saved to\r\n" +
                                         prefs.GetPreferencesFilePath() + "\r\n\r\n" + reason);
  EXPECT_EQ(prompt.messages[0].icon, platform::MessageIcon::Warning);
  // The failed attempts leave the earlier file byte for byte as it was.
  EXPECT_EQ(ReadFile(prefsFile), before);

  // Back in the usable folder the same call succeeds without a message, and the file changes
  // because UndoRedoLevels is now 4.
  prefs.PreferencesXMLLocation = fs::path(prefsFile).parent_path().string();
  prefs.SaveAndReport();
  EXPECT_EQ(prompt.messages.size(), 1u);
  EXPECT_NE(ReadFile(prefsFile), before);
}

TEST(PreferencesDates, JulianDayNumbersAndGridThemes) {
  EXPECT_EQ(CAppPreferences::JulianDayNumber(1, 1, 2000), 2451545u);
  // The arguments are month, day, year. From January 1 it is 31 + 29 days to March 1, 2000, and
  // 2451545 + 60 = 2451605.
  EXPECT_EQ(CAppPreferences::JulianDayNumber(3, 1, 2000), 2451605u);
  EXPECT_EQ(CAppPreferences::JulianDayNumber(12, 31, 1999), 2451544u);
  // A difference of 2 shows that February 29, 2000 is counted.
  EXPECT_EQ(CAppPreferences::JulianDayNumber(3, 1, 2000) - CAppPreferences::JulianDayNumber(2, 28, 2000), 2u);
  CAppPreferences prefs;
  // Stored themes 0 to 5 map to the style one higher; values outside that range, such as 6, 9 or
  // -1, give style 1.
  const std::pair<int, int> themes[] = {{0, 1}, {1, 2}, {3, 4}, {5, 6}, {6, 1}, {9, 1}, {-1, 1}};
  for (auto [stored, style] : themes) {
    prefs.GridPaneTheme = stored;
    EXPECT_EQ(prefs.GetPropertyGridTheme(), style) << stored;
  }
}

}  // namespace

namespace {

// Returns the full paths of the entries, files or folders, that carry the name given to a file
// moved aside. The folder itself has to exist, or the iterator throws.
std::vector<std::string> KeptAsideBeside(const std::string& file) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(fs::path(file).parent_path()))
    if (e.path().filename().string().rfind("Preferences (unreadable ", 0) == 0)
      names.push_back(e.path().string());
  return names;
}

}  // namespace

// A Preferences.xml that cannot be read, or is not the designer's, is moved aside whole, under a
// dated name beside it, the notice says where, and the defaults are written in its place; the next
// start is quiet.
TEST_F(PreferencesTest, AnUnreadableFileIsKeptAsideWithANoticeAndTheDefaultsWritten) {
  KW_REQUIRE_XML();
  std::string saved;
  {
    CAppPreferences prefs;
    ASSERT_TRUE(prefs.Load());
    // Values other than the defaults, so that settings picked up from the cut file would differ
    // from the expected 10.
    prefs.UndoRedoLevels = 33;
    prefs.AutoSaveInterval = 7;
    ASSERT_TRUE(prefs.Save());
    saved = ReadFile(prefsFile);
  }
  struct Case {
    const char* name;
    std::string bytes;
    // True puts a folder where the file belongs, which can be moved aside but not read.
    bool folder;
  };
  // The random bytes contain zeros, so their length of 8 is given; without it the string would end
  // after the first byte.
  const Case cases[] = {
      {"cut", saved.substr(0, saved.size() / 2), false},
      {"empty", "", false},
      {"random bytes", std::string("\x89\x00<\xfe\x13\xff\x00>", 8), false},
      {"folder", "", true},
      // Well-formed, but not the designer's: the next save would write over it.
      {"another root",
       "<Settings>\r\n<Documents>\r\n<UndoRedoLevels>3</UndoRedoLevels>\r\n</Documents>\r\n"
       "</Settings>\r\n",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case left, including its entry kept aside, so that exactly one is
    // expected below.
    fs::remove_all(fs::path(prefsFile).parent_path());
    if (c.folder) {
      // Makes the preferences path itself a folder, with one inside it to show that the whole tree
      // is moved.
      fs::create_directories(prefsFile + "/inside");
    } else {
      WritePrefs(c.bytes);
    }
    // A new prompt for each case, so the message count starts from zero.
    platform::ScriptedPrompt notices;
    platform::ScopedPrompt scoped(notices);
    CAppPreferences prefs;
    // Falling back to the defaults still counts as a successful load.
    EXPECT_TRUE(prefs.Load());
    // For the file with the other root this also shows that its value of 3 was not taken.
    EXPECT_EQ(prefs.UndoRedoLevels, 10);
    const std::vector<std::string> aside = KeptAsideBeside(prefsFile);
    ASSERT_EQ(aside.size(), 1u);
    if (c.folder) {
      EXPECT_TRUE(fs::is_directory(aside[0] + "/inside"));
    } else {
      EXPECT_EQ(ReadFile(aside[0]), c.bytes);
    }
    ASSERT_EQ(notices.messages.size(), 1u);
    EXPECT_EQ(notices.messages[0].text, "The settings file\r\n" + prefsFile +
                                            "\r\ncould not be read. It was kept as\r\n" + aside[0] +
                                            "\r\nand the default settings are used.");
    EXPECT_NE(ReadFile(prefsFile).find("<UndoRedoLevels>10</UndoRedoLevels>"), std::string::npos);

    CAppPreferences again;
    // This load finds the defaults just written, so it adds neither a notice nor another entry
    // kept aside.
    EXPECT_TRUE(again.Load());
    EXPECT_EQ(notices.messages.size(), 1u);
    EXPECT_EQ(KeptAsideBeside(prefsFile).size(), 1u);
  }
}
