#pragma once
// The shell list's two worker threads. The fill thread reads one folder and hands its records
// over in batches through a sink; the watch thread reports one burst of changes in a folder by
// an event. Neither touches the list or its model.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <wx/event.h>

#include "foundation/WorkerThread.h"
#include "resources/ShellListModel.h"

struct SShellFillRequest {
  std::string folder;  // empty: the Computer root
  std::vector<std::string> patterns{"*"};
};

class CShellListFillThread : public CWorkerThread {
  struct STypeEntry {
    std::string description;
    std::string iconKey;
  };

 public:
  using Batch = std::vector<std::unique_ptr<CShellListRecord>>;
  // Called on the fill thread with each batch; the last call has last set (and may be empty).
  // It must only hand the batch over (CallAfter), never touch a window.
  using Sink = std::function<void(Batch batch, bool last)>;

  ~CShellListFillThread() override { Stop(true); }
  // Starts a fill unless one runs; false when it did not start.
  bool StartFill(SShellFillRequest request, Sink sink);
  // Records of the first batch, kept small so that the first screen comes at once.
  static constexpr size_t kFirstBatch = 64;
  static constexpr size_t kBatch = 2048;

 protected:
  int Run() override;

 private:
  void FillComputerRoot(Batch& batch);
  // The desktop's type of a file, looked up once per extension.
  const STypeEntry& TypeOf(const std::string& name, bool folder);

  SShellFillRequest m_request;
  Sink m_sink;
  std::map<std::string, STypeEntry> m_types;  // fill thread only
};

wxDECLARE_EVENT(KW_EVT_SHELLLIST_CHANGED, wxThreadEvent);

class CShellListWatchThread : public CWorkerThread {
 public:
  ~CShellListWatchThread() override;
  // Stops a running watch and waits for it, then watches folder (not its sub-folders) and
  // posts KW_EVT_SHELLLIST_CHANGED to notify once, when a burst of changes has settled.
  bool StartWatch(const std::string& folder, wxEvtHandler* notify);
  // How long the folder must stay quiet before a change is reported.
  void SetSettleMilliseconds(int ms) { m_nSettleMs = ms; }

 protected:
  int Run() override;

 private:
  void CloseWatch();

  std::string m_strFolder;
  wxEvtHandler* m_pNotify = nullptr;
  int m_fd = -1;
  int m_nSettleMs = 100;
};
