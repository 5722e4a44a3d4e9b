#pragma once
// The pages of the project's settings sheets. Each page holds its values as members that the
// sheet fills before the run and reads after OK; ShowValues puts them into the controls and
// ReadValues takes them back (with validate, a field out of range shows its message, takes the
// focus and keeps the page).
#include <array>
#include <string>
#include <vector>

#include <wx/panel.h>

#include "builder/MissingTech.h"
#include "settings/project/ProjectSettingsRules.h"

class CDesignDoc;
class wxBitmapButton;
class wxButton;
class wxCheckBox;
class wxCheckListBox;
class wxChoice;
class wxColourPickerCtrl;
class wxListCtrl;
class wxListEvent;
class wxPropertyGrid;
class wxPGProperty;
class wxRadioButton;
class wxSpinButton;
class wxStaticText;
class wxTextCtrl;

// The files a sheet's Add buttons copied into the resource folders; Cancel removes them.
class CResourceCopyLog {
 public:
  explicit CResourceCopyLog(CDesignDoc& doc) : m_doc(doc) {}
  CDesignDoc& Doc() const { return m_doc; }
  // Adds the file to the project's resources; on failure shows the message and returns false.
  [[nodiscard]] bool AddFile(wxWindow* parent, const std::string& path, std::string& relative);
  // Runs the file picker, then adds the one chosen file; false on Cancel or failure.
  bool ChooseAndAdd(wxWindow* parent, const std::string& type, const std::string& subFolder,
                    std::string& relative);
  void RemoveCopies();
  const std::vector<std::string>& Copies() const { return m_copies; }

 private:
  CDesignDoc& m_doc;
  std::vector<std::string> m_copies;  // full paths of files that did not exist before
};

// A number edit with its spin button.
class CNumberField {
 public:
  // Adds the edit and the spin to the sizer.
  void Create(wxWindow* parent, wxSizer* sizer, int minimum, int maximum, int width = 60);
  void SetValue(int value);
  // The value; with validate, out of range or no number shows the message and focuses the edit.
  bool GetValue(int& value, bool validate) const;
  void Enable(bool enable);
  wxTextCtrl* Edit() const { return m_edit; }

 private:
  wxTextCtrl* m_edit = nullptr;
  wxSpinButton* m_spin = nullptr;
  int m_min = 0, m_max = 0;
};

class CProjectSettingsPage : public wxPanel {
 public:
  CProjectSettingsPage(wxWindow* parent, const char* helpTopic);
  virtual void ShowValues() = 0;
  virtual bool ReadValues(bool validate) = 0;
  // Called when the page is left or the sheet closes with OK; false keeps the page.
  virtual bool LeavePage() { return ReadValues(true); }
  const char* HelpTopic() const { return m_helpTopic; }

 protected:
  wxBitmapButton* MakeBrowseButton(wxWindow* parent);

 private:
  const char* m_helpTopic;
};

// ---- Project Settings ----

class CProjPropWindow : public CProjectSettingsPage {
 public:
  CProjPropWindow(wxWindow* parent, CResourceCopyLog& copies);
  void ShowValues() override;
  bool ReadValues(bool validate) override;

  void OnPresetChanged();
  void MatchPreset();
  void UpdateStyleControls();
  void UpdateIconControls();
  void OnBrowseMask();
  void OnBrowseIcon();

  SProjectWindowValues m_values;
  int m_nKeptResizable = 0;

  wxTextCtrl* m_title = nullptr;
  CNumberField m_width, m_height;
  wxChoice* m_preset = nullptr;
  wxCheckBox *m_resizable = nullptr, *m_movable = nullptr, *m_onTop = nullptr;
  std::array<wxRadioButton*, 5> m_styles{};
  wxColourPickerCtrl* m_fill = nullptr;
  wxTextCtrl* m_mask = nullptr;
  wxBitmapButton* m_maskBrowse = nullptr;
  wxCheckBox* m_fitMask = nullptr;
  wxCheckBox* m_customIcon = nullptr;
  wxTextCtrl* m_icon = nullptr;
  wxBitmapButton* m_iconBrowse = nullptr;
  std::array<wxRadioButton*, 3> m_taskbar{};

 private:
  CResourceCopyLog& m_copies;
  bool m_bShowing = false;
};

class CProjPropVersionPage : public CProjectSettingsPage {
 public:
  explicit CProjPropVersionPage(wxWindow* parent);
  void ShowValues() override;
  bool ReadValues(bool validate) override;
  void OnReplaceVersionClicked();

  SVersionValues m_values;
  wxCheckBox* m_replace = nullptr;
  std::array<CNumberField, 4> m_fileVer, m_productVer;
  std::array<wxTextCtrl*, 7> m_texts{};  // company, product, description, copyright,
                                         // trademarks, private build, special build
 private:
  std::vector<wxWindow*> m_dependents;
};

class CProjPropAdvanced : public CProjectSettingsPage {
 public:
  explicit CProjPropAdvanced(wxWindow* parent);
  void ShowValues() override;
  bool ReadValues(bool validate) override;

  SAdvancedValues m_values;
  std::array<wxRadioButton*, 3> m_methods{};  // in code order: automatic, speed, memory
  wxCheckBox* m_disableNTAudio = nullptr;
};

// ---- Audio Settings and Startup Movie ----

class CProjPropBGAudioPg : public CProjectSettingsPage {
 public:
  CProjPropBGAudioPg(wxWindow* parent, CResourceCopyLog& copies);
  ~CProjPropBGAudioPg() override;
  void ShowValues() override;
  bool ReadValues(bool validate) override;

  // The page's own operations, as its buttons run them.
  void AddTracks();
  void DeleteSelected(bool fromKey);
  void MoveSelected(int step);
  void Play();
  void Stop();
  // The selected rows dropped on dropRow (-1: the end).
  void DropSelectedOn(int dropRow);
  void UpdateButtons();
  std::vector<int> SelectedRows() const;
  void SelectOnly(const std::vector<int>& rows);

  std::vector<std::string> m_tracks;
  int m_nVolume = 0, m_nRepeat = 0, m_nPlayMode = -1;

  wxListCtrl* m_list = nullptr;
  wxButton *m_add = nullptr, *m_delete = nullptr, *m_up = nullptr, *m_down = nullptr,
           *m_play = nullptr, *m_stop = nullptr;
  CNumberField m_volume;
  wxCheckBox* m_repeat = nullptr;
  std::array<wxRadioButton*, 2> m_modes{};

 private:
  void AddRow(const std::string& track);
  std::vector<SMusicRow> Rows() const;
  void SetRows(const std::vector<SMusicRow>& rows);
  void RebuildTracks();
  void OnBeginDrag(wxListEvent& e);
  void OnDragMotion(wxMouseEvent& e);
  void OnDragEnd(wxMouseEvent& e);
  // Ends a drag without a drop: the capture (unless the system took it: the toolkit is still
  // dropping it), the cursor and the drop highlight go.
  void StopDragging(bool captureLost = false);
  int RowAt(const wxPoint& screen) const;

  CResourceCopyLog& m_copies;
  bool m_bDragging = false;
  int m_nDropRow = -1;
  bool m_bPreviewing = false;
};

class CProjPropDefaults : public CProjectSettingsPage {
 public:
  CProjPropDefaults(wxWindow* parent, CResourceCopyLog& copies);
  void ShowValues() override;
  bool ReadValues(bool validate) override;
  void Browse(bool click);

  SSoundEffectValues m_values;
  wxTextCtrl *m_click = nullptr, *m_over = nullptr;
  CNumberField m_volume;

 private:
  CResourceCopyLog& m_copies;
};

class CProjPropIntroVideo : public CProjectSettingsPage {
 public:
  CProjPropIntroVideo(wxWindow* parent, CResourceCopyLog& copies);
  void ShowValues() override;
  bool ReadValues(bool validate) override;
  bool LeavePage() override;
  void OnPlayMovieClicked();
  void UpdateDependentControls();
  void OnBrowse();

  SIntroVideoValues m_values;
  wxCheckBox* m_playMovie = nullptr;
  std::array<wxRadioButton*, 2> m_types{};
  wxTextCtrl* m_file = nullptr;
  std::array<wxRadioButton*, 3> m_windowModes{};
  CNumberField m_windowWidth, m_windowHeight;
  std::array<wxRadioButton*, 5> m_sizeModes{};
  CNumberField m_movieWidth, m_movieHeight;
  wxCheckBox *m_skip = nullptr, *m_titleBar = nullptr, *m_border = nullptr;
  wxTextCtrl* m_titleText = nullptr;
  wxColourPickerCtrl* m_background = nullptr;

 private:
  CResourceCopyLog& m_copies;
  std::vector<wxWindow*> m_all;  // every control but the play check box
};

// ---- Dependencies ----

class CProjSettingsMissingTech : public CProjectSettingsPage {
 public:
  CProjSettingsMissingTech(wxWindow* parent, const CDetectorModuleList& modules,
                           const CMissingTechnologyList& required);
  void ShowValues() override;
  bool ReadValues(bool validate) override { return true; }
  void OnSelectionChanged();
  // A grid item's new value, by its label.
  void OnGridValue(const std::string& label, const wxVariant& value);

  CDependencyEntries m_entries;
  wxCheckListBox* m_list = nullptr;
  wxPropertyGrid* m_grid = nullptr;

 private:
  void FillList();
};

class CProjSettingsMTDialog : public CProjectSettingsPage {
 public:
  CProjSettingsMTDialog(wxWindow* parent, CResourceCopyLog& copies);
  void ShowValues() override;
  bool ReadValues(bool validate) override;
  void UpdateHelpControls();
  void OnBrowse();

  CMissingTechManager m_values;  // the texts only
  wxTextCtrl *m_title = nullptr, *m_message = nullptr, *m_abort = nullptr,
             *m_continue = nullptr, *m_helpText = nullptr, *m_helpLink = nullptr;
  wxCheckBox* m_showHelp = nullptr;

 private:
  CResourceCopyLog& m_copies;
  std::vector<wxWindow*> m_helpControls;
};
