/*
 * Filters typing in two text controls. In the number field a typed character goes from OnChar
 * through IsValidChar to Check, which decides from the given text, selection and rules alone and
 * so needs no window. An admitted character is passed on to the native control, a refused one
 * sounds the bell. The other field selects its whole text on Ctrl+A. Both bind their handler in
 * Create, so a default-constructed control handles no keys of its own until Create has succeeded.
 */
#include "foundation/EditControls.h"

#include <algorithm>
#include <cstdlib>

#include <wx/msgdlg.h>
#include <wx/utils.h>

std::function<void(wxWindow*, const wxString&, const wxString&)> CNumberEdit::s_showWarning =
    [](wxWindow* owner, const wxString& text, const wxString& caption) {
      wxMessageBox(text, caption, wxOK | wxICON_WARNING, owner);
    };

CNumberEdit::CNumberEdit(wxWindow* parent, wxWindowID id, const wxString& value,
                         const wxPoint& pos, const wxSize& size, long style) {
  Create(parent, id, value, pos, size, style);
}

bool CNumberEdit::Create(wxWindow* parent, wxWindowID id, const wxString& value,
                         const wxPoint& pos, const wxSize& size, long style) {
  if (!wxTextCtrl::Create(parent, id, value, pos, size, style)) return false;
  Bind(wxEVT_CHAR, &CNumberEdit::OnChar, this);
  return true;
}

CNumberEdit::Verdict CNumberEdit::Check(const NumberEditRules& rules, const std::wstring& text,
                                        long selStart, long selEnd, wchar_t ch) {
  const bool control = ch < 0x20;
  const bool admissible = control || (ch >= L'0' && ch <= L'9') ||
                          (ch == L'-' && rules.m_nAllowMinus == 1) ||
                          (ch == L'.' && rules.m_nDecimalPlaces > 0);
  if (!admissible) return Verdict::kRefuse;
  if (selStart > selEnd) std::swap(selStart, selEnd);
  const long length = static_cast<long>(text.size());
  // substr throws when its start lies past the end, so both positions are brought into 0..length
  // first.
  selStart = std::clamp(selStart, 0L, length);
  selEnd = std::clamp(selEnd, 0L, length);

  // An empty text skips these position rules, so a point or a minus may be its first character.
  if (!text.empty()) {
    if (ch == L'.' && (text.find(L'.') != std::wstring::npos || selStart == 0))
      return Verdict::kRefuse;
    if (ch == L'-' && (text.find(L'-') != std::wstring::npos || selStart != 0))
      return Verdict::kRefuse;
    const size_t dot = text.find(L'.');
    if (ch != 8 && dot != std::wstring::npos) {
      const long p = static_cast<long>(dot);
      // With two decimals and "1.25" the point is at 1: caret 4 is past 1 + 2 and refused, caret 3
      // is refused because two decimals already follow the point, and caret 1 still admits a digit
      // of the whole part.
      if (selStart > p + rules.m_nDecimalPlaces) return Verdict::kRefuse;
      if (p < selStart && selStart < length && length - p - 1 >= rules.m_nDecimalPlaces)
        return Verdict::kRefuse;
    }
  }

  // Control characters (backspace among them) only shorten or leave the text: they are never
  // refused for the range.
  if (rules.m_bRangeCheck && !control) {
    // The character replaces the selection: "250" with the caret at its end and "1" typed gives
    // 2501, which a maximum of 2500 refuses.
    std::wstring candidate = text.substr(0, selStart);
    candidate += ch;
    candidate += text.substr(selEnd);
    const long value = std::wcstol(candidate.c_str(), nullptr, 10);
    if (value < rules.m_nMin || value > rules.m_nMax) return Verdict::kRefuseOutOfRange;
  }
  return Verdict::kAdmit;
}

bool CNumberEdit::IsValidChar(wchar_t ch) {
  long from = 0, to = 0;
  GetSelection(&from, &to);
  const Verdict verdict = Check(*this, GetValue().ToStdWstring(), from, to, ch);
  if (verdict == Verdict::kRefuseOutOfRange && m_bShowMessage && s_showWarning)
    s_showWarning(this, m_strMessageText, m_strMessageCaption);
  return verdict == Verdict::kAdmit;
}

void CNumberEdit::OnChar(wxKeyEvent& event) {
  const wxChar ch = event.GetUnicodeKey();
  // Keys without a character (arrows, Delete) edit or move without typing anything.
  if (ch == WXK_NONE || ch == WXK_DELETE || event.ControlDown() || event.AltDown()) {
    event.Skip();
    return;
  }
  // The text still lacks the character here; Skip lets the control insert it, and without Skip it
  // is dropped.
  if (IsValidChar(static_cast<wchar_t>(ch))) {
    event.Skip();
  } else {
    wxBell();
  }
}

CSelectAllEdit::CSelectAllEdit(wxWindow* parent, wxWindowID id, const wxString& value,
                               const wxPoint& pos, const wxSize& size, long style) {
  Create(parent, id, value, pos, size, style);
}

bool CSelectAllEdit::Create(wxWindow* parent, wxWindowID id, const wxString& value,
                            const wxPoint& pos, const wxSize& size, long style) {
  if (!wxTextCtrl::Create(parent, id, value, pos, size, style)) return false;
  Bind(wxEVT_KEY_DOWN, &CSelectAllEdit::OnKeyDown, this);
  return true;
}

void CSelectAllEdit::OnKeyDown(wxKeyEvent& event) {
  if (event.GetKeyCode() == 'A' && event.ControlDown()) {
    SelectAll();
    ShowPosition(GetLastPosition());
  }
  event.Skip();
}
