#pragma once
// The append-only log control of the build dialog, the build status window and the import
// dialogs. After every line it scrolls to the end and lets waiting events through, with every
// other window of the program disabled, so that the log repaints and its dialog's Abort button
// works while the work runs on the main thread, but no other command can start meanwhile.
#include <wx/textctrl.h>

#include "foundation/BuildLog.h"

class CLogEdit : public wxTextCtrl, public CBuildLogSink {
 public:
  CLogEdit();
  CLogEdit(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
           const wxSize& size = wxDefaultSize);
  bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize);

  std::string GetText() const override;

  // Cleared at construction: the log then hands the focus straight back.
  bool m_bAllowFocus = false;
  // Tests and batch runs switch the pumping off.
  bool m_bPumpMessages = true;

 protected:
  bool IsEmpty() const override;
  bool EndsWithNewline() const override;
  void AppendRaw(std::string_view text) override;

 private:
  void OnSetFocus(wxFocusEvent& event);
  void PumpMessages();
  // Whether the text ends in a line break; kept so that no append reads the whole text back.
  bool m_endsWithNewline = false;
};
