#pragma once
// Small text helpers shared by the importers.
#include <cstdint>
#include <string>
#include <string_view>

namespace kwimport {

// Equal ignoring case, letters beyond ASCII included; text that is not UTF-8 compares by its
// ASCII letters only.
bool SameTextNoCase(std::string_view a, std::string_view b);

// atoi / atol of the old programs: leading blanks, a sign, digits; anything else ends the number.
int32_t ParseOldInt(std::string_view text);

}  // namespace kwimport

namespace kwimport {

// Text of an older file: kept when it is UTF-8, else decoded from the ANSI code page setting
// (default Windows-1252).
std::string DecodeOldText(std::string text);

}  // namespace kwimport
