/*
 * Shows a small working window and turns a confirmed Cancel into flags that the caller can read.
 * Create builds the controls, and SetStatusText then changes the line and pumps waiting events, so
 * repaints and clicks are handled between steps of the work. The button and a close request both
 * end in OnCancel, which sets flags and leaves the window open.
 */
#include "foundation/StatusDialog.h"

#include <wx/evtloop.h>
#include <wx/msgdlg.h>

std::function<bool(wxWindow*)> CStatusDialog::s_confirmStop = [](wxWindow* owner) {
  return wxMessageBox(_("Are you sure that you want to stop this operation?"), _("Confirm"),
                      wxYES_NO | wxICON_QUESTION, owner) == wxYES;
};

CStatusDialog::CStatusDialog(wxWindow* parent) : m_pParentWindow(parent) {}

CStatusDialog::~CStatusDialog() = default;

bool CStatusDialog::Create(wxWindow* parent) {
  if (!wxDialog::Create(parent ? parent : m_pParentWindow, IDD, _("Working..."),
                        wxDefaultPosition, FromDIP(wxSize(380, 110)), wxCAPTION))
    return false;
  m_pText = new wxStaticText(this, IDC_STATUS_TEXT, wxEmptyString, wxDefaultPosition,
                             wxDefaultSize, wxST_NO_AUTORESIZE);
  m_pCancel = new wxButton(this, wxID_CANCEL, _("Cancel"));
  Bind(wxEVT_BUTTON, &CStatusDialog::OnCancel, this, wxID_CANCEL);
  Bind(wxEVT_CLOSE_WINDOW, &CStatusDialog::OnClose, this);
  // A window manager's frame takes its room from the size once the window is up: the controls
  // follow, or Cancel would lie below the window's edge.
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    event.Skip();
    PlaceControls();
  });
  SetEscapeId(wxID_CANCEL);
  // Read only here, so m_nShowCancel must be set before Create.
  if (m_nShowCancel == 0) m_pCancel->Hide();
  // Only the dialog's own flag is cleared; the caller's flag keeps its value.
  m_nStop = 0;
  const wxSize size = GetSize();
  ResizeTo(size.x, size.y);
  return true;
}

void CStatusDialog::SetStatusText(const wxString& text) {
  m_strStatus = text;
  if (m_pText) m_pText->SetLabel(m_strStatus);
  PumpMessages();
}

int CStatusDialog::PumpMessages() {
  // Without a window there is nothing to pump.
  if (!GetHandle()) return 0;
  // Every waiting event is delivered, so that the window repaints and Cancel can be pressed.
  if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) {
    loop->YieldFor(wxEVT_CATEGORY_ALL);
  } else {
    // YieldFor needs a loop; the activator makes this one current only for this block.
    wxGUIEventLoop temporary;
    wxEventLoopActivator active(&temporary);
    temporary.YieldFor(wxEVT_CATEGORY_ALL);
  }
  return 0;
}

void CStatusDialog::ResizeTo(int width, int height) {
  if (!m_pCancel || !m_pText) return;
  SetSize(wxRect(GetPosition(), wxSize(width, height)));
  PlaceControls();
}

void CStatusDialog::PlaceControls() {
  if (!m_pCancel || !m_pText) return;
  const wxSize client = GetClientSize();
  const wxSize button = m_pCancel->GetSize();
  // With a 380 by 110 client area and an 80 by 30 button, the button lands at (150, 70) and the
  // text gets 360 by 50, leaving a 10-pixel gap.
  const int buttonTop = client.y - 10 - button.y;
  m_pCancel->Move((client.x - button.x) / 2, buttonTop);
  m_pText->SetSize(10, 10, client.x - 20, buttonTop - 20);
}

void CStatusDialog::OnCancel(wxCommandEvent&) {
  PumpMessages();
  // An empty s_confirmStop counts as a refusal.
  if (s_confirmStop && s_confirmStop(this)) {
    m_nStop = 1;
    if (m_pCancelFlag) *m_pCancelFlag = 1;
  }
}

void CStatusDialog::OnClose(wxCloseEvent& event) {
  // The caller ends the work and destroys the window.
  wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
  OnCancel(cancel);
  // The veto keeps the window alive while the work still uses it.
  if (event.CanVeto()) event.Veto();
}
