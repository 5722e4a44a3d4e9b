#pragma once
// The slider's properties dialog: the range that the author gives the slider at design time.
#include <wx/dialog.h>

#include <cstdint>
#include <string>

class wxSpinButton;
class wxSpinEvent;
class wxTextCtrl;

class CSliderPropertiesDlg : public wxDialog {
 public:
  static constexpr int kMinimumEditId = 1000;
  static constexpr int kMinimumSpinId = 1001;
  static constexpr int kMaximumEditId = 1002;
  static constexpr int kMaximumSpinId = 1003;
  static constexpr int kSpinLimit = 1000;
  static constexpr char kTitle[] = "Slider Properties";
  static constexpr char kNotAnInteger[] = "Please enter an integer.";

  explicit CSliderPropertiesDlg(wxWindow* parent);

  bool TransferDataToWindow() override;
  // False, after telling the author and selecting the field, when a field holds no integer.
  bool TransferDataFromWindow() override;

  // A whole 32-bit number with optional blanks around it; false for anything else.
  static bool ParseInteger(const std::string& text, int32_t& value);

  int32_t m_nMinimum = 0;
  int32_t m_nMaximum = 0;
  std::string m_strHelpPath;

 private:
  wxSpinButton* AddRow(wxWindow* box, class wxFlexGridSizer* grid, const wxString& label,
                       int editId, int spinId, wxTextCtrl*& edit);
  void OnSpin(wxSpinEvent& event);
  void OnHelp(wxCommandEvent& event);
  bool ExchangeFromEdit(wxTextCtrl* edit, int32_t& value);

  wxTextCtrl* m_pMinimumEdit = nullptr;
  wxTextCtrl* m_pMaximumEdit = nullptr;
  wxSpinButton* m_pMinimumSpin = nullptr;
  wxSpinButton* m_pMaximumSpin = nullptr;
};
