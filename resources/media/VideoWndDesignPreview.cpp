/*
 * Puts a design-mode `CVideoWnd` behind the video object's preview interface. The settings become
 * the window's options when the preview is built, and later calls go straight on to the window,
 * which loads the still frame, holds the skin and paints into the DC it is given.
 * `InstallVideoWndDesignPreview` registers `MakePreview` as the factory that builds these
 * previews.
 */
#include "resources/media/VideoWndDesignPreview.h"

#include "objects/DesignDocServices.h"
#include "resources/media/VideoWnd.h"

namespace {

std::string TransportSkinFile(const std::string& name) {
  return DesignDoc().GetTransportSkinFile(name);
}

class CVideoWndDesignPreview : public IVideoDesignPreview {
 public:
  explicit CVideoWndDesignPreview(const Settings& s) {
    m_wnd.m_bDesignMode = true;
    m_wnd.m_nSizeMode = s.sizeMode;
    m_wnd.m_bShowControls = s.showControls != 0;
    m_wnd.m_bShowSlider = s.showSlider != 0;
    m_wnd.m_nTimeDisplayMode = s.timeDisplayMode;
    m_wnd.m_clrBack = s.backColour;
    m_wnd.m_clrCtrlBack = s.ctrlBackColour;
    m_wnd.m_clrCtrlFore = s.ctrlForeColour;
    m_wnd.m_bControlBar = s.controlBar;
    m_wnd.m_strSkinName = s.skinName;
    // The option is a plain function pointer, so the lookup is a free function that asks for the
    // document at each call and keeps no reference to it.
    m_wnd.m_pSkinFileFor = &TransportSkinFile;
  }

  bool BeginLoadMovie(const std::string& fullPath, std::function<void()> loaded) override {
    return m_wnd.BeginLoadMovie(fullPath, std::move(loaded));
  }
  bool IsLoading() const override { return m_wnd.IsLoadingMovie(); }
  const std::string& GetErrorText() const override { return m_wnd.GetErrorText(); }
  wxSize GetStillFrameSize() const override {
    const CRasterImage& frame = m_wnd.GetStillFrame();
    // Without a valid still frame the size is 0 by 0, which callers can test for.
    return frame.IsValid() ? wxSize(frame.GetWidth(), frame.GetHeight()) : wxSize(0, 0);
  }

  bool LoadSkin() override { return m_wnd.LoadSkin(); }
  void FreeSkin() override {
    m_wnd.FreeSkin();
    // The name goes too, so a later `LoadSkin` does not find the freed skin's name.
    m_wnd.m_strSkinName.clear();
  }
  bool IsSkinLoaded() const override { return m_wnd.IsSkinLoaded(); }
  const std::string& GetSkinName() const override { return m_wnd.m_strSkinName; }
  bool HasControlBar() const override { return m_wnd.m_bControlBar; }

  int GetButtonSize() const override { return m_wnd.GetButtonSize(); }
  void GetTimeDisplayRect(int& left, int& right) const override {
    // These are the edges from the last paint, so `Draw` must have run first. The right edge is
    // exclusive: x 40 and width 60 give 40 and 100.
    left = m_wnd.GetTimeRect().x;
    right = m_wnd.GetTimeRect().x + m_wnd.GetTimeRect().width;
  }

  void Draw(wxDC& dc, const wxRect& rect) override { m_wnd.Draw(dc, rect); }

  CVideoWnd m_wnd;
};

std::unique_ptr<IVideoDesignPreview> MakePreview(const IVideoDesignPreview::Settings& settings) {
  return CreateVideoWndDesignPreview(settings);
}

}  // namespace

std::unique_ptr<IVideoDesignPreview> CreateVideoWndDesignPreview(
    const IVideoDesignPreview::Settings& settings) {
  return std::make_unique<CVideoWndDesignPreview>(settings);
}

const CVideoWnd* GetDesignPreviewVideoWnd(const IVideoDesignPreview* preview) {
  // The cast gives null for a null preview and for another implementation. The window is a member
  // of the preview, so the pointer is good only as long as the preview lives.
  const auto* own = dynamic_cast<const CVideoWndDesignPreview*>(preview);
  return own ? &own->m_wnd : nullptr;
}

CVideoWnd* GetDesignPreviewVideoWnd(IVideoDesignPreview* preview) {
  auto* own = dynamic_cast<CVideoWndDesignPreview*>(preview);
  return own ? &own->m_wnd : nullptr;
}

void InstallVideoWndDesignPreview() { SetVideoDesignPreviewFactory(&MakePreview); }
