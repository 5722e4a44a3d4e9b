#pragma once
// The new-project services that the document waits for (document/NewProjectServices.h), built
// from this library's windows: the Welcome flow and File > New through CNewProjectManager with
// the New Project dialog, the project location dialog for archives, imports and Save As, and the
// template information dialog. The shell installs one at start-up with what only it has: the
// Welcome screen, the Open Project dialog, the recent projects and the open of a project.
#include <functional>
#include <string>
#include <vector>

#include "document/NewProjectServices.h"

class CDesignDoc;
class CImportProjectDlg;
class CNewProjectDlg;
class CTemplateInfoDlg;
class wxWindow;

struct SNewProjectShellHooks {
  // 0 Create, 1 Open, 2 Restore, 3 Exit, anything else: closed otherwise.
  std::function<int(const std::string& lastProject, bool noLastProject,
                    const std::string& imageArchive)>
      showWelcome;
  // Opens a project the author picks; true with its path when one was opened.
  std::function<bool(std::string& path)> promptOpenProject;
  std::function<std::vector<std::string>()> recentProjects;
  std::function<bool(const std::string& path)> openDocument;
  std::function<wxWindow*()> parentWindow;
};

class CSettingsNewProjectServices : public CNewProjectServices {
 public:
  CSettingsNewProjectServices(CDesignDoc& doc, SNewProjectShellHooks hooks);

  int RunWelcome(std::string& path, bool& created) override;
  int RunNewProject(std::string& path, bool& created) override;
  bool RunImportProjectDlg(const std::string& currentLocation, bool saveAs, std::string& name,
                           std::string& parentFolder) override;
  bool RunTemplateInfoDlg(STemplateInfo& info) override;

  // Tests run the dialogs themselves (the modal result); null: ShowModal.
  std::function<int(CNewProjectDlg&)> runNewProjectDialog;
  std::function<int(CImportProjectDlg&)> runImportDialog;
  std::function<int(CTemplateInfoDlg&)> runTemplateInfoDialog;

 private:
  friend class CDialogNewProjectUi;
  wxWindow* Parent() const;

  CDesignDoc& m_doc;
  SNewProjectShellHooks m_hooks;
};
