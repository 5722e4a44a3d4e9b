#pragma once
// Pieces the benchmarks share: a large photo-like picture, and a console reporter that keeps
// each benchmark's time so that the program can print our figure over the reference's.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "foundation/RasterImage.h"

namespace kwbench {

// 4000 x 3000, 24-bit: gradients with fine detail, so that a JPEG of it is not trivially
// compressible.
inline void PaintLargePhoto(CRasterImage& img) {
  img.Allocate(4000, 3000, 24);
  std::uint8_t* p = img.GetPixels();
  for (std::uint32_t y = 0; y < 3000; ++y)
    for (std::uint32_t x = 0; x < 4000; ++x, p += 3) {
      p[0] = std::uint8_t(x * 255 / 4000);
      p[1] = std::uint8_t(y * 255 / 3000);
      p[2] = std::uint8_t(128 + 100 * std::sin(x * 0.05) * std::cos(y * 0.07));
    }
  img.m_nJpegQuality = 90;
}

// Prints the usual table, then hands the real time (in the benchmarks' unit) of every run to
// the summary, looked up by the start of the benchmark's name (0 when it did not run).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  using Times = std::function<double(const std::string& prefix)>;
  explicit RatioReporter(std::function<void(const Times&)> summary)
      : m_summary(std::move(summary)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
      if (!r.error_occurred && r.run_type == Run::RT_Iteration)
        m_times[r.benchmark_name()] = r.GetAdjustedRealTime();
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    m_summary([this](const std::string& prefix) {
      for (const auto& [name, t] : m_times)
        if (name.rfind(prefix, 0) == 0) return t;
      return 0.0;
    });
  }

 private:
  std::function<void(const Times&)> m_summary;
  std::map<std::string, double> m_times;
};

}  // namespace kwbench
