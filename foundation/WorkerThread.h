#pragma once
// Base of every background thread of the program. The thread runs the subclass's Run and
// waits on pollable handles (file descriptors) together with a stop request. Worker threads
// only post events; they touch neither windows nor the model.
#include <atomic>
#include <thread>

class CWorkerThread {
 public:
  // What the last wait returned.
  enum WaitResult { kWaitHandle = 0, kWaitStop = 1, kWaitTimeout = 258, kWaitFailed = -1 };

  CWorkerThread();
  // A subclass must call Stop(true) in its own destructor: once it is gone its Run may no
  // longer run. This one stops too, for a subclass that holds nothing Run uses.
  virtual ~CWorkerThread();
  CWorkerThread(const CWorkerThread&) = delete;
  CWorkerThread& operator=(const CWorkerThread&) = delete;

  // Starts the thread when none runs; true when a thread runs afterwards.
  virtual bool Start();
  // Asks a running thread to stop; with wait, returns once Run has returned. 0 when no
  // thread ran (or without waiting), 1 once the thread has ended.
  virtual int Stop(bool wait);
  bool IsRunning() const { return m_bRunning.load(); }
  std::thread::id GetThreadId() const { return m_threadId; }
  int GetLastWaitResult() const { return m_nLastWaitResult; }

 protected:
  // The thread's work; the base waits for work until a stop is asked. The result is the
  // thread's exit code.
  virtual int Run();
  // Waits for fd to become readable or for a stop request. True when fd was ready or the
  // time-out (milliseconds, -1 none) passed; false when a stop ended the wait (consuming it)
  // or the wait failed.
  bool WaitForHandleOrStop(int fd, int timeoutMs);
  // WaitForHandleOrStop on the wake event, which the wait consumes.
  bool WaitForWork(int timeoutMs);
  // Tests the stop request without waiting; a true result consumes it.
  bool IsStopRequested();
  // Wakes a WaitForWork; used by owners that hand the thread new work.
  void Wake();
  int GetWakeHandle() const { return m_wakeEvent; }

 private:
  static int ThreadRoutine(CWorkerThread* self);

  int m_doneEvent;
  int m_wakeEvent;
  int m_stopEvent;
  std::thread m_thread;
  std::atomic<bool> m_bRunning{false};
  std::thread::id m_threadId;
  int m_nLastWaitResult = 0;
  int m_nExitCode = 0;
};
