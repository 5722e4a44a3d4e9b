// What the document keeps for the next start when a designer does not end cleanly (the note of
// each autosave of unsaved changes, the copy beside a dead designer's lock), and what a reload
// that fails keeps: the open project, as it was.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>

#include "document/NewProjectServices.h"
#include "foundation/Paths.h"
#include "platform/zip/Zip.h"
#include "tests/common/ChildProcess.h"
#include "tests/document/DesignDocTestSupport.h"

namespace fs = std::filesystem;

namespace kwtest {
namespace {

void MakeZip(const std::string& path, const std::map<std::string, std::string>& members) {
  platform::zip::Writer writer;
  ASSERT_EQ(writer.Open(path), 0);
  for (const auto& [name, data] : members)
    ASSERT_EQ(writer.AddBuffer(name, data.data(), data.size(), 0, ""), 0) << name;
  ASSERT_EQ(writer.Commit(), 0);
}

// The name and folder an imported archive is unpacked to.
class CImportLocation : public CNewProjectServices {
 public:
  CImportLocation() { SetNewProjectServices(this); }
  ~CImportLocation() override { SetNewProjectServices(nullptr); }
  bool RunImportProjectDlg(const std::string&, bool, std::string& n, std::string& folder) override {
    n = name;
    folder = parent;
    return true;
  }
  std::string name, parent;
};

class RecoveryTest : public DesignDocTest {
 protected:
  // The document of the next start (the old one goes first: there is only ever one).
  void NextRun() {
    doc.reset();
    Restart();
    doc = std::make_unique<CDesignDoc>(install.Path());
    doc->SetFrameServices(&frame);
  }
  static bool WasOffered(const platform::ScriptedPrompt& p) {
    for (const auto& m : p.messages)
      if (m.caption == "Restore Unsaved Changes") return true;
    return false;
  }
};

TEST_F(RecoveryTest, EveryAutosaveOfUnsavedChangesIsNotedUntilACleanSaveOrClose) {
  MakePages("AB");
  const std::string path = SaveAndOpenProject();
  SRecoveryCopy copy;
  // Nothing unsaved: the copy is not noted.
  ASSERT_TRUE(doc->AutoSave());
  EXPECT_FALSE(CDesignDoc::FindRecoveryCopy(copy, {path}));

  doc->GetPage(1)->Name = "Unsaved";
  doc->SetModifiedFlag();
  ASSERT_TRUE(doc->AutoSave());
  ASSERT_TRUE(CDesignDoc::FindRecoveryCopy(copy, {path}));
  EXPECT_TRUE(copy.noted);
  EXPECT_EQ(copy.projectPath, path);
  EXPECT_EQ(FolderOfPath(copy.copyPath), projects / "Show/Autosave");
  EXPECT_NE(ReadFile(copy.copyPath).find("<Name>Unsaved</Name>"), std::string::npos);

  // A save is a clean end of the changes: the note goes, the copy stays with the others.
  ASSERT_TRUE(doc->OnSaveDocument(path));
  EXPECT_FALSE(CDesignDoc::FindRecoveryCopy(copy, {path}));

  // So is a close (after the save question): no note, no lock, nothing offered.
  doc->GetPage(1)->Name = "Given up";
  doc->SetModifiedFlag();
  ASSERT_TRUE(doc->AutoSave());
  ASSERT_TRUE(CDesignDoc::FindRecoveryCopy(copy, {path}));
  NextRun();
  EXPECT_FALSE(CDesignDoc::FindRecoveryCopy(copy, {path}));
  EXPECT_FALSE(fs::exists(path + ".kwlock"));
  prompt.messages.clear();
  ASSERT_TRUE(doc->OnOpenDocument(path));
  EXPECT_FALSE(WasOffered(prompt));
  EXPECT_EQ(PageNames(), "AUnsaved");
}

// A designer killed (SIGKILL: no handler runs) after its autosaves leaves its note and its lock;
// either finds its newest copy, and the project's open offers it too. A copy older than the
// project file is offered by neither.
TEST_F(RecoveryTest, KilledDesignerLeavesItsNewestCopyForTheNextStart) {
  MakePages("AB");
  const std::string path = projects / "Show/Show.kw6";
  fs::create_directories(projects / "Show");
  ASSERT_TRUE(doc->OnSaveDocument(path));
  const std::string saved = ReadFile(path);
  // An older copy of other changes, from an earlier run.
  const std::string older = projects / "Show/Autosave/autosave_2020-01-01_10-00-00.kw6";
  WriteFile(older, saved);
  const auto past = fs::last_write_time(path) - std::chrono::hours(1);
  fs::last_write_time(path, past);
  fs::last_write_time(older, past + std::chrono::minutes(1));

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    bool ok = doc->OnOpenDocument(path);
    doc->GetPage(1)->Name = "First";
    doc->SetModifiedFlag();
    ok = doc->AutoSave() && ok;
    doc->GetPage(1)->Name = "Newest";
    ok = doc->AutoSave() && ok;
    if (!ok) ::_exit(1);
    ::raise(SIGKILL);
    ::_exit(2);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  ASSERT_TRUE(fs::exists(path + ".kwlock")) << "the killed designer's lock stays";

  NextRun();
  SRecoveryCopy copy;
  // Saved again since (elsewhere, or restored from a backup): no copy is newer.
  fs::last_write_time(path, fs::file_time_type::clock::now() + std::chrono::hours(1));
  EXPECT_FALSE(CDesignDoc::FindRecoveryCopy(copy, {path}));
  EXPECT_FALSE(CDesignDoc::FindCopyBesideDeadLock(path, copy));
  fs::last_write_time(path, past);

  // The note names the newest copy.
  ASSERT_TRUE(CDesignDoc::FindRecoveryCopy(copy, {path}));
  EXPECT_TRUE(copy.noted);
  EXPECT_EQ(copy.projectPath, path);
  EXPECT_NE(ReadFile(copy.copyPath).find("<Name>Newest</Name>"), std::string::npos);
  const std::string newest = copy.copyPath;

  // Without the note (another designer's autosave took its place), the dead lock finds it.
  CDesignDoc::ForgetRecoveryCopy();
  ASSERT_TRUE(CDesignDoc::FindRecoveryCopy(copy, {path}));
  EXPECT_FALSE(copy.noted);
  EXPECT_EQ(copy.copyPath, newest);
  EXPECT_FALSE(copy.time.empty());

  // Opening the project asks too; Yes opens it with the copy's pages, modified, and locked by
  // this designer.
  prompt.messages.clear();
  prompt.answers = {platform::MessageAnswer::Yes};
  ASSERT_TRUE(doc->OnOpenDocument(path));
  ASSERT_TRUE(WasOffered(prompt));
  EXPECT_NE(prompt.messages[0].text.find(newest), std::string::npos);
  EXPECT_EQ(PageNames(), "ANewest");
  EXPECT_EQ(doc->GetPathName(), path);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(ReadFile(path), saved);
  EXPECT_NE(ReadFile(path + ".kwlock").find("Process=" + std::to_string(::getpid())),
            std::string::npos);
}

// Revert, a recovery copy and an import each load into the place of the open project; when the
// load fails, the project comes back with its pages, name and changes, and the error names the
// file that could not be loaded.
TEST_F(RecoveryTest, AFailedReloadLeavesTheOpenProjectAsItWas) {
  MakePages("AB");
  const std::string path = SaveAndOpenProject();
  const std::string saved = ReadFile(path);
  const std::string imports = projects / "Imports";
  fs::create_directories(imports);
  CImportLocation location;
  location.name = "Imported";
  location.parent = imports;
  doc->GetPage(1)->Name = "Changed";
  MakePages("C");
  doc->SetModifiedFlag();
  // The unprivileged user of the unreadable cases reaches the folders.
  ::chmod(projects.Path().c_str(), 0755);
  ::chmod((projects / "Show").c_str(), 0755);
  ::chmod(imports.c_str(), 0755);

  enum Route { Revert, Recovery, Import };
  enum Damage { Truncated, Folder, Unreadable };
  const char* routeNames[] = {"revert", "recovery copy", "import"};
  const char* damageNames[] = {"truncated", "folder in its place", "unreadable"};
  for (Route route : {Revert, Recovery, Import}) {
    for (Damage damage : {Truncated, Folder, Unreadable}) {
      SCOPED_TRACE(std::string(routeNames[route]) + ", " + damageNames[damage]);
      const std::string target = route == Revert     ? path
                                 : route == Recovery ? projects / "Show/Autosave/autosave_x.kw6"
                                                     : projects / "Show.kwz";
      // The file that fails to load: an import's truncated project is the one it unpacked.
      std::string failing = target;
      fs::remove_all(target);
      fs::remove_all(imports + "/Imported");
      const std::string half = saved.substr(0, saved.size() / 2);
      if (damage == Folder) {
        fs::create_directories(target);
      } else if (route == Import) {
        MakeZip(target, {{"Show.kw6", damage == Truncated ? half : saved}});
        if (damage == Truncated) failing = imports + "/Imported/Imported.kw6";
      } else {
        WriteFile(target, damage == Truncated ? half : saved);
      }
      if (damage == Unreadable) ::chmod(target.c_str(), 0);

      const auto reload = [&] {
        prompt.messages.clear();
        bool ok = false;
        if (route == Revert) ok = doc->RevertToSaved() == 1;
        if (route == Recovery) ok = doc->OpenRecoveryCopy(SRecoveryCopy{path, target, "", true});
        if (route == Import) ok = doc->OnOpenDocument(target);
        return std::string(ok ? "opened" : "failed") + "|" + PageNames() + "|" +
               doc->GetPathName() + "|" + (doc->IsModified() ? "modified" : "unmodified") + "|" +
               (prompt.messages.empty() ? std::string() : prompt.messages.back().text);
      };
      const std::string out = damage == Unreadable ? RunInChild(reload, {0, true}) : reload();
      const std::string kept = "failed|AChangedC|" + path + "|modified|";
      EXPECT_EQ(out.substr(0, kept.size()), kept) << out;
      EXPECT_NE(out.find("Error: couldn't load " + failing, kept.size()), std::string::npos)
          << out;
      EXPECT_EQ(doc->GetPageCount(), 3);

      fs::remove_all(target);
      if (route == Revert) WriteFile(path, saved);
    }
  }
  EXPECT_EQ(ReadFile(path), saved);
  // The project is still whole: it saves, and reverts once its file loads.
  ASSERT_TRUE(doc->OnSaveDocument(path));
  EXPECT_EQ(doc->RevertToSaved(), 1);
  EXPECT_EQ(PageNames(), "AChangedC");
  EXPECT_FALSE(doc->IsModified());
}

// An import that cannot put the project in place says so once, by the folder it could not make
// and the system's reason, and the open project stays.
TEST_F(RecoveryTest, AFailedImportSaysWhyInOneBox) {
  MakePages("AB");
  const std::string path = SaveAndOpenProject();
  const std::string archive = projects / "In.kwz";
  MakeZip(archive, {{"Show.kw6", ReadFile(path)}});
  WriteFile(projects / "plain", "a file where the folder goes");
  CImportLocation location;
  location.name = "Imported";
  location.parent = projects / "plain";
  prompt.messages.clear();
  EXPECT_FALSE(doc->OnOpenDocument(archive));
  ASSERT_EQ(prompt.messages.size(), 1u) << prompt.messages.back().text;
  EXPECT_NE(prompt.messages[0].text.find(projects / "plain/Imported"), std::string::npos)
      << prompt.messages[0].text;
  EXPECT_NE(prompt.messages[0].text.find("Not a directory."), std::string::npos)
      << prompt.messages[0].text;
  EXPECT_EQ(doc->GetPathName(), path);
}

}  // namespace
}  // namespace kwtest
