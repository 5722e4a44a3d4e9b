/*
 * Measures, draws and stores a text label that can stand at 0, 90, 180 or 270 degrees. Draw sizes
 * the object's rectangle to the text, widens it for lines that turn out longer, and then has
 * PaintLines paint through the kept picture. The sizing and font-fitting methods work outside a
 * paint with a small memory DC, and change nothing when there is no display. Throughout, the
 * measured width runs along the text, so it becomes the rectangle's height at 90 and 270.
 */
#include "objects/KivraTextObject.h"

#include "foundation/XmlDocument.h"
#include "foundation/XmlValues.h"
#include "objects/ArchiveFields.h"
#include "objects/ObjectDrawing.h"
#include "objects/XmlHelpers.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>

namespace {

// Stands in for the design view's window DC: a screen-compatible memory DC. Null without a
// display, where nothing can be measured.
std::unique_ptr<wxMemoryDC> MakeMeasuringDC() {
  // wxTheApp casts to wxApp, which a console-only program's application object is not.
  const wxAppConsole* app = wxAppConsole::GetInstance();
  // Tested before the static bitmap below is first constructed, because a bitmap needs the GUI
  // toolkit running.
  if (!app || !app->IsGUI()) return nullptr;
  // All measuring DCs share this bitmap, and a bitmap may be selected into only one DC at a time.
  // A caller must let its DC go before another is made.
  static wxBitmap bmp(1, 1);
  return std::make_unique<wxMemoryDC>(bmp);
}

// The rectangle (L, T, R, B) given the measured w and h for an orientation, as Draw sizes it.
void SizeForOrientation(int32_t orientation, int w, int h, int32_t& l, int32_t& t, int32_t& r,
                        int32_t& b) {
  // 0 and 90 keep the left edge, 180 and 270 the right one, and the top always stays. Text
  // measured as 120 by 20 at 270, with r = 200 and t = 10, gives l = 180 and b = 130. Other angles
  // leave the rectangle alone.
  switch (orientation) {
    case 0: r = l + w, b = t + h; break;
    case 90: r = l + h, b = t + w; break;
    case 180: l = r - w, b = t + h; break;
    case 270: l = r - h, b = t + w; break;
    default: break;
  }
}

// Splits at line feeds and drops one carriage return before each. The result is never empty: ""
// gives one empty line and "a\r\n" gives "a" and "". PaintLines relies on this when it divides by
// the number of lines.
std::vector<std::string> LabelLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    const size_t nl = text.find('\n', start);
    std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

}  // namespace

KW_IMPLEMENT_SERIAL(CKivraTextObject, 1)

CKivraTextObject::CKivraTextObject() {
  Type = DOT_LABEL;
  MaintainAspectRatio = 1;
  Font.Height = -21;
  CreateDefaultEvents();
}

// Swaps width and height about a fixed corner: bottom left between horizontal and 90, top left
// between horizontal and 270. With left, top, right, bottom of 10, 100, 110, 120, turning from 0
// to 90 gives 10, 20, 30, 120. The old angle comes from the caller, not from Orientation, and a
// change between 0 and 180 keeps the rectangle.
void CKivraTextObject::ChangeOrientation(int oldAngle, int newAngle) {
  const int32_t w = Right - Left;
  const int32_t h = Bottom - Top;
  const bool fromHorizontal = oldAngle == 0 || oldAngle == 180;
  const bool toHorizontal = newAngle == 0 || newAngle == 180;
  if (fromHorizontal && newAngle == 90) {
    Top = Bottom - w;
    Right = Left + h;
  } else if (fromHorizontal && newAngle == 270) {
    Right = Left + h;
    Bottom = Top + w;
  } else if (oldAngle == 90 && toHorizontal) {
    Top = Bottom - w;
    Right = Left + h;
  } else if (oldAngle == 90 && newAngle == 270) {
    // Equals a turn to horizontal followed by one to 270, so going through 0 gives the same place.
    // The rectangle 10, 20, 30, 120 becomes 10, 100, 30, 200. Bottom has to be computed from the
    // new Top.
    Top = Bottom - w;
    Bottom = Top + h;
  } else if (oldAngle == 270 && toHorizontal) {
    Right = Left + h;
    Bottom = Top + w;
  } else if (oldAngle == 270 && newAngle == 90) {
    // The reverse route by way of horizontal: Bottom is set first, and Top is then measured up
    // from it.
    Bottom = Top + w;
    Top = Bottom - h;
  }
  Orientation = newAngle;
}

// The transfer order is the archive format. The OriginalRect values of the XML form are not among
// the fields transferred here.
void CKivraTextObject::Serialize(platform::Archive& ar) {
  using namespace kwobjects;
  CKivraBaseObject::Serialize(ar);
  TransferVersion(ar);
  Transfer(ar, Text);
  Transfer(ar, NormalColor);
  Transfer(ar, HighlightColor);
  Transfer(ar, MouseDownColor);
  Transfer(ar, DisabledColor);
  Font.Serialize(ar);
  Transfer(ar, Alignment);
  Transfer(ar, Orientation);
  Transfer(ar, AutoSize);
  Transfer(ar, MouseOverSound);
  Transfer(ar, MouseOverSndMode);
  Transfer(ar, MouseClickSound);
  Transfer(ar, MouseClickSndMode);
}

bool CKivraTextObject::WriteXml(CXmlDocument& doc) {
  if (!CKivraBaseObject::WriteXml(doc)) return false;
  kwobjects::AddAndEnter(doc, "Text");
  XmlWriteString(doc, "Body", Text);
  XmlWriteDword(doc, "NormalColor", NormalColor);
  XmlWriteDword(doc, "HighlightColor", HighlightColor);
  XmlWriteDword(doc, "MouseDownColor", MouseDownColor);
  XmlWriteDword(doc, "DisabledColor", DisabledColor);
  // The font's values go straight into "Text", without an element of their own, and ReadXml reads
  // them at the same point.
  if (!Font.WriteXml(doc)) return false;
  XmlWriteInt(doc, "Alignment", Alignment);
  XmlWriteInt(doc, "Orientation", Orientation);
  XmlWriteInt(doc, "AutoSize", AutoSize);
  XmlWriteInt(doc, "MouseOverSndMode", MouseOverSndMode);
  XmlWriteString(doc, "MouseOverSound", MouseOverSound);
  XmlWriteInt(doc, "MouseClickSndMode", MouseClickSndMode);
  XmlWriteString(doc, "MouseClickSound", MouseClickSound);
  kwobjects::AddAndEnter(doc, "OriginalRect");
  XmlWriteInt(doc, "Top", OriginalTop);
  XmlWriteInt(doc, "Bottom", OriginalBottom);
  XmlWriteInt(doc, "Left", OriginalLeft);
  XmlWriteInt(doc, "Right", OriginalRight);
  doc.LeaveElement();
  doc.LeaveElement();
  doc.LeaveElement();
  return true;
}

bool CKivraTextObject::ReadXml(CXmlDocument& doc) {
  if (!CKivraBaseObject::ReadXml(doc)) return false;
  if (kwobjects::EnterChildFromStart(doc, "Text")) {
    XmlReadString(doc, "Body", Text);
    XmlReadDword(doc, "NormalColor", NormalColor);
    XmlReadDword(doc, "HighlightColor", HighlightColor);
    XmlReadDword(doc, "MouseDownColor", MouseDownColor);
    XmlReadDword(doc, "DisabledColor", DisabledColor);
    Font.ReadXml(doc);
    XmlReadInt(doc, "Alignment", Alignment);
    XmlReadInt(doc, "Orientation", Orientation);
    XmlReadInt(doc, "AutoSize", AutoSize);
    XmlReadInt(doc, "MouseOverSndMode", MouseOverSndMode);
    XmlReadString(doc, "MouseOverSound", MouseOverSound);
    XmlReadInt(doc, "MouseClickSndMode", MouseClickSndMode);
    // "OriginalRect" is sought after "MouseClickSound", where the writer puts it; missing
    // values become 0.
    XmlReadString(doc, "MouseClickSound", MouseClickSound);
    // Cleared only when "Text" is found; without that element the four values stay as they were.
    OriginalLeft = OriginalTop = OriginalRight = OriginalBottom = 0;
    if (kwobjects::EnterNextChild(doc, "OriginalRect")) {
      XmlReadLong(doc, "Top", OriginalTop);
      XmlReadLong(doc, "Bottom", OriginalBottom);
      XmlReadLong(doc, "Left", OriginalLeft);
      XmlReadLong(doc, "Right", OriginalRight);
      doc.LeaveElement();
    }
    doc.LeaveElement();
  }
  doc.LeaveElement();
  return true;
}

STextFont CKivraTextObject::ToTextFont(const CQXFont& font) { return kwobjects::ToTextFont(font); }

void CKivraTextObject::Draw(wxWindow* viewWnd, wxDC* dc, int arg1, int arg2) {
  if (!VisibleAtDesignTime || !dc || !dc->IsOk()) return;
  if (!MaintainAspectRatio) MaintainAspectRatio = 1;
  const COLORREF colour = Enabled ? NormalColor : DisabledColor;
  // The font counts in tenths of a degree, so 90 becomes 900. This is set before the font is
  // created and before it enters the drawing key.
  Font.Orientation = Orientation * 10;
  const wxFont oldFont = dc->GetFont();
  dc->SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  dc->SetFont(CreateTextFont(ToTextFont(Font)));
  dc->SetTextForeground(kwobjects::ToWxColour(colour));

  STextRect r{Left, Top, Right, Bottom};
  CalcMultilineTextRect(Text, Font.Height, Font.Weight, Font.Italic, Font.Underline,
                        Font.StrikeOut, Font.CharacterSet, Font.FontName, *dc, r,
                        Font.Orientation, true);
  // Even an empty text gets a rectangle of at least 5 by 5.
  const int w = std::max(5, r.Width()), h = std::max(5, r.Height());
  // Drawing changes the object itself: its rectangle now follows the text, so code that reads the
  // bounds after a Draw may see new values.
  SizeForOrientation(Orientation, w, h, Left, Top, Right, Bottom);
  // These two matter for angles that SizeForOrientation does not handle; the four it handles
  // already have sides of at least 5.
  if (Right - Left < 5) Right = Left + 5;
  if (Bottom - Top < 5) Bottom = Top + 5;

  unsigned format = DT_NOPREFIX | DT_EXPANDTABS;
  if (Alignment == 1) format |= DT_CENTER;
  else if (Alignment == 2) format |= DT_RIGHT;
  const std::vector<std::string> lines = LabelLines(Text);
  std::vector<int> lengths(lines.size(), 0);
  const bool vertical = Orientation == 90 || Orientation == 270;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    STextRect m{Left, Top, Right, Bottom};
    // Measures each line with the routine and flags used for drawing, as the result may exceed the
    // first measurement. PaintLines needs these lengths for alignment; empty lines keep 0 and are
    // skipped there.
    DrawFormattedText(*dc, lines[i], m, format | DT_CALCRECT | DT_NOCLIP);
    lengths[i] = m.Width();
    // Taken afresh for each line, because an earlier line may already have enlarged the rectangle.
    const int extent = vertical ? Bottom - Top : Right - Left;
    if (lengths[i] <= extent) continue;
    // Growth goes away from the fixed edge. At 180 with Right = 300 and Left = 200, a line of 108
    // moves Left to 192. Afterwards no line is longer than the rectangle, so the free space in
    // PaintLines is not negative.
    if (Orientation == 0) Right = Left + lengths[i];
    else if (Orientation == 180) Left = Right - lengths[i];
    else if (vertical) Bottom = Top + lengths[i];
  }

  format |= DT_NOCLIP;
  // Kept with room around the rectangle: the lines start a pixel or two outside it.
  const int room = std::max(4, std::abs(Font.Height));
  kwobjects::CDrawKey key;
  // The key must cover whatever changes the picture. A new setting used by PaintLines has to be
  // added here, or an old picture could be shown for it.
  key << std::string_view("label") << Text << Font << colour << Alignment << Orientation
      << format;
  m_kept.Draw(*dc, wxRect(Left, Top, Right - Left, Bottom - Top).Inflate(room), key.Get(),
              [&](wxDC& into) { PaintLines(into, lines, lengths, format); });
  dc->SetFont(oldFont.IsOk() ? oldFont : wxNullFont);
}

void CKivraTextObject::PaintLines(wxDC& dc, const std::vector<std::string>& lines,
                                  const std::vector<int>& lengths, unsigned format) const {
  const int W = Right - Left, H = Bottom - Top, n = int(lines.size());
  if (Orientation == 0) {
    // Both edges move by 2, so the text is shifted without changing the width it is aligned in.
    STextRect t{Left + 2, Top, Right + 2, Bottom};
    DrawFormattedText(dc, Text, t, format);
  } else if (Orientation == 90 || Orientation == 180 || Orientation == 270) {
    // Each line is drawn turned about the corner where its text starts.
    const int step = (Orientation == 180 ? H : W) / n;
    for (int i = 0; i < n; ++i) {
      if (lines[size_t(i)].empty()) continue;
      const int m = lengths[size_t(i)];
      int x = 0, y = 0;
      if (Orientation == 90) {
        // At 90 the text runs upwards from the bottom and further lines follow to the right. With
        // H = 120 and a line of 80, centring starts it 20 pixels higher and right alignment 40.
        x = Left - 1 + i * step;
        y = Bottom - 2;
        if (Alignment == 1) y -= (H - m) / 2;
        else if (Alignment == 2) y -= H - m;
      } else if (Orientation == 180) {
        // At 180 the text starts at the right edge and runs left, with further lines stacked
        // upwards.
        x = Right;
        y = Bottom - i * step;
        if (Alignment == 1) x -= (W - m) / 2;
        else if (Alignment == 2) x -= W - m;
      } else {
        // At 270 the text runs down from the top and further lines follow to the left, so
        // alignment adds to y instead of subtracting.
        x = Right - 1 - i * step;
        y = Top + 2;
        if (Alignment == 1) y += (H - m) / 2;
        else if (Alignment == 2) y += H - m;
      }
      DrawTurnedTextLine(dc, lines[size_t(i)], x, y, Orientation, format);
    }
  }
}

// Computes the rectangle without changing the label, and returns the current one when nothing can
// be measured. The corners kept differ from those in Draw: 90 holds the bottom left and 180 the
// top left. A text of 120 by 20 at 90, with Left = 10 and Bottom = 300, gives 10, 180, 30, 300.
STextRect CKivraTextObject::CalcTextSize() const {
  STextRect out{Left, Top, Right, Bottom};
  auto dc = MakeMeasuringDC();
  if (!dc) return out;
  STextRect r = out;
  CalcMultilineTextRect(Text, Font.Height, Font.Weight, Font.Italic, Font.Underline,
                        Font.StrikeOut, Font.CharacterSet, Font.FontName, *dc, r, 0, true);
  const int w = std::max(5, r.Width()), h = std::max(5, r.Height());
  switch (Orientation) {
    case 0:
    case 180: out = {Left, Top, Left + w, Top + h}; break;
    case 90: out = {Left, Bottom - w, Left + h, Bottom}; break;
    case 270: out = {Left, Top, Left + h, Top + w}; break;
    default: break;
  }
  return out;
}

void CKivraTextObject::AutoSizeToText() {
  auto dc = MakeMeasuringDC();
  if (!dc) return;
  STextRect r{Left, Top, Right, Bottom};
  CalcMultilineTextRect(Text, Font.Height, 0, Font.Italic, Font.Underline, Font.StrikeOut,
                        Font.CharacterSet, Font.FontName, *dc, r, 0, true);
  // Uses the same fixed edges as Draw, so a Draw that follows does not move the label to another
  // anchor.
  SizeForOrientation(Orientation, std::max(5, r.Width()), std::max(5, r.Height()), Left, Top,
                     Right, Bottom);
}

static void FitLabelFont(CKivraTextObject& label, bool toWidth, int flag) {
  const int32_t L = label.Left, T = label.Top, R = label.Right, B = label.Bottom;
  const int32_t W = R - L, H = B - T;
  const int o = label.Orientation;
  // Other angles leave both the font and the rectangle untouched.
  if (o != 0 && o != 90 && o != 180 && o != 270) return;
  auto dc = MakeMeasuringDC();
  if (!dc) return;
  const bool horizontal = o == 0 || o == 180;
  // The fitting works on unturned text, so a vertical label's sides are swapped first. A label 30
  // wide and 200 high at 90 becomes 200 wide and 30 high, and fitting it to its width means
  // fitting the text to a height of 30.
  STextRect r = horizontal ? STextRect{L, T, R, B} : STextRect{L, T, L + H, T + W};
  const STextRect anchor{L, T, R, B};
  STextFont f = CKivraTextObject::ToTextFont(label.Font);
  // A vertical label's width is its text's height, and the other way round.
  const bool byWidth = horizontal == toWidth;
  label.Font.Height = byWidth ? ScaleFontToRectWidth(f, r, label.Text, anchor, *dc, flag != 0)
                              : ScaleFontToRectHeight(f, r, label.Text, anchor, *dc, flag != 0);
  // Read after the scaling call, since the rectangle is then taken from r; for vertical labels the
  // sides are swapped back below.
  const int rw = r.Width(), rh = r.Height();
  switch (o) {
    case 0: label.Right = L + rw, label.Bottom = T + rh; break;
    case 90: label.Right = L + rh, label.Bottom = T + rw; break;
    // Labels at 180 and 270 keep their right edge, the others their left, in agreement with
    // SizeForOrientation.
    case 180: label.Left = R - rw, label.Bottom = T + rh; break;
    case 270: label.Left = R - rh, label.Bottom = T + rw; break;
  }
}

void CKivraTextObject::FitFontToWidth(int flag) { FitLabelFont(*this, true, flag); }
void CKivraTextObject::FitFontToHeight(int flag) { FitLabelFont(*this, false, flag); }
