#pragma once
// A white canvas for drawing tests of design objects, read back as pixels.
#include <cstdint>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

namespace kwtest {

class CCanvas {
 public:
  CCanvas(int width, int height, const wxColour& background = *wxWHITE)
      : m_bmp(width, height, 24), m_dc(m_bmp) {
    m_dc.SetBackground(wxBrush(background));
    m_dc.Clear();
  }
  wxDC& DC() { return m_dc; }
  // The picture as it stands (the dc stays usable).
  wxImage Image() {
    m_dc.SelectObject(wxNullBitmap);
    wxImage img = m_bmp.ConvertToImage();
    m_dc.SelectObject(m_bmp);
    return img;
  }
  // 0x00RRGGBB of a pixel.
  uint32_t Pixel(int x, int y) {
    const wxImage img = Image();
    return PixelOf(img, x, y);
  }
  static uint32_t PixelOf(const wxImage& img, int x, int y) {
    return (uint32_t(img.GetRed(x, y)) << 16) | (uint32_t(img.GetGreen(x, y)) << 8) |
           img.GetBlue(x, y);
  }
  // Pixels in the rectangle darker than half grey.
  static int DarkPixels(const wxImage& img, const wxRect& r) {
    int n = 0;
    for (int y = r.y; y < r.GetBottom() + 1; ++y)
      for (int x = r.x; x < r.GetRight() + 1; ++x)
        if (img.GetRed(x, y) + img.GetGreen(x, y) + img.GetBlue(x, y) < 3 * 128) ++n;
    return n;
  }

 private:
  wxBitmap m_bmp;
  wxMemoryDC m_dc;
};

}  // namespace kwtest
