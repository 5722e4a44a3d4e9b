// Formatted text drawing, multi-line measuring and fitting fonts to rectangles.
#include <cstring>
#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "foundation/TextDraw.h"
#include "tests/common/GuiTest.h"

namespace {

// A white canvas with a 20-pixel font selected and black text.
struct SCanvas {
  wxBitmap bmp{400, 200, 24};
  wxMemoryDC dc{bmp};
  SCanvas() {
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    STextFont f;
    f.Height = -20;
    dc.SetFont(CreateTextFont(f));
    dc.SetTextForeground(*wxBLACK);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  }
  int Width(const char* s) { return GetTextExtentPoint(dc, s).x; }
  int LineHeight() { return dc.GetCharHeight(); }
  // Bounding box of the dark pixels, (-1...) when there are none.
  wxRect Ink() {
    dc.SelectObject(wxNullBitmap);
    const wxImage img = bmp.ConvertToImage();
    dc.SelectObject(bmp);
    int l = img.GetWidth(), t = img.GetHeight(), r = -1, b = -1;
    for (int y = 0; y < img.GetHeight(); ++y)
      for (int x = 0; x < img.GetWidth(); ++x)
        if (img.GetRed(x, y) < 128) {
          l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
        }
    return r < 0 ? wxRect(-1, -1, 0, 0) : wxRect(l, t, r - l + 1, b - t + 1);
  }
};

}  // namespace

TEST(TextDraw, CalcRectMeasuresLinesAndWraps) {
  KW_REQUIRE_DISPLAY();
  SCanvas c;
  const int lh = c.LineHeight();

  STextRect r{10, 10, 300, 10};
  EXPECT_EQ(DrawFormattedText(c.dc, "ab\r\nabcdef", r, DT_CALCRECT | DT_NOPREFIX), 2 * lh);
  EXPECT_EQ(r, (STextRect{10, 10, 10 + c.Width("abcdef"), 10 + 2 * lh}));

  // Word break: the rectangle holds "aaa bbb" but not a third word.
  const int twoWords = c.Width("aaa bbb");
  r = {0, 0, twoWords + 2, 0};
  EXPECT_EQ(DrawFormattedText(c.dc, "aaa bbb ccc", r, DT_CALCRECT | DT_WORDBREAK), 2 * lh);
  EXPECT_EQ(r.right, twoWords);
  // A word wider than the rectangle keeps its line.
  r = {0, 0, 5, 0};
  DrawFormattedText(c.dc, "abcdefgh", r, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_EQ(r.right, c.Width("abcdefgh"));
  EXPECT_EQ(r.bottom, lh);
  // Single line ignores line breaks.
  r = {0, 0, 5, 0};
  EXPECT_EQ(DrawFormattedText(c.dc, "ab\ncd", r, DT_CALCRECT | DT_SINGLELINE), lh);
  EXPECT_EQ(r.right, c.Width("abcd"));
  // Tabs expand to stops of eight average characters.
  const int stop = 8 * c.dc.GetCharWidth();
  r = {0, 0, 0, 0};
  DrawFormattedText(c.dc, "a\tb", r, DT_CALCRECT | DT_EXPANDTABS | DT_SINGLELINE);
  EXPECT_EQ(r.right, stop + c.Width("b"));
  // Prefix characters are dropped unless asked not to.
  r = {0, 0, 0, 0};
  DrawFormattedText(c.dc, "&&a&b", r, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(r.right, c.Width("&ab"));
  r = {0, 0, 0, 0};
  EXPECT_EQ(DrawFormattedText(c.dc, "", r, DT_CALCRECT), 0);
  EXPECT_EQ(r, (STextRect{0, 0, 0, 0}));
}

// A long paragraph breaks where measuring each piece's whole rest breaks it: the same lines,
// each as wide as the rest's own measure says, at widths from a word to most of the text.
TEST(TextDraw, LongParagraphBreaksAsEachPieceMeasuredWhole) {
  KW_REQUIRE_DISPLAY();
  SCanvas c;
  std::string text;
  const char* words[] = {"a", "fox", "jumps", "over", "the", "lazy", "dog.", "Quick", "mm",
                         "wwwwwwwwwwwwwwww", "i", "brown"};
  for (int i = 0; i < 90; ++i) text += std::string(i ? " " : "") + words[(i * 7 + i / 3) % 12];
  text += "   tail  end";
  for (int width = 30; width < 900; width += 53) {
    // The reference: every piece measures all that is left of the text.
    std::vector<STextLine> expected;
    wxString rest = wxString::FromUTF8(text);
    while (!rest.empty()) {
      wxArrayInt pos;
      c.dc.GetPartialTextExtents(rest, pos);
      size_t take = 0, i = 0;
      while (i < rest.length()) {
        size_t end = i;
        while (end < rest.length() && rest[end] != ' ') ++end;
        if (end > 0 && pos[end - 1] > width && take > 0) break;
        take = end;
        i = end;
        while (i < rest.length() && rest[i] == ' ') ++i;
      }
      if (pos.back() <= width) take = rest.length();
      expected.push_back({rest.Left(take).utf8_string(), pos[take - 1]});
      size_t next = take;
      while (next < rest.length() && rest[next] == ' ') ++next;
      rest = rest.Mid(next);
    }
    const std::vector<STextLine> got =
        LayoutFormattedText(c.dc, text, width, DT_WORDBREAK | DT_NOPREFIX);
    ASSERT_EQ(got.size(), expected.size()) << "width " << width;
    for (size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(got[k].text, expected[k].text) << "width " << width << " line " << k;
      EXPECT_EQ(got[k].width, expected[k].width) << "width " << width << " line " << k;
    }
  }
}

TEST(TextDraw, AlignsAndClipsToTheRectangle) {
  KW_REQUIRE_DISPLAY();
  struct Case {
    unsigned format;
    int expectLeft;  // -1: centred
  };
  const int w = SCanvas().Width("MMM");
  for (const Case& k : {Case{DT_LEFT, 50}, Case{DT_RIGHT, 350 - w}, Case{DT_CENTER, -1}}) {
    SCanvas c;
    STextRect r{50, 20, 350, 100};
    DrawFormattedText(c.dc, "MMM", r, k.format | DT_SINGLELINE | DT_VCENTER);
    const wxRect ink = c.Ink();
    const int left = k.expectLeft < 0 ? 50 + (300 - w) / 2 : k.expectLeft;
    EXPECT_NEAR(ink.x, left, 3) << k.format;
    EXPECT_NEAR(ink.y + ink.height / 2, 60, c.LineHeight() / 2) << "vertically centred";
  }
  // Clipped to the rectangle unless DT_NOCLIP.
  SCanvas c;
  STextRect r{50, 20, 60, 100};
  DrawFormattedText(c.dc, "MMMMMMMM", r, DT_SINGLELINE);
  EXPECT_LE(c.Ink().GetRight(), 59);
  DrawFormattedText(c.dc, "MMMMMMMM", r, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(c.Ink().GetRight(), 70);
}

namespace {

// The pixels where two drawings differ, (-1...) when they are the same.
wxRect Difference(const wxImage& a, const wxImage& b) {
  int l = a.GetWidth(), t = a.GetHeight(), r = -1, bm = -1;
  for (int y = 0; y < a.GetHeight(); ++y)
    for (int x = 0; x < a.GetWidth(); ++x)
      if (a.GetRed(x, y) != b.GetRed(x, y)) {
        l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), bm = std::max(bm, y);
      }
  return r < 0 ? wxRect(-1, -1, 0, 0) : wxRect(l, t, r - l + 1, bm - t + 1);
}

}  // namespace

// Lines go to the DC's graphics context directly: every pixel must be the toolkit's own
// DrawText's, in colour, with a transparent or a solid text background, tabs included.
TEST(TextDraw, LinesDrawTheToolkitsOwnPixels) {
  KW_REQUIRE_DISPLAY();
  struct Case {
    const char* text;
    int mode;
  };
  for (const Case& k : {Case{"Button 12 gij", wxBRUSHSTYLE_TRANSPARENT},
                        Case{"Image: missing.png", wxBRUSHSTYLE_SOLID},
                        Case{"a\tb", wxBRUSHSTYLE_TRANSPARENT}}) {
    SCanvas ours, toolkit;
    for (SCanvas* c : {&ours, &toolkit}) {
      c->dc.SetBrush(wxBrush(wxColour(40, 90, 200)));
      c->dc.DrawRectangle(0, 0, 400, 200);
      c->dc.SetTextForeground(wxColour(230, 200, 20));
      c->dc.SetTextBackground(*wxWHITE);
      c->dc.SetBackgroundMode(k.mode);
    }
    STextRect r{13, 17, 390, 190};
    DrawFormattedText(ours.dc, k.text, r, DT_SINGLELINE | DT_EXPANDTABS | DT_NOPREFIX);
    const std::string text = k.text;
    const size_t tab = text.find('\t');
    if (tab == std::string::npos) {
      toolkit.dc.DrawText(text, 13, 17);
    } else {
      toolkit.dc.DrawText(text.substr(0, tab), 13, 17);
      toolkit.dc.DrawText(text.substr(tab + 1), 13 + 8 * toolkit.dc.GetCharWidth(), 17);
    }
    ours.dc.SelectObject(wxNullBitmap);
    toolkit.dc.SelectObject(wxNullBitmap);
    const wxImage a = ours.bmp.ConvertToImage(), b = toolkit.bmp.ConvertToImage();
    EXPECT_EQ(std::memcmp(a.GetData(), b.GetData(), size_t(a.GetWidth()) * a.GetHeight() * 3), 0)
        << k.text;
  }
}

// A line drawn again is drawn from what was laid out before: after the page moved under it, in
// another font or colour, turned or styled, it must still be the toolkit's own pixels.
TEST(TextDraw, RedrawnLinesStayTheToolkitsOwnPixels) {
  KW_REQUIRE_DISPLAY();
  struct Case {
    bool underline, strikeOut, bold;
    int height;
    double angle;
    wxColour colour;
  };
  const Case cases[] = {
      {false, false, false, -20, 0, *wxBLACK},
      {false, false, false, -13, 0, wxColour(230, 200, 20)},  // same text, other font and colour
      {true, false, false, -20, 0, *wxBLACK},
      {false, true, true, -20, 0, wxColour(200, 0, 0)},
      {false, false, false, -20, 90, *wxBLACK},
      {true, false, false, -16, 270, wxColour(0, 120, 0)},
  };
  const wxPoint origins[] = {{0, 0}, {37, -11}, {-5, 23}};
  for (const Case& k : cases) {
    STextFont f;
    f.Height = k.height;
    f.Underline = k.underline;
    f.StrikeOut = k.strikeOut;
    f.Weight = k.bold ? 700 : 400;
    for (const wxPoint& origin : origins) {
      SCanvas ours, toolkit;
      for (SCanvas* c : {&ours, &toolkit}) {
        c->dc.SetBrush(wxBrush(wxColour(40, 90, 200)));
        c->dc.DrawRectangle(0, 0, 400, 200);
        c->dc.SetDeviceOrigin(origin.x, origin.y);
        c->dc.SetFont(CreateTextFont(f));
        c->dc.SetTextForeground(k.colour);
      }
      const char* text = "Label 42 gij";
      if (k.angle == 0) {
        STextRect r{30, 60, 390, 190};
        DrawFormattedText(ours.dc, text, r, DT_SINGLELINE | DT_NOPREFIX);
        toolkit.dc.DrawText(text, 30, 60);
      } else {
        DrawTurnedTextLine(ours.dc, text, 150, 150, k.angle, DT_NOPREFIX);
        toolkit.dc.DrawRotatedText(text, 150, 150, k.angle);
      }
      ours.dc.SelectObject(wxNullBitmap);
      toolkit.dc.SelectObject(wxNullBitmap);
      const wxImage a = ours.bmp.ConvertToImage(), b = toolkit.bmp.ConvertToImage();
      EXPECT_EQ(std::memcmp(a.GetData(), b.GetData(), size_t(a.GetWidth()) * a.GetHeight() * 3),
                0)
          << "height " << k.height << " angle " << k.angle << " underline " << k.underline
          << " origin " << origin.x << "," << origin.y;
    }
  }
}

TEST(TextDraw, PrefixUnderlinesTheMarkedCharacterOnly) {
  KW_REQUIRE_DISPLAY();
  struct Case {
    const char* text;
    unsigned format;
    const char* plain;  // drawn with DT_NOPREFIX, it looks the same but for the underline
    int line;           // -1: no underline
    const char* shown;  // the drawn line holding the underline
    const char* before;
  };
  const unsigned one = DT_SINGLELINE;
  const unsigned wrap = DT_WORDBREAK;
  const STextRect rect{50, 20, 350, 120};
  const int threeWords = SCanvas().Width("aaa bbb");
  const Case cases[] = {
      {"H&allo", one | DT_LEFT, "Hallo", 0, "Hallo", "H"},
      {"H&allo", one | DT_CENTER, "Hallo", 0, "Hallo", "H"},
      {"H&allo", one | DT_RIGHT, "Hallo", 0, "Hallo", "H"},
      {"&a&b", one, "ab", 0, "ab", "a"},  // the last one counts
      {"aaa bbb m&oon", wrap | DT_CENTER, "aaa bbb moon", 1, "moon", "m"},
      {"aaa bbb m&oon", wrap | DT_RIGHT, "aaa bbb moon", 1, "moon", "m"},
      {"a&&b", one, "a&b", -1, "", ""},
      {"Hallo&", one, "Hallo", -1, "", ""},
      {"H&allo", one | DT_NOPREFIX, "H&allo", -1, "", ""},
  };
  for (const Case& k : cases) {
    SCanvas drawn, plain;
    STextRect r = rect;
    if (k.format & DT_WORDBREAK) r.right = r.left + threeWords + 2;
    STextRect r2 = r;
    DrawFormattedText(drawn.dc, k.text, r, k.format);
    DrawFormattedText(plain.dc, k.plain, r2, (k.format & ~DT_NOPREFIX) | DT_NOPREFIX);
    drawn.dc.SelectObject(wxNullBitmap);
    plain.dc.SelectObject(wxNullBitmap);
    const wxRect diff = Difference(drawn.bmp.ConvertToImage(), plain.bmp.ConvertToImage());
    drawn.dc.SelectObject(drawn.bmp);
    if (k.line < 0) {
      EXPECT_EQ(diff.x, -1) << k.text << " " << k.format;
      continue;
    }
    const int lineWidth = drawn.Width(k.shown);
    int x = r.left;
    if (k.format & DT_CENTER) x = r.left + (r.Width() - lineWidth) / 2;
    else if (k.format & DT_RIGHT) x = r.right - lineWidth;
    const std::string through = std::string(k.before) + k.shown[strlen(k.before)];
    EXPECT_EQ(diff.x, x + drawn.Width(k.before)) << k.text << " " << k.format;
    EXPECT_EQ(diff.GetRight(), x + drawn.Width(through.c_str()) - 1) << k.text << " " << k.format;
    EXPECT_EQ(diff.height, 1) << k.text;
    wxCoord w = 0, h = 0, descent = 0;
    drawn.dc.GetTextExtent("x", &w, &h, &descent);
    const int baseline = r.top + k.line * drawn.LineHeight() + h - descent;
    EXPECT_NEAR(diff.y, baseline + 1, 1) << k.text << " " << k.format;
  }

  // Clipped like the text, and measuring draws nothing.
  SCanvas c;
  STextRect narrow{50, 20, 50 + c.Width("MM"), 120};
  DrawFormattedText(c.dc, "MMMM&M", narrow, DT_SINGLELINE);
  EXPECT_LE(c.Ink().GetRight(), narrow.right - 1);
  SCanvas calc;
  STextRect measured = rect;
  DrawFormattedText(calc.dc, "H&allo", measured, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(calc.Ink().x, -1);
}

// A turned line carries its underline with it: at 90 degrees a one-pixel column beside the
// marked letter, right of the text's top edge by the ascent.
TEST(TextDraw, TurnedLineUnderlinesTheMarkedCharacter) {
  KW_REQUIRE_DISPLAY();
  const int x = 60, y = 180;
  SCanvas drawn, plain, none;
  DrawTurnedTextLine(drawn.dc, "H&allo", x, y, 90, 0);
  DrawTurnedTextLine(plain.dc, "Hallo", x, y, 90, DT_NOPREFIX);
  DrawTurnedTextLine(none.dc, "H&&allo", x, y, 90, 0);
  const int before = drawn.Width("H"), through = drawn.Width("Ha");
  wxCoord w = 0, h = 0, descent = 0;
  drawn.dc.GetTextExtent("x", &w, &h, &descent);
  for (SCanvas* c : {&drawn, &plain, &none}) c->dc.SelectObject(wxNullBitmap);
  const wxImage plainImage = plain.bmp.ConvertToImage();
  const wxRect diff = Difference(drawn.bmp.ConvertToImage(), plainImage);
  EXPECT_EQ(diff.width, 1);
  EXPECT_NEAR(diff.x, x + h - descent + 1, 1);
  EXPECT_NEAR(diff.y, y - through, 1);
  EXPECT_NEAR(diff.GetBottom(), y - before, 1);
  // "&&" is a literal ampersand: more ink than the plain text, but no lone column of it.
  EXPECT_NE(Difference(none.bmp.ConvertToImage(), plainImage).width, 1);
}

TEST(TextDraw, CalcMultilineTextRectAddsMargins) {
  KW_REQUIRE_DISPLAY();
  SCanvas c;
  STextFont f;
  f.Height = -20;
  const int lh = c.LineHeight();
  const wxSize ownFont = c.dc.GetFont().GetPixelSize();
  STextRect r{10, 20, 0, 0};
  CalcMultilineTextRect("ab\nabcdef", -20, 400, false, false, false, 0, "Arial", c.dc, r, 0, true);
  EXPECT_EQ(r, (STextRect{10, 20, 10 + c.Width("abcdef") + 6, 20 + 2 * lh + 6}));
  // A final line feed adds an empty line.
  r = {0, 0, 0, 0};
  CalcMultilineTextRect("ab\n", -20, 400, false, false, false, 0, "Arial", c.dc, r, 0, false);
  EXPECT_EQ(r.bottom, 2 * lh + 6);
  r = {0, 0, 0, 0};
  CalcMultilineTextRect("\n", -20, 400, false, false, false, 0, "Arial", c.dc, r, 0, true);
  EXPECT_EQ(r, (STextRect{0, 0, 6, 12}));
  r = {3, 4, 0, 0};
  CalcMultilineTextRect("", -20, 400, false, false, false, 0, "Arial", c.dc, r, 0, true);
  EXPECT_EQ(r, (STextRect{3, 4, 8, 9}));
  // Measuring with a created font leaves the dc's own font in place.
  EXPECT_EQ(c.dc.GetFont().GetPixelSize(), ownFont);
}

TEST(TextDraw, ScalingFitsTheFontAndKeepsTheReferenceEdges) {
  KW_REQUIRE_DISPLAY();
  SCanvas c;
  const std::string text = "Hello\nWide world";
  // Growing to a wider rectangle.
  STextFont f;
  f.Height = -10;
  STextRect r{100, 50, 300, 60};
  const STextRect ref = r;
  const int32_t h = ScaleFontToRectWidth(f, r, text, ref, c.dc, false);
  EXPECT_EQ(h, f.Height);
  EXPECT_LT(h, -10);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.top, 50);
  EXPECT_NEAR(r.Width(), 200, 12) << "within a step or so of the target";

  // Shrinking with the right and bottom edges anchored (left and top differ from the reference).
  f.Height = -40;
  r = {150, 80, 300, 200};
  const int32_t h2 = ScaleFontToRectWidth(f, r, text, STextRect{0, 0, 300, 200}, c.dc, false);
  EXPECT_GT(h2, -40);
  EXPECT_EQ(r.right, 300);
  EXPECT_EQ(r.bottom, 200);

  // Shrinking never passes -1.
  f.Height = -20;
  r = {0, 0, 3, 3};
  EXPECT_EQ(ScaleFontToRectWidth(f, r, "A rather long text", r, c.dc, true), -1);
  f.Height = -20;
  r = {0, 0, 3, 3};
  EXPECT_EQ(ScaleFontToRectHeight(f, r, "A\nB\nC", r, c.dc, true), -1);
  f.Height = -20;
  r = {0, 0, 3, 3};
  EXPECT_EQ(FitFontToRectWidth(f, r, "A rather long text", c.dc, true), -1);

  // An empty text leaves the font alone.
  f.Height = -20;
  r = {7, 7, 100, 100};
  EXPECT_EQ(ScaleFontToRectHeight(f, r, "", r, c.dc, false), -1);
  EXPECT_EQ(f.Height, -20);
  EXPECT_EQ(r, (STextRect{7, 7, 12, 12}));
}

TEST(TextDraw, FittingGrowsOneStepPastTheWidth) {
  KW_REQUIRE_DISPLAY();
  SCanvas c;
  STextFont f;
  f.Height = -10;
  STextRect r{0, 0, 150, 10};
  const int32_t h = FitFontToRectWidth(f, r, "Fitting", c.dc, false);
  EXPECT_GT(r.Width(), 150);
  // One step smaller fits.
  STextRect check{0, 0, 0, 0};
  CalcMultilineTextRect("Fitting", h + 1, 400, false, false, false, 0, "Arial", c.dc, check, 0,
                        true);
  EXPECT_LE(check.Width(), 150);
  // Shrinking stops as soon as the text is narrower.
  f.Height = -60;
  r = {0, 0, 150, 10};
  FitFontToRectWidth(f, r, "Fitting", c.dc, true);
  EXPECT_LT(r.Width(), 150);
  EXPECT_GT(r.Width(), 100);
}

// Sizes found ahead on another thread are taken without measuring, so they too must be the
// toolkit's own; a font without a face is left to the main thread, which has the display.
TEST(TextDraw, SizesMeasuredAheadOnAThreadAreTheToolkitsOwn) {
  KW_REQUIRE_DISPLAY();
  KeepScreenFontMeasure();
  struct SCase {
    std::string face;
    int height;
    bool bold, italic;
  };
  std::vector<SCase> cases;
  for (const char* face : {"Arial", "DejaVu Sans", "Times New Roman", "No Such Face 123", ""})
    for (const bool bold : {false, true})
      for (const bool italic : {false, true})
        for (int h : {1, 5, 8, 11, 12, 13, 16, 19, 24, 27, 33, 40, 48, 64, 96})
          cases.push_back({face, h, bold, italic});
  auto infoOf = [](const SCase& c) {
    wxFontInfo info(wxSize(0, c.height));
    info.FaceName(c.face).Bold(c.bold).Italic(c.italic).Underlined(c.height % 3 == 0);
    return info;
  };
  std::vector<int> ahead(cases.size());
  std::thread([&] {
    for (size_t i = 0; i < cases.size(); ++i) ahead[i] = PointSizeMeasuredAhead(infoOf(cases[i]));
  }).join();
  for (size_t i = 0; i < cases.size(); ++i) {
    const SCase& c = cases[i];
    SCOPED_TRACE(testing::Message() << '"' << c.face << "\" " << c.height << (c.bold ? " bold" : "")
                                    << (c.italic ? " italic" : ""));
    if (c.face.empty()) {
      EXPECT_EQ(ahead[i], 0);
    } else if (c.height >= 8) {
      EXPECT_EQ(ahead[i], wxFont(infoOf(c)).GetPointSize());
    } else if (ahead[i] != 0) {
      EXPECT_EQ(ahead[i], wxFont(infoOf(c)).GetPointSize());
    }
  }
  // Found ahead, a description's font is the one FontOfPixelHeight measures for itself.
  STextFont f;
  f.FaceName = "Verdana";
  f.Height = -23;
  std::thread([&] { EXPECT_EQ(FindPixelFontSizesAhead({f, f}), 1u); }).join();
  EXPECT_EQ(FontOfPixelHeight(PixelFontInfo(f)).GetNativeFontInfoDesc(),
            wxFont(PixelFontInfo(f)).GetNativeFontInfoDesc());
}

// The quick search must give every page the font the toolkit's own search gives, or text would
// change size: compared over the heights pages use, for faces that exist, fall back or are
// empty, in each style.
TEST(TextDraw, FontOfPixelHeightIsTheToolkitsOwnFont) {
  KW_REQUIRE_DISPLAY();
  std::vector<int> heights;
  for (int h = 1; h <= 64; ++h) heights.push_back(h);
  for (int h : {72, 96, 120, 200}) heights.push_back(h);
  // The search starts from what the last font gave: also after a much larger one.
  for (int h = 61; h >= 1; h -= 6) heights.push_back(h);
  for (const char* face : {"Arial", "DejaVu Sans", "Verdana", "", "No Such Face 123"})
    for (const bool bold : {false, true})
      for (const bool italic : {false, true})
        for (int h : heights) {
          SCOPED_TRACE(testing::Message() << '"' << face << "\" " << h << (bold ? " bold" : "")
                                          << (italic ? " italic" : ""));
          wxFontInfo info(wxSize(0, h));
          info.FaceName(face).Bold(bold).Italic(italic).Underlined(h % 3 == 0).AntiAliased(h % 2);
          const wxFont theirs(info);
          const wxFont ours = FontOfPixelHeight(info);
          ASSERT_TRUE(ours.IsOk());
          EXPECT_EQ(ours.GetNativeFontInfoDesc(), theirs.GetNativeFontInfoDesc());
          EXPECT_EQ(ours.GetUnderlined(), theirs.GetUnderlined());
        }
}
