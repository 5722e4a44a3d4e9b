#pragma once
// The string table: numbered texts that messages and captions cite by number, meant to be loaded
// at start-up from the Data folder's "strings.txt"; a number with no text reads as "".
//
// File form (UTF-8), one entry a line: the number, one blank or tab, the text. Empty lines and
// lines starting with '#' are ignored; in the text "\n", "\t" and "\\" stand for a line break, a
// tab and a backslash. A number given twice keeps its last text.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace platform {

class StringTable {
 public:
  // The table the program's messages use.
  static StringTable& Global();

  void Set(uint32_t id, std::string text);
  // The text of the number, or "" when there is none.
  std::string Get(uint32_t id) const;
  bool Has(uint32_t id) const;
  void Clear();

  // Adds the entries of a table text. False (and nothing added) when a line is malformed;
  // errorLine receives its 1-based number.
  [[nodiscard]] bool LoadText(std::string_view text, int* errorLine = nullptr);
  // Adds the entries of a table file. False when it cannot be read or is malformed.
  [[nodiscard]] bool LoadFile(const std::string& path, std::string* errorText = nullptr);

 private:
  mutable std::mutex m_mutex;
  std::map<uint32_t, std::string> m_strings;
};

// Shorthand for StringTable::Global().Get(id).
std::string TableString(uint32_t id);

}  // namespace platform
