#pragma once
// The main frame's modeless progress window: a title, two lines of text, a progress bar and a
// Cancel button that sets a flag which the running work polls. Only a click on Cancel, the close
// box, or Escape once its question is answered Yes, stop the work: Space and Enter do not.
#include <chrono>
#include <functional>
#include <memory>

#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/stattext.h>
#include <wx/utils.h>

class CProgressDialog : public wxDialog {
 public:
  enum { IDD = 350, IDC_MAIN_TEXT = 1101, IDC_DETAIL_TEXT = 1102, IDC_PROGRESS = 1536 };

  explicit CProgressDialog(wxWindow* parent);
  ~CProgressDialog() override;

  // Creates the modeless window; the operations below do nothing until it exists.
  bool Create();
  bool IsCreated() const { return m_bCreated; }

  void SetTitle(const wxString& text) override;
  void SetMainText(const wxString& text);
  void SetDetailText(const wxString& text);
  void SetRange(int low, int high);
  int SetPos(int pos);  // returns the previous position
  void StepIt();
  wxGauge* GetProgressCtrl() { return m_bCreated ? m_pProgress : nullptr; }
  wxStaticText* GetDetailStatic() { return m_bCreated ? m_pDetail : nullptr; }
  int GetPos() const { return m_nPos; }

  // Draws the window and delivers the waiting input between steps of the work, the Cancel
  // button's click among them. Only input and drawing are handled: timers, idle processing and
  // posted work wait for the main loop, so nothing re-enters the document meanwhile; the other
  // windows of the program take no input while the dialog is shown. The setters above call it
  // too, so a caller without a pump of its own shows a drawn window whose Cancel works.
  void PumpMessages();
  // The same, at most every few milliseconds: for work that reports at every block it reads.
  void PumpIfDue();

  // Tests look at the window after each pump, while the work still runs.
  static inline std::function<void(CProgressDialog&)> s_afterPump;

  bool Show(bool show = true) override;

  wxString m_strMainText;
  wxString m_strDetailText;
  int m_nCancel = 0;  // set by Cancel (and OK); the frame clears it when it shows the dialog

 private:
  void Pump(bool always);
  void OnCancel(wxCommandEvent&);
  void OnClose(wxCloseEvent&);
  void OnCharHook(wxKeyEvent&);
  // Escape's question; Yes sets the cancel flag.
  void AskToStop();

  wxWindow* m_pParent;
  bool m_bCreated = false;
  bool m_bAsking = false;
  wxButton* m_pCancel = nullptr;
  wxStaticText* m_pMain = nullptr;
  wxStaticText* m_pDetail = nullptr;
  wxGauge* m_pProgress = nullptr;
  int m_nLow = 0, m_nHigh = 100, m_nPos = 0, m_nStep = 10;
  std::unique_ptr<wxWindowDisabler> m_pDisabler;
  std::chrono::steady_clock::time_point m_lastPump{};
};
