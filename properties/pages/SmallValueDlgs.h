#pragma once
// Four small modal dialogs that ask for one value each: the start address of a new web object,
// the input mask of an input field, one value of a list (a variable to insert), and a notice
// with a "do not show again" box. Callers fill the public members, run ShowModal and read the
// members back after OK.
#include <string>
#include <vector>

#include <wx/dialog.h>

class wxCheckBox;
class wxChoice;
class wxComboBox;
class wxListBox;
class wxTextCtrl;

class CNewWebObjectDlg : public wxDialog {
 public:
  enum : int { IDD = 1457, IDC_ADDRESS = 1882, IDC_BROWSE = 1013, IDC_HELP = 1051 };
  explicit CNewWebObjectDlg(wxWindow* parent);

  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;
  void Browse();

  std::string m_strAddress = "http://www.example.com";

 private:
  wxTextCtrl* m_pAddress = nullptr;
};

// The combo box entries of the mask dialog: the six presets, then the current mask when no
// preset begins with it (compared without regard to case).
std::vector<std::string> InputMaskEntries(const std::string& currentMask);

class CInputMaskDlg : public wxDialog {
 public:
  enum : int { IDD = 389, IDC_MASK = 1786, IDC_SYMBOL = 1753, IDC_RETMODE = 1754, IDC_HELP = 1051 };
  explicit CInputMaskDlg(wxWindow* parent);

  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;

  std::string m_strMask;
  std::string m_strMaskSymbol;
  int m_nReturnMode = -1;  // 0 "Formatted", 1 "As Typed"

  wxComboBox* MaskBox() const { return m_pMask; }
  wxTextCtrl* SymbolEdit() const { return m_pSymbol; }

 private:
  wxComboBox* m_pMask = nullptr;
  wxTextCtrl* m_pSymbol = nullptr;
  wxChoice* m_pMode = nullptr;
};

class CInsertValueDlg : public wxDialog {
 public:
  enum : int { IDD = 174, IDC_LIST = 1298 };
  explicit CInsertValueDlg(wxWindow* parent);

  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;

  std::string m_strTitle = "Insert Value";
  // The values offered (null: none).
  const std::vector<std::string>* m_pValues = nullptr;
  std::string m_strValue;

  wxListBox* ListBox() const { return m_pList; }

 private:
  void OnOK(wxCommandEvent& event);
  wxListBox* m_pList = nullptr;
};

class CNoticeDlg : public wxDialog {
 public:
  enum : int { IDD = 1345, IDC_DONTSHOW = 1316, IDC_TEXT = 1317 };
  explicit CNoticeDlg(wxWindow* parent);

  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;

  bool m_bDontShowAgain = false;
  std::string m_strNotice;

 private:
  wxCheckBox* m_pCheck = nullptr;
  wxWindow* m_pText = nullptr;
};
