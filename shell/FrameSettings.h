#pragma once
// The preference values the main frame reads, and the two tables it maps them through: the
// project-size meter's scale for a target medium and the art schemes of the theme numbers.
#include <optional>
#include <string>

// Copied from the user's preferences by whoever owns them; the defaults are the preferences'.
struct CShellPreferences {
  bool showPageTabs = true;
  int autoSaveIntervalMinutes = 15;
  bool autoSave = false;
  int targetMediaType = 4;
  std::string customTargetSize = "700";
  std::string warningPercentage = "90";
  int guiPaintTheme = 0;
  int dockingPaneTheme = 0;
  int gridPaneTheme = 0;
  int startupOption = 0;  // 0 the Welcome dialog, 1 the last project
};

struct CSizeMeterScale {
  int scaleEnd = 0;
  int step = 0;
  int minorPerMajor = 0;
  int capacity = 0;
  int warning = 0;
};
// The meter's scale for a TargetMediaType; none for an unknown type (the meter stays as it is).
std::optional<CSizeMeterScale> SizeMeterScaleFor(int targetMediaType,
                                                 const std::string& customTargetSize,
                                                 const std::string& warningPercentage);

struct CThemeSelection {
  int paintTheme = 3;
  int dockingTheme = 6;
  int gridTheme = 1;
};
CThemeSelection MapThemePreferences(int guiPaintTheme, int dockingPaneTheme, int gridPaneTheme);
