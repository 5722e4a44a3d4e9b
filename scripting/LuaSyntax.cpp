/*
 * Compiles a Lua script without running it and splits the error message into line and text.
 * CheckLuaSyntax makes a fresh Lua state for each call, so no state is shared between checks, and
 * passes a failure's message to ParseLuaError.
 */
#include "scripting/LuaSyntax.h"

#include <cstdlib>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

CLuaSyntaxResult CheckLuaSyntax(std::string_view script) {
  CLuaSyntaxResult result;
  lua_State* L = luaL_newstate();
  if (!L) {
    result.ok = false;
    result.message = result.detail = "not enough memory";
    return result;
  }
  if (luaL_loadbuffer(L, script.data(), script.size(), kLuaChunkName) != 0) {
    result.ok = false;
    // Lua owns this text; it is copied into the result before lua_close frees it.
    const char* msg = lua_tostring(L, -1);
    result.message = msg ? msg : "";
    ParseLuaError(result.message, result.line, result.detail);
  }
  lua_close(L);
  return result;
}

void ParseLuaError(const std::string& message, int& line, std::string& detail) {
  line = 0;
  detail = message;
  std::string rest;
  const std::string prefix = std::string(kLuaChunkName + 1) + ":";
  if (message.compare(0, prefix.size(), prefix) == 0)
    rest = message.substr(prefix.size());
  else if (const size_t b = message.find("]:"); b != std::string::npos)
    rest = message.substr(b + 2);
  else
    return;
  const size_t colon = rest.find(':');
  if (colon == std::string::npos) return;
  line = std::atoi(rest.substr(0, colon).c_str());
  size_t start = colon;
  while (start < rest.size() && (rest[start] == ':' || rest[start] == ' ' || rest[start] == '\t'))
    ++start;
  detail = rest.substr(start);
}
