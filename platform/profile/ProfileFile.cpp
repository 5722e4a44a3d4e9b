#include "platform/profile/ProfileFile.h"

#include <charconv>
#include <cstdint>
#include <fstream>

#include "platform/profile/Registry.h"

namespace platform::profile {
namespace {

bool SameAsciiNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// A group or entry name as the file writes it: a backslash quotes the next character, and the
// store's own escapes of '%', '/' and '@' stand for those characters.
std::string UnquoteName(const std::string& s) {
  std::string quoted;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) ++i;
    quoted += s[i];
  }
  std::string out;
  for (size_t i = 0; i < quoted.size(); ++i) {
    if (quoted[i] == '%' && i + 2 < quoted.size()) {
      const std::string hex = quoted.substr(i + 1, 2);
      const char c = hex == "25" ? '%' : (hex == "2F" || hex == "2f") ? '/' : hex == "40" ? '@' : 0;
      if (c) {
        out += c;
        i += 2;
        continue;
      }
    }
    out += quoted[i];
  }
  return out;
}

// A value as the file writes it: optionally in double quotes, with \n \r \t \\ \" escapes.
std::string UnquoteValue(const std::string& s) {
  size_t i = 0, end = s.size();
  const bool quoted = !s.empty() && s[0] == '"';
  if (quoted) {
    i = 1;
    if (end > 1 && s[end - 1] == '"') --end;
  }
  std::string out;
  for (; i < end; ++i) {
    if (s[i] != '\\' || i + 1 >= end) {
      out += s[i];
      continue;
    }
    const char c = s[++i];
    out += c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
  }
  return out;
}

std::string Trim(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// Leading blanks only: the store keeps a value's trailing blanks as they are.
std::string TrimLeft(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t");
  return first == std::string::npos ? std::string() : s.substr(first);
}

// The first unquoted occurrence of c, or npos.
size_t FindUnquoted(const std::string& s, char c) {
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\') {
      ++i;
    } else if (s[i] == c) {
      return i;
    }
  }
  return std::string::npos;
}

// The entry's value as stored, type prefix included; false when there is none.
bool ReadRawValue(const std::string& section, const std::string& entry, std::string& out) {
  std::ifstream in(registry::StoreFolder() + "/profile.ini", std::ios::binary);
  if (!in) return false;
  std::string line, group;
  // The default value of a key is stored under "@"; a name holding '@' is stored escaped.
  const bool wantsDefault = entry.empty();
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line = TrimLeft(line);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      line = Trim(line);
      const size_t close = FindUnquoted(line, ']');
      group = UnquoteName(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
      continue;
    }
    const size_t eq = FindUnquoted(line, '=');
    if (eq == std::string::npos || !SameAsciiNoCase(group, section)) continue;
    const std::string stored = Trim(line.substr(0, eq));
    if (wantsDefault ? stored != "@"
                     : stored == "@" || !SameAsciiNoCase(UnquoteName(stored), entry))
      continue;
    out = UnquoteValue(TrimLeft(line.substr(eq + 1)));
    return true;
  }
  return false;
}

}  // namespace

std::string ReadStringFromFile(const std::string& section, const std::string& entry,
                               const std::string& defaultValue) {
  std::string value;
  if (!ReadRawValue(section, entry, value)) return defaultValue;
  // The store's type prefixes; a value without one is a plain string.
  for (const char* prefix : {"sz:", "expand:"})
    if (value.rfind(prefix, 0) == 0) return value.substr(std::string(prefix).size());
  for (const char* prefix : {"hex:", "dword:", "multi:"})
    if (value.rfind(prefix, 0) == 0) return defaultValue;
  return value;
}

int ReadIntFromFile(const std::string& section, const std::string& entry, int defaultValue) {
  std::string value;
  if (!ReadRawValue(section, entry, value)) return defaultValue;
  int base = 10;
  if (value.rfind("dword:", 0) == 0) {
    value.erase(0, 6);
    base = 16;
  } else if (value.rfind("sz:", 0) == 0) {
    value.erase(0, 3);
  }
  unsigned long n = 0;
  const auto r = std::from_chars(value.data(), value.data() + value.size(), n, base);
  if (r.ec != std::errc() || r.ptr != value.data() + value.size() || value.empty())
    return defaultValue;
  return static_cast<int>(static_cast<uint32_t>(n));
}

}  // namespace platform::profile
