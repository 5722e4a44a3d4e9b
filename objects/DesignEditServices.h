#pragma once
// What the object helper and the object clipboard need of the project document, the main frame
// and the property sheets: undo checkpoints, page lookup, the modified flag, resources, the
// page-jump preference, the object browser, the drag-and-drop question and the sheets. The shell
// installs the implementation (SetDesignEditServices) that ties these together; until then, and
// in tests without a fake, the defaults answer: no document, no frame, sheets cancelled.
#include <cstdint>
#include <string>

#include "objects/QXEvent.h"

class CKivraBaseObject;
class IDesignPage;
class wxWindow;

class CDesignEditServices {
 public:
  virtual ~CDesignEditServices() = default;

  // One undo step (kind 0: the page whose index is data, -1 the current page).
  virtual void CreateCheckpoint(int kind, const std::string& undoName, bool toRedoList, int data,
                                bool clearRedo) {}
  virtual int GetCurrentPageIndex() { return -1; }
  // Case-sensitive; -1 when no page has the name.
  virtual int FindPageIndexByName(const std::string& name) { return -1; }
  virtual void SetModifiedFlag() {}
  // The project file's full path; "" for a project never saved.
  virtual std::string GetPathName() { return {}; }
  // A new, unused group number of the project.
  virtual uint32_t NewGroupId() { return 0; }
  // Copies a file into the project's typed resource folders; its stored relative path.
  [[nodiscard]] virtual bool AddFileToResources(const std::string& fullPath,
                                                std::string& relativePath) {
    return false;
  }
  // The folder that a project's stored media paths are relative to: its "CD_Root".
  virtual std::string GetResourceBaseFolderOf(const std::string& projectFile);
  virtual CEventList* GetProjectEvents() { return nullptr; }
  // Opens the project's action editor on the event of that index.
  virtual void EditProjectActions(CEventList* events, int eventIndex) {}
  // The preference "AddPageJumpAction": 0 add without asking, 1 never add, 2 ask.
  virtual int GetAddPageJumpAction() { return 2; }
  // Sets it and saves the preferences at once.
  virtual void SetAddPageJumpAction(int value) {}

  virtual bool HasMainFrame() { return false; }
  virtual wxWindow* GetMainWindow() { return nullptr; }
  virtual void RefreshObjectBrowser() {}
  // The drag-and-drop assistant's question box: 1 when it was closed with Yes or No, answer
  // then 1 for Yes and 0 for No; dontAskAgain tells whether its check box was ticked.
  virtual int AskDropQuestion(const std::string& text, int& answer, bool& dontAskAgain) {
    return 0;
  }

  // The object's or page's properties sheet on a start page (-1: the object's last one) with
  // the event tab of that index; 1 OK, 2 Cancel.
  virtual int ShowObjectProperties(CKivraBaseObject& object, int startPage, int eventIndex) {
    return 2;
  }
  virtual int ShowPageProperties(IDesignPage& page, int startPage, int eventIndex) { return 2; }
};

// The installed services, or a default instance; never null.
CDesignEditServices& DesignEdit();
// Installs the services (null restores the defaults). The caller keeps ownership.
void SetDesignEditServices(CDesignEditServices* services);
