#pragma once
// What foundation needs of the editor shell: its message pump and idle processing (long file
// and zip work keeps the window alive between steps) and the main frame's progress dialog.
// The shell installs its implementation at start-up; tests install fakes. With none installed
// nothing is pumped and no dialog is shown.

class CProgressDialog;

class IShellServices {
 public:
  virtual ~IShellServices() = default;

  // True while an event waits to be handled.
  virtual bool HasWaitingMessage() = 0;
  // Handles one waiting event as the main loop would: nothing is dropped. Input that must
  // not reach other windows meanwhile is blocked by disabling them (ShowProgressDialog
  // disables the main frame), never by discarding events. False once the application has
  // been asked to quit; the caller then returns at once.
  virtual bool PumpMessage() = 0;
  // Idle processing; count starts at 0 and rises by one per call. True while more idle
  // work remains.
  virtual bool OnIdle(long count) = 0;

  // Disables the main frame and shows its modeless progress dialog (cancel flag cleared).
  virtual void ShowProgressDialog() = 0;
  // Enables the main frame and destroys the progress dialog.
  virtual void HideProgressDialog() = 0;
  // The dialog shown by ShowProgressDialog; null while none exists.
  virtual CProgressDialog* GetProgressDialog() = 0;
};

namespace shellservices_detail {
inline IShellServices*& Slot() {
  static IShellServices* services = nullptr;
  return services;
}
}  // namespace shellservices_detail

// Installed by the shell (and by tests); the pointer stays the installer's.
inline void SetShellServices(IShellServices* services) {
  shellservices_detail::Slot() = services;
}
inline IShellServices* GetShellServices() { return shellservices_detail::Slot(); }
