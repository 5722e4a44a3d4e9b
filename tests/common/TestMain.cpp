#include <cstdio>
#include <cstdlib>
#include <clocale>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/debug.h>
#include <wx/init.h>

namespace {
// A failed toolkit assertion fails the running test: the toolkit's own handler shows a modal
// box that nobody answers under Xvfb, and the test would hang there.
void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg) {
  ADD_FAILURE() << "wx assertion " << cond.ToStdString() << " failed in " << func.ToStdString()
                << " (" << file.ToStdString() << ":" << line << "): " << msg.ToStdString();
}

class TestApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};
}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  wxSetAssertHandler(FailOnAssert);
  // GUI tests need a display; without one the headless tests still run.
  bool gui = false;
  if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) {
    wxApp::SetInstance(new TestApp);
    gui = wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
  }
  if (!gui) {
    wxInitialize();
  }
  int rc = RUN_ALL_TESTS();
  if (gui) {
    wxTheApp->OnExit();
    wxEntryCleanup();
  } else {
    wxUninitialize();
  }
  return rc;
}
