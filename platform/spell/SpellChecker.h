#pragma once
// Spell checking over Hunspell: main dictionaries (".dic" with its ".aff" beside it, as Debian's
// hunspell-* packages install them) and custom dictionaries, which are plain word lists, one
// word a line, UTF-8. Words added by the user go into the active custom dictionary's file at
// once, so nothing is lost when the program ends.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

class Hunspell;

namespace platform::spell {

// Results of opening a dictionary.
enum Result : int {
  Ok = 0,
  FileMissing = 301,     // the file (or the ".aff" beside a ".dic") does not exist
  NotADictionary = 302,  // the file cannot be read as a dictionary
  NoSuchIndex = 304,     // no dictionary at that index
  Incompatible = 327,    // a further main dictionary whose affix file differs from the first one
};

// Hunspell has no options of these kinds: the checker applies them itself.
struct Options {
  bool ignoreUppercase = true;    // "NASA"
  bool ignoreWithNumbers = true;  // "mp3"
  bool ignoreAddresses = true;    // "http://...", "www.", "a@b", paths with slashes
  // Suggestions leave out the words that only custom dictionaries (and the words added or
  // ignored in this session) know.
  bool suggestFromMainOnly = false;
  // The first word of a sentence that begins with a small letter is reported.
  bool capitalizeSentences = false;
  // A word that begins with two capitals and goes on in small letters ("THis") is reported.
  bool correctTwoInitialCaps = false;
};

// Why a word of a text is reported.
enum class Problem : int { Misspelled, NotCapitalized, TwoInitialCaps };

// A word of a checked text: byte offset and length in the UTF-8 text.
struct Range {
  std::size_t offset = 0;
  std::size_t length = 0;
  Problem problem = Problem::Misspelled;  // of a reported word
};

class SpellChecker {
 public:
  SpellChecker();
  ~SpellChecker();
  SpellChecker(const SpellChecker&) = delete;
  SpellChecker& operator=(const SpellChecker&) = delete;

  // A path named "SpellUS.lex" that does not exist opens Debian's en_US in its place (the
  // installation's default dictionary of the preferences); the path is kept as given.
  int OpenDictionary(const std::string& dicPath);
  int OpenCustomDictionary(const std::string& path);
  int GetDictionaryCount() const { return static_cast<int>(m_dictionaries.size()); }
  // Index from 1, as the callers count; NoSuchIndex past the end.
  int GetDictionaryPath(int index, std::string& path) const;
  int GetCustomDictionaryCount() const { return static_cast<int>(m_custom.size()); }
  int GetCustomDictionaryPath(int index, std::string& path) const;
  // New words go to this custom dictionary; it is created when missing.
  void SetActiveCustomDictionaryPath(const std::string& path) { m_activeCustom = path; }
  const std::string& GetActiveCustomDictionaryPath() const { return m_activeCustom; }

  void SetOptions(const Options& options) { m_options = options; }
  const Options& GetOptions() const { return m_options; }
  // Whether edits mark the reported words while the author types, and whether the spelling
  // dialog lists corrections without being asked: kept here for the windows that check.
  void SetCheckAsYouType(bool on) { m_checkAsYouType = on; }
  bool GetCheckAsYouType() const { return m_checkAsYouType; }
  void SetAlwaysSuggest(bool on) { m_alwaysSuggest = on; }
  bool GetAlwaysSuggest() const { return m_alwaysSuggest; }

  // True once a main dictionary is open.
  bool IsReady() const { return m_engine != nullptr; }
  // A single word, its spelling and (with correctTwoInitialCaps) its first two capitals; true
  // when no dictionary is open.
  bool Check(std::string_view word) const;
  // The word at r of text: true when it passes, else false with r.problem saying why. Adds the
  // sentence rule to Check: a sentence starts at the text's start and after ".", "!" or "?".
  bool CheckAt(std::string_view text, Range& r) const;
  // Corrections of a reported word: the word with its capitals corrected first where that is
  // what is wrong (a word the dictionaries know is reported only for its capitals).
  std::vector<std::string> Suggest(std::string_view word) const;
  // Adds the word to the engine and appends it to the active custom dictionary's file. False
  // when the file cannot be written, with the reason in GetLastError (the word is still
  // accepted for this session). A file marked read-only (no write permission for anyone) is
  // left alone even where the system would let this process write it.
  bool AddWord(std::string_view word);
  const std::string& GetLastError() const { return m_lastError; }
  // Accepted for this session only.
  void IgnoreWord(std::string_view word);
  // The reported words of a text, in order, each with its problem.
  std::vector<Range> FindMisspellings(std::string_view text) const;

 private:
  bool Skipped(std::string_view word) const;
  // A word that the main dictionaries do not know yet goes to the engine as the user's own.
  void AddOwnWord(const std::string& word);

  std::unique_ptr<Hunspell> m_engine;
  std::string m_affPath;
  std::vector<std::string> m_dictionaries, m_custom;
  std::string m_activeCustom;
  Options m_options;
  // Words the engine knows only from custom dictionaries, Add and Ignore.
  std::unordered_set<std::string> m_ownWords;
  std::string m_lastError;
  bool m_checkAsYouType = true;
  bool m_alwaysSuggest = true;
};

// What the user's preferences say of spelling.
struct Settings {
  std::vector<std::string> dictionaries;        // main dictionaries, in order
  std::vector<std::string> customDictionaries;  // word lists
  std::string activeCustom;                     // where new words go; empty: the user's own list
  Options options;
  bool checkAsYouType = true;
  bool alwaysSuggest = true;
};
// Told of each dictionary of the settings that does not open: its path, the result and whether
// it is a custom dictionary.
using DictionaryReport = std::function<void(const std::string& path, int result, bool custom)>;
// A checker over the settings: the main dictionaries that open (Debian's en_US when none of
// them does), the custom dictionaries that open, the options. A dictionary that fails to open
// is reported and passed over; the settings themselves are never rewritten from what opened.
// Null when no main dictionary opens at all.
std::unique_ptr<SpellChecker> OpenSpellChecker(const Settings& settings,
                                               const DictionaryReport& report = {});
// The message of a failed open ("Specified dictionary file does not exist." ...); empty for a
// result that is not a failure.
std::string DictionaryErrorText(int result, bool custom);
// The word with a capital first letter (ASCII letters; other first letters stay).
std::string CapitalizedWord(std::string_view word);

// Debian's American English dictionary ("/usr/share/hunspell/en_US.dic").
std::string DefaultDictionaryPath();
// The user's own word list beside the settings ("Custom.dic").
std::string UserCustomDictionaryPath();

// The words of a text: runs of letters (any non-ASCII byte counts as a letter) with inner
// apostrophes; runs that look like addresses are left out when asked.
std::vector<Range> SplitWords(std::string_view text, bool skipAddresses);

}  // namespace platform::spell
