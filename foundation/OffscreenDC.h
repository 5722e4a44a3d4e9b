#pragma once
// Flicker-free painting: paint code draws into one of these memory DCs, which copies the
// finished area onto the target DC when it goes out of scope.
//
//   void CMyCtrl::OnPaint(wxPaintEvent&) {
//     wxPaintDC paintDC(this);
//     COffscreenDC dc(paintDC);   // same logical coordinates as paintDC
//     dc.DrawRectangle(...);
//   }                             // copied to the window here
//
// The area is the target's clipping box (its whole size when it has none) in the target's
// logical coordinates; it starts filled with the target's text background colour, except a part
// that the caller says it paints wholly.

#include <vector>

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/dcmemory.h>
#include <wx/gdicmn.h>

class wxPalette;
class wxWindow;

// A device-compatible double buffer for controls.
class COffscreenDC : public wxMemoryDC {
 public:
  explicit COffscreenDC(wxDC& target);
  ~COffscreenDC() override;
  COffscreenDC(const COffscreenDC&) = delete;
  COffscreenDC& operator=(const COffscreenDC&) = delete;

  const wxRect& GetArea() const { return m_rcArea; }
  wxDC& GetTarget() { return m_target; }

 protected:
  // With kept, the buffer is the caller's (see CDibMemDC); covered is left unfilled.
  COffscreenDC(wxDC& target, const wxRect* area, int depth, wxBitmap* kept = nullptr,
               const wxRect* covered = nullptr);
  void Flush();

  wxDC& m_target;
  wxBitmap m_bitmap;
  wxBitmap* m_pBuffer = &m_bitmap;
  wxRect m_rcArea;
  wxSize m_deviceSize;
  bool m_bFlushed = false;
};

// A 24-bit buffer for the design view, previews and the slider controls. The palette of a
// 256-colour display is not needed on this platform; the argument is kept for callers.
class CDibMemDC : public COffscreenDC {
 public:
  CDibMemDC(wxDC& target, wxWindow* owner = nullptr, const wxRect* area = nullptr,
            const wxPalette* palette = nullptr);
  // Draws into kept, a buffer the caller holds from paint to paint: it is made again only when
  // the area outgrows it, so that a window repainted frame after frame touches no fresh memory
  // for its buffer. A larger buffer is clipped to the area, whose picture starts at its top-left
  // corner. Nothing else may share kept's data while this DC lives. The part covered, in the
  // target's logical coordinates, is not filled first: the caller paints every pixel of it, or
  // what the last paint left there shows.
  CDibMemDC(wxDC& target, wxBitmap& kept, wxWindow* owner = nullptr, const wxRect* area = nullptr,
            const wxRect* covered = nullptr);
  ~CDibMemDC() override = default;

  wxWindow* GetOwner() const { return m_pOwner; }
  // The buffer, 24 bits per pixel, of at least the area's device size.
  wxBitmap& GetBitmap() { return *m_pBuffer; }
  // Limits drawing to the area again after code that dropped the clipping region.
  void ClipToArea();

 private:
  wxWindow* m_pOwner;
};

// The grey-and-white checkerboard behind transparent parts of previewed pictures.
class CCheckerBackground {
 public:
  struct Cell {
    wxRect rect;
    wxColour colour;
  };

  CCheckerBackground();
  virtual ~CCheckerBackground();

  // Restricts dc's clipping region to rect (it stays restricted) and paints the cells.
  void Draw(wxDC& dc, const wxRect& rect) const;
  // The cells that Draw fills, in painting order; the last column and row overhang rect.
  std::vector<Cell> GetCells(const wxRect& rect) const;

  wxColour m_clrFirst;   // light grey
  wxColour m_clrSecond;  // white, the colour of the top-left cell
  int m_nCellWidth;
  int m_nCellHeight;
};
