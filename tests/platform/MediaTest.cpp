/*
 * Checks two media helpers: taking one RGB picture from a movie file, and turning raw pixels into
 * a visibility mask. The frame tests put their input in a temporary folder made for each test, and
 * skip where GStreamer cannot generate the clip. The mask test needs no files and compares every
 * pixel with a table.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/media/MaskRegion.h"
#include "platform/media/StillFrame.h"
#include "tests/common/VideoClipFixture.h"

namespace fs = std::filesystem;
using platform::media::CaptureStillFrame;
using platform::media::MaskRegion;
using platform::media::StillFrame;

namespace {

class StillFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kw-media-XXXXXX";
    dir = mkdtemp(tmpl);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string dir;
};

TEST_F(StillFrames, FirstFrameOfAGeneratedClip) {
  const std::string clip = dir + "/red clip;name.avi";
  if (!kwtest::MakeTestClip(clip, 64, 48)) GTEST_SKIP() << "GStreamer cannot make the test clip";
  StillFrame frame;
  std::string error;
  ASSERT_TRUE(CaptureStillFrame(clip, frame, error)) << error;
  EXPECT_EQ(64, frame.width);
  EXPECT_EQ(48, frame.height);
  ASSERT_EQ(64u * 48u * 3u, frame.rgb.size());
  // Row 24, column 32 of tightly packed rows, three bytes a pixel: (24 * 64 + 32) * 3 = byte 4704.
  // The limits below want red in the first byte without demanding exact values.
  const uint8_t* centre = &frame.rgb[(24 * 64 + 32) * 3];
  EXPECT_GT(centre[0], 200);
  EXPECT_LT(centre[1], 60);
  EXPECT_LT(centre[2], 60);
}

TEST_F(StillFrames, FilesThatAreNoMovieFailWithAReason) {
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // capture opens it.
  std::ofstream(dir + "/text.avi") << "this is no movie at all";
  for (const std::string& path : {dir + "/text.avi", dir + "/missing.avi"}) {
    StillFrame frame;
    std::string error;
    EXPECT_FALSE(CaptureStillFrame(path, frame, error, 3000)) << path;
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(0, frame.width);
    EXPECT_TRUE(frame.rgb.empty());
  }
}

TEST_F(StillFrames, AClipWithoutVideoFailsAsSoonAsItsStreamsAreKnown) {
  const std::string clip = dir + "/tone.wav";
  if (!kwtest::MakeAudioOnlyClip(clip)) GTEST_SKIP() << "GStreamer cannot make the audio clip";
  StillFrame frame;
  std::string error;
  // The waiting limit would give another reason: this one comes from the streams themselves.
  EXPECT_FALSE(CaptureStillFrame(clip, frame, error));
  EXPECT_EQ("The movie has no video stream.", error);
  EXPECT_TRUE(frame.rgb.empty());
}

TEST(MaskRegion, VisibleWherePixelsAreNotTheTransparentColour) {
  // 4 x 2, 4 bytes per pixel: black is transparent, the alpha byte does not count.
  const uint8_t pixels[] = {
      0, 0, 0, 255,   9, 0, 0, 0,   0, 0, 0, 0,   0, 0, 1, 0,
      0, 0, 0, 0,     0, 0, 0, 0,   5, 5, 5, 255, 0, 0, 0, 0,
  };
  MaskRegion mask;
  EXPECT_EQ(nullptr, mask.GetRegion());
  // A row is 4 pixels of 4 bytes, hence the stride of 16. Pixel (0,0) has alpha 255 and is still
  // hidden, while (1,0) has alpha 0 and shows because of its 9.
  ASSERT_TRUE(mask.CreateFromPixels(pixels, 4, 2, 4, 16, 0));
  EXPECT_EQ(1, mask.m_bValid);
  const bool expected[2][4] = {{false, true, false, true}, {false, false, true, false}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(expected[y][x], mask.IsVisible(x, y)) << x << "," << y;
      EXPECT_EQ(expected[y][x], mask.GetRegion()->Contains(x, y) == wxInRegion) << x << "," << y;
    }
  EXPECT_FALSE(mask.IsVisible(4, 0));
  // Another transparent colour (0x00BBGGRR): only the grey pixel of the second row is hidden.
  ASSERT_TRUE(mask.CreateFromPixels(pixels + 16, 4, 1, 4, 16, 0x050505));
  // Skipping 16 bytes made the second row into row 0, and its black pixels now count as visible.
  EXPECT_TRUE(mask.IsVisible(0, 0));
  EXPECT_FALSE(mask.IsVisible(2, 0));
  // Two bytes a pixel are refused, and the failure also invalidates the mask built just before.
  EXPECT_FALSE(mask.CreateFromPixels(pixels, 4, 2, 2, 16, 0));
  EXPECT_EQ(0, mask.m_bValid);
  mask.Clear();
  EXPECT_EQ(nullptr, mask.GetRegion());
}

}  // namespace
