#include "shell/ExitSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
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

void Watch(int fd) {
  for (;;) {
    unsigned char byte = 0;
    const ssize_t n = ::read(fd, &byte, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || byte == 0) return;  // 0 is the stop request
    g_pending.store(byte);
    if (wxTheApp) wxTheApp->WakeUpIdle();
  }
}

}  // namespace

void InstallExitSignals(std::function<void(int signal)> onSignal) {
  RemoveExitSignals();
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
