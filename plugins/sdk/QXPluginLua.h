#pragma once
// The plug-in side of the runtime engine's Lua functions: the routines every object plug-in
// carries with CQXPluginObject to call "Application", "Page" and "Debug" functions in the
// engine's state. Include it where a plug-in's own code calls back into the engine; it needs
// the Lua headers. None of the routines raises a Lua error, and each leaves the stack as it
// found it; a missing or failing engine function is ignored.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <lua.hpp>

#include "plugins/sdk/QXPluginObject.h"

namespace QXPluginLua {

inline constexpr std::size_t kSyntaxErrorBufferSize = 1024;
inline constexpr char kSyntaxErrorTooLong[] = "Formatted error string is too long for buffer.";

// Leaves table.function on the stack and returns true when it is a function; otherwise leaves
// nothing and returns false.
inline bool PushEngineFunction(lua_State* L, const char* table, const char* function) {
  lua_pushstring(L, table);
  lua_gettable(L, LUA_GLOBALSINDEX);
  if (!lua_istable(L, -1)) {  // indexing anything else could raise an error
    lua_pop(L, 1);
    return false;
  }
  lua_pushstring(L, function);
  lua_gettable(L, -2);
  lua_remove(L, -2);
  if (!lua_isfunction(L, -1)) {
    lua_pop(L, 1);
    return false;
  }
  return true;
}

// Calls the function pushed with its arguments; true on success, with `results` values left.
// On failure the error message is removed.
inline bool CallEngine(lua_State* L, int arguments, int results) {
  if (lua_pcall(L, arguments, results, 0) != 0) {
    lua_pop(L, 1);
    return false;
  }
  return true;
}

// An object's address as the engine passes it: a Lua number.
inline lua_Number AddressToNumber(const void* object) {
  return static_cast<lua_Number>(reinterpret_cast<uintptr_t>(object));
}

}  // namespace QXPluginLua

inline void HostResetLastError(lua_State* L) {
  if (!L || !QXPluginLua::PushEngineFunction(L, "Application", "ResetLastError")) return;
  QXPluginLua::CallEngine(L, 0, 0);
}

inline void HostSetLastError(lua_State* L, int32_t code) {
  if (!L || !QXPluginLua::PushEngineFunction(L, "Application", "SetLastError")) return;
  lua_pushnumber(L, code);
  QXPluginLua::CallEngine(L, 1, 0);
}

// The object the engine knows by that name; null when there is none or the answer is no
// number that can be an address. The caller checks the type name before using it.
inline CQXPluginObject* HostGetPluginObjectPtr(lua_State* L, const char* objectName) {
  if (!L || !QXPluginLua::PushEngineFunction(L, "Page", "GetPluginObjectPtr")) return nullptr;
  lua_pushstring(L, objectName ? objectName : "");
  if (!QXPluginLua::CallEngine(L, 1, 1)) return nullptr;
  CQXPluginObject* object = nullptr;
  if (lua_type(L, -1) == LUA_TNUMBER) {
    const lua_Number n = lua_tonumber(L, -1);
    // Only a whole, positive number that a double holds exactly is taken as an address.
    if (n >= 1 && n <= 9007199254740992.0 && std::floor(n) == n)
      object = reinterpret_cast<CQXPluginObject*>(static_cast<uintptr_t>(n));
  }
  lua_pop(L, 1);
  return object;
}

// The named object when it is of the caller's own kind: its type name, asked with a buffer of
// 1000 bytes, must equal `typeName`. Null otherwise.
inline CQXPluginObject* HostGetPluginObjectOfType(lua_State* L, const char* objectName,
                                                   const char* typeName) {
  CQXPluginObject* object = HostGetPluginObjectPtr(L, objectName);
  if (!object || !typeName) return nullptr;
  char name[1000] = {};
  int32_t size = sizeof name;
  if (object->GetObjectTypeName(name, &size) == -1) return nullptr;
  name[sizeof name - 1] = '\0';
  return std::strcmp(name, typeName) == 0 ? object : nullptr;
}

inline void HostRedrawObject(lua_State* L, const char* objectName) {
  if (!L || !QXPluginLua::PushEngineFunction(L, "Page", "RedrawObject")) return;
  lua_pushstring(L, objectName ? objectName : "");
  QXPluginLua::CallEngine(L, 1, 0);
}

inline void HostDoAutoTab(lua_State* L, QXBOOL forward) {
  if (!L || !QXPluginLua::PushEngineFunction(L, "Page", "DoAutoTab")) return;
  lua_pushboolean(L, forward ? 1 : 0);
  QXPluginLua::CallEngine(L, 1, 0);
}

// Copies the engine's form of the message into `out` (kSyntaxErrorBufferSize bytes); `out` is
// left untouched when the function is missing, fails or gives no text.
inline void HostGetSyntaxErrorString(lua_State* L, const char* message, char* out) {
  if (!L || !out || !QXPluginLua::PushEngineFunction(L, "Debug", "GetSyntaxErrorString")) return;
  lua_pushstring(L, message ? message : "");
  if (!QXPluginLua::CallEngine(L, 1, 1)) return;
  if (lua_type(L, -1) == LUA_TSTRING) {
    std::size_t len = 0;
    const char* text = lua_tolstring(L, -1, &len);
    if (len >= QXPluginLua::kSyntaxErrorBufferSize) {
      std::strcpy(out, QXPluginLua::kSyntaxErrorTooLong);
    } else {
      std::memcpy(out, text, len);
      out[len] = '\0';
    }
  }
  lua_pop(L, 1);
}

inline void CQXPluginObject::FireEvent(const char* eventName, const char* locals) {
  lua_State* L = m_pLuaState;
  if (!L || !QXPluginLua::PushEngineFunction(L, "Page", "FireEvent")) return;
  lua_pushnumber(L, QXPluginLua::AddressToNumber(this));
  lua_pushstring(L, eventName ? eventName : "");
  lua_pushstring(L, locals ? locals : "");
  QXPluginLua::CallEngine(L, 3, 0);
}
