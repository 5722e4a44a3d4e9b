#pragma once
// The video player's look at design time: a still frame of the movie above an optional control
// bar (play, pause and stop buttons, a seek slider, a time display), painted into the design
// view at the object's rectangle, optionally shaped by a mask. Settings are made before Create,
// as the player window takes them.
#include <cstdint>
#include <string>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/image.h>

#include "platform/media/MaskRegion.h"
#include "platform/media/StillFrame.h"

class wxDC;

namespace platform::media {

class VideoWindow {
 public:
  static constexpr int kButtonSize = 16;
  static constexpr int kTimeDisplayWidth = 56;
  // The width of the thin border around a bordered window.
  static constexpr int kBorderWidth = 1;

  VideoWindow() = default;
  virtual ~VideoWindow() = default;
  VideoWindow(const VideoWindow&) = delete;
  VideoWindow& operator=(const VideoWindow&) = delete;

  void SetStillFrameMode(bool on) { m_stillFrame = on; }
  // Size mode (0 the movie's own size, centred; others fit the picture area keeping its
  // shape), controls, slider, time display mode (0 none), and the three colours (0x00BBGGRR).
  void SetAppearance(int sizeMode, int showControls, int showSlider, int timeDisplayMode,
                     uint32_t backColour, uint32_t ctrlBackColour, uint32_t ctrlForeColour);
  void SetControlBar(int on) { m_controlBar = on != 0; }
  void SetSkinName(const std::string& name) { m_skinName = name; }
  const std::string& GetSkinName() const { return m_skinName; }
  bool HasControlBar() const { return m_controlBar; }
  bool HasBorder() const { return m_border; }

  // Non-zero on success (an empty rectangle fails).
  int Create(const wxRect& rect, bool border);
  bool IsCreated() const { return m_created; }
  const wxRect& GetRect() const { return m_rect; }
  void Move(const wxRect& rect) { m_rect = rect; }

  // Loads the movie; in still-frame mode captures its first frame. A failure is kept as the
  // error text, which the window then shows.
  [[nodiscard]] bool LoadMovie(const std::string& path);
  const std::string& GetErrorText() const { return m_error; }
  const StillFrame& GetStillFrame() const { return m_frame; }
  // The transport skin: one strip of 15 squares as high as the strip (below 49 pixels): play,
  // pause and stop (normal, hover, pressed each), the slider's channel (left end, middle,
  // right end) and its thumb (normal, hover, pressed). The strip's height becomes the button
  // size (16 again when it is too high); any other strip keeps the drawn look.
  bool LoadSkin(const wxImage& strip);
  bool IsSkinLoaded() const { return m_skinLoaded; }
  // Frees the skin images and clears the skin name.
  void FreeSkin();

  int GetButtonSize() const { return m_buttonSize; }
  // Left and right edge of the time display within the window.
  void GetTimeDisplayRect(int& left, int& right) const;

  // The window's look at its size; pixels outside the mask are transparent.
  wxImage Render(const MaskRegion* mask) const;
  // Paints it at the window's rectangle.
  void Paint(wxDC& dc, const MaskRegion* mask) const;

 private:
  void FreeSkinImages();

  bool m_stillFrame = false;
  int m_sizeMode = 1;
  int m_showControls = 1;
  int m_showSlider = 1;
  int m_timeDisplayMode = 1;
  uint32_t m_backColour = 0;
  uint32_t m_ctrlBackColour = 0xF0F0F0;
  uint32_t m_ctrlForeColour = 0;
  bool m_controlBar = true;
  std::string m_skinName;
  bool m_skinLoaded = false;
  int m_buttonSize = kButtonSize;
  std::vector<wxImage> m_skin;
  bool m_created = false;
  bool m_border = false;
  wxRect m_rect;
  StillFrame m_frame;
  std::string m_error;
};

}  // namespace platform::media
