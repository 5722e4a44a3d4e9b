// The shell list's tests save screenshots with the shell tests' screen reader; this program
// builds its own copy of it.
#include "tests/shell/ScreenGrab.cpp"
