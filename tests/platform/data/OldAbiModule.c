/* A module of another build, for tests/platform/ModuleTest.cpp: tests/CMakeLists.txt builds it
   as kwmod_oldabi.so; its answer to the loader's version question is one no build gives. */
__attribute__((visibility("default"))) int kwmod_abi(void) { return -1; }
