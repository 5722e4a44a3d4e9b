#pragma once
// The one syntax check of Lua scripts, used by the code editor and by the pre-build checker:
// the script is compiled as a chunk with a fixed name, never run, and Lua's message is split
// into the line number and the text after it.
#include <string>
#include <string_view>

struct CLuaSyntaxResult {
  bool ok = true;
  int line = 0;         // 1-based; 0 when Lua's message names no line
  std::string detail;   // the message after the line number, or Lua's whole message
  std::string message;  // Lua's message as it stands
};

// The name under which every script is compiled: Lua's messages then begin "script:<line>:".
inline constexpr const char* kLuaChunkName = "=script";

CLuaSyntaxResult CheckLuaSyntax(std::string_view script);

// Splits "script:3: message" (or "[string \"...\"]:3: message") into its line and message.
// Without a location the line is 0 and the detail is the message unchanged.
void ParseLuaError(const std::string& message, int& line, std::string& detail);
