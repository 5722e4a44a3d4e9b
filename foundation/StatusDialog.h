#pragma once
// A modeless working window with one line of text and a Cancel button that asks before it
// stops the caller's work.
#include <functional>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/stattext.h>

class CStatusDialog : public wxDialog {
 public:
  enum { IDD = 200, IDC_STATUS_TEXT = 1101 };

  explicit CStatusDialog(wxWindow* parent);
  ~CStatusDialog() override;

  bool Create(wxWindow* parent);

  void SetStatusText(const wxString& text);
  int PumpMessages();
  void ResizeTo(int width, int height);

  wxButton* GetCancelButton() { return m_pCancel; }
  wxStaticText* GetStatusStatic() { return m_pText; }

  // Asks whether to stop; tests replace it.
  static std::function<bool(wxWindow*)> s_confirmStop;

  int* m_pCancelFlag = nullptr;  // the caller's flag, set when the user confirms the stop
  int m_nStop = 0;
  int m_nShowCancel = 1;
  wxString m_strStatus;

 private:
  void OnCancel(wxCommandEvent&);
  void OnClose(wxCloseEvent&);
  void PlaceControls();

  wxWindow* m_pParentWindow;
  wxButton* m_pCancel = nullptr;
  wxStaticText* m_pText = nullptr;
};
