#pragma once
// The slider's windows: CSliderWnd is the child that the object places on the host's window,
// CSliderTrackbar the trackbar that fills it. In design mode both are inert: mouse input goes
// to the host's window (so that the designer selects and drags the object) and neither takes
// the focus, while the trackbar keeps its normal look.
#include <wx/slider.h>
#include <wx/window.h>
// After the window header: it needs what that one includes first.
#include <wx/weakref.h>

#include <cstdint>

class CSliderObject;

class CSliderTrackbar : public wxSlider {
 public:
  // 78654 as a 16-bit control identifier, the width the toolkit takes.
  static constexpr int kControlId = 78654 & 0xFFFF;

  CSliderTrackbar() = default;
  bool Create(wxWindow* parent, bool disabled);

  // The range as given, even when Minimum exceeds Maximum; the toolkit control gets it in
  // order. The position is moved into the range.
  void SetSliderRange(int32_t minimum, int32_t maximum);
  void GetSliderRange(int32_t& minimum, int32_t& maximum) const;
  // Kept within the range.
  void SetSliderPos(int32_t position);
  int32_t GetSliderPos() const { return GetValue(); }

  bool AcceptsFocus() const override;
  bool AcceptsFocusFromKeyboard() const override { return AcceptsFocus(); }

  // The Windows virtual-key code of a toolkit key code (0 for keys without one).
  static int ToVirtualKey(int keyCode);

 private:
  class CSliderWnd* GetSliderWnd() const;
  void OnKeyDown(wxKeyEvent& event);
  void OnSetFocus(wxFocusEvent& event);
  void OnMouse(wxMouseEvent& event);
  // The position a navigation key moves the thumb to; false for other keys.
  bool NavigationTarget(int keyCode, int32_t& position) const;
  int32_t Low() const { return m_nMinimum < m_nMaximum ? m_nMinimum : m_nMaximum; }
  int32_t High() const { return m_nMinimum < m_nMaximum ? m_nMaximum : m_nMinimum; }

  int32_t m_nMinimum = 0;
  int32_t m_nMaximum = 100;
};

class CSliderWnd : public wxWindow {
 public:
  static constexpr int kControlId = 6262;

  CSliderWnd() = default;
  ~CSliderWnd() override;

  // Creates the window and its trackbar; false (the window must then be destroyed) when
  // either fails.
  bool Create(wxWindow* parent, const wxRect& rect, bool visible);
  void DestroyTrackbar();

  CSliderTrackbar* GetTrackbar() const { return m_pTrackbar.get(); }
  CSliderObject* GetOwner() const { return m_pOwner; }
  void SetOwner(CSliderObject* owner) { m_pOwner = owner; }
  // Asks the engine to move the focus along the page's tab order.
  void DoAutoTab(bool forward);

  bool m_bDesignMode = true;
  bool m_bEnabled = true;

  bool AcceptsFocus() const override { return false; }

 private:
  friend class CSliderTrackbar;
  void OnSize(wxSizeEvent& event);
  void OnScroll(wxScrollEvent& event);
  // Hands a mouse event of this window or its trackbar to the host's window, in its
  // coordinates.
  void ForwardMouse(wxWindow* from, wxMouseEvent& event);

  wxWeakRef<CSliderTrackbar> m_pTrackbar;
  CSliderObject* m_pOwner = nullptr;
};
