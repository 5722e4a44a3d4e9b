#pragma once
// Runs a piece of a test in a forked child that finds a small disk of its own at a folder: a
// tmpfs mounted in a user and mount namespace of the child's, so that no privilege is needed
// where the kernel lets a user make namespaces, and nothing of it outlives the child. `lay`
// puts down what the disk holds (a project, older outputs); then the disk is filled to its last
// block, or made read-only, and `fn` runs on it. Its text comes back. The filling lies in
// the folder's ".filler": the test's own files belong in folders below.
// When the machine cannot make such a disk, `refusal` says why and nothing ran.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

namespace kwtest {

enum class DiskFault { Full, ReadOnly };

struct RealDiskRun {
  std::string refusal;  // empty when the disk was made and fn ran
  std::string text;     // what fn returned
};

namespace realdisk {

inline bool WriteAll(int fd, const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

inline bool WriteProcFile(const char* path, const std::string& text) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = WriteAll(fd, text);
  ::close(fd);
  return ok;
}

// In the child: the disk at folder, or why not.
inline std::string MakeDisk(const std::string& folder, uid_t uid, gid_t gid) {
  if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
    return std::string("no user namespace for the test (") + std::strerror(errno) + ")";
  // The same ids inside, so that the files the test made stay its own.
  const std::string uidMap = std::to_string(uid) + " " + std::to_string(uid) + " 1";
  const std::string gidMap = std::to_string(gid) + " " + std::to_string(gid) + " 1";
  if (!WriteProcFile("/proc/self/uid_map", uidMap) ||
      !WriteProcFile("/proc/self/setgroups", "deny") ||
      !WriteProcFile("/proc/self/gid_map", gidMap))
    return std::string("the user namespace takes no id map (") + std::strerror(errno) + ")";
  (void)::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
  // Room for a build laid before the disk fills, whose runtime stand-in a sanitizer build makes
  // some 30 MB.
  if (::mount("kwtest", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=96m,mode=0755") != 0)
    return std::string("no tmpfs can be mounted for the test (") + std::strerror(errno) + ")";
  return {};
}

// In the child: the last block of the disk taken, or the disk made read-only.
inline std::string Seal(const std::string& folder, DiskFault fault) {
  if (fault == DiskFault::ReadOnly) {
    if (::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV,
                nullptr) != 0)
      return std::string("the test's tmpfs cannot be made read-only (") + std::strerror(errno) +
             ")";
    return {};
  }
  const std::string filler = folder + "/.filler";
  const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0)
    return std::string("the test's tmpfs cannot be filled (") + std::strerror(errno) + ")";
  static const std::string block(65536, 'f');
  ssize_t n;
  while ((n = ::write(fd, block.data(), block.size())) > 0 || (n < 0 && errno == EINTR)) {
  }
  const int error = errno;
  ::close(fd);
  if (error != ENOSPC)
    return std::string("the test's tmpfs did not fill (") + std::strerror(error) + ")";
  // A part of a block may still be free.
  const int last = ::open(filler.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  while (last >= 0 && ::write(last, "f", 1) == 1) {
  }
  if (last >= 0) ::close(last);
  return {};
}

}  // namespace realdisk

inline RealDiskRun RunOnRealDisk(const std::string& folder, DiskFault fault,
                                 const std::function<void()>& lay,
                                 const std::function<std::string()>& fn) {
  RealDiskRun run;
  int fds[2];
  if (::pipe(fds) != 0) {
    run.refusal = "no pipe to the child";
    return run;
  }
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    run.refusal = "no child process";
    return run;
  }
  if (child == 0) {
    ::close(fds[0]);
    std::string refusal = realdisk::MakeDisk(folder, uid, gid);
    if (refusal.empty()) {
      if (lay) lay();
      refusal = realdisk::Seal(folder, fault);
    }
    (void)realdisk::WriteAll(fds[1], refusal.empty() ? "T" + fn() : "R" + refusal);
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string text;
  char buf[512];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR);)
    if (n > 0) text.append(buf, size_t(n));
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty()) {
    run.text = "child failed";
  } else if (text[0] == 'R') {
    run.refusal = text.substr(1);
  } else {
    run.text = text.substr(1);
  }
  return run;
}

}  // namespace kwtest
