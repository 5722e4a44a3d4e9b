#pragma once
// What a plug-in object needs of its plug-in's object instance. The object plug-in host wraps
// each instance created by a plug-in DLL in one of these; destroying the wrapper frees the
// instance through the DLL's own delete export.
#include <string>

#include "plugins/sdk/QXPluginObject.h"

class CObjectPluginDll;
class wxDC;
class wxWindow;
class wxRect;

class CPluginInstance {
 public:
  virtual ~CPluginInstance() = default;
  virtual int GetEventCount() = 0;
  // False when the index names no event; else the event's name and Lua argument list.
  virtual bool GetEventInfo(int index, std::string& name, std::string& args) = 0;
  // The instance's properties as one text that SetProperties accepts ("" when it gives none).
  virtual std::string GetProperties() = 0;
  virtual void SetProperties(const std::string& text) = 0;
  // Non-zero when the instance shows a child window of the design view.
  virtual bool HasWindow() = 0;
  virtual void DrawDesign(wxDC* dc, wxWindow* view, const wxRect& rect, bool visible,
                          bool enabled) = 0;
  virtual void DestroyWindow() = 0;

  // What the insert command, the property pages, the tab-order numbering and the build ask.
  virtual PluginSize GetDefaultSize() { return {100, 100}; }
  // The plug-in's own settings dialog, given the folder of its library.
  virtual bool ShowPropertiesDialog() { return true; }
  virtual bool AcceptsFocus() { return false; }
  // "PluginFonts" XML of the fonts the instance uses, or "".
  virtual std::string GetFonts() { return {}; }
  // The library and the plug-in's own object behind the instance; null for stand-ins.
  virtual CObjectPluginDll* GetPluginDll() { return nullptr; }
  virtual CQXPluginObject* GetPluginObject() { return nullptr; }
};
