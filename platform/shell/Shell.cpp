/*
 * Answers questions about the desktop and the system, and hands documents, links and settings
 * windows to other programs. Launches go through Launch, which uses the installed Launcher if
 * there is one and otherwise spawns the program and waits briefly; for xdg-open, the exit code is
 * then mapped to an OpenStatus. The launcher is the one piece of changeable shared state and is
 * guarded by a mutex. The system queries read kernel calls and text files, falling back to another
 * source or an empty value where one is missing.
 */
#include "platform/shell/Shell.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <mntent.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <glib.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>

extern char** environ;

namespace platform::shell {
namespace {

// Accepts only absolute paths; a relative value counts as unset, so callers use their default
// folder.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v && *v == '/' ? std::string(v) : std::string();
}

std::string Home() {
  const char* h = std::getenv("HOME");
  return h && *h ? h : "/";
}

// Keeps a lone "/" so that the root does not turn into an empty path.
std::string StripSlash(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

std::string UserDir(wxStandardPaths::Dir dir) {
  return std::string(wxStandardPaths::Get().GetUserDir(dir).utf8_str());
}

// Waits for a launched program a little (tries of 10 ms); one that keeps running (a viewer
// started in the foreground) counts as started and is reaped in the background.
int SpawnAndWait(const std::vector<std::string>& argv, int tries = 300) {
  if (argv.empty()) return -1;
  std::vector<char*> args;
  // The pointers refer into argv, which must stay unchanged until the spawn; the cast only
  // satisfies the C signature.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
  // The default 300 tries make about 3 seconds.
  for (int i = 0; i < tries; ++i) {
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    // A program ended by a signal has no exit code and is reported as -1, like one that could not
    // be started.
    if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (r < 0) return -1;
    usleep(10000);
  }
  // Without this wait the child would stay a zombie after it exits. The pid is captured by value
  // because this function returns first.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return 0;
}

std::mutex g_launchMutex;
Launcher g_launcher;

// Copies the launcher under the lock but calls it outside, so a slow launcher does not block
// SetLauncher and one that calls SetLauncher does not deadlock. An installed launcher does not see
// tries.
int Launch(const std::vector<std::string>& argv, int tries = 300) {
  Launcher l;
  {
    std::lock_guard lock(g_launchMutex);
    l = g_launcher;
  }
  return l ? l(argv) : SpawnAndWait(argv, tries);
}

// The full path of an executable file of that name in a PATH folder; empty when there is none.
std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    if (folder.empty() || folder[0] != '/') continue;  // a relative entry depends on the cwd
    const std::string file = StripSlash(folder) + "/" + name;
    struct stat st {};
    // Folders can pass the X_OK test too, hence the check for a regular file.
    if (stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(file.c_str(), X_OK) == 0)
      return file;
  }
  return {};
}

// The -1 of SpawnAndWait, for a program that did not start or was killed, joins codes 3 and 4 as
// NoProgram.
OpenStatus FromXdgOpen(int rc) {
  switch (rc) {
    case 0: return OpenStatus::Opened;
    case 2: return OpenStatus::NotFound;
    case 3:
    case 4:
    case -1: return OpenStatus::NoProgram;
    default: return OpenStatus::Failed;
  }
}

bool EndsWithNoCase(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && strcasecmp(s.c_str() + s.size() - tail.size(), tail.c_str()) == 0;
}

}  // namespace

std::string SpecialFolder(Folder folder) {
  std::string p;
  switch (folder) {
    case Folder::Home: p = Home(); break;
    case Folder::Desktop: p = UserDir(wxStandardPaths::Dir_Desktop); break;
    case Folder::Documents: p = UserDir(wxStandardPaths::Dir_Documents); break;
    case Folder::Pictures: p = UserDir(wxStandardPaths::Dir_Pictures); break;
    case Folder::Music: p = UserDir(wxStandardPaths::Dir_Music); break;
    case Folder::Videos: p = UserDir(wxStandardPaths::Dir_Videos); break;
    case Folder::AppData:
    case Folder::LocalAppData:
      p = Env("XDG_DATA_HOME");
      if (p.empty()) p = Home() + "/.local/share";
      break;
    case Folder::CommonAppData: p = "/usr/local/share"; break;
    case Folder::Config:
      p = Env("XDG_CONFIG_HOME");
      if (p.empty()) p = Home() + "/.config";
      break;
    case Folder::Fonts: {
      // Fonts live below the data folder: XDG_DATA_HOME of "/data/" gives "/data/fonts".
      std::string data = Env("XDG_DATA_HOME");
      if (data.empty()) data = Home() + "/.local/share";
      p = StripSlash(data) + "/fonts";
      break;
    }
    case Folder::Temp: p = std::string(wxFileName::GetTempDir().utf8_str()); break;
  }
  return StripSlash(p);
}

std::string DisplayName(const std::string& path) {
  const std::string p = StripSlash(path);
  // The root and the empty path have no last component, so they are returned as they are.
  if (p == "/" || p.empty()) return p;
  // GLib returns text that is valid UTF-8 even where the file name is not, so the result is for
  // display and may not name the file.
  gchar* name = g_filename_display_basename(p.c_str());
  std::string out = name ? name : "";
  g_free(name);
  return out;
}

// An empty launcher brings back the built-in spawning.
void SetLauncher(Launcher launcher) {
  std::lock_guard lock(g_launchMutex);
  g_launcher = std::move(launcher);
}

// Checks in order that the path exists, can be read and is not something that would be run, and
// only then launches. Folders usually carry execute bits, so the bits count for regular files
// only.
OpenStatus OpenDocument(const std::string& path) {
  struct stat st {};
  if (path.empty() || stat(path.c_str(), &st) != 0) return OpenStatus::NotFound;
  if (access(path.c_str(), R_OK) != 0) return OpenStatus::NoAccess;
  // Handing an executable or a desktop entry to the desktop would run it.
  if ((S_ISREG(st.st_mode) && (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH))) ||
      EndsWithNoCase(path, ".desktop"))
    return OpenStatus::Refused;
  // An absolute path cannot be mistaken for an option of the launcher.
  std::string absolute = path;
  if (absolute[0] != '/') {
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return OpenStatus::Failed;
    absolute = std::string(cwd) + "/" + path;
  }
  return FromXdgOpen(Launch({"xdg-open", absolute}));
}

OpenStatus OpenUrl(const std::string& url) {
  const bool web = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0 ||
                   url.rfind("mailto:", 0) == 0;
  if (!web) return OpenStatus::Refused;
  return FromXdgOpen(Launch({"xdg-open", url}));
}

std::string WhyNotOpened(OpenStatus status, const std::string& what) {
  switch (status) {
    case OpenStatus::Opened: return {};
    case OpenStatus::NoProgram:
      return what + " could not be opened: no web browser is set up on this computer "
                    "(xdg-open is missing or finds none).";
    case OpenStatus::NotFound: return what + " could not be opened: it was not found.";
    case OpenStatus::NoAccess: return what + " could not be opened: it may not be read.";
    default: return what + " could not be opened: the web browser did not start.";
  }
}

// Tries the settings programs of the running desktop first and the rest afterwards, until one
// starts. With XDG_CURRENT_DESKTOP set to "ubuntu:GNOME", gnome-control-center comes first and the
// others follow in table order.
bool OpenNetworkSettings() {
  struct Program {
    const char* desktop;  // the XDG_CURRENT_DESKTOP name that puts it first; null: any
    std::vector<std::string> argv;
  };
  const Program programs[] = {
      {"GNOME", {"gnome-control-center", "network"}},
      {"Budgie", {"budgie-control-center", "network"}},
      {"X-Cinnamon", {"cinnamon-settings", "network"}},
      {"KDE", {"systemsettings", "kcm_networkmanagement"}},
      {"KDE", {"kcmshell6", "kcm_networkmanagement"}},
      {"KDE", {"kcmshell5", "kcm_networkmanagement"}},
      {nullptr, {"nm-connection-editor"}},
  };
  std::set<std::string> current;
  {
    std::stringstream names(std::getenv("XDG_CURRENT_DESKTOP") ? std::getenv("XDG_CURRENT_DESKTOP")
                                                               : "");
    std::string name;
    while (std::getline(names, name, ':'))
      if (!name.empty()) current.insert(name);
  }
  std::vector<const Program*> order;
  for (const Program& p : programs)
    if (p.desktop && current.count(p.desktop)) order.push_back(&p);
  // The exact opposite of the condition above, so each entry lands in the order once.
  for (const Program& p : programs)
    if (!p.desktop || !current.count(p.desktop)) order.push_back(&p);
  for (const Program* p : order) {
    std::vector<std::string> argv = p->argv;
    // A program that is not installed is skipped here, without spending a launch on it.
    argv[0] = FindProgram(argv[0]);
    if (argv[0].empty()) continue;
    // A settings window stays open: a short wait tells only a start that failed at once.
    if (Launch(argv, 50) == 0) return true;
  }
  return false;
}

SystemVersion GetSystemVersion() {
  SystemVersion v;
  struct utsname u {};
  if (uname(&u) == 0) {
    v.kernel = u.sysname;
    v.release = u.release;
    v.machine = u.machine;
    // Reads the leading numbers only: "6.8.0-45-generic" gives 6, 8 and 0. Parts that do not parse
    // keep their initial values.
    std::sscanf(u.release, "%d.%d.%d", &v.major, &v.minor, &v.build);
  }
  // The second file is read only when the first yields no name.
  for (const char* file : {"/etc/os-release", "/usr/lib/os-release"}) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
      // 12 is the length of "PRETTY_NAME=". One matching pair of quotes is then removed; the size
      // test keeps a lone quote from counting as a pair.
      std::string value = line.substr(12);
      if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
          value.back() == value.front())
        value = value.substr(1, value.size() - 2);
      v.prettyName = value;
      break;
    }
    if (!v.prettyName.empty()) break;
  }
  if (v.prettyName.empty()) v.prettyName = v.kernel + " " + v.release;
  return v;
}

bool GetMemoryStatus(MemoryStatus& status) {
  struct sysinfo si {};
  if (sysinfo(&si) != 0) return false;
  // The kernel reports memory in multiples of mem_unit; zero is taken as bytes. The 64-bit unit
  // also makes the products below 64-bit.
  const uint64_t unit = si.mem_unit ? si.mem_unit : 1;
  status.physicalTotal = si.totalram * unit;
  status.physicalFree = (si.freeram + si.bufferram) * unit;
  status.pagingTotal = si.totalswap * unit;
  status.pagingFree = si.freeswap * unit;
  status.virtualTotal = status.physicalTotal + status.pagingTotal;
  status.virtualFree = status.physicalFree + status.pagingFree;
  // The figures from sysinfo stand unless this file offers better ones, so a missing file is no
  // error.
  std::ifstream in("/proc/meminfo");
  std::string key;
  uint64_t kb = 0;
  uint64_t available = 0, commitLimit = 0, committed = 0;
  std::string unitText;
  while (in >> key >> kb) {
    // Drops the rest of the line, with or without a "kB" unit, so that the next read starts at a
    // key.
    std::getline(in, unitText);
    if (key == "MemAvailable:") available = kb * 1024;
    else if (key == "CommitLimit:") commitLimit = kb * 1024;
    else if (key == "Committed_AS:") committed = kb * 1024;
  }
  if (available) status.physicalFree = available;
  if (commitLimit) {
    status.virtualTotal = commitLimit;
    // Committed memory can exceed the limit when the kernel overcommits; the unsigned difference
    // would then wrap to a huge number.
    status.virtualFree = commitLimit > committed ? commitLimit - committed : 0;
  }
  return true;
}

// Uses the first "cpu MHz" line, rounded, so 2399.998 gives 2400. Failing that, the first
// processor's maximum in kHz is divided, 3600000 giving 3600; 0 means unknown.
unsigned ProcessorMHz() {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("cpu MHz", 0) == 0) {
      const size_t colon = line.find(':');
      if (colon != std::string::npos) return static_cast<unsigned>(std::atof(line.c_str() + colon + 1) + 0.5);
    }
  }
  std::ifstream freq("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
  unsigned long khz = 0;
  if (freq >> khz) return static_cast<unsigned>(khz / 1000);
  return 0;
}

std::string FirstIpAddress() {
  struct ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return std::string();
  std::string out;
  for (struct ifaddrs* a = list; a && out.empty(); a = a->ifa_next) {
    // Interfaces without an address appear in the list with a null pointer, so that is tested
    // before the family.
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
    if ((a->ifa_flags & IFF_LOOPBACK) || !(a->ifa_flags & IFF_UP)) continue;
    char buf[INET_ADDRSTRLEN] = {};
    const auto* sin = reinterpret_cast<const struct sockaddr_in*>(a->ifa_addr);
    if (inet_ntop(AF_INET, &sin->sin_addr, buf, sizeof buf)) out = buf;
  }
  freeifaddrs(list);
  return out;
}

std::vector<Drive> Drives() {
  static const std::set<std::string> pseudo = {
      "proc", "sysfs", "devtmpfs", "devpts", "cgroup", "cgroup2", "securityfs", "pstore",
      "debugfs", "tracefs", "configfs", "fusectl", "mqueue", "hugetlbfs", "bpf", "autofs",
      "binfmt_misc", "efivarfs", "rpc_pipefs", "nsfs", "overlay", "squashfs", "fuse.portal",
      "fuse.gvfsd-fuse", "ramfs"};
  std::vector<Drive> out;
  FILE* f = setmntent("/proc/self/mounts", "r");
  if (!f) return out;
  std::set<std::string> seen;
  while (struct mntent* m = getmntent(f)) {
    // Copied because getmntent may reuse its buffers on the next call.
    const std::string fs = m->mnt_type;
    const std::string dir = m->mnt_dir;
    // The type is tested first, so a skipped mount does not claim its folder: an autofs entry
    // followed by nfs on the same folder still lists the nfs one. Otherwise the first mount of a
    // folder wins.
    if (pseudo.count(fs) || !seen.insert(dir).second) continue;
    if (fs == "tmpfs" && dir != "/tmp" && dir != "/dev/shm") continue;
    Drive d;
    d.mountPoint = dir;
    d.fileSystem = fs;
    // The file system is tested before the folder, so an iso9660 disc under /media/ gets 5 and not
    // 2. A mount that matches nothing keeps the type Drive starts with.
    if (fs == "tmpfs") d.type = 6;
    else if (fs == "iso9660" || fs == "udf") d.type = 5;
    else if (fs == "nfs" || fs == "nfs4" || fs == "cifs" || fs == "smb3" || fs.rfind("fuse.sshfs", 0) == 0) d.type = 4;
    else if (dir.rfind("/media/", 0) == 0 || dir.rfind("/run/media/", 0) == 0) d.type = 2;
    struct statvfs sv {};
    // A mount whose size cannot be read is still listed, with haveSize not set here. The free
    // bytes use f_bavail, which leaves out blocks reserved for privileged users.
    if (statvfs(dir.c_str(), &sv) == 0) {
      d.haveSize = true;
      d.totalBytes = static_cast<uint64_t>(sv.f_blocks) * sv.f_frsize;
      d.freeBytes = static_cast<uint64_t>(sv.f_bavail) * sv.f_frsize;
    }
    out.push_back(d);
  }
  endmntent(f);
  return out;
}

}  // namespace platform::shell
