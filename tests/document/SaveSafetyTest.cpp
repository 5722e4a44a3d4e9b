// What the document keeps when saving goes wrong: the project file, the modified mark, the
// autosave copies, an exported archive and a project folder that is being replaced; the lock
// that keeps a second designer from writing over the first; the recovery copy.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <set>

#include "foundation/Paths.h"
#include "foundation/SafeReplace.h"
#include "objects/KivraButtonObject.h"
#include "platform/profile/Profile.h"
#include "platform/zip/Zip.h"
#include "tests/common/ChildProcess.h"
#include "tests/document/DesignDocTestSupport.h"

namespace fs = std::filesystem;
namespace sr = safereplace;

namespace kwtest {
namespace {

// An object whose XML cannot be written, as a page whose text cannot be built.
class CUnwritableObject : public CKivraButtonObject {
 public:
  bool WriteXml(CXmlDocument&) override { return false; }
};

class FaultHook {
 public:
  FaultHook(sr::Step step, int error) {
    sr::SetFaultHookForTests(
        [step, error](sr::Step s, const std::string&) { return s == step ? error : 0; });
  }
  ~FaultHook() { sr::SetFaultHookForTests(nullptr); }
};

std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) names.insert(e.path().filename().string());
  return names;
}

pid_t DeadProcessId() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

std::string HostName() {
  char name[256] = {};
  ::gethostname(name, sizeof name - 1);
  return name;
}

void WriteLock(const std::string& project, const std::string& host, int pid) {
  WriteFile(project + ".kwlock",
            "User=ann\r\nHost=" + host + "\r\nProcess=" + std::to_string(pid) +
                "\r\nTime=2024-05-01 10:20\r\n");
}

class SaveSafetyTest : public DesignDocTest {
 protected:
  // "Show/Show.kw6" saved and opened, then changed: the state every fault starts from.
  void OpenChangedProject() {
    MakePages("A");
    path = projects / "Show/Show.kw6";
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_TRUE(doc->OnSaveDocument(path));
    ASSERT_TRUE(doc->OnOpenDocument(path));
    before = ReadFile(path);
    doc->AddPage();
    ASSERT_TRUE(doc->IsModified());
  }
  // The document of the next start (the old one goes first: there is only ever one).
  void NextRun() {
    doc.reset();
    doc = std::make_unique<CDesignDoc>(install.Path());
    doc->SetFrameServices(&frame);
  }
  std::string path, before;
};

// Each fault of a save leaves the project file as it was, the project modified, nothing beside
// the file, and says why.
TEST_F(SaveSafetyTest, FailedSaveKeepsTheFileAndTheModifiedMark) {
  struct Case {
    const char* name;
    sr::Step step;
    int error;            // injected through the seam; 0: made real below
    bool readOnlyFile = false;
    bool unwritableFolder = false;  // real, as an unprivileged user
    bool fullDisk = false;          // real, through a file size limit
    bool pageFails = false;
    SaveFailure failure;
    const char* reason;
  } cases[] = {
      {"disk full", sr::Step::Write, ENOSPC, false, false, false, false, SaveFailure::WriteFailed,
       "The disk is full."},
      {"disk full (file size limit)", sr::Step::Write, 0, false, false, true, false,
       SaveFailure::WriteFailed, "The disk is full."},
      {"read-only file system", sr::Step::Create, EROFS, false, false, false, false,
       SaveFailure::WriteFailed, "Read-only file system."},
      {"immutable file", sr::Step::Rename, EPERM, false, false, false, false,
       SaveFailure::WriteFailed, "Operation not permitted."},
      {"unwritable folder", sr::Step::Write, 0, false, true, false, false,
       SaveFailure::WriteFailed, "Permission denied."},
      {"read-only file", sr::Step::Write, 0, true, false, false, false, SaveFailure::ReadOnly,
       "The file is read-only."},
      {"page text not built", sr::Step::Write, 0, false, false, false, true,
       SaveFailure::TextNotBuilt, nullptr},
  };
  OpenChangedProject();
  const std::string folder = projects / "Show";
  // Enough text to pass the file size limit of the full-disk case.
  doc->GetPage(0)->Objects.push_back(std::make_unique<CKivraButtonObject>());
  doc->GetPage(0)->Objects.back()->Name = std::string(20000, 'b');
  const std::set<std::string> listing = Names(folder);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.readOnlyFile) ::chmod(path.c_str(), 0444);
    if (c.unwritableFolder) {
      ::chmod(projects.Path().c_str(), 0755);  // the unprivileged user reaches the folder
      ::chmod(path.c_str(), 0666);             // only the folder is in the way
      ::chmod(folder.c_str(), 0755);
    }
    if (c.pageFails) doc->GetPage(1)->Objects.push_back(std::make_unique<CUnwritableObject>());
    std::unique_ptr<FaultHook> hook;
    if (c.error) hook = std::make_unique<FaultHook>(c.step, c.error);

    SaveFailure failure = SaveFailure::None;
    std::string reason;
    bool modified = false;
    if (c.fullDisk || c.unwritableFolder) {
      const std::string out = RunInChild(
          [&] {
            const bool saved = doc->OnSaveDocument(path);
            return std::string(saved ? "saved" : "failed") + "|" +
                   std::to_string(int(doc->GetLastSaveFailure())) + "|" +
                   (doc->IsModified() ? "1" : "0") + "|" + doc->GetLastFileError();
          },
          {c.fullDisk ? rlim_t(4096) : rlim_t(0), c.unwritableFolder});
      ASSERT_EQ(out.rfind("failed|", 0), 0u) << out;
      failure = SaveFailure(std::stoi(out.substr(7, out.find('|', 7) - 7)));
      modified = out.substr(out.find('|', 7) + 1, 1) == "1";
      reason = out.substr(out.find('|', out.find('|', 7) + 1) + 1);
    } else {
      EXPECT_FALSE(doc->OnSaveDocument(path));
      failure = doc->GetLastSaveFailure();
      modified = doc->IsModified();
      reason = doc->GetLastFileError();
    }
    EXPECT_EQ(failure, c.failure);
    if (c.reason) { EXPECT_EQ(reason, c.reason); }
    EXPECT_FALSE(reason.empty());
    EXPECT_TRUE(modified);
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(Names(folder), listing);
    if (c.readOnlyFile) {
      struct stat st;
      ASSERT_EQ(::stat(path.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0444u) << "never made writable";
      ::chmod(path.c_str(), 0644);
    }
    if (c.pageFails) doc->GetPage(1)->Objects.pop_back();
  }
  // Once the fault is gone the same save goes through.
  EXPECT_TRUE(doc->OnSaveDocument(path));
  EXPECT_FALSE(doc->IsModified());
}

TEST_F(SaveSafetyTest, LinkedProjectFileStaysALinkAndKeepsItsMode) {
  MakePages("A");
  const std::string real = projects / "store/Show.kw6";
  fs::create_directories(projects / "store");
  fs::create_directories(projects / "Show");
  ASSERT_TRUE(doc->OnSaveDocument(real));
  ::chmod(real.c_str(), 0640);
  fs::create_symlink(real, projects / "Show/Show.kw6");
  ASSERT_TRUE(doc->OnOpenDocument(projects / "Show/Show.kw6"));
  doc->GetPage(0)->Name = "Edited";
  doc->SetModifiedFlag();
  ASSERT_TRUE(doc->OnSaveDocument(projects / "Show/Show.kw6"));
  EXPECT_TRUE(fs::is_symlink(projects / "Show/Show.kw6"));
  EXPECT_NE(ReadFile(real).find("<Name>Edited</Name>"), std::string::npos);
  struct stat st;
  ASSERT_EQ(::stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(SaveSafetyTest, FileChangedOnDiskIsOverwrittenOnlyAfterAsking) {
  OpenChangedProject();
  // A second designer saved meanwhile.
  const std::string theirs = before + "<!-- theirs -->";
  WriteFile(path, theirs);
  prompt.answers = {platform::MessageAnswer::No};
  EXPECT_FALSE(doc->OnSaveDocument(path));
  EXPECT_EQ(doc->GetLastSaveFailure(), SaveFailure::Declined);
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].caption, "Project Changed on Disk");
  EXPECT_EQ(ReadFile(path), theirs);
  EXPECT_TRUE(doc->IsModified());

  prompt.answers = {platform::MessageAnswer::Yes};
  EXPECT_TRUE(doc->OnSaveDocument(path));
  EXPECT_NE(ReadFile(path), theirs);
  // Its own save is no change on disk: the next save asks nothing.
  prompt.messages.clear();
  doc->SetModifiedFlag();
  EXPECT_TRUE(doc->OnSaveDocument(path));
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(SaveSafetyTest, LockedProjectAsksAndAStaleLockIsTakenOver) {
  MakePages("A");
  const std::string other = projects / "Other/Other.kw6";
  fs::create_directories(projects / "Other");
  ASSERT_TRUE(doc->OnSaveDocument(other));
  path = projects / "Show/Show.kw6";
  fs::create_directories(projects / "Show");
  ASSERT_TRUE(doc->OnSaveDocument(path));
  const std::string lock = path + ".kwlock";
  struct Case {
    const char* name;
    std::string host;
    int pid;
    bool asks;
    platform::MessageAnswer answer;
    bool opens, readOnly, ours;
  } cases[] = {
      // pid 1 always runs: a live designer on this host.
      {"live, Cancel", HostName(), 1, true, platform::MessageAnswer::Cancel, false, false, false},
      {"live, read-only", HostName(), 1, true, platform::MessageAnswer::Yes, true, true, false},
      {"live, open anyway", HostName(), 1, true, platform::MessageAnswer::No, true, false, true},
      {"other host", "elsewhere", 1, true, platform::MessageAnswer::Yes, true, true, false},
      {"ended process", HostName(), int(DeadProcessId()), false, platform::MessageAnswer::Ok,
       true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(doc->OnOpenDocument(other));
    WriteLock(path, c.host, c.pid);
    prompt.messages.clear();
    prompt.answers = {c.answer};
    EXPECT_EQ(doc->OnOpenDocument(path), c.opens);
    ASSERT_EQ(prompt.messages.size(), c.asks ? 1u : 0u);
    if (c.asks) {
      EXPECT_EQ(prompt.messages[0].caption, "Project In Use");
      EXPECT_NE(prompt.messages[0].text.find("ann on " + c.host), std::string::npos);
    }
    // Cancel leaves the open project open.
    EXPECT_EQ(doc->GetPathName(), c.opens ? path : other);
    EXPECT_EQ(doc->IsOpenedReadOnly(), c.readOnly);
    SProjectLockOwner owner;
    ASSERT_TRUE(CProjectLock::ReadOwner(path, owner));
    EXPECT_EQ(owner.IsThisProcess(), c.ours);
    if (c.readOnly) {
      doc->SetModifiedFlag();
      EXPECT_FALSE(doc->OnSaveDocument(path));
      EXPECT_EQ(doc->GetLastSaveFailure(), SaveFailure::ReadOnly);
    }
  }
  // Closing the project (here: opening another) removes this designer's lock.
  ASSERT_TRUE(doc->OnOpenDocument(other));
  EXPECT_FALSE(fs::exists(lock));
  EXPECT_TRUE(fs::exists(other + ".kwlock"));
  doc.reset();
  EXPECT_FALSE(fs::exists(other + ".kwlock"));
}

TEST_F(SaveSafetyTest, StaleTemporariesGoWhenTheProjectOpens) {
  OpenChangedProject();
  const std::string dead = std::to_string(DeadProcessId());
  WriteFile(path + ".kwtmp" + dead, "a killed save");
  WriteFile(projects / ("Show/Autosave/autosave_x.kw6.kwtmp" + dead), "a killed autosave");
  WriteFile(path + ".kwtmp1", "a save running now");
  ASSERT_TRUE(doc->OnOpenDocument(path));
  EXPECT_FALSE(fs::exists(path + ".kwtmp" + dead));
  EXPECT_FALSE(fs::exists(projects / ("Show/Autosave/autosave_x.kw6.kwtmp" + dead)));
  EXPECT_TRUE(fs::exists(path + ".kwtmp1"));
}

TEST_F(SaveSafetyTest, FailedAutosavePurgesNothingAndSaysWhy) {
  OpenChangedProject();
  const std::string folder = projects / "Show/Autosave";
  const std::string old[] = {"autosave_2000-01-01_00-00-01.kw6", "autosave_2000-01-01_00-00-02.kw6",
                             "autosave_2000-01-01_00-00-03.kw6"};
  for (const std::string& name : old) WriteFile(folder + "/" + name, "<x/>");
  doc->m_preferences.AutoSavePurgeLevel = 2;
  {
    FaultHook full(sr::Step::Write, ENOSPC);
    EXPECT_FALSE(doc->AutoSave());
  }
  EXPECT_EQ(doc->GetLastFileError(), "The disk is full.");
  // On a full disk the copies there are all that is left: none goes.
  EXPECT_EQ(Names(folder), (std::set<std::string>{old[0], old[1], old[2]}));
  EXPECT_TRUE(doc->IsModified());

  // A file where the folder should be.
  fs::remove_all(folder);
  WriteFile(folder, "not a folder");
  EXPECT_FALSE(doc->AutoSave());
  EXPECT_FALSE(doc->GetLastFileError().empty());
  EXPECT_EQ(ReadFile(folder), "not a folder");
}

TEST_F(SaveSafetyTest, RecoveryCopyKeepsUnsavedChangesForTheNextStart) {
  OpenChangedProject();
  doc->GetPage(1)->Name = "Unsaved";
  ASSERT_TRUE(doc->WriteRecoveryCopy());
  SRecoveryCopy copy;
  ASSERT_TRUE(CDesignDoc::FindRecoveryCopy(copy));
  EXPECT_EQ(copy.projectPath, path);
  EXPECT_EQ(FolderOfPath(copy.copyPath), projects / "Show/Autosave");
  EXPECT_EQ(ReadFile(path), before);  // the project file itself is untouched

  // The next run: the project opens with the copy's content, modified, under its own name.
  NextRun();
  ASSERT_TRUE(doc->OpenRecoveryCopy(copy));
  EXPECT_EQ(doc->GetPathName(), path);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(PageNames(), "AUnsaved");
  const std::string autosaveCopy = copy.copyPath;
  CDesignDoc::ForgetRecoveryCopy();
  EXPECT_FALSE(CDesignDoc::FindRecoveryCopy(copy));
  EXPECT_TRUE(fs::exists(autosaveCopy)) << "an autosave copy stays with the others";

  // A project without a file keeps its copy in the profile, which goes once forgotten.
  NextRun();
  MakePages("XY");
  doc->SetModifiedFlag();
  ASSERT_TRUE(doc->WriteRecoveryCopy());
  ASSERT_TRUE(CDesignDoc::FindRecoveryCopy(copy));
  EXPECT_EQ(copy.projectPath, "");
  EXPECT_NE(copy.copyPath.find("/Recovery/"), std::string::npos);
  NextRun();
  ASSERT_TRUE(doc->OpenRecoveryCopy(copy));
  EXPECT_EQ(doc->GetPathName(), "Untitled");
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(PageNames(), "XY");
  CDesignDoc::ForgetRecoveryCopy();
  EXPECT_FALSE(fs::exists(copy.copyPath));
}

// Members stored, so that a test can damage a member's data where it lies.
void MakeZip(const std::string& path, const std::map<std::string, std::string>& members) {
  platform::zip::Writer writer;
  ASSERT_EQ(writer.Open(path), 0);
  for (const auto& [name, data] : members)
    ASSERT_EQ(writer.AddBuffer(name, data.data(), data.size(), 0, ""), 0) << name;
  ASSERT_EQ(writer.Commit(), 0);
}

// An import over an existing project folder replaces it only with a complete project.
TEST_F(SaveSafetyTest, ImportOverAnExistingProjectKeepsItUntilTheNewOneIsComplete) {
  const std::string project = std::string("<DocumentData>\r\n<ProductID>") + kProjectFormatId +
                              "</ProductID>\r\n<ProjectInfo/>\r\n</DocumentData>\r\n";
  const std::string good = projects / "good.kwz";
  MakeZip(good, {{"Show.kw6", project}, {"CD_Root/Kivra/Images/a.png", std::string(5000, 'p')}});
  // The same archive with its member data damaged: the extraction fails half way.
  std::string bytes = ReadFile(good);
  const size_t at = bytes.find("CD_Root/Kivra/Images/a.png") + 26 + 2000;
  for (size_t i = at; i < at + 8 && i < bytes.size(); ++i) bytes[i] = char(~bytes[i]);
  const std::string damaged = projects / "damaged.kwz";
  WriteFile(damaged, bytes);
  const std::string target = projects / "Target/Show";
  struct Case {
    const char* name;
    std::string archive;
    sr::Step step;
    int error;
    const char* caption;
  } cases[] = {
      {"damaged member", damaged, sr::Step::Write, 0, "Warning - Error Unzipping file"},
      {"swap refused", good, sr::Step::Swap, EPERM, "Warning - Error Unzipping file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(projects / "Target");
    WriteFile(target + "/Show.kw6", "the old project");
    WriteFile(target + "/CD_Root/old.png", "old");
    std::unique_ptr<FaultHook> hook;
    if (c.error) hook = std::make_unique<FaultHook>(c.step, c.error);
    prompt.messages.clear();
    std::string file;
    EXPECT_FALSE(UnpackProjectArchive(c.archive, "Show", projects / "Target", file));
    EXPECT_EQ(ReadFile(target + "/Show.kw6"), "the old project");
    EXPECT_EQ(ReadFile(target + "/CD_Root/old.png"), "old");
    EXPECT_EQ(Names(projects / "Target"), std::set<std::string>{"Show"});
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].caption, c.caption);
  }
  std::string file;
  ASSERT_TRUE(UnpackProjectArchive(good, "Show", projects / "Target", file));
  EXPECT_EQ(ReadFile(file), project);
  EXPECT_FALSE(fs::exists(target + "/CD_Root/old.png"));
  EXPECT_EQ(Names(projects / "Target"), std::set<std::string>{"Show"});
}

}  // namespace
}  // namespace kwtest
