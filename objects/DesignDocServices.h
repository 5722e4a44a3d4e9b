#pragma once
// What design objects need of the project document. The document installs its implementation
// when it is constructed (SetDesignDocServices); until then, and in tests without a fake, the
// defaults below answer: no resources, no plug-ins, live Flash previews on.
#include <cstdint>
#include <memory>
#include <string>

#include <wx/gdicmn.h>

#include "objects/PluginInstance.h"

class CObjectPluginDllList;

class CDesignDocServices {
 public:
  virtual ~CDesignDocServices() = default;

  // The full path of a project-relative media path; an empty path stays empty.
  virtual std::string GetAbsolutePath(const std::string& relativePath) { return {}; }
  // The installation's object plug-in folder, without a trailing separator.
  virtual std::string GetObjectPluginFolder() { return {}; }
  // The document's object plug-in libraries (which know the scanned plug-in files), or null.
  virtual CObjectPluginDllList* GetObjectPluginDlls() { return nullptr; }
  // A new instance of the object plug-in whose file is dllFile (relative to the object plug-in
  // folder), loading its DLL on first use; null when the file was not found by the plug-in
  // scan or the DLL or its create export is missing. By default through GetObjectPluginDlls.
  virtual std::unique_ptr<CPluginInstance> CreatePluginInstance(const std::string& dllFile);
  // Where the current page's top-left corner lies in the design view before scrolling.
  virtual wxPoint GetPageOrigin() { return {0, 0}; }
  // Repaints a rectangle of page coordinates in the design view (an object whose picture came
  // later than its drawing).
  virtual void InvalidatePageRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {}
  // The preference "LiveFlash" (section "ResourcePreview").
  virtual int GetLiveFlash() { return 1; }
  // The image file of a scroll-bar skin of the project's skin sets, or "".
  virtual std::string GetSkinFile(const std::string& skinName) { return {}; }
  // The image file of a video-transport skin of the project's skin sets, or "".
  virtual std::string GetTransportSkinFile(const std::string& skinName) { return {}; }
  // The kind's name base and the first number no object of the page (or of the pages it
  // inherits objects from) uses as its name.
  virtual std::string MakeUniqueObjectName(int pageIndex, int32_t kind) { return {}; }
};

// The installed services, or a default instance when none is installed; never null.
CDesignDocServices& DesignDoc();
// Installs the document's services (null restores the defaults). The caller keeps ownership.
void SetDesignDocServices(CDesignDocServices* services);
