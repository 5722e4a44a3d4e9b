// One whole start of the designer as a process, for timing from outside (launch to a painted
// frame with the generated 200-page project open, then exit): `startup_process PROJECT`.
// With `--bare` it starts a bare wxFrame with one child instead, the reference. The project is
// any .kw6 file; `startup_bench --make_project=FOLDER` writes the generated one.
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/panel.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "document/DesignDoc.h"
#include "shell/DesignApp.h"
#include "shell/InstallFolder.h"
#include "shell/MainFrame.h"
#include "shell/WelcomeDlg.h"

namespace {

class ProcessApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

void Settle(wxWindow* w) {
  if (w) w->Update();
  while (wxTheApp->Pending()) wxTheApp->Dispatch();
  wxTheApp->ProcessIdle();
}

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(ProcessApp);

int main(int argc, char** argv) {
  const bool bare = argc > 1 && std::strcmp(argv[1], "--bare") == 0;
  if (!bare && argc < 2) {
    std::fprintf(stderr, "usage: startup_process PROJECT | --bare\n");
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
  if (bare) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "reference", wxDefaultPosition, wxSize(989, 655));
    new wxPanel(frame);
    frame->Show();
    Settle(frame);
    frame->Destroy();
    Settle(nullptr);
  } else {
    CDesignShell shell;
    shell.m_bShowSplash = false;
    shell.runWelcome = [](CWelcomeDlg&) { return int(CWelcomeDlg::kCancelled); };
    if (!shell.Start({argv[1]})) return 1;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    const std::string name = std::filesystem::path(argv[1]).filename().string();
    while (shell.GetFrame() && (!g_pDesignDoc || !g_pDesignDoc->GetPathName().ends_with(name))) {
      if (std::chrono::steady_clock::now() > giveUp) {
        rc = 1;
        break;
      }
      wxTheApp->Yield(true);
    }
    if (CMainFrame* frame = shell.GetFrame()) {
      Settle(frame);
      frame->GetHooks().canClose = nullptr;
      frame->Destroy();
    }
    while (g_pMainFrame) Settle(nullptr);
    shell.Stop();
  }
  wxTheApp->OnExit();
  wxEntryCleanup();
  return rc;
}
