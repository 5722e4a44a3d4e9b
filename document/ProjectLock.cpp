/*
 * Writes, reads and removes the lock file beside a project file. The owner is stored as
 * "Key=value" lines, which FormatOwner makes and ReadOwner parses, so the two must agree on the
 * keys. Acquire remembers the project only after its lock is written, and Release deletes the file
 * only while it still names this process. Staleness is judged by asking the system whether the
 * recorded process exists.
 */
#include "document/ProjectLock.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <sstream>

#include "foundation/Paths.h"
#include "foundation/SafeReplace.h"
#include "foundation/TextFile.h"

namespace {

std::string HostName() {
  // The zeroed buffer and the one byte held back keep the name terminated even when it is cut
  // short.
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

std::string UserName() {
  // The account of the effective user id comes first, then USER, then the bare id, so the owner
  // always has some text.
  if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name) return pw->pw_name;
  const char* env = std::getenv("USER");
  return env ? env : std::to_string(::geteuid());
}

std::string FormatOwner(const SProjectLockOwner& o) {
  return "User=" + o.user + "\r\nHost=" + o.host + "\r\nProcess=" + std::to_string(o.pid) +
         "\r\nTime=" + o.time + "\r\n";
}

}  // namespace

bool SProjectLockOwner::IsThisProcess() const { return pid == ::getpid() && host == HostName(); }

bool SProjectLockOwner::IsStale() const {
  // A process id means nothing on another host, and kill treats zero or negative ids as process
  // groups.
  if (host != HostName() || pid <= 0) return false;
  // Signal 0 only tests for existence. ESRCH alone proves the process is gone; EPERM means it runs
  // under another user, so that lock stays.
  return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

std::string SProjectLockOwner::Describe() const {
  std::string text = (user.empty() ? "someone" : user) + " on " + (host.empty() ? "?" : host);
  if (pid > 0) text += " (process " + std::to_string(pid) + ")";
  if (!time.empty()) text += ", since " + time;
  return text;
}

SProjectLockOwner SProjectLockOwner::Current() {
  SProjectLockOwner o;
  o.user = UserName();
  o.host = HostName();
  o.pid = int(::getpid());
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  o.time = text;
  return o;
}

std::string CProjectLock::LockPathFor(const std::string& projectFile) {
  return StoredToNativePath(projectFile) + kProjectLockSuffix;
}

bool CProjectLock::ReadOwner(const std::string& projectFile, SProjectLockOwner& owner) {
  std::string text;
  if (ReadTextFile(LockPathFor(projectFile), text) != 0) return false;
  owner = SProjectLockOwner();
  std::istringstream lines(text);
  std::string line;
  bool any = false;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Split at the first "=", so a value may contain more of them; lines without one are skipped.
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "User") owner.user = value;
    if (key == "Host") owner.host = value;
    // Text that is no number gives 0, which IsStale never counts as stale.
    if (key == "Process") owner.pid = std::atoi(value.c_str());
    if (key == "Time") owner.time = value;
    any = true;
  }
  return any;
}

bool CProjectLock::RemoveStale(const std::string& projectFile) {
  SProjectLockOwner owner;
  if (!ReadOwner(projectFile, owner) || !owner.IsStale()) return false;
  return ::unlink(LockPathFor(projectFile).c_str()) == 0;
}

bool CProjectLock::Acquire(const std::string& projectFile) {
  // Gives up the lock of the project held before, since only one is remembered.
  Release();
  const std::string path = LockPathFor(projectFile);
  // A lock is never written through a link someone left in its place.
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) ::unlink(path.c_str());
  // Made whole or not at all, so that nobody reads half an owner. Not waited onto the disk:
  // after a crash the lock is stale whatever it says.
  if (!safereplace::WriteUnflushedFile(path, FormatOwner(SProjectLockOwner::Current())))
    return false;
  m_strProjectFile = projectFile;
  return true;
}

void CProjectLock::Release() {
  if (m_strProjectFile.empty()) return;
  const std::string project = m_strProjectFile;
  // Cleared first, so a second call, such as the destructor's, does nothing.
  m_strProjectFile.clear();
  // Another designer that opened the project anyway holds it now.
  SProjectLockOwner owner;
  if (ReadOwner(project, owner) && owner.IsThisProcess()) ::unlink(LockPathFor(project).c_str());
}
