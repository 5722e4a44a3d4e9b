/*
 * Turns the script editor's settings into an XML tree and back, and names the two places that tree
 * is stored. Loading and saving share the name tables below, which serve both as element names and
 * as map keys, so the two directions stay in step. Both walk one CXmlDocument whose current
 * position is shared state: a helper enters a section, handles its children and leaves it again
 * before the next section is looked for. Numbers travel as decimal text, macros and hot keys as
 * Base64 with their byte count beside them. What a file lacks stays unset in the result, so a
 * caller can tell "not given" from "zero".
 */
#include "scripting/CodePreferences.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "foundation/Paths.h"
#include "foundation/TextFile.h"
#include "foundation/XmlDocument.h"
#include "platform/profile/Registry.h"

// Each string is looked up literally as an XML element name, here and in the tables below.
// Changing a spelling means values in files already written are no longer found.
const std::array<const char*, 18> CCodePreferences::kWindowNames = {
    "COLORSYNTAX", "HSPLITTER",      "VSPLITTER",       "HSCROLLBAR",   "VSCROLLBAR",
    "WHOLEWORD",   "AUTOINDENTMODE", "SMOOTHSCROLLING", "LINETOOLTIPS", "LEFTMARGIN",
    "COLUMNSEL",   "DRAGDROP",       "CASESENSITIVE",   "PRESERVECASE", "TABEXPAND",
    "TABSIZE",     "NORMALIZECASE",  "SELBOUNDS"};

// The position in this table is the colour's index in the record, so entries can't be sorted or
// inserted in the middle without shifting the colours after them.
const std::array<const char*, 31> CCodePreferences::kColorNames = {"WindowBackground",
                                                                   "LeftMarginBackground",
                                                                   "BookmarkForeground",
                                                                   "BookmarkBackground",
                                                                   "PlainTextForeground",
                                                                   "PlainTextBackground",
                                                                   "NumericLiteralForeground",
                                                                   "NumericLiteralBackground",
                                                                   "KeywordForeground",
                                                                   "KeywordBackground",
                                                                   "OperatorForeground",
                                                                   "OperatorBackground",
                                                                   "ScopeKeywordForeground",
                                                                   "ScopeKeywordBackground",
                                                                   "CommentForeground",
                                                                   "CommentBackground",
                                                                   "StringForeground",
                                                                   "StringBackground",
                                                                   "PlainTagTextForeground",
                                                                   "PlainTagTextBackground",
                                                                   "TagEntityForeground",
                                                                   "TagEntityBackground",
                                                                   "TagElementNameForeground",
                                                                   "TagElementNameBackground",
                                                                   "TagAttributeNameForeground",
                                                                   "TagAttributeNameBackground",
                                                                   "LineNumberForeground",
                                                                   "LineNumberBackground",
                                                                   "LineNumberSeparateLine",
                                                                   "LeftMarginSeparateLine",
                                                                   "LighlightedLine"};

const std::array<const char*, 12> CCodePreferences::kFontStyleNames = {
    "NumericLiteral", "PlainText", "Keyword",   "Operator",       "ScopeKeyword",     "Comment",
    "String",         "TagText",   "TagEntity", "TagElementName", "TagAttributeName", "LineNumber"};
// Only the first two entries differ from their own position: "NumericLiteral" is written first but
// has index 1 in the record, and "PlainText" is written second but has index 0.
const std::array<int, 12> CCodePreferences::kFontStyleRecordOrder = {1, 0, 2, 3, 4,  5,
                                                                     6, 7, 8, 9, 10, 11};

const std::array<const char*, 3> CCodePreferences::kLineNumberingNames = {"Enabled", "StartAt",
                                                                          "Style"};

namespace {

// Rewinds first, so sections are found whatever their order in the file. Only a true result has
// moved into the section and must be matched by LeaveElement; after false the position is still at
// the parent.
bool EnterSection(CXmlDocument& doc, const char* name) {
  doc.ResetChildPosition();
  return doc.FindChildElement(name) && doc.EnterElement();
}

// The text of a value element of the entered section.
std::optional<std::string> ValueText(CXmlDocument& doc, const char* name) {
  // The rewind makes the lookup independent of the order in which the values are stored and of
  // what was read before.
  doc.ResetChildPosition();
  if (!doc.FindChildElement(name)) return std::nullopt;
  return doc.GetData();
}

// Returns nullopt for an absent section, but an empty map for a section that has none of the
// listed names. Elements with other names are ignored.
template <size_t N>
std::optional<CCodePreferences::Values> ReadValues(CXmlDocument& doc, const char* section,
                                                   const std::array<const char*, N>& names) {
  if (!EnterSection(doc, section)) return std::nullopt;
  CCodePreferences::Values values;
  // Empty or non-numeric text parses as 0 and is stored, whereas a missing element leaves no key.
  // The 64-bit parse keeps a colour such as 4294967295 intact, which would not fit a signed 32-bit
  // value.
  for (const char* name : names)
    if (auto text = ValueText(doc, name)) values[name] = std::strtoll(text->c_str(), nullptr, 10);
  doc.LeaveElement();
  return values;
}

// A Base64 buffer whose decoded length must equal "BuffSize" (above 0).
std::optional<std::string> ReadBuffer(CXmlDocument& doc, const char* name) {
  doc.ResetChildPosition();
  if (!doc.FindChildElement(name)) return std::nullopt;
  const long size = std::strtol(doc.GetAttribute("BuffSize").c_str(), nullptr, 10);
  // A "BuffSize" without a number parses as 0 and is refused here. The upper limit of 16777216
  // bytes keeps a damaged count from causing a huge allocation.
  if (size <= 0 || size > (1 << 24)) return std::nullopt;
  const std::string text = doc.GetData();
  // The first call has no output buffer and only asks for the length. The buffer then takes the
  // larger of the stated and needed sizes plus 4 spare bytes, so text longer than stated is still
  // decoded in full and shows up as a mismatch below.
  const int needed = CXmlDocument::DecodeBase64(text, nullptr, 0);
  std::vector<unsigned char> bytes(static_cast<size_t>(std::max<long>(size, needed)) + 4);
  const int got = CXmlDocument::DecodeBase64(text, bytes.data(), static_cast<int>(bytes.size()));
  // For example, a "BuffSize" of 10 with text that decodes to 9 bytes gives nullopt rather than a
  // shortened buffer.
  if (got != size) return std::nullopt;
  // Built with an explicit length because the bytes are binary and may contain zeros.
  return std::string(reinterpret_cast<const char*>(bytes.data()), static_cast<size_t>(got));
}

// Writes in table order and skips names without a value; keys outside the table are not written.
// The section element appears even for an empty map, so it reads back as present.
template <size_t N>
void WriteValues(CXmlDocument& doc, const char* section, const CCodePreferences::Values& values,
                 const std::array<const char*, N>& names, bool unsignedValues) {
  doc.AddElement(section, {}, false, true);
  doc.EnterElement();
  for (const char* name : names) {
    const auto it = values.find(name);
    if (it == values.end()) continue;
    // Both forms keep the low 32 bits. A stored 4294967295 is written as "4294967295" when
    // unsigned and as "-1" when signed; colours use the unsigned form.
    const std::string text = unsignedValues ? std::to_string(static_cast<uint32_t>(it->second))
                                            : std::to_string(static_cast<int32_t>(it->second));
    doc.AddElement(name, text, false, true);
  }
  doc.LeaveElement();
}

// An empty buffer is written as an empty element with "BuffSize" 0, which ReadBuffer takes as no
// buffer. Saving an empty macro and loading it again therefore gives nullopt, not an empty string.
void WriteBuffer(CXmlDocument& doc, const std::string& name, const std::string& bytes) {
  doc.AddElement(
      name, bytes.empty() ? std::string() : CXmlDocument::EncodeBase64(bytes.data(), bytes.size()),
      false, true);
  // Relies on the element just added being the current child, so nothing may move the position
  // between the two calls.
  doc.SetAttributeIntAt(doc.GetCurrentChildIndex(), "BuffSize", static_cast<int>(bytes.size()));
}

}  // namespace

CodePrefsLoad LoadCodePreferences(const std::string& path, CCodePreferences& prefs) {
  // Clears results of an earlier load, so after Missing or NoRoot the caller holds an unset
  // structure, not a mixture.
  prefs = CCodePreferences{};
  CXmlDocument doc;
  std::error_code ec;
  // The error_code overload reports an inaccessible path as false instead of throwing, and it ends
  // up as Missing too.
  if (!std::filesystem::is_regular_file(path, ec) || !doc.LoadFromFile(path))
    return CodePrefsLoad::Missing;
  if (!doc.FindElement("CodePreferences")) return CodePrefsLoad::NoRoot;
  prefs.window = ReadValues(doc, "WindowProperties", CCodePreferences::kWindowNames);
  prefs.colors = ReadValues(doc, "ColorInfo", CCodePreferences::kColorNames);
  prefs.fontStyles = ReadValues(doc, "FontStyleInfo", CCodePreferences::kFontStyleNames);
  prefs.lineNumbering = ReadValues(doc, "LineNumbering", CCodePreferences::kLineNumberingNames);
  // Starts from the structure's defaults and overwrites only the values found, so a section
  // holding just "lfHeight" still yields a complete font.
  if (EnterSection(doc, "Font")) {
    CCodeEditorFont f;
    // Converts to the type of the field passed in. A value outside that type wraps: 256 for a
    // one-byte field becomes 0.
    auto num = [&](const char* name, auto& field) {
      if (auto t = ValueText(doc, name))
        field = static_cast<std::remove_reference_t<decltype(field)>>(
            std::strtoll(t->c_str(), nullptr, 10));
    };
    num("lfHeight", f.lfHeight);
    num("lfWidth", f.lfWidth);
    num("lfEscapement", f.lfEscapement);
    num("lfOrientation", f.lfOrientation);
    num("lfWeight", f.lfWeight);
    num("lfItalic", f.lfItalic);
    num("lfUnderline", f.lfUnderline);
    num("lfStrikeOut", f.lfStrikeOut);
    num("lfCharSet", f.lfCharSet);
    num("lfOutPrecision", f.lfOutPrecision);
    num("lfClipPrecision", f.lfClipPrecision);
    num("lfQuality", f.lfQuality);
    num("lfPitchAndFamily", f.lfPitchAndFamily);
    if (auto t = ValueText(doc, "lfFaceName")) f.lfFaceName = *t;
    prefs.font = f;
    doc.LeaveElement();
  }
  if (EnterSection(doc, "Macros")) {
    // Each slot stands alone: a damaged "Macro3" leaves only slot 3 unset.
    for (int i = 0; i < 10; ++i)
      prefs.macros[i] = ReadBuffer(doc, ("Macro" + std::to_string(i)).c_str());
    doc.LeaveElement();
  }
  if (EnterSection(doc, "HotKeys")) {
    // Set before the buffer is read, so a section with a missing or damaged table remains
    // distinguishable from no section at all.
    prefs.hotKeysSection = true;
    prefs.hotKeys = ReadBuffer(doc, "HOTKEYS");
    doc.LeaveElement();
  }
  return CodePrefsLoad::Loaded;
}

// Builds the whole document in memory before touching the disk. Sections without a value are left
// out, except macros and hot keys, which are always written.
bool SaveCodePreferences(const std::string& path, const CCodePreferences& prefs) {
  CXmlDocument doc;
  if (!doc.AddElement("CodePreferences")) return false;
  if (prefs.window)
    WriteValues(doc, "WindowProperties", *prefs.window, CCodePreferences::kWindowNames, false);
  if (prefs.colors)
    WriteValues(doc, "ColorInfo", *prefs.colors, CCodePreferences::kColorNames, true);
  if (prefs.fontStyles)
    WriteValues(doc, "FontStyleInfo", *prefs.fontStyles, CCodePreferences::kFontStyleNames, false);
  if (prefs.font) {
    const CCodeEditorFont& f = *prefs.font;
    doc.AddElement("Font", {}, false, true);
    doc.EnterElement();
    auto add = [&](const char* name, const std::string& text) {
      doc.AddElement(name, text, false, true);
    };
    add("lfHeight", std::to_string(f.lfHeight));
    add("lfWidth", std::to_string(f.lfWidth));
    add("lfEscapement", std::to_string(f.lfEscapement));
    add("lfOrientation", std::to_string(f.lfOrientation));
    add("lfWeight", std::to_string(f.lfWeight));
    // The one-byte fields are promoted to int here, so 49 is written as the text "49" and not as
    // the character with that code.
    add("lfItalic", std::to_string(f.lfItalic));
    add("lfUnderline", std::to_string(f.lfUnderline));
    add("lfStrikeOut", std::to_string(f.lfStrikeOut));
    add("lfCharSet", std::to_string(f.lfCharSet));
    add("lfOutPrecision", std::to_string(f.lfOutPrecision));
    add("lfClipPrecision", std::to_string(f.lfClipPrecision));
    add("lfQuality", std::to_string(f.lfQuality));
    add("lfPitchAndFamily", std::to_string(f.lfPitchAndFamily));
    add("lfFaceName", f.lfFaceName);
    doc.LeaveElement();
  }
  if (prefs.lineNumbering)
    WriteValues(doc, "LineNumbering", *prefs.lineNumbering, CCodePreferences::kLineNumberingNames,
                false);
  doc.AddElement("Macros", {}, false, true);
  doc.EnterElement();
  // All ten slots are written; an unset one becomes an empty buffer, which loads as unset again.
  for (int i = 0; i < 10; ++i)
    WriteBuffer(doc, "Macro" + std::to_string(i), prefs.macros[i].value_or(std::string()));
  doc.LeaveElement();
  doc.AddElement("HotKeys", {}, false, true);
  doc.EnterElement();
  // Written whatever hotKeysSection says, so a saved file loads with that flag true even when
  // there is no table.
  WriteBuffer(doc, "HOTKEYS", prefs.hotKeys.value_or(std::string()));
  doc.LeaveElement();
  std::error_code ec;
  // Creates the settings folder on first use. Its error is ignored because a folder that could not
  // be made shows up as a failed write below, and that result is what the caller gets.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  return WriteTextFile(path, doc.GetDocText()) == 0;
}

// The path is joined with backslashes, the stored form, and then converted for the running
// platform.
std::string InstalledCodePreferencesPath(const std::string& installFolder) {
  return StoredToNativePath(installFolder + "\\Data\\_codeprefs.xml");
}

// The folder comes from the registry store, so the preferences sit beside the other settings. The
// folder need not exist yet, since saving creates it.
std::string UserCodePreferencesPath() {
  return platform::registry::StoreFolder() + "/_codeprefs.xml";
}
