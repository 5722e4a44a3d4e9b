#include "foundation/TextDraw.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <unordered_map>
#include <utility>

#include <wx/dc.h>
#include <wx/dcscreen.h>
#include <wx/font.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/math.h>
#include <wx/thread.h>

#if defined(__WXGTK3__) && defined(KW_HAVE_PANGOCAIRO)
#include <pango/pangocairo.h>
#include <wx/fontutil.h>
#define KW_KEEP_TEXT_LAYOUTS 1
#endif

#include "foundation/DirectDraw.h"
#include "foundation/TextCodec.h"

namespace {

// Fitting stops growing a font here, so that a huge target cannot keep it growing for ever.
constexpr int32_t kMaxFitMagnitude = 1000;

// Text that is not UTF-8 would convert to nothing and draw nothing: the codec decodes it instead.
wxString ToWx(std::string_view s) {
  const wxString text = wxString::FromUTF8(s.data(), s.size());
  if (!text.empty() || s.empty()) return text;
  return wxString::FromUTF8(textcodec::DisplayText(s));
}

struct SHardLine {
  std::string text;
  // Byte offsets of the characters a single "&" marks.
  std::vector<size_t> prefixes;
};

// Hard lines of the text: split at "\r\n", "\n" and "\r", or none for a single line (the line
// break characters are then left out). With prefixes, "&&" is a literal "&" and a single "&" is
// dropped, marking the character after it; one before a line break or the end marks nothing.
std::vector<SHardLine> HardLines(std::string_view text, bool singleLine, bool prefixes) {
  std::vector<SHardLine> lines(1);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (singleLine) continue;
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.emplace_back();
      continue;
    }
    if (prefixes && c == '&') {
      const char next = i + 1 < text.size() ? text[i + 1] : '\0';
      if (next == '&') {
        lines.back().text += '&';
        ++i;
      } else if (next && next != '\r' && next != '\n') {
        lines.back().prefixes.push_back(lines.back().text.size());
      }
      continue;
    }
    lines.back().text += c;
  }
  return lines;
}

const std::string& FontKey(wxDC& dc);

#ifdef KW_KEEP_TEXT_LAYOUTS
// The toolkit lays a line out anew each time it draws it; a page draws the same lines frame
// after frame, so their layouts are kept. A layout belongs to the font options and the turn
// it was made under, which are part of its key, and is drawn the way the toolkit draws text.
class CKeptLayouts {
 public:
  ~CKeptLayouts() { Clear(); }

  // Draws s at (x, y) of the user space, turned by radians about that point, in the colour.
  void Draw(cairo_t* cr, wxDC& dc, const wxString& s, double x, double y, double radians) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    if (radians != 0) cairo_rotate(cr, -radians);
    const wxColour c = dc.GetTextForeground();
    cairo_set_source_rgba(cr, c.Red() / 255.0, c.Green() / 255.0, c.Blue() / 255.0,
                          c.Alpha() / 255.0);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_move_to(cr, 0, 0);
    pango_cairo_show_layout(cr, Find(cr, dc, s));
    cairo_restore(cr);
  }

 private:
  PangoLayout* Find(cairo_t* cr, wxDC& dc, const wxString& s) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    const wxFont& font = dc.GetFont();
    const wxScopedCharBuffer text = s.utf8_str();
    // The font, its styles, the font options and the turn, as raw bytes, then the text.
    std::string key = FontKey(dc);
    const unsigned long optionsHash = CairoFontOptionsHash(cr);
    const double turn[4] = {m.xx, m.yx, m.xy, m.yy};
    key += '\x1f';
    key += font.GetUnderlined() ? '1' : '0';
    key += font.GetStrikethrough() ? '1' : '0';
    key.append(reinterpret_cast<const char*>(&optionsHash), sizeof optionsHash);
    key.append(reinterpret_cast<const char*>(turn), sizeof turn);
    key.append(text.data(), text.length());
    if (auto it = m_layouts.find(key); it != m_layouts.end()) return it->second;
    if (m_layouts.size() >= 2048) Clear();
    PangoLayout* layout = pango_cairo_create_layout(cr);
    pango_layout_set_font_description(layout, font.GetNativeFontInfo()->description);
    pango_layout_set_text(layout, text.data(), int(text.length()));
    font.GTKSetPangoAttrs(layout);
    m_layouts.emplace(std::move(key), layout);
    return layout;
  }

  void Clear() {
    for (auto& [key, layout] : m_layouts) g_object_unref(layout);
    m_layouts.clear();
  }

  std::unordered_map<std::string, PangoLayout*> m_layouts;
};

// The dc's cairo context when the kept layouts can draw for it: a cairo graphics context with
// a font, on the thread that owns the font map.
cairo_t* KeptLayoutContext(wxDC& dc, wxGraphicsContext* gc) {
  if (!gc || !dc.GetFont().IsOk() || !wxThread::IsMain()) return nullptr;
  if (gc->GetRenderer() != wxGraphicsRenderer::GetCairoRenderer()) return nullptr;
  return static_cast<cairo_t*>(gc->GetNativeContext());
}

CKeptLayouts& KeptLayouts() {
  static CKeptLayouts kept;
  return kept;
}
#endif

// dc.DrawText on a graphics-context DC measures the text once more only to keep the DC's
// bounding box, which nothing here reads; a page's labels pay that on every line of every
// frame. This draws the same way without it.
void DrawTextLine(wxDC& dc, const wxString& s, int x, int y) {
  wxGraphicsContext* gc = dc.GetGraphicsContext();
  if (!gc || s.find('\n') != wxString::npos) {
    dc.DrawText(s, x, y);
    return;
  }
  const bool transparent = dc.GetBackgroundMode() == wxBRUSHSTYLE_TRANSPARENT;
#ifdef KW_KEEP_TEXT_LAYOUTS
  if (cairo_t* cr = transparent ? KeptLayoutContext(dc, gc) : nullptr) {
    KeptLayouts().Draw(cr, dc, s, x, y, 0);
    return;
  }
#endif
  const wxCompositionMode mode = gc->GetCompositionMode();
  gc->SetCompositionMode(wxCOMPOSITION_OVER);
  if (transparent)
    gc->DrawText(s, x, y);
  else
    gc->DrawText(s, x, y, gc->CreateBrush(wxBrush(dc.GetTextBackground())));
  gc->SetCompositionMode(mode);
}

// A line turned by angle degrees about (x, y), as dc.DrawRotatedText draws it.
void DrawTurnedLine(wxDC& dc, const wxString& s, int x, int y, double angle) {
#ifdef KW_KEEP_TEXT_LAYOUTS
  wxGraphicsContext* gc = dc.GetGraphicsContext();
  if (cairo_t* cr = dc.GetBackgroundMode() == wxBRUSHSTYLE_TRANSPARENT && !s.empty() &&
                            s.find('\n') == wxString::npos
                        ? KeptLayoutContext(dc, gc)
                        : nullptr) {
    KeptLayouts().Draw(cr, dc, s, x, y, wxDegToRad(angle));
    return;
  }
#endif
  dc.DrawRotatedText(s, x, y, angle);
}

struct SMeasurer {
  wxDC& dc;
  mutable int tabWidth = 0;

  SMeasurer(wxDC& d, unsigned) : dc(d) {}

  // Tab stops are eight average characters apart; asked of the font only when a tab shows.
  int TabWidth() const {
    if (!tabWidth) tabWidth = 8 * std::max(1, dc.GetCharWidth());
    return tabWidth;
  }

  // x after each character of s, tab stops counted from the start of s.
  std::vector<int> Positions(const wxString& s) const {
    std::vector<int> pos(s.length());
    int x = 0;
    size_t start = 0;
    while (start <= s.length()) {
      size_t tab = s.find('\t', start);
      if (tab == wxString::npos) tab = s.length();
      if (tab > start) {
        wxArrayInt widths;
        dc.GetPartialTextExtents(s.Mid(start, tab - start), widths);
        for (size_t i = 0; i < widths.size() && start + i < pos.size(); ++i)
          pos[start + i] = x + widths[i];
        x += widths.empty() ? 0 : widths.back();
      }
      if (tab >= s.length()) break;
      x = (x / TabWidth() + 1) * TabWidth();
      pos[tab] = x;
      start = tab + 1;
    }
    return pos;
  }

  int Width(const wxString& s) const {
    if (s.empty()) return 0;
    if (s.find('\t') == wxString::npos) {
      wxCoord w = 0, h = 0;
      dc.GetTextExtent(s, &w, &h);
      return w;
    }
    return Positions(s).back();
  }

  // Draws s with its tabs at their stops.
  void Draw(const wxString& s, int x, int y) const {
    size_t start = 0;
    int cx = 0;
    while (start <= s.length()) {
      size_t tab = s.find('\t', start);
      if (tab == wxString::npos) tab = s.length();
      if (tab >= s.length()) {
        // The last part (most often the whole line): nothing follows that needs its width.
        if (tab > start) DrawTextLine(dc, start == 0 ? s : s.Mid(start), x + cx, y);
        break;
      }
      if (tab > start) {
        const wxString part = s.Mid(start, tab - start);
        DrawTextLine(dc, part, x + cx, y);
        wxCoord w = 0, h = 0;
        dc.GetTextExtent(part, &w, &h);
        cx += w;
      }
      cx = (cx / TabWidth() + 1) * TabWidth();
      start = tab + 1;
    }
  }
};

// Where a piece of rest ends when x after each of its first pos.size() characters is pos: the
// characters it takes, and whether a word past width was found among those characters (else
// the taking runs to their end).
std::pair<size_t, bool> FindBreak(const std::vector<int>& pos, const wxString& rest, int width) {
  const size_t n = pos.size();
  size_t breakAt = 0;
  size_t i = 0;
  while (i < n) {
    size_t wordEnd = i;
    while (wordEnd < n && rest[wordEnd] != ' ') ++wordEnd;
    if (wordEnd > 0 && pos[wordEnd - 1] > width && breakAt > 0) return {breakAt, true};
    breakAt = wordEnd;
    i = wordEnd;
    while (i < n && rest[i] == ' ') ++i;
    if (breakAt == 0) breakAt = i;  // leading spaces belong to the first word
  }
  return {breakAt, false};
}

// How much of line, from offset on, to measure so that it surely holds the piece's break: by
// the whole line's own measure, through the word after the one that passes width. 0 when the
// rest seems to fit.
size_t PrefixToMeasure(const std::vector<int>& whole, const wxString& line, size_t offset,
                       int width) {
  const int base = whole[offset - 1];
  const size_t n = line.length();
  size_t e = offset;
  while (e < n && whole[e] - base <= width) ++e;
  if (e >= n) return 0;
  for (int words = 0; words < 2; ++words) {
    while (e < n && line[e] == ' ') ++e;
    while (e < n && line[e] != ' ') ++e;
  }
  return e - offset;
}

// Breaks one hard line at spaces so that each piece fits width; a word wider than width stands
// alone on its line. starts receives where each piece begins in line.
// Each piece is measured on its own, as it is drawn; measuring all of the rest for every piece
// made a long paragraph's layout grow with the square of its lines, so a later piece measures
// only as far as its break can lie.
void WrapLine(const SMeasurer& m, const wxString& line, int width, std::vector<wxString>& out,
              std::vector<int>& widths, std::vector<size_t>& starts) {
  wxString rest = line;
  size_t offset = 0;
  std::vector<int> whole;
  while (true) {
    starts.push_back(offset);
    if (rest.empty()) {
      out.push_back(rest);
      widths.push_back(0);
      return;
    }
    std::vector<int> pos;
    std::pair<size_t, bool> found{0, false};
    if (offset > 0) {
      if (const size_t prefix = PrefixToMeasure(whole, line, offset, width);
          prefix > 0 && prefix < rest.length()) {
        pos = m.Positions(rest.Left(prefix));
        found = FindBreak(pos, rest, width);
      }
    }
    if (!found.second) {
      pos = m.Positions(rest);
      if (offset == 0) whole = pos;
      if (pos.back() <= width) {
        out.push_back(rest);
        widths.push_back(pos.back());
        return;
      }
      found = FindBreak(pos, rest, width);
    }
    const size_t n = rest.length();
    const size_t breakAt = found.first;
    if (breakAt >= n) {
      out.push_back(rest);
      widths.push_back(pos.back());
      return;
    }
    size_t next = breakAt;
    while (next < n && rest[next] == ' ') ++next;
    out.push_back(rest.Left(breakAt));
    widths.push_back(pos[breakAt - 1]);
    if (next >= n) return;
    rest = rest.Mid(next);
    offset += next;
  }
}

struct SLaidOut {
  std::vector<wxString> lines;
  std::vector<int> widths;
  // Per line, the x range [first, second) to underline; empty for none.
  std::vector<std::pair<int, int>> underlines;
  bool anyUnderline = false;
};

SLaidOut LayoutUncached(const SMeasurer& m, std::string_view text, int width, unsigned format) {
  SLaidOut out;
  if (text.empty()) return out;
  const bool single = (format & DT_SINGLELINE) != 0;
  for (SHardLine& hard : HardLines(text, single, !(format & DT_NOPREFIX))) {
    if (!(format & DT_EXPANDTABS)) std::replace(hard.text.begin(), hard.text.end(), '\t', ' ');
    const wxString line = ToWx(hard.text);
    std::vector<size_t> marked;  // character indices in line
    for (size_t byte : hard.prefixes) marked.push_back(ToWx(hard.text.substr(0, byte)).length());
    const size_t first = out.lines.size();
    std::vector<size_t> starts;
    if (!single && (format & DT_WORDBREAK)) {
      WrapLine(m, line, width, out.lines, out.widths, starts);
    } else {
      out.lines.push_back(line);
      out.widths.push_back(m.Width(line));
      starts.push_back(0);
    }
    // Each drawn line underlines the character of its last prefix.
    for (size_t k = 0; k < starts.size(); ++k) {
      const wxString& piece = out.lines[first + k];
      std::pair<int, int> range{0, 0};
      for (size_t at : marked) {
        if (at < starts[k] || at >= starts[k] + piece.length()) continue;
        const size_t i = at - starts[k];
        range = {m.Width(piece.Left(i)), m.Width(piece.Left(i + 1))};
      }
      out.anyUnderline |= range.second > range.first;
      out.underlines.push_back(range);
    }
  }
  return out;
}

// Pages draw the same texts in the same fonts frame after frame; measuring them with the
// toolkit is what drawing text costs most, so laid-out texts are kept by font, format, width
// and text.
struct SLayoutCache {
  std::unordered_map<std::string, SLaidOut> layouts;
  std::unordered_map<std::string, int> lineHeights;
  std::unordered_map<std::string, int> ascents;
  std::vector<std::pair<wxFont, std::string>> fontKeys;
};

SLayoutCache& Cache() {
  static SLayoutCache cache;
  return cache;
}

// Objects of a page take turns with a few fonts: the description of each is kept with the font
// itself, whose data cannot be reused for another font while the cache holds it.
const std::string& FontKey(wxDC& dc) {
  SLayoutCache& c = Cache();
  const wxFont& f = dc.GetFont();
  static const std::string none;
  if (!f.IsOk()) return none;
  for (auto& [font, key] : c.fontKeys)
    if (f.IsSameAs(font)) return key;
  if (c.fontKeys.size() >= 32) c.fontKeys.erase(c.fontKeys.begin());
  c.fontKeys.emplace_back(f, f.GetNativeFontInfoDesc().utf8_string());
  return c.fontKeys.back().second;
}

int LineHeight(wxDC& dc) {
  SLayoutCache& c = Cache();
  const std::string& font = FontKey(dc);
  if (auto it = c.lineHeights.find(font); it != c.lineHeights.end()) return it->second;
  if (c.lineHeights.size() >= 256) c.lineHeights.clear();
  return c.lineHeights[font] = dc.GetCharHeight();
}

int Ascent(wxDC& dc) {
  SLayoutCache& c = Cache();
  const std::string& font = FontKey(dc);
  if (auto it = c.ascents.find(font); it != c.ascents.end()) return it->second;
  if (c.ascents.size() >= 256) c.ascents.clear();
  wxCoord w = 0, h = 0, descent = 0;
  dc.GetTextExtent("x", &w, &h, &descent);
  return c.ascents[font] = h - descent;
}

// The width of a text in the dc's font, kept like the layouts.
int CachedTextWidth(wxDC& dc, std::string_view text) {
  if (text.empty()) return 0;
  static std::unordered_map<std::string, int> widths;
  std::string key = FontKey(dc);
  key += '\x1f';
  key += text;
  if (auto it = widths.find(key); it != widths.end()) return it->second;
  if (widths.size() >= 4096) widths.clear();
  wxCoord w = 0, h = 0;
  dc.GetTextExtent(ToWx(text), &w, &h);
  return widths[std::move(key)] = w;
}

const SLaidOut& Layout(const SMeasurer& m, std::string_view text, int width, unsigned format) {
  SLayoutCache& c = Cache();
  std::string key = FontKey(m.dc);
  key += '\x1f';
  // The width matters only when lines break at words.
  key += std::to_string((format & DT_WORDBREAK) && !(format & DT_SINGLELINE) ? width : 0);
  key += '\x1f';
  key += std::to_string(format & (DT_WORDBREAK | DT_SINGLELINE | DT_EXPANDTABS | DT_NOPREFIX));
  key += '\x1f';
  key += text;
  if (auto it = c.layouts.find(key); it != c.layouts.end()) return it->second;
  if (c.layouts.size() >= 2048) c.layouts.clear();
  return c.layouts[std::move(key)] = LayoutUncached(m, text, width, format);
}

// Widest line (by text extent) and the number of lines, lines split at line feeds with a
// trailing carriage return dropped.
struct SLineStats {
  std::string widest;
  int widestWidth = 0;
  int lineHeight = 0;
  int lines = 0;
};

SLineStats MeasureLines(wxDC& dc, std::string_view text) {
  SLineStats st;
  size_t start = 0;
  bool first = true;
  while (true) {
    size_t nl = text.find('\n', start);
    std::string_view line = text.substr(start, nl == std::string_view::npos ? text.npos : nl - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const int w = CachedTextWidth(dc, line);
    if (first || w > st.widestWidth) {
      st.widest = std::string(line);
      st.widestWidth = w;
    }
    first = false;
    ++st.lines;
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  if (st.lines == 1) st.widest = std::string(text);
  st.lineHeight = LineHeight(dc);
  return st;
}

// Selects a font into a dc for the scope and puts the previous one back.
class CFontScope {
 public:
  CFontScope(wxDC& dc) : m_dc(dc), m_old(dc.GetFont()) {}
  ~CFontScope() { m_dc.SetFont(m_old.IsOk() ? m_old : wxNullFont); }
  void Select(const STextFont& f) { m_dc.SetFont(CreateTextFont(f)); }

 private:
  wxDC& m_dc;
  wxFont m_old;
};

void SetEmpty(STextRect& rect) {
  rect.right = rect.left + 5;
  rect.bottom = rect.top + 5;
}

void MeasureInto(const STextFont& font, std::string_view text, wxDC& dc, STextRect& rect) {
  CalcMultilineTextRect(text, font.Height, font.Weight, font.Italic, font.Underline,
                        font.StrikeOut, font.CharSet, font.FaceName, dc, rect, 0, true);
}

int32_t ScaleFont(STextFont& font, STextRect& rect, std::string_view text,
                  const STextRect& reference, wxDC& dc, bool stopAtExact, bool byHeight) {
  if (text.empty()) {
    SetEmpty(rect);
    return -1;
  }
  CFontScope scope(dc);
  scope.Select(font);
  SLineStats st = MeasureLines(dc, text);
  const int target = byHeight ? rect.Height() : rect.Width();
  const int start = byHeight ? st.lineHeight * st.lines : st.widestWidth;
  const bool grow = start < target;
  const int gap = grow ? target - start : start - target;
  while (true) {
    font.Height += grow ? -1 : 1;
    scope.Select(font);
    st = MeasureLines(dc, text);
    const int fitted = byHeight ? (st.lineHeight + 6) * st.lines : st.widestWidth + 6;
    bool last = false;
    if (byHeight ? font.Height >= 0 : font.Height > 0) {
      font.Height = -1;
      last = true;
    }
    if (grow && font.Height <= -kMaxFitMagnitude) last = true;
    if (!grow) {
      if (fitted < target || (stopAtExact && fitted == target)) {
        if (target - fitted > gap) font.Height -= 1;
        break;
      }
    } else if (fitted > target || (stopAtExact && fitted == target)) {
      if (fitted - target > gap) font.Height += 1;
      break;
    }
    if (last) break;
  }
  scope.Select(font);
  st = MeasureLines(dc, text);
  const int textHeight = st.lineHeight * st.lines + 6;
  const int textWidth = st.widestWidth + 6;
  if (rect.top == reference.top)
    rect.bottom = rect.top + textHeight;
  else
    rect.top = rect.bottom - textHeight;
  if (rect.left == reference.left)
    rect.right = rect.left + textWidth;
  else
    rect.left = rect.right - textWidth;
  return font.Height;
}

int32_t FitFont(STextFont& font, STextRect& rect, std::string_view text, wxDC& dc, bool shrink,
                bool byHeight) {
  if (text.empty()) {
    SetEmpty(rect);
    return -1;
  }
  const int target = byHeight ? rect.Height() : rect.Width();
  const int minWidth = byHeight ? 18 : 6;
  auto measure = [&](STextRect& r) {
    r = rect;
    MeasureInto(font, text, dc, r);
    return byHeight ? r.Height() : r.Width();
  };
  STextRect m;
  int fitted = measure(m);
  if (shrink ? fitted >= target : fitted <= target) {
    while (true) {
      font.Height += shrink ? 1 : -1;
      fitted = measure(m);
      bool last = m.Width() < minWidth;
      if (font.Height > 0) {
        font.Height = -1;
        last = true;
      }
      if (!shrink && font.Height <= -kMaxFitMagnitude) last = true;
      if (shrink ? fitted < target : fitted > target) break;
      if (last) break;
    }
  }
  measure(m);
  rect.right = rect.left + m.Width();
  rect.bottom = rect.top + m.Height();
  return font.Height;
}

}  // namespace

namespace {

// Whether FontOfPixelHeight searches a size for info: a height in pixels and no width.
bool IsPixelHeightInfo(const wxFontInfo& info) {
  return info.IsUsingSizeInPixels() && info.GetPixelSize().y > 0 && info.GetPixelSize().x == 0;
}

// The font FontOfPixelHeight measures for a pixel-size info: the same font given in points.
wxFont PointFontOf(const wxFontInfo& info) {
  wxFontInfo points;
  points.Family(info.GetFamily())
      .FaceName(info.GetFaceName())
      .Weight(info.GetNumericWeight())
      .Style(info.GetStyle())
      .AntiAliased(info.IsAntiAliased())
      .Underlined(info.IsUnderlined())
      .Strikethrough(info.IsStrikethrough())
      .Encoding(info.GetEncoding());
  return wxFont(points);
}

// The largest whole point size at which font's character height fits pixels, font left at
// that size; 0 when none does. The guess of pixels a point comes from the last font measured
// through the same guess (one display, much the same faces) and is corrected by the height it
// gives: the search mostly measures two sizes.
int PointSizeFitting(wxFont& font, int pixels, double& pixelsPerPoint,
                     const std::function<int(const wxFont&)>& charHeight) {
  int measuredSize = 0, measuredHeight = 0;
  auto heightAt = [&](int size) {
    if (size != measuredSize) {
      font.SetPointSize(size);
      measuredSize = size;
      measuredHeight = charHeight(font);
    }
    return measuredHeight;
  };
  int fitSize = 0, fitHeight = 0;
  auto fits = [&](int size) {
    const int height = heightAt(size);
    if (height > pixels) return false;
    if (size > fitSize) fitSize = size, fitHeight = height;
    return true;
  };
  int guess = std::clamp(int(pixels / pixelsPerPoint), 1, 2000);
  // Never far from the guess: the search walks one size at a time.
  if (const int height = heightAt(guess); height > 0)
    guess = std::clamp(int(double(pixels) * guess / height), std::max(1, guess / 2),
                       std::min(2000, guess * 2));
  const int size = LargestFittingSize(guess, 2000, fits);
  if (size < 1) return 0;
  if (fitSize == size && fitHeight > 0) pixelsPerPoint = double(fitHeight) / size;
  font.SetPointSize(size);
  return size;
}

// The first guess takes a character as about 1.15 em high and an em as 4/3 pixel a point.
constexpr double kFirstPixelsPerPoint = 1.15 * 4 / 3;

// What names a font to FontOfPixelHeight: all of the info it measures by.
using SPixelFontKey = std::tuple<std::string, int, int, int, int, bool, bool, bool, int>;
SPixelFontKey PixelFontKeyOf(const wxFontInfo& info) {
  return {info.GetFaceName().utf8_string(), int(info.GetFamily()), info.GetNumericWeight(),
          int(info.GetStyle()),             info.GetPixelSize().y, info.IsAntiAliased(),
          info.IsUnderlined(),              info.IsStrikethrough(), int(info.GetEncoding())};
}

// The sizes found ahead, by font.
std::mutex g_aheadLock;
std::map<SPixelFontKey, int> g_sizesAhead;

int SizeFoundAhead(const wxFontInfo& info) {
  std::lock_guard<std::mutex> lock(g_aheadLock);
  const auto it = g_sizesAhead.find(PixelFontKeyOf(info));
  return it == g_sizesAhead.end() ? 0 : it->second;
}

#ifdef KW_KEEP_TEXT_LAYOUTS
// The screen's measure, kept by the main thread: its font options (what the screen's surface
// gives text, merged with what its context adds) and the resolution of the main thread's fonts.
// Set once, before any other thread reads it.
std::atomic<cairo_font_options_t*> g_screenFontOptions{nullptr};
double g_screenFontResolution = 96;
#endif

}  // namespace

wxFont FontOfPixelHeight(const wxFontInfo& info) {
  if (!IsPixelHeightInfo(info)) return wxFont(info);
  const int pixels = info.GetPixelSize().y;
  wxFont font = PointFontOf(info);
  if (!font.IsOk()) return wxFont(info);
  if (const int ahead = SizeFoundAhead(info)) {
    font.SetPointSize(ahead);
    return font;
  }
  // Each size measured loads a font, the dearest part of the start's first paint. Only the
  // main thread has a screen DC.
  wxScreenDC dc;
  static double pixelsPerPoint = kFirstPixelsPerPoint;
  const int size = PointSizeFitting(font, pixels, pixelsPerPoint, [&dc](const wxFont& f) {
    dc.SetFont(f);
    return dc.GetCharHeight();
  });
  // Not even the smallest size fits: the toolkit's own search decides what that gives.
  if (size < 1) return wxFont(info);
  return font;
}

void KeepScreenFontMeasure() {
#ifdef KW_KEEP_TEXT_LAYOUTS
  if (!wxThread::IsMain() || g_screenFontOptions.load()) return;
  wxScreenDC dc;
  wxGraphicsContext* gc = dc.GetGraphicsContext();
  if (!gc || gc->GetRenderer() != wxGraphicsRenderer::GetCairoRenderer()) return;
  cairo_t* cr = static_cast<cairo_t*>(gc->GetNativeContext());
  if (!cr || cairo_status(cr) != CAIRO_STATUS_SUCCESS) return;
  auto* options = static_cast<cairo_font_options_t*>(CairoMergedFontOptions(cr));
  if (!options) return;
  if (PangoFontMap* map = pango_cairo_font_map_get_default())
    g_screenFontResolution = pango_cairo_font_map_get_resolution(PANGO_CAIRO_FONT_MAP(map));
  // Kept for the process: threads may read it at any time.
  g_screenFontOptions.store(options);
#endif
}

int PointSizeMeasuredAhead(const wxFontInfo& info) {
#ifdef KW_KEEP_TEXT_LAYOUTS
  cairo_font_options_t* options = g_screenFontOptions.load();
  // Without a face the toolkit picks one by family, through the display.
  if (!options || info.GetFaceName().empty() || !IsPixelHeightInfo(info)) return 0;
  const int pixels = info.GetPixelSize().y;
  wxFont font = PointFontOf(info);
  if (!font.IsOk()) return 0;
  // An image of this thread's own, measuring as the screen does: its options, and a resolution
  // of the thread's fonts (which are its own) like the main thread's.
  wxImage probe(1, 1);
  std::unique_ptr<wxGraphicsContext> gc(
      wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromImage(probe));
  if (!gc) return 0;
  cairo_t* cr = static_cast<cairo_t*>(gc->GetNativeContext());
  if (!cr || cairo_status(cr) != CAIRO_STATUS_SUCCESS) return 0;
  cairo_set_font_options(cr, options);
  // Setting it clears the map's caches, so it is set only when it differs.
  if (PangoFontMap* map = pango_cairo_font_map_get_default())
    if (pango_cairo_font_map_get_resolution(PANGO_CAIRO_FONT_MAP(map)) != g_screenFontResolution)
      pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(map), g_screenFontResolution);
  // A colour of this thread's own: the stock ones are shared, their counts not atomic.
  const wxColour ink(0, 0, 0);
  thread_local double pixelsPerPoint = kFirstPixelsPerPoint;
  return PointSizeFitting(font, pixels, pixelsPerPoint, [&](const wxFont& f) {
    gc->SetFont(f, ink);
    double w = 0, h = 0, descent = 0, leading = 0;
    gc->GetTextExtent("g", &w, &h, &descent, &leading);
    return wxRound(h);
  });
#else
  (void)info;
  return 0;
#endif
}

size_t FindPixelFontSizesAhead(const std::vector<STextFont>& fonts) {
  size_t found = 0;
  for (const STextFont& f : fonts) {
    const wxFontInfo info = PixelFontInfo(f);
    if (SizeFoundAhead(info)) continue;
    if (const int size = PointSizeMeasuredAhead(info)) {
      std::lock_guard<std::mutex> lock(g_aheadLock);
      g_sizesAhead.emplace(PixelFontKeyOf(info), size);
      ++found;
    }
  }
  return found;
}

int LargestFittingSize(int guess, int largest, const std::function<bool(int)>& fits) {
  int size = std::clamp(guess, 1, largest);
  if (fits(size)) {
    while (size < largest && fits(size + 1)) ++size;
    return size;
  }
  do --size;
  while (size >= 1 && !fits(size));
  return std::max(size, 0);
}

wxFontInfo PixelFontInfo(const STextFont& font) {
  const int pixels = font.Height != 0 ? std::abs(font.Height) : 16;
  wxFontInfo info(wxSize(0, pixels));
  info.FaceName(wxString::FromUTF8(font.FaceName))
      .Italic(font.Italic)
      .Underlined(font.Underline)
      .Strikethrough(font.StrikeOut)
      .AntiAliased(font.AntiAlias);
  return info;
}

wxFont CreateTextFont(const STextFont& font) {
  // Pages redraw the same few fonts over and over; making a toolkit font is not cheap.
  using Key = std::tuple<int32_t, int32_t, bool, bool, bool, bool, std::string>;
  static std::map<Key, wxFont> cache;
  const Key key{font.Height, font.Weight, font.Italic, font.Underline, font.StrikeOut,
                font.AntiAlias, font.FaceName};
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  if (cache.size() >= 256) cache.clear();
  wxFont created = FontOfPixelHeight(PixelFontInfo(font));
  created.SetNumericWeight(font.Weight > 0 ? std::clamp(font.Weight, 1, 1000)
                                           : int(wxFONTWEIGHT_NORMAL));
  cache.emplace(key, created);
  return created;
}

wxSize GetTextExtentPoint(wxDC& dc, std::string_view text) {
  return {CachedTextWidth(dc, text), LineHeight(dc)};
}

std::vector<STextLine> LayoutFormattedText(wxDC& dc, std::string_view text, int width,
                                           unsigned format) {
  const SMeasurer m(dc, format);
  const SLaidOut& laid = Layout(m, text, width, format);
  std::vector<STextLine> out;
  for (size_t i = 0; i < laid.lines.size(); ++i)
    out.push_back({laid.lines[i].utf8_string(), laid.widths[i]});
  return out;
}

int DrawFormattedText(wxDC& dc, std::string_view text, STextRect& rect, unsigned format) {
  const SMeasurer m(dc, format);
  const SLaidOut& laid = Layout(m, text, rect.Width(), format);
  const int lineHeight = LineHeight(dc);
  const int total = lineHeight * int(laid.lines.size());
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (int w : laid.widths) widest = std::max(widest, w);
    rect.right = rect.left + widest;
    rect.bottom = rect.top + total;
    return total;
  }
  if (laid.lines.empty()) return 0;
  std::unique_ptr<CClipScope> clip;
  if (!(format & DT_NOCLIP)) {
    if (rect.Width() <= 0 || rect.Height() <= 0) return total;
    clip = std::make_unique<CClipScope>(dc, rect.ToWx());
  }
  int y = rect.top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER)
      y = rect.top + (rect.Height() - lineHeight) / 2;
    else if (format & DT_BOTTOM)
      y = rect.bottom - lineHeight;
  }
  // Lines wholly outside what the dc shows are not drawn.
  wxRect visible;
  GetDrawingClipBox(dc, visible);
  const bool clipped = !visible.IsEmpty();
  wxPen oldPen;
  wxBrush oldBrush;
  if (laid.anyUnderline) {
    oldPen = dc.GetPen();
    oldBrush = dc.GetBrush();
    // A filled rectangle lands on whole pixels where a stroked line may smear over two rows.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(dc.GetTextForeground()));
  }
  const int underlineY = laid.anyUnderline ? Ascent(dc) + 1 : 0;
  for (size_t i = 0; i < laid.lines.size(); ++i, y += lineHeight) {
    if (clipped && (y >= visible.GetBottom() + 1 || y + lineHeight <= visible.y)) continue;
    int x = rect.left;
    if (format & DT_CENTER)
      x = rect.left + (rect.Width() - laid.widths[i]) / 2;
    else if (format & DT_RIGHT)
      x = rect.right - laid.widths[i];
    if (!laid.lines[i].empty()) m.Draw(laid.lines[i], x, y);
    const auto [from, to] = laid.underlines[i];
    if (to > from) dc.DrawRectangle(x + from, y + underlineY, to - from, 1);
  }
  if (laid.anyUnderline) {
    dc.SetPen(oldPen);
    dc.SetBrush(oldBrush);
  }
  return total;
}

void DrawTurnedTextLine(wxDC& dc, std::string_view line, int x, int y, double angle,
                        unsigned format) {
  if (line.empty()) return;
  const SHardLine parsed = HardLines(line, true, !(format & DT_NOPREFIX)).front();
  const wxString s = ToWx(parsed.text);
  const bool tabs = (format & DT_EXPANDTABS) && s.find('\t') != wxString::npos;
  const SMeasurer m(dc, format);
  const double rad = angle * M_PI / 180.0;
  const double cosA = std::cos(rad), sinA = std::sin(rad);
  // A point u along the line and v down from its top, turned about (x, y).
  auto at = [&](double u, double v) {
    return wxPoint(x + int(std::lround(u * cosA + v * sinA)),
                   y + int(std::lround(v * cosA - u * sinA)));
  };
  std::vector<int> pos;
  if (tabs || !parsed.prefixes.empty()) pos = m.Positions(s);
  if (!tabs) {
    wxString plain = s;
    plain.Replace("\t", " ");
    DrawTurnedLine(dc, plain, x, y, angle);
  } else {
    size_t start = 0;
    while (start < s.length()) {
      size_t tab = s.find('\t', start);
      if (tab == wxString::npos) tab = s.length();
      const int offset = start == 0 ? 0 : pos[start - 1];
      if (tab > start) {
        const wxPoint p = at(offset, 0);
        DrawTurnedLine(dc, s.Mid(start, tab - start), p.x, p.y, angle);
      }
      start = tab + 1;
    }
  }
  if (parsed.prefixes.empty() || pos.empty()) return;
  // The marked character, in the toolkit string's units, gets the underline turned with it.
  const size_t k = ToWx(std::string_view(parsed.text).substr(0, parsed.prefixes.back())).length();
  if (k >= pos.size()) return;
  const int from = k == 0 ? 0 : pos[k - 1];
  const int to = pos[k];
  if (to <= from) return;
  const double v = Ascent(dc) + 1;
  const wxPen oldPen = dc.GetPen();
  dc.SetPen(wxPen(dc.GetTextForeground(), 1));
  const wxPoint a = at(from, v), b = at(to, v);
  dc.DrawLine(a, b);
  dc.SetPen(oldPen);
}

void CalcMultilineTextRect(std::string_view text, int32_t height, int32_t weight, bool italic,
                           bool underline, bool strikeOut, uint8_t charSet,
                           const std::string& faceName, wxDC& dc, STextRect& rect,
                           int32_t escapement, bool createFont) {
  if (text.empty()) {
    SetEmpty(rect);
    return;
  }
  CFontScope scope(dc);
  if (createFont) {
    STextFont f;
    f.Height = height;
    f.Weight = weight;
    f.Italic = italic;
    f.Underline = underline;
    f.StrikeOut = strikeOut;
    f.CharSet = charSet;
    f.FaceName = faceName;
    f.Escapement = escapement;
    scope.Select(f);
  }
  const SLineStats st = MeasureLines(dc, text);
  if (st.widest.empty()) {
    rect.right = rect.left + 6;
    rect.bottom = rect.top + 6 * st.lines;
    return;
  }
  STextRect calc{0, 0, 0, 0};
  DrawFormattedText(dc, st.widest, calc, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS | DT_NOPREFIX | DT_NOCLIP);
  rect.right = rect.left + calc.Width() + 6;
  rect.bottom = rect.top + calc.Height() * st.lines + 6;
}

int32_t ScaleFontToRectWidth(STextFont& font, STextRect& rect, std::string_view text,
                             const STextRect& reference, wxDC& dc, bool stopAtExact) {
  return ScaleFont(font, rect, text, reference, dc, stopAtExact, false);
}

int32_t ScaleFontToRectHeight(STextFont& font, STextRect& rect, std::string_view text,
                              const STextRect& reference, wxDC& dc, bool stopAtExact) {
  return ScaleFont(font, rect, text, reference, dc, stopAtExact, true);
}

int32_t FitFontToRectWidth(STextFont& font, STextRect& rect, std::string_view text, wxDC& dc,
                           bool shrink) {
  return FitFont(font, rect, text, dc, shrink, false);
}

int32_t FitFontToRectHeight(STextFont& font, STextRect& rect, std::string_view text, wxDC& dc,
                            bool shrink) {
  return FitFont(font, rect, text, dc, shrink, true);
}
