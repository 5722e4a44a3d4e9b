#pragma once
// The code editor's preferences file "_codeprefs.xml" (root "CodePreferences"): window
// properties, colours, font styles, font, line numbering, the ten recorded macros and the
// hot-key table. The installation's copy in "Data" is the default; the user's copy beside the
// settings is read first and is the one written, so that one user's changes never touch the
// installation and an unwritable installation folder loses nothing.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

struct CCodeEditorFont {
  int32_t lfHeight = -12;
  int32_t lfWidth = 0;
  int32_t lfEscapement = 0;
  int32_t lfOrientation = 0;
  uint32_t lfWeight = 400;
  uint8_t lfItalic = 0;
  uint8_t lfUnderline = 0;
  uint8_t lfStrikeOut = 0;
  uint8_t lfCharSet = 0;
  uint8_t lfOutPrecision = 2;
  uint8_t lfClipPrecision = 3;
  uint8_t lfQuality = 1;
  uint8_t lfPitchAndFamily = 49;
  std::string lfFaceName = "Courier New";

  bool operator==(const CCodeEditorFont&) const = default;
};

struct CCodePreferences {
  // Values by element name; a section absent from the file stays empty (nullopt), a value
  // absent from its section is missing from the map.
  using Values = std::map<std::string, int64_t>;

  std::optional<Values> window;         // "WindowProperties"
  std::optional<Values> colors;         // "ColorInfo"
  std::optional<Values> fontStyles;     // "FontStyleInfo"
  std::optional<CCodeEditorFont> font;  // "Font": defaults for the values it lacks
  std::optional<Values> lineNumbering;  // "LineNumbering"
  // "Macros": a slot with a buffer replaces the editor's; nullopt leaves it as it is.
  std::array<std::optional<std::string>, 10> macros;
  bool hotKeysSection = false;         // "HotKeys" present
  std::optional<std::string> hotKeys;  // "HOTKEYS" with a buffer

  static const std::array<const char*, 18> kWindowNames;  // in written order
  static const std::array<const char*, 31> kColorNames;   // in the colour record's order
  // In written order; kFontStyleRecordOrder gives each one's index in the style record.
  static const std::array<const char*, 12> kFontStyleNames;
  static const std::array<int, 12> kFontStyleRecordOrder;
  static const std::array<const char*, 3> kLineNumberingNames;
};

enum class CodePrefsLoad { Missing, NoRoot, Loaded };

// Reads a file; Missing when it does not exist or does not parse. A macro or hot-key buffer
// whose decoded length differs from its "BuffSize" is taken as damaged and left out.
CodePrefsLoad LoadCodePreferences(const std::string& path, CCodePreferences& prefs);
// Writes every section that holds values (a Save of the editor fills them all), through a
// temporary file. False when the file cannot be written.
[[nodiscard]] bool SaveCodePreferences(const std::string& path, const CCodePreferences& prefs);

// The installation's copy ("<installation>/Data/_codeprefs.xml").
std::string InstalledCodePreferencesPath(const std::string& installFolder);
// The user's copy, in the settings folder.
std::string UserCodePreferencesPath();
