// The publish targets on a generated root of about 300 MB (many small files in folders, a few
// large ones, half of the bytes incompressible), each beside its reference in the same run:
// the ISO image beside `xorriso -as mkisofs`, the folder copy beside `cp -r` (and the whole
// flushed publish beside `cp -r` with every file flushed),
// the self-extractor (zip job and writer) beside plain libzip of the same files.
#include <benchmark/benchmark.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include <wx/init.h>

#include "builder/PublishEngine.h"
#include "builder/SfxExeWriter.h"
#include "document/ProjectLock.h"
#include "foundation/FileEntry.h"
#include "foundation/FileJobs.h"
#include "foundation/SafeReplace.h"
#include "foundation/ZipCompressJob.h"
#include "platform/disc/DiscWriter.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSmallFiles = 3000;     // 4..36 KB each, about 60 MB in 30 folders
constexpr int kLargeFiles = 6;        // 40 MB each
constexpr size_t kLargeSize = 40u << 20;
constexpr int kLevel = 5;
uint64_t g_rootBytes = 0;

void Fill(std::string& buf, std::mt19937_64& rng, bool random) {
  if (random) {
    for (size_t i = 0; i + 8 <= buf.size(); i += 8) {
      const uint64_t r = rng();
      std::memcpy(&buf[i], &r, 8);
    }
    return;
  }
  size_t pos = 0;
  for (int line = 0; pos < buf.size(); ++line) {
    char text[96];
    const int n = std::snprintf(text, sizeof text, "<Object Name=\"Button%d\" Left=\"%u\"/>\r\n", line,
                                unsigned(rng() % 800));
    const size_t take = std::min(size_t(n), buf.size() - pos);
    std::memcpy(&buf[pos], text, take);
    pos += take;
  }
}

const fs::path& Work() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("kw_publish_bench_" + std::to_string(::getpid()));
    const fs::path root = d / "root";
    std::mt19937_64 rng(7);
    for (int i = 0; i < kSmallFiles; ++i) {
      const fs::path folder = root / "Kivra" / ("Folder" + std::to_string(i % 30));
      fs::create_directories(folder);
      std::string buf(4096 + (rng() % 32768), '\0');
      Fill(buf, rng, i % 2 == 0);
      std::ofstream(folder / ("file" + std::to_string(i) + ".dat"), std::ios::binary)
          .write(buf.data(), std::streamsize(buf.size()));
      g_rootBytes += buf.size();
    }
    std::string big(kLargeSize, '\0');
    fs::create_directories(root / "Kivra/Videos");
    for (int i = 0; i < kLargeFiles; ++i) {
      Fill(big, rng, i % 2 == 0);
      std::ofstream(root / "Kivra/Videos" / ("movie" + std::to_string(i) + ".avi"), std::ios::binary)
          .write(big.data(), std::streamsize(big.size()));
      g_rootBytes += big.size();
    }
    std::ofstream(d / "stub.dat", std::ios::binary) << std::string(65536, 's');
    return d;
  }();
  return dir;
}

// The designer's own files, which the engine leaves out of every target as these do.
const std::string& ScratchNames() {
  static const std::string names = PublishScratchNames();
  return names;
}
const std::string& ScratchExclusions() {
  static const std::string list = PublishScratchExclusions();
  return list;
}

void SetBytes(benchmark::State& state) {
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(g_rootBytes));
}

void IsoOurs(benchmark::State& state) {
  const fs::path image = Work() / "ours.iso";
  for (auto _ : state) {
    fs::remove(image);
    auto writer = platform::CreateDiscWriter({}, false);
    writer->Initialize();
    writer->SetExcludedNames(ScratchNames());
    if (!writer->AddFiles("\\", (Work() / "root" / "*.*").string()))
      state.SkipWithError("files not added");
    if (!writer->WriteIsoImage(image.string())) state.SkipWithError("ISO image failed");
  }
  fs::remove(image);
  SetBytes(state);
}

void IsoXorriso(benchmark::State& state) {
  const fs::path image = Work() / "xorriso.iso";
  for (auto _ : state) {
    fs::remove(image);
    const std::string command = "xorriso -as mkisofs -quiet -R -J -o '" + image.string() + "' '" +
                                (Work() / "root").string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) state.SkipWithError("xorriso failed");
  }
  fs::remove(image);
  SetBytes(state);
}

// Writes back what the last run left in the page cache, so that no run pays for its
// predecessor's data.
void Settle() { ::sync(); }

// The folder target's copy as the engine runs it (CPublishEngine::CopyFiles): the link check
// of the root, then the copy job into the folder that the replace builds.
int CopyAsTheEngine(const fs::path& into) {
  CFileCopyJob job;
  job.m_strSource = (Work() / "root" / "*.*").string();
  job.m_strDestination = into.string() + "/";
  job.m_bRecurse = 1;
  job.m_bOverwrite = 1;
  job.m_bContinueOnError = 1;
  job.m_bIncludeHiddenSystem = 1;
  job.m_fileArray.m_strExcludedNames = ScratchNames();
  return job.Run();
}

void FolderCopyOurs(benchmark::State& state) {
  const fs::path dest = Work() / "ours";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(dest);
    fs::create_directories(dest);
    Settle();
    state.ResumeTiming();
    if (!FindUnlistableLink((Work() / "root").string(), ScratchNames()).empty() || CopyAsTheEngine(dest) != 0)
      state.SkipWithError("copy job failed");
  }
  fs::remove_all(dest);
  SetBytes(state);
}

// `cp -r` of the same tree, the reference of the copy.
void FolderCopyCp(benchmark::State& state) {
  const fs::path dest = Work() / "plain";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(dest);
    Settle();
    state.ResumeTiming();
    const std::string command = "cp -r '" + (Work() / "root").string() + "' '" + dest.string() + "'";
    if (std::system(command.c_str()) != 0) state.SkipWithError("cp failed");
  }
  fs::remove_all(dest);
  SetBytes(state);
}

// The whole folder publish: the copy built beside the output, every file flushed to the disk
// and swapped in (safereplace::ReplaceFolder).
void FolderPublishOurs(benchmark::State& state) {
  const fs::path dest = Work() / "published";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(dest);
    Settle();
    state.ResumeTiming();
    if (!FindUnlistableLink((Work() / "root").string(), ScratchNames()).empty()) state.SkipWithError("link check failed");
    const safereplace::Result r = safereplace::ReplaceFolder(dest.string(), [](const std::string& staged) {
      return CopyAsTheEngine(staged) == 0 ? safereplace::Result() : safereplace::Result::Failure(EIO);
    });
    if (!r) state.SkipWithError(r.reason.c_str());
  }
  fs::remove_all(dest);
  SetBytes(state);
}

// `cp -r`, then every file of the copy flushed: the reference of a publish that reaches the
// disk before it replaces anything.
void FolderPublishCpSync(benchmark::State& state) {
  const fs::path dest = Work() / "plain-synced";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(dest);
    Settle();
    state.ResumeTiming();
    const std::string command = "cp -r '" + (Work() / "root").string() + "' '" + dest.string() + "'";
    if (std::system(command.c_str()) != 0) state.SkipWithError("cp failed");
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(dest, ec)) {
      const int fd = ::open(e.path().c_str(), O_RDONLY | O_CLOEXEC);
      if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
      }
    }
    const int fd = ::open(dest.c_str(), O_RDONLY | O_CLOEXEC);
    ::fsync(fd);
    ::close(fd);
  }
  fs::remove_all(dest);
  SetBytes(state);
}

void SfxOurs(benchmark::State& state) {
  const fs::path zip = Work() / "ours.zip", exe = Work() / "ours.exe";
  for (auto _ : state) {
    fs::remove(zip);
    CZipCompressJob job;
    job.SetArchivePath(zip.string());
    job.AddItem((Work() / "root" / "*.*").string());
    job.SetRecurse(1);
    job.SetPathOption(1);
    job.SetCompressionLevel(kLevel);
    job.SetExclusionList(ScratchExclusions());
    job.SetPassword(1, GetSfxPassword());
    if (job.Run() != 0) state.SkipWithError("zip job failed");
    CSfxExeWriter writer;
    writer.m_strStubPath = (Work() / "stub.dat").string();
    writer.m_strZipPath = zip.string();
    writer.m_strOutputPath = exe.string();
    writer.Run = "autorun.exe";
    if (!writer.Write()) state.SkipWithError(writer.m_strLastError.c_str());
  }
  fs::remove(zip);
  fs::remove(exe);
  SetBytes(state);
}

void SfxPlainLibzip(benchmark::State& state) {
  const fs::path archive = Work() / "plain.zip";
  const fs::path root = Work() / "root";
  const std::string password = GetSfxPassword();
  for (auto _ : state) {
    fs::remove(archive);
    int err = 0;
    zip_t* za = zip_open(archive.c_str(), ZIP_CREATE, &err);
    for (const auto& e : fs::recursive_directory_iterator(root)) {
      const std::string name = fs::relative(e.path(), root).generic_string();
      if (e.is_directory()) {
        zip_dir_add(za, name.c_str(), 0);
        continue;
      }
      zip_source_t* s = zip_source_file(za, e.path().c_str(), 0, -1);
      const zip_int64_t idx = zip_file_add(za, name.c_str(), s, ZIP_FL_OVERWRITE);
      zip_set_file_compression(za, zip_uint64_t(idx), ZIP_CM_DEFLATE, kLevel);
      zip_file_set_encryption(za, zip_uint64_t(idx), ZIP_EM_TRAD_PKWARE, password.c_str());
    }
    if (zip_close(za) != 0) {
      zip_discard(za);
      state.SkipWithError("libzip failed");
    }
  }
  fs::remove(archive);
  SetBytes(state);
}

// Each figure beside its reference; main interleaves the repetitions at random, so that neither
// profits from a warmer cache or a quieter moment of the machine.
// The folder copy takes a third of a second, where the shared disk's noise is largest: it runs
// more often, and so does the flushed publish, whose flushes wait on that disk.
#define KW_PUBLISH_BENCH(f, n) \
  BENCHMARK(f)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(n)
KW_PUBLISH_BENCH(IsoXorriso, 7);
KW_PUBLISH_BENCH(IsoOurs, 7);
KW_PUBLISH_BENCH(FolderCopyCp, 15);
KW_PUBLISH_BENCH(FolderCopyOurs, 15);
KW_PUBLISH_BENCH(FolderPublishCpSync, 9);
KW_PUBLISH_BENCH(FolderPublishOurs, 9);
KW_PUBLISH_BENCH(SfxPlainLibzip, 5);
KW_PUBLISH_BENCH(SfxOurs, 5);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
        median[r.run_name.function_name] = r.GetAdjustedRealTime();
  }
  std::map<std::string, double> median;
};

}  // namespace

int main(int argc, char** argv) {
  wxInitializer wx;  // the settings (the self-extractor's password) live in the profile
  std::vector<char*> args(argv, argv + argc);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave.data());
  argc = int(args.size());
  benchmark::Initialize(&argc, args.data());
  Work();
  std::printf("generated root: %.1f MB in %d files\n", double(g_rootBytes) / (1 << 20),
              kSmallFiles + kLargeFiles);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const struct {
    const char *ours, *reference, *what;
    double goal;
  } pairs[] = {{"IsoOurs", "IsoXorriso", "ISO image / xorriso -as mkisofs", 1.3},
               {"FolderCopyOurs", "FolderCopyCp", "folder publish copy / cp -r", 1.05},
               {"FolderPublishOurs", "FolderPublishCpSync", "folder publish, flushed and swapped in / cp -r, then flushed", 1.05},
               {"SfxOurs", "SfxPlainLibzip", "self-extractor / plain libzip", 1.3}};
  for (const auto& p : pairs) {
    if (!reporter.median.count(p.ours) || !reporter.median.count(p.reference)) continue;
    const double ours = reporter.median[p.ours], ref = reporter.median[p.reference];
    std::printf("%s time (median): %.3f (goal <= %.2f); %.0f ms vs %.0f ms\n", p.what, ours / ref,
                p.goal, ours, ref);
  }
  fs::remove_all(Work());
  benchmark::Shutdown();
  return 0;
}
