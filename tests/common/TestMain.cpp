#include <cstdio>
#include <cstdlib>
#include <clocale>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/debug.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/gdicmn.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "platform/profile/Registry.h"

namespace {
bool g_gui = false;

// A failed toolkit assertion fails the running test: the toolkit's own handler shows a modal
// box that nobody answers under Xvfb, and the test would hang there.
void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg) {
  ADD_FAILURE() << "wx assertion " << cond.ToStdString() << " failed in " << func.ToStdString()
                << " (" << file.ToStdString() << ":" << line << "): " << msg.ToStdString();
}

// Every test starts from config and data folders of its own, so that what one test leaves in the
// profile, the registry store or Preferences.xml cannot change the next one, in any order. The
// folders are removed when the program ends, not after each test: state a suite keeps between its
// tests may still point into them.
class FreshConfigPerTest : public ::testing::EmptyTestEventListener {
 public:
  ~FreshConfigPerTest() override {
    std::error_code ec;
    for (const auto& dir : dirs_) std::filesystem::remove_all(dir, ec);
  }
  void OnTestStart(const ::testing::TestInfo& info) override {
    char tmpl[] = "/tmp/kw-test-XXXXXX";
    if (!mkdtemp(tmpl)) return;
    dirs_.emplace_back(tmpl);
    for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
      const std::string dir = dirs_.back() + "/" + var;
      std::filesystem::create_directory(dir);
      setenv(var, dir.c_str(), 1);
    }
    platform::registry::CloseAll();
    if (std::string_view(info.test_suite_name()).starts_with("Ui")) ParkPointer();
  }

 private:
  // The pointer is shared by every test on the display: a pointer-driving test starts with it in
  // the bottom-left corner, where no test places a window, not wherever the last one left it
  // (over a notebook's tabs it changes what the next test's clicks and hovers do).
  static void ParkPointer() {
    if (!g_gui) return;
    const wxPoint corner(0, wxGetDisplaySize().y - 1);
    wxUIActionSimulator().MouseMove(corner);
    const wxLongLong deadline = wxGetLocalTimeMillis() + 2000;
    while (wxGetMousePosition() != corner && wxGetLocalTimeMillis() < deadline) wxYield();
  }

  std::vector<std::string> dirs_;
};

class TestApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

// Test programs running side by side get a display each when the runner hands them one
// (scripts/test). The primary selection, the clipboard and the focus belong to a display: on a
// shared one, a text box's selection is cleared the moment a test beside it selects text.
void TakeTheDisplayGiven() {
  const char* count = std::getenv("CTEST_RESOURCE_GROUP_COUNT");
  const char* given = std::getenv("CTEST_RESOURCE_GROUP_0_DISPLAYS");
  if (!count || std::atoi(count) < 1 || !given) return;
  const std::string_view spec(given);  // "id:<display number>,slots:1"
  if (!spec.starts_with("id:")) return;
  const std::string number(spec.substr(3, spec.find(',') - 3));
  setenv("DISPLAY", (":" + number).c_str(), 1);
}
}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshConfigPerTest);
  wxSetAssertHandler(FailOnAssert);
  TakeTheDisplayGiven();
  // GUI tests need a display; without one the headless tests still run.
  bool gui = false;
  if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) {
    wxApp::SetInstance(new TestApp);
    gui = wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
    g_gui = gui;
    // The toolkit's own log target shows what was logged in a modal box when the program ends,
    // which nobody closes: the run would wait there until its timeout.
    if (gui) delete wxLog::SetActiveTarget(new wxLogStderr);
    // The toolkit formats the arguments of its trace messages whenever that level is on, though
    // no trace is asked for: its drag source loses the format name it copies for one.
    wxLog::SetLogLevel(wxLOG_Debug);
  }
  if (!gui) {
    wxInitialize();
  }
  int rc = RUN_ALL_TESTS();
  if (gui) {
    // The toolkit's clipboard frees the text of the primary selection (which the styled-text
    // control claims for every selection it makes) only when that selection is cleared, which
    // its own shutdown does not do.
    if (wxTheClipboard) {
      wxTheClipboard->UsePrimarySelection(true);
      wxTheClipboard->Clear();
      wxTheClipboard->UsePrimarySelection(false);
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
  } else {
    wxUninitialize();
  }
  return rc;
}
