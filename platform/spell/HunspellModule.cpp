// The spelling module: Hunspell behind ISpellEngine, created by kwmod_spell_CreateEngine.
#include <hunspell/hunspell.hxx>

#include "platform/module/ModuleExport.h"
#include "platform/spell/SpellEngine.h"

namespace {

// Adapts the library's Hunspell to ISpellEngine through virtual calls. The Hunspell named here is
// the library's class; the program's wrapper of the same name is another type, so its header
// cannot be included beside hunspell.hxx.
class CHunspellEngine : public platform::spell::ISpellEngine {
 public:
  CHunspellEngine(const char* affPath, const char* dicPath) : m_engine(affPath, dicPath) {}
  int AddDictionary(const char* dicPath) override { return m_engine.add_dic(dicPath); }
  int Add(const std::string& word) override { return m_engine.add(word); }
  bool Spell(const std::string& word) override { return m_engine.spell(word); }
  std::vector<std::string> Suggest(const std::string& word) override {
    return m_engine.suggest(word);
  }

 private:
  Hunspell m_engine;
};

}  // namespace

KW_MODULE_DEFINE_ABI()

KW_MODULE_EXPORT platform::spell::ISpellEngine* kwmod_spell_CreateEngine(const char* affPath,
                                                                         const char* dicPath) {
  // The caller owns the engine; the program's wrapper keeps it in a unique_ptr.
  return new CHunspellEngine(affPath, dicPath);
}
