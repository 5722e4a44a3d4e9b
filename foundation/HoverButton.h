#pragma once
// Buttons beside the owner-drawn family: a button drawn from four pictures over a copy of what
// lies behind it, a push button with an arrow strip, and a toggle button that ignores focus loss.
#include <wx/control.h>
#include <wx/timer.h>
#include <wx/tglbtn.h>

#include "foundation/RasterImage.h"

// The image hover button's states and what each input does to them.
class CImageHoverStates {
 public:
  enum State { kNormal = 0, kHover = 1, kPressed = 2, kDisabled = 3 };
  struct Effect {
    bool repaint = false;
    bool startTimer = false;
    bool killTimer = false;
    bool click = false;
  };

  Effect MouseMove();
  Effect Timer(bool cursorInside, bool leftDown);
  Effect LeftDown();
  Effect LeftUp(bool cursorInside);

  int m_nState = kNormal;
  bool m_bTimerRunning = false;
};

class CImageHoverButton : public wxControl {
 public:
  CImageHoverButton() = default;
  CImageHoverButton(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                    const wxSize& size = wxDefaultSize);
  ~CImageHoverButton() override;
  bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize);

  int GetState() const { return m_states.m_nState; }
  // The owner disables the button with state 3 and enables it with state 0.
  void SetState(int state);
  bool IsTimerRunning() const { return m_timer.IsRunning(); }
  // The keyboard's mark, a frame drawn over the pictures: their hover picture alone is too
  // faint to show which button Enter presses.
  void SetKeyboardMark(bool shown);
  bool HasKeyboardMark() const { return m_bKeyboardMark; }
  const CRasterImage& GetCapturedBackground() const { return m_capturedBackground; }

  // Pictures and background the owner sets directly; the owner background stays the owner's.
  CRasterImage m_normal;
  CRasterImage m_hover;
  CRasterImage m_pressed;
  CRasterImage m_disabled;
  const CRasterImage* m_pOwnerBackground = nullptr;

 private:
  void Apply(const CImageHoverStates::Effect& effect);
  void OnPaint(wxPaintEvent&);
  void OnMotion(wxMouseEvent&);
  void OnTimer(wxTimerEvent&);
  void OnLeftDown(wxMouseEvent&);
  void OnLeftUp(wxMouseEvent&);
  void OnSetCursor(wxSetCursorEvent&);
  bool CursorInside() const;

  CImageHoverStates m_states;
  wxTimer m_timer{this};
  CRasterImage m_capturedBackground;
  bool m_bKeyboardMark = false;
};

// Where a 16-pixel image and the caption of an arrow button go in a button h pixels high.
struct ArrowButtonLayout {
  wxPoint image;
  wxPoint text;
};
ArrowButtonLayout LayoutArrowButton(int height, int imageWidth, int textHeight);

// A push button with an image, a caption and a small arrow in a strip at its right edge.
class CArrowButton : public wxControl {
 public:
  CArrowButton() = default;
  CArrowButton(wxWindow* parent, wxWindowID id, const wxString& label,
               const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);
  bool Create(wxWindow* parent, wxWindowID id, const wxString& label,
              const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);
  void SetImage(const wxBitmap& image) { m_image = image; Refresh(); }

 protected:
  wxSize DoGetBestSize() const override;

  bool m_bDownArrow = false;
  int m_nStripWidth = 15;

 private:
  void OnPaint(wxPaintEvent&);
  void OnMouse(wxMouseEvent&);
  wxBitmap m_image;
  bool m_bPressed = false;
  bool m_bHot = false;
};

// A toggle button that does not react to losing the focus.
class CToggleButton : public wxToggleButton {
 public:
  CToggleButton() = default;
  CToggleButton(wxWindow* parent, wxWindowID id, const wxString& label,
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);
};
