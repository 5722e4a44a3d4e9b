// Drawing of CRasterImage on wx device contexts and conversion to toolkit objects.
#include <algorithm>
#include <cstring>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/font.h>
#include <wx/image.h>
#include <wx/palette.h>

#include "foundation/RasterImage.h"
#include "foundation/RasterImageInternal.h"

using namespace rasterimpl;

namespace {

// Moves pictures between CRasterImage and wxWidgets in both directions. For output, ToImage turns
// the pixels into a wxImage, from which Draw, DrawStretched, DrawTransparent and ToBitmap make a
// wxBitmap. For input, CaptureFromDC and DrawText render into a 24-bit wxBitmap and read its bytes
// back into the picture. These paths need a running GUI application, which CanDraw checks first,
// and they give KITERR_DC without one. GetPalette256 and CreatePalette use no bitmap and skip that
// check.
bool CanDraw() { return wxTheApp != nullptr && wxTheApp->IsGUI(); }

// RGB (and alpha for 32-bit pictures) as a wxImage.
wxImage ToImage(const CRasterImage& pic) {
  const std::uint32_t w = pic.m_nWidth, h = pic.m_nHeight;
  // The false leaves the new image uncleared, because the loop below writes its pixels completely.
  wxImage img(int(w), int(h), false);
  unsigned char* d = img.GetData();
  const std::uint32_t rb = pic.GetRowBytes();
  unsigned char* alpha = nullptr;
  if (pic.m_nBitsPerPixel == 32) {
    img.SetAlpha();
    alpha = img.GetAlpha();
  }
  for (std::uint32_t y = 0; y < h; ++y) {
    const std::uint8_t* row = pic.GetPixels() + std::size_t(rb) * y;
    for (std::uint32_t x = 0; x < w; ++x, d += 3) {
      switch (pic.m_nBitsPerPixel) {
        case 1:
        case 8: {
          // Packed pixels start at the high bit: x = 10 lies in byte 1 and needs a shift of 7 - 2
          // = 5.
          const int idx = pic.m_nBitsPerPixel == 8 ? row[x] : (row[x >> 3] >> (7 - (x & 7))) & 1;
          const RasterPaletteEntry& e = pic.m_Palette[idx];
          d[0] = e.red;
          d[1] = e.green;
          d[2] = e.blue;
          break;
        }
        // The picture and wxImage both store R, G, B, so the bytes need no swap here, unlike the
        // B, G, R palette entries above.
        case 24: std::memcpy(d, row + 3 * std::size_t(x), 3); break;
        default:
          std::memcpy(d, row + 4 * std::size_t(x), 3);
          *alpha++ = row[4 * std::size_t(x) + 3];
      }
    }
  }
  return img;
}

}  // namespace

// The palette argument is ignored, since ToImage has already resolved indexes to RGB.
int CRasterImage::Draw(wxDC& dc, int x, int y, const wxPalette*) const {
  if (IsEmpty()) return KITERR_BAD_PARAM;
  // Other depths draw nothing and still count as success. The test has to come before ToImage,
  // which treats what is not 1, 8 or 24 bits as four-byte pixels.
  if (m_nBitsPerPixel != 1 && m_nBitsPerPixel != 8 && m_nBitsPerPixel != 24 &&
      m_nBitsPerPixel != 32)
    return KITERR_NONE;
  if (!CanDraw() || !dc.IsOk()) return KITERR_DC;
  const wxBitmap bmp(ToImage(*this));
  if (!bmp.IsOk()) return KITERR_DC;
  // A 32-bit bitmap carries its alpha and blends over what the context shows.
  dc.DrawBitmap(bmp, x, y, false);
  return KITERR_NONE;
}

int CRasterImage::Draw(wxDC& dc, const wxPoint& pos, const wxPalette* palette) const {
  return Draw(dc, pos.x, pos.y, palette);
}

int CRasterImage::DrawStretched(wxDC& dc, const wxRect& rect) const {
  if (IsEmpty()) return KITERR_BAD_PARAM;
  // An empty or negative target rectangle is a normal case with nothing to draw, so it is no
  // error.
  if (rect.width <= 0 || rect.height <= 0) return KITERR_NONE;
  if (!CanDraw() || !dc.IsOk()) return KITERR_DC;
  wxImage img = ToImage(*this);
  if (img.GetWidth() != rect.width || img.GetHeight() != rect.height)
    img.Rescale(rect.width, rect.height, wxIMAGE_QUALITY_NORMAL);
  const wxBitmap bmp(img);
  if (!bmp.IsOk()) return KITERR_DC;
  dc.DrawBitmap(bmp, rect.x, rect.y, false);
  return KITERR_NONE;
}

// Pixels whose RGB equals keyColour exactly become the mask; near matches are drawn. Pictures of
// 32 bits are refused, and palette pictures are compared by the colour of their entry, not by
// index.
int CRasterImage::DrawTransparent(wxDC& dc, const wxPoint& pos, std::uint32_t keyColour) const {
  if (IsEmpty()) return KITERR_BAD_PARAM;
  if (m_nBitsPerPixel == 32) return KITERR_BIT_DEPTH;
  if (!CanDraw() || !dc.IsOk()) return KITERR_DC;
  wxImage img = ToImage(*this);
  img.SetMaskColour(R(keyColour), G(keyColour), B(keyColour));
  const wxBitmap bmp(img);
  if (!bmp.IsOk()) return KITERR_DC;
  dc.DrawBitmap(bmp, pos.x, pos.y, true);
  return KITERR_NONE;
}

// The caller's bitmap is assigned only after the new one proved valid, so it keeps its content on
// failure.
int CRasterImage::ToBitmap(wxBitmap& bitmap, const wxPalette*) const {
  if (IsEmpty()) return KITERR_BAD_PARAM;
  if (!CanDraw()) return KITERR_DC;
  wxBitmap bmp(ToImage(*this));
  if (!bmp.IsOk()) return KITERR_DC;
  bitmap = bmp;
  return KITERR_NONE;
}

// The array must have room for 256 entries. Palette pictures hand out their table whole; a 24-bit
// picture gets a palette chosen from its pixels, padded with black.
int CRasterImage::GetPalette256(RasterPaletteEntry* entries) const {
  if (IsEmpty()) return KITERR_BAD_PARAM;
  if (!entries) return KITERR_BAD_PARAM;
  if (m_nBitsPerPixel == 1 || m_nBitsPerPixel == 8) {
    std::memcpy(entries, m_Palette, sizeof(m_Palette));
  } else if (m_nBitsPerPixel == 24) {
    std::uint32_t count = 0;
    ChoosePalette(GetPixels(), std::size_t(m_nWidth) * m_nHeight, 3, entries, count);
    for (std::uint32_t i = count; i < 256; ++i) entries[i] = {};
  }
  return KITERR_NONE;
}

int CRasterImage::CreatePalette(wxPalette& palette) const {
  RasterPaletteEntry entries[256];
  const int rc = GetPalette256(entries);
  if (rc != KITERR_NONE) return rc;
  unsigned char r[256], g[256], b[256];
  for (int i = 0; i < 256; ++i) {
    r[i] = entries[i].red;
    g[i] = entries[i].green;
    b[i] = entries[i].blue;
  }
  wxPalette made;
  if (!made.Create(256, r, g, b)) return KITERR_MEMORY;
  palette = made;
  return KITERR_NONE;
}

// The right and bottom edges are exclusive: left 10 and right 30 capture 20 columns. Allocate
// comes after the blit, so a failed blit leaves the present picture untouched.
int CRasterImage::CaptureFromDC(wxDC& dc, int left, int top, int right, int bottom) {
  if (right <= left || bottom <= top) return KITERR_BAD_PARAM;
  if (!CanDraw() || !dc.IsOk()) return KITERR_DC;
  const int w = right - left, h = bottom - top;
  wxBitmap bmp(w, h, 24);
  {
    // The inner block ends the memory context before ConvertToImage, because a bitmap should not
    // be read while it is still selected into a context.
    wxMemoryDC mem(bmp);
    if (!mem.Blit(0, 0, w, h, &dc, left, top)) return KITERR_BLT;
  }
  const wxImage img = bmp.ConvertToImage();
  const int rc = Allocate(std::uint32_t(w), std::uint32_t(h), 24);
  if (rc != KITERR_NONE) return rc;
  std::memcpy(GetPixels(), img.GetData(), std::size_t(w) * h * 3);
  m_nColourCount = 0;
  return KITERR_NONE;
}

int CRasterImage::DrawText(const std::string& text, const std::string& face, int height, int x,
                           int y, std::uint32_t colour) {
  if (text.empty() || face.empty() || height == 0) return KITERR_NONE;
  if (IsEmpty()) return KITERR_BAD_PARAM;
  if (!CanDraw()) return KITERR_DC;
  // The text is drawn as a coverage mask, white on black, then laid into the pixels.
  const int w = int(m_nWidth), h = int(m_nHeight);
  wxBitmap mask(w, h, 24);
  {
    wxMemoryDC mem(mask);
    mem.SetBackground(*wxBLACK_BRUSH);
    mem.Clear();
    wxFont font(wxFontInfo().FaceName(wxString::FromUTF8(face)));
    // A negative height is the character height, a positive one the cell height.
    font.SetPixelSize(wxSize(0, std::abs(height)));
    if (!font.IsOk()) return KITERR_FONT;
    mem.SetFont(font);
    mem.SetTextForeground(*wxWHITE);
    // The clip ends one pixel short of the right and bottom edges: in a picture 100 wide, text at
    // x = 10 gets 89 columns, 10 to 98.
    mem.SetClippingRegion(x, y, std::max(0, w - 1 - x), std::max(0, h - 1 - y));
    mem.DrawText(wxString::FromUTF8(text), x, y);
  }
  const wxImage cover = mask.ConvertToImage();
  const unsigned char* m = cover.GetData();
  const std::uint32_t rb = GetRowBytes();
  const int index = m_nBitsPerPixel <= 8 ? NearestPaletteIndex(colour) : 0;
  for (std::uint32_t py = 0; py < m_nHeight; ++py) {
    std::uint8_t* row = GetPixels() + std::size_t(rb) * py;
    for (std::uint32_t px = 0; px < m_nWidth; ++px) {
      // The green byte of the mask is the coverage, from 0 (untouched) to 255 (full text colour).
      const int a = m[(std::size_t(py) * m_nWidth + px) * 3 + 1];
      if (a == 0) continue;
      if (m_nBitsPerPixel == 1) {
        // Indexes cannot be blended, so at 1 and 8 bits a pixel takes the text colour from half
        // coverage on and otherwise stays.
        if (a >= 128) {
          const std::uint8_t bit = std::uint8_t(0x80 >> (px & 7));
          row[px >> 3] = (index & 1) ? (row[px >> 3] | bit) : (row[px >> 3] & ~bit);
        }
      } else if (m_nBitsPerPixel == 8) {
        if (a >= 128) row[px] = std::uint8_t(index);
      } else {
        std::uint8_t* p = row + std::size_t(px) * (m_nBitsPerPixel / 8);
        const std::uint8_t c[3] = {R(colour), G(colour), B(colour)};
        // Linear blend by coverage: colour 255 over 0 at coverage 128 gives 128. The alpha byte of
        // a 32-bit picture is not changed.
        for (int k = 0; k < 3; ++k) p[k] = std::uint8_t((c[k] * a + p[k] * (255 - a)) / 255);
      }
    }
  }
  return KITERR_NONE;
}
