#pragma once
// What image_bench and preview_bench share: the test JPEG, libjpeg-turbo's own decode (at full
// size or at a DCT scale) as the reference, and a reporter of medians. Each benchmark runs in
// at least five repetitions, interleaved with the others, so that ours and the reference meet
// the same load on the machine.
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <wx/image.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "foundation/RasterImage.h"

namespace kwbench {

inline const std::vector<std::uint8_t>& LargeJpeg() {
  static const std::vector<std::uint8_t> jpeg = [] {
    CRasterImage img;
    PaintLargePhoto(img);
    std::vector<std::uint8_t> out(16u << 20);
    std::size_t n = 0;
    if (img.SaveToMemory(out.data(), out.size(), IMGFMT_JPEG, "", &n) != 0) std::abort();
    out.resize(n);
    return out;
  }();
  return jpeg;
}

struct JpegError {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

// libjpeg-turbo's decode of the whole file at 1/denom of its size into a wxImage, as a plain
// program does it; false on a decode error.
inline bool ReferenceDecode(const std::vector<std::uint8_t>& jpeg, unsigned denom, wxImage& out) {
  jpeg_decompress_struct ci;
  JpegError err;
  ci.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = [](j_common_ptr c) {
    std::longjmp(reinterpret_cast<JpegError*>(c->err)->jump, 1);
  };
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&ci);
    return false;
  }
  jpeg_create_decompress(&ci);
  jpeg_mem_src(&ci, jpeg.data(), jpeg.size());
  jpeg_read_header(&ci, TRUE);
  ci.out_color_space = JCS_RGB;
  ci.scale_num = 1;
  ci.scale_denom = denom;
  jpeg_start_decompress(&ci);
  // wxImage takes ownership of a malloc'ed buffer.
  auto* data =
      static_cast<unsigned char*>(std::malloc(std::size_t(ci.output_width) * ci.output_height * 3));
  while (ci.output_scanline < ci.output_height) {
    JSAMPROW row = data + std::size_t(ci.output_scanline) * ci.output_width * 3;
    jpeg_read_scanlines(&ci, &row, 1);
  }
  jpeg_finish_decompress(&ci);
  out = wxImage(int(ci.output_width), int(ci.output_height), data, false);
  jpeg_destroy_decompress(&ci);
  return true;
}

// The arguments a run gets unless the command line says otherwise: five repetitions,
// interleaved, reported as their aggregates.
inline std::vector<char*> WithRepetitions(int argc, char** argv) {
  static std::string reps = "--benchmark_repetitions=5";
  static std::string interleave = "--benchmark_enable_random_interleaving=true";
  static std::string aggregates = "--benchmark_report_aggregates_only=true";
  std::vector<char*> args(argv, argv + argc);
  bool given = false;
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0) given = true;
  if (!given) {
    args.insert(args.begin() + 1, aggregates.data());
    args.insert(args.begin() + 1, interleave.data());
    args.insert(args.begin() + 1, reps.data());
  }
  args.push_back(nullptr);
  return args;
}

// Prints the usual table, then hands each benchmark's median real time (its only time when it
// ran once) to the summary, by the benchmark's own name.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  using Times = std::function<double(const std::string& name)>;
  explicit MedianReporter(std::function<void(const Times&)> summary)
      : m_summary(std::move(summary)) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      const std::string name = r.run_name.function_name;
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
        m_median[name] = r.GetAdjustedRealTime();
      else if (r.run_type == Run::RT_Iteration && !m_median.count(name))
        m_single[name] = r.GetAdjustedRealTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    m_summary([this](const std::string& name) {
      if (auto it = m_median.find(name); it != m_median.end()) return it->second;
      if (auto it = m_single.find(name); it != m_single.end()) return it->second;
      return 0.0;
    });
  }

 private:
  std::function<void(const Times&)> m_summary;
  std::map<std::string, double> m_median, m_single;
};

}  // namespace kwbench
