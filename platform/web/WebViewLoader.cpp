/*
 * Asks the web module for its engine version through a function found by name; a null lookup gives
 * false.
 */
#include "platform/module/Module.h"
#include "platform/web/WebView.h"

namespace platform::web {

bool GetEngineVersion(uint16_t version[4]) {
  using VersionFn = bool (*)(uint16_t*);
  const auto get = module::Find<VersionFn>("web", "kwmod_web_GetEngineVersion");
  return get && get(version);
}

}  // namespace platform::web
