#pragma once
#include <cstdint>
#include <string>

#include "platform/framework/RuntimeClass.h"

class CXmlDocument;
class wxFont;

// A font described the way the Windows font structure does, as the font dialog returns it.
struct SLogFont {
  int32_t lfHeight = 0;
  int32_t lfWidth = 0;
  int32_t lfEscapement = 0;
  int32_t lfOrientation = 0;
  int32_t lfWeight = 0;
  uint8_t lfItalic = 0;
  uint8_t lfUnderline = 0;
  uint8_t lfStrikeOut = 0;
  uint8_t lfCharSet = 0;
  uint8_t lfOutPrecision = 0;
  uint8_t lfClipPrecision = 0;
  uint8_t lfQuality = 0;
  uint8_t lfPitchAndFamily = 0;
  std::string lfFaceName;
};

// The font of every design object that shows text, held by value.
class CQXFont : public platform::Object {
  KW_DECLARE_SERIAL(CQXFont)

 public:
  CQXFont() = default;
  CQXFont(const CQXFont&) = default;
  CQXFont& operator=(const CQXFont&) = default;

  // Version, Height, Weight, the three style bytes, CharacterSet, FontName, AntiAlias;
  // Orientation is not stored.
  void Serialize(platform::Archive& ar) override;
  // Adds "FontData" under the current element (Orientation is not written).
  [[nodiscard]] bool WriteXml(CXmlDocument& doc) const;
  // Reads "FontData" as the current child or sought among the current element's children;
  // false, changing nothing, when there is none. Missing values keep theirs.
  bool ReadXml(CXmlDocument& doc);

  // Builds the matching font for design-time drawing; false (font untouched) for null.
  bool CreateGdiFont(wxFont* font) const;
  // Fills the structure; returns the bytes filled, 0 for null.
  int GetLogFont(SLogFont* logFont) const;
  // Copies from the structure (null does nothing); AntiAlias becomes 1, as the structure
  // carries no such choice.
  void SetFromLogFont(const SLogFont* logFont);
  void SetFromFont(const wxFont& font);

  int32_t Height = -16;
  int32_t Weight = 400;
  uint8_t Italic = 0;
  uint8_t Underline = 0;
  uint8_t StrikeOut = 0;
  uint8_t CharacterSet = 0;
  std::string FontName = "Arial";
  int32_t AntiAlias = 1;
  // Escapement and orientation in tenths of a degree.
  int32_t Orientation = 0;
};

// Font quality codes of the Windows font structure.
enum : uint8_t { FONT_QUALITY_DEFAULT = 0, FONT_QUALITY_ANTIALIASED = 4, FONT_QUALITY_CLEARTYPE = 5 };
// The quality for a font: smoothingType 2 is ClearType smoothing.
uint8_t FontQualityFor(bool antiAlias, int smoothingType);

// Rounds a * b / c to the nearest integer, halves away from zero (0 for c == 0).
int32_t MulDiv(int32_t a, int32_t b, int32_t c);
// Conversions at the screen's vertical resolution (96 dots per inch without a display).
int PointSizeToLogicalHeight(int points);
int LogicalHeightToPointSize(int height);
// The screen's vertical resolution in dots per inch.
int ScreenLogPixelsY();
