#pragma once
// One fuzz target per loader of outside input. KW_FUZZ_TARGET(name, fn) makes fn the libFuzzer
// entry of a fuzzing build (one program per target, KW_FUZZ_ENGINE defined) and, in the normal
// build, registers it for the regression test, which runs every target over
// tests/fuzz/seeds/<name>/ and tests/fuzz/regressions/<name>/ without the engine.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kwfuzz {

using Entry = int (*)(const uint8_t* data, size_t size);
struct Target {
  const char* name;
  Entry entry;
};
std::vector<Target>& Targets();
struct Registrar {
  Registrar(const char* name, Entry entry) { Targets().push_back({name, entry}); }
};

// Once per process: message boxes answered without a window and, in a fuzzing build, a private
// settings folder and toolkit assertions that abort, so that the engine reports them. Targets
// register the classes they read themselves.
void Setup();
// The private folder of this process.
const std::string& TempDir();
// Writes the input to a file of that name in TempDir() and returns its path.
std::string WriteTemp(const std::string& name, const uint8_t* data, size_t size);

}  // namespace kwfuzz

#ifdef KW_FUZZ_ENGINE
#define KW_FUZZ_TARGET(name, fn)                                                  \
  extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {       \
    kwfuzz::Setup();                                                              \
    return fn(data, size);                                                        \
  }
#else
#define KW_FUZZ_TARGET(name, fn) static kwfuzz::Registrar kwFuzzRegistrar_##name(#name, fn);
#endif
