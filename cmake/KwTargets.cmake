# Every module (kw_add_module); the program, the tests and the benchmarks depend on it.
add_custom_target(kw_modules)

# kw_add_library(NAME DIR <folder> [DEPS ...] [PCH])
# One static library per subsystem folder; every .cpp below the folder belongs to it (but the
# sources of its modules, kw_add_module below), so that adding a source file needs no edit of a
# shared CMake file.
function(kw_add_library name)
  cmake_parse_arguments(A "PCH" "DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${A_DIR}/*.cpp ${A_DIR}/*.c)
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  get_property(moduleSources GLOBAL PROPERTY KW_MODULE_SOURCES)
  if(moduleSources)
    list(REMOVE_ITEM srcs ${moduleSources})
  endif()
  if(NOT srcs)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${A_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  if(A_PCH)
    target_precompile_headers(${name} PRIVATE <wx/wx.h>)
  endif()
endfunction()

# kw_add_test(NAME DIR <folder> LIBS ...)
# One GoogleTest program per test folder; every .cpp in it is a part of that program.
function(kw_add_test name)
  cmake_parse_arguments(A "" "DIR" "LIBS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${A_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gmock kw_test_main)
  add_dependencies(${name} kw_modules)
  target_compile_definitions(${name} PRIVATE
    KW_TEST_DATA_DIR="${A_DIR}/data" KW_APP_DIR="${KW_APP_DIR}")
  # Test programs include wx and GoogleTest nearly everywhere: one precompiled header each.
  target_precompile_headers(${name} PRIVATE <wx/wx.h> <gtest/gtest.h>)
  # GCC 12 at -O2 sees out-of-bounds copies in std::string's inlined small-string code wherever
  # a test builds strings from literals (a known false positive, gone in GCC 13).
  set(gcc12 $<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>)
  target_compile_options(${name} PRIVATE $<${gcc12}:-Wno-array-bounds>
                                         $<${gcc12}:-Wno-stringop-overflow>
                                         $<${gcc12}:-Wno-stringop-overread>)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
                       TEST_FILTER "-Ui*"
                       PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy" RESOURCE_GROUPS "displays:1")
  # Suites named Ui... drive the pointer and keyboard of the one shared display: one at a time.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
                       TEST_FILTER "Ui*"
                       PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy" RESOURCE_LOCK kw_display)
endfunction()

# kw_zip_on_first_use(TARGET)
# The program links the stubs of platform/zip/ZipCalls.cpp, so that libzip and libcrypto load
# with the zip module on the first archive instead of at its start. The stubs define every
# function of theirs that the program calls, so --as-needed leaves both libraries out.
function(kw_zip_on_first_use target)
  target_sources(${target} PRIVATE $<TARGET_OBJECTS:kw_zip_calls>)
  target_link_options(${target} PRIVATE -Wl,--as-needed)
  add_dependencies(${target} kw_modules)
endfunction()

# kw_add_module(NAME SOURCES <files...> [LIBS <libraries...>])
# A library that only some features use, built as a module of our own that the program loads
# on first use (platform/module/Module.h): out/app/lib/kwmod_<NAME>.so. Its sources are left out
# of the static library of their folder; declare the module before that library. A module is
# linked whole (no symbol left to the program) and exports only what it marks.
function(kw_add_module name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  set(srcs)
  foreach(src ${A_SOURCES})
    get_filename_component(abs ${src} ABSOLUTE)
    list(APPEND srcs ${abs})
  endforeach()
  add_library(kwmod_${name} MODULE ${srcs})
  target_include_directories(kwmod_${name} PRIVATE ${PROJECT_SOURCE_DIR}
                             ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(kwmod_${name} PRIVATE ${A_LIBS})
  # A module that only brings its library in references none of it: --no-as-needed keeps it.
  target_link_options(kwmod_${name} PRIVATE -Wl,-z,defs -Wl,--no-as-needed)
  set_target_properties(kwmod_${name} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY
                        ${KW_APP_DIR}/lib CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  set_property(GLOBAL APPEND PROPERTY KW_MODULE_SOURCES ${srcs})
  add_dependencies(kw_modules kwmod_${name})
endfunction()
