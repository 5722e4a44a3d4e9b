#pragma once
// Spell checking over Hunspell: main dictionaries (".dic" with its ".aff" beside it, as Debian's
// hunspell-* packages install them) and custom dictionaries, which are plain word lists, one
// word a line, UTF-8. Words added by the user go into the active custom dictionary's file at
// once, so nothing is lost when the program ends.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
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

struct Options {
  bool ignoreUppercase = true;    // "NASA"
  bool ignoreWithNumbers = true;  // "mp3"
  bool ignoreAddresses = true;    // "http://...", "www.", "a@b", paths with slashes
};

// A word of a checked text: byte offset and length in the UTF-8 text.
struct Range {
  std::size_t offset = 0;
  std::size_t length = 0;
};

class SpellChecker {
 public:
  SpellChecker();
  ~SpellChecker();
  SpellChecker(const SpellChecker&) = delete;
  SpellChecker& operator=(const SpellChecker&) = delete;

  [[nodiscard]] int OpenDictionary(const std::string& dicPath);
  [[nodiscard]] int OpenCustomDictionary(const std::string& path);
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

  // True once a main dictionary is open.
  bool IsReady() const { return m_engine != nullptr; }
  // A single word; true when no dictionary is open.
  bool Check(std::string_view word) const;
  std::vector<std::string> Suggest(std::string_view word) const;
  // Adds the word to the engine and appends it to the active custom dictionary's file. False
  // when the file cannot be written (the word is still accepted for this session).
  [[nodiscard]] bool AddWord(std::string_view word);
  // Accepted for this session only.
  void IgnoreWord(std::string_view word);
  // The misspelled words of a text, in order.
  std::vector<Range> FindMisspellings(std::string_view text) const;

 private:
  bool Skipped(std::string_view word) const;

  std::unique_ptr<Hunspell> m_engine;
  std::string m_affPath;
  std::vector<std::string> m_dictionaries, m_custom;
  std::string m_activeCustom;
  Options m_options;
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
// A checker over the settings: the main dictionaries that open (Debian's en_US when none of
// them does), the custom dictionaries that open, the options. A dictionary that fails to open
// is passed over; the settings themselves are never rewritten from what opened. Null when no
// main dictionary opens at all.
std::unique_ptr<SpellChecker> OpenSpellChecker(const Settings& settings);

// Debian's American English dictionary ("/usr/share/hunspell/en_US.dic").
std::string DefaultDictionaryPath();
// The user's own word list beside the settings ("Custom.dic").
std::string UserCustomDictionaryPath();

// The words of a text: runs of letters (any non-ASCII byte counts as a letter) with inner
// apostrophes; runs that look like addresses are left out when asked.
std::vector<Range> SplitWords(std::string_view text, bool skipAddresses);

}  // namespace platform::spell
