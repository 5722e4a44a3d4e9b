#pragma once
// The seventeen pages of the Preferences dialog over a staged copy of the preferences, and the
// run of the dialog from the frame. Most pages are one table of rows (check box, number field
// with its spin, colour, list, radio group); the Folders, File Associations, Spell Checker and
// Updates pages add controls of their own.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "document/MediaEditorManager.h"
#include "settings/prefs/PrefsModel.h"

class CAppPreferences;
class CPreferencesDlg;
class wxCheckBox;
class wxEditableListBox;
class wxRadioButton;
class wxSizer;
class wxSpinButton;
class wxTextCtrl;
class wxWindow;

// A number of the staged preferences as a control shows it.
struct CPrefsField {
  std::function<int(const CAppPreferences&)> get;
  std::function<void(CAppPreferences&, int)> set;
};

struct CPrefsRow {
  enum Kind { Check, Number, Colour, Choice, Radio };
  Kind kind = Check;
  std::string label;
  CPrefsField field;
  std::vector<std::pair<std::string, int>> items;  // Choice and Radio: caption, value
  int min = 0, max = 0;                            // Number: the spin's range
  bool validated = false;                          // Number: OK refuses a value outside the range
  std::string suffix;                              // Number: the label after the field
  // Choice: a value not in the list shows the first item and is kept until the author picks
  // one; otherwise such a value is clamped into the list.
  bool keepUnlisted = false;
  // The row is enabled only while row enabledBy (a check box or radio group of this page)
  // holds enabledValue.
  int enabledBy = -1;
  int enabledValue = 1;
};

class CPrefsTablePage : public CSAPrefsSubDlg {
 public:
  CPrefsTablePage(CAppPreferences& prefs, std::string helpTopic, std::vector<CPrefsRow> rows);
  bool TakeValues(std::string& message) override;

  // The controls of a row (tests): the check box, the field's edit, the colour picker, the
  // list, or the radio button of an item.
  wxWindow* GetControl(size_t row, size_t item = 0) const;
  size_t RowCount() const { return m_rows.size(); }

 protected:
  wxWindow* BuildWindow(wxWindow* parent) override;
  // Controls below the table; the sizer is the page's.
  virtual void AddExtraControls(wxWindow* panel, wxSizer* sizer) {}
  void UpdateEnabling();
  // After UpdateEnabling: controls of the page's own follow the rows.
  virtual void UpdateExtraEnabling() {}
  int ShownValue(size_t row) const;

  CAppPreferences& m_prefs;

 private:
  struct Controls {
    wxWindow* main = nullptr;
    wxSpinButton* spin = nullptr;
    std::vector<wxRadioButton*> radios;
    std::vector<wxWindow*> labels;
    bool touched = false;
  };
  std::vector<CPrefsRow> m_rows;
  std::vector<Controls> m_controls;
};

class CPrefsFoldersPage : public CPrefsTablePage {
 public:
  explicit CPrefsFoldersPage(CAppPreferences& prefs);
  bool TakeValues(std::string& message) override;
  bool ValidatePage(std::string& message) override;
  bool CommitPage(std::string& message) override;
  wxTextCtrl* GetEdit(int index) const { return m_edits[index]; }

 protected:
  void AddExtraControls(wxWindow* panel, wxSizer* sizer) override;

 private:
  wxTextCtrl* m_edits[3] = {};
};

class CPrefsFileAssocPage : public CPrefsTablePage {
 public:
  explicit CPrefsFileAssocPage(CAppPreferences& prefs);
  bool TakeValues(std::string& message) override;
  bool ValidatePage(std::string& message) override;
  void OnOK() override;
  wxTextCtrl* GetEdit() const { return m_pEdit; }

 protected:
  void AddExtraControls(wxWindow* panel, wxSizer* sizer) override;

 private:
  wxTextCtrl* m_pEdit = nullptr;
  std::string m_strText;
  // The parsed list waits here until every page has accepted.
  CMediaEditorManager m_parsed;
};

class CPrefsSpellCheckerPage : public CPrefsTablePage {
 public:
  explicit CPrefsSpellCheckerPage(CAppPreferences& prefs);
  bool TakeValues(std::string& message) override;
  void OnOK() override;
  wxTextCtrl* GetCustomEdit() const { return m_pCustom; }
  wxEditableListBox* GetDictionaryList() const { return m_pList; }

 protected:
  void AddExtraControls(wxWindow* panel, wxSizer* sizer) override;

 private:
  wxTextCtrl* m_pCustom = nullptr;
  wxEditableListBox* m_pList = nullptr;
};

class CPrefsUpdatesPage : public CPrefsTablePage {
 public:
  enum : int { IDC_CONNECTION = 1575 };
  explicit CPrefsUpdatesPage(CAppPreferences& prefs);
  wxWindow* GetConnectionButton() const { return m_pConnection; }

 protected:
  void AddExtraControls(wxWindow* panel, wxSizer* sizer) override;
  void UpdateExtraEnabling() override;

 private:
  wxWindow* m_pConnection = nullptr;
};

// Opens the desktop's connection settings for the Updates page's button over its parent; true
// when they opened. The shell installs the update launcher's; the default asks the desktop
// directly.
std::function<bool(wxWindow* parent)>& ConnectionSettingsOpener();

// The pages in the order of the tree, made over one staged preferences object.
class CPreferencesPages {
 public:
  enum Index {
    kBuild,
    kDocument,
    kEnvironment,
    kGuidelines,
    kGrid,
    kProjectSize,
    kRulers,
    kFolders,
    kDragDrop,
    kDropOnPage,
    kDropOnObject,
    kFileAssociations,
    kResourcePreview,
    kScriptEditor,
    kSpellChecker,
    kStartup,
    kUpdates,
    kCount
  };
  explicit CPreferencesPages(CAppPreferences& staged);
  void Register(CPreferencesDlg& dlg);
  CSAPrefsSubDlg& Page(int index) { return *m_pages[index]; }
  template <class T>
  T& PageAs(int index) {
    return dynamic_cast<T&>(*m_pages[index]);
  }
  static const char* Caption(int index);

 private:
  std::vector<std::unique_ptr<CSAPrefsSubDlg>> m_pages;
};

// The dialog from the frame: the preferences reloaded from their file into a staged copy, the
// pages over it, the dialog run from startPage; on OK the values go into live (which is not
// saved here) and lastPage becomes the page last selected. Nothing without OK.
std::optional<CPrefsChanges> RunPreferencesDialog(wxWindow* parent, CAppPreferences& live,
                                                  int startPage, int& lastPage);
