/*
 * Paints the white box, icon and message that stand in for an object's content. Draw lets
 * PrepareText turn Kind, Caption and FileFound into Message and IconIndex, then Paint renders
 * these inside Rect, straight onto the dc or through the picture the caller keeps. So Set, and
 * FileFound where it matters, must come before Draw. The icons are cut from one strip that is
 * painted in memory at its first use and then shared by all placeholders.
 */
#include "objects/ObjectPlaceholder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/image.h>
#include <wx/settings.h>

#include "foundation/KeptPicture.h"
#include "foundation/TextDraw.h"
#include "objects/DesignDocServices.h"
#include "objects/DesignObjectType.h"
#include "objects/ObjectDrawing.h"

namespace {

// One row per kind. The format must take exactly two strings, the title and then the caption,
// because PrepareText passes just those. The icon is an index into the strip and need not follow
// the row order: Flash is 3, video 2.
struct SKindText {
  int32_t kind;
  const char* title;
  int icon;
  const char* format;
};

constexpr const char* kNotFound = "%s: %s\n\nUnable to display object: File can not be located.";

constexpr SKindText kKinds[] = {
    {DOT_BUTTON, "Button Object", 0, "%s: %s\n\nError loading .btn file."},
    {DOT_IMAGE, "Image Object", 1, kNotFound},
    {DOT_FLASH, "Flash Object", 3, kNotFound},
    {DOT_VIDEO, "Video Object", 2, kNotFound},
    {DOT_WEB, "Web Object", 4, "%s: %s\n\nThis object does not show a preview at design time."},
    {DOT_PLUGIN, "Plugin Object", 5, "%s: %s\n\nUnable to display object: Plugin can not be loaded."},
};

// The icon strip, painted pixel by pixel so that it needs no display and no files.
class CStripPainter {
 public:
  explicit CStripPainter(wxImage& img) : m_img(img) {}
  void Select(int icon) { m_x0 = icon * CObjectPlaceholder::kIconSize; }
  // Coordinates are relative to the selected icon. The check keeps a shape inside its own cell: x
  // = 24 would be column 0 of the next icon and is dropped.
  void Put(int x, int y, uint32_t rgb) {
    if (x < 0 || y < 0 || x >= CObjectPlaceholder::kIconSize || y >= CObjectPlaceholder::kIconSize)
      return;
    m_img.SetRGB(m_x0 + x, y, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
  }
  // Right and bottom are exclusive: Fill(1, 6, 23, 7, c) paints the single row 6 from column 1 to
  // 22.
  void Fill(int l, int t, int r, int b, uint32_t rgb) {
    for (int y = t; y < b; ++y)
      for (int x = l; x < r; ++x) Put(x, y, rgb);
  }
  void Frame(int l, int t, int r, int b, uint32_t rgb) {
    Fill(l, t, r, t + 1, rgb);
    Fill(l, b - 1, r, b, rgb);
    Fill(l, t, l + 1, b, rgb);
    Fill(r - 1, t, r, b, rgb);
  }
  // Measures from pixel centres, hence the 0.5, which keeps discs symmetric: centre 12 with radius
  // 10 covers columns 2 to 21.
  void Disc(double cx, double cy, double radius, uint32_t rgb) {
    for (int y = 0; y < CObjectPlaceholder::kIconSize; ++y)
      for (int x = 0; x < CObjectPlaceholder::kIconSize; ++x)
        if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= radius) Put(x, y, rgb);
  }

 private:
  wxImage& m_img;
  int m_x0 = 0;
};

wxImage BuildIconStrip() {
  const int s = CObjectPlaceholder::kIconSize;
  wxImage img(s * CObjectPlaceholder::kIconCount, s, false);
  // The image is created without clearing its memory, so this fill is needed. Whatever no shape
  // covers stays in the mask colour and turns transparent in Paint.
  img.SetRGB(wxRect(0, 0, img.GetWidth(), s), 0xFF, 0x00, 0xFF);
  CStripPainter p(img);
  // 0 button: a raised grey button with a caption bar.
  p.Select(0);
  p.Fill(1, 6, 23, 18, 0xC0C0C0);
  p.Fill(1, 6, 23, 7, 0xFFFFFF);
  p.Fill(1, 6, 2, 18, 0xFFFFFF);
  p.Fill(1, 17, 23, 18, 0x404040);
  p.Fill(22, 6, 23, 18, 0x404040);
  p.Fill(6, 11, 18, 13, 0x000080);
  // 1 image: sky, sun and a green hill in a frame.
  p.Select(1);
  p.Fill(1, 3, 23, 21, 0x87CEEB);
  p.Disc(16.5, 8.5, 3, 0xFFD700);
  // The hill is drawn column by column. The integer division makes steps three pixels wide beside
  // a flat top: columns 7 to 11 start at row 13, column 22 at 13 + 13 / 3 = 17.
  for (int x = 1; x < 23; ++x) p.Fill(x, 13 + std::abs(x - 9) / 3, x + 1, 21, 0x228B22);
  p.Frame(1, 3, 23, 21, 0x404040);
  // 2 video: a film strip with sprocket holes.
  p.Select(2);
  p.Fill(1, 3, 23, 21, 0x202020);
  for (int x = 3; x < 22; x += 4) {
    p.Fill(x, 5, x + 2, 7, 0xFFFFFF);
    p.Fill(x, 17, x + 2, 19, 0xFFFFFF);
  }
  p.Fill(4, 9, 20, 15, 0x4169E1);
  // 3 Flash movie: a red tile with a white "f".
  p.Select(3);
  p.Fill(2, 2, 22, 22, 0xCC0000);
  p.Fill(10, 6, 13, 19, 0xFFFFFF);
  p.Fill(10, 5, 17, 8, 0xFFFFFF);
  p.Fill(7, 11, 16, 13, 0xFFFFFF);
  // 4 web browser: a blue globe with green land and a meridian.
  p.Select(4);
  p.Disc(12, 12, 10, 0x1E90FF);
  p.Disc(8, 9, 4, 0x32CD32);
  p.Disc(15, 16, 3.5, 0x32CD32);
  p.Fill(11, 2, 13, 22, 0xE0F0FF);
  p.Fill(2, 11, 22, 13, 0xE0F0FF);
  // 5 plug-in: an orange puzzle piece.
  p.Select(5);
  p.Fill(3, 7, 19, 21, 0xFF8C00);
  p.Disc(11, 5.5, 3.5, 0xFF8C00);
  p.Disc(20.5, 14, 3.5, 0xFF8C00);
  p.Frame(3, 7, 19, 21, 0x804000);
  return img;
}

}  // namespace

const wxImage& CObjectPlaceholder::GetIconStrip() {
  static const wxImage strip = BuildIconStrip();
  return strip;
}

// FileFound is not touched here, so a caller that knows the file exists sets it separately. A null
// rect leaves the earlier kind, rectangle and caption in place.
void CObjectPlaceholder::Set(int32_t kind, const wxRect* rect, const std::string& caption) {
  if (!rect) return;
  Kind = kind;
  Rect = *rect;
  Caption = caption;
}

// Takes the row of the current Kind. A kind without a row leaves Message and IconIndex as they
// were.
void CObjectPlaceholder::PrepareText() {
  for (const SKindText& k : kKinds) {
    if (k.kind != Kind) continue;
    const char* format = k.format;
    // The order matters: with live Flash off, a movie gets only its title and caption, whether or
    // not its file was found. The later cases replace the "can not be located" text once the file
    // is known to be there.
    if (Kind == DOT_FLASH && !DesignDoc().GetLiveFlash()) format = "%s: %s";
    else if (Kind == DOT_IMAGE && FileFound)
      format = "%s: %s\n\nUnable to display object: The file cannot be read.";
    else if (Kind == DOT_FLASH && FileFound)
      format = "%s: %s\n\nUnable to display object: The Flash player is not installed.";
    // The first call only measures, the second writes. "Flash Object" and "a.swf" with "%s: %s"
    // give n = 19, and the size passed next is 20 to make room for the terminating zero. A
    // negative result counts as an empty text.
    const int n = std::snprintf(nullptr, 0, format, k.title, Caption.c_str());
    std::string text(size_t(std::max(n, 0)), '\0');
    std::snprintf(text.data(), text.size() + 1, format, k.title, Caption.c_str());
    Message = text;
    IconIndex = k.icon;
    return;
  }
}

int CObjectPlaceholder::Draw(wxDC* dc) { return Draw(dc, nullptr); }

int CObjectPlaceholder::Draw(wxDC* dc, CKeptPicture* kept) {
  DC = dc;
  PrepareText();
  // The text is prepared before this test, so Message and IconIndex are up to date even when there
  // is nothing to paint on.
  if (!dc || !dc->IsOk()) return 1;
  if (!kept) {
    Paint(*dc);
    return 1;
  }
  // The system font's description is made again only when the font is another.
  static wxFont describedFont;
  static std::string description;
  const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  // Both statics are shared by all placeholders. On the first call describedFont is not yet valid,
  // which forces the description to be made.
  if (!describedFont.IsOk() || !font.IsSameAs(describedFont)) {
    describedFont = font;
    description = font.GetNativeFontInfoDesc().utf8_string();
  }
  // Caption and FileFound need no entry of their own, as Message already carries their effect.
  // Anything new that Paint comes to depend on belongs in the key, or an old picture could be
  // taken for a current one.
  kwobjects::CDrawKey key;
  key << std::string_view("placeholder") << Kind << Message << IconIndex
      << wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE) << description;
  kept->Draw(*dc, Rect, key.Get(), [this](wxDC& into) { Paint(into); });
  return 1;
}

void CObjectPlaceholder::Paint(wxDC& target) {
  wxDC* dc = &target;
  const wxPen oldPen = dc->GetPen();
  const wxBrush oldBrush = dc->GetBrush();
  const wxFont oldFont = dc->GetFont();
  const int oldMode = dc->GetBackgroundMode();
  const wxColour oldTextBackground = dc->GetTextBackground();
  // The message lies inside the white box: a white text background would only measure every
  // line once more to paint white over white.
  dc->SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);

  dc->SetBrush(*wxWHITE_BRUSH);
  dc->SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE), 1));
  dc->DrawRectangle(Rect);
  dc->SetPen(oldPen);
  const int left = Rect.x, top = Rect.y, right = Rect.x + Rect.width, bottom = Rect.y + Rect.height;
  // The top and left edges are drawn again with the pen the dc came with, over the button-face
  // frame.
  dc->DrawLine(left, top, right - 1, top);
  dc->DrawLine(left, top, left, bottom - 1);

  // The content keeps 4 pixels from each edge. A box 100 wide leaves 92 and a full icon, one 20
  // wide leaves 12 and squeezes the icon to that, and one of 8 or less shows none.
  STextRect inner{left + 4, top + 4, right - 4, bottom - 4};
  const int iconW = std::min(kIconSize, inner.Width());
  const int iconH = std::min(kIconSize, inner.Height());
  if (IconIndex >= 0 && IconIndex < kIconCount && iconW > 0 && iconH > 0) {
    auto make = [&](int w, int h) {
      wxImage icon =
          GetIconStrip().GetSubImage(wxRect(IconIndex * kIconSize, 0, kIconSize, kIconSize));
      // Nearest-neighbour scaling keeps the magenta exact. A blending filter would mix it into the
      // edge pixels, which the mask would then miss.
      if (w != kIconSize || h != kIconSize) icon.Rescale(w, h, wxIMAGE_QUALITY_NEAREST);
      icon.SetMaskColour(0xFF, 0x00, 0xFF);
      return wxBitmap(icon);
    };
    // Icons at their own size are made once; squeezed ones as needed.
    static wxBitmap fullSize[kIconCount];
    if (iconW == kIconSize && iconH == kIconSize) {
      if (!fullSize[IconIndex].IsOk()) fullSize[IconIndex] = make(kIconSize, kIconSize);
      dc->DrawBitmap(fullSize[IconIndex], inner.left, inner.top, true);
    } else {
      dc->DrawBitmap(make(iconW, iconH), inner.left, inner.top, true);
    }
  }

  // The icon's 24 pixels and a gap of 8. The shift is the same when the icon is squeezed or
  // absent.
  inner.left += 32;
  inner.top += 2;
  dc->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  dc->SetTextForeground(*wxBLACK);
  // DT_NOPREFIX keeps an ampersand in a file name from being read as a shortcut mark.
  DrawFormattedText(*dc, Message, inner, DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);

  // A dc that had no font set returns an invalid one, and wxNullFont then puts back its default.
  dc->SetFont(oldFont.IsOk() ? oldFont : wxNullFont);
  dc->SetPen(oldPen);
  dc->SetBrush(oldBrush);
  dc->SetBackgroundMode(oldMode);
  dc->SetTextBackground(oldTextBackground);
}
