// Decoding a 4000 x 3000 JPEG and resizing it to 800 x 600 with the highest-quality mode, as a
// preview does (decoded at the DCT scale that still covers the target), and as a full decode,
// beside libjpeg-turbo's bare full decode plus wxImage's high-quality rescale in the same run.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <wx/image.h>
#include <wx/init.h>

#include "bench/BenchSupport.h"
#include "foundation/RasterImage.h"

namespace {

const std::vector<std::uint8_t>& TestJpeg() {
  static const std::vector<std::uint8_t> jpeg = [] {
    CRasterImage img;
    kwbench::PaintLargePhoto(img);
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

}  // namespace

int main(int argc, char** argv) {
  wxInitializer wx;
  benchmark::Initialize(&argc, argv);
  TestJpeg();
  kwbench::RatioReporter reporter([](const kwbench::RatioReporter::Times& time) {
    const double full = time("BM_RasterImageDecodeAndResize");
    const double preview = time("BM_RasterImagePreviewDecodeAndResize");
    const double ref = time("BM_ReferenceLibjpegPlusWxImage");
    if (preview > 0 && full > 0 && ref > 0)
      std::printf("image_bench: preview %.1f ms, full decode %.1f ms, reference %.1f ms; "
                  "preview/reference %.2f (goal <= 1.00), full/reference %.2f\n",
                  preview, full, ref, preview / ref, full / ref);
  });
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
