#pragma once
#include <string>

// The program's settings: values in sections below the profile key
// "Software\\Corvana\\Kivra Workshop 6.0", as the framework's profile functions keep them.
namespace platform::profile {

// A number stored as a double word, or a string holding a decimal number; else the default.
int GetInt(const std::string& section, const std::string& entry, int defaultValue);
[[nodiscard]] bool WriteInt(const std::string& section, const std::string& entry, int value);
// A string value (plain or expandable, unexpanded); else the default.
std::string GetString(const std::string& section, const std::string& entry,
                      const std::string& defaultValue);
[[nodiscard]] bool WriteString(const std::string& section, const std::string& entry,
                               const std::string& value);

// For what is only remembered (window places and sizes, last folders, tabs and views, "do not
// show again"): a value the store does not take costs the user nothing but the default at the
// next start, so nobody is told.
void RememberInt(const std::string& section, const std::string& entry, int value);
void RememberString(const std::string& section, const std::string& entry, const std::string& value);

// While one lives, remembered values go to the profile's file once, when the last one ends,
// instead of the file being written again for each value (a window's state as it closes).
class CRememberBatch {
 public:
  CRememberBatch();
  ~CRememberBatch();
  CRememberBatch(const CRememberBatch&) = delete;
  CRememberBatch& operator=(const CRememberBatch&) = delete;
};

}  // namespace platform::profile
