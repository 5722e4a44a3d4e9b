// Start-up to a shown main frame: the frame with its command bars, panes, status bar and page
// tabs for a 200-page project, shown and painted. Reference: a bare wxFrame with one child,
// shown and painted in the same run. Needs a display (scripts/bench runs it under Xvfb).
#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/panel.h>

#include "shell/MainFrame.h"

namespace {

void Settle(wxWindow* w) {
  w->Update();
  while (wxTheApp->Pending()) wxTheApp->Dispatch();
  wxTheApp->ProcessIdle();
}

std::vector<std::string> PageNames(int count) {
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i) names.push_back("Page " + std::to_string(i));
  return names;
}

void BM_MainFrameStartup200Pages(benchmark::State& state) {
  const auto pages = PageNames(200);
  for (auto _ : state) {
    auto* frame = new CMainFrame;
    if (!frame->CreateFrame()) state.SkipWithError("frame");
    frame->RebuildPageTabs(pages, 0);
    frame->ShowFrame();
    Settle(frame);
    state.PauseTiming();
    frame->Destroy();
    Settle(wxTheApp->GetTopWindow() ? wxTheApp->GetTopWindow() : frame);
    while (wxTheApp->Pending()) wxTheApp->Dispatch();
    wxTheApp->ProcessIdle();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MainFrameStartup200Pages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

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

class BenchApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv) {
  // A private profile: the first-run layout, nothing saved by earlier runs.
  char tmpl[] = "/tmp/kw-bench-XXXXXX";
  setenv("XDG_CONFIG_HOME", mkdtemp(tmpl), 1);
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
