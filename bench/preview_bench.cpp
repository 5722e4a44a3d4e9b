// The resource preview's picture: a 4000 x 3000 JPEG fitted to a 400 x 300 pane (decoded at
// the DCT scale that still covers the fitted size, then resampled), beside a full decode by
// wxImage plus its rescale to the same size, in the same run.
#include <benchmark/benchmark.h>
#include <wx/image.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/BenchSupport.h"
#include "foundation/RasterImage.h"
#include "resources/media/ImagePreviewCtrl.h"

namespace {

const std::string& TestJpegFile() {
  static const std::string path = [] {
    CRasterImage img;
    kwbench::PaintLargePhoto(img);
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

}  // namespace

int main(int argc, char** argv) {
  wxInitializer wx;
  wxInitAllImageHandlers();
  benchmark::Initialize(&argc, argv);
  TestJpegFile();
  kwbench::RatioReporter reporter([](const kwbench::RatioReporter::Times& time) {
    const double preview = time("BM_PreviewFittedLoad");
    const double ref = time("BM_ReferenceFullDecodePlusWxRescale");
    if (preview > 0 && ref > 0)
      std::printf(
          "preview_bench: fitted preview %.1f ms (goal < 150), full decode + rescale "
          "%.1f ms; preview/full %.2f (goal <= 0.50)\n",
          preview, ref, preview / ref);
  });
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::filesystem::remove(TestJpegFile());
  return 0;
}
