#pragma once
// The runtime engine's Lua functions as one list: the action templates of Data/Actions, the
// quick actions' generated scripts, the Slider and the runtime stand-in are all held against
// it, so that none of them can name a function the others do not know.
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct SRuntimeFunction {
  std::string_view group;  // the template file "_at_<group>.xml"
  std::string_view name;   // "Page.Jump"
};

std::span<const SRuntimeFunction> RuntimeFunctions();
bool IsRuntimeFunction(std::string_view name);
// Whether any listed function belongs to the library ("Page", "Dialog").
bool IsRuntimeLibrary(std::string_view library);
// The calls "Library.Function(" of a script whose library is a runtime library, in order;
// comments and string literals are skipped.
std::vector<std::string> FindRuntimeCalls(std::string_view script);
// Those of them that the engine does not have, each once.
std::vector<std::string> FindUnknownRuntimeCalls(std::string_view script);
