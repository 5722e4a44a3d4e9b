/*
 * Drives two flows that end in a new or opened project: the Welcome loop and the shorter run for a
 * new project. Both load the template defaults first, and dialogs, document opening and unpacking
 * go through m_ui. The steps hand results on through members: m_strChosenProjectPath holds the
 * typed name after the dialog and becomes the project file's path once unpacking succeeded, so
 * RequestNewProject must run before CreateProjectFromTemplate. Internally -1 means cancelled or
 * failed; it brings the Welcome screen back but ends the shorter run.
 */
#include "settings/NewProjectManager.h"

#include <filesystem>

#include "foundation/Paths.h"
#include "foundation/XmlDocument.h"
#include "foundation/XmlValues.h"
#include "settings/ProjectLocation.h"

namespace {

// Indexed by the enumerators kName to kURL, so both lists must keep the same order. The strings
// are also the element names in the defaults file: after renaming one, values saved under the old
// name are no longer read.
constexpr const char* kDefaultNames[CNewProjectManager::kDefaultCount] = {
    "Name", "CompanyName", "Address", "Phone", "Fax", "Email", "URL"};

}  // namespace

CNewProjectManager::CNewProjectManager(INewProjectUi& ui, SNewProjectFolders folders)
    : m_ui(ui), m_folders(std::move(folders)) {}

std::string CNewProjectManager::GetTemplatePrefsPath() const {
  return RemoveTrailingSeparators(StoredToNativePath(m_folders.preferencesFolder)) +
         "/_templateprefs.xml";
}

// With no recent project the result is a message text, not a path, so it must be compared with
// kNoLastProject before it is opened, as the restore choice does.
std::string CNewProjectManager::FindLastProjectPath() {
  const std::vector<std::string> recent = m_ui.GetRecentProjects();
  return recent.empty() ? std::string(kNoLastProject) : recent.front();
}

int CNewProjectManager::RunWelcome(std::string& path) {
  // Looked up once before the loop, so Restore keeps aiming at the same project however often the
  // screen returns, while RunWelcomeChoice reads the recent list afresh for display.
  m_strLastProjectPath = FindLastProjectPath();
  LoadTemplateDefaults();
  int result;
  do {
    result = RunWelcomeChoice();
  } while (result == -1);
  path = m_strChosenProjectPath;
  // Lost, the defaults only make the next new project start from the template's own values.
  if (result != 2) (void)SaveTemplateDefaults();
  return result;
}

int CNewProjectManager::RunWelcomeChoice() {
  const std::vector<std::string> recent = m_ui.GetRecentProjects();
  const std::string first = recent.empty() ? std::string() : recent.front();
  const int choice = m_ui.ShowWelcomeScreen(
      first, first.empty(), RemoveTrailingSeparators(m_folders.installFolder) + "/Data/intro.qzp");
  switch (choice) {
    case 0:
      if (RequestNewProject() == -1) return -1;
      return CreateProjectFromTemplate();
    case 1: {
      std::string opened;
      if (!m_ui.PromptOpenProject(opened)) return -1;
      m_strChosenProjectPath = opened;
      m_bCreated = false;
      return 1;
    }
    case 2:
      if (m_strLastProjectPath != kNoLastProject && m_ui.OpenDocument(m_strLastProjectPath)) {
        m_strChosenProjectPath = m_strLastProjectPath;
        m_bCreated = false;
        return 1;
      }
      // Nothing was opened: the path is emptied so that no name from an earlier failed creation
      // stays in it, and -1 shows the Welcome screen again.
      m_strChosenProjectPath.clear();
      return -1;
    case 3:
      return 2;
    default:
      return 0;
  }
}

int CNewProjectManager::RequestNewProject() {
  m_nNewProject = 1;
  std::string name = "My Project", archive;
  bool replace = false;
  const int result = m_ui.RunNewProjectDialog(name, archive, replace);
  if (result == 1) {
    m_strTemplateArchivePath = archive;
    m_strChosenProjectPath = name;
    m_bReplaceExisting = replace;
    m_bAccepted = 1;
    return 1;
  }
  return result == 2 ? -1 : 0;
}

int CNewProjectManager::CreateProjectFromTemplate() {
  if (m_nNewProject != 1) return 0;
  const std::string name = m_strChosenProjectPath;
  const std::string base =
      RemoveTrailingSeparators(StoredToNativePath(m_folders.projectBaseFolder));
  std::string folder;
  // The dialog checked the name already; a folder outside the projects folder is never made.
  if (!ProjectFolderBelow(base, name, folder)) return -1;
  std::string projectFile;
  std::error_code ec;
  bool ok;
  // symlink_status looks at the entry itself, so a link whose target is missing also counts as
  // existing.
  if (m_bReplaceExisting && std::filesystem::exists(std::filesystem::symlink_status(folder, ec))) {
    // The old project stays until the new one is completely unpacked beside it.
    std::string staged;
    ok = ReplaceFolderWith(folder, [&](const std::string& tempParent) {
      return m_ui.UnpackProjectArchive(m_strTemplateArchivePath, name, tempParent, staged);
    });
    // The staged path lies in the temporary folder, which is gone by now, so just its file name is
    // kept: for the name Kit, Kit.kw6 is appended to the final folder.
    if (ok) projectFile = folder + "/" + NameOfPath(staged);
  } else {
    ok = m_ui.UnpackProjectArchive(m_strTemplateArchivePath, name, base, projectFile);
  }
  if (!ok) return -1;
  m_strChosenProjectPath = projectFile;
  m_bCreated = true;
  return 1;
}

int CNewProjectManager::RunNewProject() {
  LoadTemplateDefaults();
  // Cancelling leaves before the save, whereas a failed creation still saves the defaults.
  if (RequestNewProject() == -1) return -1;
  const int result = CreateProjectFromTemplate();
  // Lost, the defaults only make the next new project start from the template's own values.
  (void)SaveTemplateDefaults();
  return result;
}

int CNewProjectManager::LoadTemplateDefaults() {
  CXmlDocument doc;
  // A file that cannot be loaded is no error: the defaults keep their present values and the
  // result is 1 either way.
  if (!doc.LoadFromFile(GetTemplatePrefsPath()) || !doc.FindElement("TemplateDefaults")) return 1;
  for (int i = 0; i < kDefaultCount; ++i) {
    // Rewinds before each lookup, so that reading does not depend on the order of the elements in
    // the file.
    doc.ResetChildPosition();
    XmlReadString(doc, kDefaultNames[i], m_templateDefaults[size_t(i)]);
  }
  return 1;
}

bool CNewProjectManager::SaveTemplateDefaults() {
  CXmlDocument doc;
  if (!doc.AddElement("TemplateDefaults")) return false;
  for (int i = 0; i < kDefaultCount; ++i)
    XmlWriteString(doc, kDefaultNames[i], m_templateDefaults[size_t(i)]);
  return doc.SaveToFile(GetTemplatePrefsPath());
}
