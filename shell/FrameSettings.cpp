/*
 * Turns preference values into meter numbers and theme numbers by table lookup, keeping no state.
 * A custom size and the warning percentage arrive as text and are parsed first.
 */
#include "shell/FrameSettings.h"

#include <clocale>
#include <cmath>
#include <cstdlib>

namespace {

// Halves away from zero.
int RoundToNearest(double value) { return static_cast<int>(std::lround(value)); }

// Accepts a comma or a point, so "4,7" gives 4.7; text after the number is ignored, and text
// without a leading number gives 0.
double ParseDecimal(const std::string& text) {
  // The preference texts use the C locale whatever the user's locale is.
  char* end = nullptr;
  std::string copy = text;
  for (auto& c : copy)
    if (c == ',') c = '.';
  const double value = std::strtod(copy.c_str(), &end);
  return end == copy.c_str() ? 0.0 : value;
}

}  // namespace

std::optional<CSizeMeterScale> SizeMeterScaleFor(int type, const std::string& customTargetSize,
                                                 const std::string& warningPercentage) {
  struct Row {
    int end, step, minor, capacity;
  };
  static const Row kRows[] = {{33, 1, 1, 30},       {60, 1, 4, 50},      {200, 5, 1, 180},
                              {700, 25, 2, 650},    {775, 25, 2, 700},   {4625, 125, 2, 4403},
                              {5100, 150, 2, 4813}};
  CSizeMeterScale scale;
  if (type >= 0 && type <= 6) {
    const Row& r = kRows[type];
    scale = {r.end, r.step, r.minor, r.capacity, 0};
  } else if (type == 7) {
    // The fraction is cut off. A size of 700 gives l = 21.875, so the scale ends at 744 with step
    // 22, and a 90 percent warning lands at 630.
    const int custom = static_cast<int>(ParseDecimal(customTargetSize));
    double l = custom / 32.0;
    // Size 0 would otherwise give a scale that ends at 0.
    if (l == 0) l = 1;
    scale = {RoundToNearest(2 * l + custom), std::max(1, RoundToNearest(l)), 1, custom, 0};
  } else {
    return std::nullopt;
  }
  scale.warning = RoundToNearest(ParseDecimal(warningPercentage) * 0.01 * scale.capacity);
  return scale;
}

CThemeSelection MapThemePreferences(int gui, int docking, int grid) {
  static const CThemeSelection kRows[] = {{3, 6, 1}, {1, 1, 2}, {0, 5, 3}, {2, 2, 4}, {4, 3, 5},
                                          {3, 7, 6}, {3, 8, 1}, {3, 9, 1}, {3, 10, 1}};
  // Each argument picks its own row and reads one column; an out-of-range number falls back to row
  // 0.
  auto row = [](int v) -> const CThemeSelection& { return kRows[v >= 0 && v <= 8 ? v : 0]; };
  return {row(gui).paintTheme, row(docking).dockingTheme, row(grid).gridTheme};
}
