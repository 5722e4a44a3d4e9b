// The main thread's reads of outside files: they give what ReadRegularFile gives, and a read
// that stops getting on (a stalled network mount) lets the caller go after its limit while a
// slow one that keeps getting on is waited for.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/file/ReadUnlessStalled.h"
#include "tests/common/TempConfigHome.h"

namespace {

using namespace std::chrono_literals;

class ReadUnlessStalled : public kwtest::TempConfigHome {};

TEST_F(ReadUnlessStalled, ReadsAsTheRegularFileReaderDoes) {
  const std::string file = Dir() + "/picture.png";
  std::ofstream(file, std::ios::binary) << std::string(3 << 20, 'x') << "end";
  ASSERT_EQ(::mkfifo((Dir() + "/feed.png").c_str(), 0644), 0);
  std::vector<std::uint8_t> bytes;
  ASSERT_EQ(platform::ReadRegularFileUnlessStalled(file, bytes, 8 << 20), 0);
  ASSERT_EQ(bytes.size(), std::size_t(3 << 20) + 3);
  EXPECT_EQ(std::string(bytes.end() - 3, bytes.end()), "end");
  const std::pair<std::string, int> refused[] = {
      {Dir() + "/missing.png", ENOENT}, {Dir(), EISDIR}, {Dir() + "/feed.png", ENXIO}};
  for (const auto& [path, error] : refused) {
    EXPECT_EQ(platform::ReadRegularFileUnlessStalled(path, bytes, 8 << 20), error) << path;
    EXPECT_TRUE(bytes.empty());
  }
  EXPECT_EQ(platform::ReadRegularFileUnlessStalled(file, bytes, 1 << 20), EFBIG);
}

TEST_F(ReadUnlessStalled, AReadThatStandsStillIsLeftAndOneThatGetsOnIsWaitedFor) {
  // A mount that stopped answering: the read waits until the test itself lets it go.
  struct Gate {
    std::mutex lock;
    std::condition_variable open;
    bool released = false;
  };
  auto gate = std::make_shared<Gate>();
  std::vector<std::uint8_t> bytes{1, 2, 3};
  const int stalled = platform::RunReadUnlessStalled(
      [gate](std::atomic<std::uint64_t>&, std::vector<std::uint8_t>& buffer) {
        std::unique_lock hold(gate->lock);
        gate->open.wait(hold, [&] { return gate->released; });
        buffer.assign(10, 0);
        return 0;
      },
      bytes, 100ms);
  EXPECT_EQ(stalled, ETIMEDOUT);
  EXPECT_TRUE(bytes.empty());
  {
    std::lock_guard hold(gate->lock);
    gate->released = true;
  }
  gate->open.notify_all();

  // A slow mount: a piece every 50 ms, for twice the limit in all.
  const int slow = platform::RunReadUnlessStalled(
      [](std::atomic<std::uint64_t>& progress, std::vector<std::uint8_t>& buffer) {
        for (int i = 0; i < 12; ++i) {
          std::this_thread::sleep_for(50ms);
          buffer.push_back(std::uint8_t(i));
          ++progress;
        }
        return 0;
      },
      bytes, 300ms);
  EXPECT_EQ(slow, 0);
  EXPECT_EQ(bytes.size(), 12u);
}

}  // namespace
