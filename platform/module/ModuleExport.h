#pragma once
// Included by the sources of a module (never by the program): how a module marks what it
// exports. Modules are built with hidden symbols, so that the code they share with the program
// never binds to the program's copy; only the entries marked here are visible.

#define KW_MODULE_EXPORT extern "C" __attribute__((visibility("default")))

namespace platform::module {
// Raised whenever what the program and its modules pass each other changes, so that a module of
// another build is refused instead of called.
inline constexpr int kAbi = 1;
}  // namespace platform::module

// Once in every module: the loader refuses a module whose answer differs from its own.
#define KW_MODULE_DEFINE_ABI() \
  KW_MODULE_EXPORT int kwmod_abi() { return ::platform::module::kAbi; }
