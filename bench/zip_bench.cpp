// Adds 200 MB of generated files (half incompressible) to an encrypted archive at the
// compression level the build uses, through our zip job and through plain libzip doing the
// same, and prints both throughputs and their ratio.
#include <benchmark/benchmark.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "foundation/ZipCompressJob.h"

namespace fs = std::filesystem;

namespace {

// Times two benchmark functions that archive the same generated input, then compares their
// medians. main builds the input folder first, registers the two functions alternately for a
// number of rounds, and runs them through a reporter that prints as usual and also keeps each
// run's time. The closing figures come from those kept times, and the folder, archives included,
// is removed only after that.
constexpr int kFiles = 20;
constexpr size_t kFileSize = 10u << 20;  // 20 x 10 MB = 200 MB
constexpr int kLevel = 5;                // the level of every archive the build writes
const char* const kPassword = "Tq2Wx7Kp_91m6_8zn45";

// Built on the first call and reused afterwards. The process id in the folder name keeps
// simultaneous runs apart, and the fixed seed gives repeated runs of one build the same bytes to
// compress.
const fs::path& Corpus() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("kw_zip_bench_" + std::to_string(::getpid()));
    fs::create_directories(d / "in");
    std::mt19937_64 rng(42);
    std::string buf(kFileSize, '\0');
    for (int f = 0; f < kFiles; ++f) {
      if (f % 2 == 0) {
        // 10 MB divides evenly by 8, so these steps fill the whole buffer and leave nothing of the
        // previous file.
        for (size_t i = 0; i + 8 <= buf.size(); i += 8) {
          const uint64_t r = rng();
          std::memcpy(&buf[i], &r, 8);
        }
      } else {
        size_t pos = 0;
        for (int line = 0; pos < buf.size(); ++line) {
          char text[96];
          const int n = std::snprintf(text, sizeof text, "<Object Name=\"Button%d\" Left=\"%u\" Top=\"%u\"/>\r\n",
                                      line, unsigned(rng() % 800), unsigned(rng() % 600));
          // The last line is cut so that the file ends at exactly kFileSize. The copy relies on n
          // staying below sizeof text: even a ten-digit line number gives only 56 characters.
          const size_t take = std::min(size_t(n), buf.size() - pos);
          std::memcpy(&buf[pos], text, take);
          pos += take;
        }
      }
      std::ofstream(d / "in" / ("file" + std::to_string(f) + ".dat"), std::ios::binary)
          .write(buf.data(), std::streamsize(buf.size()));
    }
    return d;
  }();
  return dir;
}

void OurJob(benchmark::State& state) {
  const fs::path archive = Corpus() / "ours.zip";
  for (auto _ : state) {
    fs::remove(archive);
    CZipCompressJob job;
    job.SetArchivePath(archive.string());
    job.AddItem((Corpus() / "in" / "*.dat").string());
    job.SetPassword(1, kPassword);
    job.SetCompressionLevel(kLevel);
    if (job.Run() != 0) state.SkipWithError("zip job failed");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kFiles * int64_t(kFileSize));
}

void PlainLibzip(benchmark::State& state) {
  const fs::path archive = Corpus() / "plain.zip";
  for (auto _ : state) {
    // ZIP_CREATE opens an archive that already exists, so without this a later round would replace
    // entries instead of writing a new file.
    fs::remove(archive);
    int err = 0;
    zip_t* za = zip_open(archive.c_str(), ZIP_CREATE, &err);
    for (int f = 0; f < kFiles; ++f) {
      const std::string name = "file" + std::to_string(f) + ".dat";
      const fs::path src = Corpus() / "in" / name;
      // Only names the file, from offset 0 to its end. The data is read, compressed and encrypted
      // in zip_close, which therefore has to stay inside the timed loop.
      zip_source_t* s = zip_source_file(za, src.c_str(), 0, -1);
      const zip_int64_t idx = zip_file_add(za, name.c_str(), s, ZIP_FL_OVERWRITE);
      zip_set_file_compression(za, zip_uint64_t(idx), ZIP_CM_DEFLATE, kLevel);
      zip_file_set_encryption(za, zip_uint64_t(idx), ZIP_EM_TRAD_PKWARE, kPassword);
    }
    if (zip_close(za) != 0) {
      // A failed zip_close leaves the archive open, so it has to be freed here.
      zip_discard(za);
      state.SkipWithError("libzip failed");
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kFiles * int64_t(kFileSize));
}

// The two in turn (plain, ours, plain, ours...), one archive a run, so that neither profits from
// a warmer cache and a drift of the machine's speed moves both; the figures are medians.
constexpr int kRounds = 5;

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      // Failed runs and aggregate rows would distort the medians.
      if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
      const std::string name = r.run_name.function_name;
      // Cuts the round off, so "OurJob/round:3" is filed under "OurJob" with the other rounds.
      times[name.substr(0, name.find('/'))].push_back(r.GetAdjustedRealTime());
    }
  }
  // Sorts a copy, leaving the times in run order. A name with no runs gives 0, which main takes as
  // nothing to compare.
  double Median(const std::string& name) {
    std::vector<double> v = times[name];
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  }
  std::map<std::string, std::vector<double>> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Generates the files now, so that the first benchmark's time does not include it.
  Corpus();
  for (int round = 1; round <= kRounds; ++round) {
    const std::string suffix = "/round:" + std::to_string(round);
    for (auto [name, fn] : {std::pair{"PlainLibzip", &PlainLibzip}, std::pair{"OurJob", &OurJob}})
      benchmark::RegisterBenchmark((name + suffix).c_str(), fn)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime()
          ->Iterations(1);
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double ours = reporter.Median("OurJob"), plain = reporter.Median("PlainLibzip");
  // Either median is 0 when its runs failed or were filtered out on the command line. Times are in
  // milliseconds: 4400 against 4000 prints a ratio of 1.100, and 4000 ms gives 50.0 MB/s.
  if (ours > 0 && plain > 0)
    std::printf("zip job / plain libzip time (medians of %d): %.3f (goal <= 1.10); throughput %.1f "
                "vs %.1f MB/s\n",
                kRounds, ours / plain, 200.0 / (ours / 1000.0), 200.0 / (plain / 1000.0));
  fs::remove_all(Corpus());
  benchmark::Shutdown();
  return 0;
}
