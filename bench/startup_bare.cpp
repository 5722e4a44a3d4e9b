// The reference for the whole-process start-up timing: a bare wx program, linked with the
// toolkit's core alone, that shows a frame of the designer's size with one child. Once that
// child has been painted it either leaves at once (`startup_bare --until=paint`: launch to first
// paint) or destroys its frame and ends as a wx program does (`startup_bare`: launch to exit).
// Exit status 1 when no paint came.
#include <unistd.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/timer.h>

class BareApp : public wxApp {
 public:
  bool OnInit() override {
    const bool untilPaint = argc == 2 && argv[1] == "--until=paint";
    auto* frame = new wxFrame(nullptr, wxID_ANY, "reference", wxDefaultPosition, wxSize(989, 655));
    auto* panel = new wxPanel(frame);
    // Launch to exit ends the program once the paint has been handled and the loop is idle.
    panel->Bind(wxEVT_PAINT, [this, frame, untilPaint](wxPaintEvent& e) {
      e.Skip();
      if (m_painted) return;
      m_painted = true;
      // Its background is painted before this handler runs: the paint is done.
      if (untilPaint) _exit(0);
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
