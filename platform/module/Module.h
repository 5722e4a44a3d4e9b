#pragma once
// Libraries that only some features use (the web view, GStreamer, sound, spelling, disc writing,
// HTTP) are not linked into the program: each comes in through a module of our own,
// "lib/kwmod_<name>.so" beside the program, loaded the first time its feature is used and kept
// until the process ends. The program starts without them, and a feature whose module is
// missing (or is of another build) fails the way it fails without its library.
//
// A module either holds the feature's own code behind one of the platform interfaces (the
// disc writer, the HTTP post, the web view, the spelling engine), or only brings its library
// in: the program then calls that library's functions through stubs of the same names that bind
// on their first call (platform/module/LibraryCalls.h).
#include <string>

namespace platform::module {

// The module's handle, loaded on the first call (any thread); null when it cannot be loaded,
// with the reason in `why` (the same reason on every later call).
void* Load(const char* name, std::string* why = nullptr);
// True once Load has succeeded or would succeed now.
inline bool IsAvailable(const char* name) { return Load(name) != nullptr; }
// An export of the module; null when the module or the export is missing.
void* Find(const char* name, const char* symbol);
template <class Fn>
Fn Find(const char* name, const char* symbol) {
  return reinterpret_cast<Fn>(Find(name, symbol));
}

// Where modules are looked up: the folder set here, else "lib" beside the running program,
// else the build tree's installation (so that tests and benchmarks find them too).
void SetFolder(const std::string& folder);
// The path Load tries first for the module.
std::string PathOf(const char* name);

// Tests: from now on the module counts as missing (false: as it is), loaded or not.
void SetMissingForTest(const char* name, bool missing);

}  // namespace platform::module
