#pragma once
// Reads a string setting straight from the profile's file, for the small programs that have no
// toolkit application object (the runtime stand-in): the toolkit's config class asserts without
// one. It reads what platform::profile writes; the designer itself uses platform::profile.
#include <string>

namespace platform::profile {

// The value of a plain or expandable string entry (unexpanded); the default when the file,
// the section or the entry is missing or the entry holds another type.
std::string ReadStringFromFile(const std::string& section, const std::string& entry,
                               const std::string& defaultValue);
// The value of a number entry (stored as a number or as decimal text); the default otherwise.
int ReadIntFromFile(const std::string& section, const std::string& entry, int defaultValue);

}  // namespace platform::profile
