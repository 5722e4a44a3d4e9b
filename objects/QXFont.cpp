/*
 * Carries a font description between CQXFont and its other forms: archive, XML, SLogFont and the
 * toolkit's wxFont. A wxFont is read by filling an SLogFont first and passing it to
 * SetFromLogFont, so both sources end in the same place. The functions at the end convert between
 * point sizes and logical heights; they use the screen resolution that ScreenLogPixelsY last got
 * on the main thread and round through MulDiv.
 */
#include "objects/QXFont.h"

#include <atomic>
#include <cstdlib>

#include <wx/app.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/thread.h>

#include "foundation/TextDraw.h"
#include "foundation/XmlDocument.h"
#include "foundation/XmlValues.h"
#include "objects/ArchiveFields.h"
#include "objects/XmlHelpers.h"

KW_IMPLEMENT_SERIAL(CQXFont, 1)

void CQXFont::Serialize(platform::Archive& ar) {
  using namespace kwobjects;
  // The order of these calls is the record's layout, so moving or inserting a field changes what
  // existing archives mean.
  TransferVersion(ar);
  Transfer(ar, Height);
  Transfer(ar, Weight);
  Transfer(ar, Italic);
  Transfer(ar, Underline);
  Transfer(ar, StrikeOut);
  Transfer(ar, CharacterSet);
  Transfer(ar, FontName);
  Transfer(ar, AntiAlias);
}

bool CQXFont::WriteXml(CXmlDocument& doc) const {
  if (!kwobjects::AddAndEnter(doc, "FontData")) return false;
  XmlWriteString(doc, "FontName", FontName);
  XmlWriteInt(doc, "CharacterSet", CharacterSet);
  XmlWriteInt(doc, "Height", Height);
  XmlWriteInt(doc, "Weight", Weight);
  XmlWriteInt(doc, "Italic", Italic);
  XmlWriteInt(doc, "Underline", Underline);
  XmlWriteInt(doc, "StrikeOut", StrikeOut);
  XmlWriteInt(doc, "AntiAlias", AntiAlias);
  doc.LeaveElement();
  return true;
}

bool CQXFont::ReadXml(CXmlDocument& doc) {
  if (doc.GetCurrentTag() == "FontData") {
    // Both branches end inside "FontData", so the single LeaveElement at the end fits either way.
    if (!doc.EnterElement()) return false;
  } else if (!kwobjects::EnterChildFromStart(doc, "FontData")) {
    return false;
  }
  XmlReadString(doc, "FontName", FontName);
  XmlReadByte(doc, "CharacterSet", CharacterSet);
  XmlReadLong(doc, "Height", Height);
  XmlReadLong(doc, "Weight", Weight);
  XmlReadByte(doc, "Italic", Italic);
  XmlReadByte(doc, "Underline", Underline);
  XmlReadByte(doc, "StrikeOut", StrikeOut);
  XmlReadInt(doc, "AntiAlias", AntiAlias);
  doc.LeaveElement();
  return true;
}

// Smoothing matters only with anti-aliasing on: (true, 2) gives ClearType, (true, 0) plain
// anti-aliasing, and (false, 2) the default.
uint8_t FontQualityFor(bool antiAlias, int smoothingType) {
  if (!antiAlias) return FONT_QUALITY_DEFAULT;
  return smoothingType == 2 ? FONT_QUALITY_CLEARTYPE : FONT_QUALITY_ANTIALIASED;
}

bool CQXFont::CreateGdiFont(wxFont* font) const {
  if (!font) return false;
  // Negative heights give the character height in pixels, positive ones the cell height;
  // the toolkit only knows pixel sizes, so both become one.
  const int pixels = std::abs(Height) > 0 ? std::abs(Height) : 16;
  // Width 0 leaves the character width to the toolkit. Heights of -20 and 20 both ask for 20
  // pixels, and 0 falls back to 16.
  wxFontInfo info(wxSize(0, pixels));
  info.FaceName(wxString::FromUTF8(FontName))
      .Italic(Italic != 0)
      .Underlined(Underline != 0)
      .Strikethrough(StrikeOut != 0)
      .AntiAliased(AntiAlias != 0);
  wxFont created = FontOfPixelHeight(info);
  // A weight of 0 or less counts as not set and becomes normal.
  created.SetNumericWeight(Weight > 0 ? Weight : wxFONTWEIGHT_NORMAL);
  *font = created;
  return font->IsOk();
}

int CQXFont::GetLogFont(SLogFont* logFont) const {
  if (!logFont) return 0;
  *logFont = SLogFont{};
  logFont->lfHeight = Height;
  // The one stored angle fills both fields; SetFromLogFont takes it back from lfOrientation alone.
  logFont->lfEscapement = Orientation;
  logFont->lfOrientation = Orientation;
  logFont->lfWeight = Weight;
  logFont->lfItalic = Italic;
  logFont->lfUnderline = Underline;
  logFont->lfStrikeOut = StrikeOut;
  logFont->lfCharSet = CharacterSet;
  // With smoothing type 0 the quality is either anti-aliased or default here, not ClearType.
  logFont->lfQuality = FontQualityFor(AntiAlias != 0, 0);
  logFont->lfFaceName = FontName;
  // This is the size of the C++ structure with its std::string member, not of the Windows one, and
  // the characters of a long face name are not counted.
  return static_cast<int>(sizeof(SLogFont));
}

void CQXFont::SetFromLogFont(const SLogFont* logFont) {
  if (!logFont) return;
  Height = logFont->lfHeight;
  Weight = logFont->lfWeight;
  Italic = logFont->lfItalic;
  Underline = logFont->lfUnderline;
  StrikeOut = logFont->lfStrikeOut;
  CharacterSet = logFont->lfCharSet;
  FontName = logFont->lfFaceName;
  Orientation = logFont->lfOrientation;
  AntiAlias = 1;
}

void CQXFont::SetFromFont(const wxFont& font) {
  if (!font.IsOk()) return;
  // Fields not filled below keep their zeros, so the character set and orientation of this object
  // become 0 as well.
  SLogFont lf;
  // The minus sign marks a character height in pixels: a 20-pixel font is kept as -20, which
  // CreateGdiFont turns back into 20.
  lf.lfHeight = -font.GetPixelSize().GetHeight();
  lf.lfWeight = font.GetNumericWeight();
  lf.lfItalic = font.GetStyle() == wxFONTSTYLE_ITALIC ? 1 : 0;
  lf.lfUnderline = font.GetUnderlined() ? 1 : 0;
  lf.lfStrikeOut = font.GetStrikethrough() ? 1 : 0;
  lf.lfFaceName = font.GetFaceName().ToStdString(wxConvUTF8);
  SetFromLogFont(&lf);
}

// The product is formed in 64 bits, where two 32-bit factors cannot overflow. Half the divisor is
// added to the magnitude and the sign is put back last, because integer division cuts towards
// zero. For -5 * 1 / 2 the magnitude is 5 + 1 = 6, 6 / 2 is 3, and the result is -3.
int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return 0;
  const int64_t product = static_cast<int64_t>(a) * b;
  // The divisor is widened before it is negated, since the lowest 32-bit value has no positive
  // counterpart in 32 bits.
  const int64_t half = (c < 0 ? -static_cast<int64_t>(c) : c) / 2;
  const bool negative = (product < 0) != (c < 0);
  const int64_t magnitude = (product < 0 ? -product : product) + half;
  const int64_t q = magnitude / (c < 0 ? -static_cast<int64_t>(c) : c);
  return static_cast<int32_t>(negative ? -q : q);
}

int ScreenLogPixelsY() {
  // The toolkit answers on the main thread only; an object made on another thread (a project
  // read ahead) takes what the main thread last had.
  static std::atomic<int> kept{96};
  // Until the main thread has asked once, other threads get the initial 96. Relaxed order is
  // enough because the number guards no other data.
  if (!wxThread::IsMain()) return kept.load(std::memory_order_relaxed);
  int dpi = 96;
  // wxTheApp casts to wxApp, which a console-only program's application object is not.
  const wxAppConsole* app = wxAppConsole::GetInstance();
  if (app && app->IsGUI()) {
    const int screen = wxGetDisplayPPI().GetHeight();
    // A display that reports no usable resolution leaves the default of 96.
    if (screen > 0) dpi = screen;
  }
  kept.store(dpi, std::memory_order_relaxed);
  return dpi;
}

// At 96 dots per inch 12 points give 12 * 96 / 72 = 16, returned as -16 to mark a character
// height.
int PointSizeToLogicalHeight(int points) { return -MulDiv(points, ScreenLogPixelsY(), 72); }

// The reverse way, rounded to whole points: at 96 dots per inch -16 gives 12, and -15 gives 11.25,
// hence 11. A positive height gives a negative size, so callers that accept both signs take the
// absolute value.
int LogicalHeightToPointSize(int height) { return -MulDiv(height, 72, ScreenLogPixelsY()); }
