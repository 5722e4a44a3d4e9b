#pragma once
// A colour value that converts to and from its text forms: a name from the fixed table of 140
// colour names, "#RRGGBB", and a decimal triple "r,g,b". Markup readers use it for colour
// attributes.
#include <cstdint>
#include <string>

class CNamedColor {
 public:
  // Windows colour value: red in the lowest byte, then green, then blue; top byte 0.
  using Color = uint32_t;

  CNamedColor() = default;
  explicit CNamedColor(Color color) : m_color(color) {}
  explicit CNamedColor(const std::string& text) { SetFromText(text); }
  virtual ~CNamedColor() = default;

  void SetColor(Color color) { m_color = color; }
  Color GetColor() const { return m_color; }

  // Name of the first table entry with this colour; "Black" when none has it.
  std::string GetName() const;
  // "#RRGGBB" with upper-case hex digits.
  std::string GetHtmlText() const;
  // Exactly seven characters starting with "#"; anything else sets 0.
  void SetFromHtml(const std::string& text);
  // Table name compared without regard to case; 0 when not listed.
  void SetFromName(const std::string& text);
  // A text with a comma is a decimal triple, else one with "#" the hex form, else a name;
  // whatever cannot be read leaves 0.
  void SetFromText(const std::string& text);

  static Color MakeColor(uint8_t red, uint8_t green, uint8_t blue) {
    return static_cast<Color>(red) | (static_cast<Color>(green) << 8) |
           (static_cast<Color>(blue) << 16);
  }
  static uint8_t Red(Color c) { return static_cast<uint8_t>(c & 0xFF); }
  static uint8_t Green(Color c) { return static_cast<uint8_t>((c >> 8) & 0xFF); }
  static uint8_t Blue(Color c) { return static_cast<uint8_t>((c >> 16) & 0xFF); }

  // The colour-name table in its fixed order.
  struct Entry {
    Color color;
    const char* name;
  };
  static const Entry* GetTable(int* count);

 private:
  Color m_color = 0;
};
