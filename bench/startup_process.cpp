// One whole start of the designer as a process, for timing from outside: `startup_process
// [--until=paint] PROJECT` runs CDesignShell's start as kws60 does (document, main frame, panes,
// the project named on the command line opened once the window is shown). Once the design view
// has painted with that project open it either leaves at once (--until=paint: the process's time
// is launch to first paint) or closes the frame and shuts down as kws60 does (the default: launch
// to exit). The project is any .kw6 file; `startup_bench --make_project=FOLDER` writes the
// generated 200-page one. The reference is startup_bare, a bare wx program with the same two
// ways to end. Exit status 1 when the project did not open and paint within 30 seconds.
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/timer.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "document/DesignDoc.h"
#include "bench/ShellBenchApp.h"
#include "shell/DesignApp.h"
#include "shell/DesignView.h"
#include "shell/InstallFolder.h"
#include "shell/MainFrame.h"
#include "shell/WelcomeDlg.h"


static void Settle() {
  while (wxTheApp->Pending()) wxTheApp->Dispatch();
  wxTheApp->ProcessIdle();
}

wxIMPLEMENT_APP_NO_MAIN(kwbench::ShellBenchApp);

int main(int argc, char** argv) {
  const bool untilPaint = argc == 3 && std::strcmp(argv[1], "--until=paint") == 0;
  if (argc != 2 && !untilPaint) {
    std::fprintf(stderr, "usage: startup_process [--until=paint] PROJECT\n");
    return 2;
  }
  const char* project = argv[argc - 1];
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
    if (!shell.Start({project})) return 1;
    const std::string name = std::filesystem::path(project).filename().string();
    auto opened = [&name] {
      return g_pDesignDoc && g_pDesignDoc->GetPathName().ends_with(name);
    };
    // The loop runs until the view has painted with the project open, or gives up.
    wxGUIEventLoop loop;
    bool painted = false;
    // Bound after the view's own handler, so it is called first: it has the view paint at
    // once, through the view's handler, and the paint is done when that returns (the project's
    // open may still go on with other panes after it; launch to exit counts that).
    bool inPaint = false;
    if (g_pDesignView)
      g_pDesignView->Bind(wxEVT_PAINT, [&](wxPaintEvent& e) {
        e.Skip();
        if (inPaint || painted || !opened()) return;
        inPaint = true;
        g_pDesignView->GetEventHandler()->ProcessEvent(e);
        inPaint = false;
        e.Skip(false);  // painted already
        painted = true;
        if (untilPaint) _exit(0);
        wxTheApp->CallAfter([&loop] { loop.Exit(); });
      });
    wxTimer giveUp;
    giveUp.Bind(wxEVT_TIMER, [&loop](wxTimerEvent&) { loop.Exit(); });
    giveUp.StartOnce(30000);
    loop.Run();
    giveUp.Stop();
    if (!painted) rc = 1;
    // Closed as the author closes it: the frame saves its state and stops its threads.
    if (CMainFrame* frame = shell.GetFrame()) {
      frame->GetHooks().canClose = nullptr;
      frame->Close(true);
    }
    while (g_pMainFrame) Settle();
    shell.Stop();
  }
  wxTheApp->OnExit();
  wxEntryCleanup();
  return rc;
}
