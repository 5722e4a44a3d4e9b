/*
 * Updates quoted names inside Lua scripts after an object or page has been given a new name.
 * Rename stores both names, gathers the action names and the argument positions that may hold such
 * a name, then passes the scripts of the project's and the pages' events through RewriteScript.
 * RewriteScript reads only those members and its arguments, so they must be filled before it is
 * called. The service at the end makes a new renamer for each request, so nothing carries over
 * from one rename to the next.
 */
#include "properties/ScriptRefRenamer.h"

#include <algorithm>

#include "document/DesignDoc.h"
#include "document/KivraMenuPage.h"
#include "document/ScriptRenameServices.h"
#include "foundation/ScriptString.h"
#include "foundation/XmlDocument.h"
#include "scripting/LuaTokens.h"
#include "scripting/KivraActionCatalogue.h"

namespace {

// A kind without a file gives null; CollectObjectActions then works with the page actions and the
// plug-in actions alone.
const char* KindFile(int32_t kind) {
  switch (kind) {
    case 0: return "_at_Button.xml";
    case 1: return "_at_Label.xml";
    case 2: return "_at_Paragraph.xml";
    case 3: return "_at_Image.xml";
    case 4: return "_at_Flash.xml";
    case 5: return "_at_Video.xml";
    case 6: return "_at_Web.xml";
    case 7: return "_at_Input.xml";
    case 8: return "_at_Hotspot.xml";
    case 9: return "_at_ListBox.xml";
    case 10: return "_at_ComboBox.xml";
    case 11: return "_at_Progress.xml";
    case 12: return "_at_Tree.xml";
    case 40: return "_at_Plugin.xml";
    default: return nullptr;
  }
}

// Appends to names, so that several files can be read into one list. A file that does not load, or
// that has no "ActionTemplates" element, adds nothing and is not reported.
void ReadNames(const std::string& path, std::vector<std::string>& names) {
  CXmlDocument xml;
  if (!xml.LoadFromFile(path) || !xml.FindElement("ActionTemplates")) return;
  while (xml.FindChildElement("Action")) {
    xml.EnterElement();
    if (xml.FindChildElement("Name")) names.push_back(xml.GetData());
    xml.LeaveElement();
  }
}

void RewriteEvents(const CScriptRefRenamer& renamer, CEventList& events) {
  for (auto& event : events) event->Script = renamer.RewriteScript(event->Script);
}

void RewritePage(const CScriptRefRenamer& renamer, CKivraMenuPage& page) {
  RewriteEvents(renamer, page.Events);
  for (auto& object : page.Objects) RewriteEvents(renamer, object->Events);
}

}  // namespace

// The same name may be listed twice; this does no harm, because RewriteScript only asks whether a
// name is in the list.
std::vector<std::string> CScriptRefRenamer::CollectObjectActions(const CDesignDoc& doc,
                                                                int32_t kind) {
  std::vector<std::string> names;
  const std::string folder = doc.GetProgramFolder() + "/Data/Actions/";
  if (const char* file = KindFile(kind)) ReadNames(folder + file, names);
  ReadNames(folder + "_at_Page.xml", names);
  if (const CActionLibrary* library = GetActionLibrary(doc))
    for (const auto& t : library->GetTemplates())
      if (t->Source == FromObjectPlugin) names.push_back(t->Name);
  return names;
}

// Works on tokens, not on raw text, so a name inside a comment or a longer string is never
// touched. With "Page.Jump" listed and Home renamed to Start, Page.Jump("Home") becomes
// Page.Jump("Start"), while Page.Jump("Ho" .. "me") stays as it is. The whole token is compared
// with the action names, so a dotted name has to arrive as one Name token.
std::string CScriptRefRenamer::RewriteScript(const std::string& script, int* count) const {
  if (count) *count = 0;
  if (m_oldName.empty() || m_oldName == m_newName || m_actionNames.empty()) return script;
  const std::vector<SLuaToken> tokens = TokenizeLua(script);
  auto text = [&](const SLuaToken& t) { return std::string_view(script).substr(t.offset, t.length); };
  auto isSymbol = [&](std::size_t i, char c) {
    return i < tokens.size() && tokens[i].kind == LuaTokenKind::Symbol && tokens[i].length == 1 &&
           script[tokens[i].offset] == c;
  };
  // Replacements as (token index, quote), applied from the back.
  std::vector<std::size_t> hits;
  for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
    if (tokens[i].kind != LuaTokenKind::Name || !isSymbol(i + 1, '(')) continue;
    // "obj:Page.Jump(" or "x.Page.Jump(" is another function.
    if (i > 0 && (isSymbol(i - 1, ':') || isSymbol(i - 1, '.'))) continue;
    const std::string_view name = text(tokens[i]);
    if (std::find(m_actionNames.begin(), m_actionNames.end(), name) == m_actionNames.end())
      continue;
    const auto positions = m_nameArguments.find(name);
    // No entry means that every argument counts, but an entry with an empty list means that none
    // does.
    auto namesAt = [&](int argument) {
      return positions == m_nameArguments.end() ||
             std::find(positions->second.begin(), positions->second.end(), argument) !=
                 positions->second.end();
    };
    // The call's own arguments: strings standing alone between "(" or "," and "," or ")"
    // at the call's depth.
    int depth = 0;
    // Counts only the commas at depth 1. In F({"a", "b"}, "Home") the comma inside the braces is
    // at depth 2, so "Home" is argument 1.
    int argument = 0;
    for (std::size_t j = i + 1; j < tokens.size(); ++j) {
      const SLuaToken& t = tokens[j];
      if (t.kind == LuaTokenKind::Symbol) {
        const char c = script[t.offset];
        if (c == '(' || c == '{' || c == '[') ++depth;
        if (c == ')' || c == '}' || c == ']') --depth;
        if (c == ',' && depth == 1) ++argument;
        // Depth is back at 0 at the call's own closing bracket; a call left open is scanned to the
        // end of the script.
        if (depth == 0) break;
        continue;
      }
      // Strings of a nested call are deeper than 1 and are skipped here; the outer loop reaches
      // that call by its own name.
      if (depth != 1 || t.kind != LuaTokenKind::String || !namesAt(argument)) continue;
      // Token i + 1 is the opening bracket, so a string is at i + 2 or later and j - 1 is in
      // range; isSymbol checks the upper bound for j + 1.
      const bool alone = (isSymbol(j - 1, '(') || isSymbol(j - 1, ',')) &&
                         (isSymbol(j + 1, ',') || isSymbol(j + 1, ')'));
      // The unescaped text is compared, so a name written with escapes in the script still
      // matches.
      if (alone && UnescapeScriptString(t.Inner(script)) == m_oldName) hits.push_back(j);
    }
  }
  std::string result = script;
  // Nested calls find their hits out of order: in F(G("Home"), "Home") the second string is
  // recorded first, when F is scanned.
  std::sort(hits.begin(), hits.end());
  hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
  // Token offsets refer to the original script. Replacing from the last hit to the first keeps the
  // offsets of the remaining ones valid when the new name has another length.
  for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
    const SLuaToken& t = tokens[*it];
    const std::string quoted = std::string(1, t.quote) + EscapeScriptString(m_newName) + t.quote;
    result.replace(t.offset, t.length, quoted);
  }
  if (count) *count = static_cast<int>(hits.size());
  return result;
}

int CScriptRefRenamer::Rename(CDesignDoc& doc, const std::string& oldName,
                              const std::string& newName, bool pageRename, int32_t objectKind,
                              int pageIndex) {
  m_oldName = oldName;
  m_newName = newName;
  m_actionNames = pageRename ? std::vector<std::string>{"Page.Jump"}
                             : CollectObjectActions(doc, objectKind);
  // Positions left from an earlier rename with the same renamer would otherwise limit this one.
  m_nameArguments.clear();
  if (const CActionLibrary* library = GetActionLibrary(doc)) {
    for (const std::string& action : m_actionNames) {
      const CActionTemplate* t = library->FindTemplate(action);
      if (!t) continue;
      // The entry is made before any position is known, so an action whose template has no
      // argument of a fitting type ends with an empty list and its strings are left alone.
      std::vector<int>& positions = m_nameArguments[action];
      for (std::size_t a = 0; a < t->Arguments.size(); ++a) {
        const std::string& type = t->Arguments[a]->DataType;
        if (pageRename ? type == "pagename" : type == "objectname" || type == "pluginobject")
          positions.push_back(static_cast<int>(a));
      }
    }
  }
  // Project events can name any page or object, so they are rewritten whatever pageIndex says.
  RewriteEvents(*this, doc.m_projectInfo.Events);
  if (pageRename) {
    for (int i = 0; i < doc.GetPageCount(); ++i) {
      CKivraMenuPage* page = doc.GetPage(i);
      RewritePage(*this, *page);
      // These settings hold the bare page name outside any script, so RewriteScript does not reach
      // them.
      if (page->InheritObs == oldName) page->InheritObs = newName;
      if (page->InheritBG == oldName) page->InheritBG = newName;
    }
    if (doc.Frame().HasMainFrame()) {
      if (!m_bKeepPane) doc.Frame().RefreshPageSelector();
      doc.Frame().UpdateProjectExplorer(0);
    }
    doc.SetModifiedFlag();
    doc.RefreshPageTabs();
    return 1;
  }
  // Null for -1, where the loop takes every page anyway. For an object on page 0 named "Main",
  // page 2 is rewritten too if its InheritObs is "Main".
  const CKivraMenuPage* renamedOn = pageIndex >= 0 ? doc.GetPage(pageIndex) : nullptr;
  for (int i = 0; i < doc.GetPageCount(); ++i) {
    CKivraMenuPage* page = doc.GetPage(i);
    // Pages that show the objects of the renamed object's page call them by name too.
    const bool inherits = renamedOn && !page->InheritObs.empty() &&
                          page->InheritObs == renamedOn->Name;
    if (pageIndex < 0 || i == pageIndex || inherits) RewritePage(*this, *page);
  }
  if (doc.Frame().HasMainFrame()) {
    if (m_bKeepPane)
      doc.Frame().UpdateProjectExplorer(1);
    else
      doc.Frame().RefreshPageSelector();
  }
  return 1;
}

namespace {

class CRenameServices : public CScriptRenameServices {
 public:
  void RenameReferences(CDesignDoc& doc, const std::string& oldName, const std::string& newName,
                        bool pageRename, int32_t objectKind, int pageIndex) override {
    // m_bKeepPane stays 0 here, so renames through the service also refresh the page selector.
    CScriptRefRenamer renamer;
    renamer.Rename(doc, oldName, newName, pageRename, objectKind, pageIndex);
  }
};

}  // namespace

// The static object lives until the program ends, so the registered pointer stays valid, and a
// repeated call registers the same object.
void InstallScriptRenameServices() {
  static CRenameServices services;
  SetScriptRenameServices(&services);
}
