/*
 * Runs copy, move and delete jobs on real trees and compares what they leave on disk with what
 * they report: result code, error path and progress texts in order. A recording subclass stores
 * each text and can run a hook on it, which tests use to count threads or to cancel. A fake shell
 * feeds the event pump, so a cancel can also arrive in the middle of a file. The later tests cover
 * copies on worker threads, whose texts must follow the job's file list as if the files had been
 * copied one by one.
 */
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "foundation/FileJobs.h"
#include "foundation/Paths.h"
#include "tests/foundation/FileTestSupport.h"

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

namespace {

// Sits on top of either job class, overriding the text callback to store what would have been
// shown. The texts may be compared as a whole list or searched with Said.
template <class Job>
class Recording : public Job {
 public:
  void OnProgressText(const std::string& text) override {
    texts.push_back(text);
    // The hook runs inside the job's own call, so what it changes, such as an abort flag, is in
    // place when the job goes on.
    if (onText) onText(text);
  }
  bool Said(const std::string& t) const {
    return std::find(texts.begin(), texts.end(), t) != texts.end();
  }
  Texts texts;
  std::function<void(const std::string&)> onText;
};
using CopyJob = Recording<CFileCopyJob>;
using DeleteJob = Recording<CFileDeleteJob>;

// Counts files at every depth whatever their names, so a forgotten temporary raises the number.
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
  // Code 1 is an invalid source, 2 an invalid destination, 3 a source that is not there and 4 a
  // missing destination folder. Each case breaks one rule, and the texts tell which check stopped
  // the job.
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
    // The error path names the side at fault: the source for codes 1 and 3, the destination for 2
    // and 4.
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
  // a.txt, b.txt and c.txt match the mask. a.txt counts although it is skipped later, because its
  // copy exists and overwriting is off.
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
  // The destination names an existing file, so the job writes to that name instead of looking for
  // a folder called a.txt.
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
    // Links are tested first because is_directory follows them; a link to a folder would otherwise
    // be listed as a folder.
    if (it->is_symlink()) out.push_back("l " + rel);
    else if (it->is_directory()) out.push_back("d " + rel);
    else out.push_back("f " + rel + "=" + kwtest::TempDir::Read(it->path().string()));
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST(FileCopyJob, WholeTreeCopyKeepsEveryNameEmptyFoldersAndGivesLinksTheirFiles) {
  kwtest::TempDir dir;
  // Names that are legal here but awkward elsewhere: a backslash inside a name, quotes, wildcards,
  // two names that differ in case alone, and one of 244 bytes, which leaves 11 up to the usual
  // limit of 255 for anything a temporary name adds.
  const std::vector<std::string> names = {
      "a\\b.txt", "q\"<u>|t*e?.txt", "Caf\u00e9 \u00fcn\u00ef.txt", "Case.txt", "case.txt",
      "colon:semi;.txt", std::string(240, 'n') + ".txt", "1/2/3/4/5/6/7/8/9/10/deep.txt"};
  for (const std::string& n : names) dir.Write("src/" + n, n);
  fs::create_directories(dir.path() / "src/empty/inner");
  fs::create_symlink("Case.txt", dir.path() / "src/linkfile");
  // This link leads to a folder inside the same tree, so everything below 1/2 must arrive twice,
  // the second time under linkdir.
  fs::create_symlink("1/2", dir.path() / "src/linkdir");
  const std::string script = dir.Write("src/run.sh", "#!");
  ::chmod(script.c_str(), 0750);
  // The first time is the last access, the second the last change. The half second shows whether
  // the copy keeps more than whole seconds.
  const timespec times[2] = {{1000000000, 0}, {1234567890, 500000000}};
  ::utimensat(AT_FDCWD, script.c_str(), times, 0);
  // An old link at an output name is replaced, never written through.
  const std::string victim = dir.Write("victim.txt", "keep");
  fs::create_directories(dir.path() / "dst");
  fs::create_symlink(victim, dir.path() / "dst/Case.txt");
  // A link stands where the folder "empty" has to go. Followed, it would put "inner" into the
  // temporary folder itself; the copy must replace it with a real folder.
  fs::create_symlink(dir.path(), dir.path() / "dst/empty");

  CopyJob job;
  job.m_strSource = dir.str() + "/src/*.*";
  job.m_strDestination = dir.str() + "/dst/";
  job.m_bRecurse = 1;
  job.m_bOverwrite = 1;
  ASSERT_EQ(job.Run(), 0) << job.m_strErrorPath;

  std::vector<std::string> expected;
  for (const std::string& n : names) expected.push_back("f " + n + "=" + n);
  // Cuts one part off the end each round, from 1/2/3/4/5/6/7/8/9/10 down to 1, so each level is
  // expected as a folder of its own.
  for (std::string folder = "1/2/3/4/5/6/7/8/9/10"; !folder.empty();
       folder = folder.find('/') == std::string::npos ? "" : folder.substr(0, folder.rfind('/')))
    expected.push_back("d " + folder);
  // linkfile is expected as a plain file with the content of Case.txt, and linkdir as a real
  // folder: no link is left in the copy.
  expected.insert(expected.end(), {"d empty", "d empty/inner", "f linkfile=Case.txt", "d linkdir",
                                   "f run.sh=#!"});
  for (std::string folder = "3/4/5/6/7/8/9/10"; !folder.empty();
       folder = folder.find('/') == std::string::npos ? "" : folder.substr(0, folder.rfind('/')))
    expected.push_back("d linkdir/" + folder);
  // Each file was written with its own relative name as content, so the copy reached through the
  // link still carries the original path.
  expected.push_back("f linkdir/3/4/5/6/7/8/9/10/deep.txt=1/2/3/4/5/6/7/8/9/10/deep.txt");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(TreeOf(dir.path() / "dst"), expected);
  EXPECT_EQ(kwtest::TempDir::Read(victim), "keep");

  struct stat st;
  ASSERT_EQ(::stat((dir / "dst/run.sh").c_str(), &st), 0);
  // The mask can be read only by setting it, so it is set to 0 and put back at once. The copy's
  // mode is the source's less these bits: a mask of 077 would leave 0700 of 0750.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(st.st_mode & 07777, 0750 & ~mask);
  EXPECT_EQ(st.st_mtim.tv_sec, 1234567890);
  EXPECT_EQ(st.st_mtim.tv_nsec, 500000000);
}

TEST(FileCopyJob, AbortedOverwriteKeepsTheOldFileAndLeavesNoPartialCopy) {
  kwtest::TempDir dir;
  // Large enough that the copy still has data to go after the first block, so the abort falls
  // inside the file.
  dir.Write("src/big.bin", std::string(100000, 'n'));
  dir.Write("dst/big.bin", "old");
  kwtest::FakeShell shell;
  // The pump has to find events waiting, or the handler below would not run during the copy.
  shell.keepBusy = true;
  int abort = 0;
  CopyJob job;
  // The owner's Cancel handler runs during the copy, once the first block is in.
  shell.onPump = [&] { abort = job.m_nBytesCopied > 0; };
  job.m_strSource = dir.str() + "/src/*.bin";
  job.m_strDestination = dir.str() + "/dst";
  job.m_bOverwrite = 1;
  job.m_pAbortFlag = &abort;
  // A cancelled copy ends with the same code as a failed one, and the file it was in becomes the
  // error path.
  EXPECT_EQ(job.Run(), 5);
  EXPECT_TRUE(job.Said("Copy failed"));
  EXPECT_EQ(job.m_strErrorPath, dir.str() + "/src/big.bin");
  EXPECT_EQ(kwtest::TempDir::Read(dir / "dst/big.bin"), "old");
  // The old file alone is there: the new data went to another name first, and that partial file
  // was removed.
  EXPECT_EQ(FilesIn(dir.path() / "dst"), 1u);
  EXPECT_GT(shell.pumped, 0);
}

TEST(FileCopyJob, WriteErrorFailsTheFile) {
  kwtest::TempDir dir;
  dir.Write("src/big.bin", std::string(200000, 'n'));
  dir.Write("dst/big.bin", "old");
  // A file-size limit makes writes fail as a full disk would.
  std::signal(SIGXFSZ, SIG_IGN);
  // With the signal ignored, a write past the limit returns an error instead of ending the
  // process. The old limit is kept because it holds for the whole process.
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  // Lowering just the soft limit lets it be raised again afterwards. 50000 lies inside the 200000
  // byte file, so some of the data is written before the error.
  small.rlim_cur = 50000;
  setrlimit(RLIMIT_FSIZE, &small);
  CopyJob job;
  job.m_strSource = dir.str() + "/src/big.bin";
  job.m_strDestination = dir.str() + "/dst/";
  job.m_bOverwrite = 1;
  const int rc = job.Run();
  // Put back before the checks, so that later writes of this process are not cut off.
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
  // The hidden file matches the mask but has to stay where it is, neither copied nor removed.
  job.m_bIncludeHiddenSystem = 0;
  job.m_bStampTime = 1;
  EXPECT_EQ(job.Run(), 0);
  EXPECT_EQ(job.texts.front(), "Start moving files");
  EXPECT_EQ(job.texts.back(), "End moving files");
  EXPECT_TRUE(fs::is_directory(dir.path() / "src"));
  // sub is removed because moving b.txt emptied it. The folder named in the source itself stays.
  EXPECT_FALSE(fs::exists(dir.path() / "src/sub"));
  EXPECT_FALSE(fs::exists(dir.path() / "src/a.txt"));
  EXPECT_TRUE(fs::exists(dir.path() / "src/.hidden.txt"));
  EXPECT_FALSE(fs::exists(dir.path() / "dst/.hidden.txt"));
  EXPECT_EQ(kwtest::TempDir::Read(dir / "dst/sub/b.txt"), "b");
  struct stat st;
  ASSERT_EQ(::stat((dir / "dst/sub/b.txt").c_str(), &st), 0);
  // With stamping on, the file carries the job's start time instead of the time of its source.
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
  // Four files match the mask. The hidden one is among them although this run leaves it in place.
  EXPECT_EQ(job.CountFiles(), 4);
  EXPECT_TRUE(fs::exists(dir.path() / "src/keep.txt"));
  EXPECT_TRUE(fs::exists(dir.path() / "src/x/.hidden.tmp"));
  // z is emptied first, which then empties y, so both go. x still holds the hidden file and has to
  // stay.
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
  // This job leaves the hidden setting at its default, and the hidden file goes along with
  // keep.txt.
  EXPECT_EQ(FilesIn(dir.path() / "src"), 0u);
}

TEST(FileDeleteJob, ResultCodesAndTexts) {
  kwtest::TempDir dir;
  DeleteJob missing;
  missing.m_strSource = dir.str() + "/nothing.txt";
  // Nothing to delete counts as success for a delete job, while the copy job reports a missing
  // source with code 3.
  EXPECT_EQ(missing.Run(), 0);

  DeleteJob invalid;
  invalid.m_strSource = dir.str() + "/";
  EXPECT_EQ(invalid.Run(), 1);
  EXPECT_EQ(invalid.texts, (Texts{"Start deleting files", "Source ends with a slash",
                                  "Invalid source", "End deleting files"}));

  // For root the folder's permissions do not prevent deleting, so the failure below could not be
  // produced.
  if (kwtest::RunningAsRoot()) return;
  const std::string locked = dir.Write("ro/f.txt", "x");
  dir.Write("ro/g.txt", "x");
  ::chmod((dir / "ro").c_str(), 0555);
  DeleteJob failing;
  failing.m_strSource = dir.str() + "/ro/*.txt";
  // Both files are tried although the first one fails, so the error path holds two names.
  failing.m_bContinueOnError = 1;
  EXPECT_EQ(failing.Run(), 2);
  ::chmod((dir / "ro").c_str(), 0755);
  EXPECT_TRUE(fs::exists(locked));
  EXPECT_TRUE(failing.Said("Delete failed"));
  EXPECT_TRUE(failing.Said("Failed to delete one or more files"));
  EXPECT_NE(failing.m_strErrorPath.find(','), std::string::npos);
  // The comma stands between the paths and not in front of the first.
  EXPECT_NE(failing.m_strErrorPath.front(), ',');
}

// ---------------------------------------------------------------------------------------------
// A tree copy that goes on after failures copies on worker threads; what it shows must stay
// what a copy of one file after another shows.

namespace {

// Linux lists one entry per live thread of the process in this folder.
size_t ThreadsNow() {
  size_t n = 0;
  for (auto it = fs::directory_iterator("/proc/self/task"); it != fs::directory_iterator(); ++it)
    ++n;
  return n;
}

// The threads of this process once their number has stopped falling: a joined thread leaves
// the kernel's list a moment after the join returns. One thread is started and ended first, so
// that a helper a runtime starts with the first thread (ThreadSanitizer's) is counted too.
size_t ThreadsOfThisProcess() {
  static const bool helpersStarted = [] {
    std::thread([] {}).join();
    return true;
  }();
  (void)helpersStarted;
  size_t n = ThreadsNow();
  // Samples every 10 ms until the count stops falling, for about a second at the longest, so a
  // thread that stays does not hang the test.
  for (int i = 0; i < 100; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const size_t later = ThreadsNow();
    if (later >= n) break;
    n = later;
  }
  return n;
}

// The texts of a tree copy in the list's order: a pair for each file, "Copy failed" for those
// the predicate names.
Texts PairsInListOrder(const CFileEntryArray& list,
                       const std::function<bool(const std::string&)>& fails) {
  Texts texts = {"Start copying files"};
  for (int i = 0; i < list.GetSize(); ++i) {
    const CFileEntry& e = list.GetAt(i);
    // Folders are in the list but have no texts of their own, so an entry's index says nothing
    // about its place in the texts.
    if (e.IsFolder()) continue;
    texts.push_back("Copying \"" + e.m_strPath + "\"");
    texts.push_back(fails(e.m_strPath) ? "Copy failed" : "Copy successful");
  }
  texts.push_back("End copying files");
  return texts;
}

// The letters repeat every 26 bytes and the seed shifts them, so files with neighbouring seeds
// differ: seed 1 starts "bip", seed 2 "cjq". A block out of place by a power of two shows up, as
// 26 does not divide it.
std::string Pattern(size_t size, int seed) {
  std::string data(size, '\0');
  for (size_t k = 0; k < size; ++k) data[k] = char('a' + (k * 7 + size_t(seed)) % 26);
  return data;
}

// The copy's temporaries left below root.
std::vector<std::string> TemporariesIn(const fs::path& root) {
  std::vector<std::string> found;
  for (auto& e : fs::recursive_directory_iterator(root))
    if (e.path().filename().string().find(".kwtmp") != std::string::npos) found.push_back(e.path());
  return found;
}

// Recursion together with going on after errors is the setting under which the copy uses worker
// threads, so the tests below start from it.
CopyJob& TreeJob(CopyJob& job, const kwtest::TempDir& dir) {
  job.m_strSource = dir.str() + "/src/*.*";
  job.m_strDestination = dir.str() + "/dst/";
  job.m_bRecurse = 1;
  job.m_bContinueOnError = 1;
  return job;
}

}  // namespace

TEST(FileCopyJob, TreeCopiedOnWorkersKeepsContentsModesTimesAndTheOrderOfItsTexts) {
  struct Row {
    const char* what;
    const char* mask;
    int overwrite, stampTime, includeHidden;
    bool olderCopy;  // every third file is at the destination already, as "old"
  } rows[] = {
      {"fresh copy", "*.*", 0, 0, 1, false},
      {"beside an older copy", "*.*", 0, 0, 1, true},
      {"over an older copy, stamped, hidden files left out", "*.*", 1, 1, 0, true},
      {"a mask's copy, which lists no folders", "*.dat", 0, 0, 1, false},
  };
  // The sizes the copy treats apart: empty, under a block, a block and a bit, several blocks.
  const size_t sizes[] = {0, 1, 4097, 65536, 300000, 12, (1u << 20) + 3, (5u << 19) + 11};
  // 0444 makes some sources read-only, a mode the copy can receive only if its data still gets
  // written. There are five modes for eight sizes, so the pairing changes from folder to folder.
  const mode_t modes[] = {0644, 0600, 0755, 0444, 0640};
  const char* folders[] = {"", "a/", "a/b/", "a/b/c/", "x/", "x/y z/", "x/y z/q/"};
  const mode_t mask = ::umask(0);
  ::umask(mask);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    kwtest::TempDir dir;
    struct File {
      std::string rel;
      size_t size;
      mode_t mode;
      timespec written;
      bool hidden, old;
    };
    std::vector<File> files;
    for (const char* folder : folders) {
      // Seven folders with eight files each give 56 files, the eighth of each folder being the
      // hidden one.
      for (int i = 0; i < 8; ++i) {
        // The running number selects size, mode and time and later seeds the pattern, so the
        // expected content can be rebuilt from the index alone.
        const int n = int(files.size());
        File f{std::string(folder) + (i == 7 ? ".hidden" : "f" + std::to_string(i) + ".dat"),
               sizes[size_t(n) % 8],
               modes[size_t(n) % 5],
               {1400000000 + n * 1000, 1000 * n + 17},
               i == 7,
               row.olderCopy && n % 3 == 0};
        const std::string path = dir.Write("src/" + f.rel, Pattern(f.size, n));
        ::chmod(path.c_str(), f.mode);
        const timespec times[2] = {{1500000000 + n, 0}, f.written};
        ::utimensat(AT_FDCWD, path.c_str(), times, 0);
        if (f.old) dir.Write("dst/" + f.rel, "old");
        files.push_back(f);
      }
    }
    // A fresh copy writes nothing to the destination beforehand, so the folder has to be made
    // here.
    fs::create_directories(dir.path() / "dst");

    CopyJob job;
    TreeJob(job, dir);
    job.m_strSource = dir.str() + "/src/" + row.mask;
    job.m_bOverwrite = row.overwrite;
    job.m_bStampTime = row.stampTime;
    job.m_bIncludeHiddenSystem = row.includeHidden;
    // Taken right before the run, so that the comparison afterwards shows whether the job has
    // joined its workers by the time Run returns.
    const size_t threadsBefore = ThreadsOfThisProcess();
    size_t threadsDuring = 0;
    // Each text is a moment when the copy is under way, so the highest count seen there shows
    // whether workers were running.
    job.onText = [&](const std::string&) { threadsDuring = std::max(threadsDuring, ThreadsNow()); };
    ASSERT_EQ(job.Run(), 0) << job.m_strErrorPath;
    EXPECT_EQ(ThreadsOfThisProcess(), threadsBefore);
    // On a single processor more threads are not required of the copy.
    if (std::thread::hardware_concurrency() > 1) {
      EXPECT_GT(threadsDuring, threadsBefore);
    }
    EXPECT_EQ(job.texts,
              PairsInListOrder(job.m_fileArray, [](const std::string&) { return false; }));

    uint64_t copiedBytes = 0;
    for (size_t n = 0; n < files.size(); ++n) {
      const File& f = files[n];
      SCOPED_TRACE(f.rel);
      const std::string copy = dir / ("dst/" + f.rel);
      // A file is copied when three things hold: hidden files are included or it is not hidden, no
      // older copy is there or overwriting is on, and its bare name fits the mask. In the row
      // beside an older copy, the 19 files whose number divides by 3 are left alone.
      const bool copied = (row.includeHidden || !f.hidden) && (!f.old || row.overwrite) &&
                          MatchFileMask(fs::path(f.rel).filename().string(), row.mask);
      if (!copied) {
        // A file that was not copied must still read "old", or be absent, which reads as empty.
        EXPECT_EQ(kwtest::TempDir::Read(copy), f.old ? "old" : "");
        EXPECT_EQ(fs::exists(copy), f.old);
        continue;
      }
      copiedBytes += f.size;
      EXPECT_EQ(kwtest::TempDir::Read(copy), Pattern(f.size, int(n)));
      struct stat st;
      ASSERT_EQ(::stat(copy.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, f.mode & ~mask);
      if (row.stampTime) {
        EXPECT_EQ(st.st_mtim.tv_sec, job.m_startTime);
        // The job's start time is in whole seconds, so a stamped file has no fraction.
        EXPECT_EQ(st.st_mtim.tv_nsec, 0);
      } else {
        EXPECT_EQ(st.st_mtim.tv_sec, f.written.tv_sec);
        EXPECT_EQ(st.st_mtim.tv_nsec, f.written.tv_nsec);
      }
    }
    // Skipped files leave the total, as they do one file after another.
    EXPECT_EQ(job.m_nBytesCopied, copiedBytes);
    EXPECT_EQ(job.m_nTotalBytes, copiedBytes);
    EXPECT_EQ(TemporariesIn(dir.path() / "dst"), std::vector<std::string>{});
  }
}

TEST(FileCopyJob, FailuresOnWorkersAreReportedInListOrderAndSpareTheOtherFiles) {
  // The values are separate bits, so a row can combine faults and the expected errors add up.
  enum Fault { kUnreadable = 1, kFolderAtFileName = 2, kFileAtFolderName = 4 };
  struct Row {
    const char* what;
    int faults;
  } rows[] = {
      {"an unreadable source", kUnreadable},
      {"a folder at a file's name", kFolderAtFileName},
      {"a file at a folder's name", kFileAtFolderName},
      {"a folder at a file's name and a file at a folder's name",
       kFolderAtFileName | kFileAtFolderName},
      {"all three", kUnreadable | kFolderAtFileName | kFileAtFolderName},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Root can read a file without any permission bits, so the fault would not arise.
    if ((row.faults & kUnreadable) && kwtest::RunningAsRoot()) continue;
    kwtest::TempDir dir;
    // Of two sibling folders, the one the scan lists first holds the file whose name a folder
    // takes, which a worker finds; the other's failure is found sooner, as the folders are
    // made, though it comes later in the list.
    fs::create_directories(dir.path() / "src/m");
    fs::create_directories(dir.path() / "src/n");
    // Read while m and n are the only entries, before c and the top files are added.
    const std::string a = fs::directory_iterator(dir.path() / "src")->path().filename().string();
    const std::string b = a == "m" ? "n" : "m";
    std::map<std::string, std::string> sources;  // relative path -> content
    auto add = [&](const std::string& rel, const std::string& data) {
      dir.Write("src/" + rel, data);
      sources[rel] = data;
    };
    // This file of a little over 3 MiB keeps a worker busy in the first folder while failures
    // elsewhere are already known.
    add(a + "/big.bin", Pattern((3u << 20) + 5, 1));
    add(a + "/isdir.txt", "isdir");
    add(a + "/z.txt", "z");
    add(b + "/1.txt", "1");
    add(b + "/2.txt", "2");
    add("c/locked.txt", "locked");
    add("c/d.txt", "d");
    for (int i = 0; i < 12; ++i)
      add("top" + std::to_string(i) + ".txt", Pattern(size_t(i) * 5000, i));
    fs::create_directories(dir.path() / "dst");
    // Keyed by the source path, because the job reports the source of a failed file even when the
    // fault lies at the destination.
    std::map<std::string, int> errors;  // source path -> its error
    if (row.faults & kUnreadable) {
      ::chmod((dir / "src/c/locked.txt").c_str(), 0);
      errors[dir / "src/c/locked.txt"] = EACCES;
    }
    if (row.faults & kFolderAtFileName) {
      fs::create_directories(dir.path() / ("dst/" + a + "/isdir.txt"));
      errors[dir / ("src/" + a + "/isdir.txt")] = EISDIR;
    }
    if (row.faults & kFileAtFolderName) {
      dir.Write("dst/" + b, "a file");
      // The plain file at the folder's name fails the folder entry itself and both files below it,
      // so three paths are expected.
      for (const std::string& rel : {b, b + "/1.txt", b + "/2.txt"})
        errors[dir / ("src/" + rel)] = ENOTDIR;
    }

    CopyJob job;
    TreeJob(job, dir);
    job.m_bOverwrite = 1;
    EXPECT_EQ(job.Run(), 5);
    auto errorOf = [&](const std::string& path) {
      // A path without an expected error gives 0. The same function can therefore serve as the
      // predicate for the texts, where a non-zero error means "Copy failed".
      const auto it = errors.find(RemoveTrailingSeparators(path));
      return it == errors.end() ? 0 : it->second;
    };
    std::string failedPaths;
    int firstError = 0;
    // Walks the job's own list to build the expected report: failed paths joined by commas in list
    // order, and the error of the first one. Whichever worker met its failure first must not
    // matter.
    for (int i = 0; i < job.m_fileArray.GetSize(); ++i) {
      const std::string& path = job.m_fileArray.GetAt(i).m_strPath;
      if (!errorOf(path)) continue;
      failedPaths += (failedPaths.empty() ? "" : ",") + path;
      if (!firstError) firstError = errorOf(path);
    }
    EXPECT_EQ(job.m_strErrorPath, failedPaths);
    EXPECT_EQ(job.m_nErrorCode, firstError);
    EXPECT_EQ(job.texts, PairsInListOrder(job.m_fileArray, errorOf));

    for (const auto& [rel, data] : sources) {
      const std::string copy = dir / ("dst/" + rel);
      // A failed file may have a folder at its destination name, so the check is that no regular
      // file is there, not that nothing is.
      if (errorOf(dir / ("src/" + rel)))
        EXPECT_FALSE(fs::is_regular_file(copy)) << rel;
      else
        EXPECT_EQ(kwtest::TempDir::Read(copy), data) << rel;
    }
    if (row.faults & kFileAtFolderName) {
      // What stood in the way must stay as it was, even with overwriting on.
      EXPECT_EQ(kwtest::TempDir::Read(dir / ("dst/" + b)), "a file");
    }
    EXPECT_EQ(TemporariesIn(dir.path() / "dst"), std::vector<std::string>{});
    ::chmod((dir / "src/c/locked.txt").c_str(), 0644);
  }
}

TEST(FileCopyJob, CancelOnWorkersStopsSoonAndLeavesNoPartialFileNorThread) {
  struct Row {
    const char* what;
    int afterFiles;       // Cancel from the text of that many copied files
    uint64_t afterBytes;  // or from an event handled once that much is copied
  } rows[] = {
      {"Cancel from a progress text", 3, 0},
      {"Cancel from a handled event", 0, 5u << 20},
  };
  constexpr int kFiles = 32;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    kwtest::TempDir dir;
    // Two blocks each, so that workers are in the middle of files when Cancel comes; every
    // fourth one replaces an older copy through a temporary.
    std::vector<std::string> data;
    for (int i = 0; i < kFiles; ++i) {
      data.push_back(Pattern((1u << 20) + 4096, i));
      // Numbering from 100 to 131 gives every name the same length.
      dir.Write("src/f" + std::to_string(100 + i) + ".bin", data.back());
      if (i % 4 == 1) dir.Write("dst/f" + std::to_string(100 + i) + ".bin", "old");
    }
    kwtest::FakeShell shell;
    int abort = 0;
    int succeeded = 0;
    bool copying = false;
    CopyJob job;
    TreeJob(job, dir);
    job.m_bOverwrite = 1;
    job.m_pAbortFlag = &abort;
    job.onText = [&](const std::string& text) {
      // Until the first "Copying" text the hook leaves the shell idle; from then on it supplies
      // one event at a time.
      if (text.rfind("Copying ", 0) != 0 && !copying) return;  // the scan pumps all it is given
      copying = true;
      shell.waiting = 1;
      // The flag is raised from inside the text of the third success, so no further pair may be
      // shown after it.
      if (text == "Copy successful" && ++succeeded == row.afterFiles) abort = 1;
    };
    shell.onPump = [&] {
      if (copying) shell.waiting = 1;  // another event for each pump of the copy
      // 5 MiB is slightly less than five whole files, so with 32 files most of the work is still
      // ahead.
      if (row.afterBytes && job.m_nBytesCopied >= row.afterBytes) abort = 1;
    };
    const size_t threadsBefore = ThreadsOfThisProcess();
    EXPECT_EQ(job.Run(), 5);
    EXPECT_EQ(ThreadsOfThisProcess(), threadsBefore);

    // Pairs in the list's order up to the file Cancel stopped at, then the end.
    ASSERT_GE(job.texts.size(), 4u);
    EXPECT_EQ(job.texts.back(), "End copying files");
    // Leaves out the start and end texts and counts two for each file: 8 texts mean 3 pairs.
    const size_t pairs = (job.texts.size() - 2) / 2;
    // The one file that may be shown as failed is the one in the error path. With an empty error
    // path each pair is expected to end in success.
    const Texts expected = PairsInListOrder(job.m_fileArray, [&](const std::string& path) {
      return !job.m_strErrorPath.empty() && path == job.m_strErrorPath;
    });
    ASSERT_LE(2 * pairs + 1, expected.size());
    // The start text and the pairs that were shown are taken from the full expected list, so a gap
    // or a swapped pair fails the comparison.
    Texts shown(expected.begin(), expected.begin() + std::ptrdiff_t(2 * pairs + 1));
    shown.push_back("End copying files");
    EXPECT_EQ(job.texts, shown);
    if (row.afterFiles) {
      // Cancelling from a text falls between two files as far as the report goes, so the count is
      // exact and no file is named as failed.
      EXPECT_EQ(pairs, size_t(row.afterFiles));
      EXPECT_EQ(job.m_strErrorPath, "");
    }

    // Every file there is whole, or the older copy it was to replace; not all were reached.
    EXPECT_EQ(TemporariesIn(dir.path() / "dst"), std::vector<std::string>{});
    // Workers may finish files that were not yet reported, so this number can be higher than the
    // number of pairs.
    int whole = 0;
    for (int i = 0; i < kFiles; ++i) {
      const std::string name = "f" + std::to_string(100 + i) + ".bin";
      const std::string copy = dir / ("dst/" + name);
      // A file counts as reported when its text was shown and it is not the one Cancel stopped at.
      // Such a file must be there in full.
      const bool reported = job.Said("Copying \"" + (dir / ("src/" + name)) + "\"") &&
                            job.m_strErrorPath != dir / ("src/" + name);
      if (!fs::exists(copy)) {
        EXPECT_FALSE(reported) << name;
        continue;
      }
      const std::string got = kwtest::TempDir::Read(copy);
      if (got == data[size_t(i)])
        ++whole;
      else
        EXPECT_TRUE(!reported && i % 4 == 1 && got == "old") << name << " is a partial copy";
    }
    EXPECT_LT(whole, kFiles);
  }
}
