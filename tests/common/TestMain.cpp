#include <cstdio>
#include <cstdlib>
#include <clocale>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

namespace {
class TestApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};
}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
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
