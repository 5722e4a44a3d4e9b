#pragma once
// The two shell lists that the program places: the resource browser's list, which previews
// the selected file in the main frame and keeps the frame's threads still while files drop
// in, and the Select File dialog's list, which chooses a file when it is activated. Both tell
// their parent the folder they show (KW_EVT_SHELLLIST_FOLDER), so that a folder box beside
// them follows.
#include <string>

#include "resources/ShellListCtrl.h"

// What the resource browser's lists ask of the main frame; the shell installs it.
class IResourceBrowserHost {
 public:
  virtual ~IResourceBrowserHost() = default;
  // An empty path clears the preview.
  virtual void ShowResourcePreview(const std::string& path) = 0;
  virtual void StopWorkerThreads() = 0;
  virtual void RestartWorkerThreads() = 0;
};
// The pointer stays the installer's; null while there is no main frame.
void SetResourceBrowserHost(IResourceBrowserHost* host);
IResourceBrowserHost* GetResourceBrowserHost();

class CResShellListCtrl : public CShellListCtrl {
 public:
  using CShellListCtrl::CShellListCtrl;
  bool DropFiles(const std::vector<std::string>& paths, bool move) override;

 protected:
  void OnFolderChanged(const std::string& folder) override;
  void OnSelectionChanged(CShellListRecord* item) override;
};

// What the Select File dialog offers its lists.
class ISelectFileOwner {
 public:
  virtual ~ISelectFileOwner() = default;
  // The file becomes the dialog's choice and the dialog's OK runs.
  virtual void ChooseFile(const std::string& path) = 0;
  // The file to preview; empty for none.
  virtual void OnFileSelected(const std::string& path) = 0;
};

class CSelFileShellListCtrl : public CShellListCtrl {
 public:
  using CShellListCtrl::CShellListCtrl;
  // Set by the dialog before the list shows a folder; null: the list behaves as the base.
  ISelectFileOwner* m_pOwnerDlg = nullptr;
  // Selects the first file row (not a folder, not the parent row).
  void SelectFirstFile();

 protected:
  bool AllowOpen(CShellListRecord* item) override;
  void OnFolderChanged(const std::string& folder) override;
  void OnSelectionChanged(CShellListRecord* item) override;
};

// Tells the list's parent the folder the list shows.
void NotifyShellListFolder(CShellListCtrl& list);
