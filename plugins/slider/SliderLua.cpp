#include "plugins/slider/SliderLua.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "plugins/sdk/QXPluginLua.h"
#include "plugins/slider/SliderObject.h"

// The functions below raise Lua errors, which unwind with longjmp: no frame on the way may
// hold an object with a destructor.
namespace {

constexpr std::size_t kWorkBufferSize = 2048;

// Raises the message in the engine's form of script errors; the plain message when the
// engine gives none.
int RaiseScriptError(lua_State* L, const char* message) {
  char work[kWorkBufferSize] = {};
  char* plain = work;
  char* formatted = work + kWorkBufferSize / 2;
  std::snprintf(plain, kWorkBufferSize / 2, "%s", message);
  std::memcpy(formatted, plain, kWorkBufferSize / 2);
  HostGetSyntaxErrorString(L, plain, formatted);
  lua_pushstring(L, formatted);
  return lua_error(L);
}

void CheckArgumentCount(lua_State* L, int count) {
  if (lua_gettop(L) >= count) return;
  char message[64];
  std::snprintf(message, sizeof message, "%d arguments required.", count);
  RaiseScriptError(L, message);
}

const char* GetStringArgument(lua_State* L, int index) {
  if (!lua_isstring(L, index)) {
    char message[64];
    std::snprintf(message, sizeof message, "Argument %d must be a string.", index);
    RaiseScriptError(L, message);
  }
  return lua_tostring(L, index);
}

double GetNumberArgument(lua_State* L, int index) { return lua_tonumber(L, index); }

CSliderObject* FindSlider(lua_State* L, const char* name) {
  return static_cast<CSliderObject*>(HostGetPluginObjectOfType(L, name, kSliderTypeName));
}

// Steps 1 to 3 of every function: the name of the slider it is about.
const char* BeginCall(lua_State* L, int count) {
  HostResetLastError(L);
  CheckArgumentCount(L, count);
  return GetStringArgument(L, 1);
}

// Steps 4 to 7: acts on the named slider and redraws it, then leaves the code for the script.
template <class Act>
void ActOnSlider(lua_State* L, const char* name, Act&& act) {
  int32_t code = kSliderObjectNotFoundError;
  if (CSliderObject* slider = FindSlider(L, name)) {
    act(*slider);
    HostRedrawObject(L, name);
    code = 0;
  }
  HostSetLastError(L, code);
}

int SetRange(lua_State* L) {
  const char* name = BeginCall(L, 3);
  const int32_t minimum = ToSliderInt(GetNumberArgument(L, 2));
  const int32_t maximum = ToSliderInt(GetNumberArgument(L, 3));
  ActOnSlider(L, name, [&](CSliderObject& slider) { slider.SetRangeFromScript(minimum, maximum); });
  return 0;
}

int GetRange(lua_State* L) {
  const char* name = BeginCall(L, 1);
  int32_t minimum = 0;
  int32_t maximum = 0;
  bool haveRange = false;
  ActOnSlider(L, name, [&](CSliderObject& slider) {
    haveRange = slider.GetTrackbarRange(minimum, maximum);
  });
  if (!haveRange) {
    lua_pushnil(L);
    return 1;
  }
  lua_newtable(L);
  lua_pushstring(L, "Minimum");
  lua_pushnumber(L, minimum);
  lua_settable(L, -3);
  lua_pushstring(L, "Maximum");
  lua_pushnumber(L, maximum);
  lua_settable(L, -3);
  return 1;
}

int SetSliderPos(lua_State* L) {
  const char* name = BeginCall(L, 2);
  const int32_t position = ToSliderInt(GetNumberArgument(L, 2));
  ActOnSlider(L, name, [&](CSliderObject& slider) { slider.SetPositionFromScript(position); });
  return 0;
}

int GetSliderPos(lua_State* L) {
  const char* name = BeginCall(L, 1);
  int32_t position = 0;
  ActOnSlider(L, name, [&](CSliderObject& slider) {
    if (!slider.GetTrackbarPosition(position)) position = 0;
  });
  lua_pushnumber(L, position);
  return 1;
}

const luaL_Reg kSliderFunctions[] = {{"SetRange", SetRange},
                                     {"GetRange", GetRange},
                                     {"SetSliderPos", SetSliderPos},
                                     {"GetSliderPos", GetSliderPos},
                                     {nullptr, nullptr}};

}  // namespace

void OpenSliderLibrary(lua_State* L) {
  luaL_register(L, "Slider", kSliderFunctions);
  // The engine calls this from C once per slider: a table left behind each time would grow
  // its stack past the room it made.
  lua_pop(L, 1);
}

int32_t ToSliderInt(double value) {
  if (std::isnan(value)) return 0;
  const double whole = std::trunc(value);
  if (whole <= static_cast<double>(INT32_MIN)) return INT32_MIN;
  if (whole >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  return static_cast<int32_t>(whole);
}
