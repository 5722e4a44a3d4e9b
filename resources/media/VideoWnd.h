#pragma once
// A video player window: the video area above a control bar with play, pause and stop buttons
// (drawn, or from a transport skin of 15 squares), a seek slider and a time display. In live
// mode it owns a player that plays the file and a 100 ms timer keeps the slider and the time
// current; in design mode it shows a still frame of the movie (captured once when the movie is
// loaded) under the bar as it will look at run time. Options are set before Create. A design-mode
// window need not be created at all: `Draw` paints its whole look, slider included, into any DC.
#include <wx/timer.h>
#include <wx/window.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/RasterImage.h"

class CDShowPlayerWnd;
class CCustomSliderCtrl;
class wxFrame;

// Where the parts of the window go for a client size; pure arithmetic.
struct VideoWndLayout {
  wxRect bar;         // empty (zero height at the bottom) without a control bar
  wxRect video;       // the video area above the bar
  wxRect frame;       // the video's rectangle inside that area
  wxRect buttons[3];  // play, pause, stop; empty without buttons
  wxRect slider;
  wxRect time;  // empty without a time display
};

class CVideoWnd : public wxWindow {
 public:
  static constexpr int kDefaultButtonSize = 16;
  enum { kCmdPlay = 115, kCmdPause = 116, kCmdStop = 117, kSliderId = 888, kPlayerId = 5565 };

  CVideoWnd();
  ~CVideoWnd() override;
  bool Create(wxWindow* parent, wxWindowID id = 8282, const wxString& name = "DSPlayerWnd",
              bool hidden = true);

  // ---- Options, set before Create ----
  int m_nSizeMode = 1;  // 1 keeps the proportions; other values stretch
  bool m_bShowControls = true;
  bool m_bShowSlider = true;
  int m_nTimeDisplayMode = 1;  // 0 none, 1 elapsed, 2 total, 3 both
  uint32_t m_clrBack = 0;      // 0x00BBGGRR
  uint32_t m_clrCtrlBack = 0xC0C0C0;
  uint32_t m_clrCtrlFore = 0;
  bool m_bDesignMode = false;
  bool m_bControlBar = true;
  int m_nVolume = 0;
  std::string m_strSkinName;
  // The skin's file for a skin name; the document's transport skins when unset.
  std::string (*m_pSkinFileFor)(const std::string& name) = nullptr;

  // Design mode: reads the size and one still frame at once. Otherwise the player opens the
  // movie in the background and a failure is shown when it comes; false for one known at once.
  [[nodiscard]] bool LoadMovie(const std::string& path);
  // Design mode: reads the size and one still frame without waiting for them. The placeholder
  // shows until `loaded` is called, on the UI thread, when they are there or the load failed;
  // a failure known at once gives false, with the error set, and no call. A new load, or the
  // window's end, drops a load still running and its call.
  bool BeginLoadMovie(const std::string& path, std::function<void()> loaded);
  bool IsLoadingMovie() const { return m_pProbe != nullptr; }
  // Tests: a filter description put before the still-frame player's video output.
  std::string m_strProbeFilterForTest;
  bool Play();
  bool Pause();
  void Stop();
  double GetPosition() const;
  double GetDuration() const;
  void SetPosition(double seconds);
  bool CanSeek() const;
  bool LoadSkin();
  void FreeSkin();
  bool IsSkinLoaded() const { return m_bSkinLoaded; }
  int GetButtonSize() const { return m_nButtonSize; }
  const CRasterImage& GetSkinImage(int index) const { return m_skin[size_t(index)]; }

  bool HasLoadFailed() const { return m_bLoadFailed; }
  const std::string& GetErrorText() const { return m_strError; }
  const std::string& GetFileName() const { return m_strFileName; }
  const CRasterImage& GetStillFrame() const { return m_stillFrame; }
  void GetVideoSize(int& width, int& height) const {
    width = m_nVideoWidth, height = m_nVideoHeight;
  }
  CDShowPlayerWnd* GetPlayer() const { return m_pPlayer; }
  CCustomSliderCtrl* GetSlider() const { return m_pSlider; }
  int GetButtonState(int button) const { return m_nButtonState[button]; }
  // The time display's text for a position and a duration in milliseconds.
  std::string GetTimeText(int positionMs, int durationMs) const;
  VideoWndLayout ComputeLayout(const wxSize& client, const wxSize& timeText) const;
  VideoWndLayout GetLayout() const;
  // The time text's rectangle as last painted; empty before the first paint.
  const wxRect& GetTimeRect() const { return m_timeRect; }

  // Paints the window's look at rect of dc: the still frame (design mode), the bar, its buttons,
  // the slider as the slider window would show it, and the time text.
  void Draw(wxDC& dc, const wxRect& rect);

  // The video's rectangle in an area: scaled by whole per cent keeping its shape (size mode 1,
  // which may grow it past its own size) or filling the area.
  static wxRect FitVideo(const wxRect& area, int videoWidth, int videoHeight, int sizeMode);
  // The time in milliseconds under a cursor at x over a channel.
  static int SeekTarget(int x, const wxRect& channel, int maxValue);

 private:
  void UpdateLayout();
  void ApplySkinToSlider();
  void OnPaint(wxPaintEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnTimer(wxTimerEvent& event);
  void OnMouse(wxMouseEvent& event);
  void OnScroll(wxScrollEvent& event);
  void OnCommand(wxCommandEvent& event);
  void OnPlayerComplete(wxCommandEvent& event);
  void OnPlayerOpened(wxCommandEvent& event);
  void LoadFailed(const std::string& error);
  // The short-lived player that reads a design-mode still frame, on a hidden frame of its own
  // (a design-mode window drawn into another window's DC has no handle to parent it).
  CDShowPlayerWnd* StartProbe(const std::string& path);
  void TakeProbeResult(bool opened, const std::string& error);
  void EndProbe();
  void OnProbeOpened(wxCommandEvent& event);
  void DrawButton(wxDC& dc, int index, const wxRect& rect) const;
  void DrawPlaceholder(wxDC& dc, const wxRect& rect) const;
  void PaintLook(wxDC& dc, const wxRect& rect, bool withSlider);

  CDShowPlayerWnd* m_pPlayer = nullptr;
  bool m_bSkinLoaded = false;
  int m_nButtonSize = kDefaultButtonSize;
  std::array<CRasterImage, 15> m_skin;
  int m_nButtonState[3] = {0, 0, 0};
  CCustomSliderCtrl* m_pSlider = nullptr;
  bool m_bLoadFailed = false;
  std::string m_strFileName;
  wxTimer m_timer;
  bool m_bSkipNextScroll = false;
  std::unique_ptr<wxFrame> m_pProbeHost;
  CDShowPlayerWnd* m_pProbe = nullptr;  // owned by m_pProbeHost
  std::function<void()> m_onLoaded;
  CRasterImage m_stillFrame;
  CRasterImage m_scaledFrame;
  int m_nVideoWidth = 100;
  int m_nVideoHeight = 100;
  std::string m_strError;
  wxRect m_timeRect;
};
