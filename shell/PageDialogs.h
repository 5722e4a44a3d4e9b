#pragma once
// The page commands' small dialogs: Goto Page, Insert Page and Organize Pages. Each only
// collects values; the command carries them out. COrganizePagesList is the Organize Pages
// dialog's model, so that its rules and the way its result reaches the document are tested
// without a display.
#include <string>
#include <vector>

#include <wx/dialog.h>

#include "shell/EditCommands.h"

class CDesignDoc;
class CKivraMenuPage;
class wxButton;
class wxChoice;
class wxListBox;
class wxOwnerDrawnComboBox;
class wxRadioButton;
class wxTextCtrl;

class CGoToPageDlg : public wxDialog {
 public:
  enum : int { IDD = 387, IDC_PAGE = 1017 };
  CGoToPageDlg(wxWindow* parent, const CDesignDoc& doc);

  std::string m_strPageName;
  int m_nChosenIndex = -1;
  int m_bFound = 0;

  bool TransferDataToWindow() override;
  wxOwnerDrawnComboBox* GetPageBox() const { return m_pPage; }
  // The first page, in page-table order, of exactly that name; -1 when none.
  static int FindPage(const CDesignDoc& doc, const std::string& name);

 private:
  void OnOk(wxCommandEvent& event);
  const CDesignDoc& m_doc;
  wxOwnerDrawnComboBox* m_pPage = nullptr;
};

class CInsertPageDlg : public wxDialog {
 public:
  enum : int {
    IDD = 400,
    IDC_BEFORE = 1805,
    IDC_AFTER = 1806,
    IDC_REFERENCE = 1807,
    IDC_BLANK = 1808,
    IDC_FILE_TYPE = 1809,
    IDC_COPY = 1810,
    IDC_FILE = 1811,
    IDC_BROWSE = 1812,
    IDC_SOURCE = 1813,
    IDC_HELP_BUTTON = 1051,
  };
  CInsertPageDlg(wxWindow* parent, const CDesignDoc& doc);

  int m_nType = 0;          // 0 blank page, 1 exported page file, 2 copy of a page
  std::string m_strFile;
  int m_nPosition = 0;      // 0 before, 1 after
  int m_nSourceIndex = -1;
  int m_nReferenceIndex = -1;

  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;
  // The command's choice from the dialog's values.
  SInsertPageChoice GetChoice() const;
  // Why OK is refused for these values; empty when it is not.
  static std::string Refusal(int type, const std::string& file);

 private:
  void EnableByType();
  void OnBrowse(wxCommandEvent& event);
  void OnOk(wxCommandEvent& event);

  const CDesignDoc& m_doc;
  wxRadioButton *m_pBefore = nullptr, *m_pAfter = nullptr;
  wxRadioButton *m_pBlank = nullptr, *m_pFileType = nullptr, *m_pCopy = nullptr;
  wxChoice *m_pReference = nullptr, *m_pSource = nullptr;
  wxTextCtrl* m_pFile = nullptr;
  wxButton* m_pBrowse = nullptr;
};

// The pages as Organize Pages shows and edits them: their order, new names and removals.
class COrganizePagesList {
 public:
  struct Entry {
    int slot;          // the page's slot when the dialog opened
    std::string name;  // its name now
  };
  explicit COrganizePagesList(const CDesignDoc& doc);

  const std::vector<Entry>& Entries() const { return m_entries; }
  int Count() const { return int(m_entries.size()); }
  bool CanMoveUp(int index) const { return index > 0 && index < Count(); }
  bool CanMoveDown(int index) const { return index >= 0 && index < Count() - 1; }
  // A project keeps at least one page.
  bool CanRemove(int index) const { return index >= 0 && index < Count() && Count() > 1; }
  bool MoveUp(int index);
  bool MoveDown(int index);
  bool Remove(int index);
  // Why the name is refused for the entry (empty, or another page's name in any case); empty
  // when it is taken.
  std::string RenameRefusal(int index, const std::string& name) const;
  bool Rename(int index, const std::string& name);
  bool IsChanged() const { return m_bChanged; }
  // The first entry whose name begins with prefix, without regard to case; 0 when none.
  int FindStart(const std::string& prefix) const;

  // Carries the edits out on the document, each one undo step: removals, then renames, then
  // the moves that give the new order. A Cancel of the deletion's progress window ends it there.
  // False when nothing changed.
  bool Apply(CDesignDoc& doc) const;

 private:
  std::vector<Entry> m_entries;
  std::vector<Entry> m_original;
  bool m_bChanged = false;
};

class COrganizePagesDlg : public wxDialog {
 public:
  enum : int {
    IDD = 146,
    IDC_PAGE_LIST = 1163,
    IDC_MOVE_UP = 1317,
    IDC_MOVE_DOWN = 1318,
    IDC_RENAME = 1319,
    IDC_REMOVE = 1320,
    IDC_HELP_BUTTON = 1051,
  };
  COrganizePagesDlg(wxWindow* parent, const CDesignDoc& doc, const std::string& selectName);

  COrganizePagesList& List() { return m_list; }
  wxListBox* GetListBox() const { return m_pList; }
  wxButton* GetButton(int id) const;
  // The buttons' actions on the selected entry, as the buttons run them.
  void MoveSelected(bool up);
  void RemoveSelected();
  void RenameSelected(const std::string& name);

 private:
  void Fill(int select);
  void EnableButtons();
  void OnRename(wxCommandEvent& event);

  COrganizePagesList m_list;
  wxListBox* m_pList = nullptr;
  wxButton *m_pUp = nullptr, *m_pDown = nullptr, *m_pRename = nullptr, *m_pRemove = nullptr;
};

// The page dialogs and the frame's hooks of the edit commands.
class CShellEditCommandHooks : public CEditCommandHooks {
 public:
  int RunGoToPageDlg(wxWindow* parent, const std::string& currentName) override;
  bool RunInsertPageDlg(wxWindow* parent, SInsertPageChoice& choice) override;
  bool RunOrganizePagesDlg(wxWindow* parent, bool& changed) override;
  bool AskWebAddress(wxWindow* parent, std::string& address) override;
  // The new object's sheet over the step the add-object command recorded (Cancel drops it).
  bool ShowObjectProperties(wxWindow* parent, CKivraBaseObject& object) override;
};
