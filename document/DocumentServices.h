#pragma once
// What the project model's records need of the project document and the main frame. The
// document installs its implementation when it is constructed (SetDocumentServices); until
// then, and in tests without a fake, the defaults answer: the program's own folder, no pages,
// the default conflict preference and no frame to refresh.
#include <cstdint>
#include <string>

#include <wx/region.h>

class CKivraMenuPage;

class CDocumentServices {
 public:
  virtual ~CDocumentServices() = default;

  // The installation folder (native form, no trailing separator): where "Data", "Gallery"
  // and "Tools" lie. Default: the folder of the running program.
  virtual std::string GetInstallFolder();
  // The page of the project with exactly that name, or null.
  virtual CKivraMenuPage* FindPageByName(const std::string& name) { return nullptr; }
  // The preference "ResConflictAction": 0 new name, 1 keep the newer file, 2 ask.
  virtual int GetResConflictAction() { return 0; }
  // The main frame's folder-watch and browser threads, stopped around the model's own copies.
  virtual void StopWorkerThreads() {}
  // Restarts them and the project-size count.
  virtual void RestartWorkerThreads() {}
  // Posts the main frame's pane refresh after a selection change (mode 1: from the Project
  // Explorer, 2: from the Object Browser).
  virtual void PostSelectionChanged(CKivraMenuPage* page, int mode) {}
  // The design view's selection counters: raised per newly selected object (the second only
  // for an unlocked one) and reset when the selection is cleared.
  virtual void OnObjectSelected(bool unlocked) {}
  virtual void ResetSelectionCounters() {}
  // Invalidates (with erasing) a rectangle given in page coordinates in the design view.
  virtual void InvalidatePageRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {}
  // The project window's client size, which stretched page backgrounds fill.
  virtual void GetWindowSize(int32_t& width, int32_t& height) {
    width = 630;
    height = 425;
  }
  // What page backgrounds draw with: the preferences "ShowPageShadow" and "PageAreaShadow"
  // (0x00BBGGRR), the project's window style (4: shaped by its mask), the height of the menu
  // strip the design view shows above the page (0 when the menu bar is off), and the window
  // mask region with the page's top-left corner at (0, 0) (empty when there is none).
  virtual int GetShowPageShadow() { return 1; }
  virtual uint32_t GetPageAreaShadow() { return 0; }
  virtual int GetWindowStyle() { return 0; }
  virtual int GetMenuStripHeight() { return 0; }
  virtual wxRegion GetWindowMaskRegion() { return wxRegion(); }
};

// The installed services, or a default instance; never null.
CDocumentServices& DocServices();
// Installs the document's services (null restores the defaults). The caller keeps ownership.
void SetDocumentServices(CDocumentServices* services);
