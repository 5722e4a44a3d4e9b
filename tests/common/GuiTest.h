#pragma once
#include <chrono>
#include <functional>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/gdicmn.h>
#include <wx/window.h>

namespace kwtest {

// True when the test program runs with a display (scripts/test runs it under Xvfb).
inline bool HaveDisplay() { return wxTheApp != nullptr && wxTheApp->IsGUI(); }

// Pumps events until cond() holds or the timeout passes; GUI tests wait on conditions,
// never on fixed sleeps.
inline bool WaitFor(const std::function<bool()>& cond,
                    std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!cond()) {
    if (std::chrono::steady_clock::now() > end) return false;
    if (wxTheApp) wxTheApp->Yield(true);
    wxMilliSleep(1);
  }
  return true;
}

// Left edge for the windows of pointer-driving tests: the right of the screen, where neither
// the centred windows (main frame, dialogs) nor the top-left ones of tests running alongside
// reach on the test display (scripts/test makes it 2048 pixels wide).
inline int UiWindowLeft() { return wxGetDisplaySize().x - 520; }

}  // namespace kwtest

#define KW_REQUIRE_DISPLAY() \
  if (!::kwtest::HaveDisplay()) GTEST_SKIP() << "needs a display"
