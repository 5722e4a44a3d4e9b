// The video page's window-free rules: the control-bar entry shown for the stored mode and skin,
// what a chosen entry stores, and which changes rebuild the preview.
#include <gtest/gtest.h>

#include "objects/KivraVideoObject.h"
#include "properties/pages/MediaPageRules.h"

namespace {

// The list always starts with "None" and "Standard", so skins begin at index 2 in the order given.
// Index 4 is therefore the skin called "None", which is told from entry 0 by its position.
TEST(VideoControlBar, EntriesSelectExactlyTheStoredModeOrSkin) {
  const std::vector<std::string> entries =
      ControlBarEntries({"Blue Large", "Blue", "None"});
  EXPECT_EQ(entries, (std::vector<std::string>{"None", "Standard", "Blue Large", "Blue", "None"}));
  struct SCase {
    int32_t mode;
    std::string skin;
    int selected;
    // The mode is passed by reference and may be rewritten: a mode 2 whose skin is not found
    // becomes 1, while the unknown mode 7 shows entry 0 and stays 7.
    int32_t modeAfter;
  };
  const SCase cases[] = {
      {0, "", 0, 0},
      {1, "Blue", 1, 1},
      {2, "blue", 3, 2},     // the skin of that name, not the first that begins with it
      {2, "Blue Large", 2, 2},
      {2, "Green", 1, 1},    // the skin is gone: the standard bar at once
      {2, "", 1, 1},
      {2, "None", 4, 2},     // a skin called "None" is a skin, not the bar switched off
      {7, "Blue", 0, 7},
  };
  for (const SCase& c : cases) {
    // Works on a copy, because the call may change the mode and the table is const.
    int32_t mode = c.mode;
    EXPECT_EQ(SelectControlBarEntry(entries, mode, c.skin), c.selected) << c.mode << " " << c.skin;
    EXPECT_EQ(mode, c.modeAfter) << c.mode << " " << c.skin;
  }
}

TEST(VideoControlBar, AChosenEntryStoresModeAndSkin) {
  int32_t mode = 2;
  std::string skin = "Blue";
  const std::string none = "None", standard = "Standard", green = "Green";
  // A null entry means nothing is chosen, and both values must stay as they were.
  ControlBarFromEntry(nullptr, mode, skin);
  EXPECT_EQ(mode, 2);
  EXPECT_EQ(skin, "Blue");
  ControlBarFromEntry(&green, mode, skin);
  EXPECT_EQ(mode, 2);
  EXPECT_EQ(skin, "Green");
  ControlBarFromEntry(&standard, mode, skin);
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(skin, "");
  // The step before emptied the skin; it is filled again so that the clearing done by "None" can
  // be seen.
  skin = "Blue";
  ControlBarFromEntry(&none, mode, skin);
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(skin, "");
}

// Each case alters a fresh copy of the object's values and asks whether the preview must be
// rebuilt. Start and loop settings must not count, alone or together.
TEST(VideoPreviewRebuild, OnlyWhatThePreviewShowsCounts) {
  CKivraVideoObject video;
  video.ButtonMode = 2;
  video.SkinFile = "Blue";
  struct SCase {
    const char* change;
    // A plain function pointer is enough, since the lambdas capture nothing. Flags are flipped
    // with ^= so that the value differs whatever the object started with.
    void (*apply)(SVideoPageValues&);
    bool rebuild;
  };
  const SCase cases[] = {
      {"nothing", [](SVideoPageValues&) {}, false},
      {"auto start", [](SVideoPageValues& v) { v.AutoStart ^= 1; }, false},
      {"loop", [](SVideoPageValues& v) { v.Loop ^= 1; }, false},
      {"auto start and loop", [](SVideoPageValues& v) { v.AutoStart ^= 1; v.Loop ^= 1; }, false},
      {"skin", [](SVideoPageValues& v) { v.SkinFile = "Green"; }, true},
      {"mode", [](SVideoPageValues& v) { v.ButtonMode = 1; }, true},
      {"movie", [](SVideoPageValues& v) { v.MovieFile = "Kivra\\Videos\\b.ogv"; }, true},
      {"panel colour", [](SVideoPageValues& v) { v.CtrlBackColor ^= 0xFF; }, true},
      {"time display", [](SVideoPageValues& v) { v.TimeDisplayMode = 3; }, true},
      {"mask", [](SVideoPageValues& v) { v.ApplyWindowMask ^= 1; }, true},
      {"fit", [](SVideoPageValues& v) { v.FitTrans ^= 1; }, true},
  };
  for (const SCase& c : cases) {
    // Read anew for each case, so that changes do not pile up from one to the next.
    SVideoPageValues values = VideoPageValuesOf(video);
    c.apply(values);
    EXPECT_EQ(VideoPreviewNeedsRebuild(video, values), c.rebuild) << c.change;
  }
  SVideoPageValues values = VideoPageValuesOf(video);
  values.Loop = 1;
  values.SkinFile = "Green";
  // The result compares the new values with what the object held before the store. Loop is stored
  // too, although it would not ask for a rebuild. Storing the same values again finds no
  // difference and returns false.
  EXPECT_TRUE(StoreVideoPageValues(video, values));
  EXPECT_EQ(video.Loop, 1);
  EXPECT_EQ(video.SkinFile, "Green");
  EXPECT_FALSE(StoreVideoPageValues(video, values));
}

}  // namespace
