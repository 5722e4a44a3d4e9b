/*
 * Shows a growing log in a read-only text control and lets events through while the work fills it.
 * Text arrives through AppendRaw, which notes whether it ends in a newline, turns "\r\n" into
 * "\n", appends, scrolls and then pumps events; GetText changes the line breaks back.
 */
#include "builder/LogEdit.h"

#include <wx/app.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

CLogEdit::CLogEdit() = default;

CLogEdit::CLogEdit(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size) {
  Create(parent, id, pos, size);
}

bool CLogEdit::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size) {
  if (!wxTextCtrl::Create(parent, id, wxEmptyString, pos, size,
                          wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP | wxHSCROLL))
    return false;
  Bind(wxEVT_SET_FOCUS, &CLogEdit::OnSetFocus, this);
  return true;
}

std::string CLogEdit::GetText() const {
  // The control keeps line breaks as "\n"; the log's text uses "\r\n" as written.
  std::string text = GetValue().utf8_string();
  return ToLogLineBreaks(text);
}

bool CLogEdit::IsEmpty() const { return GetLastPosition() == 0; }

// The flag changes only on appends, so the test for emptiness covers a control that was cleared
// since.
bool CLogEdit::EndsWithNewline() const { return !IsEmpty() && m_endsWithNewline; }

void CLogEdit::AppendRaw(std::string_view text) {
  if (text.empty()) return;
  m_endsWithNewline = text.back() == '\n';
  // The GTK control takes "\n" as its line break; "\r" would show as a visible character.
  std::string plain;
  plain.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) plain += text[i];
  AppendText(wxString::FromUTF8(plain.data(), plain.size()));
  ShowPosition(GetLastPosition());
  PumpMessages();
}

void CLogEdit::PumpMessages() {
  if (!m_bPumpMessages || !wxTheApp) return;
  wxWindow* top = wxGetTopLevelParent(this);
  // With true, a call made while another yield is running returns quietly instead of asserting, as
  // when a handler appends to the log.
  wxSafeYield(top, true);
}

void CLogEdit::OnSetFocus(wxFocusEvent& event) {
  if (m_bAllowFocus) {
    event.Skip();
    return;
  }
  // GetWindow() is the window losing the focus; it can be null, and the log then keeps the focus.
  if (wxWindow* previous = event.GetWindow(); previous && previous != this)
    previous->SetFocus();
}
