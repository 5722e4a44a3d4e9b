#pragma once
// The settings dialogs of the quick-action kinds: borderless panels that the Quick Action page
// shows in its frame, each editing the action of its page entry. Loading shows the action's
// fields; saving (when the page is left, and around every Browse) writes the controls back.
// Paths are chosen only through Browse: files are copied into the project first, folders are
// chosen inside it, and both are kept in their stored form (MakeStoredPath).
#include <memory>
#include <string>
#include <vector>

#include <wx/panel.h>

#include "properties/quickaction/QuickActionFlow.h"

class CKWS50Edit;
class wxCheckBox;
class wxChoice;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

class CActionPropsBaseDlg : public wxPanel, public IQuickActionSettings {
 public:
  enum : int {
    IDC_EXIT = 1858, IDC_RUN_NORMAL = 1860, IDC_RUN_MINIMIZED = 1862, IDC_RUN_MAXIMIZED = 1863
  };
  explicit CActionPropsBaseDlg(int templateId) : m_nTemplateId(templateId) {}

  int GetTemplateId() const { return m_nTemplateId; }
  // Set before the window is created; the dialog does not own it.
  void SetAction(CAutorunActionBase* action) { m_pAction = action; }
  CAutorunActionBase* GetAction() const { return m_pAction; }

  // The window as a child of the parent, showing the action's settings.
  bool Create(wxWindow* parent);
  void LoadFromAction();
  void SaveToAction() override;

 protected:
  virtual void CreateControls(wxSizer* top) = 0;
  virtual void LoadControls(CAutorunActionBase& action) = 0;
  virtual void SaveControls(CAutorunActionBase& action) = 0;

  // A labelled read-only path box with its browse button; the button's tooltip as given.
  CKWS50Edit* AddPathRow(wxSizer* top, const wxString& label, int editId, int browseId,
                         const wxString& tooltip, wxWindow** button = nullptr);
  wxTextCtrl* AddTextRow(wxSizer* top, const wxString& label, int editId);
  void AddRunModeButtons(wxSizer* top);
  void AddExitCheck(wxSizer* top);
  void SetRunMode(int32_t mode);
  int32_t GetRunMode() const;
  // The picked file copied into the project and shown in its stored form; resourceType "" for
  // any file. A failed copy is reported and changes nothing.
  void BrowseFile(CKWS50Edit* box, const std::string& resourceType);
  void BrowseFolder(CKWS50Edit* box);

  wxRadioButton* m_pRunMode[3] = {nullptr, nullptr, nullptr};
  wxCheckBox* m_pExit = nullptr;

 private:
  int m_nTemplateId;
  CAutorunActionBase* m_pAction = nullptr;
};

class CActionPropsJumpToPage : public CActionPropsBaseDlg {
 public:
  enum : int { IDD = 1381, IDC_JUMPTYPE = 1052, IDC_PAGE = 1845, IDC_PAGE_LABEL = 1847 };
  CActionPropsJumpToPage() : CActionPropsBaseDlg(IDD) {}
  // A specific-page jump to a page that no longer exists is reported, never replaced quietly.
  int CheckSettings(std::string* message) const override;
  void ApplyRules();

 protected:
  void CreateControls(wxSizer* top) override;
  void LoadControls(CAutorunActionBase& action) override;
  void SaveControls(CAutorunActionBase& action) override;

 private:
  std::vector<std::string> m_pages;
  wxChoice *m_pJumpType = nullptr, *m_pPage = nullptr;
  wxStaticText *m_pPageLabel = nullptr, *m_pMissing = nullptr;
};

class CActionPropsExploreFolder : public CActionPropsBaseDlg {
 public:
  enum : int { IDD = 1384, IDC_FOLDER = 1002, IDC_BROWSE = 1013 };
  CActionPropsExploreFolder() : CActionPropsBaseDlg(IDD) {}

 protected:
  void CreateControls(wxSizer* top) override;
  void LoadControls(CAutorunActionBase& action) override;
  void SaveControls(CAutorunActionBase& action) override;

 private:
  CKWS50Edit* m_pFolder = nullptr;
};

// Open Document, Print Document and Play Multimedia: a file, its browse button, maybe run modes.
class CActionPropsFileDlg : public CActionPropsBaseDlg {
 public:
  enum : int { IDC_FILE = 1865 };

 protected:
  CActionPropsFileDlg(int templateId, int browseId, const char* tooltip, const char* resourceType,
                      bool runModes)
      : CActionPropsBaseDlg(templateId), m_nBrowseId(browseId), m_tooltip(tooltip),
        m_resourceType(resourceType), m_bRunModes(runModes) {}
  void CreateControls(wxSizer* top) override;
  void LoadControls(CAutorunActionBase& action) override;
  void SaveControls(CAutorunActionBase& action) override;
  virtual std::string* FileOf(CAutorunActionBase& action) = 0;

  CKWS50Edit* m_pFile = nullptr;

 private:
  int m_nBrowseId;
  const char* m_tooltip;
  std::string m_resourceType;
  bool m_bRunModes;
};

class CActionPropsOpenDocument : public CActionPropsFileDlg {
 public:
  enum : int { IDD = 1385, IDC_BROWSE = 1864 };
  CActionPropsOpenDocument()
      : CActionPropsFileDlg(IDD, IDC_BROWSE, "Browse for document", "Docs", true) {}

 protected:
  std::string* FileOf(CAutorunActionBase& action) override;
};

class CActionPropsPrintDocument : public CActionPropsFileDlg {
 public:
  enum : int { IDD = 1390, IDC_BROWSE = 1013 };
  CActionPropsPrintDocument() : CActionPropsFileDlg(IDD, IDC_BROWSE, "Browse for file", "Docs", false) {}

 protected:
  std::string* FileOf(CAutorunActionBase& action) override;
};

class CActionPropsPlayMultimedia : public CActionPropsFileDlg {
 public:
  enum : int { IDD = 1389, IDC_BROWSE = 1864 };
  CActionPropsPlayMultimedia() : CActionPropsFileDlg(IDD, IDC_BROWSE, "Browse for file", "", false) {}

 protected:
  std::string* FileOf(CAutorunActionBase& action) override;
};

class CActionPropsRunProgram : public CActionPropsBaseDlg {
 public:
  enum : int {
    IDD = 1391, IDC_FILE = 1865, IDC_BROWSE_FILE = 1864, IDC_ARGS = 1004, IDC_WORKDIR = 1003,
    IDC_BROWSE_FOLDER = 1014
  };
  CActionPropsRunProgram() : CActionPropsBaseDlg(IDD) {}

 protected:
  void CreateControls(wxSizer* top) override;
  void LoadControls(CAutorunActionBase& action) override;
  void SaveControls(CAutorunActionBase& action) override;

 private:
  CKWS50Edit *m_pFile = nullptr, *m_pWorkDir = nullptr;
  wxTextCtrl* m_pArgs = nullptr;
};

// Send Email and View Website: one address and the exit check box.
class CActionPropsAddressDlg : public CActionPropsBaseDlg {
 protected:
  CActionPropsAddressDlg(int templateId, int editId, const char* label)
      : CActionPropsBaseDlg(templateId), m_nEditId(editId), m_label(label) {}
  void CreateControls(wxSizer* top) override;
  void LoadControls(CAutorunActionBase& action) override;
  void SaveControls(CAutorunActionBase& action) override;
  virtual std::string* AddressOf(CAutorunActionBase& action) = 0;

 private:
  int m_nEditId;
  const char* m_label;
  wxTextCtrl* m_pAddress = nullptr;
};

class CActionPropsOpenEmail : public CActionPropsAddressDlg {
 public:
  enum : int { IDD = 1386, IDC_ADDRESS = 1866 };
  CActionPropsOpenEmail() : CActionPropsAddressDlg(IDD, IDC_ADDRESS, "Email address:") {}

 protected:
  std::string* AddressOf(CAutorunActionBase& action) override;
};

class CActionPropsViewWebsite : public CActionPropsAddressDlg {
 public:
  enum : int { IDD = 1387, IDC_ADDRESS = 1867 };
  CActionPropsViewWebsite() : CActionPropsAddressDlg(IDD, IDC_ADDRESS, "Website address:") {}

 protected:
  std::string* AddressOf(CAutorunActionBase& action) override;
};

// None, Play/Pause Background Music and Exit/Close: one line that says what happens.
class CActionPropsTextDlg : public CActionPropsBaseDlg {
 public:
  enum : int { IDD = 1400, IDC_TEXT = 1101 };
  CActionPropsTextDlg() : CActionPropsBaseDlg(IDD) {}
  static std::string TextOf(int32_t type);

 protected:
  void CreateControls(wxSizer* top) override;
  void LoadControls(CAutorunActionBase& action) override;
  void SaveControls(CAutorunActionBase&) override {}

 private:
  wxStaticText* m_pText = nullptr;
};

// The settings dialog object of a kind (no window yet); null for a code without one.
std::unique_ptr<CActionPropsBaseDlg> CreateActionPropsDlg(int32_t kind);
