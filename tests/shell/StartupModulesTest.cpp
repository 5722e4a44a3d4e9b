// The designer's start loads none of the libraries that only some features use: a start with a
// project open and its page painted leaves every module (and the library it brings) unloaded.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <wx/app.h>

#include "shell/DesignView.h"
#include "tests/shell/ShellFixture.h"

namespace {

// The libraries of the process that a start must not have loaded, one per line.
std::string FeatureLibrariesLoaded() {
  const char* const kNames[] = {"/kwmod_",      "libgstreamer-1.0", "libSDL2",
                                "libcurl",      "libhunspell",      "libburn",
                                "libisofs",     "libwebkit2gtk",    "libwx_gtk3u_webview",
                                "libwx_gtk3u_media", "libzip",          "libcrypto"};
  std::ifstream maps("/proc/self/maps");
  std::string found;
  for (std::string line; std::getline(maps, line);)
    for (const char* name : kNames)
      if (line.find(name) != std::string::npos && found.find(line.substr(line.find('/'))) ==
                                                      std::string::npos)
        found += line.substr(line.find('/')) + "\n";
  return found;
}

// The shell's start on the demo project, driven from the child process.
class StartWithProject : public kwtest::DemoProjectShellFixture {
 public:
  CMainFrame* Run() {
    SetUp();
    return Start();
  }
  // The child ends as the designer does, with the shell stopped: threads that the start began
  // are ended, not left to the exit.
  void End() { TearDown(); }
  void TestBody() override {}
};

// In a process of its own: the test program's other tests load modules.
TEST(StartupModulesDeathTest, AStartWithAProjectPaintedLoadsNoFeatureLibrary) {
  KW_REQUIRE_DISPLAY();
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        StartWithProject start;
        CMainFrame* frame = start.Run();
        if (!frame || !g_pDesignView) std::exit(2);
        frame->Update();
        // What the start leaves for idle time runs too.
        wxYield();
        wxTheApp->ProcessIdle();
        const std::string loaded = FeatureLibrariesLoaded();
        std::fprintf(stderr, "%s", loaded.c_str());
        start.End();
        std::exit(loaded.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
