#pragma once
// What a plug-in object needs of its plug-in's object instance. The object plug-in host wraps
// each instance created by a plug-in DLL in one of these; destroying the wrapper frees the
// instance through the DLL's own delete export.
#include <string>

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
};
