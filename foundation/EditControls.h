#pragma once
// Edit fields for dialogs: one that admits only the characters of a number, one where Ctrl+A
// selects everything.
#include <functional>
#include <string>

#include <wx/textctrl.h>

// The owner's settings of a number field (public fields, set before use).
struct NumberEditRules {
  int m_nAllowMinus = 0;     // only 1 admits the minus sign
  int m_nDecimalPlaces = 0;  // above 0: one decimal point and at most this many decimals
  int m_nMax = 2500;
  int m_nMin = 0;
  bool m_bShowMessage = false;
  wxString m_strMessageCaption;
  wxString m_strMessageText;
  bool m_bRangeCheck = false;
};

class CNumberEdit : public wxTextCtrl, public NumberEditRules {
 public:
  enum class Verdict { kAdmit, kRefuse, kRefuseOutOfRange };

  CNumberEdit() = default;
  CNumberEdit(wxWindow* parent, wxWindowID id, const wxString& value = wxEmptyString,
              const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
              long style = 0);
  bool Create(wxWindow* parent, wxWindowID id, const wxString& value = wxEmptyString,
              const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
              long style = 0);

  // Whether a typed character may enter the text, judged on the text and selection given.
  // The range check judges the text that results with the character at the caret.
  static Verdict Check(const NumberEditRules& rules, const std::wstring& text, long selStart,
                       long selEnd, wchar_t ch);
  // The same on the control's own text and selection; shows the range warning when asked.
  bool IsValidChar(wchar_t ch);

  // Shows the range warning; tests replace it.
  static std::function<void(wxWindow*, const wxString& text, const wxString& caption)>
      s_showWarning;

 private:
  void OnChar(wxKeyEvent& event);
};

class CSelectAllEdit : public wxTextCtrl {
 public:
  CSelectAllEdit() = default;
  CSelectAllEdit(wxWindow* parent, wxWindowID id, const wxString& value = wxEmptyString,
                 const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                 long style = 0);
  bool Create(wxWindow* parent, wxWindowID id, const wxString& value = wxEmptyString,
              const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
              long style = 0);

 private:
  void OnKeyDown(wxKeyEvent& event);
};
