/*
 * Checks the start, wait and stop protocol of CWorkerThread through two small subclasses. Waiter
 * blocks on an eventfd until the handle or a stop wakes it, while Quick returns from Run at once.
 * The tests follow the worker through atomic members that Run writes and the test thread polls
 * with WaitUntil.
 */
#include <atomic>

#include <gtest/gtest.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include "foundation/WorkerThread.h"

namespace {

// Waits on its own handle until stopped; counts what it saw.
class Waiter : public CWorkerThread {
 public:
  // Stopping belongs in the derived destructor: by the time the base destructor runs, the members
  // Run uses are gone.
  ~Waiter() override { Stop(true); }
  int handle = ::eventfd(0, EFD_NONBLOCK);
  std::atomic<int> handleWakes = 0;
  std::atomic<bool> waiting = false;
  std::atomic<bool> returnedFalse = false;

 protected:
  int Run() override {
    for (;;) {
      waiting = true;
      if (!WaitForHandleOrStop(handle, -1)) break;
      // Reading resets the eventfd counter. Without it the handle would stay ready and handleWakes
      // would run past 1.
      uint64_t v;
      ::read(handle, &v, sizeof v);
      ++handleWakes;
    }
    returnedFalse = true;
    return 0;
  }
};

class Quick : public CWorkerThread {
 public:
  ~Quick() override { Stop(true); }
  std::atomic<int> runs = 0;
  bool Stopped() { return IsStopRequested(); }

 protected:
  int Run() override {
    ++runs;
    return 7;
  }
};

// Polls about once a millisecond for up to 5000 rounds, then asks once more so that a change
// during the last sleep still counts.
bool WaitUntil(const std::function<bool()>& cond) {
  for (int i = 0; i < 5000 && !cond(); ++i) ::usleep(1000);
  return cond();
}

}  // namespace

TEST(WorkerThread, StopWithoutRunReturnsAtOnce) {
  Quick q;
  EXPECT_EQ(q.Stop(true), 0);
  EXPECT_FALSE(q.IsRunning());
  EXPECT_FALSE(q.Stopped()) << "no stop was requested";
}

TEST(WorkerThread, StopEndsAWaitAndReturnsAfterTheRun) {
  Waiter w;
  ASSERT_TRUE(w.Start());
  EXPECT_TRUE(w.Start()) << "a second start while running does nothing";
  ASSERT_TRUE(WaitUntil([&] { return w.waiting.load(); }));
  const uint64_t one = 1;
  ::write(w.handle, &one, sizeof one);
  ASSERT_TRUE(WaitUntil([&] { return w.handleWakes == 1; }));
  EXPECT_EQ(w.Stop(true), 1);
  EXPECT_TRUE(w.returnedFalse);
  EXPECT_FALSE(w.IsRunning());
  EXPECT_EQ(w.GetLastWaitResult(), CWorkerThread::kWaitStop);
}

TEST(WorkerThread, RunThatEndsByItselfLeavesNoStopRequest) {
  Quick q;
  ASSERT_TRUE(q.Start());
  ASSERT_TRUE(WaitUntil([&] { return !q.IsRunning(); }));
  EXPECT_EQ(q.Stop(true), 0);
  EXPECT_FALSE(q.Stopped());
  ASSERT_TRUE(q.Start());  // a finished thread can be started again
  ASSERT_TRUE(WaitUntil([&] { return q.runs == 2 && !q.IsRunning(); }));
}

TEST(WorkerThread, StopRequestIsConsumedOnce) {
  Waiter w;
  ASSERT_TRUE(w.Start());
  ASSERT_TRUE(WaitUntil([&] { return w.waiting.load(); }));
  w.Stop(true);
  Quick q;
  q.Start();
  ASSERT_TRUE(WaitUntil([&] { return !q.IsRunning(); }));
  // Only a running thread takes a stop request; emulate one left unconsumed.
  q.Start();
  q.Stop(false);
  q.Stop(true);
  // Quick may end before or after the stop arrives, so 0 and 1 are both right. The loop ends
  // because asking clears the request.
  int seen = 0;
  while (q.Stopped()) ++seen;
  EXPECT_LE(seen, 1);
}

TEST(WorkerThread, BaseRunWaitsForWorkUntilStopped) {
  CWorkerThread t;
  ASSERT_TRUE(t.Start());
  EXPECT_TRUE(t.IsRunning());
  EXPECT_EQ(t.Stop(true), 1);
  EXPECT_FALSE(t.IsRunning());
}
