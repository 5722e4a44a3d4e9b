// Filling a shell list with a generated folder of 10,000 files: the first screen (the first
// rows painted, counter "first_rows_ms"), the whole fill (the benchmark's time) and the longest
// time the window's thread was kept busy at once during a fill (counter "longest_ui_ms", and its
// processor time "longest_ui_cpu_ms"), in each of the four views; the counters are medians over
// the fills. Reference: a bare std::filesystem listing of the same folder (names and status),
// measured in the same run; the summary prints each view's fill beside it. Needs a display
// (scripts/bench runs it under Xvfb).
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <algorithm>
#include <vector>

#include "bench/BenchSupport.h"
#include "platform/profile/Profile.h"
#include "resources/ShellListCtrl.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string& Folder() {
  static const std::string folder = [] {
    char tmpl[] = "/tmp/kw-bench-shelllist-XXXXXX";
    const std::string f = mkdtemp(tmpl);
    const char* exts[] = {".png", ".jpg", ".txt", ".mp3", ".avi", ".lua", ".htm", ".ogg"};
    for (int i = 0; i < 10000; ++i) {
      char name[64];
      std::snprintf(name, sizeof name, "/file%05d%s", i, exts[i % 8]);
      std::ofstream(f + name) << i;
    }
    for (int i = 0; i < 20; ++i) fs::create_directory(f + "/Folder" + std::to_string(i));
    return f;
  }();
  return folder;
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The window thread's own processor time: on a loaded machine the wall clock also counts the
// time other processes held the processor.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

void BM_ReferenceFilesystemListing(benchmark::State& state) {
  const std::string& folder = Folder();
  size_t count = 0;
  for (auto _ : state) {
    count = 0;
    for (const auto& e : fs::directory_iterator(folder)) {
      std::error_code ec;
      benchmark::DoNotOptimize(e.path().filename().string());
      benchmark::DoNotOptimize(e.last_write_time(ec));
      if (!e.is_directory(ec)) benchmark::DoNotOptimize(e.file_size(ec));
      ++count;
    }
  }
  state.counters["rows"] = double(count);
}
BENCHMARK(BM_ReferenceFilesystemListing)->Unit(benchmark::kMillisecond)->UseRealTime();

void FillList(benchmark::State& state, int view) {
  const std::string& folder = Folder();
  platform::profile::RememberInt("LastViewMode", "ShellListCtrl", view);
  auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(640, 480));
  auto* list = new CShellListCtrl(frame, wxID_ANY, wxDefaultPosition, wxSize(640, 480));
  frame->Show();
  wxTheApp->Yield(true);
  std::vector<double> firsts, longests, longestCpus;
  int fills = 0, rows = 0;
  for (auto _ : state) {
    double first = 0, longest = 0, longestCpu = 0;
    const auto start = Clock::now();
    list->SetFolder(folder);
    bool shown = false;
    ++fills;
    while (list->IsFilling() || list->FillCount() < fills) {
      const auto before = Clock::now();
      const double cpuBefore = ThreadCpuMs();
      wxTheApp->Yield(true);
      const auto after = Clock::now();
      longest = std::max(longest, Ms(after - before));
      longestCpu = std::max(longestCpu, ThreadCpuMs() - cpuBefore);
      if (!shown && list->GetItemCount() > 1) {
        // The first screen counts once it is painted.
        list->Update();
        const auto painted = Clock::now();
        longest = std::max(longest, Ms(painted - before));
        shown = true;
        first = Ms(painted - start);
      }
    }
    list->Update();
    rows = list->GetItemCount();
    const double complete = Ms(Clock::now() - start);
    if (!shown) first = complete;
    state.SetIterationTime(complete / 1000.0);
    firsts.push_back(first);
    longests.push_back(longest);
    longestCpus.push_back(longestCpu);
    // Next time round the folder is new to the list again.
    list->SetFolder("");
    while (list->IsFilling()) wxTheApp->Yield(true);
    ++fills;
  }
  state.counters["first_rows_ms"] = Median(firsts);
  state.counters["longest_ui_ms"] = Median(longests);
  state.counters["longest_ui_cpu_ms"] = Median(longestCpus);
  state.counters["rows"] = rows;
  frame->Destroy();
  wxTheApp->Yield(true);
}

void BM_ShellListFillDetails(benchmark::State& state) {
  FillList(state, CShellListCtrl::kViewDetails);
}
void BM_ShellListFillList(benchmark::State& state) { FillList(state, CShellListCtrl::kViewList); }
void BM_ShellListFillIcons(benchmark::State& state) {
  FillList(state, CShellListCtrl::kViewIcons);
}
void BM_ShellListFillSmallIcons(benchmark::State& state) {
  FillList(state, CShellListCtrl::kViewSmallIcons);
}
BENCHMARK(BM_ShellListFillDetails)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_ShellListFillList)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_ShellListFillIcons)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_ShellListFillSmallIcons)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

class BenchApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv) {
  char tmpl[] = "/tmp/kw-bench-XXXXXX";
  setenv("XDG_CONFIG_HOME", mkdtemp(tmpl), 1);
  int wxArgc = 1;
  char* wxArgv[] = {argv[0], nullptr};
  if (!wxEntryStart(wxArgc, wxArgv) || !wxTheApp || !wxTheApp->CallOnInit()) {
    std::fprintf(stderr, "shelllist_bench needs a display\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  kwbench::RatioReporter reporter([](const kwbench::RatioReporter::Times& time) {
    const double reference = time("BM_ReferenceFilesystemListing");
    for (const char* view : {"Details", "List", "Icons", "SmallIcons"}) {
      const double fill = time(std::string("BM_ShellListFill") + view + "/");
      if (fill > 0)
        std::printf("%-10s full fill %7.1f ms, listing alone %6.1f ms (x%.1f)\n", view, fill,
                    reference, reference > 0 ? fill / reference : 0.0);
    }
  });
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  wxTheApp->OnExit();
  wxEntryCleanup();
  fs::remove_all(Folder());
  return 0;
}
