#pragma once
// The dialog that edits one menu item: its id (0 to 32000), text, enabled and checked states,
// and whether it is a separator.
#include <wx/dialog.h>

#include <functional>

#include "settings/menubar/MenuTreeModel.h"

class wxCheckBox;
class wxSpinButton;
class wxTextCtrl;

class CMenuItemDlg : public wxDialog {
 public:
  enum : int {
    IDD = 1463,
    IDC_ID = 1912,
    IDC_ID_SPIN = 1332,
    IDC_TEXT = 1184,
    IDC_ENABLED = 1663,
    IDC_CHECKED = 1664,
    IDC_SEPARATOR = 1916,
    IDC_HELP = 1051,
  };
  static constexpr int kMaxId = 32000;

  // model: the tree the duplicate-id check looks at (null: none).
  CMenuItemDlg(wxWindow* parent, const CMenuItemFields& fields, const CMenuTreeModel* model);

  const CMenuItemFields& GetFields() const { return m_fields; }

  // Shows the dialog modally; tests replace it.
  static std::function<int(CMenuItemDlg&)>& Runner();
  int Run() { return Runner()(*this); }

  // The OK button's checks: false, with the dialog left open, for id 0 on a non-separator, a
  // duplicate id the author does not confirm, or an id out of range.
  bool Validate() override;
  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;

  void OnSeparatorClicked();
  wxTextCtrl* GetIdEdit() const { return m_idEdit; }
  wxTextCtrl* GetTextEdit() const { return m_textEdit; }
  wxCheckBox* GetSeparatorBox() const { return m_separatorBox; }
  wxCheckBox* GetEnabledBox() const { return m_enabledBox; }
  wxCheckBox* GetCheckedBox() const { return m_checkedBox; }

  std::function<void(const std::string& topic)> m_showHelp;

 private:
  void ReadControls();
  // The id edit's text as a number; text that is no number counts as 0.
  long ParseId() const;

  CMenuItemFields m_fields;
  const CMenuTreeModel* m_pModel;
  wxTextCtrl* m_idEdit = nullptr;
  wxSpinButton* m_spin = nullptr;
  wxTextCtrl* m_textEdit = nullptr;
  wxCheckBox* m_enabledBox = nullptr;
  wxCheckBox* m_checkedBox = nullptr;
  wxCheckBox* m_separatorBox = nullptr;
};
