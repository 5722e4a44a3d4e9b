// Decoding a 4000 x 3000 JPEG and resizing it to 800 x 600 with the highest-quality mode, as a
// preview does (decoded at the DCT scale that still covers the target), and as a full decode,
// beside libjpeg-turbo's bare full decode plus wxImage's high-quality rescale in the same run.
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <wx/image.h>
#include <wx/init.h>

#include "foundation/RasterImage.h"

namespace {

const std::vector<std::uint8_t>& TestJpeg() {
  static const std::vector<std::uint8_t> jpeg = [] {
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
    std::vector<std::uint8_t> out(16u << 20);
    std::size_t n = 0;
    if (img.SaveToMemory(out.data(), out.size(), IMGFMT_JPEG, "", &n) != 0) std::abort();
    out.resize(n);
    return out;
  }();
  return jpeg;
}

void BM_RasterImageDecodeAndResize(benchmark::State& state) {
  const auto& jpeg = TestJpeg();
  for (auto _ : state) {
    CRasterImage img;
    if (img.LoadFromMemory(jpeg.data(), jpeg.size()) != 0) state.SkipWithError("load");
    if (img.Resize({800, 600}, RESAMPLE_LANCZOS) != 0) state.SkipWithError("resize");
    benchmark::DoNotOptimize(img.GetPixels());
  }
}
BENCHMARK(BM_RasterImageDecodeAndResize)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RasterImagePreviewDecodeAndResize(benchmark::State& state) {
  const auto& jpeg = TestJpeg();
  for (auto _ : state) {
    CRasterImage img;
    if (img.LoadFromMemoryForSize(jpeg.data(), jpeg.size(), {800, 600}) != 0)
      state.SkipWithError("load");
    if (img.Resize({800, 600}, RESAMPLE_LANCZOS) != 0) state.SkipWithError("resize");
    benchmark::DoNotOptimize(img.GetPixels());
  }
}
BENCHMARK(BM_RasterImagePreviewDecodeAndResize)->Unit(benchmark::kMillisecond)->UseRealTime();

struct JpegError {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

void BM_ReferenceLibjpegPlusWxImage(benchmark::State& state) {
  const auto& jpeg = TestJpeg();
  for (auto _ : state) {
    jpeg_decompress_struct ci;
    JpegError err;
    ci.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = [](j_common_ptr c) { std::longjmp(reinterpret_cast<JpegError*>(c->err)->jump, 1); };
    if (setjmp(err.jump)) {
      state.SkipWithError("decode");
      break;
    }
    jpeg_create_decompress(&ci);
    jpeg_mem_src(&ci, jpeg.data(), jpeg.size());
    jpeg_read_header(&ci, TRUE);
    ci.out_color_space = JCS_RGB;
    jpeg_start_decompress(&ci);
    // wxImage takes ownership of a malloc'ed buffer.
    auto* data = static_cast<unsigned char*>(std::malloc(std::size_t(ci.output_width) * ci.output_height * 3));
    while (ci.output_scanline < ci.output_height) {
      JSAMPROW row = data + std::size_t(ci.output_scanline) * ci.output_width * 3;
      jpeg_read_scanlines(&ci, &row, 1);
    }
    jpeg_finish_decompress(&ci);
    wxImage img(int(ci.output_width), int(ci.output_height), data, false);
    jpeg_destroy_decompress(&ci);
    img.Rescale(800, 600, wxIMAGE_QUALITY_HIGH);
    benchmark::DoNotOptimize(img.GetData());
  }
}
BENCHMARK(BM_ReferenceLibjpegPlusWxImage)->Unit(benchmark::kMillisecond)->UseRealTime();

// Prints the usual table, then our time over the reference's.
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
    double full = 0, preview = 0, ref = 0;
    for (const auto& [name, t] : m_times) {
      if (name.find("BM_RasterImageDecodeAndResize") == 0) full = t;
      if (name.find("BM_RasterImagePreviewDecodeAndResize") == 0) preview = t;
      if (name.find("BM_ReferenceLibjpegPlusWxImage") == 0) ref = t;
    }
    if (preview > 0 && full > 0 && ref > 0)
      std::printf("image_bench: preview %.1f ms, full decode %.1f ms, reference %.1f ms; "
                  "preview/reference %.2f (goal <= 1.00), full/reference %.2f\n",
                  preview, full, ref, preview / ref, full / ref);
  }

 private:
  std::map<std::string, double> m_times;
};

}  // namespace

int main(int argc, char** argv) {
  wxInitializer wx;
  benchmark::Initialize(&argc, argv);
  TestJpeg();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
