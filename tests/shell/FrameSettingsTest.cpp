/*
 * Checks the size meter's scale, the theme mapping and day numbers against fixed values, then when
 * the update launcher starts its program. The launcher tests swap the process starter, the stored
 * preferences and today's date for the fixture's own, so they record command lines instead of
 * running them and do not depend on the clock.
 */
#include <gtest/gtest.h>

#include "shell/FrameSettings.h"
#include "shell/UpdateCheckLauncher.h"
#include "tests/common/TempConfigHome.h"

namespace {

TEST(SizeMeterScale, TargetMedia) {
  struct Case {
    int type;
    const char* custom;
    const char* warning;
    CSizeMeterScale expected;
  };
  // The warning is a percentage of the capacity: 90 of 650 gives 585. In the custom rows the step
  // is L, so 1000 gives 1000 / 32 = 31.
  const Case cases[] = {
      {0, "0", "90", {33, 1, 1, 30, 27}},
      {3, "0", "90", {700, 25, 2, 650, 585}},
      {6, "0", "100", {5100, 150, 2, 4813, 4813}},
      // Custom sizes: L = C / 32, or 1 when that is 0.
      {7, "0", "90", {2, 1, 1, 0, 0}},
      {7, "100", "90", {106, 3, 1, 100, 90}},
      {7, "1000", "50", {1063, 31, 1, 1000, 500}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    auto s = SizeMeterScaleFor(c.type, c.custom, c.warning);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->scaleEnd, c.expected.scaleEnd);
    EXPECT_EQ(s->step, c.expected.step);
    EXPECT_EQ(s->minorPerMajor, c.expected.minorPerMajor);
    EXPECT_EQ(s->capacity, c.expected.capacity);
    EXPECT_EQ(s->warning, c.expected.warning);
  }
  // One past either end of the types 0 to 7 yields no scale.
  EXPECT_FALSE(SizeMeterScaleFor(8, "0", "90"));
  EXPECT_FALSE(SizeMeterScaleFor(-1, "0", "90"));
}

TEST(ThemeMapping, PreferenceValuesSelectToolkitThemes) {
  EXPECT_EQ(MapThemePreferences(0, 0, 0).dockingTheme, 6);
  EXPECT_EQ(MapThemePreferences(1, 1, 1).paintTheme, 1);
  EXPECT_EQ(MapThemePreferences(2, 2, 2).dockingTheme, 5);
  EXPECT_EQ(MapThemePreferences(4, 4, 4).gridTheme, 5);
  // Only the second argument differs from the first check, so it alone moves the docking theme
  // from 6 to 10.
  EXPECT_EQ(MapThemePreferences(0, 8, 0).dockingTheme, 10);
  // Unknown values fall back to the defaults, the same as 0.
  const CThemeSelection unknown = MapThemePreferences(42, -3, 9);
  EXPECT_EQ(unknown.paintTheme, 3);
  EXPECT_EQ(unknown.dockingTheme, 6);
  EXPECT_EQ(unknown.gridTheme, 1);
}

TEST(JulianDay, KnownDatesAndBoundaries) {
  EXPECT_EQ(CUpdateCheckLauncher::JulianDayNumber(1, 1, 2000), 2451545u);
  // Arguments are month, day, year. January and a leap February lie between the two dates: 31 + 29
  // = 60 days, so 2000 must count as a leap year.
  EXPECT_EQ(CUpdateCheckLauncher::JulianDayNumber(3, 1, 2000), 2451605u);
  EXPECT_EQ(CUpdateCheckLauncher::JulianDayNumber(1, 1, 2024),
            CUpdateCheckLauncher::JulianDayNumber(12, 31, 2023) + 1);
  EXPECT_EQ(CUpdateCheckLauncher::JulianDayNumber(2, 29, 2024),
            CUpdateCheckLauncher::JulianDayNumber(2, 28, 2024) + 1);
  EXPECT_EQ(CUpdateCheckLauncher::JulianDayNumber(3, 1, 2024),
            CUpdateCheckLauncher::JulianDayNumber(2, 29, 2024) + 1);
}

class UpdateCheck : public kwtest::TempConfigHome {
 protected:
  void SetUp() override {
    TempConfigHome::SetUp();
    CUpdateCheckLauncher::SetStarter([this](const std::vector<std::string>& argv) {
      started.push_back(argv);
      return true;
    });
  }
  void TearDown() override {
    // The starter is static and captures this fixture, so it must be replaced before the fixture
    // goes away.
    CUpdateCheckLauncher::SetStarter({});
    TempConfigHome::TearDown();
  }
  // A launcher whose preferences live in `stored`.
  CUpdateCheckLauncher Make(const std::string& program) {
    CUpdateCheckLauncher l;
    l.m_strProgramPath = program;
    l.m_nToday = kToday;
    // Hands out a copy: what the launcher changes reaches the fixture only through saveSettings,
    // which also counts the writes.
    l.loadSettings = [this] { return stored; };
    l.saveSettings = [this](const CUpdateCheckLauncher::Settings& s) {
      stored = s;
      ++saves;
    };
    return l;
  }
  static constexpr uint32_t kToday = 2460000;
  CUpdateCheckLauncher::Settings stored;
  int saves = 0;
  std::vector<std::vector<std::string>> started;
};

TEST_F(UpdateCheck, StartsWhenTheIntervalHasPassed) {
  // With the default preferences nine days is still too soon and ten is due, so the two halves sit
  // on either side of the limit.
  stored.lastCheckDay = kToday - 9;
  auto launcher = Make("/opt/kivra/update");
  // The result is 1 although nothing was started, so it cannot be read as a sign of a launch.
  EXPECT_EQ(launcher.RunIfDue(), 1);
  EXPECT_TRUE(started.empty());
  EXPECT_EQ(stored.lastCheckDay, kToday - 9);
  EXPECT_EQ(saves, 1);

  stored.lastCheckDay = kToday - 10;
  stored.hideInterface = 1;
  launcher = Make("/opt/kivra/update");
  launcher.m_extraArguments = {"--channel", "stable"};
  launcher.RunIfDue();
  ASSERT_EQ(started.size(), 1u);
  // hideInterface adds the quiet switch ahead of the extra arguments.
  EXPECT_EQ(started[0],
            (std::vector<std::string>{"/opt/kivra/update", "/QUIET", "--channel", "stable"}));
  EXPECT_EQ(stored.lastCheckDay, kToday);
}

TEST_F(UpdateCheck, DisabledOrUnconfiguredStartsNothing) {
  // Long overdue, so only the cleared enabled flag can hold the start back.
  stored.lastCheckDay = kToday - 100;
  stored.enabled = 0;
  auto launcher = Make("/opt/kivra/update");
  launcher.RunIfDue();
  EXPECT_TRUE(started.empty());
  EXPECT_EQ(saves, 1);  // the preferences are still written

  stored.enabled = 1;
  CUpdateCheckLauncher unconfigured;  // no "UpdateCommand" setting
  EXPECT_TRUE(unconfigured.m_strProgramPath.empty());
  unconfigured.m_nToday = kToday;
  unconfigured.loadSettings = [this] { return stored; };
  unconfigured.RunIfDue();
  EXPECT_TRUE(started.empty());
  // Without a program the whole command line is empty, not a list with an empty first entry.
  EXPECT_TRUE(unconfigured.BuildArgv().empty());
}

}  // namespace
