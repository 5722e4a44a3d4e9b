/*
 * Keeps numbered texts in a map under a mutex and fills it from text or from a file. LoadFile
 * reads the whole file and hands it to LoadText, which parses every line into a local list,
 * decoding escapes with Unescape, and takes the lock only to merge a list that parsed completely.
 * Get returns a copy, so a later Set or Clear cannot disturb a caller's text.
 */
#include "platform/framework/StringTable.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <vector>

namespace platform {

namespace {

std::string Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept as it is.
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    switch (text[++i]) {
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case '\\': out += '\\'; break;
      default:  // an unknown escape stays as written
        out += '\\';
        out += text[i];
    }
  }
  return out;
}

}  // namespace

StringTable& StringTable::Global() {
  static StringTable table;
  return table;
}

void StringTable::Set(uint32_t id, std::string text) {
  std::lock_guard lock(m_mutex);
  m_strings[id] = std::move(text);
}

std::string StringTable::Get(uint32_t id) const {
  std::lock_guard lock(m_mutex);
  auto it = m_strings.find(id);
  return it == m_strings.end() ? std::string() : it->second;
}

bool StringTable::Has(uint32_t id) const {
  std::lock_guard lock(m_mutex);
  return m_strings.count(id) != 0;
}

void StringTable::Clear() {
  std::lock_guard lock(m_mutex);
  m_strings.clear();
}

bool StringTable::LoadText(std::string_view text, int* errorLine) {
  std::vector<std::pair<uint32_t, std::string>> entries;
  int lineNo = 0;
  size_t start = 0;
  // With <=, the piece after the last line break is visited too, even if empty; end + 1 then steps
  // past the size and ends the loop.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (lineNo == 1 && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
    if (line.empty() || line.front() == '#') continue;
    uint32_t id = 0;
    // from_chars takes no leading blank or sign, and a number beyond 32 bits sets ec, so all three
    // count as malformed.
    auto [next, ec] = std::from_chars(line.data(), line.data() + line.size(), id);
    const size_t digits = static_cast<size_t>(next - line.data());
    const bool separated =
        digits == line.size() || line[digits] == ' ' || line[digits] == '\t';
    if (ec != std::errc() || !separated) {
      if (errorLine) *errorLine = lineNo;
      return false;
    }
    // Only one separator is dropped: "12  Hi" with two blanks gives " Hi". A bare "12" stores an
    // empty text, for which Has is still true.
    std::string_view rest = digits < line.size() ? line.substr(digits + 1) : std::string_view();
    entries.emplace_back(id, Unescape(rest));
  }
  std::lock_guard lock(m_mutex);
  for (auto& [id, s] : entries) m_strings[id] = std::move(s);
  return true;
}

bool StringTable::LoadFile(const std::string& path, std::string* errorText) {
  // Binary mode leaves line ends as they are; LoadText strips the '\r'.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (errorText) *errorText = "Cannot open " + path;
    return false;
  }
  std::ostringstream content;
  content << in.rdbuf();
  int line = 0;
  if (!LoadText(content.str(), &line)) {
    if (errorText) *errorText = path + ": malformed entry in line " + std::to_string(line);
    return false;
  }
  return true;
}

std::string TableString(uint32_t id) { return StringTable::Global().Get(id); }

}  // namespace platform
