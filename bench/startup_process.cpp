// One whole start of the designer as a process, for timing from outside: `startup_process
// PROJECT` runs CDesignShell's start as kws60 does (document, main frame, panes, the project
// named on the command line opened once the window is shown) and exits as soon as the design
// view has painted with that project open. The project is any .kw6 file;
// `startup_bench --make_project=FOLDER` writes the generated 200-page one. The reference is
// startup_bare, a bare wx program that exits once its frame is painted. Exit status 1 when the
// project did not open and paint within 30 seconds.
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/timer.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "document/DesignDoc.h"
#include "shell/DesignApp.h"
#include "shell/DesignView.h"
#include "shell/InstallFolder.h"
#include "shell/MainFrame.h"
#include "shell/WelcomeDlg.h"

class ProcessApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

static void Settle() {
  while (wxTheApp->Pending()) wxTheApp->Dispatch();
  wxTheApp->ProcessIdle();
}

wxIMPLEMENT_APP_NO_MAIN(ProcessApp);

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: startup_process PROJECT\n");
    return 2;
  }
  SetInstallFolder(KW_APP_DIR);
  int wxArgc = 1;
  char* wxArgv[] = {argv[0], nullptr};
  if (!wxEntryStart(wxArgc, wxArgv) || !wxTheApp || !wxTheApp->CallOnInit()) {
    std::fprintf(stderr, "startup_process needs a display\n");
    return 1;
  }
  int rc = 0;
  {
    CDesignShell shell;
    shell.m_bShowSplash = false;
    shell.runWelcome = [](CWelcomeDlg&) { return int(CWelcomeDlg::kCancelled); };
    if (!shell.Start({argv[1]})) return 1;
    const std::string name = std::filesystem::path(argv[1]).filename().string();
    auto opened = [&name] {
      return g_pDesignDoc && g_pDesignDoc->GetPathName().ends_with(name);
    };
    // The loop runs until the view has painted with the project open, or gives up.
    wxGUIEventLoop loop;
    bool painted = false;
    // Bound after the view's own handler, so it is called first and passes the event on; the
    // loop ends once the whole paint has been handled.
    if (g_pDesignView)
      g_pDesignView->Bind(wxEVT_PAINT, [&](wxPaintEvent& e) {
        e.Skip();
        if (painted || !opened()) return;
        painted = true;
        wxTheApp->CallAfter([&loop] { loop.Exit(); });
      });
    wxTimer giveUp;
    giveUp.Bind(wxEVT_TIMER, [&loop](wxTimerEvent&) { loop.Exit(); });
    giveUp.StartOnce(30000);
    loop.Run();
    giveUp.Stop();
    if (!painted) rc = 1;
    if (CMainFrame* frame = shell.GetFrame()) {
      frame->GetHooks().canClose = nullptr;
      frame->Destroy();
    }
    while (g_pMainFrame) Settle();
    shell.Stop();
  }
  wxTheApp->OnExit();
  wxEntryCleanup();
  return rc;
}
