#pragma once
// The undo step of an edit that may touch any event script of the project: the global
// functions and the scripts of the project's, the pages' and the objects' events, restored by
// position (page slot, object index, event name). CreateCheckpoint records it without data.
#include <cstdint>

inline constexpr int32_t CP_SCRIPTS = 15;
