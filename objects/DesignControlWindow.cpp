/*
 * Draws edit, list and combo box look-alikes straight onto a device context from stored style
 * bits, texts and rectangles, with no native control behind them. Paint clips to the window, lets
 * PaintFrame draw the edges and return the client area, then clips to that and hands over to
 * PaintClient, which each control supplies. Moves and removal reach the screen by invalidating the
 * rectangle on the parent. The combo box derives its closed height from its font, so that height
 * is measured before its rectangle is stored.
 */
#include "objects/DesignControlWindow.h"

#include <algorithm>
#include <cctype>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/window.h>

#include "objects/DesignDocServices.h"
#include "objects/KivraBaseObject.h"
#include "objects/KivraListBoxObject.h"
#include "objects/QXFont.h"

namespace {

// A static inside the function is built on first use, so a caller that runs during static
// initialisation still finds a constructed object.
std::function<wxPoint()>& ScrollSource() {
  static std::function<wxPoint()> source;
  return source;
}

// The classic three-dimensional colours the controls' frames are drawn in.
const wxColour kShadow(0xA0, 0xA0, 0xA0);
const wxColour kDarkShadow(0x69, 0x69, 0x69);
const wxColour kLight(0xE3, 0xE3, 0xE3);
const wxColour kHighlight(0xFF, 0xFF, 0xFF);
const wxColour kFace(0xF0, 0xF0, 0xF0);
const wxColour kBorder(0x64, 0x64, 0x64);
const wxColour kGreyText(0x6D, 0x6D, 0x6D);

void FillRect(wxDC& dc, const wxRect& r, const wxColour& c) {
  // Callers may pass strips without area: Draw3dRect on a rectangle one pixel wide asks for a top
  // strip of width 0.
  if (r.width <= 0 || r.height <= 0) return;
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(c));
  dc.DrawRectangle(r);
}

// Top and left edges in one colour, bottom and right in the other, one pixel wide.
void Draw3dRect(wxDC& dc, const wxRect& r, const wxColour& topLeft, const wxColour& bottomRight) {
  // The top and left strips stop one pixel short, which leaves the top-right and bottom-left
  // corners to the second colour. On a 10 by 5 rectangle the top strip covers 9 pixels and the
  // bottom one all 10.
  FillRect(dc, wxRect(r.x, r.y, r.width - 1, 1), topLeft);
  FillRect(dc, wxRect(r.x, r.y, 1, r.height - 1), topLeft);
  FillRect(dc, wxRect(r.x, r.GetBottom(), r.width, 1), bottomRight);
  FillRect(dc, wxRect(r.GetRight(), r.y, 1, r.height), bottomRight);
}

// Draws two rings, each one pixel wide, and shrinks r past them, so the caller is left with the
// room inside: 20 by 10 becomes 16 by 6.
void DrawSunkenEdge(wxDC& dc, wxRect& r) {
  Draw3dRect(dc, r, kShadow, kHighlight);
  r.Deflate(1);
  Draw3dRect(dc, r, kDarkShadow, kLight);
  r.Deflate(1);
}

void DrawArrow(wxDC& dc, const wxRect& r, int direction, const wxColour& colour) {
  // direction: 0 up, 1 down, 2 left, 3 right; a triangle of four rows centred in r.
  const int cx = r.x + r.width / 2;
  const int cy = r.y + r.height / 2;
  wxPoint p[3];
  // Around a centre of (10, 10), the down arrow has its base from (7, 9) to (13, 9) and its tip at
  // (10, 12).
  switch (direction) {
    case 0: p[0] = {cx - 3, cy + 2}; p[1] = {cx + 3, cy + 2}; p[2] = {cx, cy - 1}; break;
    case 1: p[0] = {cx - 3, cy - 1}; p[1] = {cx + 3, cy - 1}; p[2] = {cx, cy + 2}; break;
    case 2: p[0] = {cx + 1, cy - 3}; p[1] = {cx + 1, cy + 3}; p[2] = {cx - 2, cy}; break;
    default: p[0] = {cx - 1, cy - 3}; p[1] = {cx - 1, cy + 3}; p[2] = {cx + 2, cy}; break;
  }
  dc.SetPen(wxPen(colour));
  dc.SetBrush(wxBrush(colour));
  dc.DrawPolygon(3, p);
}

void DrawButtonFace(wxDC& dc, const wxRect& r) {
  FillRect(dc, r, kFace);
  wxRect e = r;
  Draw3dRect(dc, e, kLight, kDarkShadow);
  e.Deflate(1);
  Draw3dRect(dc, e, kHighlight, kShadow);
}

// Splits at CR LF (or a lone LF); a lone CR stays in its line as the edit control shows it.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      lines.push_back(line);
      line.clear();
      // Steps over the LF, which would otherwise break the line a second time.
      ++i;
    } else if (text[i] == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += text[i];
    }
  }
  // The rest is added even when empty, so "a" followed by CR LF gives two lines, "a" and "", and
  // an empty text gives one.
  lines.push_back(line);
  return lines;
}

// Breaks a line between words so that each piece fits width; a word wider than the width
// stands alone.
std::vector<wxString> WrapLine(wxDC& dc, const wxString& line, int width) {
  std::vector<wxString> out;
  wxString current;
  size_t i = 0;
  while (i < line.length()) {
    size_t j = i;
    while (j < line.length() && line[j] != ' ') ++j;
    while (j < line.length() && line[j] == ' ') ++j;
    // A word carries the blanks behind it, so the pieces put together give back the whole line.
    const wxString word = line.Mid(i, j - i);
    const wxString candidate = current + word;
    // Trailing blanks are left out of the measurement, so a word that just fits is not moved down
    // because of the space after it. The test for an empty current keeps an overlong first word
    // from leaving an empty piece above it.
    if (!current.empty() && dc.GetTextExtent(candidate.Strip(wxString::trailing)).x > width) {
      out.push_back(current);
      current = word;
    } else {
      current = candidate;
    }
    i = j;
  }
  // An empty line comes out as one empty piece and so still takes up its row.
  out.push_back(current);
  return out;
}

// Paints edit-control text: lines from the top, aligned by the ES_ bits.
void DrawEditLines(wxDC& dc, const wxRect& area, const std::string& text, uint32_t style,
                   const wxColour& colour) {
  const bool multiline = (style & DCS_ES_MULTILINE) != 0;
  // As in a Windows edit control, automatic horizontal scrolling turns word wrap off.
  const bool wrap = multiline && !(style & DCS_ES_AUTOHSCROLL);
  std::vector<wxString> lines;
  if (multiline) {
    for (const std::string& l : SplitLines(text)) {
      const wxString w = wxString::FromUTF8(l);
      if (wrap) {
        for (const wxString& piece : WrapLine(dc, w, area.width)) lines.push_back(piece);
      } else {
        lines.push_back(w);
      }
    }
  } else {
    lines.push_back(wxString::FromUTF8(text));
  }
  dc.SetTextForeground(colour);
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  // At least one pixel, so that lines still move down if the font reports no height.
  const int lineHeight = std::max(1, dc.GetCharHeight());
  int y = area.y;
  for (const wxString& line : lines) {
    // GetBottom is the last row inside the area, hence the + 1. Lines that start below it are not
    // measured or drawn.
    if (y >= area.GetBottom() + 1) break;
    const int w = dc.GetTextExtent(line).x;
    int x = area.x;
    if (style & DCS_ES_CENTER)
      x = area.x + (area.width - w) / 2;
    else if (style & DCS_ES_RIGHT)
      x = area.x + area.width - w;
    dc.DrawText(line, x, y);
    y += lineHeight;
  }
}

// Scroll bars of an edit-style control take their room from the client area.
wxRect PaintScrollBars(wxDC& dc, wxRect client, uint32_t style) {
  // The order of the steps matters with both bars: the corner is filled, the vertical bar stops
  // above it, and the width is reduced before the horizontal bar is laid out. With a bar size of
  // 16, a 100 by 80 client gets a 16 by 64 and an 84 by 16 bar and keeps 84 by 64.
  const bool v = (style & DCS_VSCROLL) != 0;
  const bool h = (style & DCS_HSCROLL) != 0;
  const int s = kDesignScrollBarSize;
  if (v && h) FillRect(dc, wxRect(client.GetRight() - s + 1, client.GetBottom() - s + 1, s, s), kFace);
  if (v) {
    designdraw::DrawScrollBar(
        dc, wxRect(client.GetRight() - s + 1, client.y, s, client.height - (h ? s : 0)), true);
    client.width -= s;
  }
  if (h) {
    designdraw::DrawScrollBar(dc, wxRect(client.x, client.GetBottom() - s + 1, client.width, s),
                              false);
    client.height -= s;
  }
  return client;
}

// Mask characters not listed here are treated by FormatMasked as literals, so a new placeholder
// needs an entry both here and in FitsMask.
bool IsMaskPlaceholder(char m) {
  switch (m) {
    case '0': case '9': case '#': case 'A': case 'a': case '?': case '&': case 'C':
    case 'H': case 'h':
      return true;
    default:
      return false;
  }
}

// The placeholders '&' and 'C' have no case of their own and fall to the default, which takes
// everything from the space upwards. Bytes from 0x80 on, which occur in UTF-8 sequences, pass as
// letters.
bool FitsMask(char m, unsigned char c) {
  switch (m) {
    case '0': case '9': case '#': return std::isdigit(c) != 0;
    case 'A': case 'a': return std::isalnum(c) != 0 || c >= 0x80;
    case '?': return std::isalpha(c) != 0 || c >= 0x80;
    case 'H': case 'h': return std::isxdigit(c) != 0;
    default: return c >= 0x20;
  }
}

}  // namespace

void SetDesignViewScrollSource(std::function<wxPoint()> source) {
  ScrollSource() = std::move(source);
}

// Until a source is set, the view counts as unscrolled.
wxPoint GetDesignViewScrollPosition() {
  return ScrollSource() ? ScrollSource()() : wxPoint(0, 0);
}

wxRect DesignViewClientRect(const CKivraBaseObject& object) {
  // Page coordinates become client coordinates by adding the page origin and subtracting the
  // scroll position: Left 100 with origin 20 and scroll 50 lands at 70.
  const wxPoint origin = DesignDoc().GetPageOrigin() - GetDesignViewScrollPosition();
  return wxRect(object.Left + origin.x, object.Top + origin.y, object.Right - object.Left,
                object.Bottom - object.Top);
}

void FollowObjectRect(CDesignControlWindow& wnd, const wxRect& target, bool repaint) {
  if (wnd.GetWindowRect() == target) return;
  wnd.MoveWindow(target, repaint);
  // With repaint false the move itself marks nothing, so the new place is still marked here.
  wnd.Invalidate();
}

// ---- CDesignControlWindow ----

bool CDesignControlWindow::Create(uint32_t style, uint32_t exStyle, const wxRect& rect,
                                  wxWindow* parent, int id) {
  m_dwStyle = style;
  m_dwExStyle = exStyle;
  m_rcWindow = rect;
  m_pParent = parent;
  m_nID = id;
  m_bCreated = true;
  return true;
}

void CDesignControlWindow::DestroyWindow() {
  if (!m_bCreated) return;
  // Has to come before the flag is cleared, because Invalidate does nothing for a window that is
  // not created and the old picture would stay on the parent.
  Invalidate();
  m_bCreated = false;
}

void CDesignControlWindow::MoveWindow(const wxRect& rect, bool repaint) {
  // The old place is marked before the rectangle changes and the new one after it, so the parent
  // redraws both.
  if (repaint) Invalidate();
  m_rcWindow = rect;
  if (repaint) Invalidate();
}

void CDesignControlWindow::Invalidate() {
  if (m_bCreated && m_pParent) m_pParent->RefreshRect(m_rcWindow, true);
}

// The sum has to agree with what DrawFrame takes off each side, 1 pixel for the border and 2 for
// the client edge, or the measured client area would differ from the painted one.
int CDesignControlWindow::GetFrameWidth() const {
  int w = 0;
  if (m_dwStyle & DCS_BORDER) w += kDesignBorderWidth;
  if (m_dwExStyle & DCS_EX_CLIENTEDGE) w += kDesignClientEdgeWidth;
  return w;
}

wxRect CDesignControlWindow::GetClientRect() const {
  const int f = GetFrameWidth();
  return wxRect(0, 0, std::max(0, m_rcWindow.width - 2 * f),
                std::max(0, m_rcWindow.height - 2 * f));
}

wxColour CDesignControlWindow::BackgroundColour() const {
  // A valid brush wins over the stored background colour, so changing the colour alone shows no
  // effect while a brush is set.
  if (m_brush.IsOk()) return m_brush.GetColour();
  return ColorRefToColour(m_clrBackground);
}

wxRect CDesignControlWindow::PaintFrame(wxDC& dc, const wxRect& window) const {
  return designdraw::DrawFrame(dc, window, m_dwStyle, m_dwExStyle);
}

void CDesignControlWindow::Paint(wxDC& dc, const wxPoint& origin) const {
  if (!m_bCreated || !IsWindowVisible() || m_rcWindow.IsEmpty()) return;
  // Only the size comes from the stored rectangle. The caller's origin decides where it is drawn,
  // which lets the same window be painted at another place.
  const wxRect window(origin, m_rcWindow.GetSize());
  wxDCClipper clipWindow(dc, window);
  const wxRect client = PaintFrame(dc, window);
  if (client.width <= 0 || client.height <= 0) return;
  wxDCClipper clipClient(dc, client);
  // Set before PaintClient, whose line heights and text widths are measured with the font selected
  // in dc.
  if (m_font.IsOk()) dc.SetFont(m_font);
  PaintClient(dc, client);
}

// ---- shared looks ----

namespace designdraw {

wxRect DrawFrame(wxDC& dc, const wxRect& window, uint32_t style, uint32_t exStyle) {
  wxRect r = window;
  if (style & DCS_BORDER) {
    // Filled strips, not a pen: pens are smoothed across two pixels.
    Draw3dRect(dc, r, kBorder, kBorder);
    r.Deflate(1);
  }
  if (exStyle & DCS_EX_CLIENTEDGE) DrawSunkenEdge(dc, r);
  return r;
}

void DrawScrollBar(wxDC& dc, const wxRect& rect, bool vertical) {
  if (rect.width <= 0 || rect.height <= 0) return;
  FillRect(dc, rect, wxColour(0xF8, 0xF8, 0xF8));
  // The arrow buttons are square until the bar is too short for two of them, and then they share
  // its length: a bar 16 wide and 20 high gets two buttons of min(16, 10) = 10 rows.
  const int s = vertical ? std::min(rect.width, rect.height / 2) : std::min(rect.height, rect.width / 2);
  wxRect first = vertical ? wxRect(rect.x, rect.y, rect.width, s) : wxRect(rect.x, rect.y, s, rect.height);
  wxRect second = vertical ? wxRect(rect.x, rect.GetBottom() - s + 1, rect.width, s)
                           : wxRect(rect.GetRight() - s + 1, rect.y, s, rect.height);
  DrawButtonFace(dc, first);
  DrawButtonFace(dc, second);
  DrawArrow(dc, first, vertical ? 0 : 2, kShadow);
  DrawArrow(dc, second, vertical ? 1 : 3, kShadow);
}

bool CreateControlFont(const CQXFont& source, wxFont& font) {
  // Without a running GUI application no font is created, font is left as it was and the caller
  // gets false.
  if (!wxTheApp || !wxTheApp->IsGUI()) return false;
  return source.CreateGdiFont(&font);
}

int MeasureCharHeight(const wxFont& font, wxWindow* window) {
  // A memory context measures as the view's own does, also before the view is realised.
  (void)window;
  if (font.IsOk() && wxTheApp && wxTheApp->IsGUI()) {
    // A memory context needs a bitmap selected before it can measure, and one pixel is enough for
    // that.
    wxBitmap bitmap(1, 1);
    wxMemoryDC dc(bitmap);
    dc.SetFont(font);
    return dc.GetCharHeight();
  }
  // Without a toolkit, the nearest estimate: the font's size at 96 dots per inch with room
  // for descenders (the pixel size would need a screen).
  const int pixels = font.IsOk() ? static_cast<int>(font.GetFractionalPointSize() * 96.0 / 72.0 + 0.5) : 16;
  // A 12 point font counts as 16 pixels and yields 16 + 2 + 1 = 19. An invalid font is also taken
  // as 16 pixels.
  return pixels + pixels / 8 + 1;
}

}  // namespace designdraw

// ---- CListBoxObjectWnd ----

void CListBoxObjectWnd::PaintClient(wxDC& dc, const wxRect& client) const {
  FillRect(dc, client, BackgroundColour());
  wxRect text = PaintScrollBars(dc, client, m_dwStyle);
  // The edit control's margins around its text.
  text.Deflate(1, 0);
  // Moving the top down and cutting the height by the same pixel leaves the bottom where it was.
  text.y += 1;
  text.height -= 1;
  if (text.width <= 0 || text.height <= 0) return;
  wxDCClipper clip(dc, text);
  DrawEditLines(dc, text, m_strText, m_dwStyle, ColorRefToColour(m_clrText));
}

// ---- CInputObjectWnd ----

void CInputObjectWnd::SetInputData(const std::string& data, int startPosition, bool) {
  // The start position counts bytes from 0: "abcdef" from 2 gives "cdef". A position of 0 or less,
  // or at or past the end, keeps the whole data.
  m_strInputData = startPosition > 0 && static_cast<size_t>(startPosition) < data.size()
                       ? data.substr(static_cast<size_t>(startPosition))
                       : data;
}

std::string CInputObjectWnd::FormatMasked(const std::string& mask, const std::string& data,
                                          char prompt) {
  // Walks the mask and draws on the data as placeholders come up. Mask "00/00" with prompt '_'
  // turns "1234" into "12/34" and "12/3" into "12/3_", where the slash in the data is matched with
  // the one in the mask.
  std::string out;
  size_t d = 0;
  for (size_t i = 0; i < mask.size(); ++i) {
    const char m = mask[i];
    // A backslash makes the next mask character a literal even if it is a placeholder, and uses up
    // no data. A backslash at the very end has nothing to escape and is shown itself.
    if (m == '\\' && i + 1 < mask.size()) {
      out += mask[++i];
      continue;
    }
    if (!IsMaskPlaceholder(m)) {
      out += m;
      // Data that carries the literal at this place (a formatted value) steps over it.
      if (d < data.size() && data[d] == m) ++d;
      continue;
    }
    // Characters that the position does not accept are skipped, as typing them would be.
    while (d < data.size() && !FitsMask(m, static_cast<unsigned char>(data[d]))) ++d;
    // A character skipped at one position is gone for the later ones: mask "0A" with data "x5"
    // drops the x, takes the 5 and shows the prompt for the A. Once the data has run out, literals
    // still appear.
    out += d < data.size() ? data[d++] : prompt;
  }
  return out;
}

std::string CInputObjectWnd::GetDisplayText() const {
  // The mask comes first, so a masked field is shown formatted even when the password style is
  // set.
  if (IsMasked()) return FormatMasked(m_strMask, m_strInputData, m_chPrompt);
  if (m_dwStyle & DCS_ES_PASSWORD) {
    // One bullet per character, not per byte.
    std::string bullets;
    // Continuation bytes in UTF-8 have the form 10xxxxxx. Counting only the other bytes makes a
    // two-byte letter yield one bullet.
    for (unsigned char c : m_strText)
      if ((c & 0xC0) != 0x80) bullets += "\xE2\x97\x8F";
    return bullets;
  }
  return m_strText;
}

void CInputObjectWnd::PaintClient(wxDC& dc, const wxRect& client) const {
  FillRect(dc, client, BackgroundColour());
  // A single-line field keeps its full width even if its style carries scroll bar bits.
  wxRect text = (m_dwStyle & DCS_ES_MULTILINE) ? PaintScrollBars(dc, client, m_dwStyle) : client;
  text.Deflate(1, 0);
  text.y += 1;
  text.height -= 1;
  if (text.width <= 0 || text.height <= 0) return;
  wxDCClipper clip(dc, text);
  DrawEditLines(dc, text, GetDisplayText(), m_dwStyle, ColorRefToColour(m_clrText));
}

// ---- CListBoxObjectListWnd ----

int CListBoxObjectListWnd::AddString(const std::string& text) {
  if (!m_bCreated) return -1;
  m_entries.push_back(text);
  return GetCount() - 1;
}

void CListBoxObjectListWnd::UpdateHorizontalExtent() {
  // The old extent is kept when the owner has no horizontal scroll bar. Otherwise it is worked out
  // afresh and becomes 0 without entries or without a GUI.
  if (!m_pOwner || !m_pOwner->HorizontalScrollbar) return;
  int widest = 0;
  if (!m_entries.empty() && wxTheApp && wxTheApp->IsGUI()) {
    wxBitmap bitmap(1, 1);
    wxMemoryDC dc(bitmap);
    if (m_font.IsOk()) dc.SetFont(m_font);
    for (const std::string& e : m_entries)
      widest = std::max(widest, dc.GetTextExtent(wxString::FromUTF8(e)).x + 3 * kDesignBorderWidth);
  }
  m_nHorizontalExtent = widest;
}

void CListBoxObjectListWnd::PaintClient(wxDC& dc, const wxRect& client) const {
  FillRect(dc, client, BackgroundColour());
  const wxRect area = PaintScrollBars(dc, client, m_dwStyle);
  wxDCClipper clip(dc, area);
  dc.SetTextForeground(ColorRefToColour(m_clrText));
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  const int h = std::max(1, dc.GetCharHeight());
  int y = area.y;
  for (const std::string& e : m_entries) {
    // Entries are drawn from the first one down, and the loop ends at the first that would start
    // below the area.
    if (y > area.GetBottom()) break;
    dc.DrawText(wxString::FromUTF8(e), area.x + 2, y);
    y += h;
  }
}

// ---- CComboObjectWnd ----

CComboObjectWnd::CComboObjectWnd() {
  m_clrText = 0;
  m_clrBackground = 0xFFFFFF;
  m_brush = wxBrush(wxColour(0xFF, 0xFF, 0xFF));
}

bool CComboObjectWnd::Create(uint32_t style, uint32_t exStyle, const wxRect& rect,
                             wxWindow* parent, int id) {
  wxRect r = rect;
  // A height already measured by SetComboFont is kept. Otherwise the current font is measured now,
  // since the closed height depends on it.
  if (m_nCharHeight <= 0) m_nCharHeight = designdraw::MeasureCharHeight(m_font, parent);
  r.height = NaturalHeight(m_nCharHeight);
  // The height passed in is taken as that of the dropped list, while the window itself gets only
  // the natural height computed above.
  m_nDroppedHeight = rect.height;
  m_wndEdit.m_pOwner = this;
  return CDesignControlWindow::Create(style, exStyle, r, parent, id);
}

void CComboObjectWnd::MoveWindow(const wxRect& rect, bool repaint) {
  wxRect r = rect;
  // If no height has been stored yet, GetItemHeight measures one for this call without keeping it.
  r.height = NaturalHeight(m_nCharHeight > 0 ? m_nCharHeight : GetItemHeight(0));
  m_nDroppedHeight = rect.height;
  CDesignControlWindow::MoveWindow(r, repaint);
}

void CComboObjectWnd::DestroyWindow() {
  CDesignControlWindow::DestroyWindow();
  m_entries.clear();
  m_nCurSel = -1;
}

int CComboObjectWnd::AddString(const std::string& text) {
  if (!m_bCreated) return -1;
  size_t at = m_entries.size();
  if (m_dwStyle & DCS_CBS_SORT) {
    // The list box's order: ignoring case, a new entry after its equals.
    auto upper = [](std::string s) {
      for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      return s;
    };
    const std::string key = upper(text);
    // With "apple" and "Pear" present, "APPLE" passes its equal and stops before "PEAR", so it
    // goes in at index 1. Without the sort style a new entry goes to the end.
    at = 0;
    while (at < m_entries.size() && upper(m_entries[at].text) <= key) ++at;
  }
  m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(at), Entry{text, false, {}});
  // An insertion at or before the selected entry pushes it down by one, and the index follows so
  // that the same entry stays selected. With no selection, -1 is below every position and remains.
  if (m_nCurSel >= static_cast<int>(at)) ++m_nCurSel;
  return static_cast<int>(at);
}

bool CComboObjectWnd::SetItemData(int index, std::string data) {
  if (index < 0 || index >= GetCount()) return false;
  m_entries[static_cast<size_t>(index)].hasData = true;
  m_entries[static_cast<size_t>(index)].data = std::move(data);
  return true;
}

const std::string* CComboObjectWnd::GetItemData(int index) const {
  // Null means that no data was set, which differs from data set to an empty string. The pointer
  // refers into the entry, so it should not be held across AddString or DestroyWindow.
  if (index < 0 || index >= GetCount() || !m_entries[static_cast<size_t>(index)].hasData)
    return nullptr;
  return &m_entries[static_cast<size_t>(index)].data;
}

std::string CComboObjectWnd::GetLBText(int index) const {
  if (index < 0 || index >= GetCount()) return {};
  return m_entries[static_cast<size_t>(index)].text;
}

int CComboObjectWnd::SetCurSel(int index) {
  // An index out of range is the way to clear the selection, and the shown text goes with it so
  // that the two stay in step.
  if (index < 0 || index >= GetCount()) {
    m_nCurSel = -1;
    m_wndEdit.m_strText.clear();
    return -1;
  }
  m_nCurSel = index;
  m_wndEdit.m_strText = m_entries[static_cast<size_t>(index)].text;
  return index;
}

int CComboObjectWnd::GetItemHeight(int index) const {
  const int h = m_nCharHeight > 0 ? m_nCharHeight : designdraw::MeasureCharHeight(m_font, m_pParent);
  // Index -1 asks for the entry field, which is two pixels higher than a line of the list.
  return index == -1 ? h + 2 : h;
}

void CComboObjectWnd::SetComboFont(const wxFont& font) {
  SetFont(font);
  m_nCharHeight = designdraw::MeasureCharHeight(font, m_pParent);
  if (m_bCreated) {
    wxRect r = m_rcWindow;
    r.height = NaturalHeight(m_nCharHeight);
    // The base version is called on purpose: the combo's own MoveWindow would take the closed
    // height in r as the new height of the dropped list.
    CDesignControlWindow::MoveWindow(r);
  }
}

void CComboObjectWnd::SetDropDownLines(int lines) {
  if (!m_bCreated) return;
  // With a character height of 16, five lines give 18 + 5 * 16 + 8 = 106. The window must be
  // created first, and a later move or Create replaces this height.
  m_nDroppedHeight = GetItemHeight(-1) + lines * GetItemHeight(0) + 4 * 2;
}

// The sunken edge is drawn whatever the style bits say, unlike in the base class, which asks them.
wxRect CComboObjectWnd::PaintFrame(wxDC& dc, const wxRect& window) const {
  wxRect r = window;
  DrawSunkenEdge(dc, r);
  return r;
}

void CComboObjectWnd::PaintClient(wxDC& dc, const wxRect& client) const {
  FillRect(dc, client, BackgroundColour());
  // A control narrower than the usual button gives it all its width, and the field below then has
  // no room and is skipped.
  const int buttonWidth = std::min(kDesignScrollBarSize, client.width);
  const wxRect button(client.GetRight() - buttonWidth + 1, client.y, buttonWidth, client.height);
  DrawButtonFace(dc, button);
  DrawArrow(dc, button, 1, kGreyText);
  // The entry field, inset by a pixel inside the edge.
  wxRect field(client.x + 1, client.y + 1, client.width - buttonWidth - 2, client.height - 2);
  if (field.width <= 0 || field.height <= 0) return;
  // A disabled entry field is shown as a plain grey area without its text.
  if (!m_wndEdit.m_bEnabled) {
    FillRect(dc, field, kFace);
    return;
  }
  if (m_wndEdit.m_strText.empty()) return;
  wxDCClipper clip(dc, field);
  dc.SetTextForeground(ColorRefToColour(m_clrText));
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  const wxString text = wxString::FromUTF8(m_wndEdit.m_strText);
  const int th = dc.GetCharHeight();
  // Centres the text vertically: 16 rows of text in a field of 20 start 2 below its top.
  dc.DrawText(text, field.x + 1, field.y + (field.height - th) / 2);
}
