// What the writers of a project's outputs say on a disk that is full or read-only, made real
// (tests/common/RealDisk.h) or through the file-size limit: one message naming the file that
// failed and the system's reason, and the older output left as it was.
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <set>

#include "builder/BuildDriver.h"
#include "builder/DataArchive.h"
#include "builder/PublishEngine.h"
#include "document/BuildRequest.h"
#include "document/NewProjectServices.h"
#include "foundation/BuildLog.h"
#include "platform/profile/Profile.h"
#include "shell/ProjectCommands.h"
#include "tests/common/ChildProcess.h"
#include "tests/common/RealDisk.h"
#include "tests/document/DesignDocTestSupport.h"

namespace fs = std::filesystem;

namespace kwtest {
namespace {

std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec))
    names.insert(e.path().filename().string());
  return names;
}

// The project location dialog, answered by the test.
class CChosenLocation : public CNewProjectServices {
 public:
  CChosenLocation(std::string name, std::string parent)
      : m_name(std::move(name)), m_parent(std::move(parent)) {
    SetNewProjectServices(this);
  }
  ~CChosenLocation() override { SetNewProjectServices(nullptr); }
  bool RunImportProjectDlg(const std::string&, bool, std::string& name,
                           std::string& folder) override {
    name = m_name;
    folder = m_parent;
    return true;
  }

 private:
  std::string m_name, m_parent;
};

// Whether text names path itself, not a temporary beside it that begins with its name.
bool NamesWhole(const std::string& text, const std::string& path) {
  for (std::size_t at = text.find(path); at != std::string::npos; at = text.find(path, at + 1)) {
    const std::size_t end = at + path.size();
    if (end == text.size() || text[end] == '"' || text[end] == '\r' || text[end] == '\n')
      return true;
  }
  return false;
}

class DiskFaults : public DesignDocTest {
 protected:
  void SetUp() override {
    DesignDocTest::SetUp();
    if (HasFatalFailure()) return;
    // An installation the build and the self-extractor can run from.
    ASSERT_NO_FATAL_FAILURE(InstallBuildRuntime(KW_APP_DIR));
    frame.hasFrame = true;
    MakePages("AB");
    project = SaveAndOpenProject();
    WriteFile(doc->m_projectResources.GetBaseFolder() + "/Docs/readme.txt", "read me");
    SetBuildDialogRunner([this](CBuildRequest& request) {
      CBuildDriver driver(*doc, request, buildLog);
      driver.Run();
      return driver.m_bSuccess;
    });
    disk = projects / "disk";
    fs::create_directories(disk);
  }
  void TearDown() override {
    SetBuildDialogRunner(nullptr);
    DesignDocTest::TearDown();
  }

  // What the program told the user, box by box.
  std::string Said() const {
    std::string said = "boxes:" + std::to_string(prompt.messages.size()) + "\n";
    for (const auto& m : prompt.messages) said += "[" + m.caption + "] " + m.text + "\n";
    return said;
  }

  // One writer on a disk: what it lays down first, what it is asked, where it writes.
  struct SWriter {
    const char* name;
    std::function<void()> lay;
    // The writer's run: what it said, and "kept" when its older output stayed as it was.
    std::function<std::string()> run;
    std::string target;
    int boxes;  // the writer's own result page or log says it, else one message box
  };
  std::vector<SWriter> Writers() {
    std::vector<SWriter> writers;
    const std::string taken = disk + "/Copies/Taken";
    writers.push_back({"Save As",
                       [taken] {
                         WriteFile(taken + "/Taken.kw6", "the old project");
                         WriteFile(taken + "/mine.txt", "the old project's");
                       },
                       [this, taken] {
                         CChosenLocation location("Taken", disk + "/Copies");
                         CProjectCommands(*doc, nullptr).SaveAs();
                         const bool kept =
                             ReadFile(taken + "/Taken.kw6") == "the old project" &&
                             fs::exists(taken + "/mine.txt") &&
                             Names(disk + "/Copies") == std::set<std::string>{"Taken"} &&
                             doc->GetPathName() == project;
                         return Said() + (kept ? "kept" : "");
                       },
                       taken + "/Taken.kw6", 1});
    const std::string archive = disk + "/out/Show.kwz";
    writers.push_back({"Export", [archive] { WriteFile(archive, "an older archive"); },
                       [this, archive] {
                         ProjectCommandHooks().chooseExportFile = [archive](wxWindow*,
                                                                            SExportFileChoice& c) {
                           c.path = archive;
                           c.clean = false;
                           return true;
                         };
                         CProjectCommands(*doc, nullptr).ExportProject();
                         ProjectCommandHooks().chooseExportFile = nullptr;
                         const bool kept = ReadFile(archive) == "an older archive" &&
                                           Names(disk + "/out").size() == 1;
                         return Said() + (kept ? "kept" : "");
                       },
                       archive, 1});
    // The build writes into the project's own folder: the project lies on the disk, built
    // once before the disk fills.
    const std::string built = disk + "/Built/Show.kw6";
    writers.push_back({"build",
                       [this, built] {
                         fs::create_directories(fs::path(built).parent_path());
                         if (!doc->OnSaveDocument(built) || !doc->OnOpenDocument(built)) return;
                         CBuildRequest request;
                         CStringBuildLog log;
                         CBuildDriver(*doc, request, log).Run();
                         previousArchive = ReadFile(DataArchive());
                       },
                       [this] {
                         CBuildRequest request;
                         CStringBuildLog log;
                         CBuildDriver driver(*doc, request, log);
                         driver.Run();
                         const bool kept = !driver.m_bSuccess && !previousArchive.empty() &&
                                           ReadFile(DataArchive()) == previousArchive;
                         return log.GetText() + "\n" + Said() + (kept ? "kept" : "");
                       },
                       kwbuild::GetDataArchivePath(disk + "/Built/CD_Root", "autorun.exe"), 0});
    const std::string exe = disk + "/exe/game.exe";
    writers.push_back({"self-extractor", [exe] { WriteFile(exe, "older game"); },
                       [this, exe] {
                         CPublishEngine engine(*doc, view);
                         engine.m_strExeName = "autorun.exe";
                         engine.m_nTargetKind = kTargetCompressedExe;
                         engine.m_strCompressedOutputFolder = disk + "/exe";
                         engine.m_strCompressedOutputPath = exe;
                         engine.Run();
                         const bool kept =
                             !engine.m_bSucceeded && ReadFile(exe) == "older game" &&
                             Names(disk + "/exe") == std::set<std::string>{"game.exe"};
                         return engine.m_strResultTitle + ": " + engine.m_strResultDetail + "\n" +
                                Said() + (kept ? "kept" : "");
                       },
                       exe, 0});
    const std::string config = disk + "/config";
    const std::string store = config + "/Corvana/Kivra Workshop 6.0/profile.ini";
    writers.push_back({"profile",
                       [config] {
                         setenv("XDG_CONFIG_HOME", config.c_str(), 1);
                         platform::registry::CloseAll();
                         (void)platform::profile::WriteInt("Placement", "Left", 5);
                       },
                       [this, store] {
                         const std::string before = ReadFile(store);
                         const bool written = platform::profile::WriteInt("Placement", "Left", 6);
                         const bool kept = !written && !before.empty() &&
                                           ReadFile(store) == before &&
                                           Names(fs::path(store).parent_path()) ==
                                               std::set<std::string>{"profile.ini"};
                         return Said() + (kept ? "kept" : "");
                       },
                       store, 1});
    return writers;
  }
  std::string DataArchive() const {
    return kwbuild::GetDataArchivePath(doc->m_projectResources.GetBaseFolder(), "autorun.exe");
  }

  std::string project, disk, previousArchive;
  CStringBuildLog buildLog;
  IPublishView view;
};

// Every writer on a real disk that is full or read-only: the message names its target and the
// system's reason, and what was there stays.
TEST_F(DiskFaults, EachWriterOnARealFullOrReadOnlyDiskNamesItsTargetAndTheReason) {
  const struct {
    const char* name;
    DiskFault fault;
    const char* reason;
  } disks[] = {{"full", DiskFault::Full, "The disk is full."},
               {"read-only", DiskFault::ReadOnly, "Read-only file system."}};
  for (const auto& d : disks) {
    for (const SWriter& w : Writers()) {
      SCOPED_TRACE(std::string(w.name) + " on a " + d.name + " disk");
      const RealDiskRun run = RunOnRealDisk(disk, d.fault, w.lay, w.run);
      if (!run.refusal.empty()) GTEST_SKIP() << run.refusal;
      EXPECT_TRUE(NamesWhole(run.text, w.target)) << run.text;
      EXPECT_NE(run.text.find(d.reason), std::string::npos) << run.text;
      EXPECT_TRUE(run.text.ends_with("kept")) << run.text;
      EXPECT_NE(run.text.find("boxes:" + std::to_string(w.boxes) + "\n"), std::string::npos)
          << run.text;
    }
  }
}

// The copy of the project's files fails on its own (the file-size limit stands for the full
// disk wherever no disk can be made): one message names the new project, not the file being
// copied, with the system's reason, and the project that was at the name stays whole.
TEST_F(DiskFaults, SaveAsWhoseCopyFailsNamesTheNewProjectAndKeepsTheOldOne) {
  const std::string big = doc->m_projectResources.GetBaseFolder() + "/Docs/movie.avi";
  WriteFile(big, std::string(200000, 'm'));
  const std::string taken = disk + "/Copies/Taken";
  WriteFile(taken + "/Taken.kw6", "the old project");
  WriteFile(taken + "/mine.txt", "the old project's");
  const std::string said = RunInChild(
      [&] {
        CChosenLocation location("Taken", disk + "/Copies");
        CProjectCommands(*doc, nullptr).SaveAs();
        return Said() + "path:" + doc->GetPathName();
      },
      {rlim_t(65536), false});
  EXPECT_EQ(said, "boxes:1\n[Save Project As] The project could not be saved to\r\n" + taken +
                      "/Taken.kw6\r\n\r\nThe disk is full.\npath:" + project);
  EXPECT_EQ(ReadFile(taken + "/Taken.kw6"), "the old project");
  EXPECT_EQ(ReadFile(taken + "/mine.txt"), "the old project's");
  EXPECT_EQ(Names(disk + "/Copies"), std::set<std::string>{"Taken"});
}

}  // namespace
}  // namespace kwtest
