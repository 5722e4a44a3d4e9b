/*
 * Connects the new-project flow to the real dialogs and to the shell's hooks. Each Welcome or
 * new-project run builds a CDialogNewProjectUi and a CNewProjectManager on the stack; the manager
 * decides the steps and calls back through the adapter, which reaches the hooks, the document and
 * the dialog override of the owning service. The import and template information dialogs bypass
 * the manager: they are filled from the arguments, run, and copied back only after wxID_OK. An
 * unset hook has a fallback, so the shell may supply just some of them.
 */
#include "settings/NewProjectServicesImpl.h"

#include "document/DesignDoc.h"
#include "foundation/Paths.h"
#include "settings/ImportProjectDlg.h"
#include "settings/NewProjectDlg.h"
#include "settings/NewProjectManager.h"
#include "settings/TemplateInfoDlg.h"

// Stays outside the unnamed namespace because the friend declaration in the service names a global
// class; moved inside, it would lose access to m_hooks, m_doc and Parent().
class CDialogNewProjectUi : public INewProjectUi {
 public:
  explicit CDialogNewProjectUi(CSettingsNewProjectServices& owner) : m_owner(owner) {}

  int ShowWelcomeScreen(const std::string& lastProject, bool noLastProject,
                        const std::string& imageArchive) override {
    // Without a hook the answer is 3, Exit, which ends the manager's loop. A fallback of 1 would
    // repeat forever if promptOpenProject were unset too, since that then reports false and the
    // screen is asked for again.
    return m_owner.m_hooks.showWelcome
               ? m_owner.m_hooks.showWelcome(lastProject, noLastProject, imageArchive)
               : 3;
  }

  int RunNewProjectDialog(std::string& name, std::string& templateArchive,
                          bool& replaceExisting) override {
    CDesignDoc& doc = m_owner.m_doc;
    CNewProjectDlg dlg(m_owner.Parent(), doc.GetProgramFolder(),
                       doc.m_preferences.ProjectBaseFolder);
    dlg.m_strProjectName = name;
    dlg.m_strSkinArchivePath = doc.GetProgramFolder() + "/Data/w2.dat";
    const int result =
        m_owner.runNewProjectDialog ? m_owner.runNewProjectDialog(dlg) : dlg.ShowModal();
    // kCreate and kCancel are 1 and 2, the values the manager expects, so the result passes
    // through unconverted. After anything but kCreate the three arguments stay as they were.
    if (result == CNewProjectDlg::kCreate) {
      name = dlg.m_strProjectName;
      templateArchive = dlg.m_selectedTemplate.ArchivePath;
      replaceExisting = dlg.m_bReplaceExisting;
    }
    return result;
  }

  bool PromptOpenProject(std::string& path) override {
    return m_owner.m_hooks.promptOpenProject && m_owner.m_hooks.promptOpenProject(path);
  }

  std::vector<std::string> GetRecentProjects() override {
    return m_owner.m_hooks.recentProjects ? m_owner.m_hooks.recentProjects()
                                          : std::vector<std::string>();
  }

  bool OpenDocument(const std::string& path) override {
    if (m_owner.m_hooks.openDocument) return m_owner.m_hooks.openDocument(path);
    return m_owner.m_doc.OnOpenDocument(path);
  }

  bool UnpackProjectArchive(const std::string& archive, const std::string& name,
                            const std::string& parentFolder, std::string& projectFile) override {
    // The leading :: selects the free function; without it the name would find this member, which
    // would call itself without end.
    return ::UnpackProjectArchive(archive, name, parentFolder, projectFile);
  }

 private:
  CSettingsNewProjectServices& m_owner;
};

namespace {

// The three fields are strings filled by position, so a swapped order could go unnoticed by the
// compiler. Read anew for each run, so changed preferences count from the next one.
SNewProjectFolders FoldersOf(const CDesignDoc& doc) {
  return {doc.GetProgramFolder(), doc.m_preferences.ProjectBaseFolder,
          doc.m_preferences.PreferencesXMLLocation};
}

}  // namespace

CSettingsNewProjectServices::CSettingsNewProjectServices(CDesignDoc& doc,
                                                         SNewProjectShellHooks hooks)
    : m_doc(doc), m_hooks(std::move(hooks)) {}

wxWindow* CSettingsNewProjectServices::Parent() const {
  return m_hooks.parentWindow ? m_hooks.parentWindow() : nullptr;
}

int CSettingsNewProjectServices::RunWelcome(std::string& path, bool& created) {
  // The manager keeps a reference to ui, so ui is declared first and outlives it.
  CDialogNewProjectUi ui(*this);
  CNewProjectManager manager(ui, FoldersOf(m_doc));
  const int result = manager.RunWelcome(path);
  // Result 1 also covers a project that was merely opened; the manager's flag tells the two apart.
  created = result == 1 && manager.WasProjectCreated();
  return result;
}

int CSettingsNewProjectServices::RunNewProject(std::string& path, bool& created) {
  CDialogNewProjectUi ui(*this);
  CNewProjectManager manager(ui, FoldersOf(m_doc));
  const int result = manager.RunNewProject();
  created = result == 1 && manager.WasProjectCreated();
  // After -1 the chosen path is empty or just the typed name, so the caller's path is left alone.
  if (result != -1) path = manager.GetChosenProjectPath();
  return result;
}

bool CSettingsNewProjectServices::RunImportProjectDlg(const std::string& currentLocation,
                                                      bool saveAs, std::string& name,
                                                      std::string& parentFolder) {
  // An empty parentFolder selects the projects folder from the preferences.
  CImportProjectDlg dlg(
      Parent(), parentFolder.empty() ? m_doc.m_preferences.ProjectBaseFolder : parentFolder);
  dlg.m_bSaveAs = saveAs ? 1 : 0;
  dlg.m_strProjectName = name;
  dlg.m_strSourceLocation = currentLocation;
  const int result = runImportDialog ? runImportDialog(dlg) : dlg.ShowModal();
  if (result != wxID_OK) return false;
  name = dlg.m_strProjectName;
  parentFolder = dlg.m_strParentFolder;
  return true;
}

bool CSettingsNewProjectServices::RunTemplateInfoDlg(STemplateInfo& info) {
  CTemplateInfoDlg dlg(Parent());
  dlg.SetFrom(info);
  const int result = runTemplateInfoDialog ? runTemplateInfoDialog(dlg) : dlg.ShowModal();
  if (result != wxID_OK) return false;
  dlg.CopyTo(info);
  return true;
}
