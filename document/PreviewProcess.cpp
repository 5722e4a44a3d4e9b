// Starting, finding and ending the preview process.
#include "document/PreviewProcess.h"

#include <dirent.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "document/DesignDoc.h"
#include "foundation/Paths.h"
#include "foundation/StringUtil.h"
#include "platform/framework/Prompt.h"
#include "platform/profile/Profile.h"

// POSIX leaves this declaration to the program; Start passes it on so that the preview inherits
// the environment.
extern char** environ;

namespace {

// The regular-file test is needed because folders usually carry the execute permission too.
bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The canonical form as well, so that a path through a linked folder still matches.
std::vector<std::string> ComparableForms(const std::string& path) {
  std::vector<std::string> forms{AsciiLower(path)};
  std::error_code ec;
  const std::string canonical = std::filesystem::weakly_canonical(path, ec).string();
  if (!ec && !canonical.empty() && AsciiLower(canonical) != forms[0]) forms.push_back(AsciiLower(canonical));
  return forms;
}

// The forms are already in lower case, so only the candidate has to be lowered.
bool Matches(const std::vector<std::string>& forms, const std::string& candidate) {
  const std::string lowered = AsciiLower(candidate);
  for (const std::string& f : forms)
    if (f == lowered) return true;
  return false;
}

// Calls visit(pid, executable path) for each process whose executable can be read, until it
// returns false.
template <class Visit>
void ForEachProcess(Visit visit) {
  // Without a readable /proc no process is visited, and callers see no match.
  DIR* proc = ::opendir("/proc");
  if (!proc) return;
  while (dirent* e = ::readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(e->d_name, &end, 10);
    // Keeps only names that are entirely a positive number: "self" parses as 0, and a name like
    // "12x" stops before its end.
    if (pid <= 0 || *end != '\0') continue;
    char target[4096];
    const std::string link = std::string("/proc/") + e->d_name + "/exe";
    // readlink adds no terminator, so the length comes from n. Processes whose link may not be
    // read, such as other users', are skipped.
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
    if (n <= 0) continue;
    std::string exe(target, static_cast<size_t>(n));
    // Linux adds this suffix to the link once the running file has been removed or replaced;
    // cutting it lets "/p/autorun.exe (deleted)" still match "/p/autorun.exe".
    constexpr std::string_view kDeleted = " (deleted)";
    if (exe.size() > kDeleted.size() && exe.ends_with(kDeleted)) exe.resize(exe.size() - kDeleted.size());
    if (!visit(static_cast<pid_t>(pid), exe)) break;
  }
  ::closedir(proc);
}

}  // namespace

// The reaper waits without reaping (WNOWAIT) and reaps under the lock, so that while the lock
// is held and `reaped` is false the pid still names our child and may be signalled.
struct CPreviewProcess::SChild {
  std::mutex lock;
  std::condition_variable done;
  bool reaped = false;
  // The raw status from waitpid; -1 until the child is reaped, or when reaping failed.
  int status = -1;
  // Holds one callback, guarded by the lock; the reaper moves it out when the child ends.
  std::function<void()> whenEnded;

  // The detached thread shares ownership of the record, so the record survives even if the preview
  // object starts another program or goes away first.
  static void Watch(std::shared_ptr<SChild> child, pid_t pid) {
    std::thread([child = std::move(child), pid] {
      siginfo_t info{};
      // The long wait happens without the lock, so IsRunning and Terminate are not blocked by it.
      // An interrupting signal only restarts the wait.
      while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) < 0 &&
             errno == EINTR) {
      }
      std::function<void()> then;
      {
        std::lock_guard<std::mutex> hold(child->lock);
        int status = 0;
        pid_t r;
        // The child has already ended, so this returns at once and the lock is held only briefly.
        while ((r = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
        }
        child->status = r == pid ? status : -1;
        child->reaped = true;
        then = std::move(child->whenEnded);
        child->done.notify_all();
      }
      // Called on the reaper thread after the lock is released; a callback that asks IsRunning
      // would otherwise deadlock on the same mutex.
      if (then) then();
    }).detach();
  }
};

// A setting with a slash is taken as a path; a bare name is searched along PATH, first hit wins.
// The result carries its folder because posix_spawn does no PATH search. Empty means no launcher.
std::string CPreviewProcess::FindLauncher() {
  const std::string launcher = platform::profile::GetString("Settings", "PreviewLauncher", "wine");
  if (launcher.empty()) return {};
  if (launcher.find('/') != std::string::npos) return IsExecutableFile(launcher) ? launcher : "";
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  // For "/usr/bin:/bin" the first pass takes characters 0 to 7 and continues at 9; the second
  // finds no colon and is the last. Empty entries are skipped.
  while (start <= dirs.size()) {
    const size_t colon = dirs.find(':', start);
    const std::string dir = dirs.substr(start, colon == std::string::npos ? std::string::npos
                                                                          : colon - start);
    if (!dir.empty() && IsExecutableFile(dir + "/" + launcher)) return dir + "/" + launcher;
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return {};
}

// On success argv holds the launcher if one is needed, then the program's absolute path, then
// args. Start relies on that order to find the program again.
bool CPreviewProcess::BuildCommandLine(const std::string& program,
                                       const std::vector<std::string>& args,
                                       std::vector<std::string>& argv, std::string& error) {
  argv.clear();
  error.clear();
  std::string native = FindExistingPathNoCase(StoredToNativePath(program));
  // Absolute, since the program runs in its own folder.
  std::error_code ec;
  if (!native.empty()) native = std::filesystem::absolute(native, ec).string();
  char magic[4] = {};
  std::ifstream in(native, std::ios::binary);
  // Missing, unreadable and shorter than four bytes all end here.
  if (native.empty() || !in.read(magic, sizeof magic)) {
    error = "The preview program could not be found:\r\n" + program;
    return false;
  }
  // "MZ" opens Windows executables. They go through the launcher and need no execute permission
  // themselves; anything else must be runnable directly.
  if (magic[0] == 'M' && magic[1] == 'Z') {
    const std::string launcher = FindLauncher();
    if (launcher.empty()) {
      error = "The preview is a Windows program, and no program to run it was found on this "
              "computer.\r\nInstall wine, or name the program that runs Windows programs in the "
              "setting PreviewLauncher.\r\n" + native;
      return false;
    }
    argv.push_back(launcher);
  } else if (!IsExecutableFile(native)) {
    error = "The preview program cannot be run:\r\n" + native;
    return false;
  }
  argv.push_back(native);
  argv.insert(argv.end(), args.begin(), args.end());
  return true;
}

bool CPreviewProcess::Start(const std::string& program, const std::vector<std::string>& args,
                            std::string& error) {
  std::vector<std::string> argv;
  if (!BuildCommandLine(program, args, argv, error)) return false;
  // Counted from the end, since a launcher may come first: launcher, program and two arguments
  // give 4 - 2 - 1 = 1, and without the launcher 3 - 2 - 1 = 0.
  const std::string native = argv[argv.size() - args.size() - 1];
  std::vector<char*> raw;
  // These pointers reach into argv's strings, so argv must not change until the spawn is done.
  for (std::string& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);

  // The runtime finds its data files beside itself: it runs in its own folder.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string folder = FolderOfPath(native);
  // Changes the folder in the child only; this process keeps its own.
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = -1;
  const int rc = ::posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number instead of setting errno, hence strerror(rc).
  if (rc != 0) {
    error = "The preview could not be started:\r\n" + native + "\r\n" + std::strerror(rc);
    return false;
  }
  // Set only after a successful start, so a failed one leaves the previous child's record in
  // place.
  m_pid = pid;
  m_program = native;
  m_child = std::make_shared<SChild>();
  SChild::Watch(m_child, pid);
  return true;
}

bool CPreviewProcess::IsRunning() {
  if (m_pid <= 0 || !m_child) return false;
  std::lock_guard<std::mutex> hold(m_child->lock);
  return !m_child->reaped;
}

// Gives the wait status, not the bare exit code: on Linux exit code 3 arrives as 768 and a kill by
// SIGKILL as 9. It is -1 before a start and while the child runs.
int CPreviewProcess::GetExitStatus() const {
  if (!m_child) return -1;
  std::lock_guard<std::mutex> hold(m_child->lock);
  return m_child->reaped ? m_child->status : -1;
}

// Testing reaped and storing the callback under one lock means the end cannot slip in between. If
// the child has ended or none was started, the callback runs at once on the caller's thread;
// otherwise on the reaper's. A second call replaces a waiting callback.
void CPreviewProcess::WhenEnded(std::function<void()> then) {
  if (!then) return;
  if (m_child) {
    std::lock_guard<std::mutex> hold(m_child->lock);
    if (!m_child->reaped) {
      m_child->whenEnded = std::move(then);
      return;
    }
  }
  then();
}

bool CPreviewProcess::Terminate() {
  if (m_pid <= 0 || !m_child) return true;
  std::unique_lock<std::mutex> hold(m_child->lock);
  if (!m_child->reaped && ::kill(m_pid, SIGKILL) != 0) return false;
  // The wait gives up the lock so that the reaper can take it. Returning only after the reaping
  // means IsRunning is false as soon as this succeeds.
  m_child->done.wait(hold, [this] { return m_child->reaped; });
  return true;
}

CPreviewProcess& GetPreviewProcess() {
  static CPreviewProcess preview;
  return preview;
}

std::string GetPreviewProgramPath() {
  if (!g_pDesignDoc) return {};
  const std::string root = RemoveTrailingSeparators(g_pDesignDoc->m_projectResources.GetBaseFolder());
  if (root.empty()) return {};
  return root + "/autorun.exe";
}

bool IsProgramRunning(const std::string& path) {
  if (path.empty()) return false;
  CPreviewProcess& preview = GetPreviewProcess();
  const std::vector<std::string> forms = ComparableForms(path);
  // Our own child is checked first because a preview run through a launcher does not show
  // autorun.exe as its executable in /proc. The scan below finds directly run copies started
  // elsewhere.
  if (preview.IsRunning() && Matches(forms, preview.GetProgram())) return true;
  bool found = false;
  ForEachProcess([&](pid_t, const std::string& exe) {
    // The scan stops at the first match, so the last value assigned is the answer.
    found = Matches(forms, exe);
    return !found;
  });
  return found;
}

bool IsPreviewRunning() {
  const std::string path = GetPreviewProgramPath();
  if (path.empty()) return false;
  struct stat st {};
  // Without the program file on disk the answer is no, and the process scan is spared.
  if (::stat(path.c_str(), &st) != 0) return false;
  return IsProgramRunning(path);
}

// Returns 1 when no preview is left to end or it was ended, 0 when ending it failed. Our own child
// is waited for; another process is only sent the signal, and only the first match.
int TerminatePreview() {
  if (!IsPreviewRunning()) return 1;
  const std::string path = GetPreviewProgramPath();
  const std::vector<std::string> forms = ComparableForms(path);
  CPreviewProcess& preview = GetPreviewProcess();
  if (preview.IsRunning() && Matches(forms, preview.GetProgram()))
    return preview.Terminate() ? 1 : 0;
  // Starts as success: a preview that ends by itself before the scan leaves nothing to kill.
  int result = 1;
  ForEachProcess([&](pid_t pid, const std::string& exe) {
    if (!Matches(forms, exe)) return true;
    // A preview that cannot be ended is reported, not passed off as ended.
    result = ::kill(pid, SIGKILL) == 0 ? 1 : 0;
    return false;
  });
  return result;
}

// True means the caller may go on. False means the user declined or the preview could not be
// ended, and the caller must stop.
bool ClosePreviewIfRunning() {
  if (!IsPreviewRunning()) return true;
  if (platform::ShowMessageBox("A preview of this project is currently running\r\nand must be "
                               "closed in order to continue.\r\n\r\nClick OK to close the "
                               "preview and continue.",
                               platform::MessageButtons::OkCancel, platform::MessageIcon::Warning,
                               "Preview Running") != platform::MessageAnswer::Ok)
    return false;
  if (TerminatePreview()) return true;
  platform::ShowMessageBox(
      "The preview could not be terminated. Please close it manually and try again:\r\n" +
          GetPreviewProgramPath(),
      platform::MessageButtons::Ok, platform::MessageIcon::Error, "Failed to Close Preview");
  return false;
}
