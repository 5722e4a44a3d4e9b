/*
 * Supplies the design-time video picture, either from an installed factory or from a still-frame
 * painter wrapped around one platform VideoWindow. The painter's constructor hands the settings to
 * that window, and its other methods mostly forward to it. CreateVideoDesignPreview asks the
 * factory first, while CreateStillFramePreview goes straight to the painter. The factory pointer
 * is shared by all callers, so changing it affects previews made later, not existing ones.
 */
#include "objects/VideoDesignPreview.h"

#include <wx/bitmap.h>

#include "foundation/RasterImage.h"
#include "objects/DesignDocServices.h"
#include "platform/media/VideoWindow.h"

namespace {

VideoDesignPreviewFactory g_factory = nullptr;

class CStillFramePreview : public IVideoDesignPreview {
 public:
  explicit CStillFramePreview(const Settings& s) {
    m_wnd.SetStillFrameMode(true);
    m_wnd.SetAppearance(s.sizeMode, s.showControls, s.showSlider, s.timeDisplayMode, s.backColour,
                        s.ctrlBackColour, s.ctrlForeColour);
    m_wnd.SetControlBar(s.controlBar ? 1 : 0);
    m_wnd.SetSkinName(s.skinName);
  }

  // Console tools have no event loop to wait in: the still frame is decoded on the spot.
  bool BeginLoadMovie(const std::string& fullPath, std::function<void()>) override {
    // The callback is dropped because the outcome is known on return, which is also why IsLoading
    // can answer false.
    return m_wnd.LoadMovie(fullPath);
  }
  bool IsLoading() const override { return false; }
  const std::string& GetErrorText() const override { return m_wnd.GetErrorText(); }
  wxSize GetStillFrameSize() const override {
    return {m_wnd.GetStillFrame().width, m_wnd.GetStillFrame().height};
  }

  bool LoadSkin() override {
    CRasterImage skin;
    const std::string file = DesignDoc().GetTransportSkinFile(m_wnd.GetSkinName());
    if (file.empty() || skin.LoadFromFile(file, true, IMGFMT_UNKNOWN, 0) != KITERR_NONE)
      return false;
    // Pictures below 24 bits per pixel are converted first; deeper ones go on as they are. A
    // failure in these steps returns before m_wnd gets a new skin.
    if (skin.m_nBitsPerPixel < 24 && skin.ConvertTo24Bit() != KITERR_NONE) return false;
    wxBitmap bitmap;
    if (skin.ToBitmap(bitmap) != KITERR_NONE) return false;
    return m_wnd.LoadSkin(bitmap.ConvertToImage());
  }
  void FreeSkin() override { m_wnd.FreeSkin(); }
  bool IsSkinLoaded() const override { return m_wnd.IsSkinLoaded(); }
  const std::string& GetSkinName() const override { return m_wnd.GetSkinName(); }
  bool HasControlBar() const override { return m_wnd.HasControlBar(); }

  int GetButtonSize() const override { return m_wnd.GetButtonSize(); }
  void GetTimeDisplayRect(int& left, int& right) const override {
    m_wnd.GetTimeDisplayRect(left, right);
  }

  void Draw(wxDC& dc, const wxRect& rect) override {
    if (rect.IsEmpty()) return;
    // The window is created by the first draw with a non-empty rect, as no size is known earlier;
    // later draws only move it.
    if (!m_wnd.IsCreated()) m_wnd.Create(rect, false);
    m_wnd.Move(rect);
    m_wnd.Paint(dc, nullptr);
  }

 private:
  platform::media::VideoWindow m_wnd;
};

}  // namespace

void SetVideoDesignPreviewFactory(VideoDesignPreviewFactory factory) { g_factory = factory; }

std::unique_ptr<IVideoDesignPreview> CreateVideoDesignPreview(
    const IVideoDesignPreview::Settings& settings) {
  // A factory that returns null falls through to the still-frame painter.
  if (g_factory)
    if (auto preview = g_factory(settings)) return preview;
  return CreateStillFramePreview(settings);
}

std::unique_ptr<IVideoDesignPreview> CreateStillFramePreview(
    const IVideoDesignPreview::Settings& settings) {
  return std::make_unique<CStillFramePreview>(settings);
}
