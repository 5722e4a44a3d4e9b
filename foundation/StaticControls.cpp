/*
 * Turns a small HTML-like mark-up into positioned text runs and link rectangles, paints them in a
 * control and opens clicked links; an underlined label control is here too. Layout walks the
 * mark-up, keeps the current style, colours and link, and hands each stretch of text to FlowText,
 * which wraps it and reports where the pen stopped. Each paint lays the label out afresh and
 * stores the link rectangles, which the timer and the mouse-up handler then test, so links respond
 * only after a first paint.
 */
#include "foundation/StaticControls.h"

#include "foundation/NamedColors.h"

#include <cstdlib>
#include <cstring>

#include <wx/dcbuffer.h>
#include <wx/settings.h>
#include <wx/utils.h>

namespace {

// Matches the all-lower or all-upper spelling only, so "<Font" is no tag. Both spellings must have
// the same length, and at must not exceed the text's size, or compare throws.
bool StartsWith(const std::string& s, size_t at, const char* lower, const char* upper) {
  const size_t n = std::strlen(lower);
  return s.compare(at, n, lower) == 0 || s.compare(at, n, upper) == 0;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Reads the attributes of a "<font" tag into the current font and colours.
void ReadFontAttributes(const std::string& attrs, MarkupFont& font, MarkupColor& fore,
                        MarkupColor& back, const CMarkupLayout::ColorParser& colorFromText) {
  size_t p = 0;
  while (p < attrs.size()) {
    while (p < attrs.size() && attrs[p] == ' ') ++p;
    if (p >= attrs.size()) break;
    enum { kColor, kBgColor, kFace, kSize, kOther } which = kOther;
    if (StartsWith(attrs, p, "bgcolor", "BGCOLOR"))
      which = kBgColor;
    else if (StartsWith(attrs, p, "color", "COLOR"))
      which = kColor;
    else if (StartsWith(attrs, p, "face", "FACE"))
      which = kFace;
    else if (StartsWith(attrs, p, "size", "SIZE"))
      which = kSize;
    if (which == kOther) {
      const size_t space = attrs.find(' ', p);
      if (space == std::string::npos) break;
      p = space;
      continue;
    }
    const size_t q1 = attrs.find('"', p);
    if (q1 == std::string::npos) break;
    const size_t q2 = attrs.find('"', q1 + 1);
    if (q2 == std::string::npos) break;  // an unclosed value skips the attribute
    const std::string value = attrs.substr(q1 + 1, q2 - q1 - 1);
    switch (which) {
      case kColor: fore = colorFromText(value); break;
      case kBgColor: back = colorFromText(value); break;
      case kFace: font.face = value.substr(0, 31); break;
      // FromWxFont gives negative heights, so a size of 4 turns -12 into -16, a larger font, and a
      // size of -2 gives -10. The change is relative, so repeated font tags add up.
      case kSize: font.height -= std::atoi(value.c_str()); break;
      default: break;
    }
    p = q2 + 1;
  }
}

}  // namespace

// Wraps one piece into flow, starting penX pixels into its first line, and calls draw for each
// line that has text and fits. Each outer pass makes one line; the inner loop adds one word with
// its leading blanks at a time. On return flow starts at the last line reached, so the next piece
// carries on there, behind the returned x position.
int CMarkupLayout::FlowText(IMarkupMeasurer& measurer, const MarkupFont& font,
                            const std::string& piece, wxRect& flow, int penX,
                            const std::function<void(const MarkupRun&)>& draw) {
  const int bottom = flow.GetBottom() + 1;
  if (flow.y >= bottom - 1) return 0;
  const int lineHeight = measurer.Measure("abcdefgABCDEFG", font).y;
  const int right = flow.GetRight() + 1;
  int y = flow.y;
  int lastWidth = 0;
  size_t i = 0;
  const size_t n = piece.size();
  for (;;) {
    std::string line;
    bool hasWord = false;
    bool endLine = false;
    if (penX == 0)
      while (i < n && IsBlank(piece[i])) ++i;
    while (i < n && !endLine) {
      size_t j = i;
      std::string chunk;
      while (j < n && (IsBlank(piece[j]) || piece[j] == '\r')) {
        if (piece[j] != '\r') chunk += piece[j];
        ++j;
      }
      bool word = false;
      while (j < n && !IsBlank(piece[j]) && piece[j] != '\r' && piece[j] != '\n') {
        chunk += piece[j++];
        word = true;
      }
      bool newline = false;
      if (j < n && piece[j] == '\n') {
        chunk += ' ';
        ++j;
        newline = true;
      }
      const std::string candidate = line + chunk;
      // With right at 200 and the pen at 50, the candidate must stay under 145 pixels.
      const int width = measurer.Measure(candidate, font).x;
      // A word wider than the whole line stands alone on its line and is clipped.
      if (width < right - penX - 5 || (!hasWord && penX == 0)) {
        line = candidate;
        i = j;
        hasWord = hasWord || word;
        endLine = newline;
      } else if (hasWord) {
        // The line is full; i still points at the blanks before this word, so the next pass starts
        // with it.
        break;
      } else {
        // No word of this piece is on the line yet, so the word moves down whole. With the pen at
        // 0 the next try is accepted at any width, which keeps the loop from running for ever.
        y += lineHeight;
        penX = 0;
        line.clear();
        while (i < n && IsBlank(piece[i])) ++i;
      }
    }
    // Measured even for a blank line, which is not drawn: a lone space between two tags must still
    // move the pen.
    lastWidth = line.empty() ? 0 : measurer.Measure(line, font).x;
    const bool blank = line.find_first_not_of(" \t") == std::string::npos;
    if (!blank && !(y > bottom - lineHeight)) draw(MarkupRun{line, flow.x + penX, y, font, 0, 0});
    if (i >= n) break;
    y += lineHeight;
    penX = 0;
    lastWidth = 0;
    if (y >= bottom) break;
  }
  // A last line that does not fit sets the top to bottom, so later calls return at once. SetTop
  // keeps the height and SetBottom works it out anew, so this order holds the lower edge in place.
  flow.SetTop(y > bottom - lineHeight ? bottom : y);
  flow.SetBottom(bottom - 1);
  return flow.x + penX + lastWidth;
}

MarkupLayoutResult CMarkupLayout::Layout(const std::string& markup, const wxRect& client,
                                         const MarkupFont& baseFont, MarkupColor fore,
                                         MarkupColor back, IMarkupMeasurer& measurer,
                                         const ColorParser& colorFromText) {
  MarkupLayoutResult result;
  // Depth counters: after two opening bold tags and one closing tag the text is still bold.
  int bold = 0, italic = 0, underline = 0, strike = 0;
  bool inLink = false;
  std::string linkTarget;
  MarkupFont font = baseFont;
  MarkupColor curFore = fore, curBack = back;
  wxRect flow = client;
  int penX = 0;

  auto drawPiece = [&](const std::string& piece) {
    // Weight and style come from the counters alone, replacing the base font's own, and so survive
    // the font reset at a closing font tag.
    font.weight = bold > 0 ? 700 : 400;
    font.italic = italic > 0;
    font.underline = underline > 0;
    font.strikeOut = strike > 0;
    const int startX = penX;
    const int startY = flow.y;
    const int next = FlowText(measurer, font, piece, flow, penX, [&](const MarkupRun& run) {
      MarkupRun colored = run;
      colored.fore = curFore;
      colored.back = curBack;
      result.runs.push_back(colored);
    });
    penX = next - flow.x;
    if (inLink) {
      const wxSize extent = measurer.Measure(piece, font);
      // Each text piece inside a link adds its own rectangle, so a link with a bold word in the
      // middle gets three.
      result.links.push_back({wxRect(client.x + startX, startY, extent.x, extent.y), linkTarget});
    }
  };

  const std::string& s = markup;
  size_t at = 0;
  while (at < s.size()) {
    struct Style {
      const char *open, *openUpper, *close, *closeUpper;
      int* depth;
    } styles[] = {{"<b>", "<B>", "</b>", "</B>", &bold},
                  {"<i>", "<I>", "</i>", "</I>", &italic},
                  {"<u>", "<U>", "</u>", "</U>", &underline},
                  {"<strike>", "<STRIKE>", "</strike>", "</STRIKE>", &strike}};
    bool handled = false;
    for (const Style& st : styles) {
      if (StartsWith(s, at, st.open, st.openUpper)) {
        ++*st.depth;
        at += std::strlen(st.open);
        handled = true;
      } else if (StartsWith(s, at, st.close, st.closeUpper)) {
        if (*st.depth > 0) --*st.depth;
        at += std::strlen(st.close);
        handled = true;
      }
      if (handled) break;
    }
    if (handled) continue;
    if (StartsWith(s, at, "<font", "<FONT")) {
      // An unclosed tag takes the rest of the text as its attributes.
      const size_t end = s.find('>', at);
      const size_t stop = end == std::string::npos ? s.size() : end;
      ReadFontAttributes(s.substr(at + 5, stop - at - 5), font, curFore, curBack, colorFromText);
      at = end == std::string::npos ? s.size() : end + 1;
    } else if (StartsWith(s, at, "</font>", "</FONT>")) {
      // Font tags do not nest: one closing tag returns to the base font and colours however many
      // were opened.
      curFore = fore;
      curBack = back;
      font = baseFont;
      at += 7;
    } else if (StartsWith(s, at, "<a href=", "<A HREF=")) {
      const size_t end = s.find('>', at);
      const size_t stop = end == std::string::npos ? s.size() : end;
      linkTarget = s.substr(at + 8, stop - at - 8);
      inLink = true;
      at = end == std::string::npos ? s.size() : end + 1;
    } else if (StartsWith(s, at, "</a>", "</A>")) {
      inLink = false;
      at += 4;
    } else if (StartsWith(s, at, "<br>", "<BR>")) {
      at += 4;
      // FlowText steps down only while input remains after the newline, so the final blank is
      // needed; it is then dropped at the left edge.
      drawPiece("\r\n ");
    } else {
      // A '<' that starts no known tag becomes a piece of its own, so at moves on by at least one
      // and "a < b" keeps its sign.
      size_t end = s[at] == '<' ? at + 1 : s.find('<', at);
      if (end == std::string::npos) end = s.size();
      drawPiece(s.substr(at, end - at));
      at = end;
    }
  }
  return result;
}

MarkupColor MarkupColorFromText(const std::string& text) {
  return CNamedColor(text).GetColor();
}

// ---------------------------------------------------------------------------------------------

CHyperlinkStatic::CHyperlinkStatic(wxWindow* parent, wxWindowID id, const wxString& label,
                                   const wxPoint& pos, const wxSize& size, long style) {
  Create(parent, id, label, pos, size, style);
}

bool CHyperlinkStatic::Create(wxWindow* parent, wxWindowID id, const wxString& label,
                              const wxPoint& pos, const wxSize& size, long style) {
  if (!wxStaticText::Create(parent, id, label, pos, size, style)) return false;
  // GetFont returns a copy, so the underline takes effect only once the font is set back.
  wxFont font = GetFont();
  font.SetUnderlined(true);
  SetFont(font);
  return true;
}

// ---------------------------------------------------------------------------------------------

namespace {

// Red sits in the low byte: red 255, green 128, blue 0 give 0x0080FF. Alpha is lost.
MarkupColor ToMarkupColor(const wxColour& c) {
  return static_cast<MarkupColor>(c.Red()) | (static_cast<MarkupColor>(c.Green()) << 8) |
         (static_cast<MarkupColor>(c.Blue()) << 16);
}

wxColour FromMarkupColor(MarkupColor c) {
  return wxColour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

wxFont ToWxFont(const MarkupFont& f) {
  wxFontInfo info(wxSize(0, f.height < 0 ? -f.height : f.height));
  if (!f.face.empty()) info.FaceName(wxString::FromUTF8(f.face));
  info.Bold(f.weight >= 700).Italic(f.italic).Underlined(f.underline).Strikethrough(f.strikeOut);
  return wxFont(info);
}

// Only face and height are read, since Layout sets weight and styles from the tags. 16 pixels give
// -16; a size that is not positive counts as 12.
MarkupFont FromWxFont(const wxFont& font) {
  MarkupFont f;
  f.face = font.GetFaceName().ToStdString(wxConvUTF8);
  int px = font.GetPixelSize().y;
  f.height = -(px > 0 ? px : 12);
  return f;
}

// Measuring also selects the font into the DC, which OnPaint relies on for drawing. The last font
// is kept and reused, so a SetFont on the DC from elsewhere would go unnoticed here.
class DcMeasurer : public IMarkupMeasurer {
 public:
  explicit DcMeasurer(wxDC& dc) : m_dc(dc) {}
  wxSize Measure(const std::string& text, const MarkupFont& font) override {
    if (!(font == m_font) || !m_wxFont.IsOk()) {
      m_font = font;
      m_wxFont = ToWxFont(font);
      m_dc.SetFont(m_wxFont);
    }
    wxCoord w = 0, h = 0;
    m_dc.GetTextExtent(wxString::FromUTF8(text), &w, &h);
    return wxSize(w, h);
  }

 private:
  wxDC& m_dc;
  MarkupFont m_font;
  wxFont m_wxFont;
};

}  // namespace

std::function<bool(const std::string&)> CMarkupStatic::s_openLink = &CMarkupStatic::OpenLink;

bool CMarkupStatic::OpenLink(const std::string& target) {
  // The target comes from the mark-up as written, quotes included; only web and mail addresses
  // are handed on, as one argument to the browser.
  std::string url = target;
  if (url.size() >= 2 && (url.front() == '"' || url.front() == '\'') && url.back() == url.front())
    url = url.substr(1, url.size() - 2);
  const wxString u = wxString::FromUTF8(url);
  // The lower-case copy serves the check only; the address is passed on in its own case, since
  // paths may depend on it.
  const wxString lower = u.Lower();
  if (!lower.StartsWith("http://") && !lower.StartsWith("https://") &&
      !lower.StartsWith("mailto:"))
    return false;
  return wxLaunchDefaultBrowser(u);
}

CMarkupStatic::CMarkupStatic()
    : m_clrBack(ToMarkupColor(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW))),
      m_clrText(ToMarkupColor(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT))),
      m_linkTimer(this) {}

CMarkupStatic::CMarkupStatic(wxWindow* parent, wxWindowID id, const wxString& markup,
                             const wxPoint& pos, const wxSize& size)
    : CMarkupStatic() {
  Create(parent, id, markup, pos, size);
}

CMarkupStatic::~CMarkupStatic() { m_linkTimer.Stop(); }

bool CMarkupStatic::Create(wxWindow* parent, wxWindowID id, const wxString& markup,
                           const wxPoint& pos, const wxSize& size) {
  // wxAutoBufferedPaintDC requires this style, under which OnPaint must fill the whole area
  // itself.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  // Lines wrap to the width, so a resize must repaint everything, not just the uncovered strip.
  if (!wxControl::Create(parent, id, pos, size, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE))
    return false;
  SetLabel(markup);
  Bind(wxEVT_PAINT, &CMarkupStatic::OnPaint, this);
  Bind(wxEVT_TIMER, &CMarkupStatic::OnTimer, this);
  Bind(wxEVT_LEFT_UP, &CMarkupStatic::OnLeftUp, this);
  return true;
}

// A fixed size that ignores the text; at 150 percent scaling on Windows it becomes 300 by 90
// pixels.
wxSize CMarkupStatic::DoGetBestSize() const { return FromDIP(wxSize(200, 60)); }

// Returns the previous colour and asks for no repaint; the new one shows with the next paint.
MarkupColor CMarkupStatic::SetBackColor(MarkupColor color) {
  const MarkupColor old = m_clrBack;
  m_clrBack = color;
  return old;
}

MarkupColor CMarkupStatic::SetForeColor(MarkupColor color) {
  const MarkupColor old = m_clrText;
  m_clrText = color;
  return old;
}

void CMarkupStatic::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  const wxRect client(wxPoint(0, 0), GetClientSize());
  dc.SetBackground(wxBrush(FromMarkupColor(m_clrBack)));
  dc.Clear();
  DcMeasurer measurer(dc);
  const MarkupLayoutResult layout =
      CMarkupLayout::Layout(GetLabel().ToStdString(wxConvUTF8), client, FromWxFont(GetFont()),
                            m_clrText, m_clrBack, measurer, &MarkupColorFromText);
  // Without solid mode the run's background colour would not be painted.
  dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
  for (const MarkupRun& run : layout.runs) {
    measurer.Measure(run.text, run.font);  // selects the run's font
    dc.SetTextForeground(FromMarkupColor(run.fore));
    dc.SetTextBackground(FromMarkupColor(run.back));
    dc.DrawText(wxString::FromUTF8(run.text), run.x, run.y);
  }
  m_links = layout.links;
  if (!m_links.empty() && !m_linkTimer.IsRunning()) m_linkTimer.Start(80);
}

// Polling also notices the pointer leaving the control, after which no more motion events arrive.
// The cursor is set only when the state changes, not on each tick.
void CMarkupStatic::OnTimer(wxTimerEvent&) {
  const wxPoint pt = ScreenToClient(wxGetMousePosition());
  bool over = false;
  for (const MarkupLink& link : m_links)
    if (link.rect.Contains(pt)) {
      over = true;
      break;
    }
  if (over != m_bOverLink) {
    m_bOverLink = over;
    SetCursor(over ? wxCursor(wxCURSOR_HAND) : wxNullCursor);
    if (!over) Refresh();
  }
}

void CMarkupStatic::OnLeftUp(wxMouseEvent& event) {
  for (const MarkupLink& link : m_links)
    if (link.rect.Contains(event.GetPosition())) {
      if (s_openLink) s_openLink(link.target);
      break;
    }
  // Other handlers still get the event, whether or not a link was hit.
  event.Skip();
}
