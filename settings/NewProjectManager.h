#pragma once
// Carries the author from the Welcome screen, or from File > New, to a project that is open
// or ready to be opened: shows the Welcome screen and the New Project dialog, carries out the
// choice, unpacks the chosen template into a project folder of its own and keeps the template
// defaults file "_templateprefs.xml". It shows nothing itself: what it shows and opens comes
// through INewProjectUi, so that the flow runs headless behind fakes.
#include <array>
#include <string>
#include <vector>

class INewProjectUi {
 public:
  virtual ~INewProjectUi() = default;
  // The Welcome screen: 0 Create, 1 Open, 2 Restore, 3 Exit; anything else ends it otherwise.
  virtual int ShowWelcomeScreen(const std::string& lastProject, bool noLastProject,
                                const std::string& imageArchive) = 0;
  // The New Project dialog, preset with name: 1 create (name, the template's archive and
  // whether the author agreed to replace an existing project folder of that name), 2 cancel.
  virtual int RunNewProjectDialog(std::string& name, std::string& templateArchive,
                                  bool& replaceExisting) = 0;
  // The Open Project dialog; it opens the chosen project itself. True when one was opened,
  // with its path.
  virtual bool PromptOpenProject(std::string& path) = 0;
  // Recent projects that still exist, most recent first.
  virtual std::vector<std::string> GetRecentProjects() = 0;
  [[nodiscard]] virtual bool OpenDocument(const std::string& path) = 0;
  // Unpacks a template into parentFolder/name/ with the project file name.kw6 (reporting its
  // own failures); the project file's path on success.
  [[nodiscard]] virtual bool UnpackProjectArchive(const std::string& archive,
                                                  const std::string& name,
                                                  const std::string& parentFolder,
                                                  std::string& projectFile) = 0;
};

struct SNewProjectFolders {
  std::string installFolder;      // holds Data/ and Templates/
  std::string projectBaseFolder;  // new projects are created below it
  std::string preferencesFolder;  // holds "_templateprefs.xml"
};

class CNewProjectManager {
 public:
  enum { kName, kCompanyName, kAddress, kPhone, kFax, kEmail, kURL, kDefaultCount };
  static constexpr const char* kNoLastProject = "No last project available to edit.";

  CNewProjectManager(INewProjectUi& ui, SNewProjectFolders folders);
  virtual ~CNewProjectManager() = default;

  // 1 a project was created or opened, 2 Exit, 0 the Welcome screen ended otherwise; path
  // receives the chosen project path in every case.
  int RunWelcome(std::string& path);
  // 1 the project was created, -1 cancelled or failed.
  int RunNewProject();

  const std::string& GetChosenProjectPath() const { return m_strChosenProjectPath; }
  // Set once the New Project dialog was accepted, also when the creation then failed.
  bool IsAccepted() const { return m_bAccepted != 0; }
  // Whether the project the run ended with was created by it (not opened after a failed
  // creation): what the caller needs to tell a new project from an opened one.
  bool WasProjectCreated() const { return m_bCreated; }
  const std::string& GetLastProjectPath() const { return m_strLastProjectPath; }
  std::string GetTemplatePrefsPath() const;

  std::array<std::string, kDefaultCount> m_templateDefaults;

 private:
  std::string FindLastProjectPath();
  int LoadTemplateDefaults();
  [[nodiscard]] bool SaveTemplateDefaults();
  int RunWelcomeChoice();
  int RequestNewProject();
  int CreateProjectFromTemplate();

  INewProjectUi& m_ui;
  SNewProjectFolders m_folders;
  std::string m_strLastProjectPath;
  std::string m_strChosenProjectPath;
  std::string m_strTemplateArchivePath;
  int m_nNewProject = 0;
  int m_bAccepted = 0;
  bool m_bReplaceExisting = false;
  bool m_bCreated = false;
};
