#pragma once
// Drawing that goes past the DC to its cairo context where it has one, for what design pages
// do many times a frame. A graphics-context DC pays its whole set-up for every shape and every
// clip: the design objects' frames, arrows and dotted outlines are dozens of one-pixel
// rectangles each, and each caption is clipped to its object. The pixels are the DC's own;
// without a cairo context both fall back to the DC.
#include <vector>

#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/gdicmn.h>

// Fills of whole-pixel rectangles, queued while they keep one colour and then filled as one
// shape, as each drawn in turn with a transparent pen and a solid brush would be. The dc's own
// pen and brush are left as they were.
//
//   CRectFills fills(dc);
//   fills.Fill(x, y, w, 1, edge);
//   fills.Fill(x, y, 1, h, edge);   // joins the one before
//   fills.Flush();                   // before anything else draws on dc; also at scope end
class CRectFills {
 public:
  explicit CRectFills(wxDC& dc);
  ~CRectFills();
  CRectFills(const CRectFills&) = delete;
  CRectFills& operator=(const CRectFills&) = delete;

  // Rectangles without area are left out.
  void Fill(int x, int y, int w, int h, const wxColour& colour);
  void Flush();

 private:
  wxDC& m_dc;
  void* m_cairo = nullptr;  // the dc's cairo context when it has one
  wxColour m_colour;
  std::vector<wxRect> m_rects;
};

// Clips what is drawn on dc to r (logical coordinates, intersected with the dc's clipping)
// for the scope. Nothing drawn in the scope may set or remove the dc's own clipping region;
// the dc's clipping box does not show this clip, GetDrawingClipBox does.
class CClipScope {
 public:
  CClipScope(wxDC& dc, const wxRect& r);
  // Clips to the union of the parts (without a cairo context, to the box around them);
  // GetDrawingClipBox shows the box.
  CClipScope(wxDC& dc, const std::vector<wxRect>& parts);
  ~CClipScope();
  CClipScope(const CClipScope&) = delete;
  CClipScope& operator=(const CClipScope&) = delete;

 private:
  void Open(wxDC& dc, const wxRect* parts, size_t count);

  void* m_cairo = nullptr;
  wxDC* m_dc = nullptr;  // set when the dc's own clipping is used
  bool m_hadClip = false;
  wxRect m_oldClip;
};

// The dc's clipping box with the clip scopes open on it, in logical coordinates; false (and
// an empty box) when nothing clips.
bool GetDrawingClipBox(wxDC& dc, wxRect& box);

// The font options text is drawn with on a cairo context (cairo_t*): its target's merged with
// its own, as the toolkit merges them. A cairo_font_options_t* the caller destroys; null
// without cairo.
void* CairoMergedFontOptions(void* cairoContext);
// A hash of those options; 0 without cairo.
unsigned long CairoFontOptionsHash(void* cairoContext);
