#include "shell/ExitSignals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <iterator>
#include <memory>
#include <thread>

#include <wx/app.h>
#include <wx/timer.h>

namespace {

const int kExitSignals[] = {SIGTERM, SIGINT, SIGHUP};
struct sigaction g_previous[std::size(kExitSignals)];
int g_pipe[2] = {-1, -1};
volatile sig_atomic_t g_received = 0;
// An exit() that never reaches RemoveExitSignals (a fatal error's way out) destroys the
// watcher while it waits: detached then, so that the exit ends normally, not in terminate().
struct Watcher {
  std::thread thread;
  ~Watcher() {
    if (thread.joinable()) thread.detach();
  }
} g_watcher;
// Read and called on the main thread only.
std::function<void(int)> g_onSignal;
// The watcher leaves the signal here for a timer of the main thread: a call posted to the
// application waits while a modal window started from a posted call (the Welcome window, the
// start-up action's dialogs) runs its loop, and the end waited for its deadline.
std::atomic<int> g_pending{0};
std::unique_ptr<wxTimer> g_poll;

void OnExitSignal(int signal) {
  if (g_received) {
    // Asked twice: the system's own way out.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    return;
  }
  g_received = signal;
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(signal);
  (void)!::write(g_pipe[1], &byte, 1);
  errno = saved;
}

// The main loop leaves within ten seconds of a signal from whatever loop runs; a main thread
// that never gets back to any loop (a read the kernel holds on a stalled mount) would keep the
// program for good. Past the backstop the signal takes the system's own way out.
std::chrono::milliseconds g_backstop{15000};

void Watch(int fd) {
  int received = 0;
  std::chrono::steady_clock::time_point deadline;
  for (;;) {
    if (received) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd wait{fd, POLLIN, 0};
      const int ready = left.count() > 0 ? ::poll(&wait, 1, int(left.count())) : 0;
      if (ready < 0 && errno == EINTR) continue;
      if (ready == 0) {
        ::signal(received, SIG_DFL);
        ::raise(received);
        return;
      }
    }
    unsigned char byte = 0;
    const ssize_t n = ::read(fd, &byte, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || byte == 0) return;  // 0 is the stop request
    if (!received) {
      received = byte;
      deadline = std::chrono::steady_clock::now() + g_backstop;
    }
    g_pending.store(byte);
    if (wxTheApp) wxTheApp->WakeUpIdle();
  }
}

}  // namespace

void InstallExitSignals(std::function<void(int signal)> onSignal,
                        std::chrono::milliseconds backstop) {
  RemoveExitSignals();
  g_backstop = backstop;
  if (::pipe2(g_pipe, O_CLOEXEC) != 0) return;
  g_onSignal = std::move(onSignal);
  g_received = 0;
  g_pending.store(0);
  g_poll = std::make_unique<wxTimer>();
  g_poll->Bind(wxEVT_TIMER, [](wxTimerEvent&) {
    if (const int signal = g_pending.exchange(0); signal && g_onSignal) g_onSignal(signal);
  });
  g_poll->Start(50);
  g_watcher.thread = std::thread(Watch, g_pipe[0]);
  for (size_t i = 0; i < std::size(kExitSignals); ++i) {
    struct sigaction sa {};
    sa.sa_handler = OnExitSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(kExitSignals[i], &sa, &g_previous[i]);
  }
}

void RemoveExitSignals() {
  if (g_pipe[1] < 0) return;
  for (size_t i = 0; i < std::size(kExitSignals); ++i)
    sigaction(kExitSignals[i], &g_previous[i], nullptr);
  const unsigned char stop = 0;
  (void)!::write(g_pipe[1], &stop, 1);
  if (g_watcher.thread.joinable()) g_watcher.thread.join();
  ::close(g_pipe[0]);
  ::close(g_pipe[1]);
  g_pipe[0] = g_pipe[1] = -1;
  g_poll.reset();
  g_onSignal = nullptr;
}
