#pragma once
// The words the script editor offers beside the actions: the runtime engine's constants
// ("Data/_constants.xml"), the ids it hands to event scripts ("Data/_ctrl_IDs.xml"), both
// "Constants" of "Constant" { Name, Value }, and its global variables ("Data/_globalvars.xml",
// "Globals" of "GlobalVar" { Name, Hint }). The children of an entry may come in any order;
// an entry without a name is skipped; a missing or damaged file gives no words.
#include <string>
#include <vector>

struct CScriptWord {
  std::string Name;
  // What the editor shows for the word: "name=value" (or "name=hint"), the name alone without
  // a value.
  std::string Text;
  bool operator==(const CScriptWord&) const = default;
};

std::vector<CScriptWord> ReadScriptConstantsFile(const std::string& path);
std::vector<CScriptWord> ReadScriptGlobalsFile(const std::string& path);

// The installation's words, in the order the editor lists them: the constants file, then the
// ids file.
std::vector<CScriptWord> LoadEditorConstants(const std::string& programFolder);
std::vector<CScriptWord> LoadEditorGlobals(const std::string& programFolder);
