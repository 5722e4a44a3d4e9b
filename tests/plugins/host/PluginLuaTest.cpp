/*
 * Checks the routines through which plug-ins call the engine's Lua functions, using a real Lua
 * state filled with recording substitutes. The first test calls the routines directly and looks at
 * the recorded calls, the returned pointers, the error buffer and the stack. The second goes the
 * whole way round: a loaded plug-in object fires an event into the state, and its address, stored
 * as a Lua number, is turned back into the same object. Reading the recorded calls also clears
 * them, so each check covers what happened since the previous one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "objects/PluginHost.h"
#include "platform/plugin/Library.h"
#include "plugins/sdk/QXPluginLua.h"
#include "tests/plugins/host/PluginTestFolder.h"

namespace {

// A Lua state with stand-ins for the engine's functions; each records its call in the global
// table "calls" as a line of text.
class EngineState {
 public:
  EngineState() {
    L = luaL_newstate();
    luaL_openlibs(L);
    // In record, select(i, ...) returns every argument from i on, and the extra parentheses keep
    // just the first of them. FireEvent formats the address with "%.0f" so that a large number is
    // written in full digits, without an exponent.
    Run(R"(
      calls = {}
      local function record(...)
        local parts = {}
        for i = 1, select('#', ...) do parts[#parts + 1] = tostring((select(i, ...))) end
        calls[#calls + 1] = table.concat(parts, "|")
      end
      Application = {
        ResetLastError = function() record("reset") end,
        SetLastError = function(code) record("error", code) end,
      }
      objects = {}
      Page = {
        FireEvent = function(addr, name, locals)
          record("fire", string.format("%.0f", addr), name, locals)
        end,
        GetPluginObjectPtr = function(name) record("ptr", name) return objects[name] end,
        RedrawObject = function(name) record("redraw", name) end,
        DoAutoTab = function(forward) record("tab", type(forward), forward) end,
      }
      Debug = {
        GetSyntaxErrorString = function(msg)
          if msg == "fail" then error("engine failed") end
          if msg == "long" then return string.rep("e", 1024) end
          if msg == "fits" then return string.rep("f", 1023) end
          if msg == "number" then return {} end
          return "Error: " .. msg
        end,
      }
    )");
  }
  ~EngineState() { lua_close(L); }
  // A failed assertion returns from this function only; the calling test carries on with its next
  // line.
  void Run(const char* code) { ASSERT_EQ(luaL_dostring(L, code), 0) << lua_tostring(L, -1); }
  // Joins the recorded lines with semicolons and empties the table in the same chunk. With no
  // calls the result is an empty string.
  std::string Calls() {
    Run("result = table.concat(calls, ';') calls = {}");
    lua_getglobal(L, "result");
    std::string text = lua_tostring(L, -1);
    lua_pop(L, 1);
    return text;
  }

  lua_State* L;
};

TEST(PluginLuaTest, HostRoutinesCallTheEnginesFunctionsAndLeaveTheStackAlone) {
  EngineState engine;
  lua_State* L = engine.L;
  // A value already on the stack lets the test notice both a leftover and a pop too many, by count
  // and by content.
  lua_pushstring(L, "sentinel");
  const int top = lua_gettop(L);

  HostResetLastError(L);
  HostSetLastError(L, 1100);
  HostRedrawObject(L, "Slider1");
  HostDoAutoTab(L, 1);
  HostDoAutoTab(L, 0);
  // The type is recorded too, because Lua treats the number 0 as true: the integers 1 and 0 must
  // arrive as real booleans.
  EXPECT_EQ(engine.Calls(), "reset;error|1100;redraw|Slider1;tab|boolean|true;tab|boolean|false");

  engine.Run(
      "objects.Good = 4096 objects.Text = '4096' objects.Half = 4096.5 "
      "objects.Negative = -8");
  struct PtrCase {
    const char* name;
    uintptr_t expected;
  };
  // Only a positive whole number is taken as an address. The text '4096' is refused although Lua
  // could convert it, and a missing object gives nil and so null.
  const PtrCase cases[] = {
      {"Good", 4096}, {"Text", 0}, {"Half", 0}, {"Negative", 0}, {"Missing", 0}};
  for (const PtrCase& c : cases)
    EXPECT_EQ(reinterpret_cast<uintptr_t>(HostGetPluginObjectPtr(L, c.name)), c.expected) << c.name;

  char out[QXPluginLua::kSyntaxErrorBufferSize];
  struct ErrorCase {
    const char* message;
    std::string expected;
  };
  // 1023 characters and the zero still fit, while 1024 are replaced by a fixed notice. An engine
  // function that raises an error or returns a table leaves the buffer as it was.
  const ErrorCase errors[] = {
      {"bad", "Error: bad"},
      {"fits", std::string(1023, 'f')},
      {"long", "Formatted error string is too long for buffer."},
      {"fail", "untouched"},
      {"number", "untouched"},
  };
  for (const ErrorCase& c : errors) {
    std::strcpy(out, "untouched");
    HostGetSyntaxErrorString(L, c.message, out);
    EXPECT_EQ(std::string(out), c.expected) << c.message;
  }
  EXPECT_EQ(lua_gettop(L), top);
  EXPECT_STREQ(lua_tostring(L, -1), "sentinel");

  // Without the engine's functions, or without a state, nothing happens.
  engine.Run("calls = {} Page = nil Application = 5 Debug = { GetSyntaxErrorString = 7 }");
  // The state now has no Page table, a number in place of Application and a number in place of the
  // error function, so each step of the lookup meets a wrong value.
  HostSetLastError(L, 1);
  HostRedrawObject(L, "x");
  EXPECT_EQ(HostGetPluginObjectPtr(L, "Good"), nullptr);
  std::strcpy(out, "untouched");
  HostGetSyntaxErrorString(L, "bad", out);
  EXPECT_STREQ(out, "untouched");
  EXPECT_EQ(lua_gettop(L), top);
  EXPECT_EQ(engine.Calls(), "");
  HostResetLastError(nullptr);
  HostDoAutoTab(nullptr, 1);
  EXPECT_EQ(HostGetPluginObjectPtr(nullptr, "Good"), nullptr);
}

TEST(PluginLuaTest, EventsFiredByAPluginObjectReachTheEngineWithItsAddress) {
  kwtest::PluginFolder folder("lua");
  folder.Add("Slide.kwo", KW_TEST_PLUGIN);
  CObjectPluginFileList files;
  files.Scan(folder.Path());
  CObjectPluginDllList dlls(&files);
  auto instance = CreateHostedPluginInstance(dlls, "Slide.kwo");
  ASSERT_TRUE(instance);
  CQXPluginObject* object = instance->GetPluginObject();
  ASSERT_NE(object, nullptr);
  platform::Library control;
  // Loads the copied file, not the original fixture, so that the control export runs in the same
  // library that created the object.
  ASSERT_TRUE(control.Load(folder.Path("Slide.kwo")));
  const auto fire =
      control.GetFunction<void (*)(CQXPluginObject*, const char*, const char*)>("kwtest_FireEvent");

  EngineState engine;
  fire(object, "On PosChange", "local e_Pos = 5;");  // the designer gives no state
  EXPECT_EQ(engine.Calls(), "");

  // From here on the object has a Lua state to fire into; the same event fired before this call
  // reached nothing.
  EXPECT_EQ(object->RegisterLuaFunctions(engine.L), 0);
  fire(object, "On PosChange", "local e_Pos = 5;");
  EXPECT_EQ(engine.Calls(), "fire|" + std::to_string(reinterpret_cast<uintptr_t>(object)) +
                                "|On PosChange|local e_Pos = 5;");
  // The address comes back as the engine hands it out.
  lua_pushnumber(engine.L, QXPluginLua::AddressToNumber(object));
  lua_setglobal(engine.L, "addr");
  engine.Run("objects.Slider1 = addr");
  EXPECT_EQ(HostGetPluginObjectPtr(engine.L, "Slider1"), object);
  // A plug-in's action takes the object as its own only when the type name is its own.
  EXPECT_EQ(HostGetPluginObjectOfType(engine.L, "Slider1", "KW_TEST_OBJECT"), object);
  // The object exists but reports another type name, so it is withheld. The next line covers a
  // name with no object at all.
  EXPECT_EQ(HostGetPluginObjectOfType(engine.L, "Slider1", "QX_SLIDER_OBJECT"), nullptr);
  EXPECT_EQ(HostGetPluginObjectOfType(engine.L, "Nobody", "KW_TEST_OBJECT"), nullptr);
}

}  // namespace
