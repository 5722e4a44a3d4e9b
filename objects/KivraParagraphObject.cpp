/*
 * Lays out, scrolls and paints a block of text with optional scroll bars, either skinned or in the
 * system's look. Draw gathers what affects the picture into a key and lets m_kept copy or repaint;
 * a repaint runs DrawParagraph, which measures the text, decides on the bars, loads the skin,
 * computes the bar geometry and shifts the text by the scroll position. VScroll and HScroll are
 * both input and result: their Position goes in, and the clamped geometry comes out. The skin
 * tiles, TileSize and m_nSkinChanges are shared between loading and drawing.
 */
#include "objects/KivraParagraphObject.h"

#include "foundation/DirectDraw.h"
#include "foundation/XmlDocument.h"
#include "foundation/XmlValues.h"
#include "objects/ArchiveFields.h"
#include "objects/XmlHelpers.h"

#include <algorithm>
#include <filesystem>

#include <wx/dc.h>
#include <wx/settings.h>

#include "objects/DesignDocServices.h"
#include "objects/ObjectDrawing.h"

KW_IMPLEMENT_SERIAL(CKivraParagraphObject, 1)

CKivraParagraphObject::CKivraParagraphObject() {
  Type = DOT_PARAGRAPH;
  SetDefaultSize(200, 100);
  Font.Height = -13;
  CreateDefaultEvents();
  Text = kDefaultText;
}

CKivraParagraphObject::~CKivraParagraphObject() { FreeScrollBarSkin(); }

// The order of these calls is the binary format. Scroll positions and pressed buttons are not part
// of it; they live only while the object does.
void CKivraParagraphObject::Serialize(platform::Archive& ar) {
  using namespace kwobjects;
  CKivraBaseObject::Serialize(ar);
  TransferVersion(ar);
  Transfer(ar, Text);
  Transfer(ar, NormalColor);
  Transfer(ar, HighlightColor);
  Transfer(ar, MouseDownColor);
  Transfer(ar, DisabledColor);
  Transfer(ar, BorderColor);
  Transfer(ar, BackColor);
  Font.Serialize(ar);
  Transfer(ar, Alignment);
  Transfer(ar, TransBG);
  Transfer(ar, VSMode);
  Transfer(ar, HSMode);
  Transfer(ar, SBStyle);
  Transfer(ar, SBSkin);
  Transfer(ar, Border);
  Transfer(ar, MouseOverSound);
  Transfer(ar, MouseOverSndMode);
  Transfer(ar, MouseClickSound);
  Transfer(ar, MouseClickSndMode);
}

bool CKivraParagraphObject::WriteXml(CXmlDocument& doc) {
  if (!CKivraBaseObject::WriteXml(doc)) return false;
  kwobjects::AddAndEnter(doc, "Text");
  XmlWriteString(doc, "Body", Text);
  XmlWriteDword(doc, "NormalColor", NormalColor);
  XmlWriteDword(doc, "HighlightColor", HighlightColor);
  XmlWriteDword(doc, "MouseDownColor", MouseDownColor);
  XmlWriteDword(doc, "DisabledColor", DisabledColor);
  XmlWriteDword(doc, "BorderColor", BorderColor);
  XmlWriteDword(doc, "BackColor", BackColor);
  if (!Font.WriteXml(doc)) return false;
  XmlWriteInt(doc, "Alignment", Alignment);
  XmlWriteInt(doc, "TransBG", TransBG);
  XmlWriteInt(doc, "VSMode", VSMode);
  XmlWriteInt(doc, "HSMode", HSMode);
  XmlWriteInt(doc, "SBStyle", SBStyle);
  XmlWriteString(doc, "SBSkin", SBSkin);
  XmlWriteInt(doc, "Border", Border);
  XmlWriteInt(doc, "MouseOverSndMode", MouseOverSndMode);
  XmlWriteString(doc, "MouseOverSound", MouseOverSound);
  XmlWriteInt(doc, "MouseClickSndMode", MouseClickSndMode);
  XmlWriteString(doc, "MouseClickSound", MouseClickSound);
  doc.LeaveElement();
  doc.LeaveElement();
  return true;
}

bool CKivraParagraphObject::ReadXml(CXmlDocument& doc) {
  if (!CKivraBaseObject::ReadXml(doc)) return false;
  // An object without "Text" is still accepted and keeps its present values.
  if (kwobjects::EnterChildFromStart(doc, "Text")) {
    XmlReadString(doc, "Body", Text);
    XmlReadDword(doc, "NormalColor", NormalColor);
    XmlReadDword(doc, "HighlightColor", HighlightColor);
    XmlReadDword(doc, "MouseDownColor", MouseDownColor);
    XmlReadDword(doc, "DisabledColor", DisabledColor);
    XmlReadDword(doc, "BorderColor", BorderColor);
    XmlReadDword(doc, "BackColor", BackColor);
    Font.ReadXml(doc);
    XmlReadInt(doc, "Alignment", Alignment);
    XmlReadInt(doc, "TransBG", TransBG);
    XmlReadInt(doc, "VSMode", VSMode);
    XmlReadInt(doc, "HSMode", HSMode);
    XmlReadInt(doc, "SBStyle", SBStyle);
    XmlReadString(doc, "SBSkin", SBSkin);
    XmlReadInt(doc, "Border", Border);
    XmlReadInt(doc, "MouseOverSndMode", MouseOverSndMode);
    XmlReadString(doc, "MouseOverSound", MouseOverSound);
    XmlReadInt(doc, "MouseClickSndMode", MouseClickSndMode);
    XmlReadString(doc, "MouseClickSound", MouseClickSound);
    doc.LeaveElement();
  }
  doc.LeaveElement();
  return true;
}

namespace {

wxColour Sys(wxSystemColour c) { return wxSystemSettings::GetColour(c); }

// The old framework's Rectangle: a one-pixel outline in pen inside (l, t, r, b) filled with
// brush; a null pen or brush leaves that part out.
void WinRectangle(CRectFills& fills, const STextRect& r, const wxColour* pen, const wxColour* brush) {
  // The right and bottom of a rectangle are exclusive here, so its last column is right - 1 and
  // its last row bottom - 1.
  const int w = r.Width(), h = r.Height();
  if (w <= 0 || h <= 0) return;
  if (brush) fills.Fill(r.left, r.top, w, h, *brush);
  if (pen) {
    fills.Fill(r.left, r.top, w, 1, *pen);
    fills.Fill(r.left, r.bottom - 1, w, 1, *pen);
    fills.Fill(r.left, r.top, 1, h, *pen);
    fills.Fill(r.right - 1, r.top, 1, h, *pen);
  }
}

// The top and left lines stop one pixel short, so the top right and bottom left corners belong to
// the bottomRight colour. In a 16 by 16 rectangle the top line covers x 0 to 14 and the right line
// takes x 15.
void Draw3dRect(CRectFills& fills, const STextRect& r, const wxColour& topLeft, const wxColour& bottomRight) {
  const int w = r.Width(), h = r.Height();
  fills.Fill(r.left, r.top, w - 1, 1, topLeft);
  fills.Fill(r.left, r.top, 1, h - 1, topLeft);
  fills.Fill(r.right - 1, r.top, 1, h, bottomRight);
  fills.Fill(r.left, r.bottom - 1, w, 1, bottomRight);
}

// Arrow rows: y offset, first and last x offset (inclusive).
struct SArrowRow {
  int dy, x1, x2;
};
constexpr SArrowRow kUp[] = {{6, 7, 7}, {7, 6, 8}, {8, 5, 9}, {9, 4, 10}};
constexpr SArrowRow kDown[] = {{6, 4, 10}, {7, 5, 9}, {8, 6, 8}, {9, 7, 7}};
constexpr SArrowRow kLeft[] = {{4, 8, 8}, {5, 7, 8}, {6, 6, 8}, {7, 5, 8},
                               {8, 6, 8}, {9, 7, 8}, {10, 8, 8}};
constexpr SArrowRow kRight[] = {{4, 6, 6}, {5, 6, 7}, {6, 6, 8}, {7, 6, 9},
                                {8, 6, 8}, {9, 6, 7}, {10, 6, 6}};

// The rectangle is taken by value, so measuring does not alter the caller's copy.
int TextHeight(wxDC& dc, const std::string& text, STextRect r, unsigned format) {
  return DrawFormattedText(dc, text, r, format | DT_CALCRECT);
}

}  // namespace

// Works in two measures: pixels for the rectangles, units (text lines for this bar) for Total,
// Visible and Position. With top 0, barBottom 100, t 16, content 300, client 90, unit 15 and
// position 5, Total is 20, Visible 6 and the track 68 pixels. The thumb would be 20 long, is
// raised to 32, and starts at 16 + 17 = 33.
SParagraphScrollBar CKivraParagraphObject::VerticalBarGeometry(int right, int top, int barBottom,
                                                               int t, int contentLength,
                                                               int clientLength, int unit,
                                                               int position) {
  SParagraphScrollBar b;
  b.Shown = true;
  b.Bar = {right - t, top, right, barBottom};
  b.First = {right - t, top, right, top + t};
  b.Second = {right - t, barBottom - t, right, barBottom};
  b.Total = unit > 0 ? contentLength / unit : 0;
  b.Visible = unit > 0 ? clientLength / unit : 0;
  // The outer max matters when the content is shorter than the client area: Total - Visible is
  // then negative and the position becomes 0.
  b.Position = std::max(0, std::min(position, b.Total - b.Visible));
  const int track = b.Second.top - b.First.bottom;
  // An empty content has no range: no thumb rather than a division by zero.
  b.ThumbShown = contentLength > clientLength && b.Total > 0;
  int length = b.Total > 0 ? int(double(b.Visible) / b.Total * track) : track;
  // A short thumb has just two lengths, one tile or two. DrawBar relies on this: up to one tile it
  // can use the single short tile, and from two tiles on both end caps fit without overlapping.
  if (length < 2 * t) length = length > t ? 2 * t : t;
  const int offset = b.Total > 0 ? int(double(track) * b.Position / b.Total) : 0;
  b.Thumb = {right - t, b.First.bottom + offset, right, b.First.bottom + offset + length};
  // Raising the length can push the thumb into the second button, so it is moved back whole. In
  // the example above, position 14 gives 63 to 95, which becomes 52 to 84.
  if (b.Thumb.bottom >= b.Second.top) {
    b.Thumb.bottom = b.Second.top;
    b.Thumb.top = b.Second.top - length;
  }
  return b;
}

SParagraphScrollBar CKivraParagraphObject::HorizontalBarGeometry(int left, int bottom,
                                                                 int barRight, int t,
                                                                 int contentLength,
                                                                 int clientLength, int unit,
                                                                 int position) {
  // The vertical geometry turned by a quarter: x for y.
  const SParagraphScrollBar v =
      VerticalBarGeometry(bottom, left, barRight, t, contentLength, clientLength, unit, position);
  auto turn = [](const STextRect& r) { return STextRect{r.top, r.left, r.bottom, r.right}; };
  // The copy brings along the counts, the clamped position and the flags, which have no direction;
  // only the four rectangles are turned.
  SParagraphScrollBar b = v;
  b.Bar = turn(v.Bar);
  b.First = turn(v.First);
  b.Second = turn(v.Second);
  b.Thumb = turn(v.Thumb);
  return b;
}

// Mode 2 is the one that rules a bar out, so a bar that appears only when needed is counted too. A
// single bar needs three tiles along its length, for two buttons and a thumb. With tiles of 16
// that is 16 by 48 for a vertical bar, and 64 by 64 when both may appear.
wxSize CKivraParagraphObject::GetMinimumTrackSize() const {
  const int t = TileSize;
  const bool v = VSMode != 2, h = HSMode != 2;
  if (v && h) return {4 * t, 4 * t};
  if (v) return {t, 3 * t};
  if (h) return {3 * t, t};
  return {0, 0};
}

void CKivraParagraphObject::FreeScrollBarSkin() {
  for (int i = 0; i < TILE_COUNT; ++i) {
    if (SkinTiles[i]) SkinTiles[i]->Free();
    SkinTiles[i].reset();
    m_tileBitmaps[i] = wxBitmap();
  }
  SkinLoaded = 0;
  // The counter is part of the key built in Draw, so a picture painted with the old tiles no
  // longer matches.
  ++m_nSkinChanges;
}

// The skin is a single row of TILE_COUNT square tiles, and its height sets TileSize. Each early
// return leaves SkinLoaded at 0, and DrawBar then uses the system look.
void CKivraParagraphObject::LoadScrollBarSkin() {
  if (SkinLoaded) FreeScrollBarSkin();
  if (SBStyle == 0 || SBSkin.empty()) return;
  const std::string file = DesignDoc().GetSkinFile(SBSkin);
  std::error_code ec;
  if (file.empty() || !std::filesystem::is_regular_file(file, ec)) return;
  CRasterImage skin;
  if (skin.LoadFromFile(file, true, IMGFMT_UNKNOWN, 0) != KITERR_NONE) return;
  if (skin.m_nBitsPerPixel < 24 && skin.ConvertTo24Bit() != KITERR_NONE) return;
  TileSize = skin.GetHeight();
  // Tiles above 48 pixels are refused, and the size goes back to 16 for the standard bars.
  if (TileSize > 48) {
    TileSize = 16;
    return;
  }
  if (skin.GetWidth() != TILE_COUNT * TileSize || TileSize <= 0) return;
  for (int i = 0; i < TILE_COUNT; ++i) {
    auto tile = std::make_unique<CRasterImage>();
    // Each tile starts as a copy of the whole strip and is cut down to its square: with tiles of
    // 16, index 2 keeps x 32 to 48. If one fails, the tiles made before it are freed as well, so a
    // skin is complete or absent.
    if (tile->CopyFrom(skin) != KITERR_NONE ||
        tile->Crop({i * TileSize, 0, i * TileSize + TileSize, TileSize}) != KITERR_NONE) {
      FreeScrollBarSkin();
      return;
    }
    SkinTiles[i] = std::move(tile);
  }
  SkinLoaded = 1;
  ++m_nSkinChanges;
}

// The toolkit bitmap is made the first time a tile is drawn and kept until the skin is freed. An
// absent tile draws nothing.
void CKivraParagraphObject::DrawTile(wxDC& dc, int index, int x, int y) {
  if (!SkinTiles[index]) return;
  if (!m_tileBitmaps[index].IsOk() && SkinTiles[index]->ToBitmap(m_tileBitmaps[index]) != KITERR_NONE)
    return;
  dc.DrawBitmap(m_tileBitmaps[index], x, y, true);
}

// The arrow codes are 0 up, 1 down, 2 left and 3 right; any other value, such as the -1 passed for
// a thumb, draws the button without an arrow.
void CKivraParagraphObject::DrawStandardButton(wxDC& dc, const STextRect& r, bool pressed,
                                               int arrow) {
  CRectFills fills(dc);
  const wxColour face = Sys(wxSYS_COLOUR_3DFACE);
  if (pressed) {
    const wxColour shadow = Sys(wxSYS_COLOUR_3DSHADOW);
    WinRectangle(fills, r, &shadow, &face);
  } else {
    WinRectangle(fills, r, &face, &face);
    // The raised look comes from two nested frames: the outer one runs from face to dark shadow,
    // the inner one, a pixel further in, from highlight to shadow.
    Draw3dRect(fills, r, face, Sys(wxSYS_COLOUR_3DDKSHADOW));
    Draw3dRect(fills, {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, Sys(wxSYS_COLOUR_3DHIGHLIGHT),
               Sys(wxSYS_COLOUR_3DSHADOW));
  }
  const SArrowRow* rows = nullptr;
  size_t count = 0;
  switch (arrow) {
    case 0: rows = kUp, count = std::size(kUp); break;
    case 1: rows = kDown, count = std::size(kDown); break;
    case 2: rows = kLeft, count = std::size(kLeft); break;
    case 3: rows = kRight, count = std::size(kRight); break;
    default: return;
  }
  // A pressed button moves its arrow one pixel right and down.
  const int shift = pressed ? 1 : 0;
  for (size_t i = 0; i < count; ++i)
    fills.Fill(r.left + rows[i].x1 + shift, r.top + rows[i].dy + shift,
             rows[i].x2 - rows[i].x1 + 1, 1, *wxBLACK);
}

// Paints from back to front: track, buttons, then the thumb if the content overflows. The track
// reaches one pixel under the second button, which is why the button has to follow it.
void CKivraParagraphObject::DrawBar(wxDC& dc, const SParagraphScrollBar& bar, bool vertical,
                                    bool contentOverflows) {
  const int t = TileSize;
  const bool skin = SkinLoaded != 0;
  // Track between the buttons.
  const STextRect track = vertical ? STextRect{bar.Bar.left, bar.First.bottom, bar.Bar.right,
                                               bar.Second.top + 1}
                                   : STextRect{bar.First.right, bar.Bar.top, bar.Second.left + 1,
                                               bar.Bar.bottom};
  if (track.Width() > 0 && track.Height() > 0) {
    CClipScope clip(dc, track.ToWx());
    if (skin) {
      const int length = vertical ? track.Height() : track.Width();
      // Running up to and including length / t adds a tile for the remainder, and the clip cuts
      // off what sticks out. A track of 69 with tiles of 16 takes five tiles, covering 80.
      for (int i = 0; i <= length / t; ++i)
        vertical ? DrawTile(dc, TILE_VTRACK, track.left, track.top + i * t)
                 : DrawTile(dc, TILE_HTRACK, track.left + i * t, track.top);
    } else {
      // The checked track brush is made once for the system colours it was made of.
      static wxColour madeFace, madeLight;
      static wxBrush track2x2;
      const wxColour face = Sys(wxSYS_COLOUR_3DFACE), light = Sys(wxSYS_COLOUR_3DHIGHLIGHT);
      if (!track2x2.IsOk() || face != madeFace || light != madeLight) {
        wxImage pattern(2, 2);
        for (int i = 0; i < 4; ++i) {
          // Pixels 0 and 3 lie on the diagonal of the 2 by 2 pattern, which makes it a
          // checkerboard.
          const wxColour& c = (i == 0 || i == 3) ? face : light;
          pattern.SetRGB(i % 2, i / 2, c.Red(), c.Green(), c.Blue());
        }
        track2x2 = wxBrush(wxBitmap(pattern));
        madeFace = face, madeLight = light;
      }
      dc.SetPen(*wxTRANSPARENT_PEN);
      dc.SetBrush(track2x2);
      dc.DrawRectangle(track.ToWx());
    }
  }
  // Buttons.
  const bool firstPressed = vertical ? UpPressed : LeftPressed;
  const bool secondPressed = vertical ? DownPressed : RightPressed;
  if (skin) {
    // This counts on the order of the tile constants: first button normal, first pressed, second
    // normal, second pressed.
    const int base = vertical ? TILE_UP : TILE_LEFT;
    DrawTile(dc, base + (firstPressed ? 1 : 0), bar.First.left, bar.First.top);
    DrawTile(dc, base + 2 + (secondPressed ? 1 : 0), bar.Second.left, bar.Second.top);
  } else {
    DrawStandardButton(dc, bar.First, firstPressed, vertical ? 0 : 2);
    DrawStandardButton(dc, bar.Second, secondPressed, vertical ? 1 : 3);
  }
  if (!contentOverflows) return;
  // Thumb.
  const STextRect& th = bar.Thumb;
  const int length = vertical ? th.Height() : th.Width();
  if (skin) {
    const int shortTile = vertical ? TILE_VTHUMB_SHORT : TILE_HTHUMB_SHORT;
    if (SkinTiles[shortTile] && length <= t) {
      DrawTile(dc, shortTile, th.left, th.top);
    } else {
      STextRect grown = th;
      (vertical ? grown.bottom : grown.right) += 1;
      CClipScope clip(dc, grown.ToWx());
      const int first = vertical ? TILE_VTHUMB_TOP : TILE_HTHUMB_LEFT;
      // The middle tile is repeated over the whole thumb first and the end caps are laid over it,
      // so the middle needs no exact fit. A thumb of 32 with tiles of 16 takes three passes, the
      // last clipped to one pixel.
      for (int i = 0; i * t < length + 1; ++i)
        vertical ? DrawTile(dc, first + 1, th.left, th.top + i * t)
                 : DrawTile(dc, first + 1, th.left + i * t, th.top);
      DrawTile(dc, first, th.left, th.top);
      vertical ? DrawTile(dc, first + 2, th.left, th.bottom - t)
               : DrawTile(dc, first + 2, th.right - t, th.top);
    }
  } else {
    DrawStandardButton(dc, th, false, -1);
  }
}

void CKivraParagraphObject::Draw(wxWindow* viewWnd, wxDC* dc, int arg1, int arg2) {
  if (!VisibleAtDesignTime || !dc || !dc->IsOk()) return;
  const COLORREF colour = Enabled ? NormalColor : DisabledColor;
  const wxPen oldPen = dc->GetPen();
  const wxBrush oldBrush = dc->GetBrush();
  dc->SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  dc->SetTextForeground(kwobjects::ToWxColour(colour));
  unsigned format = DT_NOPREFIX | DT_EXPANDTABS;
  // Lines are wrapped only when the horizontal bar is ruled out; otherwise long lines stay whole
  // and can be scrolled to.
  if (HSMode == 2) format |= DT_WORDBREAK;
  if (Alignment == 1) format |= DT_CENTER;
  else if (Alignment == 2) format |= DT_RIGHT;
  // The system colours paint the standard scroll bars.
  kwobjects::CDrawKey key;
  // Whatever changes the picture has to be in this key, or a stale copy would be shown. The key is
  // built before painting, so a skin loaded during the paint changes SkinLoaded and the counter,
  // and the next Draw comes with a different key.
  key << std::string_view("paragraph") << Text << format << colour << BorderColor << BackColor
      << Font << TransBG << VSMode << HSMode << SBStyle << SBSkin << Border
      << VScroll.Position << HScroll.Position << UpPressed << DownPressed << LeftPressed
      << RightPressed << SkinLoaded << TileSize << m_nSkinChanges
      << Sys(wxSYS_COLOUR_3DFACE) << Sys(wxSYS_COLOUR_3DSHADOW)
      << Sys(wxSYS_COLOUR_3DDKSHADOW) << Sys(wxSYS_COLOUR_3DHIGHLIGHT);
  bool painted = false;
  m_kept.Draw(*dc, wxRect(Left, Top, Right - Left, Bottom - Top), key.Get(), [&](wxDC& into) {
    // Set only to paint: a copy needs no toolkit font.
    const wxFont oldFont = into.GetFont();
    into.SetFont(CreateTextFont(kwobjects::ToTextFont(Font)));
    DrawParagraph(into, Left, Top, Right, Bottom, Text, format);
    into.SetFont(oldFont.IsOk() ? oldFont : wxNullFont);
    painted = true;
  });
  // A copy of the kept picture leaves the scroll state as painting would: a bar shown is
  // made anew, one hidden only marked so.
  auto leave = [](SParagraphScrollBar& bar, const SParagraphScrollBar& painted) {
    if (painted.Shown) {
      bar = painted;
    } else {
      bar.Shown = bar.ThumbShown = false;
    }
  };
  // A real paint has just updated both scroll states; they are remembered here for the later draws
  // that only copy.
  if (painted) {
    m_keptVScroll = VScroll;
    m_keptHScroll = HScroll;
  } else {
    leave(VScroll, m_keptVScroll);
    leave(HScroll, m_keptHScroll);
  }
  dc->SetPen(oldPen);
  dc->SetBrush(oldBrush);
}

void CKivraParagraphObject::DrawParagraph(wxDC& dc, int L, int T, int R, int B,
                                          const std::string& text, unsigned format) {
  const int t = TileSize;
  // The height of one line is the unit by which the vertical bar scrolls.
  const int lineHeight = GetTextExtentPoint(dc, "TgijkOO").y;
  // The wrapped text's height in the paragraph less its margins.
  STextRect m{L, T, R - 8, B - 8};
  if (Border) m.right -= 2, m.bottom -= 2;
  // Doubles the height of the measuring rectangle: with T 0 and B 100, a bottom of 92 becomes 184.
  // The rectangle is used for measuring only, not for painting.
  m.bottom = 2 * m.bottom - m.top;
  const int textHeight = TextHeight(dc, text, m, format);

  // In both modes 1 forces the bar, 0 shows it when the text needs it, and other values leave it
  // out. Empty text never brings up a bar in mode 0.
  bool hbar = HSMode == 1;
  if (HSMode == 0 && !text.empty()) {
    STextRect w{L, T, R, B};
    DrawFormattedText(dc, text, w, format | DT_CALCRECT);
    // The 8 stands for the margins of 4 on either side. In a paragraph 200 wide, text of 192 still
    // fits and text of 193 brings up the bar.
    hbar = w.Width() + 8 > R - L;
  }
  bool vbar = VSMode == 1 || (VSMode == 0 && !text.empty() && textHeight + 8 > B - T);
  VScroll.Shown = vbar;
  HScroll.Shown = hbar;
  if ((vbar || hbar) && !SkinLoaded) LoadScrollBarSkin();

  CRectFills fills(dc);
  if (!TransBG) {
    const wxColour back = kwobjects::ToWxColour(BackColor);
    WinRectangle(fills, {L, T, R, B}, &back, &back);
  }
  STextRect c{L, T, R, B};
  if (Border) {
    const wxColour border = kwobjects::ToWxColour(BorderColor);
    // The frame stops where a bar begins, so it surrounds the text area and not the bars.
    WinRectangle(fills, {L, T, vbar ? R - t : R, hbar ? B - t : B}, &border, nullptr);
    c = {c.left + 1, c.top + 1, c.right - 1, c.bottom - 1};
  }
  // The fills object lives to the end of the method, so its work is flushed here to lie beneath
  // the text and bars drawn next.
  fills.Flush();
  // c is the window the text is seen through. At 200 by 100 with a border it runs from 5, 5 to
  // 195, 95, and a vertical bar of 16 moves its right side to 179.
  c = {c.left + 4, c.top + 4, c.right - 4, c.bottom - 4};

  if (!vbar && !hbar) {
    VScroll.ThumbShown = HScroll.ThumbShown = false;
    DrawFormattedText(dc, text, c, format);
    return;
  }
  if (vbar) c.right -= t;
  if (hbar) c.bottom -= t;
  // x is the extent of the whole text, which may be larger than c; the difference between the two
  // is what the bars scroll over.
  STextRect x = c;
  DrawFormattedText(dc, text, x, format | DT_CALCRECT);
  if (!hbar && x.Width() > c.Width()) {
    const int overflow = x.right - c.right;
    const int room = c.right - x.left;
    x.right = c.right;
    // A client area without width cannot spread the overflow; the text is measured anyway.
    if (room > 0) x.bottom += x.Height() * overflow / room;
    // Without a horizontal bar the text has to keep to the width of c, so its height is measured
    // again at that width and replaces the estimate.
    x.bottom = x.top + TextHeight(dc, text, x, format);
  }

  if (vbar) {
    // With both bars shown, each stops one tile short of the shared corner. The stored position
    // goes in and comes back limited to the present content, so shortened text cannot leave it
    // beyond the end.
    VScroll = VerticalBarGeometry(R, T, hbar ? B - t : B, t, x.Height(), c.Height(), lineHeight,
                                  VScroll.Position);
    VScroll.ThumbShown = VScroll.ThumbShown && x.Height() > c.Height();
    DrawBar(dc, VScroll, true, VScroll.ThumbShown);
  } else {
    VScroll.ThumbShown = false;
  }
  if (hbar) {
    // The horizontal unit is 10 pixels: text 500 wide in a window of 200 gives a Total of 50, 20
    // visible and a last position of 30.
    HScroll = HorizontalBarGeometry(L, B, vbar ? R - t : R, t, x.Width(), c.Width(), 10,
                                    HScroll.Position);
    HScroll.ThumbShown = HScroll.ThumbShown && x.Width() > c.Width();
    DrawBar(dc, HScroll, false, HScroll.ThumbShown);
  } else {
    HScroll.ThumbShown = false;
  }
  VScroll.Shown = vbar;
  HScroll.Shown = hbar;
  if (vbar && hbar) {
    const STextRect corner{HScroll.Bar.right, B - t, R, B};
    if (SkinLoaded) {
      DrawTile(dc, TILE_CORNER, corner.left, corner.top);
    } else {
      const wxColour face = Sys(wxSYS_COLOUR_3DFACE);
      CRectFills cornerFill(dc);
      WinRectangle(cornerFill, corner, &face, &face);
    }
  }

  if (c.Width() <= 0 || c.Height() <= 0) return;
  CClipScope clip(dc, c.ToWx());
  if (x.Height() > c.Height() && vbar && VScroll.Total > 0) {
    // The shift is the position's share of the full height, taken in 64 bits so that the product
    // cannot overflow. A height of 300 at position 5 of 20 moves the text up by 75.
    const int up = int(int64_t(x.Height()) * VScroll.Position / VScroll.Total);
    x.top -= up, x.bottom -= up;
    // At the end, rounding in the unit counts can leave a gap below the text. With height 300,
    // window 80 and unit 15 the last position is 15; the shift of 225 leaves 75 pixels of text, so
    // it is moved down by 5.
    if (x.bottom < c.bottom) {
      const int down = c.bottom - x.bottom;
      x.top += down, x.bottom += down;
    }
  }
  if (x.Width() > c.Width() && hbar && HScroll.Total > 0) {
    const int leftShift = int(int64_t(x.Width()) * HScroll.Position / HScroll.Total);
    x.left -= leftShift, x.right -= leftShift;
  }
  // x may now reach outside the window on any side; the clip scope above, not the text call, keeps
  // the drawing within c.
  DrawFormattedText(dc, text, x, format | DT_NOCLIP);
}
