/*
 * Reads the script editor's word lists from the XML files in the program's Data folder. The public
 * functions differ just in the file and the element names they pass to ReadWords, which does the
 * parsing; the Load functions build the paths and join the lists.
 */
#include "scripting/scripthost/ScriptWordFiles.h"

#include "foundation/Paths.h"
#include "foundation/XmlDocument.h"
#include "foundation/XmlValues.h"

namespace {

std::vector<CScriptWord> ReadWords(const std::string& path, const char* root, const char* entry,
                                   const char* valueName) {
  std::vector<CScriptWord> words;
  // The path is looked up without regard to case, so a file whose name differs in case is still
  // found.
  const std::string found = FindExistingPathNoCase(path);
  CXmlDocument xml;
  if (found.empty() || !xml.LoadFromFile(found) || !xml.FindElement(root)) return words;
  while (xml.FindChildElement(entry)) {
    xml.EnterElement();
    std::string name, value;
    if (XmlReadString(xml, "Name", name) && !name.empty()) {
      const bool hasValue = XmlReadString(xml, valueName, value);
      // Name "X" with value "5" becomes the text "X=5"; without the value element it is "X".
      words.push_back({name, hasValue ? name + "=" + value : name});
    }
    // Must pair with EnterElement for nameless entries too, or the search would not go on to the
    // next sibling.
    xml.LeaveElement();
  }
  return words;
}

std::string DataFile(const std::string& programFolder, const char* name) {
  return RemoveTrailingSeparators(programFolder) + "/Data/" + name;
}

}  // namespace

std::vector<CScriptWord> ReadScriptConstantsFile(const std::string& path) {
  return ReadWords(path, "Constants", "Constant", "Value");
}

std::vector<CScriptWord> ReadScriptGlobalsFile(const std::string& path) {
  return ReadWords(path, "Globals", "GlobalVar", "Hint");
}

std::vector<CScriptWord> LoadEditorConstants(const std::string& programFolder) {
  std::vector<CScriptWord> words = ReadScriptConstantsFile(DataFile(programFolder, "_constants.xml"));
  for (CScriptWord& w : ReadScriptConstantsFile(DataFile(programFolder, "_ctrl_IDs.xml")))
    words.push_back(std::move(w));
  return words;
}

std::vector<CScriptWord> LoadEditorGlobals(const std::string& programFolder) {
  return ReadScriptGlobalsFile(DataFile(programFolder, "_globalvars.xml"));
}
