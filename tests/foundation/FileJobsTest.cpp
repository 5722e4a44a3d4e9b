#include <csignal>
#include <filesystem>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "foundation/FileJobs.h"
#include "tests/foundation/FileTestSupport.h"

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

namespace {

template <class Job>
class Recording : public Job {
 public:
  void OnProgressText(const std::string& text) override { texts.push_back(text); }
  bool Said(const std::string& t) const {
    return std::find(texts.begin(), texts.end(), t) != texts.end();
  }
  Texts texts;
};
using CopyJob = Recording<CFileCopyJob>;
using DeleteJob = Recording<CFileDeleteJob>;

size_t FilesIn(const fs::path& p) {
  size_t n = 0;
  for (auto& e : fs::recursive_directory_iterator(p)) n += e.is_regular_file();
  return n;
}

}  // namespace

TEST(FileCopyJob, ChecksGiveTheirTextsAndCodes) {
  kwtest::TempDir dir;
  const std::string file = dir.Write("src/a.txt", "a");
  const std::string existing = dir.Write("dst/exists.txt", "e");
  struct Case {
    std::string source, destination;
    int code;
    Texts texts;  // in order, between the start and end texts
  } cases[] = {
      {"", dir.str(), 1, {"Source was empty", "Invalid source"}},
      {"C:\\", dir.str(), 1, {"Source was less than 4 characters", "Invalid source"}},
      {"src\\a.txt", dir.str(), 1, {"Source did not have drive specifier", "Invalid source"}},
      {dir.str() + "/src/", dir.str(), 1, {"Source ends with a slash", "Invalid source"}},
      {file, dir.str() + "/nowhere/", 4, {"The destination directory doesn't exist"}},
      {file, dir.str() + "/no/such.txt", 4, {"The destination directory doesn't exist"}},
      {dir.str() + "/src/*.txt", existing, 2,
       {"Source includes wildcards but destination has a file name at the end",
        "Invalid destination"}},
      {dir.str() + "/src/missing.txt", dir.str() + "/dst", 3, {"The source file(s) doesn't exist"}},
      {dir.str() + "/src/*.png", dir.str() + "/dst", 3, {"The source file(s) doesn't exist"}},
  };
  for (const Case& c : cases) {
    CopyJob job;
    job.m_strSource = c.source;
    job.m_strDestination = c.destination;
    EXPECT_EQ(job.Run(), c.code) << c.source << " -> " << c.destination;
    Texts expected = {"Start copying files"};
    expected.insert(expected.end(), c.texts.begin(), c.texts.end());
    expected.push_back("End copying files");
    EXPECT_EQ(job.texts, expected) << c.source;
    EXPECT_EQ(job.m_strErrorPath, (c.code == 1 || c.code == 3) ? c.source : c.destination);
  }
}

TEST(FileCopyJob, RecursiveCopyRecreatesFoldersAndKeepsExistingFiles) {
  kwtest::TempDir dir;
  dir.Write("src/a.txt", "new a");
  dir.Write("src/sub/b.txt", std::string(8192, 'b'));  // one full block, then an empty read
  dir.Write("src/sub/deeper/c.txt", "c");
  dir.Write("src/skip.png", "p");
  dir.Write("dst/a.txt", "old a");
  CopyJob job;
  job.m_strSource = dir.str() + "\\src\\*.txt";  // stored form works too
  job.m_strDestination = dir.str() + "/dst/";
  job.m_bRecurse = 1;
  EXPECT_EQ(job.Run(), 0);
  EXPECT_EQ(job.CountFiles(), 3);
  EXPECT_EQ(kwtest::TempDir::Read(dir / "dst/a.txt"), "old a");
  EXPECT_EQ(kwtest::TempDir::Read(dir / "dst/sub/b.txt"), std::string(8192, 'b'));
  EXPECT_EQ(kwtest::TempDir::Read(dir / "dst/sub/deeper/c.txt"), "c");
  EXPECT_FALSE(fs::exists(dir / "dst/skip.png"));
  EXPECT_EQ(job.texts.front(), "Start copying files");
  EXPECT_TRUE(job.Said("Copying \"" + dir.str() + "/src/sub/deeper/c.txt\""));
  EXPECT_EQ(job.m_nBytesCopied, 8192u + 1u);  // a.txt was skipped, not copied

  CopyJob again;
  again.m_strSource = dir.str() + "/src/a.txt";
  again.m_strDestination = dir.str() + "/dst/a.txt";
  again.m_bOverwrite = 1;
  EXPECT_EQ(again.Run(), 0);
  EXPECT_TRUE(again.m_bDestIsFile);
  EXPECT_EQ(kwtest::TempDir::Read(dir / "dst/a.txt"), "new a");
  EXPECT_EQ(again.texts, (Texts{"Start copying files", "Copying \"" + dir.str() + "/src/a.txt\"",
                                "Copy successful", "End copying files"}));
  EXPECT_EQ(FilesIn(dir.path() / "dst"), 3u) << "temporary copy left behind";
}

// Every name and folder of a tree as "d name" / "f name=content", sorted.
std::vector<std::string> TreeOf(const fs::path& root) {
  std::vector<std::string> out;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string rel = fs::relative(it->path(), root).string();
    if (it->is_symlink()) out.push_back("l " + rel);
    else if (it->is_directory()) out.push_back("d " + rel);
    else out.push_back("f " + rel + "=" + kwtest::TempDir::Read(it->path().string()));
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST(FileCopyJob, WholeTreeCopyKeepsEveryNameEmptyFoldersAndGivesLinksTheirFiles) {
  kwtest::TempDir dir;
  const std::vector<std::string> names = {
      "a\\b.txt", "q\"<u>|t*e?.txt", "Caf\u00e9 \u00fcn\u00ef.txt", "Case.txt", "case.txt",
      "colon:semi;.txt", std::string(240, 'n') + ".txt", "1/2/3/4/5/6/7/8/9/10/deep.txt"};
  for (const std::string& n : names) dir.Write("src/" + n, n);
  fs::create_directories(dir.path() / "src/empty/inner");
  fs::create_symlink("Case.txt", dir.path() / "src/linkfile");
  fs::create_symlink("1/2", dir.path() / "src/linkdir");
  const std::string script = dir.Write("src/run.sh", "#!");
  ::chmod(script.c_str(), 0750);
  const timespec times[2] = {{1000000000, 0}, {1234567890, 500000000}};
  ::utimensat(AT_FDCWD, script.c_str(), times, 0);
  // An old link at an output name is replaced, never written through.
  const std::string victim = dir.Write("victim.txt", "keep");
  fs::create_directories(dir.path() / "dst");
  fs::create_symlink(victim, dir.path() / "dst/Case.txt");
  fs::create_symlink(dir.path(), dir.path() / "dst/empty");

  CopyJob job;
  job.m_strSource = dir.str() + "/src/*.*";
  job.m_strDestination = dir.str() + "/dst/";
  job.m_bRecurse = 1;
  job.m_bOverwrite = 1;
  ASSERT_EQ(job.Run(), 0) << job.m_strErrorPath;

  std::vector<std::string> expected;
  for (const std::string& n : names) expected.push_back("f " + n + "=" + n);
  for (std::string folder = "1/2/3/4/5/6/7/8/9/10"; !folder.empty();
       folder = folder.find('/') == std::string::npos ? "" : folder.substr(0, folder.rfind('/')))
    expected.push_back("d " + folder);
  expected.insert(expected.end(), {"d empty", "d empty/inner", "f linkfile=Case.txt", "d linkdir",
                                   "f run.sh=#!"});
  for (std::string folder = "3/4/5/6/7/8/9/10"; !folder.empty();
       folder = folder.find('/') == std::string::npos ? "" : folder.substr(0, folder.rfind('/')))
    expected.push_back("d linkdir/" + folder);
  expected.push_back("f linkdir/3/4/5/6/7/8/9/10/deep.txt=1/2/3/4/5/6/7/8/9/10/deep.txt");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(TreeOf(dir.path() / "dst"), expected);
  EXPECT_EQ(kwtest::TempDir::Read(victim), "keep");

  struct stat st;
  ASSERT_EQ(::stat((dir / "dst/run.sh").c_str(), &st), 0);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(st.st_mode & 07777, 0750 & ~mask);
  EXPECT_EQ(st.st_mtim.tv_sec, 1234567890);
  EXPECT_EQ(st.st_mtim.tv_nsec, 500000000);
}

TEST(FileCopyJob, AbortedOverwriteKeepsTheOldFileAndLeavesNoPartialCopy) {
  kwtest::TempDir dir;
  dir.Write("src/big.bin", std::string(100000, 'n'));
  dir.Write("dst/big.bin", "old");
  kwtest::FakeShell shell;
  shell.keepBusy = true;
  int abort = 0;
  CopyJob job;
  // The owner's Cancel handler runs during the copy, once the first block is in.
  shell.onPump = [&] { abort = job.m_nBytesCopied > 0; };
  job.m_strSource = dir.str() + "/src/*.bin";
  job.m_strDestination = dir.str() + "/dst";
  job.m_bOverwrite = 1;
  job.m_pAbortFlag = &abort;
  EXPECT_EQ(job.Run(), 5);
  EXPECT_TRUE(job.Said("Copy failed"));
  EXPECT_EQ(job.m_strErrorPath, dir.str() + "/src/big.bin");
  EXPECT_EQ(kwtest::TempDir::Read(dir / "dst/big.bin"), "old");
  EXPECT_EQ(FilesIn(dir.path() / "dst"), 1u);
  EXPECT_GT(shell.pumped, 0);
}

TEST(FileCopyJob, WriteErrorFailsTheFile) {
  kwtest::TempDir dir;
  dir.Write("src/big.bin", std::string(200000, 'n'));
  dir.Write("dst/big.bin", "old");
  // A file-size limit makes writes fail as a full disk would.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 50000;
  setrlimit(RLIMIT_FSIZE, &small);
  CopyJob job;
  job.m_strSource = dir.str() + "/src/big.bin";
  job.m_strDestination = dir.str() + "/dst/";
  job.m_bOverwrite = 1;
  const int rc = job.Run();
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_EQ(rc, 5);
  EXPECT_EQ(kwtest::TempDir::Read(dir / "dst/big.bin"), "old");
  EXPECT_EQ(FilesIn(dir.path() / "dst"), 1u);
}

TEST(FileCopyJob, MoveRemovesEmptiedSubFoldersButNotTheSourceFolder) {
  kwtest::TempDir dir;
  dir.Write("src/a.txt", "a");
  dir.Write("src/sub/b.txt", "b");
  dir.Write("src/.hidden.txt", "h");
  CopyJob job;
  job.m_strSource = dir.str() + "/src/*.txt";
  job.m_strDestination = dir.str() + "/dst";
  fs::create_directories(dir.path() / "dst");
  job.m_bRecurse = 1;
  job.m_bMove = 1;
  job.m_bIncludeHiddenSystem = 0;
  job.m_bStampTime = 1;
  EXPECT_EQ(job.Run(), 0);
  EXPECT_EQ(job.texts.front(), "Start moving files");
  EXPECT_EQ(job.texts.back(), "End moving files");
  EXPECT_TRUE(fs::is_directory(dir.path() / "src"));
  EXPECT_FALSE(fs::exists(dir.path() / "src/sub"));
  EXPECT_FALSE(fs::exists(dir.path() / "src/a.txt"));
  EXPECT_TRUE(fs::exists(dir.path() / "src/.hidden.txt"));
  EXPECT_FALSE(fs::exists(dir.path() / "dst/.hidden.txt"));
  EXPECT_EQ(kwtest::TempDir::Read(dir / "dst/sub/b.txt"), "b");
  struct stat st;
  ASSERT_EQ(::stat((dir / "dst/sub/b.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, job.m_startTime);
}

TEST(FileDeleteJob, WildcardWithSubFoldersRemovesEmptiedFoldersBottomUp) {
  kwtest::TempDir dir;
  dir.Write("src/a.tmp", "");
  dir.Write("src/keep.txt", "");
  dir.Write("src/x/y/z/deep.tmp", "");
  dir.Write("src/x/.hidden.tmp", "");
  dir.Write("src/w/other.tmp", "");
  DeleteJob job;
  job.m_strSource = dir.str() + "/src/*.tmp";
  job.m_bIncludeSubFolders = 1;
  job.m_bIncludeHiddenSystem = 0;
  EXPECT_EQ(job.Run(), 0);
  EXPECT_EQ(job.CountFiles(), 4);
  EXPECT_TRUE(fs::exists(dir.path() / "src/keep.txt"));
  EXPECT_TRUE(fs::exists(dir.path() / "src/x/.hidden.tmp"));
  EXPECT_FALSE(fs::exists(dir.path() / "src/x/y"));
  EXPECT_FALSE(fs::exists(dir.path() / "src/w"));
  EXPECT_FALSE(fs::exists(dir.path() / "src/a.tmp"));
  EXPECT_EQ(job.texts.front(), "Start deleting files");
  EXPECT_TRUE(job.Said("Delete successful"));
  EXPECT_EQ(job.texts.back(), "End deleting files");

  // Emptied completely: the source's own folder stays.
  DeleteJob rest;
  rest.m_strSource = dir.str() + "/src/*";
  rest.m_bIncludeSubFolders = 1;
  EXPECT_EQ(rest.Run(0), 0);
  EXPECT_TRUE(fs::is_directory(dir.path() / "src"));
  EXPECT_EQ(FilesIn(dir.path() / "src"), 0u);
}

TEST(FileDeleteJob, ResultCodesAndTexts) {
  kwtest::TempDir dir;
  DeleteJob missing;
  missing.m_strSource = dir.str() + "/nothing.txt";
  EXPECT_EQ(missing.Run(), 0);

  DeleteJob invalid;
  invalid.m_strSource = dir.str() + "/";
  EXPECT_EQ(invalid.Run(), 1);
  EXPECT_EQ(invalid.texts, (Texts{"Start deleting files", "Source ends with a slash",
                                  "Invalid source", "End deleting files"}));

  if (kwtest::RunningAsRoot()) return;
  const std::string locked = dir.Write("ro/f.txt", "x");
  dir.Write("ro/g.txt", "x");
  ::chmod((dir / "ro").c_str(), 0555);
  DeleteJob failing;
  failing.m_strSource = dir.str() + "/ro/*.txt";
  failing.m_bContinueOnError = 1;
  EXPECT_EQ(failing.Run(), 2);
  ::chmod((dir / "ro").c_str(), 0755);
  EXPECT_TRUE(fs::exists(locked));
  EXPECT_TRUE(failing.Said("Delete failed"));
  EXPECT_TRUE(failing.Said("Failed to delete one or more files"));
  EXPECT_NE(failing.m_strErrorPath.find(','), std::string::npos);
  EXPECT_NE(failing.m_strErrorPath.front(), ',');
}
