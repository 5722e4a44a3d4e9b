#pragma once
// The eight pages of the Publish wizard. Each page keeps its options as members read from the
// project's publish settings, shows them in controls with the dialog's control ids (tests find
// them with FindWindow), checks them on Next, stores them and hands them to the run.
#include <string>

#include <wx/panel.h>

class CBuildPropertySheet;
class CImageFileStatic;
class wxCheckBox;
class wxChoice;
class wxGauge;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

class CPublishWizardPage : public wxPanel {
 public:
  CPublishWizardPage(CBuildPropertySheet& sheet, int pageId);
  int GetPageId() const { return m_nPageId; }
  // The page to go to, or -1 to stay.
  virtual int OnWizardNext() { return -1; }
  virtual int OnWizardBack() { return -1; }
  // Called each time the page is shown: sets the sheet's buttons and the Next label.
  virtual void OnSetActive() {}
  virtual const char* HelpTopic() const { return nullptr; }

 protected:
  // The banner, then the page's own content in the returned sizer.
  wxSizer* Body();
  // Shows an error about a field and puts the focus into it with its text selected.
  void FieldError(wxWindow* field, const std::string& text, const std::string& title);
  CBuildPropertySheet& m_sheet;
  CImageFileStatic* m_banner = nullptr;

 private:
  int m_nPageId;
  wxSizer* m_body = nullptr;
};

class CBuildStartPropPage : public CPublishWizardPage {
 public:
  enum { IDC_CD = 1010, IDC_FOLDER = 1022, IDC_EXE = 1012, IDC_ISO = 1011, IDC_DESCRIPTION = 1620 };
  explicit CBuildStartPropPage(CBuildPropertySheet& sheet);
  int OnWizardNext() override;
  void OnSetActive() override;
  const char* HelpTopic() const override { return "PUBLISH_PROJECT"; }
  int m_nChoice = 0;

 private:
  void ReadChoice();
  void ShowChoice();
  wxRadioButton* m_radio[4] = {};
  wxStaticText* m_description = nullptr;
  bool m_bFirstShow = true;
};

class CBuildToCDPropPage : public CPublishWizardPage {
 public:
  enum {
    IDC_DRIVE = 1010, IDC_BURNPROOF = 1033, IDC_CACHE = 1031, IDC_TIMESTAMP = 1032,
    IDC_VOLUME = 1015, IDC_AUTORUN = 1030, IDC_EXENAME = 1004
  };
  explicit CBuildToCDPropPage(CBuildPropertySheet& sheet);
  int OnWizardNext() override;
  int OnWizardBack() override;
  void OnSetActive() override;
  const char* HelpTopic() const override { return "PUBLISH_CDROM"; }
  void FillDriveList();
  void OnDriveSelected();

  std::string m_strDrive;
  long m_nDriveIndex = -1;

 private:
  wxChoice* m_drives = nullptr;
  wxCheckBox *m_burnProof = nullptr, *m_cache = nullptr, *m_timeStamp = nullptr, *m_autorun = nullptr;
  wxTextCtrl *m_volume = nullptr, *m_exe = nullptr;
};

class CBuildToFolderPropPage : public CPublishWizardPage {
 public:
  enum {
    IDC_FOLDER = 1002, IDC_BROWSE = 1003, IDC_AUTORUN = 1030, IDC_TIMESTAMP = 1624,
    IDC_EXENAME = 1004, IDC_OBSCURE = 1835, IDC_DATAFOLDER = 1836, IDC_DATAFOLDER_LABEL = 1837
  };
  explicit CBuildToFolderPropPage(CBuildPropertySheet& sheet);
  int OnWizardNext() override;
  int OnWizardBack() override;
  void OnSetActive() override;
  const char* HelpTopic() const override { return "PUBLISH_FOLDER"; }

 private:
  void EnableDataFolder();
  wxTextCtrl *m_folder = nullptr, *m_exe = nullptr, *m_dataFolder = nullptr;
  wxCheckBox *m_autorun = nullptr, *m_timeStamp = nullptr, *m_obscure = nullptr;
  wxStaticText* m_dataFolderLabel = nullptr;
};

class CBuildToISOImagePropPage : public CPublishWizardPage {
 public:
  enum { IDC_IMAGE = 1012, IDC_BROWSE = 1003, IDC_AUTORUN = 1030, IDC_TIMESTAMP = 1032,
         IDC_EXENAME = 1004, IDC_VOLUME = 1015 };
  explicit CBuildToISOImagePropPage(CBuildPropertySheet& sheet);
  int OnWizardNext() override;
  int OnWizardBack() override;
  void OnSetActive() override;
  const char* HelpTopic() const override { return "PUBLISH_ISO"; }

 private:
  wxTextCtrl *m_image = nullptr, *m_exe = nullptr, *m_volume = nullptr;
  wxCheckBox *m_autorun = nullptr, *m_timeStamp = nullptr;
};

class CBuildToSelfExtractingZipFilePropPage : public CPublishWizardPage {
 public:
  enum { IDC_FILE = 1002, IDC_BROWSE = 1003, IDC_PROGRESS = 1509, IDC_TITLE = 1065,
         IDC_TITLE_LABEL = 1623, IDC_ENCRYPT = 1591, IDC_AUTORUN = 1030 };
  explicit CBuildToSelfExtractingZipFilePropPage(CBuildPropertySheet& sheet);
  int OnWizardNext() override;
  int OnWizardBack() override;
  void OnSetActive() override;
  const char* HelpTopic() const override { return "PUBLISH_COMPRESSED_EXECUTABLE"; }

 private:
  void EnableTitle();
  wxTextCtrl *m_file = nullptr, *m_title = nullptr;
  wxCheckBox *m_progress = nullptr, *m_encrypt = nullptr, *m_autorun = nullptr;
  wxStaticText* m_titleLabel = nullptr;
};

class CBuiltToCDDuplicationPage : public CPublishWizardPage {
 public:
  explicit CBuiltToCDDuplicationPage(CBuildPropertySheet& sheet);
  int OnWizardNext() override;
  int OnWizardBack() override;
  void OnSetActive() override;
};

class CBuildProgressPropPage : public CPublishWizardPage {
 public:
  enum { IDC_PROGRESS = 1375, IDC_STATUS = 1376, IDC_ELAPSED = 1379, IDC_BLOCKS = 1380, IDC_TRACK = 1381 };
  explicit CBuildProgressPropPage(CBuildPropertySheet& sheet);
  int OnWizardNext() override;
  void OnSetActive() override;
  wxGauge* m_gauge = nullptr;
  wxStaticText *m_status = nullptr, *m_elapsed = nullptr, *m_blocks = nullptr, *m_track = nullptr;
  bool m_bFirstShow = true;
};

class CBuildFinishedPropPage : public CPublishWizardPage {
 public:
  enum { IDC_HEADING = 1383, IDC_MESSAGE = 1378, IDC_DETAIL = 1379, IDC_OPEN_FOLDER = 1627, IDC_NOTES = 1628 };
  explicit CBuildFinishedPropPage(CBuildPropertySheet& sheet);
  void OnSetActive() override;
  // Close: stores the check box and opens the output folder when asked and it still exists;
  // a folder the desktop cannot open is reported with the reason.
  void OnClose();
  // The folder that holds what the run made: the folder target's folder, the ISO image's or
  // the executable's folder; empty for a disc.
  std::string OutputFolder() const;

 private:
  wxStaticText *m_heading = nullptr, *m_message = nullptr, *m_detail = nullptr;
  wxCheckBox* m_openFolder = nullptr;
  wxTextCtrl* m_notes = nullptr;  // the run's publish log: what some reader sees differently
};
