// Writes the data stream "_proj.dat" of a generated project of 2500 pages (the page table's
// size), each with a dozen objects of mixed kinds and event scripts, and prints the time beside
// the goal of one second and beside the same records written without code-page conversion.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include <wx/init.h>

#include "builder/DataArchive.h"
#include "document/KivraMenuPage.h"
#include "document/KivraProjectInfo.h"
#include "objects/DesignObjectFactory.h"
#include "platform/framework/Archive.h"

namespace {

constexpr int kPages = 2500;
constexpr int kObjectsPerPage = 12;

struct Project {
  CKivraProjectInfo settings;
  std::vector<std::unique_ptr<CKivraMenuPage>> pages;
  std::vector<const CKivraMenuPage*> slots;
};

const Project& Generated() {
  static const std::unique_ptr<Project> project = [] {
    auto owner = std::make_unique<Project>();
    Project& p = *owner;
    RegisterDesignObjectClasses();
    const auto kinds = DesignObjectKinds();
    for (int i = 0; i < kPages; ++i) {
      auto page = std::make_unique<CKivraMenuPage>();
      page->Name = "Page " + std::to_string(i + 1) + " \xC3\xA9t\xC3\xA9";  // non-ASCII text
      for (int k = 0; k < kObjectsPerPage; ++k) {
        auto object = CreateObjectOfType(kinds[size_t(k) % kinds.size()].Code);
        object->Name = "Object" + std::to_string(k + 1);
        object->ToolTip = "Tool tip of object " + std::to_string(k + 1);
        for (auto& event : object->Events)
          event->Script = "-- " + event->Name + "\r\nPage.Jump(\"Page " + std::to_string(i) +
                          "\");\r\nAudio.Play(CHANNEL_EFFECTS);\r\n";
        page->Objects.push_back(std::move(object));
      }
      p.slots.push_back(page.get());
      p.pages.push_back(std::move(page));
    }
    return owner;
  }();
  return *project;
}

void BM_DataStream(benchmark::State& state) {
  const Project& p = Generated();
  kwbuild::SDataStreamHeader header;
  header.GlobalConstantsScript = std::string(20000, 'c');
  header.DesignerVersion = "6.0.0.1";
  size_t bytes = 0;
  for (auto _ : state) {
    std::vector<uint8_t> out;
    if (!kwbuild::WriteDataStream(header, p.settings, p.slots, kPages, out, nullptr, nullptr))
      state.SkipWithError("data stream failed");
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["MB"] = double(bytes) / 1e6;
  state.counters["goal_s"] = 1.0;
}
BENCHMARK(BM_DataStream)->Unit(benchmark::kMillisecond)->Iterations(5);

// Reference: the same records through the archive without any text conversion.
void BM_RecordsOnly(benchmark::State& state) {
  const Project& p = Generated();
  for (auto _ : state) {
    platform::Archive ar;
    const_cast<CKivraProjectInfo&>(p.settings).Serialize(ar);
    for (const auto* page : p.slots) const_cast<CKivraMenuPage*>(page)->Serialize(ar);
    benchmark::DoNotOptimize(ar.GetBuffer().data());
  }
}
BENCHMARK(BM_RecordsOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  wxInitializer wx;  // the settings store needs the toolkit's base
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // One more timed run for the summary line.
  const Project& p = Generated();
  kwbuild::SDataStreamHeader header;
  std::vector<uint8_t> out;
  const auto t0 = std::chrono::steady_clock::now();
  if (!kwbuild::WriteDataStream(header, p.settings, p.slots, kPages, out, nullptr, nullptr))
    std::printf("data stream failed\n");
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("data stream of %d pages: %.3f s (%.1f MB); goal 1 s; ratio %.3f\n", kPages, s,
              double(out.size()) / 1e6, s / 1.0);
  return 0;
}
