#pragma once
// Work the toolkit would do on the main thread the first time the frame paints, done ahead on a
// thread of its own while the main window is still being built: the start then waits for none
// of it. What the thread does is safe beside the main thread and leaves only caches behind.
#include <thread>

class CStartupWarmUp {
 public:
  CStartupWarmUp() = default;
  ~CStartupWarmUp() { Join(); }
  CStartupWarmUp(const CStartupWarmUp&) = delete;
  CStartupWarmUp& operator=(const CStartupWarmUp&) = delete;

  void Start();
  // Waits for the thread; the program's end must not cut it off inside the dynamic loader.
  void Join();

 private:
  std::thread m_thread;
};
