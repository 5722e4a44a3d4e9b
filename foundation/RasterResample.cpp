// Separable resampling of 24- and 32-bit pixels with fixed-point weights; large pictures are
// resampled in bands of rows on several threads.
#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

#include "foundation/RasterImageInternal.h"

namespace rasterimpl {
namespace {

// Weights are integers with 14 fractional bits, so 1.0 is stored as 16384. A full byte times that
// is 4,177,920, which leaves an int accumulator room for absolute weights adding up to about 500
// times kOne.
constexpr int kShift = 14;
constexpr int kOne = 1 << kShift;

enum class Kernel { Nearest, Box, Triangle, Cubic, Lanczos3, Mitchell, CatmullRom };

// The limit at 0 is returned directly, since the division would give 0/0 there.
double Sinc(double x) {
  if (x == 0) return 1;
  x *= M_PI;
  return std::sin(x) / x;
}

// Cubic family (B, C) of Mitchell and Netravali.
double BcCubic(double x, double b, double c) {
  x = std::fabs(x);
  // The two pieces meet at 1 and the curve reaches 0 at 2. With B = C = 1/3 the weights at
  // distances 0 and 1 are 8/9 and 1/18, so even a sample exactly on a pixel is blurred slightly;
  // with B = 0 and C = 0.5 they are 1 and 0.
  if (x < 1)
    return ((12 - 9 * b - 6 * c) * x * x * x + (-18 + 12 * b + 6 * c) * x * x + (6 - 2 * b)) / 6;
  if (x < 2)
    return ((-b - 6 * c) * x * x * x + (6 * b + 30 * c) * x * x + (-12 * b - 48 * c) * x +
            (8 * b + 24 * c)) /
           6;
  return 0;
}

// Nearest and Box fall to the default because BuildAxis handles them before it evaluates a kernel.
double Eval(Kernel k, double x) {
  switch (k) {
    case Kernel::Triangle: x = std::fabs(x); return x < 1 ? 1 - x : 0;
    case Kernel::Cubic: {
      // Cubic convolution, a = -0.5.
      x = std::fabs(x);
      // Halfway between pixels the four weights are -0.0625, 0.5625, 0.5625 and -0.0625.
      // CatmullRom yields the same curve; the two modes differ in the widen flag that ResampleRgb
      // sets.
      const double a = -0.5;
      if (x < 1) return (a + 2) * x * x * x - (a + 3) * x * x + 1;
      if (x < 2) return a * x * x * x - 5 * a * x * x + 8 * a * x - 4 * a;
      return 0;
    }
    case Kernel::Lanczos3: return std::fabs(x) < 3 ? Sinc(x) * Sinc(x / 3) : 0;
    case Kernel::Mitchell: return BcCubic(x, 1.0 / 3, 1.0 / 3);
    case Kernel::CatmullRom: return BcCubic(x, 0, 0.5);
    default: return 0;
  }
}

// Distance beyond which Eval returns 0. Keep the two in step: too small a value here cuts off
// taps.
double Support(Kernel k) {
  switch (k) {
    case Kernel::Triangle: return 1;
    case Kernel::Lanczos3: return 3;
    default: return 2;
  }
}

// For each output position, `taps` source indexes and weights summing to kOne.
struct Axis {
  // Largest tap count of any output position, used as the stride: the entries for output i start
  // at i * taps in both arrays.
  int taps = 0;
  std::vector<int> index;
  std::vector<int> weight;
};

// Weights are gathered as doubles in one list per output, because the stride is known only once
// the longest list is. They are then normalised and rounded to fixed point. srcN must be at least
// 1.
Axis BuildAxis(int srcN, int dstN, Kernel k, bool widen) {
  Axis ax;
  const double scale = double(srcN) / double(dstN);
  std::vector<std::vector<std::pair<int, double>>> all(static_cast<std::size_t>(dstN));
  for (int i = 0; i < dstN; ++i) {
    auto& list = all[std::size_t(i)];
    if (k == Kernel::Nearest) {
      list.push_back({std::min(srcN - 1, int((i + 0.5) * scale)), 1.0});
      continue;
    }
    if (k == Kernel::Box) {
      // Each source pixel weighs by how much of it the output pixel covers.
      const double lo = i * scale, hi = (i + 1) * scale;
      for (int j = int(std::floor(lo)); j < int(std::ceil(hi)) && j < srcN; ++j) {
        // Going from 3 pixels to 2, output 0 covers 0 to 1.5 and gets weights 1 and 0.5, which
        // normalise to 2/3 and 1/3.
        const double w = std::min(hi, double(j + 1)) - std::max(lo, double(j));
        if (w > 0) list.push_back({j, w});
      }
      continue;
    }
    // When shrinking, widening stretches the kernel over all the source pixels an output spans;
    // without it, a strong reduction skips pixels between the taps. The floor of 1 keeps the
    // kernel from narrowing when enlarging.
    const double f = widen ? std::max(1.0, scale) : 1.0;
    // Pixel centres lie at half positions. Doubling 2 pixels to 4 puts output 0 at source position
    // -0.25.
    const double center = (i + 0.5) * scale - 0.5;
    const double reach = Support(k) * f;
    const int lo = int(std::ceil(center - reach)), hi = int(std::floor(center + reach));
    for (int j = lo; j <= hi; ++j) {
      const double w = Eval(k, (j - center) / f);
      if (w == 0) continue;
      // Positions outside the picture reuse the edge pixel. As j rises, clamped duplicates are
      // adjacent, so checking the last entry is enough to merge them. At centre -0.25 the
      // triangle's 0.25 and 0.75 both land on index 0.
      const int jj = std::clamp(j, 0, srcN - 1);
      if (!list.empty() && list.back().first == jj)
        list.back().second += w;
      else
        list.push_back({jj, w});
    }
    // Keeps every list non-empty, which the padding below relies on when it reads l[0].
    if (list.empty()) list.push_back({std::clamp(int(center + 0.5), 0, srcN - 1), 1.0});
  }
  for (const auto& l : all) ax.taps = std::max(ax.taps, int(l.size()));
  ax.index.assign(std::size_t(dstN) * ax.taps, 0);
  ax.weight.assign(std::size_t(dstN) * ax.taps, 0);
  for (int i = 0; i < dstN; ++i) {
    const auto& l = all[std::size_t(i)];
    double sum = 0;
    for (const auto& e : l) sum += e.second;
    if (sum == 0) sum = 1;
    int total = 0, biggest = 0;
    for (std::size_t t = 0; t < l.size(); ++t) {
      const int w = int(std::lround(l[t].second / sum * kOne));
      ax.index[std::size_t(i) * ax.taps + t] = l[t].first;
      ax.weight[std::size_t(i) * ax.taps + t] = w;
      total += w;
      if (std::abs(w) > std::abs(ax.weight[std::size_t(i) * ax.taps + biggest])) biggest = int(t);
    }
    // Rounding can leave the sum off kOne, so the largest weight absorbs the difference, where it
    // shows least. Three equal thirds round to 5461 each, 16383 in total, and the first becomes
    // 5462. Flat areas thus keep their exact value.
    ax.weight[std::size_t(i) * ax.taps + biggest] += kOne - total;
    // Unused taps repeat the first index with weight 0.
    for (int t = int(l.size()); t < ax.taps; ++t)
      ax.index[std::size_t(i) * ax.taps + t] = l[0].first;
  }
  return ax;
}

// Adds half a unit to round to nearest. Clamping is needed because kernels with negative weights
// can overshoot either end of the byte range.
inline std::uint8_t Clamp8(int v) {
  v = (v + (kOne >> 1)) >> kShift;
  return std::uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

// Output rows [y0, y1) of the horizontal pass.
void Horizontal(const std::uint8_t* src, int sw, int y0, int y1, std::uint8_t* dst, int dw,
                int ch, const Axis& ax) {
  for (int y = y0; y < y1; ++y) {
    const std::uint8_t* s = src + std::size_t(y) * sw * ch;
    std::uint8_t* d = dst + std::size_t(y) * dw * ch;
    for (int x = 0; x < dw; ++x) {
      const int* idx = &ax.index[std::size_t(x) * ax.taps];
      const int* wt = &ax.weight[std::size_t(x) * ax.taps];
      // Three channels are read unconditionally and the fourth only when ch is 4, so ch must be 3
      // or 4.
      int acc[4] = {0, 0, 0, 0};
      for (int t = 0; t < ax.taps; ++t) {
        const std::uint8_t* p = s + std::size_t(idx[t]) * ch;
        const int w = wt[t];
        acc[0] += p[0] * w;
        acc[1] += p[1] * w;
        acc[2] += p[2] * w;
        if (ch == 4) acc[3] += p[3] * w;
      }
      for (int c = 0; c < ch; ++c) d[c] = Clamp8(acc[c]);
      d += ch;
    }
  }
}

// Output rows [y0, y1) of the vertical pass.
void Vertical(const std::uint8_t* src, int width, int y0, int y1, std::uint8_t* dst, int ch,
              const Axis& ax) {
  const std::size_t rowLen = std::size_t(width) * ch;
  // Whole source rows are added into one row of sums, so memory is read sequentially. Each call
  // owns its buffer, so bands share no writable state.
  std::vector<int> acc(rowLen);
  for (int y = y0; y < y1; ++y) {
    std::fill(acc.begin(), acc.end(), 0);
    for (int t = 0; t < ax.taps; ++t) {
      const int w = ax.weight[std::size_t(y) * ax.taps + t];
      if (w == 0) continue;
      const std::uint8_t* s = src + std::size_t(ax.index[std::size_t(y) * ax.taps + t]) * rowLen;
      int* a = acc.data();
      for (std::size_t i = 0; i < rowLen; ++i) a[i] += s[i] * w;
    }
    std::uint8_t* d = dst + std::size_t(y) * rowLen;
    for (std::size_t i = 0; i < rowLen; ++i) d[i] = Clamp8(acc[i]);
  }
}

// Runs body over [0, rows) in bands on several threads when the pass is large enough for the
// threads to pay for themselves (multiply-adds counted); small pictures stay on this thread.
template <typename Body>
void InBands(int rows, std::uint64_t work, const Body& body) {
  constexpr std::uint64_t kWorkPerThread = 2'000'000;
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  // Below 4,000,000 multiply-adds this is at most 1 and the pass stays single-threaded.
  const unsigned wanted = unsigned(std::min<std::uint64_t>(work / kWorkPerThread, 8));
  const unsigned threads = std::min({cores, wanted, unsigned(std::max(rows, 1))});
  if (threads <= 1) {
    body(0, rows);
    return;
  }
  std::vector<std::thread> pool;
  pool.reserve(threads - 1);
  // Rounded up so that the bands cover all rows. Five rows on four threads give bands of 2, 2 and
  // 1, and the loop stops before an empty fourth.
  const int band = (rows + int(threads) - 1) / int(threads);
  for (unsigned t = 1; t < threads; ++t) {
    const int y0 = int(t) * band, y1 = std::min(rows, y0 + band);
    if (y0 >= y1) break;
    // The bounds are copied because they change per iteration; body is held by reference, which
    // the joins below keep valid.
    pool.emplace_back([&body, y0, y1] { body(y0, y1); });
  }
  body(0, std::min(rows, band));
  for (auto& th : pool) th.join();
}

}  // namespace

// Both buffers hold tightly packed rows of ch bytes per pixel. A weight table is built per axis,
// then two passes run through a temporary picture, the second starting only after the first has
// joined its threads.
void ResampleRgb(const std::uint8_t* src, std::uint32_t sw, std::uint32_t sh, std::uint8_t* dst,
                 std::uint32_t dw, std::uint32_t dh, int ch, int mode) {
  // Growth on either axis counts, so a picture made wider but shorter uses the interpolating
  // kernel on both axes.
  const bool larger = dw > sw || dh > sh;
  Kernel k = Kernel::Triangle;
  bool widen = false;
  switch (mode) {
    case RESAMPLE_BICUBIC: k = Kernel::Cubic; break;
    case RESAMPLE_BILINEAR_OR_AREA: k = larger ? Kernel::Triangle : Kernel::Box; break;
    case RESAMPLE_BICUBIC_OR_AREA: k = larger ? Kernel::Cubic : Kernel::Box; break;
    case RESAMPLE_NEAREST: k = Kernel::Nearest; break;
    case RESAMPLE_LANCZOS: k = Kernel::Lanczos3; widen = true; break;
    case RESAMPLE_MITCHELL: k = Kernel::Mitchell; widen = true; break;
    case RESAMPLE_CATMULL: k = Kernel::CatmullRom; widen = true; break;
    // Any other mode keeps the unwidened triangle.
    default: break;
  }
  const Axis ax = BuildAxis(int(sw), int(dw), k, widen);
  const Axis ay = BuildAxis(int(sh), int(dh), k, widen);
  // Shrinking rows first keeps the wide pass on contiguous rows, which vectorises.
  const auto vertical = [&](const std::uint8_t* from, int width, std::uint8_t* to, int rows) {
    InBands(rows, std::uint64_t(width) * ch * rows * ay.taps,
            [&](int y0, int y1) { Vertical(from, width, y0, y1, to, ch, ay); });
  };
  const auto horizontal = [&](const std::uint8_t* from, int rows, std::uint8_t* to) {
    InBands(rows, std::uint64_t(dw) * ch * rows * ax.taps,
            [&](int y0, int y1) { Horizontal(from, int(sw), y0, y1, to, int(dw), ch, ax); });
  };
  // The intermediate has the smaller of the two heights, so the horizontal pass handles as few
  // rows as possible. Its row width is sw when rows are resampled first and dw otherwise, and the
  // width given to the vertical pass must match.
  if (dh <= sh) {
    std::vector<std::uint8_t> tmp(std::size_t(sw) * dh * ch);
    vertical(src, int(sw), tmp.data(), int(dh));
    horizontal(tmp.data(), int(dh), dst);
  } else {
    std::vector<std::uint8_t> tmp(std::size_t(dw) * sh * ch);
    horizontal(src, int(sh), tmp.data());
    vertical(tmp.data(), int(dw), dst, int(dh));
  }
}

}  // namespace rasterimpl
