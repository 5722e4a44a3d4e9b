#pragma once
// What the spelling module (kwmod_spell, over Hunspell) gives the program: one engine over an
// affix file and its first dictionary. Shared by the program and the module.
#include <string>
#include <vector>

namespace platform::spell {

class ISpellEngine {
 public:
  virtual ~ISpellEngine() = default;
  // 0 when the further dictionary was added.
  virtual int AddDictionary(const char* dicPath) = 0;
  virtual int Add(const std::string& word) = 0;
  virtual bool Spell(const std::string& word) = 0;
  virtual std::vector<std::string> Suggest(const std::string& word) = 0;
};

}  // namespace platform::spell
