/*
 * Converts a colour between its numeric value, its name and its HTML or decimal text, using one
 * fixed table of names. Text enters through SetFromText, which chooses the reader by the first
 * sign it finds: a comma means decimal parts, a # means hex, and the rest is looked up as a name.
 * The readers report no errors: they start from black and leave it there for text they cannot
 * match, while damaged numbers inside an accepted form are read as far as they go. The way back is
 * a search of the same table by value, or plain formatting as hex.
 */
#include "foundation/NamedColors.h"

#include <cstdio>

namespace {

// Table entries are written red, green, blue as in HTML; the value keeps red lowest.
constexpr CNamedColor::Color Rgb(uint32_t rrggbb) {
  // Swaps the outer bytes and leaves green in place: AliceBlue, written F0F8FF, becomes the value
  // FFF8F0.
  return ((rrggbb >> 16) & 0xFF) | (rrggbb & 0xFF00) | ((rrggbb & 0xFF) << 16);
}

// Fixed order: a search by colour finds the first of Aqua/Cyan and Fuchsia/Magenta. The values
// and spellings are those the markup has always used (Gray 7F7F7F, BlanchedAlmond FFFFCD).
const CNamedColor::Entry kTable[] = {
    {Rgb(0xF0F8FF), "AliceBlue"},
    {Rgb(0xFAEBD7), "AntiqueWhite"},
    {Rgb(0x00FFFF), "Aqua"},
    {Rgb(0x7FFFD4), "Aquamarine"},
    {Rgb(0xF0FFFF), "Azure"},
    {Rgb(0xF5F5DC), "Beige"},
    {Rgb(0xFFE4C4), "Bisque"},
    {Rgb(0x000000), "Black"},
    {Rgb(0xFFFFCD), "BlanchedAlmond"},
    {Rgb(0x0000FF), "Blue"},
    {Rgb(0x8A2BE2), "BlueViolet"},
    {Rgb(0xA52A2A), "Brown"},
    {Rgb(0xDEB887), "Burlywood"},
    {Rgb(0x5F9EA0), "CadetBlue"},
    {Rgb(0x7FFF00), "Chartreuse"},
    {Rgb(0xD2691E), "Chocolate"},
    {Rgb(0xFF7F50), "Coral"},
    {Rgb(0x6495ED), "CornflowerBlue"},
    {Rgb(0xFFF8DC), "Cornsilk"},
    {Rgb(0xDC143C), "Crimson"},
    {Rgb(0x00FFFF), "Cyan"},
    {Rgb(0x00008B), "DarkBlue"},
    {Rgb(0x008B8B), "DarkCyan"},
    {Rgb(0xB8860B), "DarkGoldenRod"},
    {Rgb(0xA9A9A9), "DarkGray"},
    {Rgb(0x006400), "DarkGreen"},
    {Rgb(0xBDB76B), "DarkKhaki"},
    {Rgb(0x8B008B), "DarkMagenta"},
    {Rgb(0x556B2F), "DarkOliveGreen"},
    {Rgb(0xFF8C00), "DarkOrange"},
    {Rgb(0x9932CC), "DarkOrchid"},
    {Rgb(0x8B0000), "DarkRed"},
    {Rgb(0xE9967A), "DarkSalmon"},
    {Rgb(0x8FBC8F), "DarkSeaGreen"},
    {Rgb(0x483D8B), "DarkSlateBlue"},
    {Rgb(0x2F4F4F), "DarkSlateGray"},
    {Rgb(0x00CED1), "DarkTurquoise"},
    {Rgb(0x9400D3), "DarkViolet"},
    {Rgb(0xFF1493), "DeepPink"},
    {Rgb(0x00BFFF), "DeepSkyBlue"},
    {Rgb(0x696969), "DimGray"},
    {Rgb(0x1E90FF), "DodgerBlue"},
    {Rgb(0xB22222), "FireBrick"},
    {Rgb(0xFFFAF0), "FloralWhite"},
    {Rgb(0x228B22), "ForestGreen"},
    {Rgb(0xFF00FF), "Fuchsia"},
    {Rgb(0xDCDCDC), "Gainsboro"},
    {Rgb(0xF8F8FF), "GhostWhite"},
    {Rgb(0xFFD700), "Gold"},
    {Rgb(0xDAA520), "GoldenRod"},
    {Rgb(0x7F7F7F), "Gray"},
    {Rgb(0x008000), "Green"},
    {Rgb(0xADFF2F), "GreenYellow"},
    {Rgb(0xF0FFF0), "HoneyDew"},
    {Rgb(0xFF69B4), "HotPink"},
    {Rgb(0xCD5C5C), "IndianRed"},
    {Rgb(0x4B0082), "Indigo"},
    {Rgb(0xFFFFF0), "Ivory"},
    {Rgb(0xF0E68C), "Khaki"},
    {Rgb(0xE6E6FA), "Lavender"},
    {Rgb(0xFFF0F5), "LavenderBlush"},
    {Rgb(0x7CFC00), "Lawngreen"},
    {Rgb(0xFFFACD), "LemonChiffon"},
    {Rgb(0xADD8E6), "LightBlue"},
    {Rgb(0xF08080), "LightCoral"},
    {Rgb(0xE0FFFF), "LightCyan"},
    {Rgb(0xFAFAD2), "LightGoldenRodYellow"},
    {Rgb(0x90EE90), "LightGreen"},
    {Rgb(0xD3D3D3), "LightGrey"},
    {Rgb(0xFFB6C1), "LightPink"},
    {Rgb(0xFFA07A), "LightSalmon"},
    {Rgb(0x20B2AA), "LightSeaGreen"},
    {Rgb(0x87CEFA), "LightSkyBlue"},
    {Rgb(0x778899), "LightSlateGray"},
    {Rgb(0xB0C4DE), "LightSteelBlue"},
    {Rgb(0xFFFFE0), "LightYellow"},
    {Rgb(0x00FF00), "Lime"},
    {Rgb(0x32CD32), "LimeGreen"},
    {Rgb(0xFAF0E6), "Linen"},
    {Rgb(0xFF00FF), "Magenta"},
    {Rgb(0x800000), "Maroon"},
    {Rgb(0x66CDAA), "MediumAquamarine"},
    {Rgb(0x0000CD), "MediumBlue"},
    {Rgb(0xBA55D3), "MediumOrchid"},
    {Rgb(0x9370DB), "MediumPurple"},
    {Rgb(0x3CB371), "MediumSeaGreen"},
    {Rgb(0x7B68EE), "MediumSlateBlue"},
    {Rgb(0x00FA9A), "MediumSpringGreen"},
    {Rgb(0x48D1CC), "MediumTurquoise"},
    {Rgb(0xC71585), "MediumVioletRed"},
    {Rgb(0x191970), "MidnightBlue"},
    {Rgb(0xF5FFFA), "MintCream"},
    {Rgb(0xFFE4E1), "MistyRose"},
    {Rgb(0xFFE4B5), "Moccasin"},
    {Rgb(0xFFDEAD), "NavajoWhite"},
    {Rgb(0x000080), "Navy"},
    {Rgb(0xFDF5E6), "OldLace"},
    {Rgb(0x808000), "Olive"},
    {Rgb(0x6B8E23), "OliveDrab"},
    {Rgb(0xFFA500), "Orange"},
    {Rgb(0xFF4500), "OrangeRed"},
    {Rgb(0xDA70D6), "Orchid"},
    {Rgb(0xEEE8AA), "PaleGoldenRod"},
    {Rgb(0x98FB98), "PaleGreen"},
    {Rgb(0xAFEEEE), "PaleTurquoise"},
    {Rgb(0xDB7093), "PaleVioletRed"},
    {Rgb(0xFFEFD5), "PapayaWhip"},
    {Rgb(0xFFDAB9), "PeachPuff"},
    {Rgb(0xCD853F), "Peru"},
    {Rgb(0xFFC0CB), "Pink"},
    {Rgb(0xDDA0DD), "Plum"},
    {Rgb(0xB0E0E6), "PowderBlue"},
    {Rgb(0x800080), "Purple"},
    {Rgb(0xFF0000), "Red"},
    {Rgb(0xBC8F8F), "RosyBrown"},
    {Rgb(0x4169E1), "RoyalBlue"},
    {Rgb(0x8B4513), "SaddleBrown"},
    {Rgb(0xFA8072), "Salmon"},
    {Rgb(0xF4A460), "SandyBrown"},
    {Rgb(0x2E8B57), "SeaGreen"},
    {Rgb(0xFFF5EE), "SeaShell"},
    {Rgb(0xA0522D), "Sienna"},
    {Rgb(0xC0C0C0), "Silver"},
    {Rgb(0x87CEEB), "SkyBlue"},
    {Rgb(0x6A5ACD), "SlateBlue"},
    {Rgb(0x708090), "SlateGray"},
    {Rgb(0xFFFAFA), "Snow"},
    {Rgb(0x00FF7F), "SpringGreen"},
    {Rgb(0x4682B4), "SteelBlue"},
    {Rgb(0xD2B48C), "Tan"},
    {Rgb(0x008080), "Teal"},
    {Rgb(0xD8BFD8), "Thistle"},
    {Rgb(0xFF6347), "Tomato"},
    {Rgb(0x40E0D0), "Turquoise"},
    {Rgb(0xEE82EE), "Violet"},
    {Rgb(0xF5DEB3), "Wheat"},
    {Rgb(0xFFFFFF), "White"},
    {Rgb(0xF5F5F5), "WhiteSmoke"},
    {Rgb(0xFFFF00), "Yellow"},
    {Rgb(0x8BCD32), "YellowGreen"},
};

// Changes only a to z, whatever the locale, which is enough because the table's names are plain
// ASCII.
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Compares whole strings without regard to ASCII case. The end of b is checked inside the loop
// too, so a longer a never reads past it.
bool EqualNoCase(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size(); ++i)
    if (b[i] == '\0' || AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  // When a has run out, b must end here as well: "Dark" stops at the B of "DarkBlue" and is not
  // equal.
  return b[i] == '\0';
}

// Gives 0 to 15, or -1 for a character that is no hex digit.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A pair of characters read as hex, stopping at the first one that is no hex digit.
uint8_t HexPair(const char* p) {
  unsigned value = 0;
  for (int i = 0; i < 2; ++i) {
    const int d = HexDigit(p[i]);
    // What was read so far stands: "1F" gives 31, "5G" gives 5 and not 80, and "G5" gives 0
    // because its second character is never reached.
    if (d < 0) break;
    value = value * 16 + static_cast<unsigned>(d);
  }
  return static_cast<uint8_t>(value);
}

// Decimal number as the C library reads it (leading blanks, a sign, digits up to the first
// other character), in 32-bit wrap-around arithmetic; only its low 8 bits are used.
uint8_t DecimalLowByte(const char* p) {
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f') ++p;
  bool negative = false;
  // Steps over one sign of either kind; a second sign is no digit, so "--5" reads as 0.
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  uint32_t value = 0;
  // Reading stops at a comma by itself, so callers can pass the rest of a list without cutting it.
  // Overflow does no harm to the result, as wrapping at 32 bits leaves the low 8 bits correct.
  for (; *p >= '0' && *p <= '9'; ++p) value = value * 10u + static_cast<uint32_t>(*p - '0');
  if (negative) value = 0u - value;
  // Numbers outside 0 to 255 wrap and are not clamped: 300 gives 44, 256 gives 0 and -1 gives 255.
  return static_cast<uint8_t>(value & 0xFF);
}

}  // namespace

// The table is static, so the pointer stays valid and must not be freed. The count is taken from
// the array itself and follows added entries; count may be null when the caller does not need it.
const CNamedColor::Entry* CNamedColor::GetTable(int* count) {
  if (count != nullptr) *count = static_cast<int>(sizeof(kTable) / sizeof(kTable[0]));
  return kTable;
}

// Only an exact value has a name, and the first entry in table order wins, so Cyan's value comes
// back as "Aqua".
std::string CNamedColor::GetName() const {
  for (const Entry& e : kTable)
    if (e.color == m_color) return e.name;
  // A colour that is not in the table is also called Black, so this name alone does not show that
  // the value is 0.
  return "Black";
}

std::string CNamedColor::GetHtmlText() const {
  // Exactly room for the #, six digits and the terminating zero.
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", Red(m_color), Green(m_color), Blue(m_color));
  return buf;
}

void CNamedColor::SetFromHtml(const std::string& text) {
  m_color = 0;
  // Only the full form of seven characters is accepted: "#FFF", or a text with a blank around it,
  // leaves the colour black.
  if (text.size() != 7 || text[0] != '#') return;
  // The digits are not checked beforehand, and each pair is read on its own: "#12G4FF" gives red
  // 18, green 0 and blue 255.
  m_color = MakeColor(HexPair(&text[1]), HexPair(&text[3]), HexPair(&text[5]));
}

// Finds the name in any mix of upper and lower case, but blanks are not trimmed. An unknown or
// empty name gives black, just as the name Black does.
void CNamedColor::SetFromName(const std::string& text) {
  m_color = 0;
  for (const Entry& e : kTable) {
    if (EqualNoCase(text, e.name)) {
      m_color = e.color;
      return;
    }
  }
}

// The order of the tests matters: a comma decides before a #, so "#10,20,30" is read as decimal
// and its red is 0, because the # is no digit.
void CNamedColor::SetFromText(const std::string& text) {
  m_color = 0;
  const std::size_t comma = text.find(',');
  if (comma != std::string::npos) {
    const uint8_t red = DecimalLowByte(text.c_str());
    const uint8_t green = DecimalLowByte(text.c_str() + comma + 1);
    const std::size_t second = text.find(',', comma + 1);
    const uint8_t blue =
        second == std::string::npos ? 0 : DecimalLowByte(text.c_str() + second + 1);
    m_color = MakeColor(red, green, blue);
  } else if (text.find('#') != std::string::npos) {
    // A # anywhere leads here, but SetFromHtml wants it in front, so "x#FF0000" ends as black and
    // is not tried as a name.
    SetFromHtml(text);
  } else {
    SetFromName(text);
  }
}
