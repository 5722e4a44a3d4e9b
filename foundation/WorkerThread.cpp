/*
 * Runs one worker on its own std::thread and talks to it through three eventfds: one wakes it for
 * work, one asks it to stop, one reports that it has ended. ThreadRoutine calls Run, keeps the
 * exit code, clears m_bRunning and then signals done; Stop posts the stop event and, when waiting,
 * polls for done before it joins. Reading an event resets it, so several posts before a read count
 * as one.
 */
#include "foundation/WorkerThread.h"

#include <cerrno>
#include <cstdint>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// Auto-reset events: a non-blocking eventfd that one read consumes.
int CreateEvent() { return ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC); }

void SetEvent(int fd) {
  const uint64_t one = 1;
  ssize_t r;
  do {
    r = ::write(fd, &one, sizeof one);
  } while (r < 0 && errno == EINTR);
}

bool ConsumeEvent(int fd) {
  uint64_t value = 0;
  ssize_t r;
  do {
    r = ::read(fd, &value, sizeof value);
  } while (r < 0 && errno == EINTR);
  return r == sizeof value;
}

}  // namespace

CWorkerThread::CWorkerThread()
    : m_doneEvent(CreateEvent()), m_wakeEvent(CreateEvent()), m_stopEvent(CreateEvent()) {}

CWorkerThread::~CWorkerThread() {
  Stop(true);
  if (m_thread.joinable()) m_thread.join();
  for (int fd : {m_stopEvent, m_wakeEvent, m_doneEvent}) {
    if (fd >= 0) ::close(fd);
  }
}

bool CWorkerThread::Start() {
  if (m_bRunning) return true;
  if (m_thread.joinable()) m_thread.join();  // a run that ended by itself
  // Clears a done signal that no Stop(true) consumed, so that it is not taken for the end of the
  // new run.
  ConsumeEvent(m_doneEvent);
  // Set before the thread exists: ThreadRoutine clears it at its end, and a short run could
  // otherwise leave it true.
  m_bRunning = true;
  try {
    m_thread = std::thread(&CWorkerThread::ThreadRoutine, this);
  } catch (...) {
    m_bRunning = false;
    return false;
  }
  m_threadId = m_thread.get_id();
  return true;
}

int CWorkerThread::Stop(bool wait) {
  if (!m_bRunning) {
    if (m_thread.joinable()) m_thread.join();
    return 0;
  }
  SetEvent(m_stopEvent);
  if (!wait) return 0;
  pollfd p{m_doneEvent, POLLIN, 0};
  while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
  }
  ConsumeEvent(m_doneEvent);
  if (m_thread.joinable()) m_thread.join();
  return 1;
}

int CWorkerThread::Run() {
  while (WaitForWork(-1)) {
  }
  return 0;
}

int CWorkerThread::ThreadRoutine(CWorkerThread* self) {
  self->m_nExitCode = self->Run();
  self->m_bRunning = false;
  SetEvent(self->m_doneEvent);
  return self->m_nExitCode;
}

bool CWorkerThread::WaitForHandleOrStop(int fd, int timeoutMs) {
  pollfd p[2] = {{fd, POLLIN, 0}, {m_stopEvent, POLLIN, 0}};
  int n;
  do {
    n = ::poll(p, 2, timeoutMs);
  } while (n < 0 && errno == EINTR);
  if (n < 0 || (p[0].revents & (POLLERR | POLLNVAL))) {
    m_nLastWaitResult = kWaitFailed;
    return false;
  }
  if (n == 0) {
    m_nLastWaitResult = kWaitTimeout;
    return true;
  }
  // The handle is tested first: when both are ready, the stop stays pending for the next wait.
  if (p[0].revents & (POLLIN | POLLHUP)) {
    m_nLastWaitResult = kWaitHandle;
    return true;
  }
  ConsumeEvent(m_stopEvent);
  m_nLastWaitResult = kWaitStop;
  return false;
}

bool CWorkerThread::WaitForWork(int timeoutMs) {
  if (!WaitForHandleOrStop(m_wakeEvent, timeoutMs)) return false;
  if (m_nLastWaitResult == kWaitHandle) ConsumeEvent(m_wakeEvent);
  return true;
}

bool CWorkerThread::IsStopRequested() { return ConsumeEvent(m_stopEvent); }

void CWorkerThread::Wake() { SetEvent(m_wakeEvent); }
