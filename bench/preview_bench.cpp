// The resource preview's picture: a 4000 x 3000 JPEG file fitted to a 400 x 300 pane as the
// picture control loads it (the file read, its header, a decode at the DCT scale that keeps
// twice the fitted size, 1/4 here, and Lanczos), beside libjpeg-turbo reading the same file and
// decoding it at the same scale plus wxImage's box average to the same size, and beside a whole
// decode plus the box average, in the same run.
#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "bench/image_bench_support.h"
#include "resources/media/ImagePreviewCtrl.h"

namespace {

constexpr int kPaneWidth = 400, kPaneHeight = 300;

const std::string& TestJpegFile() {
  static const std::string path = [] {
    const std::string file =
        (std::filesystem::temp_directory_path() / "kw-preview-bench.jpg").string();
    const auto& jpeg = kwbench::LargeJpeg();
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()),
                                                std::streamsize(jpeg.size()));
    return file;
  }();
  return path;
}

std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void BM_OursPreviewFittedLoad(benchmark::State& state) {
  const std::string& file = TestJpegFile();
  for (auto _ : state) {
    CRasterImage img;
    int w = 0, h = 0, bits = 0;
    if (CImagePreviewCtrl::LoadFitted(file, kPaneWidth, kPaneHeight, img, w, h, bits) != 0 ||
        img.GetWidth() != kPaneWidth || w != 4000)
      state.SkipWithError("load");
    benchmark::DoNotOptimize(img.GetPixels());
  }
}
BENCHMARK(BM_OursPreviewFittedLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RefQuarterDecodeBox(benchmark::State& state) {
  const std::string& file = TestJpegFile();
  for (auto _ : state) {
    wxImage img;
    if (!kwbench::ReferenceDecode(ReadFile(file), 4, img)) state.SkipWithError("decode");
    img.Rescale(kPaneWidth, kPaneHeight, wxIMAGE_QUALITY_HIGH);
    benchmark::DoNotOptimize(img.GetData());
  }
}
BENCHMARK(BM_RefQuarterDecodeBox)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RefFullDecodeBox(benchmark::State& state) {
  const std::string& file = TestJpegFile();
  for (auto _ : state) {
    wxImage img;
    if (!kwbench::ReferenceDecode(ReadFile(file), 1, img)) state.SkipWithError("decode");
    img.Rescale(kPaneWidth, kPaneHeight, wxIMAGE_QUALITY_HIGH);
    benchmark::DoNotOptimize(img.GetData());
  }
}
BENCHMARK(BM_RefFullDecodeBox)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  wxInitializer wx;
  std::vector<char*> args = kwbench::WithRepetitions(argc, argv);
  int count = int(args.size()) - 1;
  benchmark::Initialize(&count, args.data());
  TestJpegFile();
  kwbench::MedianReporter reporter([](const kwbench::MedianReporter::Times& time) {
    const double ours = time("BM_OursPreviewFittedLoad");
    const double same = time("BM_RefQuarterDecodeBox"), full = time("BM_RefFullDecodeBox");
    if (ours > 0 && same > 0 && full > 0)
      std::printf("preview_bench: fitted preview %.1f ms; libjpeg-turbo 1/4 decode + box %.1f "
                  "ms: %.2fx; whole decode + box %.1f ms: %.2fx (goal <= 1.00)\n",
                  ours, same, ours / same, full, ours / full);
  });
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::filesystem::remove(TestJpegFile());
  return 0;
}
