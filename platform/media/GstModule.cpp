// The GStreamer module: it links GStreamer (core, app and video) and holds nothing else; the
// program calls GStreamer through the stubs of platform/media/GstCalls.cpp, which bind to it.
#include "platform/module/ModuleExport.h"

KW_MODULE_DEFINE_ABI()
