#pragma once
// A toolkit control whose default look (font and colours) is asked of the toolkit once, not at
// every device context made on it. On GTK each question reads the control's style anew, and a
// window without a font or colours of its own asks three of them for every paint: the start's
// toolbars, status bar and property grid asked some forty times before the first paint ended.
// The answer is asked again after the system's colours change.
//
//   auto* bar = new CSteadyDefaults<wxAuiToolBar>;
//   bar->Create(parent, wxID_ANY, ...);   // made in two steps, so that Create asks it too
#include <wx/event.h>
#include <wx/window.h>

template <class Control>
class CSteadyDefaults : public Control {
 public:
  CSteadyDefaults() {
    this->Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& event) {
      m_bKnown = false;
      event.Skip();
    });
  }

  wxVisualAttributes GetDefaultAttributes() const override {
    if (!m_bKnown) {
      m_attributes = Control::GetDefaultAttributes();
      m_bKnown = true;
    }
    return m_attributes;
  }

 private:
  mutable wxVisualAttributes m_attributes;
  mutable bool m_bKnown = false;
};
