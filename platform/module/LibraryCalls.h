#pragma once
// Stubs for a library that a module brings in: the program's own code calls the library's
// functions by their names as usual, and each name is defined once in the program as a stub
// that finds the real function in the module on its first call. The library's header is
// included before the stubs, so the compiler checks every stub against the real declaration.
//
//   KW_LIBRARY_CALL("media", GstElement*, gst_element_factory_make,
//                   (const gchar* factory, const gchar* name), (factory, name))
//
// A library's start functions (gst_init_check, SDL_InitSubSystem, Mix_QuerySpec...) fail the
// library's own way while the module is missing (KW_LIBRARY_START, with the result to give
// then); every other function is only reached after a start succeeded.
#include "platform/module/Module.h"

namespace platform::module {

// Ends the process with a message naming the function (a stub reached while its module is
// missing: a caller that did not start the library first).
[[noreturn]] void MissingLibraryFunction(const char* module, const char* function);

template <class Fn>
Fn BindLibraryFunction(const char* module, const char* function) {
  auto fn = Find<Fn>(module, function);
  if (!fn) MissingLibraryFunction(module, function);
  return fn;
}

}  // namespace platform::module

#define KW_LIBRARY_CALL(mod, ret, name, params, args)                                          \
  extern "C" ret name params {                                                                 \
    static const auto fn = ::platform::module::BindLibraryFunction<decltype(&::name)>(mod, #name); \
    return fn args;                                                                            \
  }

#define KW_LIBRARY_START(mod, ret, name, params, args, missing)                                \
  extern "C" ret name params {                                                                 \
    if (!::platform::module::IsAvailable(mod)) return missing;                                 \
    static const auto fn = ::platform::module::BindLibraryFunction<decltype(&::name)>(mod, #name); \
    return fn args;                                                                            \
  }
