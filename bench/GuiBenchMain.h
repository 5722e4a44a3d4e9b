#pragma once
// The main of a benchmark that needs the toolkit on a display: an application that does nothing
// at start, the benchmarks, then atEnd (to close what the benchmarks left open) before the
// toolkit goes. Without a display it says so and succeeds, so a plain run of every benchmark
// does not fail on it.
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace kwbench {

inline int RunGuiBenchmarks(int argc, char** argv, const char* name,
                            const std::function<void()>& atEnd = {}) {
  if (!std::getenv("DISPLAY")) {
    std::printf("%s: needs a display (xvfb-run)\n", name);
    return 0;
  }
  struct BenchApp : wxApp {
    bool OnInit() override { return true; }
  };
  wxApp::SetInstance(new BenchApp);
  if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (atEnd) atEnd();
  wxTheApp->OnExit();
  wxEntryCleanup();
  return 0;
}

}  // namespace kwbench
