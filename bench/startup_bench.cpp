// Start-up to a shown main frame with a 200-page project open: CDesignShell's whole start
// (document, frame with command bars, panes, status bar, page tabs and the page view), the
// project named on the command line opened once the window is shown, its first page painted.
// Reference: a bare wxFrame with one child, shown and painted in the same run. Needs a display
// (scripts/bench runs it under Xvfb).
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/panel.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "document/DesignDoc.h"
#include "objects/DesignObjectFactory.h"
#include "shell/DesignApp.h"
#include "shell/InstallFolder.h"
#include "shell/MainFrame.h"
#include "shell/WelcomeDlg.h"

namespace {

void Settle(wxWindow* w) {
  if (w) w->Update();
  while (wxTheApp->Pending()) wxTheApp->Dispatch();
  wxTheApp->ProcessIdle();
}

// 200 pages of six objects each, written by the document itself.
std::string GenerateProject(const std::string& folder) {
  std::filesystem::create_directories(folder + "/CD_Root");
  const std::string path = folder + "/Bench.kw6";
  CDesignDoc doc(KW_APP_DIR);
  for (int i = 0; i < 200; ++i) {
    auto page = std::make_unique<CKivraMenuPage>();
    page->Name = "Page " + std::to_string(i + 1);
    page->BottomColor = 0x336699;
    for (int32_t kind : {0, 1, 2, 3, 8, 11}) {
      auto o = CreateObjectOfType(kind);
      o->Name = page->MakeUniqueObjectName(kind);
      o->Left = 20 + 90 * int32_t(page->Objects.size());
      o->Top = 40;
      o->Right = o->Left + 80;
      o->Bottom = o->Top + 60;
      page->Objects.push_back(std::move(o));
    }
    doc.InsertPageAt(page, doc.GetPageCount(), false);
  }
  if (!doc.SaveProjectXml(path, true)) {
    std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(),
                 doc.GetLastFileError().c_str());
    std::exit(1);
  }
  return path;
}

void BM_StartupWith200PageProject(benchmark::State& state) {
  char tmpl[] = "/tmp/kw-bench-project-XXXXXX";
  const std::string project = GenerateProject(mkdtemp(tmpl));
  for (auto _ : state) {
    CDesignShell shell;
    shell.m_bShowSplash = false;
    shell.runWelcome = [](CWelcomeDlg&) { return int(CWelcomeDlg::kCancelled); };
    if (!shell.Start({project})) state.SkipWithError("start");
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (shell.GetFrame() && (!g_pDesignDoc || g_pDesignDoc->GetPageCount() < 200)) {
      if (std::chrono::steady_clock::now() > giveUp) {
        state.SkipWithError("the project did not open");
        break;
      }
      wxTheApp->Yield(true);
    }
    CMainFrame* frame = shell.GetFrame();
    Settle(frame);
    state.PauseTiming();
    if (frame) {
      frame->GetHooks().canClose = nullptr;
      frame->Destroy();
    }
    while (g_pMainFrame) Settle(nullptr);
    shell.Stop();
    state.ResumeTiming();
  }
  std::filesystem::remove_all(std::filesystem::path(project).parent_path());
}
BENCHMARK(BM_StartupWith200PageProject)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);

void BM_ReferenceBareFrame(benchmark::State& state) {
  for (auto _ : state) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "reference", wxDefaultPosition, wxSize(989, 655));
    new wxPanel(frame);
    frame->Show();
    Settle(frame);
    state.PauseTiming();
    frame->Destroy();
    while (wxTheApp->Pending()) wxTheApp->Dispatch();
    wxTheApp->ProcessIdle();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ReferenceBareFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

class BenchApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv) {
  // A private profile: the first-run layout, nothing saved by earlier runs.
  char tmpl[] = "/tmp/kw-bench-XXXXXX";
  setenv("XDG_CONFIG_HOME", mkdtemp(tmpl), 1);
  SetInstallFolder(KW_APP_DIR);
  // --make_project=FOLDER writes the generated project for the whole-process timing and ends.
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--make_project=", 15) == 0) {
      wxInitializer wx;
      std::printf("%s\n", GenerateProject(argv[i] + 15).c_str());
      return 0;
    }
  int wxArgc = 1;
  char* wxArgv[] = {argv[0], nullptr};
  if (!wxEntryStart(wxArgc, wxArgv) || !wxTheApp || !wxTheApp->CallOnInit()) {
    std::fprintf(stderr, "startup_bench needs a display\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  wxTheApp->OnExit();
  wxEntryCleanup();
  return 0;
}
