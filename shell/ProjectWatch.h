#pragma once
// The main frame's two project threads. Both work on the project's resource folder and only
// post events to the window they were given: the size count posts KW_EVT_PROJECT_SIZE with
// the megabytes found, the folder watch posts KW_EVT_FOLDER_CHANGED once per change.
#include <atomic>
#include <string>

#include "foundation/WorkerThread.h"

class wxEvtHandler;

// Megabytes of every file below folder (links not followed); 0 for a missing folder.
double SumFolderMegabytes(const std::string& folder);

class CProjectSizeThread : public CWorkerThread {
 public:
  ~CProjectSizeThread() override { Stop(true); }
  // Starts one count unless one is running; false when it did not start.
  bool StartCount(const std::string& folder, wxEvtHandler* notify);
  bool IsBusy() const { return m_bBusy.load(); }

 protected:
  int Run() override;

 private:
  std::string m_strFolder;
  wxEvtHandler* m_pNotify = nullptr;
  std::atomic<bool> m_bBusy{false};
};

class CFolderWatchThread : public CWorkerThread {
 public:
  ~CFolderWatchThread() override { Stop(true); }
  // Watches folder and its subfolders; one run reports at most one change and then ends, so
  // that the owner re-arms it from the event.
  bool StartWatch(const std::string& folder, wxEvtHandler* notify);
  // How long the folder must stay quiet after a change before it is reported, so that one
  // file written in several steps is one change.
  void SetSettleMilliseconds(int ms) { m_nSettleMs = ms; }

 protected:
  int Run() override;

 private:
  std::string m_strFolder;
  wxEvtHandler* m_pNotify = nullptr;
  int m_nSettleMs = 150;
};
