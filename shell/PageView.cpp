/*
 * Paints the current page of the global document into an offscreen buffer, the background first
 * and then the objects. A paint recomputes the centred page origin and writes it, with the page
 * rectangle, back to the document. The scroll sizes are derived from that stored origin, which is
 * why ResetView stores it before it updates them. Without an open document no page is drawn.
 */
#include "shell/PageView.h"

#include <wx/dcclient.h>

#include <algorithm>

#include "document/DesignDoc.h"
#include "foundation/OffscreenDC.h"
#include "objects/DesignControlWindow.h"

namespace {

// The lowest byte is red, as in a COLORREF: 0x0000FF gives pure red and 0xFF0000 pure blue.
wxColour ColourOf(uint32_t bgr) {
  return wxColour(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

// The page's own background, or that of the page it inherits its background from.
void DrawPageBackground(wxDC& dc, const CDesignDoc& doc, CKivraMenuPage& page, const wxRect& rect) {
  if (page.InheritBG.empty()) {
    page.DrawBackground(dc, rect);
    return;
  }
  // One step only: the master's own InheritBG is not looked at here.
  if (CKivraMenuPage* master = doc.FindPageByName(page.InheritBG)) {
    master->DrawBackground(dc, rect);
    return;
  }
  dc.DrawText(wxString::FromUTF8("Master page \"" + page.InheritBG +
                                 "\" not found.  Could not draw background."),
              0, 0);
}

}  // namespace

CPageView::CPageView(wxWindow* parent)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                       wxHSCROLL | wxVSCROLL | wxFULL_REPAINT_ON_RESIZE | wxBORDER_NONE,
                       "DesignView") {
  // Everything is painted into an offscreen buffer; the background is never erased.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetScrollRate(10, 10);
  Bind(wxEVT_PAINT, &CPageView::OnPaint, this);
  Bind(wxEVT_SIZE, &CPageView::OnSize, this);
  // Gives the scroll offset in pixels, as the unscrolled position of the window's top-left corner.
  // It captures this, so the destructor has to take it back.
  SetDesignViewScrollSource([this] {
    int x = 0, y = 0;
    CalcUnscrolledPosition(0, 0, &x, &y);
    return wxPoint(x, y);
  });
}

CPageView::~CPageView() {
  SetDesignViewScrollSource(nullptr);
  // Objects keep their design-time controls with this window as parent: drop them while it
  // still exists, since the document outlives the view.
  if (g_pDesignDoc)
    for (int i = 0; i < g_pDesignDoc->GetPageCount(); ++i)
      g_pDesignDoc->GetPage(i)->ReloadObjectResources();
}

wxPoint CPageView::ComputePageOrigin() const {
  int W = 0, H = 0;
  if (g_pDesignDoc) {
    W = g_pDesignDoc->m_projectInfo.Width;
    H = g_pDesignDoc->m_projectInfo.Height;
  }
  const wxSize client = GetClientSize();
  // Centres the page but keeps at least 10 pixels at the left and top. For a page 640 wide, a
  // client width of 1000 gives (1000 - 640 - 20) / 2 = 170, and one of 600 gives -30, raised to
  // 10.
  return {std::max(10, (client.x - W - 20) / 2), std::max(10, (client.y - H - 20) / 2)};
}

void CPageView::UpdateScrollSizes() {
  if (!g_pDesignDoc) return;
  const CDesignDoc& doc = *g_pDesignDoc;
  int width = doc.m_projectInfo.Width + 20;
  int height = doc.m_projectInfo.Height + 20;
  if (const CKivraMenuPage* page = doc.GetCurrentPage()) {
    // Object edges are in page coordinates, so the stored origin is added: at origin 170, an
    // object whose right edge is 700 needs a width of 877.
    const wxPoint origin(doc.m_pageOriginX, doc.m_pageOriginY);
    for (const auto& o : page->Objects) {
      width = std::max(width, int(o->Right) + 7 + origin.x);
      height = std::max(height, int(o->Bottom) + 7 + origin.y);
    }
  }
  // An unchanged size is not set again, so repeated calls leave the scrollbars alone.
  if (GetVirtualSize() != wxSize(width, height)) SetVirtualSize(width, height);
}

void CPageView::ResetView() {
  if (g_pDesignDoc) {
    const wxPoint origin = ComputePageOrigin();
    g_pDesignDoc->m_pageOriginX = origin.x;
    g_pDesignDoc->m_pageOriginY = origin.y;
  }
  UpdateScrollSizes();
  Refresh(false);
}

void CPageView::OnSize(wxSizeEvent& event) {
  Refresh(false);
  event.Skip();
}

void CPageView::OnPaint(wxPaintEvent&) {
  wxPaintDC paint(this);
  DoPrepareDC(paint);
  const uint32_t area = g_pDesignDoc ? g_pDesignDoc->m_preferences.PageAreaBackground : 0x808080;
  paint.SetTextBackground(ColourOf(area));
  CDibMemDC dc(paint, this);
  if (!g_pDesignDoc || !g_pDesignDoc->GetPage(0)) return;
  DrawPage(dc, *g_pDesignDoc);
}

void CPageView::DrawPage(wxDC& dc, CDesignDoc& doc) {
  const int W = doc.m_projectInfo.Width, H = doc.m_projectInfo.Height;
  const wxPoint origin = ComputePageOrigin();
  doc.m_pageOriginX = origin.x;
  doc.m_pageOriginY = origin.y;
  // Left, top, right and bottom in view coordinates: a 640 by 480 page at (170, 10) gives 170, 10,
  // 810, 490.
  const int32_t rect[4] = {origin.x, origin.y, origin.x + W, origin.y + H};
  std::copy(rect, rect + 4, doc.m_pageRectInView);

  CKivraMenuPage* page = doc.GetCurrentPage();
  if (!page) return;
  // Page coordinates from here on; the buffer's own mapping comes back before it is copied.
  const wxPoint deviceOrigin = dc.GetDeviceOrigin();
  // Added to the buffer's own origin instead of replacing it, so that a shift already there is
  // kept.
  dc.SetDeviceOrigin(deviceOrigin.x + origin.x, deviceOrigin.y + origin.y);
  DrawPageBackground(dc, doc, *page, wxRect(0, 0, W, H));
  // Drops any clipping left from the background, which could otherwise cut off objects that reach
  // beyond the page.
  dc.DestroyClippingRegion();
  for (const auto& o : page->Objects) o->Draw(this, &dc, 0, 0);
  dc.SetDeviceOrigin(deviceOrigin.x, deviceOrigin.y);
}
