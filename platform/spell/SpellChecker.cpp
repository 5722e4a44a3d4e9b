#include "platform/spell/SpellChecker.h"

#include <algorithm>

#include <filesystem>
#include <fstream>

#include "platform/profile/Registry.h"
#include "platform/spell/HunspellEngine.h"

namespace platform::spell {
namespace {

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
  if (first.size() >= 3 && first.compare(0, 3, "\xEF\xBB\xBF") == 0) first.erase(0, 3);
  while (!first.empty() && (first.back() == '\r' || first.back() == ' ')) first.pop_back();
  if (first.empty()) return false;
  for (char c : first)
    if (c < '0' || c > '9') return false;
  return true;
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

SpellChecker::SpellChecker() = default;
SpellChecker::~SpellChecker() = default;

int SpellChecker::OpenDictionary(const std::string& dicPath) {
  if (!Exists(dicPath)) return FileMissing;
  std::string aff = dicPath;
  if (aff.size() > 4 && aff.compare(aff.size() - 4, 4, ".dic") == 0) aff.resize(aff.size() - 4);
  aff += ".aff";
  if (!Exists(aff)) return FileMissing;
  if (!HasWordCountLine(dicPath)) return NotADictionary;
  if (!IsEngineAvailable()) return NotADictionary;
  if (m_engine) {
    if (aff != m_affPath) return Incompatible;
    if (m_engine->add_dic(dicPath.c_str()) != 0) return NotADictionary;
  } else {
    m_engine = std::make_unique<Hunspell>(aff.c_str(), dicPath.c_str());
    m_affPath = aff;
  }
  m_dictionaries.push_back(dicPath);
  // Words of custom dictionaries opened before a main dictionary now reach the engine.
  for (const std::string& custom : m_custom) {
    std::ifstream in(custom);
    for (std::string word; std::getline(in, word);) {
      if (!word.empty() && word.back() == '\r') word.pop_back();
      if (!word.empty()) m_engine->add(word);
    }
  }
  return Ok;
}

int SpellChecker::OpenCustomDictionary(const std::string& path) {
  if (!Exists(path)) return FileMissing;
  std::ifstream in(path, std::ios::binary);
  if (!in) return NotADictionary;
  std::vector<std::string> words;
  for (std::string word; std::getline(in, word);) {
    if (!word.empty() && word.back() == '\r') word.pop_back();
    if (word.find('\0') != std::string::npos) return NotADictionary;
    if (!word.empty()) words.push_back(word);
  }
  if (m_engine)
    for (const std::string& w : words) m_engine->add(w);
  m_custom.push_back(path);
  return Ok;
}

int SpellChecker::GetDictionaryPath(int index, std::string& path) const {
  if (index < 1 || index > GetDictionaryCount()) return NoSuchIndex;
  path = m_dictionaries[index - 1];
  return Ok;
}

int SpellChecker::GetCustomDictionaryPath(int index, std::string& path) const {
  if (index < 1 || index > GetCustomDictionaryCount()) return NoSuchIndex;
  path = m_custom[index - 1];
  return Ok;
}

bool SpellChecker::Skipped(std::string_view word) const {
  bool upper = true, digit = false, letter = false;
  for (unsigned char c : word) {
    if (c >= '0' && c <= '9') digit = true;
    if (c >= 'a' && c <= 'z') upper = false;
    if (IsLetter(c)) letter = true;
  }
  if (!letter) return true;
  if (m_options.ignoreWithNumbers && digit) return true;
  return m_options.ignoreUppercase && upper && word.size() > 1;
}

bool SpellChecker::Check(std::string_view word) const {
  if (!m_engine || word.empty() || Skipped(word)) return true;
  return m_engine->spell(std::string(word));
}

std::vector<std::string> SpellChecker::Suggest(std::string_view word) const {
  if (!m_engine || word.empty()) return {};
  return m_engine->suggest(std::string(word));
}

bool SpellChecker::AddWord(std::string_view word) {
  if (word.empty()) return false;
  if (m_engine) m_engine->add(std::string(word));
  if (m_activeCustom.empty()) return false;
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(m_activeCustom).parent_path(), ec);
  std::ofstream out(m_activeCustom, std::ios::binary | std::ios::app);
  out << word << '\n';
  out.flush();
  return static_cast<bool>(out);
}

void SpellChecker::IgnoreWord(std::string_view word) {
  if (m_engine && !word.empty()) m_engine->add(std::string(word));
}

std::vector<Range> SpellChecker::FindMisspellings(std::string_view text) const {
  std::vector<Range> bad;
  if (!m_engine) return bad;
  for (const Range& r : SplitWords(text, m_options.ignoreAddresses))
    if (!Check(text.substr(r.offset, r.length))) bad.push_back(r);
  return bad;
}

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

std::unique_ptr<SpellChecker> OpenSpellChecker(const Settings& settings) {
  if (!IsEngineAvailable()) return nullptr;
  auto checker = std::make_unique<SpellChecker>();
  for (const std::string& d : settings.dictionaries) checker->OpenDictionary(d);
  if (!checker->IsReady() && checker->OpenDictionary(DefaultDictionaryPath()) != Ok) return nullptr;
  for (const std::string& c : settings.customDictionaries) checker->OpenCustomDictionary(c);
  const std::string active =
      settings.activeCustom.empty() ? UserCustomDictionaryPath() : settings.activeCustom;
  if (std::find(settings.customDictionaries.begin(), settings.customDictionaries.end(), active) ==
      settings.customDictionaries.end())
    checker->OpenCustomDictionary(active);
  checker->SetActiveCustomDictionaryPath(active);
  checker->SetOptions(settings.options);
  return checker;
}

std::string DefaultDictionaryPath() { return "/usr/share/hunspell/en_US.dic"; }

std::string UserCustomDictionaryPath() { return platform::registry::StoreFolder() + "/Custom.dic"; }

}  // namespace platform::spell
