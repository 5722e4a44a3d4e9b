/*
 * Checks text for spelling and capitals against one Hunspell engine, and keeps the user's own
 * words in plain files of one word per line. OpenSpellChecker builds a checker from the settings,
 * main dictionaries first, as the first one opened creates the engine. Text then passes through
 * SplitWords into byte ranges, which CheckAt judges one by one. Words from custom files, AddWord
 * and IgnoreWord reach the engine through AddOwnWord, which also notes those it did not know, so
 * that Suggest can leave them out.
 */
#include "platform/spell/SpellChecker.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include "platform/profile/Registry.h"
#include "platform/spell/HunspellEngine.h"

namespace platform::spell {
namespace {

// Bytes from 0x80 up count as letters, so a UTF-8 character of several bytes is never split in the
// middle of a word.
bool IsLetter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80;
}

bool LooksLikeAddress(std::string_view run) {
  return run.find("://") != std::string_view::npos || run.rfind("www.", 0) == 0 ||
         run.find('@') != std::string_view::npos || run.find('/') != std::string_view::npos ||
         run.find('\\') != std::string_view::npos;
}

// A Hunspell ".dic" opens with its word count on a line of its own.
bool HasWordCountLine(const std::string& dicPath) {
  std::ifstream in(dicPath, std::ios::binary);
  std::string first;
  if (!std::getline(in, first)) return false;
  // A UTF-8 byte order mark would otherwise fail the digit test below.
  if (first.size() >= 3 && first.compare(0, 3, "\xEF\xBB\xBF") == 0) first.erase(0, 3);
  while (!first.empty() && (first.back() == '\r' || first.back() == ' ')) first.pop_back();
  if (first.empty()) return false;
  for (char c : first)
    if (c < '0' || c > '9') return false;
  return true;
}

// A path that cannot be examined counts as missing, and so does a folder.
bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

bool IsSmall(unsigned char c) { return c >= 'a' && c <= 'z'; }
bool IsCapital(unsigned char c) { return c >= 'A' && c <= 'Z'; }

// "THis": two capitals, then small letters only.
bool HasTwoInitialCaps(std::string_view word) {
  if (word.size() < 3 || !IsCapital(word[0]) || !IsCapital(word[1])) return false;
  bool small = false;
  // "THis" passes; "USA" fails at its third capital. Other characters are passed over, but at
  // least one small letter must follow.
  for (size_t i = 2; i < word.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(word[i]);
    if (IsCapital(c)) return false;
    small = small || IsSmall(c);
  }
  return small;
}

// Call it only for a word that passed HasTwoInitialCaps: the second byte must exist and be an
// ASCII capital. "THis" becomes "This".
std::string FixTwoInitialCaps(std::string_view word) {
  std::string fixed(word);
  fixed[1] = static_cast<char>(fixed[1] - 'A' + 'a');
  return fixed;
}

// Only blanks and opening quotes or brackets stand between the start of the text, or the
// mark that ends a sentence, and offset.
bool StartsSentence(std::string_view text, size_t offset) {
  size_t i = offset;
  while (i > 0) {
    const char c = text[i - 1];
    // i < offset means that a blank, quote or bracket was stepped over. In "end. then" the word
    // starts at 5 and the walk meets the mark with i = 4, so a sentence starts.
    if (c == '.' || c == '!' || c == '?') return i < offset;  // "end.Then" is no new sentence
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '"' || c == '\'' || c == '(' ||
        c == '[')
      --i;
    else
      return false;
  }
  return true;
}

bool IsDictionaryFailure(int result) {
  return result == FileMissing || result == NotADictionary || result == Incompatible;
}

bool SameNameNoCase(const std::string& path, const char* name) {
  const std::string file = std::filesystem::path(path).filename().string();
  // Equal lengths are checked first because std::equal takes its end from file alone and would
  // otherwise read past the end of name.
  return file.size() == std::strlen(name) &&
         std::equal(file.begin(), file.end(), name, [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

}  // namespace

SpellChecker::SpellChecker() = default;
SpellChecker::~SpellChecker() = default;

int SpellChecker::OpenDictionary(const std::string& path) {
  // The preferences name the installation's own US dictionary; Debian's stands in for it.
  const std::string dicPath =
      !Exists(path) && SameNameNoCase(path, "SpellUS.lex") ? DefaultDictionaryPath() : path;
  // The engine needs a pair of files: "en_US.dic" requires "en_US.aff" beside it. A path without
  // the ".dic" ending gets ".aff" appended whole.
  if (!Exists(dicPath)) return FileMissing;
  std::string aff = dicPath;
  if (aff.size() > 4 && aff.compare(aff.size() - 4, 4, ".dic") == 0) aff.resize(aff.size() - 4);
  aff += ".aff";
  if (!Exists(aff)) return FileMissing;
  if (!HasWordCountLine(dicPath)) return NotADictionary;
  if (!IsEngineAvailable()) return NotADictionary;
  if (m_engine) {
    // One engine works with one affix file, so a further dictionary must lead to the same ".aff"
    // path. On a mismatch the dictionaries already open stay as they are.
    if (aff != m_affPath) return Incompatible;
    if (m_engine->add_dic(dicPath.c_str()) != 0) return NotADictionary;
  } else {
    m_engine = std::make_unique<Hunspell>(aff.c_str(), dicPath.c_str());
    m_affPath = aff;
  }
  // Records the path as it was asked for, not the one that stood in for it, so GetDictionaryPath
  // gives back the caller's own name.
  m_dictionaries.push_back(path);
  // Words of custom dictionaries opened before a main dictionary now reach the engine.
  for (const std::string& custom : m_custom) {
    std::ifstream in(custom);
    for (std::string word; std::getline(in, word);) {
      if (!word.empty() && word.back() == '\r') word.pop_back();
      if (!word.empty()) AddOwnWord(word);
    }
  }
  return Ok;
}

// Without an engine the word is dropped here; words of a custom file come back when OpenDictionary
// rereads the files in m_custom.
void SpellChecker::AddOwnWord(const std::string& word) {
  if (!m_engine || word.empty()) return;
  // The test must come before add: afterwards the engine knows the word, and m_ownWords would
  // never receive it.
  if (!m_engine->spell(word)) m_ownWords.insert(word);
  m_engine->add(word);
}

int SpellChecker::OpenCustomDictionary(const std::string& path) {
  if (!Exists(path)) return FileMissing;
  std::ifstream in(path, std::ios::binary);
  if (!in) return NotADictionary;
  // Words are collected first and added only once the whole file has been read, so a file rejected
  // for a zero byte near its end leaves nothing behind in the engine.
  std::vector<std::string> words;
  for (std::string word; std::getline(in, word);) {
    if (!word.empty() && word.back() == '\r') word.pop_back();
    if (word.find('\0') != std::string::npos) return NotADictionary;
    if (!word.empty()) words.push_back(word);
  }
  for (const std::string& w : words) AddOwnWord(w);
  // Recorded even when no engine is open yet, as OpenDictionary reads these files again.
  m_custom.push_back(path);
  return Ok;
}

int SpellChecker::GetDictionaryPath(int index, std::string& path) const {
  // Indexes count from 1. On NoSuchIndex the caller's path is left untouched.
  if (index < 1 || index > GetDictionaryCount()) return NoSuchIndex;
  path = m_dictionaries[index - 1];
  return Ok;
}

int SpellChecker::GetCustomDictionaryPath(int index, std::string& path) const {
  if (index < 1 || index > GetCustomDictionaryCount()) return NoSuchIndex;
  path = m_custom[index - 1];
  return Ok;
}

// True for a word that is to pass unchecked: one without letters, or one that the options exclude.
bool SpellChecker::Skipped(std::string_view word) const {
  bool upper = true, digit = false, letter = false;
  for (unsigned char c : word) {
    if (c >= '0' && c <= '9') digit = true;
    if (c >= 'a' && c <= 'z') upper = false;
    if (IsLetter(c)) letter = true;
  }
  if (!letter) return true;
  if (m_options.ignoreWithNumbers && digit) return true;
  // A single capital such as "I" still goes to the engine, while "NATO" is skipped when
  // ignoreUppercase is set.
  return m_options.ignoreUppercase && upper && word.size() > 1;
}

// Judges a word without its surroundings, so unlike CheckAt it cannot ask for a capital at the
// start of a sentence. Without an engine every word passes.
bool SpellChecker::Check(std::string_view word) const {
  if (!m_engine || word.empty() || Skipped(word)) return true;
  if (m_options.correctTwoInitialCaps && HasTwoInitialCaps(word)) return false;
  return m_engine->spell(std::string(word));
}

// Sets r.problem only when it returns false. The first problem found wins: two initial capitals,
// then spelling, then the missing capital, which is thus reported only for a word the engine
// knows.
bool SpellChecker::CheckAt(std::string_view text, Range& r) const {
  // Subtracting avoids the overflow that offset + length could have. With 10 bytes of text, offset
  // 8 and length 5, 5 exceeds the 2 left and the range passes as correct.
  if (r.offset > text.size() || r.length > text.size() - r.offset) return true;
  const std::string_view word = text.substr(r.offset, r.length);
  if (!m_engine || word.empty() || Skipped(word)) return true;
  if (m_options.correctTwoInitialCaps && HasTwoInitialCaps(word)) {
    r.problem = Problem::TwoInitialCaps;
    return false;
  }
  if (!m_engine->spell(std::string(word))) {
    r.problem = Problem::Misspelled;
    return false;
  }
  if (m_options.capitalizeSentences && IsSmall(static_cast<unsigned char>(word[0])) &&
      StartsSentence(text, r.offset)) {
    r.problem = Problem::NotCapitalized;
    return false;
  }
  return true;
}

std::vector<std::string> SpellChecker::Suggest(std::string_view word) const {
  if (!m_engine || word.empty()) return {};
  const std::string w(word);
  std::vector<std::string> list;
  if (m_options.correctTwoInitialCaps && HasTwoInitialCaps(word)) {
    // The repaired word leads the list; the engine's suggestions follow it.
    list.push_back(FixTwoInitialCaps(word));
  } else if (m_engine->spell(w)) {
    // Known words are reported only for their capitals.
    if (m_options.capitalizeSentences && IsSmall(static_cast<unsigned char>(word[0])))
      list.push_back(CapitalizedWord(word));
    return list;
  }
  for (std::string& s : m_engine->suggest(w)) {
    // m_ownWords holds the words the engine learned only from the user, so this leaves the main
    // dictionaries' suggestions.
    if (m_options.suggestFromMainOnly && m_ownWords.count(s)) continue;
    // The engine may offer the repaired word again; each suggestion is listed once, in order of
    // first appearance.
    if (std::find(list.begin(), list.end(), s) == list.end()) list.push_back(std::move(s));
  }
  return list;
}

bool SpellChecker::AddWord(std::string_view word) {
  m_lastError.clear();
  if (word.empty()) return false;
  // The engine learns the word before the file is tried, so even when this method returns false
  // for want of a writable file, an open engine accepts the word from now on.
  AddOwnWord(std::string(word));
  if (m_activeCustom.empty()) {
    m_lastError = "No custom dictionary is active.";
    return false;
  }
  struct stat st {};
  // Refuses a file that has no write permission bit for anyone. A file that does not exist passes,
  // and opening it for appending creates it.
  if (::stat(m_activeCustom.c_str(), &st) == 0 &&
      (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    m_lastError = "The custom dictionary \"" + m_activeCustom + "\" is read-only.";
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(m_activeCustom).parent_path(), ec);
  // Cleared so that the message below cannot quote an error left from an earlier call.
  errno = 0;
  std::ofstream out(m_activeCustom, std::ios::binary | std::ios::app);
  if (out) {
    out << word << '\n';
    // Forces the buffered word out now, so that a full disk, for instance, shows in the stream's
    // state tested below.
    out.flush();
  }
  if (!out) {
    const int error = errno;
    m_lastError = "The custom dictionary \"" + m_activeCustom + "\" could not be written" +
                  (error ? std::string(": ") + std::strerror(error) : std::string()) + ".";
    return false;
  }
  return true;
}

// Reaches the engine only, never a file, so the word is forgotten with this checker.
void SpellChecker::IgnoreWord(std::string_view word) {
  if (!word.empty()) AddOwnWord(std::string(word));
}

std::vector<Range> SpellChecker::FindMisspellings(std::string_view text) const {
  std::vector<Range> bad;
  if (!m_engine) return bad;
  // r is a copy, and CheckAt writes the problem into it before it is stored.
  for (Range r : SplitWords(text, m_options.ignoreAddresses))
    if (!CheckAt(text, r)) bad.push_back(r);
  return bad;
}

// Ranges are byte offsets into text. A word starts at a letter and may go on with digits; an
// apostrophe belongs to it only when a letter follows. "'don't'" gives offset 1 and length 5: the
// outer quotes fall away and the inner one stays.
std::vector<Range> SplitWords(std::string_view text, bool skipAddresses) {
  std::vector<Range> words;
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    // One blank-separated run at a time, so that an address is seen whole.
    while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
    size_t end = i;
    while (end < n && text[end] != ' ' && text[end] != '\t' && text[end] != '\r' &&
           text[end] != '\n')
      ++end;
    const std::string_view run = text.substr(i, end - i);
    if (!(skipAddresses && LooksLikeAddress(run))) {
      size_t k = i;
      while (k < end) {
        while (k < end && !IsLetter(static_cast<unsigned char>(text[k]))) ++k;
        size_t w = k;
        while (w < end) {
          const unsigned char c = static_cast<unsigned char>(text[w]);
          if (IsLetter(c) || (c >= '0' && c <= '9')) {
            ++w;
          } else if (c == '\'' && w + 1 < end &&
                     IsLetter(static_cast<unsigned char>(text[w + 1]))) {
            ++w;
          } else {
            break;
          }
        }
        if (w > k) words.push_back({k, w - k});
        k = w;
      }
    }
    i = end;
  }
  return words;
}

// Returns null when the engine is unavailable or no main dictionary opens, the default included. A
// listed dictionary that fails is reported and the loop goes on with the next.
std::unique_ptr<SpellChecker> OpenSpellChecker(const Settings& settings,
                                               const DictionaryReport& report) {
  if (!IsEngineAvailable()) return nullptr;
  auto checker = std::make_unique<SpellChecker>();
  for (const std::string& d : settings.dictionaries) {
    const int result = checker->OpenDictionary(d);
    if (report && IsDictionaryFailure(result)) report(d, result, false);
  }
  if (!checker->IsReady() && checker->OpenDictionary(DefaultDictionaryPath()) != Ok) return nullptr;
  for (const std::string& c : settings.customDictionaries) {
    const int result = checker->OpenCustomDictionary(c);
    if (report && IsDictionaryFailure(result)) report(c, result, true);
  }
  const std::string active =
      settings.activeCustom.empty() ? UserCustomDictionaryPath() : settings.activeCustom;
  // The active dictionary is opened here only if the list did not name it, which keeps its path
  // from being recorded twice. Its result is not reported: the file may not exist until AddWord
  // first writes to it.
  if (std::find(settings.customDictionaries.begin(), settings.customDictionaries.end(), active) ==
      settings.customDictionaries.end())
    checker->OpenCustomDictionary(active);
  checker->SetActiveCustomDictionaryPath(active);
  checker->SetOptions(settings.options);
  checker->SetCheckAsYouType(settings.checkAsYouType);
  checker->SetAlwaysSuggest(settings.alwaysSuggest);
  return checker;
}

std::string DictionaryErrorText(int result, bool custom) {
  switch (result) {
    case FileMissing:
      return custom ? "Specified custom dictionary file does not exist."
                    : "Specified dictionary file does not exist.";
    case NotADictionary:
      return custom ? "Specified custom dictionary file is not a valid LEX dictionary."
                    : "Specified dictionary file is not a valid LEX dictionary.";
    case Incompatible:
      return "Language tables of the already opened dictionaries and the dictionary that is to be "
             "opened are not compatible.";
    default:
      return {};
  }
}

// Changes only an ASCII small letter at the start; a word that begins with any other byte, and an
// empty one, comes back as it was.
std::string CapitalizedWord(std::string_view word) {
  std::string out(word);
  if (!out.empty() && IsSmall(static_cast<unsigned char>(out[0])))
    out[0] = static_cast<char>(out[0] - 'a' + 'A');
  return out;
}

std::string DefaultDictionaryPath() { return "/usr/share/hunspell/en_US.dic"; }

std::string UserCustomDictionaryPath() { return platform::registry::StoreFolder() + "/Custom.dic"; }

}  // namespace platform::spell
