#pragma once
// Rewrites the references to a renamed object or page in the project's scripts: a quoted
// name that is an argument of a call of an action taking such names ("Page.Jump" for pages;
// the kind's and the page's actions and the object plug-ins' actions for objects). Comments,
// other strings and arguments of other calls are left alone. A page rename also renames the
// other pages' inherit settings.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CDesignDoc;

class CScriptRefRenamer {
 public:
  virtual ~CScriptRefRenamer() = default;

  // Collects the action names, rewrites the scripts (project, then the page given, every page
  // for -1, and the pages that inherit its objects) and returns 1. The document is marked
  // modified for a page rename; the caller does it for an object rename.
  int Rename(CDesignDoc& doc, const std::string& oldName, const std::string& newName,
             bool pageRename, int32_t objectKind, int pageIndex);

  // One script with the current names; the number of references replaced in count.
  std::string RewriteScript(const std::string& script, int* count = nullptr) const;

  // The action names that name an object of the kind: its "_at_<Kind>.xml", "_at_Page.xml"
  // (from the actions folder) and the object plug-ins' actions of the document.
  static std::vector<std::string> CollectObjectActions(const CDesignDoc& doc, int32_t kind);

  int m_bKeepPane = 0;  // the property pane renames: refresh the Project Explorer only
  std::string m_oldName;
  std::string m_newName;
  std::vector<std::string> m_actionNames;
  // Where an action's template says which arguments name objects or pages (counted from 0),
  // only those are rewritten; an action without an entry has every argument looked at.
  std::map<std::string, std::vector<int>, std::less<>> m_nameArguments;
};

// Installs the renamer for the document's own page renames (and their undo).
void InstallScriptRenameServices();
