#include "foundation/ProgressDialog.h"
#include "foundation/ResizePropSheet.h"
#include "platform/framework/Prompt.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/evtloop.h>
#include <wx/sizer.h>

CProgressDialog::CProgressDialog(wxWindow* parent) : m_pParent(parent) {}

CProgressDialog::~CProgressDialog() { m_pDisabler.reset(); }

bool CProgressDialog::Create() {
  if (m_bCreated) return true;
  if (!wxDialog::Create(m_pParent, IDD, _("Working"), wxDefaultPosition, wxDefaultSize,
                        wxCAPTION))
    return false;
  m_pMain = new wxStaticText(this, IDC_MAIN_TEXT, _("Please wait while processing..."),
                             wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
  m_pDetail = new wxStaticText(this, IDC_DETAIL_TEXT, _("Working..."), wxDefaultPosition,
                               wxDefaultSize, wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_MIDDLE);
  m_pProgress = new wxGauge(this, IDC_PROGRESS, 100, wxDefaultPosition, FromDIP(wxSize(-1, 16)));
  m_pCancel = new wxButton(this, wxID_CANCEL, _("&Cancel"));
  m_pCancel->SetDefault();
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  const int gap = FromDIP(10);
  sizer->Add(m_pMain, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, gap);
  // The two lines close together, at one left edge.
  sizer->AddSpacer(gap / 2);
  sizer->Add(m_pDetail, 0, wxEXPAND | wxLEFT | wxRIGHT, gap);
  sizer->Add(m_pProgress, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, gap);
  sizer->Add(m_pCancel, 0, wxALIGN_CENTER | wxALL, gap);
  sizer->SetMinSize(FromDIP(wxSize(420, -1)));
  SetSizerAndFit(sizer);
  Bind(wxEVT_BUTTON, &CProgressDialog::OnCancel, this, wxID_CANCEL);
  Bind(wxEVT_BUTTON, &CProgressDialog::OnCancel, this, wxID_OK);
  Bind(wxEVT_CLOSE_WINDOW, &CProgressDialog::OnClose, this);
  Bind(wxEVT_CHAR_HOOK, &CProgressDialog::OnCharHook, this);
  // Escape asks first (OnCharHook): it is never a plain press of Cancel.
  SetEscapeId(wxID_NONE);
  m_bCreated = true;
  if (m_pParent) CentreOnOwner(*this);
  return true;
}

bool CProgressDialog::Show(bool show) {
  if (!m_bCreated) return false;
  // The work runs inside this window's pump: the rest of the program takes no input meanwhile.
  if (show && !m_pDisabler) m_pDisabler = std::make_unique<wxWindowDisabler>(this);
  if (!show) m_pDisabler.reset();
  return wxDialog::Show(show);
}

void CProgressDialog::SetTitle(const wxString& text) {
  if (m_bCreated) wxDialog::SetTitle(text);
}

void CProgressDialog::SetMainText(const wxString& text) {
  if (!m_bCreated) return;
  m_strMainText = text;
  m_pMain->SetLabel(m_strMainText);
  m_pDetail->SetLabel(m_strDetailText);
  Pump(true);
}

void CProgressDialog::SetDetailText(const wxString& text) {
  if (!m_bCreated) return;
  m_strDetailText = text;
  m_pMain->SetLabel(m_strMainText);
  m_pDetail->SetLabel(m_strDetailText);
  Pump(true);
}

void CProgressDialog::SetRange(int low, int high) {
  if (!m_bCreated) return;
  m_nLow = low;
  m_nHigh = std::max(high, low);
  m_pProgress->SetRange(std::max(1, m_nHigh - m_nLow));
  SetPos(m_nPos);
}

int CProgressDialog::SetPos(int pos) {
  if (!m_bCreated) return 0;
  const int previous = m_nPos;
  m_nPos = std::clamp(pos, m_nLow, m_nHigh);
  m_pProgress->SetValue(m_nPos - m_nLow);
  Pump(false);
  return previous;
}

void CProgressDialog::StepIt() {
  if (!m_bCreated) return;
  int next = m_nPos + m_nStep;
  if (next > m_nHigh) next = m_nLow + (next - m_nHigh);  // starts over from the beginning
  SetPos(next);
}

void CProgressDialog::PumpMessages() { Pump(true); }

void CProgressDialog::PumpIfDue() { Pump(false); }

void CProgressDialog::Pump(bool always) {
  if (!m_bCreated || !IsShown()) return;
  const auto now = std::chrono::steady_clock::now();
  if (!always && now - m_lastPump < std::chrono::milliseconds(15)) return;
  m_lastPump = now;
  // Nothing waiting is dropped: what is not input or drawing stays queued for the main loop.
  const long input = wxEVT_CATEGORY_UI | wxEVT_CATEGORY_USER_INPUT;
  if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) {
    loop->YieldFor(input);
  } else {
    wxGUIEventLoop temporary;
    wxEventLoopActivator active(&temporary);
    temporary.YieldFor(input);
  }
  if (s_afterPump) s_afterPump(*this);
}

void CProgressDialog::OnCancel(wxCommandEvent&) { m_nCancel = 1; }

void CProgressDialog::OnCharHook(wxKeyEvent& event) {
  // The keys the author was typing when the work began (a name with a space in it, a second
  // Enter) arrive here: they must not press the Cancel button, which has the focus.
  switch (event.GetKeyCode()) {
    case WXK_SPACE:
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
    case WXK_NUMPAD_SPACE:
      if (event.GetModifiers() == 0) return;
      break;
    case WXK_ESCAPE:
      if (event.GetModifiers() == 0) {
        AskToStop();
        return;
      }
      break;
    default:
      break;
  }
  event.Skip();
}

void CProgressDialog::AskToStop() {
  if (m_bAsking || m_nCancel) return;
  m_bAsking = true;
  const bool stop =
      platform::ShowMessageBox("Are you sure that you want to stop this operation?",
                               platform::MessageButtons::YesNo, platform::MessageIcon::Question,
                               "Confirm", this) == platform::MessageAnswer::Yes;
  m_bAsking = false;
  if (stop) m_nCancel = 1;
}

void CProgressDialog::OnClose(wxCloseEvent& event) {
  // Closing the window asks the work to stop; the frame hides and destroys the dialog.
  m_nCancel = 1;
  if (event.CanVeto()) event.Veto();
}
