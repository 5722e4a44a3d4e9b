#pragma once
// Runs a piece of a test in a forked child, so that a fault can be made real for it alone: a
// full disk through RLIMIT_FSIZE (writes past the limit fail with EFBIG), or the mode bits of an
// unprivileged user ("nobody"), which the superuser the tests often run as would ignore. The
// child's text comes back; "child failed" when it could not run or did not finish.
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace kwtest {

struct ChildFaults {
  rlim_t fileSizeLimit = 0;  // 0: none
  bool asNobody = false;
};

inline std::string RunInChild(const std::function<std::string()>& fn, ChildFaults faults = {}) {
  int fds[2];
  if (::pipe(fds) != 0) return "child failed";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    if (faults.fileSizeLimit) {
      ::signal(SIGXFSZ, SIG_IGN);
      rlimit limit{faults.fileSizeLimit, faults.fileSizeLimit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (faults.asNobody && ::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
      ::_exit(99);
    const std::string text = fn();
    for (size_t done = 0; done < text.size();) {
      const ssize_t n = ::write(fds[1], text.data() + done, text.size() - done);
      if (n <= 0) break;
      done += size_t(n);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string text;
  char buf[512];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed";
  return text;
}

}  // namespace kwtest
