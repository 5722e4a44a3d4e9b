#pragma once
#include <memory>
#include <string>

#include "objects/KivraBaseObject.h"
#include "objects/PluginInstance.h"

// An object whose look, properties and events come from an object plug-in. The object keeps
// the plug-in's file and its properties text, so that it survives a plug-in that is missing.
class CKivraPluginObject : public CKivraBaseObject {
  KW_DECLARE_SERIAL(CKivraPluginObject)

 public:
  CKivraPluginObject();
  ~CKivraPluginObject() override;

  // Stores the instance's properties, or the stored CustomData when there is no instance.
  void Serialize(platform::Archive& ar) override;
  // Through the instance: a windowed plug-in gets the rectangle in the view's client
  // coordinates, a windowless one in page coordinates. Without an instance, the placeholder.
  void Draw(wxWindow* viewWnd, wxDC* dc, int arg1, int arg2) override;
  // Lets a windowed plug-in rebuild its window with the current settings at the next Draw.
  void ReloadResources() override;
  // The plug-in declares the events: the designer never prunes or reorders them.
  void RebuildEvents() override {}
  // Off the main thread the instance is not made (plug-ins are toolkit code): the object keeps
  // what it read until FinishReadOffMainThread.
  bool ReadXml(CXmlDocument& doc) override;
  bool WriteXml(CXmlDocument& doc) override;
  // On the main thread, once an object read on another thread is handed over: makes the
  // instance and gives it the properties read, as the read itself would have.
  void FinishReadOffMainThread();

  // True when an instance exists afterwards. An existing instance is kept (with the scripts
  // of its events); a new one adds the events it declares that the object lacks.
  bool CreatePluginInstance();
  // Frees the instance and deletes all events of the object.
  void ReleasePluginInstance();
  // The placeholder of a plug-in that cannot be loaded, captioned with DLLFile.
  void DrawPlaceholder(wxDC* dc, const wxRect& rect);
  // The properties text to store: the instance's, or CustomData without an instance.
  std::string GetPropertiesText();

  // Whether a stored plug-in file name stays inside the plug-in folder: relative, without
  // ".." parts.
  static bool IsConfinedPluginPath(const std::string& dllFile);

  // The plug-in file, relative to the object plug-in folder.
  std::string DLLFile;
  std::unique_ptr<CPluginInstance> Instance;
  int32_t MouseOverSndMode = 0;
  int32_t MouseClickSndMode = 0;
  std::string MouseOverSound;
  std::string MouseClickSound;
  // The properties text as last read; what is stored while no instance exists.
  std::string CustomData;

 private:
  bool m_bInstanceOwed = false;
};
