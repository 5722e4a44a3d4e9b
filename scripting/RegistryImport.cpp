/*
 * Turns registry contents into script lines, from two sources. For the live registry,
 * CollectRegistryItems lists keys and values and RegistryItemToScript writes one item as a call.
 * For a ".reg" file, CRegFileImporter has CRegFileLines decode and split the file, then goes from
 * section to section, joins continued lines into whole values and appends a call for each. Both
 * ways write texts through EscapeLuaString and take root names from one table, and the importer
 * looks at its cancel flag between steps.
 */
#include "scripting/RegistryImport.h"

#include <wx/strconv.h>
#include <wx/string.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "foundation/ScriptString.h"
#include "foundation/StatusDialog.h"
#include "platform/file/ReadFile.h"
#include "platform/profile/Registry.h"

namespace {

// Pairs the name used in CRegistryItem::hive, without its leading backslash, with the constant
// that scripts use.
struct SRoot {
  const char* shortName;
  const char* constant;
};
// The position in this table is the root number that the collecting functions pass to
// platform::registry, so the order matters; the range checks on 0 to 4 go with its five entries.
constexpr SRoot kRoots[] = {{"ClassesRoot", "HKEY_CLASSES_ROOT"},
                            {"CurrentConfig", "HKEY_CURRENT_CONFIG"},
                            {"CurrentUser", "HKEY_CURRENT_USER"},
                            {"LocalMachine", "HKEY_LOCAL_MACHINE"},
                            {"Users", "HKEY_USERS"}};

// Compares byte by byte through tolower, so UTF-8 letters outside ASCII are not folded as
// characters.
bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

bool StartsNoCase(const std::string& text, const char* prefix) {
  const std::string p(prefix);
  return text.size() >= p.size() && EqualNoCase(text.substr(0, p.size()), p);
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

bool IsValidUtf8(const std::string& s) {
  // wxString::FromUTF8 gives an empty string for malformed input, so an empty result from a
  // non-empty text means it is not UTF-8.
  return !wxString::FromUTF8(s.data(), s.size()).empty() || s.empty();
}

std::string FromCp1252(const std::string& s) {
  const wxString w(s.data(), wxCSConv(wxFONTENCODING_CP1252), s.size());
  return w.ToStdString(wxConvUTF8);
}

// UTF-16 little-endian code units to UTF-8 (unpaired surrogates become U+FFFD).
std::string FromUtf16(const std::vector<uint16_t>& units) {
  std::string out;
  // Appends one code point in one to four bytes: the lead byte carries the highest bits and each
  // byte after it six more. U+00E9 becomes C3 A9.
  auto put = [&](uint32_t c) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  };
  for (size_t i = 0; i < units.size(); ++i) {
    const uint32_t u = units[i];
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] < 0xE000) {
      // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The
      // extra step of i keeps the second half from being read again as an unpaired one.
      put(0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u < 0xE000) {
      put(0xFFFD);
    } else {
      put(u);
    }
  }
  return out;
}

// A quoted text of a ".reg" file: the quotes removed and its \\ and \" escapes undone.
std::string UnquoteRegString(const std::string& text) {
  // Trailing blanks go first, as they would hide the closing quote, for instance when a name has a
  // space before its "=". One quote is then taken from each end, so quotes inside the text stay.
  std::string t = text;
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.pop_back();
  if (!t.empty() && t.front() == '"') t.erase(0, 1);
  if (!t.empty() && t.back() == '"') t.pop_back();
  std::string out;
  for (size_t i = 0; i < t.size(); ++i) {
    // Skips the backslash of the two known escapes and copies what follows it. Before other
    // characters the backslash is kept, so \n stays two characters.
    if (t[i] == '\\' && i + 1 < t.size() && (t[i + 1] == '\\' || t[i + 1] == '"')) ++i;
    out += t[i];
  }
  return out;
}

// Slashes inside the key stay: "\Software\App\" becomes "Software\App". A key of nothing but
// backslashes becomes empty, which stands for the root itself.
std::string StripSlashes(const std::string& key) {
  const size_t a = key.find_first_not_of('\\');
  if (a == std::string::npos) return {};
  const size_t b = key.find_last_not_of('\\');
  return key.substr(a, b - a + 1);
}

void Collect(int root, const std::string& key, bool follow, std::vector<CRegistryItem>& out,
             int depth) {
  namespace reg = platform::registry;
  const std::string hive = std::string("\\") + kRoots[root].shortName;
  CRegistryItem k;
  k.hive = hive;
  k.keyPath = key;
  // The key's own item comes before its values, and those before the subkeys, so a script made in
  // this order creates a key before it fills it.
  out.push_back(k);
  for (const std::string& name : reg::ValueNames(root, key)) {
    // A value that cannot be read is left out, and the rest of the key is still listed.
    const auto v = reg::GetValue(root, key, name);
    if (!v) continue;
    CRegistryItem item;
    item.hive = hive;
    item.keyPath = key;
    item.valueName = name;
    item.isValue = true;
    item.type = v->type;
    item.text = v->text;
    item.bytes = v->bytes;
    item.dword = v->dword;
    item.strings = v->strings;
    out.push_back(std::move(item));
  }
  // The store is a tree of files; a bound keeps a damaged one from recursing without end.
  if (!follow || depth > 64) return;
  // Below the root the subkey's name is the whole path; a separator put before it would leave a
  // leading backslash.
  for (const std::string& sub : reg::Subkeys(root, key))
    Collect(root, key.empty() ? sub : key + "\\" + sub, follow, out, depth + 1);
}

}  // namespace

std::string RegistryRootConstant(int root) {
  if (root < 0 || root > 4) return {};
  return kRoots[root].constant;
}

// An empty result means that the item gives no line in this mode: a value under RIM_SUBKEYS, a key
// under RIM_VALUES, or a value of a type the switch does not know.
std::string RegistryItemToScript(const CRegistryItem& item, int mode) {
  std::string root;
  // Items carry the hive as "\CurrentUser"; the script needs the constant, here HKEY_CURRENT_USER.
  for (const SRoot& r : kRoots)
    if (EqualNoCase(item.hive, std::string("\\") + r.shortName)) root = r.constant;
  const std::string key = EscapeLuaString(StripSlashes(item.keyPath));
  if (item.isValue) {
    if (mode != RIM_VALUES && mode != RIM_BOTH) return {};
    std::string value, word;
    switch (item.type) {
      case platform::registry::String:
        value = EscapeLuaString(item.text);
        word = "REG_SZ";
        break;
      case platform::registry::ExpandString:
        value = EscapeLuaString(item.text);
        word = "REG_EXPAND_SZ";
        break;
      case platform::registry::Binary:
        for (size_t i = 0; i < item.bytes.size(); ++i) {
          // Two hex digits and the terminating zero fit. The bytes 0x0A and 0xFF are written as
          // "0A FF", with no space in front of the first.
          char buf[4];
          std::snprintf(buf, sizeof buf, "%02X", item.bytes[i]);
          if (i) value += ' ';
          value += buf;
        }
        word = "REG_BINARY";
        break;
      case platform::registry::DWord:
        // Written as a signed number: 0xFFFFFFFF comes out as -1.
        value = std::to_string(static_cast<int32_t>(item.dword));
        word = "REG_DWORD";
        break;
      case platform::registry::MultiString: {
        std::string joined;
        // The strings are put in one text with "|" between them: "a" and "b" give "a|b".
        for (size_t i = 0; i < item.strings.size(); ++i) joined += (i ? "|" : "") + item.strings[i];
        value = EscapeLuaString(joined);
        word = "REG_MULTI_SZ";
        break;
      }
      default:
        return {};
    }
    // The value name goes between quotes too: escaped, so that no name can end the string.
    return "Registry.SetValue(" + root + ", " + Quoted(key) + ", " +
           Quoted(EscapeLuaString(item.valueName)) + ", " + Quoted(value) + ", " + word + ");";
  }
  if (mode != RIM_SUBKEYS && mode != RIM_BOTH) return {};
  return "Registry.CreateKey(" + root + ", " + Quoted(key) + ");";
}

std::vector<CRegistryItem> CollectRegistryItems(int root, const std::string& key,
                                                bool followSubkeys) {
  std::vector<CRegistryItem> items;
  // A root outside the table gives an empty list; Collect indexes the table without a test of its
  // own and relies on this.
  if (root < 0 || root > 4) return items;
  Collect(root, StripSlashes(key), followSubkeys, items, 0);
  return items;
}

// ---------------------------------------------------------------------------------------------

std::string CRegFileLines::GetAt(int index) const {
  // An index outside the lines gives an empty string. ImportSection counts on this, since its loop
  // also reads the index just behind the last line.
  return index >= 0 && index < GetCount() ? m_lines[index] : std::string();
}

bool CRegFileLines::Load(const std::string& path) {
  m_lines.clear();
  // A FIFO or a device never opens, as a folder does not.
  const platform::CFileDescriptor checked(platform::OpenRegularFile(path));
  std::ifstream in;
  if (checked.IsOpen()) in.open(platform::DescriptorPath(checked.Get()), std::ios::binary);
  if (!in) return false;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string text;
  // FF FE marks UTF-16 little-endian. Reading starts behind the mark and joins two bytes, low one
  // first, so 41 00 is "A"; a single byte left over at the end is dropped.
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    if (m_pStatus) m_pStatus->SetStatusText("Converting Unicode to ASCII...");
    std::vector<uint16_t> units;
    units.reserve(bytes.size() / 2);
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
      units.push_back(static_cast<uint16_t>(static_cast<unsigned char>(bytes[i]) |
                                            (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    if (ShouldStop()) return false;
    text = FromUtf16(units);
  } else {
    text = bytes;
    // The UTF-8 mark has to go, or the first line would not match a known header. Text that is not
    // valid UTF-8 is then read as code page 1252, and plain ASCII passes through unchanged.
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    if (!IsValidUtf8(text)) text = FromCp1252(text);
  }
  size_t pos = 0;
  while (pos < text.size()) {
    // A stop leaves the lines split so far in place, so the caller has to go by the result and not
    // by the count.
    if (ShouldStop()) return false;
    size_t nl = text.find('\n', pos);
    // The last line needs no line break, and a break at the very end adds no empty line: "a\r\nb"
    // and "a\r\nb\r\n" both give two lines.
    if (nl == std::string::npos) nl = text.size();
    std::string line = text.substr(pos, nl - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    m_lines.push_back(std::move(line));
    pos = nl + 1;
  }
  return !ShouldStop();
}

// ---------------------------------------------------------------------------------------------

bool CRegFileImporter::Cancelled() {
  // The import runs in the dialog's own thread of control; without this the dialog could not react
  // while the flag is being watched.
  if (m_pStatus) m_pStatus->PumpMessages();
  return m_nCancel != 0;
}

void CRegFileImporter::Status(const std::string& text) {
  if (m_pStatus) m_pStatus->SetStatusText(wxString::FromUTF8(text));
}

bool CRegFileImporter::Import(const std::string& path) {
  m_strError.clear();
  Status("Loading REG file...");
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    m_strError = "The specified file does not exist: " + path;
    return false;
  }
  if (Cancelled()) {
    m_strError = "Operation cancelled by user";
    return false;
  }
  if (!std::filesystem::is_regular_file(path, ec)) {
    m_strError = "The failed to get file status: " + path;
    return false;
  }
  if (Cancelled()) {
    m_strError = "Operation cancelled by user";
    return false;
  }
  // The line loader is given the importer's own flag and dialog, so a cancel also stops the
  // reading and splitting. This must be set before Load.
  m_lines.m_pCancel = &m_nCancel;
  m_lines.m_pStatus = m_pStatus;
  if (!m_lines.Load(path)) {
    // Load returns false for a cancel as well as for a failure; the flag tells which message fits.
    m_strError = m_nCancel ? "Operation cancelled by user" : "Failed to read file: " + path;
    return false;
  }
  if (m_lines.GetCount() < 2) {
    m_strError = "Not a valid REG file.  Must have at least two lines.";
    return false;
  }
  if (Cancelled()) {
    m_strError = "Operation cancelled by user";
    return false;
  }
  const std::string first = m_lines.GetAt(0);
  // The header decides how the bytes of hex(2) and hex(7) values are read later. It is independent
  // of the encoding of the file itself, which Load has already dealt with.
  if (EqualNoCase(first, "REGEDIT4")) {
    m_bUnicode = false;
  } else if (EqualNoCase(first, "Windows Registry Editor Version 5.00")) {
    m_bUnicode = true;
  } else {
    m_strError = "Could not identify .REG file format.";
    return false;
  }
  // The path lands in a line comment of the script.
  Append("\r\n--Imported from REG file: " + ScriptCommentText(path));
  Status("Locating sections...");
  bool result = true;
  // ImportSection does not say how far it read, so this loop passes over the section's lines again
  // and ignores them, as they are not in brackets. A false result ends the import with the error
  // already set.
  for (int i = 1; i < m_lines.GetCount() && result; ++i) {
    if (Cancelled()) {
      m_strError = "Operation cancelled by user";
      result = false;
      break;
    }
    const std::string line = m_lines.GetAt(i);
    if (!line.empty() && line.front() == '[' && line.back() == ']') result = ImportSection(i);
  }
  return result;
}

bool CRegFileImporter::ImportSection(int index) {
  const std::string header = m_lines.GetAt(index);
  std::string path = header;
  while (!path.empty() && path.back() == ']') path.pop_back();
  path.erase(0, path.find_first_not_of('['));
  std::string root, key;
  // Splits at the first backslash: "[HKEY_CURRENT_USER\Software\App]" gives the root
  // HKEY_CURRENT_USER and the key "Software\App". A section without a backslash is the root
  // itself, with an empty key.
  if (const size_t bs = path.find('\\'); bs != std::string::npos) {
    root = path.substr(0, bs);
    key = path.substr(bs + 1);
  } else {
    root = path;
  }
  // The root goes into the script unquoted: only the runtime's five constants may.
  bool known = false;
  // The match is exact, including case, as this text is what goes into the script.
  for (const SRoot& r : kRoots) known |= root == r.constant;
  if (!known && m_bFilter) return true;  // never the chosen key's section
  if (!known) {
    m_strError = "Unknown registry root in section " + header;
    return false;
  }
  if (m_bFilter && !Wanted(root, key)) return true;
  // Without a filter values are written and no CreateKey lines; with one, its mode chooses either
  // or both.
  const bool values = !m_bFilter || m_filter.mode == RIM_VALUES || m_filter.mode == RIM_BOTH;
  if (m_bFilter && (m_filter.mode == RIM_SUBKEYS || m_filter.mode == RIM_BOTH))
    Append("\r\nRegistry.CreateKey(" + root + ",\"" + EscapeLuaString(StripSlashes(key)) +
           "\");");
  const int count = m_lines.GetCount();
  // Holds a value until the next value or the end of the section shows that it is complete,
  // because a long value runs over several lines that end in a backslash.
  std::string pending;
  bool cancelled = false;
  bool continued = false;
  for (int i = index + 1; i <= count && !cancelled; ++i) {
    if (Cancelled()) {
      m_strError = "Operation cancelled by user";
      cancelled = true;
    }
    const std::string raw = m_lines.GetAt(i);
    std::string line = raw;
    while (!line.empty() && line.back() == '\\') line.pop_back();
    line.erase(0, line.find_first_not_of(' ') == std::string::npos ? line.size()
                                                                   : line.find_first_not_of(' '));
    const bool continues = !raw.empty() && raw.back() == '\\';
    // The next section's header ends this one; the value still pending is written after the loop.
    if (!raw.empty() && raw.front() == '[' && raw.back() == ']') break;
    if (!line.empty() && (line.front() == '"' || line.front() == '@')) {
      if (!pending.empty() && values) ImportValueLine(root, key, pending);
      pending = line;
      Status("Importing: " + std::to_string(static_cast<long long>(i) * 100 / count) +
             "%\r\nSection: " + header + "\r\nLine: " + line);
    } else if (continued || line.empty() || line.front() != ';') {
      // A comment between values is no part of the value before it.
      pending += line;
    }
    // Remembered for the next line: behind a backslash even a line that starts with ";" belongs to
    // the value.
    continued = continues;
  }
  // The last value of a section has no later value to push it out, so it is written here.
  if (!pending.empty() && values) ImportValueLine(root, key, pending);
  return !cancelled;
}

bool CRegFileImporter::Wanted(const std::string& root, const std::string& key) const {
  if (root != RegistryRootConstant(m_filter.root)) return false;
  // Both keys lose their outer backslashes first, so that neither form of writing them prevents a
  // match.
  const std::string have = StripSlashes(key), want = StripSlashes(m_filter.key);
  if (EqualNoCase(have, want)) return true;
  if (!m_filter.follow) return false;
  // An empty wanted key takes in the whole root. Otherwise a backslash must follow the matching
  // part: with "Software\App" wanted, "Software\App\Sub" passes and "Software\Apple" does not.
  return want.empty() ? true : have.size() > want.size() && have[want.size()] == '\\' &&
                                   EqualNoCase(have.substr(0, want.size()), want);
}

void CRegFileImporter::ImportValueLine(const std::string& root, const std::string& key,
                                       const std::string& line) {
  // A quoted name may hold "=": split after its closing quote when it has one.
  size_t eq = std::string::npos;
  if (!line.empty() && line.front() == '"') {
    for (size_t i = 1; i < line.size(); ++i) {
      // Skips the escaped character, so \" does not count as the end of the name. In "a=b"="c" the
      // scan stops at the second quote and takes the "=" at index 5, not the one at 2.
      if (line[i] == '\\') {
        ++i;
      } else if (line[i] == '"') {
        eq = line.find('=', i + 1);
        break;
      }
    }
  } else {
    eq = line.find('=');
  }
  // A line without a separator is no value and is passed over without an error.
  if (eq == std::string::npos) return;
  std::string name = line.substr(0, eq);
  const std::string data = line.substr(eq + 1);
  // A bare @ is the key's default value, which has an empty name. A value really named @ is still
  // in its quotes here, so the two are not confused.
  name = name == "@" ? std::string() : UnquoteRegString(name);
  std::string type, value;
  ParseValueData(data, m_bUnicode, type, value);
  Append("\r\nRegistry.SetValue(" + root + ",\"" + EscapeLuaString(key) + "\",\"" +
         EscapeLuaString(name) + "\",\"" + EscapeLuaString(value) + "\"," + type + ");");
}

// Reads up to 8 digits, which is as many as 32 bits hold, and stops at the first other character:
// "1f" gives 1 * 16 + 15 = 31, and a text without digits gives 0.
uint32_t CRegFileImporter::ParseHexNumber(const std::string& text) {
  uint32_t v = 0;
  for (size_t i = 0; i < text.size() && i < 8; ++i) {
    const char c = text[i];
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      break;
    v = v * 16 + static_cast<uint32_t>(d);
  }
  return v;
}

void CRegFileImporter::ParseValueData(const std::string& data, bool unicodeFile, std::string& type,
                                      std::string& value) {
  auto hexBytes = [&]() {
    const size_t colon = data.find(':');
    const std::string list = colon == std::string::npos ? data : data.substr(colon + 1);
    std::vector<uint8_t> bytes;
    size_t pos = 0;
    // The test allows pos to equal the size, which happens after a final comma; the empty piece
    // found there is skipped, as are blank ones between commas.
    while (pos <= list.size()) {
      size_t comma = list.find(',', pos);
      if (comma == std::string::npos) comma = list.size();
      std::string piece = list.substr(pos, comma - pos);
      piece.erase(0, piece.find_first_not_of(" \t") == std::string::npos
                         ? piece.size()
                         : piece.find_first_not_of(" \t"));
      if (!piece.empty()) bytes.push_back(static_cast<uint8_t>(ParseHexNumber(piece)));
      pos = comma + 1;
    }
    return bytes;
  };
  // The strings of hex(2) and hex(7) data: UTF-16 in version-5 files, single bytes (the
  // Windows code page) in REGEDIT4 files. Each zero character ends a string.
  auto strings = [&](bool multi) {
    const std::vector<uint8_t> bytes = hexBytes();
    // Starts with one empty string, so parts[0] exists even when there are no bytes.
    std::vector<std::string> parts(1);
    if (unicodeFile) {
      std::vector<uint16_t> units;
      for (size_t i = 0; i + 1 < bytes.size() + 1; i += 2) {
        // The low byte comes first. With an odd number of bytes the last one is taken as a unit
        // whose high byte is 0.
        const uint16_t u =
            static_cast<uint16_t>(bytes[i] | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0));
        if (u == 0) {
          parts.back() = FromUtf16(units);
          units.clear();
          // A single string ends at its first zero, and what follows is ignored; a list opens a
          // new part instead.
          if (!multi) break;
          parts.emplace_back();
        } else {
          units.push_back(u);
        }
      }
      // Keeps a last string that has no terminating zero.
      if (!units.empty()) parts.back() = FromUtf16(units);
    } else {
      std::string raw;
      for (uint8_t b : bytes) {
        if (b == 0) {
          parts.back() = FromCp1252(raw);
          raw.clear();
          if (!multi) break;
          parts.emplace_back();
        } else {
          raw += static_cast<char>(b);
        }
      }
      if (!raw.empty()) parts.back() = FromCp1252(raw);
    }
    // For the version-5 bytes 61,00,00,00,62,00,00,00,00,00 the parts are "a", "b" and two empty
    // ones, so the result is "a|b||": three zeros, three bars.
    std::string joined = parts[0];
    // A multi-string ends with two zero characters: the terminator of the last string and the
    // list's end; each zero shows as "|".
    for (size_t i = 1; i < parts.size(); ++i) joined += "|" + parts[i];
    return joined;
  };
  // The order of these tests matters: "hex" also begins "hex(2):" and "hex(7):", so the plain form
  // comes after them and takes the remaining hex types as binary. A quoted text starts with its
  // quote and matches none of them.
  if (StartsNoCase(data, "dword:") && data.size() > 6) {
    type = "REG_DWORD";
    // The hex digits become an unsigned decimal number: "dword:0000001f" gives 31.
    value = std::to_string(ParseHexNumber(data.substr(6)));
  } else if (StartsNoCase(data, "hex(2):") && data.size() > 6) {
    type = "REG_EXPAND_SZ";
    value = strings(false);
  } else if (StartsNoCase(data, "hex(7):") && data.size() > 6) {
    type = "REG_MULTI_SZ";
    value = strings(true);
  } else if (StartsNoCase(data, "hex") && data.size() > 3) {
    type = "REG_BINARY";
    const size_t colon = data.find(':');
    value = colon == std::string::npos ? data : data.substr(colon + 1);
    // Gives binary data the spaced upper-case form that RegistryItemToScript also writes:
    // "01,ab,ff" becomes "01 AB FF".
    for (char& c : value) {
      if (c == ',') c = ' ';
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
  } else {
    type = "REG_SZ";
    value = UnquoteRegString(data);
  }
}
