#pragma once
// Hunspell as the spelling checker uses it, loaded on first use from the spelling module
// (kwmod_spell): the members SpellChecker calls, under Hunspell's own names. Without the module
// no engine opens (IsEngineAvailable is false) and a Hunspell made anyway knows no word.
#include <memory>
#include <string>
#include <vector>

namespace platform::spell {
class ISpellEngine;
// Loads the module on the first call; false when it is missing.
bool IsEngineAvailable();
}  // namespace platform::spell

class Hunspell {
 public:
  Hunspell(const char* affPath, const char* dicPath);
  ~Hunspell();
  Hunspell(const Hunspell&) = delete;
  Hunspell& operator=(const Hunspell&) = delete;

  // 0 when the further dictionary was added.
  int add_dic(const char* dicPath);
  int add(const std::string& word);
  bool spell(const std::string& word);
  std::vector<std::string> suggest(const std::string& word);

 private:
  std::unique_ptr<platform::spell::ISpellEngine> m_engine;
};
