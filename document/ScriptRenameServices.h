#pragma once
// What the project document needs of the script reference renamer (properties/): a page
// rename of the document (and its undo) rewrites the scripts' references to the page. The
// properties library installs it at start-up; until then references stay as they are.
#include <cstdint>
#include <string>

class CDesignDoc;

class CScriptRenameServices {
 public:
  virtual ~CScriptRenameServices() = default;
  virtual void RenameReferences(CDesignDoc& doc, const std::string& oldName,
                                const std::string& newName, bool pageRename, int32_t objectKind,
                                int pageIndex) {}
};

CScriptRenameServices& ScriptRenameServices();
void SetScriptRenameServices(CScriptRenameServices* services);
