/*
 * Runs script chunks in a private Lua state and gives them three global tables, Application, Page
 * and Debug, whose functions are static C callbacks. The constructor stores the object's own
 * address in the Lua registry, and the callbacks that need the object get it back through Self, so
 * it must stay at that address while scripts run. Objects and event scripts are registered from
 * C++; a chunk given to Run can then look up an object and fire its event, which runs the stored
 * script in the same state. The callbacks append what they were asked to do to m_calls, in call
 * order.
 */
#include "platform/engine/EngineLua.h"

#include <cstdint>

namespace platform::engine {

namespace {

const char kSelfKey[] = "kw.engine";

// Expects the target table on top of the stack: the two pushes move it to -3, and lua_settable
// pops both again.
void SetFunction(lua_State* L, const char* name, lua_CFunction fn) {
  lua_pushstring(L, name);
  lua_pushcfunction(L, fn);
  lua_settable(L, -3);
}

}  // namespace

EngineLuaState::EngineLuaState() : m_L(luaL_newstate()) {
  luaL_openlibs(m_L);
  lua_pushstring(m_L, kSelfKey);
  lua_pushlightuserdata(m_L, this);
  lua_settable(m_L, LUA_REGISTRYINDEX);

  lua_newtable(m_L);
  SetFunction(m_L, "ResetLastError", &EngineLuaState::ResetLastError);
  SetFunction(m_L, "SetLastError", &EngineLuaState::SetLastError);
  lua_setglobal(m_L, "Application");
  lua_newtable(m_L);
  SetFunction(m_L, "FireEvent", &EngineLuaState::FireEvent);
  SetFunction(m_L, "GetPluginObjectPtr", &EngineLuaState::GetPluginObjectPtr);
  SetFunction(m_L, "RedrawObject", &EngineLuaState::RedrawObject);
  SetFunction(m_L, "DoAutoTab", &EngineLuaState::DoAutoTab);
  lua_setglobal(m_L, "Page");
  lua_newtable(m_L);
  SetFunction(m_L, "GetSyntaxErrorString", &EngineLuaState::GetSyntaxErrorString);
  lua_setglobal(m_L, "Debug");
}

EngineLuaState::~EngineLuaState() { lua_close(m_L); }

void EngineLuaState::AddObject(const std::string& name, const void* object) {
  m_objects[name] = object;
}

void EngineLuaState::SetEventScript(const void* object, const std::string& eventName,
                                    const std::string& script) {
  m_scripts[{object, eventName}] = script;
}

// Returns an empty string on success. A load failure and a runtime failure both leave their
// message on top, so one read serves both. The text is copied before lua_settop drops it, and
// restoring the old top keeps the stack of a calling FireEvent intact.
std::string EngineLuaState::Run(const std::string& chunk) {
  const int top = lua_gettop(m_L);
  std::string error;
  if (luaL_loadbuffer(m_L, chunk.data(), chunk.size(), "=script") != 0 ||
      lua_pcall(m_L, 0, 0, 0) != 0) {
    const char* text = lua_tostring(m_L, -1);
    error = text ? text : "(error object is not a string)";
  }
  lua_settop(m_L, top);
  return error;
}

EngineLuaState& EngineLuaState::Self(lua_State* L) {
  lua_pushstring(L, kSelfKey);
  lua_gettable(L, LUA_REGISTRYINDEX);
  auto* self = static_cast<EngineLuaState*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  return *self;
}

std::string EngineLuaState::NameOf(const void* object) const {
  for (const auto& [name, address] : m_objects)
    if (address == object) return name;
  return "?";
}

int EngineLuaState::ResetLastError(lua_State* L) {
  EngineLuaState& self = Self(L);
  self.m_lastError = 0;
  self.m_calls.push_back("reset");
  return 0;
}

int EngineLuaState::SetLastError(lua_State* L) {
  const lua_Number code = luaL_checknumber(L, 1);
  EngineLuaState& self = Self(L);
  self.m_lastError = static_cast<int>(code);
  self.m_calls.push_back("error " + std::to_string(self.m_lastError));
  return 0;
}

int EngineLuaState::FireEvent(lua_State* L) {
  // Arguments first: a Lua error unwinds with longjmp, past any destructor.
  const auto* object =
      reinterpret_cast<const void*>(static_cast<uintptr_t>(luaL_checknumber(L, 1)));
  const char* eventName = luaL_checkstring(L, 2);
  const char* eventLocals = luaL_optstring(L, 3, "");
  EngineLuaState& self = Self(L);
  const std::string name = eventName;
  const std::string locals = eventLocals;
  // Logged before the script lookup, so an event without a script still shows up, and before the
  // run, so events fired by the script follow this one.
  self.m_calls.push_back("fire " + self.NameOf(object) + " " + name + "|" + locals);
  const auto script = self.m_scripts.find({object, name});
  if (script == self.m_scripts.end()) return 0;
  // The locals and the script form one chunk, so that the script sees the event's variables.
  const std::string error = self.Run(locals + "\n" + script->second);
  // Run calls in protected mode, so a failing event script ends here and the script that fired the
  // event goes on. Line numbers count the locals: with one line of them, the script's first line
  // is reported as "script:2:".
  if (!error.empty()) self.m_scriptErrors.push_back(error);
  return 0;
}

int EngineLuaState::GetPluginObjectPtr(lua_State* L) {
  const char* name = luaL_checkstring(L, 1);
  EngineLuaState& self = Self(L);
  const auto found = self.m_objects.find(name);
  if (found == self.m_objects.end()) {
    lua_pushnil(L);
  } else {
    // The address travels as a plain Lua number, which FireEvent casts back to find the script by
    // object and event name.
    lua_pushnumber(L, static_cast<lua_Number>(reinterpret_cast<uintptr_t>(found->second)));
  }
  return 1;
}

int EngineLuaState::RedrawObject(lua_State* L) {
  const char* name = luaL_checkstring(L, 1);
  Self(L).m_calls.push_back(std::string("redraw ") + name);
  return 0;
}

int EngineLuaState::DoAutoTab(lua_State* L) {
  // Lua truth applies: nil, false or no argument gives "tab back", while 0 counts as true and
  // gives "tab forward".
  Self(L).m_calls.push_back(lua_toboolean(L, 1) ? "tab forward" : "tab back");
  return 0;
}

int EngineLuaState::GetSyntaxErrorString(lua_State* L) {
  lua_pushfstring(L, "Script error: %s", luaL_checkstring(L, 1));
  return 1;
}

}  // namespace platform::engine
