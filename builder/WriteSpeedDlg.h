#pragma once
// The write-speed dialog of the disc target: one list of the speeds the drive reaches for the
// medium, as multiples of the medium's 1x speed, fastest first (only "Default" when the drive
// gives no speed). OK takes the selected speed in KB/s; without a selection it stays open.
#include <wx/dialog.h>

class wxChoice;

class CWriteSpeedDlg : public wxDialog {
 public:
  enum { IDD = 354, IDC_SPEED = 1563 };

  explicit CWriteSpeedDlg(wxWindow* parent = nullptr);

  wxChoice* GetSpeedList() const { return m_list; }

  long m_nHighestSpeed = 0;  // KB/s, set by the caller
  long m_nChosenSpeed = 0;   // KB/s, the result of OK; 0 is the drive's default
  long m_nOneXSpeed = 176;   // KB/s of 1x: 176 for CD media, 1380 for DVD media

 private:
  void OnInitDialog(wxInitDialogEvent& event);
  void OnOk(wxCommandEvent& event);

  wxChoice* m_list = nullptr;
};
