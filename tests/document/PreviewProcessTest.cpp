// Preview process control: starting the built program, seeing it run and ending it.
#include <filesystem>

#include "document/PreviewProcess.h"
#include "platform/profile/Profile.h"
#include "tests/common/GuiTest.h"
#include "tests/document/DesignDocTestSupport.h"

namespace fs = std::filesystem;

namespace kwtest {
namespace {

// Fixture for the preview tests. GetPreviewProcess() hands out one object shared by the tests, so
// whatever a test starts through it is ended in TearDown. BuildPreview puts the program where
// GetPreviewProgramPath() looks for the open project: "Show" gives Show/Show.kw6 and
// Show/CD_Root/autorun.exe.
class PreviewProcessTest : public DesignDocTest {
 protected:
  void TearDown() override {
    // Ends a preview left by a test that stopped halfway; a 30 second sleep would otherwise run on
    // into the next test.
    GetPreviewProcess().Terminate();
    DesignDocTest::TearDown();
  }
  // An opened project whose root folder holds "autorun.exe", a copy of the sleep program.
  std::string BuildPreview(const std::string& projectName) {
    MakePages("A");
    const std::string project = projects / (projectName + "/" + projectName + ".kw6");
    fs::create_directories(fs::path(project).parent_path());
    EXPECT_TRUE(doc->OnSaveDocument(project));
    EXPECT_TRUE(doc->OnOpenDocument(project));
    const std::string exe = projects / (projectName + "/CD_Root/autorun.exe");
    fs::create_directories(fs::path(exe).parent_path());
    // The argument later given to Start is the number of seconds to sleep: "30" stays up for the
    // checks, "0" ends at once.
    fs::copy_file("/bin/sleep", exe, fs::copy_options::overwrite_existing);
    fs::permissions(exe, fs::perms::owner_all);
    return exe;
  }
};

TEST_F(PreviewProcessTest, StartsSeesAndEndsThePreview) {
  const std::string exe = BuildPreview("Show");
  EXPECT_EQ(GetPreviewProgramPath(), exe);
  EXPECT_FALSE(IsPreviewRunning());
  // With nothing running there is nothing to end, and that counts as success (1).
  EXPECT_EQ(TerminatePreview(), 1);

  std::string error;
  CPreviewProcess& preview = GetPreviewProcess();
  ASSERT_TRUE(preview.Start(exe, {"30"}, error)) << error;
  // Polled, since the program need not be visible under its own path the moment Start returns.
  EXPECT_TRUE(WaitFor([&] { return IsProgramRunning(exe); }));
  EXPECT_TRUE(IsPreviewRunning());

  // Asked first: Cancel leaves it running, OK ends it.
  prompt.answers.push_back(platform::MessageAnswer::Cancel);
  EXPECT_FALSE(ClosePreviewIfRunning());
  EXPECT_TRUE(preview.IsRunning());
  prompt.answers.push_back(platform::MessageAnswer::Ok);
  EXPECT_TRUE(ClosePreviewIfRunning());
  EXPECT_FALSE(preview.IsRunning());
  EXPECT_FALSE(IsPreviewRunning());
  // One box for each ClosePreviewIfRunning call; the IsPreviewRunning calls in between ask
  // nothing.
  ASSERT_EQ(prompt.messages.size(), 2u);
  EXPECT_EQ(prompt.messages[0].caption, "Preview Running");
}

// Nobody asks after the ended preview: it must still not linger as a zombie.
TEST_F(PreviewProcessTest, AnEndedPreviewIsReapedWithoutBeingAsked) {
  const std::string exe = BuildPreview("Done");
  std::string error;
  CPreviewProcess& preview = GetPreviewProcess();
  ASSERT_TRUE(preview.Start(exe, {"0"}, error)) << error;
  // A zombie keeps its /proc entry until its parent reaps it, so the entry going away proves the
  // reaping. The wait looks at /proc alone, because asking the preview object could itself reap
  // the process.
  const std::string proc = "/proc/" + std::to_string(preview.GetProcessId());
  EXPECT_TRUE(WaitFor([&] { return !fs::exists(proc); })) << "left as a zombie";
  EXPECT_EQ(preview.GetExitStatus(), 0);
  EXPECT_FALSE(preview.IsRunning());
  EXPECT_TRUE(preview.Terminate());
}

TEST_F(PreviewProcessTest, AProgramOfTheSameNameElsewhereIsNotThePreview) {
  BuildPreview("Show");
  const std::string other = projects / "Copy/CD_Root/autorun.exe";
  fs::create_directories(fs::path(other).parent_path());
  fs::copy_file("/bin/sleep", other);
  fs::permissions(other, fs::perms::owner_all);
  std::string error;
  // An object of its own, which TearDown does not end; the test has to call Terminate on it. Both
  // programs are named autorun.exe, so only the full path tells them apart.
  CPreviewProcess copy;
  ASSERT_TRUE(copy.Start(other, {"30"}, error)) << error;
  EXPECT_TRUE(WaitFor([&] { return IsProgramRunning(other); }));
  EXPECT_FALSE(IsPreviewRunning());
  EXPECT_EQ(TerminatePreview(), 1);
  EXPECT_TRUE(copy.IsRunning());
  EXPECT_TRUE(copy.Terminate());
  EXPECT_FALSE(copy.IsRunning());
}

TEST_F(PreviewProcessTest, WindowsProgramNeedsALauncher) {
  const std::string exe = projects / "win/autorun.exe";
  // The length is given because the literal holds a NUL, at which a plain C string would end.
  WriteFile(exe, std::string("MZ\x90\0", 4) + "windows program");
  std::vector<std::string> argv;
  std::string error;

  EXPECT_TRUE(platform::profile::WriteString("Settings", "PreviewLauncher", "no-such-launcher-kw"));
  EXPECT_FALSE(CPreviewProcess::BuildCommandLine(exe, {}, argv, error));
  EXPECT_NE(error.find("no program to run it was found"), std::string::npos) << error;
  EXPECT_NE(error.find(exe), std::string::npos);
  CPreviewProcess preview;
  EXPECT_FALSE(preview.Start(exe, {}, error));
  EXPECT_FALSE(preview.IsRunning());

  EXPECT_TRUE(platform::profile::WriteString("Settings", "PreviewLauncher", "sh"));
  ASSERT_TRUE(CPreviewProcess::BuildCommandLine(exe, {"-x", "a b"}, argv, error)) << error;
  ASSERT_EQ(argv.size(), 4u);
  // Only the file name is compared, as the launcher may come back with its folder. The order is
  // launcher, program, arguments, and "a b" stays one argument.
  EXPECT_EQ(fs::path(argv[0]).filename(), "sh");
  EXPECT_EQ(argv[1], exe);
  EXPECT_EQ(argv[3], "a b");
}

TEST_F(PreviewProcessTest, NothingRunsWithoutAProjectOrBuild) {
  EXPECT_FALSE(IsPreviewRunning());
  EXPECT_EQ(TerminatePreview(), 1);
  // True means the caller may go on; no answer is queued because no question is expected.
  EXPECT_TRUE(ClosePreviewIfRunning());
  std::vector<std::string> argv;
  std::string error;
  EXPECT_FALSE(CPreviewProcess::BuildCommandLine(projects / "missing.exe", {}, argv, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace kwtest
