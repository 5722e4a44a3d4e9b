#pragma once
// A stand-in for the runtime engine's Lua functions that plug-ins call back into
// ("Application.ResetLastError", "Application.SetLastError", "Page.FireEvent",
// "Page.GetPluginObjectPtr", "Page.RedrawObject", "Page.DoAutoTab",
// "Debug.GetSyntaxErrorString"). The engine itself is not part of this system: this gives a
// plug-in's Lua library a Lua 5.1 state to run in, with the page's objects and event scripts
// that the caller declares, and keeps a record of what the plug-in asked of it.
#include <lua.hpp>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace platform::engine {

class EngineLuaState {
 public:
  EngineLuaState();
  ~EngineLuaState();
  EngineLuaState(const EngineLuaState&) = delete;
  EngineLuaState& operator=(const EngineLuaState&) = delete;

  lua_State* GetState() const { return m_L; }

  // The object that "Page.GetPluginObjectPtr" answers for the name (its address as a number).
  void AddObject(const std::string& name, const void* object);
  // The script that "Page.FireEvent" runs for that object's event, after the event's locals.
  void SetEventScript(const void* object, const std::string& eventName, const std::string& script);

  // Runs a chunk in a protected call; "" on success, else the error message.
  std::string Run(const std::string& chunk);

  // The code of the last "Application.SetLastError" (0 after "ResetLastError").
  int GetLastError() const { return m_lastError; }
  // One line per engine function called since the last TakeCalls: "reset", "error 1100",
  // "fire <object name> <event>|<locals>", "redraw <name>", "tab forward"/"tab back".
  std::vector<std::string> TakeCalls() { return std::exchange(m_calls, {}); }
  // Errors raised by event scripts, in order.
  const std::vector<std::string>& GetScriptErrors() const { return m_scriptErrors; }

 private:
  static EngineLuaState& Self(lua_State* L);
  static int ResetLastError(lua_State* L);
  static int SetLastError(lua_State* L);
  static int FireEvent(lua_State* L);
  static int GetPluginObjectPtr(lua_State* L);
  static int RedrawObject(lua_State* L);
  static int DoAutoTab(lua_State* L);
  static int GetSyntaxErrorString(lua_State* L);
  std::string NameOf(const void* object) const;

  lua_State* m_L;
  int m_lastError = 0;
  std::map<std::string, const void*> m_objects;
  std::map<std::pair<const void*, std::string>, std::string> m_scripts;
  std::vector<std::string> m_calls;
  std::vector<std::string> m_scriptErrors;
};

}  // namespace platform::engine
