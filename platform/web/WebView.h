#pragma once
// The web view (wxWebView over WebKitGTK), which comes in with the web module (kwmod_web) on
// first use: WebKit alone is most of the libraries the toolkit can pull in.
#include <cstdint>

namespace platform::web {

// The web engine's version (major, minor, micro, 0); false when there is no web view: the
// module or the toolkit's web backend is missing.
bool GetEngineVersion(uint16_t version[4]);

}  // namespace platform::web
