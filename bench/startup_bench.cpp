// The designer's start as whole processes, beside a bare wx program started in turn with it
// (ours, bare, ours, bare...), so that a drift of the machine's speed moves both:
// - launch to the first paint of the design view with a 200-page project open
//   (startup_process --until=paint), beside a bare program's launch to its frame's first paint;
// - the whole start, launch to exit (startup_process: open, paint, then closed as kws60 closes),
//   beside the bare program's launch to exit.
// Each pair is one iteration; the counters are medians over the pairs (the ratio is taken pair
// by pair), after one pair that warms the caches and is not counted. `--runs=N` sets the number
// of pairs (default 21: with 7, the ratio of a loaded machine moved by 0.1 from run to run). The
// children need a display (scripts/bench runs under Xvfb).
// `startup_bench --make_project=FOLDER` only writes the generated project and ends.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "document/DesignDoc.h"
#include "objects/DesignObjectFactory.h"
#include "shell/InstallFolder.h"

extern char** environ;

namespace {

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

std::string BenchFolder() {
  char buf[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::filesystem::path(std::string(buf, size_t(n))).parent_path().string() : ".";
}

struct SChildRun {
  double wallMs = 0;
  double cpuMs = 0;
  int status = -1;
};

// Starts the program and waits for it; its output is thrown away, what it logs is shown.
SChildRun RunChild(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  SChildRun run;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) == pid) {
      run.wallMs =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count();
      run.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
                  (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
      run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
  }
  posix_spawn_file_actions_destroy(&files);
  return run;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string g_project;

struct SFigures {
  const char* what;
  const char* goal;
  double ours = 0, bare = 0, ratio = 0;
};
std::vector<SFigures> g_figures;

void Pairs(benchmark::State& state, bool untilPaint, SFigures* figures) {
  const std::string folder = BenchFolder();
  std::vector<std::string> ours = {folder + "/startup_process", g_project};
  std::vector<std::string> bare = {folder + "/startup_bare"};
  if (untilPaint) {
    ours.insert(ours.begin() + 1, "--until=paint");
    bare.push_back("--until=paint");
  }
  RunChild(ours);
  RunChild(bare);
  std::vector<double> oursMs, bareMs, ratio, oursCpu, bareCpu;
  for (auto _ : state) {
    const SChildRun a = RunChild(ours);
    const SChildRun b = RunChild(bare);
    if (a.status != 0 || b.status != 0) {
      state.SkipWithError(a.status != 0 ? "startup_process failed" : "startup_bare failed");
      return;
    }
    state.SetIterationTime(a.wallMs / 1000.0);
    oursMs.push_back(a.wallMs);
    bareMs.push_back(b.wallMs);
    ratio.push_back(a.wallMs / b.wallMs);
    oursCpu.push_back(a.cpuMs);
    bareCpu.push_back(b.cpuMs);
  }
  figures->ours = Median(oursMs);
  figures->bare = Median(bareMs);
  figures->ratio = Median(ratio);
  state.counters["ours_ms"] = figures->ours;
  state.counters["bare_ms"] = figures->bare;
  state.counters["ratio"] = figures->ratio;
  state.counters["ours_cpu_ms"] = Median(oursCpu);
  state.counters["bare_cpu_ms"] = Median(bareCpu);
}

}  // namespace

int main(int argc, char** argv) {
  // A private profile: the first run writes it, the later ones start as a user's second day.
  char tmpl[] = "/tmp/kw-bench-XXXXXX";
  const std::string work = mkdtemp(tmpl);
  setenv("XDG_CONFIG_HOME", (work + "/config").c_str(), 1);
  SetInstallFolder(KW_APP_DIR);
  int runs = 21;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--make_project=", 15) == 0) {
      wxInitializer wx;
      std::printf("%s\n", GenerateProject(argv[i] + 15).c_str());
      std::filesystem::remove_all(work);
      return 0;
    }
    if (std::strncmp(argv[i], "--runs=", 7) == 0) runs = std::max(5, std::atoi(argv[i] + 7));
  }
  if (!std::getenv("DISPLAY")) {
    std::printf("startup_bench: needs a display (xvfb-run)\n");
    return 0;
  }
  {
    wxInitializer wx;
    g_project = GenerateProject(work + "/project");
  }
  g_figures = {{"launch to first paint", "<= 2"}, {"launch to exit", "<= 3"}};
  benchmark::RegisterBenchmark("BM_Startup_LaunchToFirstPaint", Pairs, true, &g_figures[0])
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime()
      ->Iterations(runs);
  benchmark::RegisterBenchmark("BM_Startup_LaunchToExit", Pairs, false, &g_figures[1])
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime()
      ->Iterations(runs);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("whole processes, medians of %d pairs, ours beside a bare wx program:\n", runs);
  for (const SFigures& f : g_figures)
    if (f.bare > 0)
      std::printf("  %-22s ours %7.1f ms, bare %6.1f ms, ratio %.2f (goal %s)\n", f.what, f.ours,
                  f.bare, f.ratio, f.goal);
  std::filesystem::remove_all(work);
  return 0;
}
