// The window mask of a project shaped by an image, and the natural size of a video file.
#include "document/DesignDoc.h"
#include "foundation/RasterImage.h"
#include "platform/framework/Prompt.h"
#include "platform/media/VideoWindow.h"

namespace {

constexpr int kMaskedWindowStyle = 4;
// Black pixels of the mask picture are outside the window, as for the video object's mask.
constexpr uint32_t kMaskTransparentColour = 0;

}  // namespace

void CDesignDoc::LoadWindowMask() {
  m_windowMask.Clear();
  if (m_projectInfo.WindowStyle != kMaskedWindowStyle || m_projectInfo.TransparentImage.empty())
    return;
  const std::string path = m_projectResources.GetAbsolutePath(m_projectInfo.TransparentImage);
  CRasterImage image;
  if (image.LoadFromFile(path, true, IMGFMT_UNKNOWN, 0) != KITERR_NONE) {
    platform::ShowMessageBox("Failed to load transparent image.\r\n" + path);
    return;
  }
  const RasterSize size{m_projectInfo.Width, m_projectInfo.Height};
  bool ok = true;
  if (m_projectInfo.FitTrans && (image.GetWidth() != size.cx || image.GetHeight() != size.cy))
    ok = size.cx > 0 && size.cy > 0 && image.Resize(size) == KITERR_NONE;
  ok = ok && image.ConvertTo24Bit() == KITERR_NONE &&
       m_windowMask.CreateFromPixels(image.GetPixels(), image.GetWidth(), image.GetHeight(), 3,
                                     image.GetRowBytes(), kMaskTransparentColour);
  if (!ok) {
    m_windowMask.Clear();
    platform::ShowMessageBox("Failed to initialize transparency.");
  }
}

bool CDesignDoc::GetVideoFrameSize(const std::string& path, int32_t& width, int32_t& height,
                                   bool controls) {
  width = 100;
  height = 50;
  platform::media::VideoWindow player;
  player.SetStillFrameMode(true);
  player.SetControlBar(controls ? 1 : 0);
  if (!player.Create(wxRect(0, 0, 100, 100), false)) return true;
  // A file without a picture leaves the player at its own 100 x 100.
  width = height = 100;
  if (player.LoadMovie(path) && player.GetStillFrame().width > 0 &&
      player.GetStillFrame().height > 0) {
    width = player.GetStillFrame().width;
    height = player.GetStillFrame().height;
  }
  if (controls) height += 25;
  return true;
}
