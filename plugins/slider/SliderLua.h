#pragma once
// The Lua library "Slider" that every slider object registers in the runtime engine's state:
// SetRange, GetRange, SetSliderPos and GetSliderPos, each finding its slider by name.
#include <cstdint>

struct lua_State;

inline constexpr int32_t kSliderObjectNotFoundError = 1100;

// Registers (again) the library's functions in the global table "Slider".
void OpenSliderLibrary(lua_State* L);

// A script's number as a slider integer: truncated toward zero, limited to 32 bits.
int32_t ToSliderInt(double value);
