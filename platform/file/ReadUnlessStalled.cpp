/*
 * Runs a blocking read on a detached thread and gives up waiting when its progress counter stands
 * still. RunReadUnlessStalled shares one state block with the thread, waits in rounds of the stall
 * time and takes over the buffer once the work has finished with 0. ReadRegularFileUnlessStalled
 * supplies the work for a regular file.
 */
#include "platform/file/ReadUnlessStalled.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/file/ReadFile.h"

namespace platform {

namespace {

// Shared by the caller and the reading thread, which may outlive the call.
struct SReadState {
  // Guards finished, result and buffer; progress is atomic so that the reader can count without
  // the lock.
  std::mutex lock;
  std::condition_variable done;
  bool finished = false;
  int result = 0;
  std::atomic<std::uint64_t> progress{0};
  std::vector<std::uint8_t> buffer;
};

// As ReadRegularFile, in pieces small enough that a slow but live mount shows its progress.
int ReadCounting(const std::string& path, std::uint64_t maxBytes,
                 std::atomic<std::uint64_t>& progress, std::vector<std::uint8_t>& out) {
  CFileDescriptor fd(OpenRegularFile(path));
  if (!fd.IsOpen()) return errno ? errno : EIO;
  ++progress;
  struct stat st;
  if (::fstat(fd.Get(), &st) != 0) return errno;
  if (std::uint64_t(st.st_size) > maxBytes) return EFBIG;
  constexpr std::size_t kPiece = std::size_t(1) << 20;
  std::size_t done = 0;
  // The size may change under the reader: what is there when the end is reached counts.
  for (;;) {
    if (done > maxBytes) return EFBIG;
    if (out.size() < done + kPiece)
      out.resize(std::max(done + kPiece, std::size_t(st.st_size) + 1));
    const ssize_t n = ::read(fd.Get(), out.data() + done, kPiece);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) break;
    done += std::size_t(n);
    ++progress;
  }
  out.resize(done);
  return 0;
}

}  // namespace

int RunReadUnlessStalled(StallableRead work, std::vector<std::uint8_t>& out,
                         std::chrono::milliseconds stall) {
  out.clear();
  auto state = std::make_shared<SReadState>();
  std::thread([state, work = std::move(work)] {
    // The work fills a buffer of its own without the lock, and only the finished result is handed
    // over.
    std::vector<std::uint8_t> buffer;
    const int result = work(state->progress, buffer);
    std::lock_guard hold(state->lock);
    state->result = result;
    state->buffer = std::move(buffer);
    state->finished = true;
    state->done.notify_all();
  }).detach();
  std::unique_lock hold(state->lock);
  std::uint64_t seen = 0;
  for (;;) {
    if (state->done.wait_for(hold, stall, [&] { return state->finished; })) break;
    const std::uint64_t now = state->progress.load();
    // The counter is compared once a round: with a 2000 ms stall, work that counts once at 100 ms
    // and then hangs passes the check at 2000 and times out at 4000. The thread keeps the state
    // alive through its own shared_ptr.
    if (now == seen) return ETIMEDOUT;
    seen = now;
  }
  if (state->result == 0) out = std::move(state->buffer);
  return state->result;
}

int ReadRegularFileUnlessStalled(const std::string& path, std::vector<std::uint8_t>& out,
                                 std::uint64_t maxBytes, std::chrono::milliseconds stall) {
  // The path is captured by value, as the thread may still use it after this call has returned.
  return RunReadUnlessStalled(
      [path, maxBytes](std::atomic<std::uint64_t>& progress, std::vector<std::uint8_t>& buffer) {
        const int result = ReadCounting(path, maxBytes, progress, buffer);
        if (result != 0) buffer.clear();
        return result;
      },
      out, stall);
}

}  // namespace platform
