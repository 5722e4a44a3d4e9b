// The sound module: it links SDL2 and SDL2_mixer and holds nothing else; the program calls them
// through the stubs of platform/sound/SdlCalls.cpp, which bind to it.
#include "platform/module/ModuleExport.h"

KW_MODULE_DEFINE_ABI()
