/*
 * Forwards spelling calls to an engine object that the spelling module creates, finding its
 * factory function by name. When the factory is not found, m_engine stays empty: the adding calls
 * then return 1, spell returns false and suggest returns an empty list.
 */
#include "platform/spell/HunspellEngine.h"

#include "platform/module/Module.h"
#include "platform/spell/SpellEngine.h"

namespace platform::spell {
namespace {
constexpr const char* kModule = "spell";
using CreateFn = ISpellEngine* (*)(const char*, const char*);
}  // namespace

bool IsEngineAvailable() { return module::Find(kModule, "kwmod_spell_CreateEngine") != nullptr; }

}  // namespace platform::spell

Hunspell::Hunspell(const char* affPath, const char* dicPath) {
  if (auto create = platform::module::Find<platform::spell::CreateFn>(platform::spell::kModule,
                                                                      "kwmod_spell_CreateEngine"))
    m_engine.reset(create(affPath, dicPath));
}

// Defined here, where ISpellEngine is a complete type: the header only declares it, and unique_ptr
// needs the full type to delete it.
Hunspell::~Hunspell() = default;

int Hunspell::add_dic(const char* dicPath) { return m_engine ? m_engine->AddDictionary(dicPath) : 1; }

int Hunspell::add(const std::string& word) { return m_engine ? m_engine->Add(word) : 1; }

bool Hunspell::spell(const std::string& word) { return m_engine && m_engine->Spell(word); }

std::vector<std::string> Hunspell::suggest(const std::string& word) {
  return m_engine ? m_engine->Suggest(word) : std::vector<std::string>();
}
