#pragma once
// The designer's one modal file picker. The caller names a resource type (and optionally a
// gallery sub-folder, extra patterns, several files, no Gallery tab), runs the dialog and,
// after OK, brings each chosen file into the project through the project's resource manager
// (AddChosenFileToResources). The dialog lists the gallery, the computer and the project on
// tabs and previews the selected file beside them; a path box under them shows the selected
// file and takes a typed path. It returns full paths and copies nothing.
#include <functional>
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/timer.h>

#include "resources/ShellListSubclasses.h"
#include "resources/pickers/SelectFileModel.h"

class CProjectResourceManager;
class CSelFileShellPane;
class wxNotebook;
class wxBookCtrlEvent;
class wxTextCtrl;

// The preview beside the tabs: the resource preview, or what a test installs. show() with an
// empty path clears the preview and stops what it plays. Without a factory the place stays
// empty.
struct SSelectFilePreview {
  std::function<wxWindow*(wxWindow* parent)> create;
  std::function<void(wxWindow* preview, const std::string& path)> show;
};
void SetSelectFilePreview(SSelectFilePreview preview);

class CSelectFileDlg : public wxDialog, public ISelectFileOwner {
 public:
  enum {
    IDD = 158,
    IDC_TAB = 1020,
    IDC_PREVIEW = 8286,
    IDC_PATH = 1022,
    kProjectListId = 107,
    kGalleryListId = 108,
    kComputerPaneId = 109,
    kTitleTimerId = 201,
  };

  explicit CSelectFileDlg(wxWindow* parent);
  ~CSelectFileDlg() override;

  // The caller's settings, read when the dialog opens.
  std::string m_strResourceType;
  std::string m_strGallerySubFolder;
  std::vector<std::string> m_extraPatterns;
  bool m_bMultipleSelection = false;
  bool m_bHideGalleryTab = false;
  // The managers of the project and of the gallery; null: the open document's.
  CProjectResourceManager* m_pProjectResources = nullptr;
  CProjectResourceManager* m_pGalleryResources = nullptr;

  // Builds the tabs and lists; false when a list cannot be made (the dialog does not open).
  bool Initialize();
  int ShowModal() override;
  void EndModal(int code) override;

  // After OK: the chosen files of the active tab in list order (one unless several were
  // allowed). After Cancel the last file selected while browsing.
  const std::vector<std::string>& GetSelectedPaths() const { return m_selectedPaths; }
  // The same joined by "|", for callers that only show it.
  std::string GetSelectedPath() const { return JoinSelectedPaths(m_selectedPaths); }

  // The OK step; true when the dialog may close. The System and Gallery folders are saved
  // first, also when OK is refused.
  bool Accept();
  // Selects the first file of the active tab's list and previews it.
  void SelectFirstFile();
  void RefreshTitle();
  // The path box's text: a file is chosen (the dialog closes with OK), a folder is shown on the
  // System tab, a path that names nothing is refused with a message. True when chosen.
  bool TakeTypedPath();
  // Shows a folder on the System tab.
  void ShowFolder(const std::string& folder);

  // The windows, for tests and the caller's focus.
  wxNotebook* GetTabs() const { return m_pTabs; }
  SelectFileTab GetTabKind(int index) const;
  int FindTab(SelectFileTab kind) const;
  CSelFileShellListCtrl* GetList(SelectFileTab kind) const;
  CSelFileShellListCtrl* GetActiveList() const;
  wxWindow* GetPreview() const { return m_pPreview; }
  wxTextCtrl* GetPathBox() const { return m_pPath; }
  const std::string& GetLastPreviewed() const { return m_strLastPreviewed; }

  // ISelectFileOwner
  void ChooseFile(const std::string& path) override;
  void OnFileSelected(const std::string& path) override;

 private:
  void OnTabChanged(wxBookCtrlEvent& event);
  void OnOk(wxCommandEvent& event);
  void SaveFolders();
  void ShowPathInBox(const std::string& path);
  void KeepOnScreen();
  void SaveState();
  CProjectResourceManager* ProjectResources() const;
  CProjectResourceManager* GalleryResources() const;

  wxNotebook* m_pTabs = nullptr;
  wxWindow* m_pPreview = nullptr;
  wxTextCtrl* m_pPath = nullptr;
  std::string m_strShownPath;
  CSelFileShellListCtrl* m_pProjectList = nullptr;
  CSelFileShellListCtrl* m_pGalleryList = nullptr;
  CSelFileShellPane* m_pComputerPane = nullptr;
  std::vector<SelectFileTab> m_tabs;
  std::vector<std::string> m_selectedPaths;
  std::string m_strLastPreviewed;
  std::string m_strGalleryBase, m_strProjectBase;
  wxTimer m_titleTimer;
  bool m_bInitialized = false;
  bool m_bStateSaved = false;
};

// Brings a chosen file into the project (copied into its type's folder unless it lies in the
// project's folders already) and gives its project-relative path. On failure it shows "Failed
// to add file ..." with the manager's reason over parent and returns false.
[[nodiscard]] bool AddChosenFileToResources(CProjectResourceManager& project,
                                            const std::string& path, std::string& relativePath,
                                            wxWindow* parent);
