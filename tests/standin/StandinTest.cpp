// The runtime stand-in as its users meet it: every published sample project checked whole in
// each publish target, the exactness of its media check, its run without a display, and its
// window's marks.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include <wx/frame.h>
#include <wx/statusbr.h>

#include "builder/BuildDriver.h"
#include "builder/PublishEngine.h"
#include "foundation/BuildLog.h"
#include "objects/KivraButtonObject.h"
#include "objects/KivraImageObject.h"
#include "objects/KivraWebObject.h"
#include "standin/StandinWindow.h"
#include "tests/builder/MediaFixtures.h"
#include "tests/common/GuiTest.h"
#include "tests/document/DesignDocTestSupport.h"

namespace fs = std::filesystem;

namespace kwtest {
namespace {

struct SRun {
  int code = -1;
  std::string output;  // stdout and stderr
};

// Runs the program with the arguments, without a shell; withoutDisplay clears DISPLAY (and
// WAYLAND_DISPLAY) for it.
SRun RunProgram(const std::string& program, std::vector<std::string> args, bool withoutDisplay = false) {
  SRun r;
  int fds[2];
  if (::pipe(fds) != 0) return r;
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(fds[1], 1);
    ::dup2(fds[1], 2);
    ::close(fds[0]);
    if (withoutDisplay) {
      ::unsetenv("DISPLAY");
      ::unsetenv("WAYLAND_DISPLAY");
    }
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  char buffer[512];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) r.output.append(buffer, std::size_t(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

class CQuietView : public IPublishView {
 public:
  void SetProgressRange(int) override {}
  void SetProgressPos(int) override {}
  void SetStatusText(const std::string&) override {}
  void SetBlocksText(const std::string&) override {}
  void EnableCancel(bool) override {}
  bool Pump() override { return true; }
  void ShowFinishPage() override {}
};

// A document over an installation holding the real Data and Plugins folders (the stand-ins
// among them), with the build dialog replaced by a direct run of the driver.
class StandinTest : public DesignDocTest {
 protected:
  void SetUp() override {
    DesignDocTest::SetUp();
    if (HasFatalFailure()) return;
    const fs::path app = KW_APP_DIR;
    ASSERT_TRUE(fs::exists(app / "Data/win32rt.dat") && fs::exists(app / "Data/sfe.dat"))
        << "stand-ins not built";
    for (const char* folder : {"Data", "Plugins"})
      fs::copy(app / folder, fs::path(install.Path()) / folder,
               fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    frame.hasFrame = true;
    SetBuildDialogRunner([this](CBuildRequest& request) {
      CBuildDriver driver(*doc, request, buildLog);
      driver.Run();
      return driver.m_bSuccess;
    });
  }
  void TearDown() override {
    SetBuildDialogRunner(nullptr);
    DesignDocTest::TearDown();
  }
  std::string Root() const { return doc->m_projectResources.GetBaseFolder(); }

  CStringBuildLog buildLog;
  TempFolder out;
};

// Each sample project the designer offers, published as a plain folder, with obscured names and
// as a self-extractor: the runtime finds every media file the data stream names.
TEST_F(StandinTest, EverySampleIsWholeInEveryTarget) {
  const fs::path templates = fs::path(KW_TEST_DATA_DIR).parent_path().parent_path().parent_path() /
                             "data/Templates";
  int samples = 0;
  for (const auto& entry : fs::directory_iterator(templates)) {
    if (!entry.is_directory()) continue;
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    ++samples;
    const fs::path copy = fs::path(projects.Path()) / name;
    fs::copy(entry.path(), copy, fs::copy_options::recursive);
    ASSERT_TRUE(doc->OnOpenDocument((copy / (name + ".kw6")).string()));
    const int pages = doc->GetPageCount();
    CQuietView view;
    struct {
      const char* what;
      int kind;
      bool obscure;
    } targets[] = {{"plain", kTargetFolder, false},
                   {"obscured", kTargetFolder, true},
                   {"self-extractor", kTargetCompressedExe, false}};
    for (const auto& target : targets) {
      SCOPED_TRACE(target.what);
      const fs::path dest = out / (name + "-" + target.what);
      CPublishEngine engine(*doc, view);
      engine.m_strExeName = "autorun.exe";
      engine.m_nTargetKind = target.kind;
      engine.m_strDestinationFolder = dest.string() + "/";
      engine.m_bObscureNames = target.obscure;
      engine.m_strObscuredDataFolder = "data";
      engine.m_strCompressedOutputFolder = dest.string();
      engine.m_strCompressedOutputPath = (dest / "sample").string();
      buildLog.Clear();
      engine.Run();
      ASSERT_TRUE(engine.m_bSucceeded) << engine.m_strResultTitle << ": "
                                       << engine.m_strResultDetail << "\n"
                                       << buildLog.GetText();
      const fs::path program = dest / (target.kind == kTargetFolder ? "autorun.exe" : "sample.exe");
      const SRun run = RunProgram(program.string(), {"--check-media"});
      EXPECT_EQ(run.code, 0) << run.output;
      EXPECT_NE(run.output.find("Pages: " + std::to_string(pages) + "\n"), std::string::npos)
          << run.output;
      EXPECT_NE(run.output.find(" files found"), std::string::npos) << run.output;
    }
  }
  EXPECT_GE(samples, 1) << "no samples in " << templates;
}

// The check is exact: a name in another case, a link that leads out of the published tree and
// a folder in a file's place are missing; a web address is no file; a name stored in the
// runtime's code page is found under its own name.
TEST_F(StandinTest, MediaCheckIsExact) {
  MakePages("A");
  SaveAndOpenProject();
  const std::string root = Root();
  WriteFile(root + "/Kivra/Images/logo.png", TinyPng());
  WriteFile(root + "/Kivra/Audio/caf\xC3\xA9.wav", TinyWav());
  WriteFile(root + "/Kivra/Web/index.html", "<html></html>");
  CKivraMenuPage& page = *doc->GetPage(0);
  auto image = std::make_unique<CKivraImageObject>();
  image->Name = "Logo";
  image->Filename = "Kivra\\Images\\logo.png";
  image->MouseClickSndMode = 2;
  image->MouseClickSound = "Kivra\\Audio\\caf\xC3\xA9.wav";
  page.Objects.push_back(std::move(image));
  for (const char* address : {"http://example.com/Kivra/Web/gone.html", "Kivra\\Web\\index.html"}) {
    auto web = std::make_unique<CKivraWebObject>();
    web->Name = "Web";
    web->InitialPage = address;
    page.Objects.push_back(std::move(web));
  }
  CBuildRequest request;
  CBuildDriver driver(*doc, request, buildLog);
  driver.Run();
  ASSERT_TRUE(driver.m_bSuccess) << buildLog.GetText();
  const std::string program = root + "/autorun.exe";
  SRun run = RunProgram(program, {"--check-media"});
  ASSERT_EQ(run.code, 0) << run.output;
  EXPECT_NE(run.output.find("Media: 3 files found"), std::string::npos) << run.output;

  TempFolder elsewhere;
  const std::string logo = root + "/Kivra/Images/logo.png";
  const struct {
    const char* what;
    std::function<void()> change, undo;
  } faults[] = {
      {"another case", [&] { fs::rename(logo, root + "/Kivra/Images/Logo.png"); },
       [&] { fs::rename(root + "/Kivra/Images/Logo.png", logo); }},
      {"a link out of the tree",
       [&] {
         fs::rename(logo, elsewhere / "logo.png");
         fs::create_symlink(elsewhere / "logo.png", logo);
       },
       [&] {
         fs::remove(logo);
         fs::rename(elsewhere / "logo.png", logo);
       }},
      {"a folder in its place",
       [&] {
         fs::rename(logo, elsewhere / "logo.png");
         fs::create_directories(logo);
       },
       [&] {
         fs::remove(logo);
         fs::rename(elsewhere / "logo.png", logo);
       }},
  };
  for (const auto& fault : faults) {
    SCOPED_TRACE(fault.what);
    fault.change();
    run = RunProgram(program, {"--check-media"});
    fault.undo();
    EXPECT_EQ(run.code, 1) << run.output;
    EXPECT_NE(run.output.find("missing media file \"Kivra\\Images\\logo.png\""), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("1 media files missing"), std::string::npos) << run.output;
  }
  EXPECT_EQ(RunProgram(program, {"--check-media"}).code, 0);
}

// Without a display the stand-in reads the project, says why it shows nothing and ends with
// its own exit code; /check never needs a display.
TEST_F(StandinTest, WithoutADisplayItSaysSoAndEnds) {
  MakePages("AB");
  SaveAndOpenProject();
  CBuildRequest request;
  CBuildDriver driver(*doc, request, buildLog);
  driver.Run();
  ASSERT_TRUE(driver.m_bSuccess) << buildLog.GetText();
  const std::string program = Root() + "/autorun.exe";
  const SRun shown = RunProgram(program, {}, true);
  EXPECT_EQ(shown.code, 3) << shown.output;
  EXPECT_NE(shown.output.find("Pages: 2"), std::string::npos) << shown.output;
  EXPECT_NE(shown.output.find("kivra runtime: no display to show the pages on"), std::string::npos)
      << shown.output;
  EXPECT_EQ(shown.output.find("Gtk"), std::string::npos) << shown.output;
  const SRun checked = RunProgram(program, {"/check"}, true);
  EXPECT_EQ(checked.code, 0) << checked.output;
}

// The window says what it is: the title carries the stand-in's mark, the status bar what it
// does not do.
TEST_F(StandinTest, WindowIsMarkedAsTheStandin) {
  KW_REQUIRE_DISPLAY();
  CKivraProjectInfo settings;
  settings.Width = 320, settings.Height = 200;
  settings.WindowTitle = "Menu";
  StandinPages pages;
  pages.push_back(std::make_unique<CKivraMenuPage>());
  pages.back()->Name = "One";
  wxFrame* frame = CreateStandinFrame(settings, pages);
  EXPECT_EQ(frame->GetTitle(), std::string("Menu - One ") + kStandinTitleMark);
  ASSERT_NE(frame->GetStatusBar(), nullptr);
  EXPECT_EQ(frame->GetStatusBar()->GetStatusText(), kStandinNotice);
  EXPECT_EQ(frame->GetClientSize(), wxSize(320, 200));
  frame->Destroy();
}

}  // namespace
}  // namespace kwtest
