#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "foundation/SafeReplace.h"
#include "tests/foundation/FileTestSupport.h"

namespace fs = std::filesystem;
namespace sr = safereplace;

namespace {

std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

// Runs fn in a child process (optionally as the unprivileged user "nobody", where the mode bits
// count even when the tests run as root) and hands back its result.
sr::Result InChild(const std::function<sr::Result()>& fn, bool asNobody, rlim_t fileSizeLimit = 0) {
  int fds[2];
  if (::pipe(fds) != 0) return sr::Result::Failure(errno, "no pipe");
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    if (fileSizeLimit) {
      ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
      rlimit limit{fileSizeLimit, fileSizeLimit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (asNobody && ::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
      ::_exit(99);
    const sr::Result r = fn();
    const std::string text = std::to_string(r.error) + "\n" + r.reason;
    (void)!::write(fds[1], text.data(), text.size());
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string text;
  char buf[256];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.find('\n') == std::string::npos)
    return sr::Result::Failure(EINVAL, "child failed");
  sr::Result r;
  r.error = std::stoi(text.substr(0, text.find('\n')));
  r.reason = text.substr(text.find('\n') + 1);
  return r;
}

class FaultHookGuard {
 public:
  explicit FaultHookGuard(sr::FaultHook hook) { sr::SetFaultHookForTests(std::move(hook)); }
  ~FaultHookGuard() { sr::SetFaultHookForTests(nullptr); }
};

sr::FaultHook FailAt(sr::Step step, int error) {
  return [step, error](sr::Step s, const std::string&) { return s == step ? error : 0; };
}

pid_t DeadProcessId() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

}  // namespace

TEST(SafeReplace, ReasonsAreTheSystemsInOneSentence) {
  const std::pair<int, const char*> cases[] = {
      {ENOSPC, "The disk is full."},          {EDQUOT, "The disk is full."},
      {EFBIG, "The disk is full."},           {EACCES, "Permission denied."},
      {EROFS, "Read-only file system."},      {EPERM, "Operation not permitted."},
      {ENOENT, "No such file or directory."},
  };
  for (const auto& [error, text] : cases) EXPECT_EQ(sr::ReasonForError(error), text) << error;
}

// Each fault leaves the old file as it was, says why, and leaves nothing beside it.
TEST(SafeReplace, FailedFileReplaceKeepsTheOldFile) {
  struct Case {
    const char* name;
    sr::Step step;          // injected fault, or none when error is 0
    int error;
    bool asNobody = false;  // the real permission checks of an unprivileged user
    bool readOnlyFile = false;
    bool unwritableFolder = false;
    rlim_t fileSizeLimit = 0;
    int expectedError;
    const char* expectedReason;
  } cases[] = {
      {"full disk (file size limit)", sr::Step::Create, 0, false, false, false, 4096, EFBIG,
       "The disk is full."},
      {"no space at write", sr::Step::Write, ENOSPC, false, false, false, 0, ENOSPC,
       "The disk is full."},
      {"quota at flush", sr::Step::Sync, EDQUOT, false, false, false, 0, EDQUOT,
       "The disk is full."},
      {"read-only file system", sr::Step::Create, EROFS, false, false, false, 0, EROFS,
       "Read-only file system."},
      {"immutable file", sr::Step::Rename, EPERM, false, false, false, 0, EPERM,
       "Operation not permitted."},
      {"read-only file", sr::Step::Create, 0, false, true, false, 0, EACCES,
       "The file is read-only."},
      {"read-only file, unprivileged", sr::Step::Create, 0, true, true, false, 0, EACCES,
       "The file is read-only."},
      {"unwritable folder, unprivileged", sr::Step::Create, 0, true, false, true, 0, EACCES,
       "Permission denied."},
  };
  const std::string big(20000, 'n');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kwtest::TempDir dir;
    const std::string folder = dir / "project";
    const std::string path = dir.Write("project/a.kw6", "old text");
    // The unprivileged user may write the folder unless the case says otherwise.
    fs::permissions(folder, c.unwritableFolder ? fs::perms(0755) : fs::perms(0777));
    if (c.readOnlyFile) ::chmod(path.c_str(), 0444);
    if (c.unwritableFolder) ::chmod(path.c_str(), 0666);  // only the folder is in the way
    FaultHookGuard guard(c.error ? FailAt(c.step, c.error) : nullptr);
    const sr::Result r =
        c.asNobody || c.fileSizeLimit
            ? InChild([&] { return sr::WriteFile(path, big); }, c.asNobody, c.fileSizeLimit)
            : sr::WriteFile(path, big);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.error, c.expectedError);
    EXPECT_EQ(r.reason, c.expectedReason);
    EXPECT_EQ(kwtest::TempDir::Read(path), "old text");
    EXPECT_EQ(Names(folder), std::set<std::string>{"a.kw6"});
    if (c.readOnlyFile) {
      struct stat st;
      ASSERT_EQ(::stat(path.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, 0444u) << "a read-only file is never made writable";
    }
  }
}

TEST(SafeReplace, LinksStayLinksAndModesAreKept) {
  kwtest::TempDir dir;
  const std::string real = dir.Write("store/real.kw6", "old");
  ::chmod(real.c_str(), 0640);
  fs::create_directories(dir / "project");
  // A relative link to a relative link: the chain is followed to the real file.
  fs::create_symlink("../store/real.kw6", dir / "project/middle.kw6");
  fs::create_symlink("middle.kw6", dir / "project/a.kw6");

  ASSERT_TRUE(sr::WriteFile(dir / "project/a.kw6", "new").ok());
  EXPECT_TRUE(fs::is_symlink(dir / "project/a.kw6"));
  EXPECT_TRUE(fs::is_symlink(dir / "project/middle.kw6"));
  EXPECT_EQ(kwtest::TempDir::Read(real), "new");
  struct stat st;
  ASSERT_EQ(::stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Names(dir / "store"), std::set<std::string>{"real.kw6"});

  // A new file takes the user's usual mode.
  const mode_t mask = ::umask(027);
  const sr::Result created = sr::WriteFile(dir / "project/new.kw6", "x");
  ::umask(mask);
  ASSERT_TRUE(created.ok());
  ASSERT_EQ(::stat((dir / "project/new.kw6").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// A file with a second hard link, or one owned by another user, is written in place after a
// whole backup: both names show the new text, the owner stays, no backup is left; a write
// that fails half way puts the old text back.
TEST(SafeReplace, HardLinkedAndForeignFilesAreWrittenInPlace) {
  kwtest::TempDir dir;
  const std::string file = dir.Write("project/a.kw6", "old");
  fs::create_hard_link(file, dir / "elsewhere.kw6");
  struct stat before, after;
  ASSERT_EQ(::stat(file.c_str(), &before), 0);
  ASSERT_TRUE(sr::WriteFile(file, "new text").ok());
  EXPECT_EQ(kwtest::TempDir::Read(dir / "elsewhere.kw6"), "new text");
  ASSERT_EQ(::stat(file.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_nlink, 2u);
  EXPECT_EQ(Names(dir / "project"), std::set<std::string>{"a.kw6"});

  {
    FaultHookGuard guard([&](sr::Step step, const std::string& path) {
      return step == sr::Step::Write && path == file ? ENOSPC : 0;
    });
    const sr::Result full = sr::WriteFile(file, "newer");
    EXPECT_EQ(full.reason, "The disk is full.");
  }
  EXPECT_EQ(kwtest::TempDir::Read(dir / "elsewhere.kw6"), "new text");
  EXPECT_EQ(Names(dir / "project"), std::set<std::string>{"a.kw6"});

  // A user who may write the file but not own it: as "nobody" in a child.
  const std::string foreign = dir.Write("shared/b.kw6", "root's");
  ::chmod((dir / "shared").c_str(), 0777);
  ::chmod(foreign.c_str(), 0666);
  ::chmod(dir.str().c_str(), 0755);
  if (::geteuid() != 0) GTEST_SKIP() << "needs to change user";
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    ::_exit(sr::WriteFile(foreign, "nobody's").ok() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(kwtest::TempDir::Read(foreign), "nobody's");
  ASSERT_EQ(::stat(foreign.c_str(), &after), 0);
  EXPECT_EQ(after.st_uid, 0u);
  EXPECT_EQ(Names(dir / "shared"), std::set<std::string>{"b.kw6"});
}

// A program's own output replaces whatever lies at its name: a link is replaced by the new
// file and what it led to stays as it was; a read-only copy is replaced too.
TEST(SafeReplace, OutputFilesReplaceLinksAndReadOnlyFiles) {
  kwtest::TempDir dir;
  const std::string outside = dir.Write("outside/keep.exe", "the author's program");
  ::chmod(outside.c_str(), 0640);
  fs::create_directories(dir / "root");
  fs::create_symlink(outside, dir / "root/autorun.exe");
  fs::create_symlink(dir / "nowhere", dir / "root/dangling.inf");
  const std::string readOnly = dir.Write("root/autorun.inf", "old");
  ::chmod(readOnly.c_str(), 0444);
  for (const char* name : {"autorun.exe", "dangling.inf", "autorun.inf"}) {
    SCOPED_TRACE(name);
    const std::string path = dir / ("root/" + std::string(name));
    ASSERT_TRUE(sr::WriteOutputFile(path, "built").ok());
    EXPECT_FALSE(fs::is_symlink(path));
    EXPECT_EQ(kwtest::TempDir::Read(path), "built");
  }
  EXPECT_EQ(kwtest::TempDir::Read(outside), "the author's program");
  struct stat st;
  ASSERT_EQ(::stat(outside.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_FALSE(fs::exists(dir / "nowhere"));
  EXPECT_EQ(Names(dir / "root"), (std::set<std::string>{"autorun.exe", "autorun.inf", "dangling.inf"}));
  // A failed write leaves what was there.
  FaultHookGuard guard(FailAt(sr::Step::Write, ENOSPC));
  const sr::Result failed = sr::WriteOutputFile(dir / "root/autorun.exe", "again");
  EXPECT_EQ(failed.reason, "The disk is full.");
  EXPECT_EQ(kwtest::TempDir::Read(dir / "root/autorun.exe"), "built");
}

TEST(SafeReplace, FileFromAWriterIsFlushedAndRenamedOnlyOnSuccess) {
  kwtest::TempDir dir;
  const std::string path = dir.Write("a.kwz", "old archive");
  const sr::Result failed = sr::ReplaceFile(path, [](const std::string& temp) {
    std::ofstream(temp) << "half";
    return sr::Result::Failure(ENOSPC);
  });
  EXPECT_EQ(failed.reason, "The disk is full.");
  EXPECT_EQ(kwtest::TempDir::Read(path), "old archive");
  EXPECT_EQ(Names(dir.str()), std::set<std::string>{"a.kwz"});

  // A writer that reports success without making the file changes nothing either.
  EXPECT_FALSE(sr::ReplaceFile(path, [](const std::string&) { return sr::Result{}; }).ok());
  EXPECT_EQ(kwtest::TempDir::Read(path), "old archive");

  ASSERT_TRUE(sr::ReplaceFile(path, [](const std::string& temp) {
                std::ofstream(temp) << "new archive";
                return sr::Result{};
              }).ok());
  EXPECT_EQ(kwtest::TempDir::Read(path), "new archive");
  EXPECT_EQ(Names(dir.str()), std::set<std::string>{"a.kwz"});
}

// A file is flushed once before it is renamed in; a lock's is not waited onto the disk at all,
// and is still replaced whole or not at all.
TEST(SafeReplace, FilesAreFlushedOnceAndUnflushedOnesStillReplaceWhole) {
  kwtest::TempDir dir;
  const std::string path = dir.Write("a.kw6.kwlock", "User=old");
  int syncs = 0;
  auto counting = [&syncs](sr::Step step, const std::string&) {
    syncs += step == sr::Step::Sync;
    return 0;
  };
  {
    FaultHookGuard guard(counting);
    ASSERT_TRUE(sr::WriteFile(path, "User=a").ok());
    EXPECT_EQ(syncs, 1);
    syncs = 0;
    ASSERT_TRUE(sr::WriteUnflushedFile(path, "User=b").ok());
    EXPECT_EQ(syncs, 0);
  }
  EXPECT_EQ(kwtest::TempDir::Read(path), "User=b");
  {
    FaultHookGuard guard(FailAt(sr::Step::Write, ENOSPC));
    EXPECT_EQ(sr::WriteUnflushedFile(path, "User=c").reason, "The disk is full.");
  }
  EXPECT_EQ(kwtest::TempDir::Read(path), "User=b");
  EXPECT_EQ(Names(dir.str()), std::set<std::string>{"a.kw6.kwlock"});
}

TEST(SafeReplace, FolderIsSwappedInOnlyWhenComplete) {
  struct Case {
    const char* name;
    sr::Step step;
    int error;  // 0: the fill itself fails
    rlim_t fileSizeLimit = 0;
    const char* expectedReason;
  } cases[] = {
      {"fill fails", sr::Step::Create, 0, 0, "The disk is full."},
      {"full disk while filling", sr::Step::Create, 0, 4096, "The disk is full."},
      {"flush fails", sr::Step::Sync, EIO, 0, "Input/output error."},
      {"swap fails", sr::Step::Swap, EPERM, 0, "Operation not permitted."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kwtest::TempDir dir;
    dir.Write("Out/old.txt", "old");
    dir.Write("Out/sub/keep.txt", "kept");
    sr::FaultHook hook = c.error ? FailAt(c.step, c.error) : nullptr;
    if (c.step == sr::Step::Sync)  // the flush of the new tree, not of a file written into it
      hook = [&c](sr::Step s, const std::string& p) {
        return s == c.step && fs::is_directory(p) ? c.error : 0;
      };
    FaultHookGuard guard(hook);
    const auto fill = [&c](const std::string& folder) {
      if (sr::Result r = sr::WriteFile(folder + "/new.txt", std::string(10000, 'x')); !r) return r;
      return c.error || c.fileSizeLimit ? sr::Result{} : sr::Result::Failure(ENOSPC);
    };
    const sr::Result r = c.fileSizeLimit
                             ? InChild([&] { return sr::ReplaceFolder(dir / "Out", fill); }, false,
                                       c.fileSizeLimit)
                             : sr::ReplaceFolder(dir / "Out", fill);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.reason, c.expectedReason);
    EXPECT_EQ(Names(dir.str()), std::set<std::string>{"Out"});
    EXPECT_EQ(Names(dir / "Out"), (std::set<std::string>{"old.txt", "sub"}));
    EXPECT_EQ(kwtest::TempDir::Read(dir / "Out/sub/keep.txt"), "kept");
  }
}

TEST(SafeReplace, FolderReplaceSwapsCreatesAndFollowsALink) {
  kwtest::TempDir dir;
  dir.Write("real/old.txt", "old");
  ::chmod((dir / "real").c_str(), 0750);
  fs::create_symlink("real", dir / "Out");
  const auto fill = [](const std::string& folder) {
    return sr::WriteFile(folder + "/new.txt", "new");
  };
  ASSERT_TRUE(sr::ReplaceFolder(dir / "Out", fill).ok());
  EXPECT_TRUE(fs::is_symlink(dir / "Out"));
  EXPECT_EQ(Names(dir / "real"), std::set<std::string>{"new.txt"});
  EXPECT_EQ(Names(dir.str()), (std::set<std::string>{"Out", "real"}));
  struct stat st;
  ASSERT_EQ(::stat((dir / "real").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0750u);

  {
    // A file system that cannot exchange two names gets the same result.
    dir.Write("real/again.txt", "old");
    FaultHookGuard noExchange(FailAt(sr::Step::Swap, EINVAL));
    ASSERT_TRUE(sr::ReplaceFolder(dir / "Out", fill).ok());
    EXPECT_EQ(Names(dir / "real"), std::set<std::string>{"new.txt"});
    EXPECT_EQ(Names(dir.str()), (std::set<std::string>{"Out", "real"}));
  }

  ASSERT_TRUE(sr::ReplaceFolder(dir / "Fresh", fill).ok());
  EXPECT_EQ(kwtest::TempDir::Read(dir / "Fresh/new.txt"), "new");
  // A file in the folder's place is not replaced by a folder.
  dir.Write("plain", "file");
  EXPECT_EQ(sr::ReplaceFolder(dir / "plain", fill).error, ENOTDIR);
  EXPECT_EQ(kwtest::TempDir::Read(dir / "plain"), "file");
}

TEST(SafeReplace, StaleTemporariesOfEndedProcessesAreRemoved) {
  kwtest::TempDir dir;
  const std::string dead = std::to_string(DeadProcessId());
  const std::string mine = std::to_string(::getpid());
  dir.Write("a.kw6", "project");
  dir.Write("a.kw6.kwtmp" + dead, "half save");
  dir.Write("CD_Root.kwtmp" + dead + "/x.txt", "half folder");
  dir.Write("CD_Root.kwold" + dead + "/y.txt", "old folder");
  dir.Write("a.kw6.kwtmp" + mine, "a save running now");
  dir.Write("b.kw6.kwtmp1", "pid 1 runs");
  dir.Write("notes.kwtmp", "no process id");
  dir.Write("notes.kwtmp12x", "not a process id");
  // What libraries add to a temporary they are handed: libzip's letters, a counter.
  dir.Write("out.kwz.kwtmp" + dead + ".aB3xYz", "libzip's own temporary");
  dir.Write("data.cdd.kwtmp" + dead + "-7", "an encrypted copy");

  EXPECT_TRUE(sr::IsTemporaryName("a.kw6.kwtmp" + dead));
  EXPECT_FALSE(sr::IsTemporaryName(".kwtmp12"));
  EXPECT_EQ(sr::RemoveStaleTemporaries(dir.str()), 5);
  EXPECT_EQ(Names(dir.str()),
            (std::set<std::string>{"a.kw6", "a.kw6.kwtmp" + mine, "b.kw6.kwtmp1", "notes.kwtmp",
                                   "notes.kwtmp12x"}));
}

// Whatever the length of the target's name, its temporary is a short name in its folder that
// the clean-up knows as this process's, and a replace of a file or a folder of that name works.
TEST(SafeReplace, TemporariesFitBesideNamesOfEveryLength) {
  std::string twoByte;
  while (twoByte.size() < 254) twoByte += "\u00e9";
  const struct {
    const char* what;
    std::string name;
  } cases[] = {
      {"short", "Show.kw6"},
      {"64 bytes", std::string(64, 'a')},
      {"65 bytes", std::string(65, 'b')},
      {"240 bytes", std::string(236, 'c') + ".png"},
      {"247 bytes", std::string(243, 'd') + ".png"},
      {"248 bytes", std::string(244, 'e') + ".png"},
      {"255 bytes", std::string(251, 'f') + ".png"},
      {"254 bytes of two-byte characters", twoByte},
  };
  kwtest::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string temp = sr::TemporaryPathFor(dir / c.name);
    const fs::path tempPath(temp);
    EXPECT_EQ(tempPath.parent_path(), dir.path());
    EXPECT_LE(tempPath.filename().string().size(), 80u);
    int pid = 0;
    EXPECT_TRUE(sr::IsTemporaryName(tempPath.filename().string(), &pid));
    EXPECT_EQ(pid, ::getpid());

    ASSERT_TRUE(sr::WriteFile(dir / c.name, "first").ok());
    const sr::Result second = sr::WriteFile(dir / c.name, "second");
    ASSERT_TRUE(second.ok()) << second.reason;
    EXPECT_EQ(kwtest::TempDir::Read(dir / c.name), "second");
    const std::string folder = dir / ("folders/" + c.name);
    for (const char* content : {"old", "new"}) {
      const sr::Result r = sr::ReplaceFolder(folder, [content](const std::string& staged) {
        std::ofstream(staged + "/in.txt") << content;
        return sr::Result();
      });
      ASSERT_TRUE(r.ok()) << r.reason;
    }
    EXPECT_EQ(kwtest::TempDir::Read(folder + "/in.txt"), "new");
    EXPECT_EQ(Names(dir.str()), (std::set<std::string>{c.name, "folders"}));
    EXPECT_EQ(Names(dir / "folders"), std::set<std::string>{c.name});
    fs::remove_all(dir.path());
    fs::create_directories(dir.path());
  }
  // Two long names that differ only at their end have temporaries of their own.
  EXPECT_NE(sr::TemporaryPathFor(dir / (std::string(250, 'x') + "1.png")),
            sr::TemporaryPathFor(dir / (std::string(250, 'x') + "2.png")));
  // A cut never splits a character.
  const std::string cut = fs::path(sr::TemporaryPathFor(dir / twoByte)).filename().string();
  const std::size_t tilde = cut.find('~');
  ASSERT_NE(tilde, std::string::npos) << cut;
  EXPECT_EQ(tilde % 2, 0u) << cut;
}
