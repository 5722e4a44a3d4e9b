#pragma once
// Text drawing with the rules the design objects were laid out with: formatted text in a
// rectangle (single line, word break, tab expansion, alignment, prefix characters, measuring,
// clipping), multi-line measuring, and fitting a font's height to a rectangle.
//
// Font heights are the old logical units at 96 DPI: negative values give the character height,
// so a larger magnitude is a larger font. Faces are handed to the toolkit as they are; the
// font system substitutes an installed face when the named one is missing.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <wx/font.h>
#include <wx/gdicmn.h>

class wxDC;

// A rectangle with exclusive right and bottom edges.
struct STextRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  wxRect ToWx() const { return wxRect(left, top, right - left, bottom - top); }
  static STextRect FromWx(const wxRect& r) { return {r.x, r.y, r.x + r.width, r.y + r.height}; }
  bool operator==(const STextRect&) const = default;
};

// Format flags of DrawFormattedText, with the values stored files and plug-ins use.
enum : unsigned {
  DT_TOP = 0x0,
  DT_LEFT = 0x0,
  DT_CENTER = 0x1,
  DT_RIGHT = 0x2,
  DT_VCENTER = 0x4,
  DT_BOTTOM = 0x8,
  DT_WORDBREAK = 0x10,
  DT_SINGLELINE = 0x20,
  DT_EXPANDTABS = 0x40,
  DT_NOCLIP = 0x100,
  DT_CALCRECT = 0x400,
  DT_NOPREFIX = 0x800,
};

// What a font is made from.
struct STextFont {
  int32_t Height = -16;
  int32_t Weight = 400;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  uint8_t CharSet = 0;
  std::string FaceName = "Arial";
  bool AntiAlias = true;
  // Tenths of a degree counter-clockwise; the toolkit's fonts carry no angle, so callers that
  // draw turned text pass it to DrawTurnedTextLine.
  int32_t Escapement = 0;
};

// The toolkit font for a description (heights of either sign become pixel sizes; 0 is 16).
wxFont CreateTextFont(const STextFont& font);
// The font info in pixels that CreateTextFont gives FontOfPixelHeight for a description.
wxFontInfo PixelFontInfo(const STextFont& font);

// The font wxFont(info) makes for a font info given in pixels: the largest whole point size
// whose character height on the screen fits the pixel height. The toolkit finds it by halving
// and doubling from its default size, measuring each; this starts from the size the height
// suggests by the last font made and mostly measures two. An info in points is simply made.
wxFont FontOfPixelHeight(const wxFontInfo& info);
// Keeps, on the main thread, how the screen measures text (its font options), so that other
// threads can measure as FontOfPixelHeight does. Once is enough.
void KeepScreenFontMeasure();
// The point size FontOfPixelHeight gives info, measured on this thread (any thread) as the
// screen measures; 0 before KeepScreenFontMeasure, for an info without a face name (the toolkit
// picks its face through the display) or when no size fits.
int PointSizeMeasuredAhead(const wxFontInfo& info);
// Measures the descriptions' fonts ahead (PointSizeMeasuredAhead) for FontOfPixelHeight, which
// then takes their sizes without measuring. How many were measured.
size_t FindPixelFontSizesAhead(const std::vector<STextFont>& fonts);
// The search FontOfPixelHeight makes, for any measure: the largest whole size from 1 to
// largest for which fits holds, starting at guess (what is measured grows with the size, so
// the first fitting size below one that does not fit is the answer). 0 when none fits.
int LargestFittingSize(int guess, int largest, const std::function<bool(int)>& fits);

// The width of text and the line height of the selected font, as the old text-extent call
// gives them (tabs are not expanded).
wxSize GetTextExtentPoint(wxDC& dc, std::string_view text);

// Draws text into rect with the format flags; returns the height of the text drawn. With
// DT_CALCRECT nothing is drawn and rect's right and bottom become the extent of the text.
// Without DT_NOCLIP the drawing is clipped to rect. Text is UTF-8; lines end at "\n", "\r\n" or
// "\r" unless DT_SINGLELINE is set. Unless DT_NOPREFIX, "&&" shows as "&" and the character after
// a single "&" is underlined (the last one of each drawn line). Uses the dc's font, text colour
// and background mode.
int DrawFormattedText(wxDC& dc, std::string_view text, STextRect& rect, unsigned format);

// One line of text turned by angle degrees counter-clockwise about (x, y), its top-left corner
// before turning; tabs expand with DT_EXPANDTABS.
void DrawTurnedTextLine(wxDC& dc, std::string_view line, int x, int y, double angle,
                        unsigned format);

// The lines DrawFormattedText would draw for a width, with their widths; exposed for callers
// that lay out text themselves.
struct STextLine {
  std::string text;
  int width = 0;
};
std::vector<STextLine> LayoutFormattedText(wxDC& dc, std::string_view text, int width,
                                           unsigned format);

// Sets rect's right and bottom to the size of the text: widest line + 6 by the height of all
// lines + 6 (5 by 5 for an empty text). With createFont the font made of the arguments is used
// for measuring, else the dc's current font.
void CalcMultilineTextRect(std::string_view text, int32_t height, int32_t weight, bool italic,
                           bool underline, bool strikeOut, uint8_t charSet,
                           const std::string& faceName, wxDC& dc, STextRect& rect,
                           int32_t escapement, bool createFont);

// Change font.Height step by step until the widest line (ScaleFontToRectWidth) or the height of
// all lines (ScaleFontToRectHeight) fits rect, then size rect to the text: the edges that rect
// shares with reference stay, the opposite ones move. Return the final height; an empty text
// returns -1 with rect set to 5 by 5 and the font untouched.
int32_t ScaleFontToRectWidth(STextFont& font, STextRect& rect, std::string_view text,
                             const STextRect& reference, wxDC& dc, bool stopAtExact);
int32_t ScaleFontToRectHeight(STextFont& font, STextRect& rect, std::string_view text,
                              const STextRect& reference, wxDC& dc, bool stopAtExact);

// Grow (shrink false) or shrink the font until the measured text passes rect's width or height,
// then set rect's right and bottom to the measured size; return the final height.
int32_t FitFontToRectWidth(STextFont& font, STextRect& rect, std::string_view text, wxDC& dc,
                           bool shrink);
int32_t FitFontToRectHeight(STextFont& font, STextRect& rect, std::string_view text, wxDC& dc,
                            bool shrink);
