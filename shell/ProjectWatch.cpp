/*
 * Measures a project folder and watches it for changes, each on its own worker thread. The start
 * methods store the folder and the receiver before the thread begins, and Run hands its result
 * over as a queued event. A watch run ends after one report, so a later change is seen only after
 * StartWatch is called again.
 */
#include "shell/ProjectWatch.h"

#include <filesystem>
#include <vector>

#include <sys/inotify.h>
#include <unistd.h>

#include <wx/event.h>

#include "document/ProjectLock.h"
#include "foundation/SafeReplace.h"
#include "platform/profile/Profile.h"
#include "shell/ShellEvents.h"

namespace fs = std::filesystem;

double SumFolderMegabytes(const std::string& folder) {
  float megabytes = 0.0f;
  std::error_code ec;
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
  for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // Errors on a single file get their own code, so they skip that file without ending the walk;
    // an error in ec ends it and the sum so far is returned.
    std::error_code fileEc;
    // The lock and the temporaries of saves in progress are not the author's.
    const std::string name = it->path().filename().string();
    if (safereplace::IsTemporaryName(name) || name.ends_with(kProjectLockSuffix)) {
      if (it->is_directory(fileEc)) it.disable_recursion_pending();
      continue;
    }
    // is_regular_file follows links, so links need the second test. A file of 1572864 bytes adds
    // 1.5.
    if (!it->is_regular_file(fileEc) || it->is_symlink(fileEc)) continue;
    const auto size = it->file_size(fileEc);
    if (!fileEc) megabytes += static_cast<float>(static_cast<double>(size) / (1024.0 * 1024.0));
  }
  return megabytes;
}

bool CProjectSizeThread::StartCount(const std::string& folder, wxEvtHandler* notify) {
  if (m_bBusy || IsRunning() || folder.empty()) return false;
  Stop(true);  // collect a run that ended by itself
  IsStopRequested();  // a stop that arrived as the last run ended must not end this one
  m_strFolder = folder;
  m_pNotify = notify;
  // Set before Start because Run clears it, possibly before Start has returned.
  m_bBusy = true;
  if (!Start()) {
    m_bBusy = false;
    return false;
  }
  return true;
}

int CProjectSizeThread::Run() {
  const double megabytes = SumFolderMegabytes(m_strFolder);
  if (m_pNotify) {
    auto* event = new wxThreadEvent(KW_EVT_PROJECT_SIZE);
    // The payload is a double, and the receiver must read it as that type.
    event->SetPayload(megabytes);
    wxQueueEvent(m_pNotify, event);
  }
  m_bBusy = false;
  return 0;
}

bool CFolderWatchThread::StartWatch(const std::string& folder, wxEvtHandler* notify) {
  Stop(true);
  IsStopRequested();
  m_strFolder = folder;
  m_pNotify = notify;
  return Start();
}

namespace {

constexpr uint32_t kWatchMask =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY | IN_DELETE_SELF;

class CInotify {
 public:
  // Non-blocking, so that the read loop in Drain ends once the queue is empty.
  CInotify() : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
  ~CInotify() {
    if (m_fd >= 0) ::close(m_fd);
  }
  int Fd() const { return m_fd; }
  bool AddTree(const std::string& folder) {
    // An inotify watch covers one folder, not its subfolders, so each gets its own. Only a failure
    // on the top folder fails the call.
    if (inotify_add_watch(m_fd, folder.c_str(), kWatchMask | IN_ONLYDIR) < 0) return false;
    std::error_code ec;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied,
                                        ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      std::error_code dirEc;
      if (it->is_directory(dirEc) && !it->is_symlink(dirEc))
        inotify_add_watch(m_fd, it->path().c_str(), kWatchMask | IN_ONLYDIR);
    }
    return true;
  }
  // Reads what is queued; true when anything was.
  bool Drain() {
    // The records are discarded unread; only their arrival matters.
    alignas(inotify_event) char buf[4096];
    bool any = false;
    while (::read(m_fd, buf, sizeof buf) > 0) any = true;
    return any;
  }

 private:
  int m_fd;
};

}  // namespace

int CFolderWatchThread::Run() {
  if (platform::profile::GetInt("Threads", "NoWatchThreads", 0) != 0) return 0;
  CInotify watch;
  if (watch.Fd() < 0 || !watch.AddTree(m_strFolder)) return 1;
  for (;;) {
    if (!WaitForHandleOrStop(watch.Fd(), -1)) return 0;  // stopped
    if (watch.Drain()) break;
  }
  // Let a burst of changes (a file created, then written) settle into one report.
  for (;;) {
    // Each change restarts the wait. With 150 ms, changes at 0, 100 and 200 ms give one report at
    // about 350 ms; a stop meanwhile ends the run without one.
    if (!WaitForHandleOrStop(watch.Fd(), m_nSettleMs)) return 0;
    if (!watch.Drain()) break;  // the time-out passed without news
  }
  if (m_pNotify) wxQueueEvent(m_pNotify, new wxThreadEvent(KW_EVT_FOLDER_CHANGED));
  return 0;
}
