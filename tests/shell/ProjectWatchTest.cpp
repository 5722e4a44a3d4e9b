/*
 * Runs the folder size count and the folder watch as background threads over a temporary project
 * tree. The threads report through wxThreadEvents to a handler without a window; the test thread
 * delivers these by pumping, so the counters change while Pump runs and can be read between two
 * calls. A watch run ends once it has reported, so a test starts it again before it makes the next
 * change.
 */
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>
#include <wx/event.h>

#include "platform/profile/Profile.h"
#include "shell/ProjectWatch.h"
#include "shell/ShellEvents.h"
#include "tests/common/TempConfigHome.h"

namespace fs = std::filesystem;

namespace {

// Receives the threads' events without a window.
struct Receiver : wxEvtHandler {
  Receiver() {
    Bind(KW_EVT_FOLDER_CHANGED, [this](wxThreadEvent&) { ++changes; });
    Bind(KW_EVT_PROJECT_SIZE, [this](wxThreadEvent& e) {
      ++counts;
      megabytes = e.GetPayload<double>();
    });
  }
  // Delivers queued events until cond holds or the time runs out.
  bool Pump(const std::function<bool()>& cond, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      // m_pendingEvents stays null until the first event is queued on this handler.
      if (m_pendingEvents && !m_pendingEvents->IsEmpty()) ProcessPendingEvents();
      // Tested before the clock, so cond gets at least one look whatever the timeout.
      if (cond()) return true;
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  int changes = 0;
  int counts = 0;
  // No folder can sum to -1, so this value means that no size event has arrived.
  double megabytes = -1;
};

class ProjectThreads : public kwtest::TempConfigHome {
 protected:
  void SetUp() override {
    TempConfigHome::SetUp();
    root = Dir() + "/Project/CD_Root";
    fs::create_directories(root + "/Images");
  }
  void Write(const std::string& rel, size_t bytes) {
    std::ofstream(root + "/" + rel, std::ios::binary) << std::string(bytes, 'x');
  }
  std::string root;
};

TEST_F(ProjectThreads, SizeCountSumsEveryFileBelowTheFolder) {
  Write("a.bin", 1 << 20);
  Write("Images/b.bin", 1 << 19);
  fs::create_symlink(root + "/a.bin", root + "/Images/link.bin");
  // What a save in progress keeps beside its target is not counted, nor is a lock.
  Write("c.bin.kwtmp4242", 1 << 20);
  fs::create_directories(root + "/Images.kwold4242");
  Write("Images.kwold4242/d.bin", 1 << 20);
  Write("Show.kw6.kwlock", 1 << 20);
  // 1 << 20 bytes count as 1 and 1 << 19 as 0.5, which makes 1.5; following the link or counting
  // one of the three save leftovers would add a whole 1.
  EXPECT_NEAR(SumFolderMegabytes(root), 1.5, 1e-6);
  EXPECT_EQ(SumFolderMegabytes(root + "/missing"), 0.0);

  Receiver r;
  CProjectSizeThread thread;
  ASSERT_TRUE(thread.StartCount(root, &r));
  ASSERT_TRUE(r.Pump([&] { return r.counts == 1; }, std::chrono::seconds(5)));
  EXPECT_NEAR(r.megabytes, 1.5, 1e-6);
  thread.Stop(true);
  EXPECT_FALSE(thread.IsBusy());
  EXPECT_FALSE(thread.StartCount("", &r));
}

TEST_F(ProjectThreads, FileCreatedInTheFolderIsReportedOnce) {
  Receiver r;
  CFolderWatchThread watch;
  ASSERT_TRUE(watch.StartWatch(root, &r));
  // Let the thread arm its watches before the change.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  Write("Images/new.png", 5000);
  // Waits for one or more, so that a second report for the same change is caught by the exact
  // check below.
  ASSERT_TRUE(r.Pump([&] { return r.changes >= 1; }, std::chrono::seconds(5)));
  // Nothing more arrives for the same change; the run ended after reporting.
  r.Pump([] { return false; }, std::chrono::milliseconds(400));
  EXPECT_EQ(r.changes, 1);
  EXPECT_FALSE(watch.IsRunning());

  // Re-armed, a change in a subfolder is reported again.
  ASSERT_TRUE(watch.StartWatch(root, &r));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  fs::remove(root + "/Images/new.png");
  ASSERT_TRUE(r.Pump([&] { return r.changes == 2; }, std::chrono::seconds(5)));
  watch.Stop(true);
}

TEST_F(ProjectThreads, WatchEndsQuietlyForAMissingFolderOrWhenSwitchedOff) {
  Receiver r;
  CFolderWatchThread watch;
  // A true result does not mean that the folder exists: the missing one is accepted too, and ends
  // without an event.
  ASSERT_TRUE(watch.StartWatch(root + "/missing", &r));
  watch.Stop(true);
  platform::profile::WriteInt("Threads", "NoWatchThreads", 1);
  ASSERT_TRUE(watch.StartWatch(root, &r));
  r.Pump([&] { return !watch.IsRunning(); }, std::chrono::seconds(2));
  EXPECT_FALSE(watch.IsRunning());
  // Written after the run has ended; a watch still alive would raise the count checked below.
  Write("a.bin", 10);
  r.Pump([] { return false; }, std::chrono::milliseconds(300));
  EXPECT_EQ(r.changes, 0);
}

TEST_F(ProjectThreads, StopEndsAWaitingWatch) {
  Receiver r;
  CFolderWatchThread watch;
  ASSERT_TRUE(watch.StartWatch(root, &r));
  EXPECT_TRUE(watch.IsRunning());
  EXPECT_EQ(watch.Stop(true), 1);
  EXPECT_FALSE(watch.IsRunning());
  EXPECT_EQ(r.changes, 0);
}

}  // namespace
