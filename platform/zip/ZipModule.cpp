// The zip module: it links libzip and libcrypto and holds nothing else; the designer calls them
// through the stubs of platform/zip/ZipCalls.cpp, which bind to it.
#include "platform/module/ModuleExport.h"

KW_MODULE_DEFINE_ABI()
