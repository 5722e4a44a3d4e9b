#pragma once
// What the project document needs of the new-project flow and its dialogs (the Welcome flow,
// the New Project dialog, the project name and folder dialog). Their owner installs an
// implementation at start-up; until then the defaults answer as a user who cancels.
#include <string>

struct STemplateInfo;

class CNewProjectServices {
 public:
  virtual ~CNewProjectServices() = default;

  // CNewProjectManager::RunWelcome: 2 means exit; path receives the chosen or created project;
  // created is set when the flow created a project.
  virtual int RunWelcome(std::string& path, bool& created) { return 2; }
  // CNewProjectManager::RunNewProject: -1 when cancelled or failed; path receives the project.
  virtual int RunNewProject(std::string& path, bool& created) { return -1; }
  // CImportProjectDlg: asks for a project name (preset with name) and a parent folder (default:
  // the projects folder preference); currentLocation is the folder the project lies in now
  // (refused as target), saveAs titles it "Save Project As". False on Cancel.
  virtual bool RunImportProjectDlg(const std::string& currentLocation, bool saveAs,
                                   std::string& name, std::string& parentFolder) {
    return false;
  }
  // CTemplateInfoDlg: edits the template information of a template export; false on Cancel.
  virtual bool RunTemplateInfoDlg(STemplateInfo& info) { return false; }
};

// The installed services, or a default instance; never null.
CNewProjectServices& NewProjectServices();
// Installs the services (null restores the defaults). The caller keeps ownership.
void SetNewProjectServices(CNewProjectServices* services);
// Whether services were installed (callers with a fallback of their own use it in their place).
bool HasNewProjectServices();
