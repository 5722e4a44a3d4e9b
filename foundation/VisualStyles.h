#pragma once
#include <cstdint>
#include <string>

class wxDC;
class wxWindow;

// Draws themed parts (buttons, check boxes, radio buttons) through the toolkit's native renderer.
// A program started without theming gets the fallbacks: a null theme, E_FAIL from every drawing
// call and false from both tests, so callers draw their plain look instead.
class CVisualStyles {
 public:
  using HRESULT = int32_t;
  static constexpr HRESULT S_OK = 0;
  static constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);

  // Parts and states of the "BUTTON" class, with the theme library's numbers.
  enum : int { BP_PUSHBUTTON = 1, BP_RADIOBUTTON = 2, BP_CHECKBOX = 3, BP_GROUPBOX = 4 };
  enum : int { PBS_NORMAL = 1, PBS_HOT = 2, PBS_PRESSED = 3, PBS_DISABLED = 4, PBS_DEFAULTED = 5 };
  // Check box states 1-4 unchecked (normal, hot, pressed, disabled), 5-8 checked, 9-12 mixed;
  // radio button states 1-4 unchecked, 5-8 checked.

  // Text flags, with the system's values.
  enum : unsigned {
    DT_LEFT = 0x0, DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4, DT_BOTTOM = 0x8,
    DT_SINGLELINE = 0x20,
  };

  struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
  };
  using HTHEME = void*;

  CVisualStyles();
  // Without theming, as on a system that lacks the theme library.
  explicit CVisualStyles(bool themingAvailable);
  virtual ~CVisualStyles();

  // classList names theme classes separated by ';' ("BUTTON"); null for an unknown class.
  HTHEME OpenThemeData(wxWindow* window, const std::string& classList);
  HRESULT CloseThemeData(HTHEME theme);
  // With a parent window, first fills the rectangle with the parent's background.
  HRESULT DrawThemeBackground(HTHEME theme, wxWindow* parent, wxDC* dc, int part, int state,
                              const Rect& rect, const Rect* clip);
  HRESULT DrawThemeText(HTHEME theme, wxDC* dc, int part, int state, const std::string& text,
                        int charCount, unsigned textFlags, unsigned textFlags2, const Rect& rect);
  bool IsAppThemed() const;
  bool IsThemeActive() const;

 private:
  bool m_bAvailable;
};
