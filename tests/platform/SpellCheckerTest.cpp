// Spell checking over Hunspell with main and custom dictionaries.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <tuple>

#include "platform/spell/SpellChecker.h"

namespace {

namespace fs = std::filesystem;
using namespace platform::spell;

// Gives each test a fresh folder of small dictionaries that open or fail in different ways. Only
// the .dic path is passed to the checker, so each .aff lies beside it under the same base name.
class SpellCheckerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time apart. Tests within one process
    // reuse the path one after another, which works because TearDown removes the whole folder.
    dir_ = fs::temp_directory_path() / ("kw-spell-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    Write("tiny.aff", "SET UTF-8\nTRY esianrtolcdugmphbyfvkwz\n");
    Write("tiny.dic", "4\nhello\nworld\npage\njump\n");
    // A well-formed pair that differs from tiny in its encoding: it is refused as Incompatible
    // only when tiny is already open.
    Write("other.aff", "SET ISO8859-1\n");
    Write("other.dic", "1\nzebra\n");
    // A Hunspell word list begins with a word count. This one does not, and its .aff exists, so
    // opening fails for the content and not for a missing file.
    Write("broken.dic", "not a dictionary\n");
    Write("broken.aff", "SET UTF-8\n");
  }
  void TearDown() override { fs::remove_all(dir_); }
  // The stream is a temporary, closed at the end of its statement, so the text is on file before
  // the path is returned. The folder of the name must already exist.
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return (dir_ / name).string();
  }
  std::string P(const std::string& name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

TEST_F(SpellCheckerTest, OpeningReportsMissingForeignAndIncompatibleDictionaries) {
  SpellChecker s;
  EXPECT_EQ(s.OpenDictionary(P("none.dic")), FileMissing);
  EXPECT_EQ(s.OpenDictionary(P("broken.dic")), NotADictionary);
  EXPECT_FALSE(s.IsReady());
  EXPECT_EQ(s.OpenDictionary(P("tiny.dic")), Ok);
  // The order matters: tiny must be open first for other.dic to clash with it. The refused
  // dictionary leaves the count at 1.
  EXPECT_EQ(s.OpenDictionary(P("other.dic")), Incompatible);
  EXPECT_EQ(s.GetDictionaryCount(), 1);
  std::string path;
  // Dictionaries are numbered from 1, so with one open, 2 is the first index past the end.
  EXPECT_EQ(s.GetDictionaryPath(1, path), Ok);
  EXPECT_EQ(path, P("tiny.dic"));
  EXPECT_EQ(s.GetDictionaryPath(2, path), NoSuchIndex);
  EXPECT_EQ(s.OpenCustomDictionary(P("none.txt")), FileMissing);
}

TEST_F(SpellCheckerTest, FindsMisspelledWordsAndLeavesAddressesAlone) {
  SpellChecker s;
  ASSERT_EQ(s.OpenDictionary(P("tiny.dic")), Ok);
  const std::string text =
      "hello wrold, see http://wrold.example C:\\wrold\\page NASA mp3 jump";
  const auto bad = s.FindMisspellings(text);
  // The dictionary holds only hello, world, page and jump, so "see" is reported along with the
  // first "wrold". The other two are inside a web address and a file path, and by default NASA and
  // mp3 are passed over as well.
  ASSERT_EQ(bad.size(), 2u);
  EXPECT_EQ(text.substr(bad[0].offset, bad[0].length), "wrold");
  EXPECT_EQ(text.substr(bad[1].offset, bad[1].length), "see");
  const auto suggestions = s.Suggest("wrold");
  ASSERT_FALSE(suggestions.empty());
  EXPECT_EQ(suggestions.front(), "world");
}

TEST_F(SpellCheckerTest, AddedWordsPersistInTheActiveCustomDictionary) {
  // SetUp makes no "custom" folder, so the checker has to create it along with the file; otherwise
  // the second checker below would find nothing to open.
  const std::string custom = P("custom/Custom.dic");
  {
    SpellChecker s;
    ASSERT_EQ(s.OpenDictionary(P("tiny.dic")), Ok);
    s.SetActiveCustomDictionaryPath(custom);
    EXPECT_FALSE(s.Check("kivra"));
    EXPECT_TRUE(s.AddWord("kivra"));
    EXPECT_TRUE(s.Check("kivra"));
    s.IgnoreWord("zork");
    EXPECT_TRUE(s.Check("zork"));
  }
  // A second checker shares nothing with the first but the file, so what it accepts must have been
  // saved there.
  SpellChecker again;
  EXPECT_EQ(again.OpenCustomDictionary(custom), Ok) << "opened before the main dictionary";
  ASSERT_EQ(again.OpenDictionary(P("tiny.dic")), Ok);
  EXPECT_TRUE(again.Check("kivra"));
  EXPECT_FALSE(again.Check("zork")) << "ignored words last one session";
}

TEST(SpellSplitWords, WordsKeepInnerApostrophesAndSkipAddressRuns) {
  const std::string text = "don't 'quoted' www.x.org a@b.c x/y caf\xC3\xA9.";
  std::vector<std::string> words;
  // Offsets and lengths count bytes: "quoted" is the range 7, 6, without its quotes, and the last
  // word has length 5 because its accented letter takes two bytes.
  for (const Range& r : SplitWords(text, true)) words.push_back(text.substr(r.offset, r.length));
  EXPECT_EQ(words, (std::vector<std::string>{"don't", "quoted", "caf\xC3\xA9"}));
}

TEST(SpellSystemDictionary, AKnownMisspellingGetsItsCorrection) {
  SpellChecker s;
  // This test depends on a dictionary installed on the machine, so it is skipped where that does
  // not open.
  if (s.OpenDictionary(DefaultDictionaryPath()) != Ok) GTEST_SKIP() << "hunspell-en-us missing";
  const std::string text = "-- Jump to the recieved page";
  const auto bad = s.FindMisspellings(text);
  // The dashes are no word but still count in the offset: the one range reported starts at byte
  // 15.
  ASSERT_EQ(bad.size(), 1u);
  EXPECT_EQ(text.substr(bad[0].offset, bad[0].length), "recieved");
  const auto suggestions = s.Suggest("recieved");
  EXPECT_NE(std::find(suggestions.begin(), suggestions.end(), "received"), suggestions.end());
}

}  // namespace

namespace {

TEST_F(SpellCheckerTest, SettingsOpenWhatOpensAndKeepTheUsersActiveWordList) {
  // A custom list is plain words, one to a line, with no count before them. Listing "wrold" makes
  // a word accepted that the main dictionary would reject.
  Write("words.txt", "wrold\n");
  Settings settings;
  settings.dictionaries = {P("missing.dic"), P("tiny.dic")};
  settings.customDictionaries = {P("words.txt")};
  // This list is not among the custom dictionaries and does not exist yet; AddWord creates it, and
  // the word becomes its first line.
  settings.activeCustom = P("new-words.txt");
  settings.options.ignoreUppercase = false;
  auto s = OpenSpellChecker(settings);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->GetDictionaryCount(), 1) << "a dictionary that does not open is passed over";
  EXPECT_TRUE(s->Check("wrold")) << "the custom word list is read";
  EXPECT_FALSE(s->Check("NASA")) << "the options are the settings'";
  EXPECT_EQ(s->GetActiveCustomDictionaryPath(), P("new-words.txt"));
  EXPECT_TRUE(s->AddWord("jumpp"));
  std::ifstream added(P("new-words.txt"));
  std::string word;
  EXPECT_TRUE(std::getline(added, word) && word == "jumpp");
}

}  // namespace

namespace {

// What each option changes in the reports and the corrections, on one small dictionary.
TEST_F(SpellCheckerTest, OptionsDecideWhatIsReportedAndSuggested) {
  // Near enough to "wrold" to be suggested for it, yet in no main dictionary, so its presence
  // shows whether the user's words are offered.
  Write("words.txt", "wrodl\n");
  struct Case {
    const char* text;
    bool capitalize, twoCaps;
    std::vector<std::pair<std::string, Problem>> reported;
  };
  const Case cases[] = {
      {"hello world. jump", false, false, {}},
      {"hello world. jump! page? Hello", true, false,
       {{"hello", Problem::NotCapitalized}, {"jump", Problem::NotCapitalized},
        {"page", Problem::NotCapitalized}}},
      // Quotes before the first word of a sentence; a word inside a sentence is left alone.
      {"Hello. \"jump\" (page) world", true, false, {{"jump", Problem::NotCapitalized}}},
      {"HEllo world", false, true, {{"HEllo", Problem::TwoInitialCaps}}},
      // Two capitals and nothing small after them is no such word; unknown words stay misspelled.
      {"JUMP wrold", false, true, {{"wrold", Problem::Misspelled}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Settings settings;
    settings.dictionaries = {P("tiny.dic")};
    // With the default, words all in capitals would be skipped, and JUMP would pass without
    // putting the two-capitals rule to the test.
    settings.options.ignoreUppercase = false;
    settings.options.capitalizeSentences = c.capitalize;
    settings.options.correctTwoInitialCaps = c.twoCaps;
    auto s = OpenSpellChecker(settings);
    ASSERT_TRUE(s);
    const std::string text = c.text;
    std::vector<std::pair<std::string, Problem>> reported;
    for (const Range& r : s->FindMisspellings(text))
      reported.emplace_back(text.substr(r.offset, r.length), r.problem);
    // The ranges must come in the order of the text, each with its own problem.
    EXPECT_EQ(reported, c.reported);
  }

  // Corrections: the capitals first where they are what is wrong.
  Settings settings;
  settings.dictionaries = {P("tiny.dic")};
  settings.customDictionaries = {P("words.txt")};
  settings.options.capitalizeSentences = true;
  settings.options.correctTwoInitialCaps = true;
  auto s = OpenSpellChecker(settings);
  ASSERT_TRUE(s);
  // "hello" is spelled right, so its capital form is the only correction. Suggest gets the word
  // without its sentence and goes by the option alone.
  EXPECT_EQ(s->Suggest("hello"), (std::vector<std::string>{"Hello"}));
  ASSERT_FALSE(s->Suggest("HEllo").empty());
  EXPECT_EQ(s->Suggest("HEllo").front(), "Hello");
  // The user's own words are offered unless only the main dictionaries may suggest.
  auto has = [](const std::vector<std::string>& list, const char* word) {
    return std::find(list.begin(), list.end(), word) != list.end();
  };
  EXPECT_TRUE(has(s->Suggest("wrold"), "wrodl"));
  EXPECT_TRUE(has(s->Suggest("wrold"), "world"));
  settings.options.suggestFromMainOnly = true;
  s = OpenSpellChecker(settings);
  // The user's words now come in both ways, wrodl from the list read at opening and wrolds added
  // afterwards. Neither may be suggested, while world still is.
  s->AddWord("wrolds");
  EXPECT_FALSE(has(s->Suggest("wrold"), "wrodl"));
  EXPECT_FALSE(has(s->Suggest("wrold"), "wrolds"));
  EXPECT_TRUE(has(s->Suggest("wrold"), "world"));
}

TEST_F(SpellCheckerTest, EachDictionaryThatFailsIsReportedWithItsText) {
  Settings settings;
  // tiny.dic stands before other.dic so that the latter has an open dictionary to clash with.
  // Reports follow the order of the lists, the main dictionaries before the custom ones, and
  // tiny.dic, which opens, gets none.
  settings.dictionaries = {P("none.dic"), P("broken.dic"), P("tiny.dic"), P("other.dic")};
  settings.customDictionaries = {P("gone.txt")};
  std::vector<std::tuple<std::string, int, bool>> reports;
  auto s = OpenSpellChecker(settings, [&](const std::string& path, int result, bool custom) {
    reports.emplace_back(path, result, custom);
  });
  // One dictionary that opens is enough here to get a checker, although the other four files fail.
  ASSERT_TRUE(s);
  EXPECT_EQ(reports, (std::vector<std::tuple<std::string, int, bool>>{
                         {P("none.dic"), FileMissing, false},
                         {P("broken.dic"), NotADictionary, false},
                         {P("other.dic"), Incompatible, false},
                         {P("gone.txt"), FileMissing, true}}));
  // The custom flag changes the wording for a missing or invalid file, and Ok gives an empty text.
  const std::tuple<int, bool, const char*> texts[] = {
      {FileMissing, false, "Specified dictionary file does not exist."},
      {NotADictionary, false, "Specified dictionary file is not a valid LEX dictionary."},
      {FileMissing, true, "Specified custom dictionary file does not exist."},
      {NotADictionary, true, "Specified custom dictionary file is not a valid LEX dictionary."},
      {Incompatible, true,
       "Language tables of the already opened dictionaries and the dictionary that is to be "
       "opened are not compatible."},
      {Ok, false, ""},
  };
  for (const auto& [result, custom, text] : texts)
    EXPECT_EQ(DictionaryErrorText(result, custom), text) << result << custom;
}

TEST_F(SpellCheckerTest, AddingToAReadOnlyWordListFailsWithItsReason) {
  const std::string list = Write("locked.txt", "first\n");
  // Everyone may read the list and nobody may write it, so the checker can open it but not save to
  // it. These bits hold for an ordinary user, not for root.
  fs::permissions(list, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  SpellChecker s;
  ASSERT_EQ(s.OpenDictionary(P("tiny.dic")), Ok);
  s.SetActiveCustomDictionaryPath(list);
  EXPECT_FALSE(s.AddWord("kivra"));
  EXPECT_FALSE(s.GetLastError().empty());
  // The word is accepted in memory even though saving failed, so a false result from AddWord does
  // not mean the word is unknown afterwards.
  EXPECT_TRUE(s.Check("kivra")) << "still accepted for the session";
  std::ifstream in(list);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The failed save must leave the list byte for byte as it was.
  EXPECT_EQ(all, "first\n");
  // A writable list takes the word and clears the reason.
  s.SetActiveCustomDictionaryPath(P("open.txt"));
  EXPECT_TRUE(s.AddWord("kivra"));
  EXPECT_TRUE(s.GetLastError().empty());
}

}  // namespace
