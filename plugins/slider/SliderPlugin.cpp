// The exports of Slider.kwo.
#include <lua.hpp>
#include <new>
#include <string>

#include "plugins/sdk/QXPluginObject.h"
#include "plugins/slider/SliderObject.h"
#include "plugins/slider/SliderResources.h"

namespace {

constexpr char kAuthorInfo[] =
    "Slider plug-in object for Kivra Workshop\r\n"
    "Made by Corvana Corporation\r\n"
    "Copyright (C) Corvana Corporation. All rights reserved.\r\n"
    "https://www.corvana.example/kivra";

bool ShowHelp(const char* pluginFolder) {
  // Trailing separators are removed so that the joined path has just one: "plugins//" becomes
  // "plugins/Slider_Help.htm".
  std::string folder = pluginFolder ? pluginFolder : "";
  while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  return OpenHelpPage(folder + "/" + kSliderHelpFile);
}

}  // namespace

KW_PLUGIN_EXPORT CQXPluginObject* qxPlg_Object_CreateObject() {
  // With nothrow, a failed allocation gives the host a null pointer instead of an exception.
  return new (std::nothrow) CSliderObject;
}

// Objects from qxPlg_Object_CreateObject must come back here, so that the module that allocated
// them also frees them. The virtual destructor takes the slider's window down too, and null is
// allowed.
KW_PLUGIN_EXPORT void qxPlg_Object_DeleteObject(CQXPluginObject* object) { delete object; }

KW_PLUGIN_EXPORT int32_t qxPlg_GetPluginName(char* buf, int32_t* size) {
  return PluginSizeProtocol::Return("Slider", buf, size);
}

KW_PLUGIN_EXPORT int32_t qxPlg_GetPluginVersion(char* buf, int32_t* size) {
  return PluginSizeProtocol::Return("1.0.0.5", buf, size);
}

KW_PLUGIN_EXPORT int32_t qxPlg_GetQXPluginObjectVersion() {
  // The constant comes from the SDK header, so this reports the interface the plug-in was built
  // with.
  return CQXPluginObject::kInterfaceVersion;
}

KW_PLUGIN_EXPORT int32_t qxPlg_GetAuthorInfo(char* buf, int32_t* size) {
  return PluginSizeProtocol::Return(kAuthorInfo, buf, size);
}

KW_PLUGIN_EXPORT int32_t qxPlg_GetPluginActionXML(char* buf, int32_t* size) {
  // The static buffer is filled again from the resource on each call.
  static char actions[kActionXmlBufferSize];
  LoadTextResource(kTextFileResourceType, kActionTemplatesResourceId, actions, sizeof actions);
  return PluginSizeProtocol::Return(actions, buf, size);
}

KW_PLUGIN_EXPORT uint8_t qxPlg_ShowHelpForPlugin(const char* pluginFolder, wxWindow* parent) {
  return ShowHelp(pluginFolder) ? 1 : 0;
}

// The action name is not used: every action opens the same page as the plug-in's general help.
KW_PLUGIN_EXPORT uint8_t qxPlg_ShowHelpForAction(const char* actionName, const char* pluginFolder,
                                                 wxWindow* parent) {
  return ShowHelp(pluginFolder) ? 1 : 0;
}

// The Lua the library's code is built against, which the engine's must match.
KW_PLUGIN_EXPORT const char* qxPlg_GetLuaVersion() { return LUA_VERSION; }
