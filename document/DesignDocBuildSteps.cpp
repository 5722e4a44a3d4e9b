// Build-time steps on the model: the global constants script, the merge of inherited pages,
// the tab order, and the runtime's global variable names for the script editors.
#include "document/DesignDocBuildSteps.h"

#include "foundation/BuildLog.h"
#include "foundation/Paths.h"
#include "foundation/TextCodec.h"
#include "foundation/TextFile.h"
#include "foundation/XmlDocument.h"
#include "foundation/XmlValues.h"
#include "objects/KivraPluginObject.h"

namespace {

// Handles the model side of a build, reporting problems through a shared log and error counter.
// The constants script grows in a local string from one XML file and two Lua files, and each part
// is tried only if those before it succeeded. The page merge changes the page copies it is given
// but looks masters up through the document. Tab numbering sees only the objects a page holds at
// that moment, so inherited ones are numbered only when the merge has run first. The variable
// names are cached in the document.
std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// One "ERROR:" line and one more error.
void LogError(CBuildLogSink* log, int* errors, const std::string& line) {
  // The line goes through "%s" because it can contain paths and object names, where a percent sign
  // would otherwise be read as a format specifier.
  if (log) log->AppendFormat("%s", line.c_str());
  if (errors) ++*errors;
}

// Appends an include file that has to define the table; false after logging why not.
bool AppendMessageTable(const std::string& path, const char* table, const std::string& what,
                        std::string& text, CBuildLogSink* log, int* errors) {
  const std::string found = FindExistingPathNoCase(path);
  std::string content;
  if (found.empty()) {
    LogError(log, errors, "ERROR: Could not find " + what + " file: " + Quoted(path));
    return false;
  }
  if (ReadTextFile(found, content) != 0) {
    LogError(log, errors, "ERROR: Could not load " + what + " file: " + Quoted(path));
    return false;
  }
  content = textcodec::ToModelText(std::move(content));
  // A plain search for the table's name decides, without parsing the Lua. text is still untouched
  // here, so a refused file leaves no partial content behind.
  if (content.find(table) == std::string::npos) {
    LogError(log, errors, "ERROR: Invalid " + what + " file: " + Quoted(path));
    return false;
  }
  text += "\r\n\r\n" + content + "\r\n";
  return true;
}

// Built-in controls are decided by their type alone. A plug-in has to be asked, which creates its
// instance if there is none yet.
bool TakesTabStop(CKivraBaseObject& object) {
  switch (object.Type) {
    case DOT_INPUT:
    case DOT_LISTBOX:
    case DOT_COMBOBOX:
    case DOT_TREE:
      return true;
    case DOT_PLUGIN: {
      auto* plugin = dynamic_cast<CKivraPluginObject*>(&object);
      if (!plugin) return false;
      if (!plugin->Instance) plugin->CreatePluginInstance();
      // A plug-in that cannot be loaded here may still take the focus at run time.
      return !plugin->Instance || plugin->Instance->AcceptsFocus();
    }
    default:
      return false;
  }
}

}  // namespace

// ok carries the first failure forward: the short-circuit && then skips the remaining tables, so
// one call logs at most one error.
bool BuildGlobalConstantsScript(CDesignDoc& doc, std::string& text, CBuildLogSink* log,
                                int* errors) {
  std::string built;
  bool ok = true;
  const std::string path =
      RemoveTrailingSeparators(doc.GetProgramFolder()) + "/Data/_constants.xml";
  const std::string found = FindExistingPathNoCase(path);
  CXmlDocument xml;
  if (found.empty()) {
    LogError(log, errors, "ERROR: Could not find constants file: " + Quoted(path));
    ok = false;
  } else if (!xml.LoadFromFile(found)) {
    LogError(log, errors, "ERROR: Invalid XML in constants file: " + Quoted(path));
    ok = false;
  } else if (!xml.FindElement("Constants")) {
    LogError(log, errors, "ERROR: Invalid constants file: " + Quoted(path));
    ok = false;
  } else {
    while (xml.FindChildElement("Constant")) {
      xml.EnterElement();
      std::string name, value;
      if (XmlReadString(xml, "Name", name) && !name.empty()) {
        XmlReadString(xml, "Value", value);
        // Name X with Value 5 becomes the line X = 5; in the script. The value is written as it
        // stands, without added quotes.
        built += name + " = " + value + ";\r\n";
      }
      xml.LeaveElement();
    }
  }
  const std::string includes = RemoveTrailingSeparators(doc.m_strIncludesFolder);
  ok = ok && AppendMessageTable(includes + "/_error_messages.lua", "_tblErrorMessages",
                                "error messages", built, log, errors);
  ok =
      ok && AppendMessageTable(includes + "/_notification_messages.lua", "_tblNotificationMessages",
                               "notification messages", built, log, errors);
  text = built;
  return ok;
}

bool CDesignDoc::MergeInheritedPages(CPageTable& pages, CBuildLogSink* log, int* errors) {
  bool result = true;
  // pages is indexed by the document's page count, so it needs at least that many slots. A null
  // slot is skipped.
  const int count = GetPageCount();
  for (int i = 0; i < count; ++i) {
    CKivraMenuPage* page = pages[size_t(i)].get();
    if (!page) continue;
    if (!page->InheritBG.empty()) {
      if (const CKivraMenuPage* master = FindPageByName(page->InheritBG)) {
        page->BackgroundType = master->BackgroundType;
        page->ImageStyle = master->ImageStyle;
        page->ImageFile = master->ImageFile;
        page->TopColor = master->TopColor;
        page->BottomColor = master->BottomColor;
      } else {
        LogError(log, errors,
                 "ERROR: Could not locate master page " + Quoted(page->InheritBG) +
                     " for background merge with page " + Quoted(page->Name + "."));
        result = false;
      }
    }
    // The two merges are independent: a page can take its background from one master and its
    // objects from another, and a failed background does not stop the objects.
    if (page->InheritObs.empty()) continue;
    const CKivraMenuPage* master = FindPageByName(page->InheritObs);
    if (!master) {
      LogError(log, errors,
               "ERROR: Could not locate master page " + Quoted(page->InheritObs) +
                   " for objects merge with page " + Quoted(page->Name) + ".");
      result = false;
      continue;
    }
    // Fresh objects through the master's XML, so that the copy shares nothing with it.
    CKivraMenuPage inherited(master);
    // Walking the master backwards while inserting at the front keeps its order: A, B merged into
    // a page holding X gives B, X and then A, B, X.
    for (auto it = inherited.Objects.rbegin(); it != inherited.Objects.rend(); ++it) {
      // A clash fails the merge, but the object is still inserted and the loop goes on, so one run
      // can report several clashes. The check has to come before the move below, which empties
      // *it.
      if (!(*it)->Name.empty() && page->FindObjectByName((*it)->Name)) {
        LogError(log, errors,
                 "ERROR: Page " + Quoted(page->Name) + " and inherited objects page " +
                     Quoted(master->Name) + " both have objects named " + Quoted((*it)->Name) +
                     ".  Duplicate object names on the same page is not allowed.");
        result = false;
      }
      page->Objects.insert(page->Objects.begin(), std::move(*it));
    }
  }
  return result;
}

bool CTabIndexAssigner::NumberPage(CKivraMenuPage* page, CBuildLogSink* log, int* errors) {
  m_pPage = page;
  m_pLog = log;
  m_pErrors = errors;
  if (!m_pPage) return true;
  int32_t counter = 0;
  // With a label, an input and a list box stored in that order, the list box gets 0, the input 1
  // and the label -1.
  for (auto it = m_pPage->Objects.rbegin(); it != m_pPage->Objects.rend(); ++it) {
    CKivraBaseObject& object = **it;
    object.TabIndex = TakesTabStop(object) ? counter++ : -1;
  }
  return true;
}

bool AssignTabIndexes(CPageTable& pages, CBuildLogSink* log, int* errors) {
  CTabIndexAssigner assigner;
  for (auto& page : pages) {
    if (!page) break;
    assigner.NumberPage(page.get(), log, errors);
  }
  return true;
}

// Appends to list without clearing it. The file is read only while the cache is empty, so later
// calls reuse the first result, and a file that gave no names is tried again.
void CDesignDoc::ReadGlobalVariableNames(std::vector<std::string>* list) {
  if (!list) return;
  if (m_globalVariableNames.empty()) {
    CXmlDocument xml;
    const std::string file = FindExistingPathNoCase(m_strProgramFolder + "/Data/_globalvars.xml");
    if (!file.empty() && xml.LoadFromFile(file) && xml.FindElement("Globals")) {
      while (xml.FindChildElement("GlobalVar")) {
        xml.EnterElement();
        std::string name;
        if (XmlReadString(xml, "Name", name) && !name.empty())
          m_globalVariableNames.push_back(name);
        xml.LeaveElement();
      }
    }
  }
  list->insert(list->end(), m_globalVariableNames.begin(), m_globalVariableNames.end());
}
