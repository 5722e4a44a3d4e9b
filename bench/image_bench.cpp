// A 4000 x 3000 JPEG shown at 800 x 600 in high quality. Each of ours is beside a reference
// that decodes the same number of pixels into the same output size, in the same run:
// - the whole decode: our decode plus Lanczos (widened to the shrink) beside libjpeg-turbo's
//   decode plus wxImage's box average;
// - the preview: our decode at the DCT scale that keeps twice the shown size (1/2 here) plus
//   Lanczos, beside libjpeg-turbo's decode at that scale plus the box average;
// and the preview beside the whole decode plus box average, the goal (<= 1.0).
#include <cstdio>
#include <string>

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include "bench/image_bench_support.h"

namespace {

constexpr int kShownWidth = 800, kShownHeight = 600;

void BM_OursFullDecodeLanczos(benchmark::State& state) {
  const auto& jpeg = kwbench::LargeJpeg();
  for (auto _ : state) {
    CRasterImage img;
    if (img.LoadFromMemory(jpeg.data(), jpeg.size()) != 0) state.SkipWithError("load");
    if (img.Resize({kShownWidth, kShownHeight}, RESAMPLE_LANCZOS) != 0)
      state.SkipWithError("resize");
    benchmark::DoNotOptimize(img.GetPixels());
  }
}
BENCHMARK(BM_OursFullDecodeLanczos)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RefFullDecodeBox(benchmark::State& state) {
  const auto& jpeg = kwbench::LargeJpeg();
  for (auto _ : state) {
    wxImage img;
    if (!kwbench::ReferenceDecode(jpeg, 1, img)) state.SkipWithError("decode");
    // Shrinking, wxIMAGE_QUALITY_HIGH is the box average.
    img.Rescale(kShownWidth, kShownHeight, wxIMAGE_QUALITY_HIGH);
    benchmark::DoNotOptimize(img.GetData());
  }
}
BENCHMARK(BM_RefFullDecodeBox)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OursPreviewLanczos(benchmark::State& state) {
  const auto& jpeg = kwbench::LargeJpeg();
  for (auto _ : state) {
    CRasterImage img;
    if (img.LoadFileBytesScaled(jpeg.data(), jpeg.size(), "photo.jpg",
                                {kShownWidth, kShownHeight}, RESAMPLE_LANCZOS) != 0 ||
        img.GetWidth() != kShownWidth)
      state.SkipWithError("load");
    benchmark::DoNotOptimize(img.GetPixels());
  }
}
BENCHMARK(BM_OursPreviewLanczos)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RefHalfDecodeBox(benchmark::State& state) {
  const auto& jpeg = kwbench::LargeJpeg();
  for (auto _ : state) {
    wxImage img;
    if (!kwbench::ReferenceDecode(jpeg, 2, img)) state.SkipWithError("decode");
    img.Rescale(kShownWidth, kShownHeight, wxIMAGE_QUALITY_HIGH);
    benchmark::DoNotOptimize(img.GetData());
  }
}
BENCHMARK(BM_RefHalfDecodeBox)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  wxInitializer wx;
  std::vector<char*> args = kwbench::WithRepetitions(argc, argv);
  int count = int(args.size()) - 1;
  benchmark::Initialize(&count, args.data());
  kwbench::LargeJpeg();
  kwbench::MedianReporter reporter([](const kwbench::MedianReporter::Times& time) {
    const double fullOurs = time("BM_OursFullDecodeLanczos"), fullRef = time("BM_RefFullDecodeBox");
    const double prevOurs = time("BM_OursPreviewLanczos"), prevRef = time("BM_RefHalfDecodeBox");
    if (fullOurs > 0 && fullRef > 0)
      std::printf("image_bench: whole decode + Lanczos %.1f ms, libjpeg-turbo whole decode + box "
                  "%.1f ms: %.2fx\n",
                  fullOurs, fullRef, fullOurs / fullRef);
    if (prevOurs > 0 && prevRef > 0)
      std::printf("image_bench: preview (1/2 DCT decode + Lanczos) %.1f ms, libjpeg-turbo 1/2 "
                  "decode + box %.1f ms: %.2fx\n",
                  prevOurs, prevRef, prevOurs / prevRef);
    if (prevOurs > 0 && fullRef > 0)
      std::printf("image_bench: preview %.1f ms beside libjpeg-turbo whole decode + box %.1f ms: "
                  "%.2fx (goal <= 1.00)\n",
                  prevOurs, fullRef, prevOurs / fullRef);
  });
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
