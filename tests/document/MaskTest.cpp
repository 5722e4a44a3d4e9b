// The window mask of a project shaped by a picture, and the natural size of a video file.
#include <filesystem>

#include "document/DocumentServices.h"
#include "foundation/RasterImage.h"
#include "tests/common/VideoClipFixture.h"
#include "tests/document/DesignDocTestSupport.h"

namespace fs = std::filesystem;

namespace kwtest {
namespace {

class WindowMaskTest : public DesignDocTest {
 protected:
  void SetUp() override {
    DesignDocTest::SetUp();
    // A failed ASSERT in the base SetUp only leaves that function, so without this check the code
    // below would go on with a half-built document.
    if (HasFatalFailure()) return;
    MakePages("A");
    project = SaveAndOpenProject();
  }
  // A black picture with a white square at (left, top), stored in the project's images.
  void WriteMask(int width, int height, int left, int top, int side) {
    CRasterImage image;
    ASSERT_EQ(image.Allocate(width, height, 24), KITERR_NONE);
    for (int y = 0; y < height; ++y) {
      // Rows are addressed through GetRowBytes because a row may be longer than its 3 * width
      // pixel bytes. With left 10 and side 10, the white part of a row is bytes 30 to 59.
      uint8_t* row = image.GetPixels() + image.GetRowBytes() * y;
      for (int x = 0; x < width; ++x) {
        const bool inside = x >= left && x < left + side && y >= top && y < top + side;
        std::fill(row + 3 * x, row + 3 * x + 3, inside ? 255 : 0);
      }
    }
    const std::string path = projects / "Show/CD_Root/Kivra/Images/mask.png";
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_EQ(image.SaveToFile(path, IMGFMT_PNG), KITERR_NONE);
  }
  void UseMask(int32_t style, const std::string& image, int32_t fit, int32_t width,
               int32_t height) {
    doc->m_projectInfo.WindowStyle = style;
    doc->m_projectInfo.TransparentImage = image;
    doc->m_projectInfo.FitTrans = fit;
    doc->m_projectInfo.Width = width;
    doc->m_projectInfo.Height = height;
  }
  std::string project;
};

// The white square of the 40 by 20 picture sits at (10, 5). Fitting it to 80 by 40 doubles both
// directions and gives (20, 10, 20, 20). The style 0 case runs after a mask was loaded, so it also
// shows that LoadWindowMask drops the earlier region.
TEST_F(WindowMaskTest, RegionIsTheNonBlackPartAtItsOwnOrTheWindowSize) {
  WriteMask(40, 20, 10, 5, 10);
  struct Case {
    const char* name;
    int32_t style, fit, width, height;
    bool valid;
    wxRect box;
  } cases[] = {
      {"own size", 4, 0, 400, 300, true, wxRect(10, 5, 10, 10)},
      {"fitted to the window, twice as large", 4, 1, 80, 40, true, wxRect(20, 10, 20, 20)},
      {"fitted, already the window's size", 4, 1, 40, 20, true, wxRect(10, 5, 10, 10)},
      {"another window style", 0, 0, 400, 300, false, wxRect()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseMask(c.style, "Kivra\\Images\\mask.png", c.fit, c.width, c.height);
    doc->LoadWindowMask();
    ASSERT_EQ(doc->m_windowMask.GetRegion() != nullptr, c.valid);
    const wxRegion served = DocServices().GetWindowMaskRegion();
    if (!c.valid) {
      EXPECT_TRUE(!served.IsOk() || served.IsEmpty());
      continue;
    }
    // Scaling blurs the square's edges by a pixel or two.
    const wxRect box = doc->m_windowMask.GetRegion()->GetBox();
    // A corner may be off by 1 and a size by 3, as both edges of the square can move.
    EXPECT_NEAR(box.x, c.box.x, 1);
    EXPECT_NEAR(box.y, c.box.y, 1);
    EXPECT_NEAR(box.width, c.box.width, 3);
    EXPECT_NEAR(box.height, c.box.height, 3);
    EXPECT_EQ(served.GetBox(), box);
  }
  EXPECT_TRUE(prompt.messages.empty());
}

// A good mask is loaded first, so the null region after the broken picture shows that a failed
// load clears the old mask.
TEST_F(WindowMaskTest, UnreadablePictureLeavesNoMaskAndSaysSo) {
  WriteMask(40, 20, 10, 5, 10);
  UseMask(4, "Kivra\\Images\\mask.png", 0, 400, 300);
  doc->LoadWindowMask();
  ASSERT_NE(doc->m_windowMask.GetRegion(), nullptr);

  WriteFile(projects / "Show/CD_Root/Kivra/Images/broken.png", "not a picture");
  UseMask(4, "Kivra\\Images\\broken.png", 0, 400, 300);
  doc->LoadWindowMask();
  EXPECT_EQ(doc->m_windowMask.GetRegion(), nullptr);
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].text, "Failed to load transparent image.\r\n" +
                                         (projects / "Show/CD_Root/Kivra/Images/broken.png"));

  // An empty name means no mask and is no failure: the message count stays at the one from the
  // broken picture.
  UseMask(4, "", 0, 400, 300);
  doc->LoadWindowMask();
  EXPECT_EQ(doc->m_windowMask.GetRegion(), nullptr);
  EXPECT_EQ(prompt.messages.size(), 1u);
}

TEST_F(WindowMaskTest, OpeningAMaskedProjectLoadsItsMask) {
  WriteMask(40, 20, 10, 5, 10);
  UseMask(4, "Kivra\\Images\\mask.png", 0, 400, 300);
  ASSERT_TRUE(doc->OnSaveDocument(project));
  // Emptied by hand, so the region found below can come only from OnOpenDocument. With FitTrans 0
  // nothing is scaled and the box must match exactly.
  doc->m_windowMask.Clear();
  ASSERT_TRUE(doc->OnOpenDocument(project));
  ASSERT_NE(doc->m_windowMask.GetRegion(), nullptr);
  EXPECT_EQ(doc->m_windowMask.GetRegion()->GetBox(), wxRect(10, 5, 10, 10));
}

using VideoFrameSizeTest = DesignDocTest;

// With controls the height grows by 25 and the width stays: 48 becomes 73 and 100 becomes 125. The
// call returns true for the text file as well, so its result does not tell whether there was a
// picture.
TEST_F(VideoFrameSizeTest, NativeSizeWithRoomForTheControls) {
  const std::string clip = install / "clip.avi";
  if (!MakeTestClip(clip, 64, 48)) GTEST_SKIP() << "GStreamer cannot make the test clip";
  WriteFile(install / "sound.txt", "no movie");
  struct Case {
    std::string path;
    bool controls;
    int32_t width, height;
  } cases[] = {
      {clip, false, 64, 48},
      {clip, true, 64, 73},
      {install / "sound.txt", false, 100, 100},  // no picture: the player's own size
      {install / "sound.txt", true, 100, 125},
  };
  for (const Case& c : cases) {
    int32_t width = 0, height = 0;
    EXPECT_TRUE(doc->GetVideoFrameSize(c.path, width, height, c.controls));
    EXPECT_EQ(width, c.width) << c.path << " " << c.controls;
    EXPECT_EQ(height, c.height) << c.path << " " << c.controls;
  }
}

// The page shadow grows by the menu strip only while the project shows its menu bar.
TEST_F(WindowMaskTest, MenuStripHeightFollowsTheProjectsMenuBar) {
  ASSERT_TRUE(doc->OnNewDocument());
  for (auto [enabled, height] : {std::pair{0, 0}, {1, 21}}) {
    // The flag is set without any reload, so GetMenuStripHeight has to follow the current project
    // settings: 0 when off, 21 when on.
    doc->m_projectInfo.MenuBar.Enabled = enabled;
    EXPECT_EQ(DocServices().GetMenuStripHeight(), height) << enabled;
  }
}

}  // namespace
}  // namespace kwtest
