#include "foundation/KeptPicture.h"

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/thread.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "foundation/DirectDraw.h"

#if defined(__WXGTK3__) && defined(KW_HAVE_PANGOCAIRO)
#include <cairo.h>
#define KW_KEEP_PICTURES 1
#endif

namespace {

// Larger pictures are painted directly: two trial paintings of them cost more than they save.
constexpr long kMaxKeptPixels = 1L << 22;
// The trial paints this far around the picture too, where nothing may show: what a painting
// puts outside the picture the copy would leave out.
constexpr int kRing = 8;
// Blended pixels kept one by one at most; a painting with more is kept only when painting
// them again is cheap.
constexpr size_t kMaxBlended = 4096;

#ifdef KW_KEEP_PICTURES
// The dc's cairo context when a picture made in a 24-bit memory dc copies onto it pixel for
// pixel: plain copies onto a cairo image, mapped by a whole-pixel shift only.
cairo_t* CopyableContext(wxDC& dc) {
  if (!wxThread::IsMain() || dc.GetLogicalFunction() != wxCOPY) return nullptr;
  wxGraphicsContext* gc = dc.GetGraphicsContext();
  if (!gc || gc->GetRenderer() != wxGraphicsRenderer::GetCairoRenderer()) return nullptr;
  cairo_t* cr = static_cast<cairo_t*>(gc->GetNativeContext());
  if (!cr || cairo_status(cr) != CAIRO_STATUS_SUCCESS) return nullptr;
  cairo_surface_t* target = cairo_get_target(cr);
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(target) != CAIRO_FORMAT_RGB24)
    return nullptr;
  double sx = 1, sy = 1, ox = 0, oy = 0;
  cairo_surface_get_device_scale(target, &sx, &sy);
  cairo_surface_get_device_offset(target, &ox, &oy);
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  if (sx != 1 || sy != 1 || ox != 0 || oy != 0 || m.xx != 1 || m.yy != 1 || m.xy != 0 ||
      m.yx != 0 || m.x0 != std::floor(m.x0) || m.y0 != std::floor(m.y0))
    return nullptr;
  return cr;
}
#endif

}  // namespace

bool CKeptPicture::SState::operator==(const SState& o) const {
  return key == o.key && rect == o.rect && pen == o.pen && brush == o.brush &&
         font.IsOk() == o.font.IsOk() && (!font.IsOk() || font == o.font) &&
         textForeground == o.textForeground && textBackground == o.textBackground &&
         backgroundMode == o.backgroundMode && fontOptions == o.fontOptions &&
         antialias == o.antialias;
}

void CKeptPicture::SState::ApplyTo(wxDC& dc) const {
  dc.SetPen(pen);
  dc.SetBrush(brush);
  dc.SetTextForeground(textForeground);
  dc.SetTextBackground(textBackground);
  dc.SetBackgroundMode(backgroundMode);
}

unsigned CKeptPicture::s_seenOnce = 0;

unsigned CKeptPicture::TakeSeenOnce() { return std::exchange(s_seenOnce, 0u); }

CKeptPicture::~CKeptPicture() { Clear(); }

void CKeptPicture::Clear() {
#ifdef KW_KEEP_PICTURES
  if (m_surface) cairo_surface_destroy(static_cast<cairo_surface_t*>(m_surface));
#endif
  m_surface = nullptr;
  m_repaint.clear();
  m_blended.clear();
  m_copy = m_blendedBox = wxRect();
  m_bKnown = m_bSeen = false;
  m_state = SState();
}

void CKeptPicture::Draw(wxDC& dc, const wxRect& rect, const std::string& key,
                        const std::function<void(wxDC&)>& paint) {
#ifdef KW_KEEP_PICTURES
  cairo_t* cr =
      rect.width > 0 && rect.height > 0 && long(rect.width) * rect.height <= kMaxKeptPixels
          ? CopyableContext(dc)
          : nullptr;
  if (!cr) {
    paint(dc);
    return;
  }
  SState state;
  state.key = key;
  state.rect = rect;
  state.pen = dc.GetPen();
  state.brush = dc.GetBrush();
  state.font = dc.GetFont();
  state.textForeground = dc.GetTextForeground();
  state.textBackground = dc.GetTextBackground();
  state.backgroundMode = dc.GetBackgroundMode();
  state.fontOptions = CairoFontOptionsHash(cr);
  state.antialias = int(cairo_get_antialias(cr));
  if (!(state == m_state) || (!m_bKnown && !m_bSeen)) {
    // Making a picture paints twice: worth it only for a painting that comes again, and a
    // state seen once (a first frame, or each step of a move) is painted as it is.
    Clear();
    m_state = state;
    m_bSeen = true;
    ++s_seenOnce;
    PaintDirectly(dc, state, paint);
    return;
  }
  if (!m_bKnown) Make(state, paint);
  if (!m_surface) {
    PaintDirectly(dc, state, paint);
    return;
  }
  if (!m_copy.IsEmpty()) {
    wxRect part = m_copy;
    part.Offset(rect.x, rect.y);
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_source_surface(cr, static_cast<cairo_surface_t*>(m_surface), rect.x, rect.y);
    cairo_rectangle(cr, part.x, part.y, part.width, part.height);
    cairo_fill(cr);
    cairo_restore(cr);
  }
  if (!m_repaint.empty()) ShowBlended(dc, cr, paint);
#else
  (void)rect;
  (void)key;
  paint(dc);
#endif
}

void CKeptPicture::PaintDirectly(wxDC& dc, const SState& state,
                                 const std::function<void(wxDC&)>& paint) {
  paint(dc);
  // As a copy does, the painting leaves the dc as it found it: what the next object finds is
  // the same whether this one was painted or copied, so its own state comes again too.
  dc.SetFont(state.font);
  state.ApplyTo(dc);
}

void CKeptPicture::ShowBlended(wxDC& dc, void* context, const std::function<void(wxDC&)>& paint) {
#ifdef KW_KEEP_PICTURES
  // A blended pixel depends on the one beneath it alone: over the same one it comes out as it
  // did last time, and most frames lay it over the same page.
  cairo_t* cr = static_cast<cairo_t*>(context);
  cairo_surface_t* target = cairo_get_target(cr);
  cairo_surface_flush(target);
  unsigned char* data = cairo_image_surface_get_data(target);
  const int stride = cairo_image_surface_get_stride(target);
  const int tw = cairo_image_surface_get_width(target);
  const int th = cairo_image_surface_get_height(target);
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  const int dx = int(m.x0), dy = int(m.y0);
  // Asked of cairo pixel by pixel only when the clip is neither absent nor one rectangle
  // around them all. A point far outside every page lies in the clip only when nothing clips.
  bool allIn = false;
  cairo_rectangle_list_t* clips = cairo_copy_clip_rectangle_list(cr);
  if (clips->status == CAIRO_STATUS_CLIP_NOT_REPRESENTABLE) {
    allIn = cairo_in_clip(cr, -1e7, -1e7) != 0;
  } else if (clips->status == CAIRO_STATUS_SUCCESS) {
    for (int i = 0; i < clips->num_rectangles && !allIn; ++i) {
      const cairo_rectangle_t& c = clips->rectangles[i];
      allIn = c.x <= m_blendedBox.x && c.y <= m_blendedBox.y &&
              c.x + c.width >= m_blendedBox.x + m_blendedBox.width &&
              c.y + c.height >= m_blendedBox.y + m_blendedBox.height;
    }
  }
  cairo_rectangle_list_destroy(clips);
  auto at = [&](const SBlended& b) -> uint32_t* {
    const int x = b.x + dx, y = b.y + dy;
    if (!data || x < 0 || y < 0 || x >= tw || y >= th ||
        (!allIn && !cairo_in_clip(cr, b.x + 0.5, b.y + 0.5)))
      return nullptr;
    return reinterpret_cast<uint32_t*>(data + size_t(stride) * size_t(y)) + x;
  };
  bool same = !m_blended.empty();
  for (const SBlended& b : m_blended) {
    const uint32_t* p = at(b);
    if (p && (!b.known || (*p & 0xFFFFFF) != b.under)) same = false;
  }
  if (same) {
    for (const SBlended& b : m_blended)
      if (uint32_t* p = at(b)) *p = b.shown;
    cairo_surface_mark_dirty_rectangle(target, m_blendedBox.x + dx, m_blendedBox.y + dy,
                                       m_blendedBox.width, m_blendedBox.height);
    return;
  }
  for (SBlended& b : m_blended)
    if (const uint32_t* p = at(b)) b.under = *p & 0xFFFFFF;
  {
    // Over the kept pixels, which come out the same over anything, painting leaves them as
    // they are.
    CClipScope clip(dc, m_repaint);
    PaintDirectly(dc, m_state, paint);
  }
  cairo_surface_flush(target);
  for (SBlended& b : m_blended) {
    if (const uint32_t* p = at(b)) {
      b.shown = *p;
      b.known = true;
    }
  }
#else
  (void)dc;
  (void)context;
  (void)paint;
#endif
}

bool CKeptPicture::PaintOver(uint8_t grey, const wxRect& area, const SState& state,
                             const std::function<void(wxDC&)>& paint, wxImage& out) {
#ifdef KW_KEEP_PICTURES
  wxBitmap bmp(area.width, area.height, 24);
  if (!bmp.IsOk()) return false;
  {
    wxMemoryDC mem(bmp);
    cairo_t* cr = CopyableContext(mem);
    // The trial must draw as the dc itself would.
    if (!cr || CairoFontOptionsHash(cr) != state.fontOptions ||
        int(cairo_get_antialias(cr)) != state.antialias)
      return false;
    mem.SetBackground(wxBrush(wxColour(grey, grey, grey)));
    mem.Clear();
    mem.SetLogicalOrigin(area.x, area.y);
    if (state.font.IsOk()) mem.SetFont(state.font);
    state.ApplyTo(mem);
    paint(mem);
  }
  out = bmp.ConvertToImage();
  return out.IsOk() && out.GetWidth() == area.width && out.GetHeight() == area.height;
#else
  (void)grey, (void)area, (void)state, (void)paint, (void)out;
  return false;
#endif
}

void CKeptPicture::Make(const SState& state, const std::function<void(wxDC&)>& paint) {
  Clear();
  m_state = state;
  m_bKnown = true;
#ifdef KW_KEEP_PICTURES
  // A brush with a stipple is anchored to the dc's origin, not to the picture's.
  if (state.brush.IsOk() && state.brush.IsHatch()) return;
  if (state.brush.IsOk() && state.brush.GetStyle() == wxBRUSHSTYLE_STIPPLE) return;
  wxImage black, white;
  const wxRect tried = wxRect(state.rect).Inflate(kRing);
  if (!PaintOver(0, tried, state, paint, black) || !PaintOver(255, tried, state, paint, white))
    return;
  const int tw = tried.width, th = tried.height;
  for (int y = 0; y < th; ++y) {
    for (int x = 0; x < tw; ++x) {
      if (x >= kRing && x < tw - kRing && y >= kRing && y < th - kRing) continue;
      const size_t i = 3 * (size_t(y) * size_t(tw) + size_t(x));
      if (black.GetData()[i] | black.GetData()[i + 1] | black.GetData()[i + 2]) return;
      if ((white.GetData()[i] & white.GetData()[i + 1] & white.GetData()[i + 2]) != 255) return;
    }
  }
  black = black.GetSubImage(wxRect(kRing, kRing, state.rect.width, state.rect.height));
  white = white.GetSubImage(wxRect(kRing, kRing, state.rect.width, state.rect.height));
  const int w = state.rect.width, h = state.rect.height;
  const unsigned char* b = black.GetData();
  const unsigned char* wh = white.GetData();
  // Pixels blended over what lies beneath (smoothed corners, say) are painted each time, in
  // boxes around them within tiles of the picture.
  constexpr int kTile = 8;
  enum : uint8_t { kOpaque, kClear, kBlended };
  std::vector<uint8_t> kinds(size_t(w) * size_t(h));
  const int cols = (w + kTile - 1) / kTile, rows = (h + kTile - 1) / kTile;
  std::vector<wxRect> boxes(size_t(cols) * size_t(rows));
  std::vector<SBlended> blended;
  bool anyClear = false;
  int copyLeft = w, copyTop = h, copyRight = -1, copyBottom = -1;  // around the opaque pixels
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const size_t i = size_t(y) * size_t(w) + size_t(x);
      const unsigned char* p = b + 3 * i;
      const unsigned char* q = wh + 3 * i;
      if (p[0] == q[0] && p[1] == q[1] && p[2] == q[2]) {
        kinds[i] = kOpaque;
        copyLeft = std::min(copyLeft, x);
        copyRight = std::max(copyRight, x);
        copyTop = std::min(copyTop, y);
        copyBottom = std::max(copyBottom, y);
      } else if (p[0] == 0 && p[1] == 0 && p[2] == 0 && q[0] == 255 && q[1] == 255 && q[2] == 255) {
        kinds[i] = kClear;
        anyClear = true;
      } else {
        kinds[i] = kBlended;
        blended.push_back({state.rect.x + x, state.rect.y + y});
        wxRect& box = boxes[size_t(y / kTile) * size_t(cols) + size_t(x / kTile)];
        const wxRect pixel(state.rect.x + x, state.rect.y + y, 1, 1);
        box = box.IsEmpty() ? pixel : box.Union(pixel);
      }
    }
  }
  std::vector<wxRect> repaint;
  long repaintArea = 0;
  for (const wxRect& box : boxes) {
    if (box.IsEmpty()) continue;
    repaint.push_back(box);
    repaintArea += long(box.width) * box.height;
  }
  // Without the pixels kept one by one, painting a large part again each frame would save
  // little.
  if (blended.size() > kMaxBlended && (repaint.size() > 64 || 4 * repaintArea > long(w) * h))
    return;
  anyClear = anyClear || !repaint.empty();
  cairo_surface_t* s =
      cairo_image_surface_create(anyClear ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, w, h);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return;
  }
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + size_t(stride) * size_t(y));
    for (int x = 0; x < w; ++x) {
      const size_t i = size_t(y) * size_t(w) + size_t(x);
      const unsigned char* p = b + 3 * i;
      // Premultiplied: a pixel the copy leaves alone is zero in every channel.
      row[x] = kinds[i] != kOpaque
                   ? 0u
                   : 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
  }
  cairo_surface_mark_dirty(s);
  m_surface = s;
  if (copyRight >= 0)
    m_copy = wxRect(copyLeft, copyTop, copyRight - copyLeft + 1, copyBottom - copyTop + 1);
  for (const wxRect& box : repaint)
    m_blendedBox = m_blendedBox.IsEmpty() ? box : m_blendedBox.Union(box);
  m_repaint = std::move(repaint);
  // Too many to keep one by one: painted each frame.
  if (blended.size() <= kMaxBlended) m_blended = std::move(blended);
#else
  (void)paint;
#endif
}
