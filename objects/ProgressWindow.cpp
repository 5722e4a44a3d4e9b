/*
 * Computes and paints a progress bar. The position, kept within the range, becomes a fraction, and
 * ComputeLayout turns that into rectangles without drawing anything. PaintClient then fills them
 * on an off-screen bitmap in a fixed order: background, bars, end block, text, and copies the
 * result to the target in one step. With the gradient on, a bar is split across its thickness into
 * three strips, so that it fades from the background colour to the bar colour and back.
 */
#include "objects/ProgressWindow.h"

#include <algorithm>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include "foundation/TextDraw.h"
#include "objects/QXFont.h"

namespace {

void Fill(wxDC& dc, const wxRect& r, COLORREF colour) {
  // Strips and backgrounds may legitimately come out empty, for example the middle strip of an
  // even-sized end block.
  if (r.width <= 0 || r.height <= 0) return;
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(ColorRefToColour(colour)));
  dc.DrawRectangle(r);
}

// Colour of band k, from 0 (exactly start) to 255 (exactly end), mixed separately for each of the
// three bytes. A byte going from 255 to 40 has 147 at k = 128: 255 plus 128 * -215 / 255, rounded
// to -108.
COLORREF BandColour(int k, COLORREF start, COLORREF end) {
  COLORREF out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int s = static_cast<int>((start >> shift) & 0xFF);
    const int e = static_cast<int>((end >> shift) & 0xFF);
    const int c = std::clamp(s + MulDiv(k, e - s, 255), 0, 255);
    out |= static_cast<COLORREF>(c) << shift;
  }
  return out;
}

}  // namespace

// The three sizes always add up to c for a non-negative c. For c = 20 a normal bar gets 8, 4, 8
// and the horizontal end block 10, 0, 10; for c = 3 a normal bar gets 0, 3, 0.
SGradientStrips GradientStrips(int c, bool horizontalEndBlock) {
  SGradientStrips s;
  // A bar too thin for two gradients is all middle strip.
  s.first = std::max(0, horizontalEndBlock ? c / 2 : c / 2 - 2);
  s.last = s.first;
  // Taking the remainder gives the odd pixel to the middle: c = 21 with horizontalEndBlock yields
  // 10, 1, 10.
  s.middle = std::max(0, c - 2 * s.first);
  return s;
}

CProgressObjectWnd::CProgressObjectWnd() {
  m_clrText = 0;
  m_clrBackground = 0xFFFFFF;
}

void CProgressObjectWnd::SetRange(uint16_t lower, uint16_t upper) {
  m_nLower = lower;
  m_nUpper = upper;
  // Setting the old position again pulls it into the new range.
  SetPos(m_nPos);
}

int CProgressObjectWnd::SetPos(int pos) {
  const int previous = m_nPos;
  if (pos < m_nLower) pos = m_nLower;
  if (pos > m_nUpper) pos = m_nUpper;
  m_nPos = pos;
  return previous;
}

SProgressLayout CProgressObjectWnd::ComputeLayout(int width, int height) const {
  return ComputeLayout(width, height, m_dwStyle, m_nPos, m_nLower, m_nUpper, m_bGradient != 0);
}

namespace {
// The filled extent: the product is formed in extended precision and truncated, so 0.3 of
// 100 rows fills 29 of them, as the original control's x87 arithmetic does.
int Filled(double f, int extent) {
  return static_cast<int>(static_cast<long double>(f) * static_cast<long double>(extent));
}
}  // namespace

SProgressLayout CProgressObjectWnd::ComputeLayout(int W, int H, uint32_t style, int pos,
                                                  int lower, int upper, bool gradient) {
  SProgressLayout out;
  // An empty range (both ends equal) shows an empty bar rather than dividing by zero.
  double f = upper != lower ? double(pos - lower) / double(upper - lower) : 0.0;
  f = std::clamp(f, 0.0, 1.0);
  out.fraction = f;
  const bool vertical = (style & DCS_PBS_VERTICAL) != 0;
  const bool smooth = (style & DCS_PBS_SMOOTH) != 0;
  // The fraction is already set here, but a client area without size gets no rectangles.
  if (W <= 0 || H <= 0) return out;
  if (smooth) {
    if (vertical) {
      const int filled = Filled(f, H);
      // Background and filled part meet without overlapping, so a smooth bar paints each pixel
      // once. The vertical bar grows from the bottom.
      out.background = wxRect(0, 0, W, H - filled);
      if (filled > 0) out.bars.emplace_back(0, H - filled, W, filled);
    } else {
      const int filled = Filled(f, W);
      out.background = wxRect(filled, 0, W - filled, H);
      if (filled > 0) out.bars.emplace_back(0, 0, filled, H);
    }
    return out;
  }
  out.background = wxRect(0, 0, W, H);
  const int cross = vertical ? W : H;
  // A block's length along the bar: 6 with the gradient, else two thirds of the thickness,
  // truncated. A flat bar 20 thick has blocks of 13 and, with the gap of 2, a pitch of 15. Since
  // the pitch is at least 2, the division below is defined even for a bar one pixel thick.
  const int s = gradient ? 6 : static_cast<int>(static_cast<float>(cross) * 0.6666667f);
  const int pitch = s + 2;
  const int filled = Filled(f, vertical ? H : W);
  // Only whole pitches count, so the bar advances in jumps: 100 filled pixels at pitch 15 show 6
  // blocks.
  const int blocks = filled / pitch;
  for (int i = 0; i < blocks; ++i) {
    if (vertical) {
      // One row stays free at the bottom. With H = 200 and s = 13, block 0 covers rows 186 to 198.
      const int b = H - 1 - i * pitch;
      out.bars.emplace_back(0, b - s, W, s);
    } else {
      out.bars.emplace_back(i * pitch + 1, 0, s, H);
    }
  }
  // Only a full bar gets the end block, which fills the remainder too short for another pitch. The
  // exact comparison works because equal numerator and denominator divide to exactly 1.0.
  if (f == 1.0) {
    if (vertical) {
      // From the second row down to two rows above the last block.
      const int lastTop = blocks > 0 ? out.bars.back().y : H + 1;
      const int top = 1;
      const int bottom = lastTop - 2;
      if (bottom - top >= 1) {
        out.hasEndBlock = true;
        out.endBlock = wxRect(0, top, W, bottom - top);
      }
    } else {
      // GetRight is inclusive, so adding 1 gives the edge after the block. With W = 200 and pitch
      // 15, the 13th block ends at 194 and the end block covers columns 196 to 198. Without
      // blocks, -1 makes it start at column 1, where block 0 would.
      const int lastRight = blocks > 0 ? out.bars.back().GetRight() + 1 : -1;
      const int left = lastRight + 2;
      const int right = W - 1;
      if (right - left >= 1) {
        out.hasEndBlock = true;
        out.endBlock = wxRect(left, 0, right - left, H);
      }
    }
  }
  return out;
}

void CProgressObjectWnd::FillGradientVertical(wxDC& dc, const wxRect& rect, COLORREF start,
                                              COLORREF end) {
  const int e = rect.height;
  for (int k = 0; k < 256; ++k) {
    // Each band starts where the previous one ended, so rounding leaves no gaps or overlaps. In a
    // rectangle shorter than 256 many bands are empty and skipped: at height 64, 64 of them get
    // one row each.
    const int from = MulDiv(k, e, 256);
    const int to = MulDiv(k + 1, e, 256);
    if (to > from) Fill(dc, wxRect(rect.x, rect.y + from, rect.width, to - from), BandColour(k, start, end));
  }
}

void CProgressObjectWnd::FillGradientHorizontal(wxDC& dc, const wxRect& rect, COLORREF start,
                                                COLORREF end) {
  const int e = rect.width;
  for (int k = 0; k < 256; ++k) {
    const int from = MulDiv(k, e, 256);
    const int to = MulDiv(k + 1, e, 256);
    if (to > from) Fill(dc, wxRect(rect.x + from, rect.y, to - from, rect.height), BandColour(k, start, end));
  }
}

void CProgressObjectWnd::FillStrips(wxDC& dc, const wxRect& r, bool vertical,
                                    const SGradientStrips& strips) const {
  if (vertical) {
    // Strips side by side across the width, gradients running left to right.
    wxRect a(r.x, r.y, strips.first, r.height);
    wxRect m(r.x + strips.first, r.y, strips.middle, r.height);
    wxRect b(r.x + strips.first + strips.middle, r.y, strips.last, r.height);
    // The second gradient swaps the colours of the first, so both meet the solid middle strip in
    // the bar colour.
    FillGradientHorizontal(dc, a, m_clrBackground, m_clrBar);
    Fill(dc, m, m_clrBar);
    FillGradientHorizontal(dc, b, m_clrBar, m_clrBackground);
  } else {
    wxRect a(r.x, r.y, r.width, strips.first);
    wxRect m(r.x, r.y + strips.first, r.width, strips.middle);
    wxRect b(r.x, r.y + strips.first + strips.middle, r.width, strips.last);
    FillGradientVertical(dc, a, m_clrBackground, m_clrBar);
    Fill(dc, m, m_clrBar);
    FillGradientVertical(dc, b, m_clrBar, m_clrBackground);
  }
}

void CProgressObjectWnd::PaintBar(wxDC& dc, const wxRect& rect, bool vertical,
                                  bool horizontalEndBlock) const {
  if (!m_bGradient) {
    Fill(dc, rect, m_clrBar);
    return;
  }
  FillStrips(dc, rect, vertical, GradientStrips(vertical ? rect.width : rect.height, horizontalEndBlock));
}

void CProgressObjectWnd::PaintClient(wxDC& target, const wxRect& client) const {
  const int W = client.width;
  const int H = client.height;
  wxBitmap bitmap(W, H, 24);
  wxMemoryDC dc(bitmap);
  const bool vertical = (m_dwStyle & DCS_PBS_VERTICAL) != 0;
  const bool smooth = (m_dwStyle & DCS_PBS_SMOOTH) != 0;
  const SProgressLayout layout = ComputeLayout(W, H);
  Fill(dc, layout.background, m_clrBackground);
  for (size_t i = 0; i < layout.bars.size(); ++i) {
    const wxRect& r = layout.bars[i];
    if (i > 0 && m_bGradient && !smooth) {
      // Every further gradient block is a copy of the first.
      const wxRect& first = layout.bars[0];
      // This relies on block 0 being painted first and on all blocks having the same size.
      dc.Blit(r.x, r.y, r.width, r.height, &dc, first.x, first.y);
    } else {
      PaintBar(dc, r, vertical);
    }
  }
  // Its length differs from that of the blocks, so it is painted afresh instead of copied.
  if (layout.hasEndBlock) PaintBar(dc, layout.endBlock, vertical, !vertical);
  PaintText(dc, W, H);
  // A bitmap can be selected into only one memory DC at a time, so it is released before the
  // source DC takes it.
  dc.SelectObject(wxNullBitmap);
  wxMemoryDC source(bitmap);
  target.Blit(client.x, client.y, W, H, &source, 0, 0);
}

void CProgressObjectWnd::PaintText(wxDC& dc, int W, int H) const {
  if (m_strText.empty()) return;
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  if (m_font.IsOk()) dc.SetFont(m_font);
  dc.SetTextForeground(ColorRefToColour(m_clrText));
  STextRect client{0, 0, W, H};
  if (!(m_dwStyle & DCS_PBS_VERTICAL)) {
    DrawFormattedText(dc, m_strText, client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    return;
  }
  STextRect measured = client;
  // DT_CALCRECT only measures: the rectangle receives the text's size and nothing is drawn.
  DrawFormattedText(dc, m_strText, measured, DT_CALCRECT | DT_NOCLIP | DT_SINGLELINE);
  const int tw = measured.Width();
  const int th = dc.GetCharHeight();
  // Reading upwards, the line's box lies right of its origin and above it: the rectangle
  // reaches below the bar by the text's length, so that centring it centres the turned line.
  STextRect r = client;
  r.bottom = H + tw + th;
  r.left = W / 2 - th / 2;
  // The starting y works out as (H + tw) / 2. With H = 200 and tw = 60 the line starts at 130 and
  // runs up to 70, leaving 70 pixels at either end.
  DrawTurnedTextLine(dc, m_strText, r.left, r.top + (r.Height() - th) / 2, 90.0, DT_SINGLELINE);
}
