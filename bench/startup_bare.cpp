// The reference for the whole-process start-up timing: a bare wx program, linked with the
// toolkit's core alone, that shows a frame of the designer's size with one child and exits as
// soon as that child has been painted. `startup_bare`; exit status 1 when no paint came.
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/timer.h>

class BareApp : public wxApp {
 public:
  bool OnInit() override {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "reference", wxDefaultPosition, wxSize(989, 655));
    auto* panel = new wxPanel(frame);
    // The exit comes after the paint has been handled, once the loop is idle again.
    panel->Bind(wxEVT_PAINT, [this, frame](wxPaintEvent& e) {
      e.Skip();
      if (m_painted) return;
      m_painted = true;
      CallAfter([frame] { frame->Destroy(); });
    });
    m_giveUp.Bind(wxEVT_TIMER, [frame](wxTimerEvent&) { frame->Destroy(); });
    m_giveUp.StartOnce(30000);
    frame->Show();
    return true;
  }
  int OnExit() override {
    m_giveUp.Stop();
    return wxApp::OnExit();
  }
  int OnRun() override {
    wxApp::OnRun();
    return m_painted ? 0 : 1;
  }

 private:
  bool m_painted = false;
  wxTimer m_giveUp;
};

wxIMPLEMENT_APP(BareApp);
