#include "foundation/DirectDraw.h"

#include <utility>

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>

#if defined(__WXGTK3__) && defined(KW_HAVE_PANGOCAIRO)
#include <cairo.h>
#define KW_DRAW_WITH_CAIRO 1
#endif

namespace {

// The dc's cairo context, for plain copies only; other raster operations stay the dc's.
void* CairoOf(wxDC& dc) {
#ifdef KW_DRAW_WITH_CAIRO
  wxGraphicsContext* gc = dc.GetGraphicsContext();
  if (gc && dc.GetLogicalFunction() == wxCOPY &&
      gc->GetRenderer() == wxGraphicsRenderer::GetCairoRenderer())
    return gc->GetNativeContext();
#endif
  return nullptr;
}

// The open clip scopes drawn straight to cairo, innermost last.
std::vector<std::pair<const wxDC*, wxRect>>& OpenClips() {
  static std::vector<std::pair<const wxDC*, wxRect>> clips;
  return clips;
}

}  // namespace

bool GetDrawingClipBox(wxDC& dc, wxRect& box) {
  bool clipped = dc.GetClippingBox(box) && !box.IsEmpty();
  for (const auto& [owner, r] : OpenClips()) {
    if (owner != &dc) continue;
    box = clipped ? box.Intersect(r) : r;
    clipped = true;
  }
  if (!clipped) box = wxRect();
  return clipped;
}

CRectFills::CRectFills(wxDC& dc) : m_dc(dc), m_cairo(CairoOf(dc)) {}

CRectFills::~CRectFills() { Flush(); }

void CRectFills::Fill(int x, int y, int w, int h, const wxColour& colour) {
  if (w <= 0 || h <= 0) return;
  if (!m_rects.empty() && colour != m_colour) Flush();
  m_colour = colour;
  m_rects.emplace_back(x, y, w, h);
}

void CRectFills::Flush() {
  if (m_rects.empty()) return;
#ifdef KW_DRAW_WITH_CAIRO
  if (m_cairo) {
    // What the graphics context does for one filled rectangle, with all of them in one path:
    // whole-pixel rectangles cover their pixels fully, so overlaps fill as they did apart.
    cairo_t* cr = static_cast<cairo_t*>(m_cairo);
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_set_source_rgba(cr, m_colour.Red() / 255.0, m_colour.Green() / 255.0,
                          m_colour.Blue() / 255.0, m_colour.Alpha() / 255.0);
    // A see-through colour blends once per rectangle, as apart.
    const bool opaque = m_colour.Alpha() == wxALPHA_OPAQUE;
    for (const wxRect& r : m_rects) {
      cairo_rectangle(cr, r.x, r.y, r.width, r.height);
      if (!opaque) cairo_fill(cr);
    }
    if (opaque) cairo_fill(cr);
    cairo_restore(cr);
    m_rects.clear();
    return;
  }
#endif
  const wxPen oldPen = m_dc.GetPen();
  const wxBrush oldBrush = m_dc.GetBrush();
  m_dc.SetPen(*wxTRANSPARENT_PEN);
  m_dc.SetBrush(wxBrush(m_colour));
  for (const wxRect& r : m_rects) m_dc.DrawRectangle(r);
  m_dc.SetPen(oldPen);
  m_dc.SetBrush(oldBrush);
  m_rects.clear();
}

CClipScope::CClipScope(wxDC& dc, const wxRect& r) : m_cairo(CairoOf(dc)) { Open(dc, &r, 1); }

CClipScope::CClipScope(wxDC& dc, const std::vector<wxRect>& parts) : m_cairo(CairoOf(dc)) {
  Open(dc, parts.data(), parts.size());
}

void CClipScope::Open(wxDC& dc, const wxRect* parts, size_t count) {
  wxRect box;
  for (size_t i = 0; i < count; ++i) box = box.IsEmpty() ? parts[i] : box.Union(parts[i]);
#ifdef KW_DRAW_WITH_CAIRO
  if (m_cairo) {
    // The dc's own clip takes a path object, a reset and a re-clip to the whole area each
    // time; a saved cairo state gives the same clip back at once. The dc reads its clipping
    // box from cairo when it has none at hand and then keeps it: it must have the box from
    // before this clip, or it would keep this one after the scope.
    wxRect known;
    dc.GetClippingBox(known);
    cairo_t* cr = static_cast<cairo_t*>(m_cairo);
    cairo_save(cr);
    cairo_new_path(cr);
    for (size_t i = 0; i < count; ++i)
      cairo_rectangle(cr, parts[i].x, parts[i].y, parts[i].width, parts[i].height);
    cairo_clip(cr);
    OpenClips().emplace_back(&dc, box);
    return;
  }
#endif
  m_dc = &dc;
  m_hadClip = dc.GetClippingBox(m_oldClip) && !m_oldClip.IsEmpty();
  dc.SetClippingRegion(box);
}

CClipScope::~CClipScope() {
#ifdef KW_DRAW_WITH_CAIRO
  if (m_cairo) {
    cairo_restore(static_cast<cairo_t*>(m_cairo));
    OpenClips().pop_back();
    return;
  }
#endif
  m_dc->DestroyClippingRegion();
  if (m_hadClip) m_dc->SetClippingRegion(m_oldClip);
}

void* CairoMergedFontOptions(void* cairoContext) {
#ifdef KW_DRAW_WITH_CAIRO
  auto* cr = static_cast<cairo_t*>(cairoContext);
  if (!cr) return nullptr;
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_surface_get_font_options(cairo_get_target(cr), options);
  cairo_font_options_t* own = cairo_font_options_create();
  cairo_get_font_options(cr, own);
  cairo_font_options_merge(options, own);
  cairo_font_options_destroy(own);
  return options;
#else
  (void)cairoContext;
  return nullptr;
#endif
}

unsigned long CairoFontOptionsHash(void* cairoContext) {
#ifdef KW_DRAW_WITH_CAIRO
  auto* options = static_cast<cairo_font_options_t*>(CairoMergedFontOptions(cairoContext));
  if (!options) return 0;
  const unsigned long hash = cairo_font_options_hash(options);
  cairo_font_options_destroy(options);
  return hash;
#else
  (void)cairoContext;
  return 0;
#endif
}
