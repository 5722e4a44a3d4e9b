// The resource preview's picture: a 4000 x 3000 JPEG fitted to a 400 x 300 pane (decoded at
// the DCT scale that still covers the fitted size, then resampled), beside a full decode by
// wxImage plus its rescale to the same size, in the same run.
#include <benchmark/benchmark.h>
#include <wx/image.h>
#include <wx/init.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "foundation/RasterImage.h"
#include "resources/media/ImagePreviewCtrl.h"

namespace {

const std::string& TestJpegFile() {
  static const std::string path = [] {
    CRasterImage img;
    img.Allocate(4000, 3000, 24);
    std::uint8_t* p = img.GetPixels();
    // Gradients with fine detail, so that the file is not trivially compressible.
    for (std::uint32_t y = 0; y < 3000; ++y)
      for (std::uint32_t x = 0; x < 4000; ++x, p += 3) {
        p[0] = std::uint8_t(x * 255 / 4000);
        p[1] = std::uint8_t(y * 255 / 3000);
        p[2] = std::uint8_t(128 + 100 * std::sin(x * 0.05) * std::cos(y * 0.07));
      }
    img.m_nJpegQuality = 90;
    const std::string file =
        (std::filesystem::temp_directory_path() / "kw-preview-bench.jpg").string();
    if (img.SaveToFile(file, IMGFMT_JPEG) != 0) std::abort();
    return file;
  }();
  return path;
}

void BM_PreviewFittedLoad(benchmark::State& state) {
  const std::string& file = TestJpegFile();
  for (auto _ : state) {
    CRasterImage img;
    int w = 0, h = 0, bits = 0;
    if (CImagePreviewCtrl::LoadFitted(file, 400, 300, img, w, h, bits) != 0 ||
        img.GetWidth() != 400 || w != 4000)
      state.SkipWithError("load");
    benchmark::DoNotOptimize(img.GetPixels());
  }
}
BENCHMARK(BM_PreviewFittedLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReferenceFullDecodePlusWxRescale(benchmark::State& state) {
  const wxString file = wxString::FromUTF8(TestJpegFile());
  for (auto _ : state) {
    wxImage img;
    if (!img.LoadFile(file, wxBITMAP_TYPE_JPEG)) state.SkipWithError("load");
    img.Rescale(400, 300, wxIMAGE_QUALITY_NORMAL);
    benchmark::DoNotOptimize(img.GetData());
  }
}
BENCHMARK(BM_ReferenceFullDecodePlusWxRescale)->Unit(benchmark::kMillisecond)->UseRealTime();

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
      if (!r.error_occurred && r.run_type == Run::RT_Iteration)
        m_times[r.benchmark_name()] = r.GetAdjustedRealTime();
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    double preview = 0, ref = 0;
    for (const auto& [name, t] : m_times) {
      if (name.find("BM_PreviewFittedLoad") == 0) preview = t;
      if (name.find("BM_ReferenceFullDecodePlusWxRescale") == 0) ref = t;
    }
    if (preview > 0 && ref > 0)
      std::printf(
          "preview_bench: fitted preview %.1f ms (goal < 150), full decode + rescale "
          "%.1f ms; preview/full %.2f (goal <= 0.50)\n",
          preview, ref, preview / ref);
  }

 private:
  std::map<std::string, double> m_times;
};

}  // namespace

int main(int argc, char** argv) {
  wxInitializer wx;
  wxInitAllImageHandlers();
  benchmark::Initialize(&argc, argv);
  TestJpegFile();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::filesystem::remove(TestJpegFile());
  return 0;
}
