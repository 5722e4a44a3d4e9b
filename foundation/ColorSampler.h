#pragma once
// A scrolling child window that shows a picture and lets the user pick a colour from it with an
// eyedropper; while picking it writes the colour under the cursor into the owner's info window.
#include <cstdint>
#include <string>

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/window.h>

class CRasterImage;

// Posted to the parent of the sampler's parent after a pick (the picked colour is in the
// sampler's m_clrPicked).
wxDECLARE_EVENT(EVT_COLOR_PICKED, wxCommandEvent);

class CColorSamplerWnd : public wxWindow {
 public:
  static constexpr int kLineStep = 5;
  static constexpr int kPageStep = 45;

  CColorSamplerWnd() = default;
  CColorSamplerWnd(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize);
  bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize);

  // The picture stays the owner's; it is converted to 24 bits per pixel when shown.
  void SetImage(CRasterImage* image);
  void SetPickMode(bool pick) { m_bPickMode = pick; }
  bool GetPickMode() const { return m_bPickMode; }
  const wxRect& GetSamplingRect() const { return m_rcSampling; }

  // "RGB: (r, g, b) - HEX: #..." where the hexadecimal part is the colour value, blue first.
  static std::string ColorText(uint32_t colorref);

  uint32_t m_clrPicked = 0;        // red in the lowest byte
  wxWindow* m_pInfoWnd = nullptr;  // the owner's; receives the colour text while picking

 private:
  bool SampleAt(const wxPoint& client, uint32_t* colorref);
  void Prepare();
  void OnPaint(wxPaintEvent&);
  void OnScroll(wxScrollWinEvent&);
  void OnLeftDown(wxMouseEvent&);
  void OnMotion(wxMouseEvent&);
  void OnSetCursor(wxSetCursorEvent&);

  CRasterImage* m_pImage = nullptr;
  bool m_bPrepared = false;
  wxBitmap m_bitmap;
  wxImage m_pixels;
  wxRect m_rcSampling;
  bool m_bPickMode = false;
};
