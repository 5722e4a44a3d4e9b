/*
 * Lists a folder on one thread and waits for changes in a folder, through inotify, on another.
 * StartFill stores the request and the sink before the thread starts, because Run uses them
 * without a lock; Run then sends batches and ends with a call that has last set, even when the
 * folder cannot be opened. The watch reports one burst and ends, so StartWatch must be called
 * again to hear of later changes.
 */
#include "resources/ShellListThreads.h"

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/StringUtil.h"
#include "platform/shell/FileTypes.h"
#include "platform/shell/Shell.h"

wxDEFINE_EVENT(KW_EVT_SHELLLIST_CHANGED, wxThreadEvent);

namespace {

// Names are joined by line breaks in order of preference, so "a" and "b" give "a\nb".
std::string JoinIconNames(const std::vector<std::string>& names) {
  std::string key;
  for (const auto& n : names) key += (key.empty() ? "" : "\n") + n;
  return key;
}

const char* DriveTypeName(int type) {
  switch (type) {
    case 2: return "Removable Disk";
    case 4: return "Network Drive";
    case 5: return "CD Drive";
    case 6: return "RAM Disk";
    default: return "Local Disk";
  }
}

const char* DriveIcon(int type) {
  switch (type) {
    case 2: return "drive-removable-media";
    case 4: return "folder-remote";
    case 5: return "drive-optical";
    default: return "drive-harddisk";
  }
}

}  // namespace

bool CShellListFillThread::StartFill(SShellFillRequest request, Sink sink) {
  if (IsRunning()) return false;
  // A stop asked of a run that had already ended must not end this one.
  while (IsStopRequested()) {
  }
  m_request = std::move(request);
  m_sink = std::move(sink);
  return Start();
}

const CShellListFillThread::STypeEntry& CShellListFillThread::TypeOf(const std::string& name,
                                                                       bool folder) {
  std::string key;
  // The folder key cannot meet a file's key, since those begin with a dot or an equals sign.
  if (folder) {
    key = "/";
  } else {
    // The last dot counts and case is dropped: "Photo.JPG" gives ".jpg" and "a.tar.gz" gives
    // ".gz". A name whose only dot comes first, such as ".profile", is keyed whole as "=.profile".
    const size_t dot = name.rfind('.');
    // Names without an extension are typed by the whole name ("Makefile").
    key = dot == std::string::npos || dot == 0 ? "=" + name : AsciiLower(name.substr(dot));
  }
  auto it = m_types.find(key);
  // A reference into a std::map stays valid when more entries are added, so the caller may keep
  // using it while the cache grows.
  if (it != m_types.end()) return it->second;
  const platform::shell::FileType t = platform::shell::LookupFileType(name, folder);
  STypeEntry e;
  e.description = t.description.empty() ? (folder ? "Folder" : "File") : t.description;
  std::vector<std::string> icons = t.iconNames;
  // The generic icon goes last, behind the names the desktop gave for the type.
  icons.push_back(folder ? "folder" : "text-x-generic");
  e.iconKey = JoinIconNames(icons);
  return m_types.emplace(key, std::move(e)).first->second;
}

void CShellListFillThread::FillComputerRoot(Batch& batch) {
  for (const auto& d : platform::shell::Drives()) {
    auto r = std::make_unique<CShellListRecord>();
    r->m_strPath = d.mountPoint;
    r->m_strName = d.mountPoint;
    r->m_strTypeName = DriveTypeName(d.type);
    r->m_strIconKey = std::string(DriveIcon(d.type)) + "\nfolder";
    r->m_bFolder = true;
    r->m_bDrive = true;
    batch.push_back(std::move(r));
  }
  const std::string home = platform::shell::SpecialFolder(platform::shell::Folder::Home);
  if (!home.empty()) {
    auto r = std::make_unique<CShellListRecord>();
    r->m_strPath = home;
    r->m_strName = "Home";
    r->m_strTypeName = TypeOf("", true).description;
    r->m_strIconKey = "user-home\nfolder";
    r->m_bFolder = true;
    batch.push_back(std::move(r));
  }
}

int CShellListFillThread::Run() {
  Batch batch;
  const std::string& folder = m_request.folder;
  if (folder.empty()) {
    FillComputerRoot(batch);
    m_sink(std::move(batch), true);
    return 0;
  }
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) {
    // The empty last batch tells the receiver that the fill is over.
    m_sink({}, true);
    return 0;
  }
  const int dirFd = ::dirfd(dir);
  // Renaming an entry needs write access to its folder, not to the entry, so one check serves the
  // whole listing.
  const bool canRename = ::access(folder.c_str(), W_OK) == 0;
  // The root already ends in a slash: "/" gives "/etc", while "/usr" gives "/usr/lib".
  const std::string prefix = folder == "/" ? "/" : folder + "/";
  size_t limit = kFirstBatch;
  while (!IsStopRequested()) {
    errno = 0;
    const dirent* e = ::readdir(dir);
    if (!e) break;
    const char* name = e->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    struct stat st {};
    // Links are listed as what they point at; a broken link has no status.
    const bool haveStatus = ::fstatat(dirFd, name, &st, 0) == 0;
    // A broken link has the entry type of a link, not of a directory, so the next line drops it. A
    // directory whose status cannot be read is kept, without a date.
    bool isFolder = haveStatus ? S_ISDIR(st.st_mode) : e->d_type == DT_DIR;
    if (!haveStatus && !isFolder) continue;
    // The patterns filter files alone; folders stay listed whatever they are called.
    if (!isFolder && !ShellNameMatches(name, m_request.patterns)) continue;
    auto r = std::make_unique<CShellListRecord>();
    r->m_strName = name;
    r->m_strPath = prefix + name;
    r->m_bFolder = isFolder;
    r->m_bCanRename = canRename;
    if (haveStatus) {
      r->m_tModified = st.st_mtime;
      if (!isFolder) r->m_nSize = uint64_t(st.st_size);
    }
    const STypeEntry& type = TypeOf(r->m_strName, isFolder);
    r->m_strTypeName = type.description;
    r->m_strIconKey = type.iconKey;
    batch.push_back(std::move(r));
    if (batch.size() >= limit) {
      m_sink(std::move(batch), false);
      batch.clear();
      limit = kBatch;
    }
  }
  ::closedir(dir);
  // A stop also leads here, so the sink gets its closing call with whatever was read until then.
  m_sink(std::move(batch), true);
  return 0;
}

// ---- watch ----

CShellListWatchThread::~CShellListWatchThread() {
  // The thread must have ended before its descriptor is closed, because Run waits on it and reads
  // from it.
  Stop(true);
  CloseWatch();
}

void CShellListWatchThread::CloseWatch() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

bool CShellListWatchThread::StartWatch(const std::string& folder, wxEvtHandler* notify) {
  Stop(true);
  CloseWatch();
  while (IsStopRequested()) {
  }
  // The watch is set before this returns, so that no change made afterwards can be missed.
  constexpr uint32_t kMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY |
                             IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
  m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (m_fd < 0) return false;
  // The Computer root is an empty path and has no directory to watch, so it fails like a folder
  // that cannot be watched.
  if (folder.empty() || ::inotify_add_watch(m_fd, folder.c_str(), kMask) < 0) {
    CloseWatch();
    return false;
  }
  m_strFolder = folder;
  m_pNotify = notify;
  return Start();
}

int CShellListWatchThread::Run() {
  const int fd = m_fd;
  const auto drain = [fd] {
    alignas(inotify_event) char buf[4096];
    // The descriptor is non-blocking, so the read fails once the queue is empty and the loop ends.
    // What changed is not looked at.
    while (::read(fd, buf, sizeof buf) > 0) {
    }
  };
  if (!WaitForHandleOrStop(fd, -1)) return 0;
  // One report for a burst: wait until the folder has been quiet for the settle time, but not
  // for ever while something keeps writing.
  for (int round = 0; round < 20; ++round) {
    drain();
    // A stop during the settle time ends the watch without a report.
    if (!WaitForHandleOrStop(fd, m_nSettleMs)) return 0;
    if (GetLastWaitResult() == kWaitTimeout) break;
  }
  // The queue takes ownership of the event and may be filled from this thread. The receiver must
  // outlive the watch.
  if (m_pNotify) wxQueueEvent(m_pNotify, new wxThreadEvent(KW_EVT_SHELLLIST_CHANGED));
  return 0;
}
