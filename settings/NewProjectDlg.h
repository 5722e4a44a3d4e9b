#pragma once
// The New Project dialog: a borderless picture-skinned window in which the author types a
// project name and picks one of the installation's project templates. OK checks the name and
// the choice; an existing project folder of that name is only marked for replacement after a
// confirmation: the manager unpacks the new project beside it and swaps the two only once that
// succeeded, so the old project and the open one stay untouched until then.
#include <wx/dialog.h>

#include <string>

#include "foundation/RasterImage.h"
#include "settings/ProjectTemplates.h"

class CImageHoverButton;
class wxListCtrl;
class wxSizerItem;
class wxStaticText;
class wxTextCtrl;

class CNewProjectDlg : public wxDialog {
 public:
  enum {
    IDD = 1321,
    IDC_NAME = 1226,
    IDC_EXIT = 1171,
    IDC_CREATE = 1018,
    IDC_LIST = 1436,
    IDC_FOLDER = 1437,
  };
  enum { kCreate = 1, kCancel = 2 };

  // installFolder holds Templates/; new projects go below projectBaseFolder.
  CNewProjectDlg(wxWindow* parent, const std::string& installFolder,
                 const std::string& projectBaseFolder);
  ~CNewProjectDlg() override;

  // Set by the caller before ShowModal.
  std::string m_strProjectName;
  std::string m_strSkinArchivePath;
  // After the run.
  int m_nResult = kCancel;
  CProjectTemplateInfo m_selectedTemplate;
  bool m_bReplaceExisting = false;
  std::string m_strTemplatesFolder;

  int ShowModal() override;
  // What opening does (skin, size and place, templates, the name); once per dialog.
  void Prepare();
  // The accepting steps; true when the dialog may end with Create. Public for tests.
  bool Accept();
  wxListCtrl* GetList() const { return m_pList; }
  wxTextCtrl* GetNameEdit() const { return m_pName; }
  // The line under the list that names the folder the project will be written to.
  wxStaticText* GetFolderLine() const { return m_pFolder; }
  // That folder for the name as typed: the projects folder and the name.
  std::string FolderForName(const std::string& name) const;
  const CProjectTemplateList& GetTemplates() const { return m_templates; }
  // Loads the skin pictures; false (after one message) at the first that fails.
  bool LoadSkinImages();

 private:
  void FillTemplateList(const std::string& category);
  void ShowFolder();
  void Finish(int result);
  bool LoadArchiveImage(const std::string& member, CRasterImage& target);

  std::string m_strProjectBaseFolder;
  CProjectTemplateList m_templates;
  CRasterImage m_background;
  CImageHoverButton* m_pCreate = nullptr;
  CImageHoverButton* m_pExit = nullptr;
  wxTextCtrl* m_pName = nullptr;
  wxListCtrl* m_pList = nullptr;
  wxStaticText* m_pFolder = nullptr;
  wxSizerItem* m_pSizeItem = nullptr;
  bool m_bBusy = false;
  bool m_bPrepared = false;
};
