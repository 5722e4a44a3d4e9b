/*
 * Checks folder scans, the entries they produce and the path helpers around them against real
 * files in a temporary folder. The scan tests build a small tree, run AddDirectory and compare the
 * names in list order, since that order is part of the result. The abort test also needs a fake
 * shell whose pump sets the flag in the middle of a scan. The remaining tests take single entries
 * through metadata, CRC and checksum passes, and check path shortening, folder creation, renaming
 * and time clamping.
 */
#include <filesystem>
#include <random>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include "foundation/FileEntry.h"
#include "tests/foundation/FileTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Keeps the list order, so comparing the result checks the order of entries as well as their
// presence.
std::vector<std::string> Names(const CFileEntryArray& a) {
  std::vector<std::string> out;
  for (int i = 0; i < a.GetSize(); ++i) out.push_back(a.GetAt(i).GetFileName());
  return out;
}

}  // namespace

TEST(FolderScan, SubFoldersComeBeforeEachFoldersFiles) {
  kwtest::TempDir dir;
  dir.Write("a.txt", "1");
  dir.Write("sub/b.txt", "22");
  dir.Write("sub/deep/c.txt", "333");
  CFileEntryArray a;
  std::atomic<int> found = 0;
  // Two trailing separators still scan the folder itself.
  EXPECT_EQ(a.AddDirectory(dir.str() + "//", "*.txt", true, 0, true, nullptr, &found), 5);
  // Folders count too: sub and deep plus three text files make 5.
  EXPECT_EQ(found, 5);
  EXPECT_EQ(Names(a), (std::vector<std::string>{"sub", "deep", "c.txt", "b.txt", "a.txt"}));
  EXPECT_EQ(a.GetAt(2).GetFilePath(), dir.str() + "/sub/deep/c.txt");
  EXPECT_EQ(a.GetAt(2).m_nSize, 3u);
  EXPECT_TRUE(a.GetAt(0).IsFolder());

  CFileEntryArray flat;
  // Without recursion and without folder entries just the one file at the top is left.
  EXPECT_EQ(flat.AddDirectory(dir.str(), "*.txt", false, 0, false, nullptr, nullptr), 1);
  EXPECT_EQ(Names(flat), std::vector<std::string>{"a.txt"});
}

TEST(FolderScan, MaskAppliesToFilesOnly) {
  kwtest::TempDir dir;
  dir.Write("README", "x");
  dir.Write("pic.PNG", "x");
  dir.Write("note.txt", "x");
  // The folder's name ends in .txt on purpose: a mask applied to folders would treat it
  // differently from inner.png inside it.
  dir.Write("img.txt/inner.png", "x");
  CFileEntryArray none;
  none.AddDirectory(dir.str(), "*.gif", true, 4, true, nullptr, nullptr);
  // No file matches *.gif, yet the folder is listed, because the mask does not decide about
  // folders.
  EXPECT_EQ(Names(none), std::vector<std::string>{"img.txt"});

  CFileEntryArray png;
  png.AddDirectory(dir.str(), "*.png", true, 4, false, nullptr, nullptr);
  // The folder is entered although folder entries are off, and pic.PNG shows that the mask ignores
  // case.
  EXPECT_EQ(Names(png), (std::vector<std::string>{"inner.png", "pic.PNG"}));

  CFileEntryArray all;
  all.AddDirectory(dir.str(), "*.*", false, 4, false, nullptr, nullptr);
  // The mask *.* takes README too, which has no dot. Capitals sort before small letters here, so
  // README comes before note.txt.
  EXPECT_EQ(Names(all), (std::vector<std::string>{"README", "note.txt", "pic.PNG"}));
}

TEST(FolderScan, LinksGiveWhatTheyPointToOnceAndNeverLoop) {
  kwtest::TempDir dir;
  dir.Write("root/data/clip.txt", "clip");
  fs::create_symlink("data", dir.path() / "root/linked");        // a linked folder is entered
  fs::create_symlink("data/clip.txt", dir.path() / "root/same.txt");
  fs::create_symlink("..", dir.path() / "root/data/up");          // back into the scan: left out
  fs::create_symlink("gone.txt", dir.path() / "root/dangling");   // leads nowhere: left out
  CFileEntryArray a;
  a.AddDirectory(dir / "root", "*", true, 0, true, nullptr, nullptr);
  std::vector<std::string> paths;
  for (int i = 0; i < a.GetSize(); ++i) {
    // The 6 characters after the temporary folder's path are "/root/", which leaves paths relative
    // to the scanned folder.
    paths.push_back(a.GetAt(i).GetFilePath().substr(dir.str().size() + 6));
    if (!a.GetAt(i).IsFolder()) {
      // 4 is the length of "clip". A link measured by itself would give 13 for same.txt, the
      // length of its target path.
      EXPECT_EQ(a.GetAt(i).m_nSize, 4u) << paths.back();
    }
  }
  // A folder's entries come from the file system in no set order, so the paths are sorted before
  // the comparison.
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(paths, (std::vector<std::string>{"data", "data/clip.txt", "linked", "linked/clip.txt",
                                             "same.txt"}));
}

TEST(FolderScan, UnlistableLinksAreNamed) {
  struct Case {
    const char* name;
    // A relative target is resolved from the folder that holds the link: a/l with ../b leads to
    // root/b, while a/out with ../../outside.txt climbs out of root.
    std::vector<std::pair<std::string, std::string>> links;  // link (in root) -> target
    std::string expected;  // what the message starts with; empty when every link is fine
  } cases[] = {
      {"inside", {{"a/l", "../b"}, {"f", "b/x.txt"}}, ""},
      {"outside", {{"a/out", "../../outside.txt"}}, "The link \"a/out\" points to \""},
      {"dangling", {{"a/none", "missing"}}, "The link \"a/none\" points to \"missing\", which does not exist."},
      {"holds it", {{"a/loop", ".."}}, "The link \"a/loop\" points to a folder that holds it"},
      {"two folders", {{"a/to_b", "../b"}, {"b/to_a", "../a"}}, "The link \"a/to_b/to_a\" points to a folder"},
  };
  for (const Case& c : cases) {
    kwtest::TempDir dir;
    dir.Write("outside.txt", "o");
    dir.Write("root/a/f.txt", "f");
    dir.Write("root/b/x.txt", "x");
    for (const auto& [link, target] : c.links) fs::create_symlink(target, dir.path() / "root" / link);
    const std::string found = FindUnlistableLink(dir / "root");
    // An empty expectation compares the whole message, so an unexpected complaint fails the case.
    // Otherwise just the start is compared, as the rest can contain the temporary path.
    EXPECT_EQ(found.substr(0, c.expected.empty() ? std::string::npos : c.expected.size()), c.expected)
        << c.name << ": " << found;
  }
}

TEST(FolderScan, AbortInADeepFolderSkipsTheFilesOfEveryFolderAbove) {
  kwtest::TempDir dir;
  dir.Write("a.txt", "1");
  dir.Write("sub/b.txt", "1");
  dir.Write("sub/deep/c.txt", "1");
  kwtest::FakeShell shell;
  int abort = 0;
  std::atomic<int> found = 0;
  shell.keepBusy = true;
  // The pump runs the owner's handlers; this one asks to stop once both folders are found.
  shell.onPump = [&] {
    // Sub-folders are scanned before files, so the count is 2 when sub and deep are known and no
    // file is listed yet.
    if (found == 2) abort = 1;
  };
  CFileEntryArray a;
  a.AddDirectory(dir.str(), "*", true, 0, true, &abort, &found);
  // One abort has to stop the file pass of deep, of sub and of the top folder, so none of the
  // three text files appears.
  EXPECT_EQ(Names(a), (std::vector<std::string>{"sub", "deep"}));

  shell.pumped = 0;
  CFileEntryArray quiet;
  // With this set the scan must not pump events at all, even though the fake shell still has some
  // to offer.
  quiet.m_bNoPump = 1;
  quiet.AddDirectory(dir.str(), "*", true, 0, true, nullptr, nullptr);
  EXPECT_EQ(shell.pumped, 0);
}

// Entry 2 is the smallest by size and by path, and entries 1 and 3 are equal in both. Ascending
// codes therefore give 2, 3, 1 and descending ones 3, 1, 2, the newer 3 going before 1 each time.
// Code 0 appends.
TEST(FileEntryArray, SortCodesPutNewEntriesBeforeEqualOnes) {
  struct Case {
    int sortCode;
    std::vector<uint32_t> expected;  // user values in list order
  } cases[] = {{2, {2, 3, 1}}, {3, {3, 1, 2}}, {0, {1, 2, 3}}, {4, {2, 3, 1}}, {5, {3, 1, 2}}};
  for (const Case& c : cases) {
    CFileEntryArray a;
    const std::pair<uint64_t, const char*> adds[] = {{5, "/b"}, {3, "/a"}, {5, "/b"}};
    uint32_t user = 1;
    for (auto [size, path] : adds) {
      CFileEntry e;
      e.m_nSize = size;
      e.m_strPath = path;
      e.m_nUserValue = user++;
      a.AddEntry(e, c.sortCode);
    }
    std::vector<uint32_t> got;
    for (int i = 0; i < a.GetSize(); ++i) got.push_back(a.GetAt(i).m_nUserValue);
    EXPECT_EQ(got, c.expected) << "sort code " << c.sortCode;
  }
}

TEST(FileEntry, PathPartsAndMissingFiles) {
  kwtest::TempDir dir;
  const std::string p = dir.Write("folder/Report.final.TXT", "abc");
  CFileEntry e;
  // All bits set is the starting value of a CRC-32, before any byte has gone in.
  EXPECT_EQ(e.m_nCrc, 0xFFFFFFFFu);
  e.CreateFromPath(p, 7);
  EXPECT_EQ(e.GetFileName(), "Report.final.TXT");
  // The last dot alone splits the name, so the title keeps ".final" and the extension keeps its
  // dot and its case.
  EXPECT_EQ(e.GetFileTitle(), "Report.final");
  EXPECT_EQ(e.GetFileExt(), ".TXT");
  EXPECT_EQ(e.GetFileFolder(), dir.str() + "/folder/");
  EXPECT_EQ(e.m_nUserValue, 7u);

  CFileEntry missing;
  missing.CreateFromPath(dir / "nope", 3);
  // A missing file leaves the path empty, so the parts derived from it are empty as well.
  EXPECT_EQ(missing.m_strPath, "");
  EXPECT_EQ(missing.m_nAttributes, -1);
  EXPECT_EQ(missing.GetFileExt(), "");

  // Sizes are 64-bit.
  const std::string big = dir / "big.bin";
  { std::ofstream(big).close(); }
  // Growing the file by resizing writes no data, so 5 GiB is quick to make. Cut to 32 bits the
  // size would read as 1 GiB.
  fs::resize_file(big, 5ull << 30);
  CFileEntry b;
  b.CreateFromPath(big, 0);
  EXPECT_EQ(b.m_nSize, 5ull << 30);
  CFileStatus st;
  ASSERT_TRUE(GetFileStatusSafe(big, st));
  EXPECT_EQ(st.size, 5ull << 30);
  EXPECT_EQ(st.fullName, big);
  EXPECT_FALSE(GetFileStatusSafe(dir / "nope", st));
  // The failed call has to clear the name that the successful call above left in st.
  EXPECT_EQ(st.fullName, "");
  EXPECT_TRUE(IsExistingFile(big));
  EXPECT_FALSE(IsExistingFile(dir.str()));
}

TEST(FileEntry, CrcAndChecksumPasses) {
  kwtest::TempDir dir;
  std::string data(40001, '\0');
  std::mt19937 rng(1);
  for (char& c : data) c = char(rng());
  CFileEntry e;
  e.CreateFromPath(dir.Write("d.bin", data), 0);
  std::atomic<uint64_t> progress = 0;
  // A limited pass, then the rest: the same CRC as one pass, complemented only at the end.
  const uint32_t partial = e.UpdateCrc32(4095, true, nullptr, &progress);
  // A limit of 4095 ends at 4096 bytes, so the limit is not an exact byte count.
  EXPECT_EQ(e.m_nCrcBytesProcessed, 4096u);
  // A limit of 0 reads on to the end, here the remaining 35905 bytes, and progress adds up over
  // both passes to 40001.
  const uint32_t whole = e.UpdateCrc32(0, false, nullptr, &progress);
  EXPECT_NE(partial, whole);
  EXPECT_EQ(whole, uint32_t(::crc32(0, reinterpret_cast<const Bytef*>(data.data()), data.size())));
  EXPECT_EQ(progress, data.size());
  // Asking again with nothing left to read must give the same value, not complement it a second
  // time.
  EXPECT_EQ(e.UpdateCrc32(0, false, nullptr, nullptr), whole);

  CFileEntry small;
  small.CreateFromPath(dir.Write("s.bin", "abcde"), 0);
  // The bytes are summed as little-endian 32-bit words: "abcd" gives 0x64636261, and the odd byte
  // "e" is added as 0x65.
  EXPECT_EQ(small.UpdateChecksum(0, true, nullptr, nullptr), 0x64636261u + 0x65u);

  CFileEntry gone = small;
  fs::remove(dir / "s.bin");
  // A leftover value shows that a failed read returns 0 rather than the checksum of an earlier
  // pass.
  gone.m_nChecksum = 42;
  EXPECT_EQ(gone.UpdateChecksum(0, true, nullptr, nullptr), 0u);
  EXPECT_TRUE(gone.m_bReadError);
}

// Middle folders give way to "..." while the root and the file name stay. "C:\...\file.txt" is
// exactly 15 characters; with 18 allowed, "a" fits again at 17. Where even the shortest form is
// too long it is returned anyway, as the last case shows with 13 characters for a limit of 12.
TEST(FilePaths, CompactPathForDisplay) {
  struct Case {
    const char* path;
    int max;
    const char* expected;
  } cases[] = {
      {"C:\\a\\b\\c\\d\\file.txt", 15, "C:\\...\\file.txt"},
      {"C:\\a\\b\\c\\d\\file.txt", 18, "C:\\a\\...\\file.txt"},
      {"C:\\a\\b\\c\\d\\file.txt", 40, "C:\\a\\b\\c\\d\\file.txt"},
      {"\\\\server-with-a-long-name", 10, "\\\\server-with-a-long-name"},
      {"\\\\srv\\share\\dir\\sub\\f.txt", 22, "\\\\srv\\share\\...\\f.txt"},
      {"/home/user/projects/demo/media/file.png", 24, "/home/user/.../file.png"},
      {"/home/user/projects/demo/media/file.png", 12, "/.../file.png"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CompactPathForDisplay(c.path, c.max), c.expected) << c.path << " " << c.max;
}

TEST(FilePaths, CreateFolderPathLeavesTheCurrentFolderAlone) {
  kwtest::TempDir dir;
  const auto cwd = fs::current_path();
  // Backslashes work as separators, and one at the end adds no further folder.
  EXPECT_TRUE(CreateFolderPath(dir.str() + "\\x\\y\\z\\"));
  EXPECT_TRUE(fs::is_directory(dir.path() / "x/y/z"));
  EXPECT_EQ(fs::current_path(), cwd);
  EXPECT_TRUE(CreateFolderPath("/"));
  EXPECT_FALSE(CreateFolderPath("relative/path"));
  dir.Write("file", "x");
  // A plain file in the middle of the path cannot hold a folder, so creation has to fail.
  EXPECT_FALSE(CreateFolderPath(dir.str() + "/file/below"));
}

// Renaming to the same name counts as done (0). A missing source or a missing target folder gives
// 2, and a target that exists gives 4. The refused calls leave a.txt where it is, which the change
// of case at the end relies on.
TEST(FilePaths, RenameFileCodes) {
  kwtest::TempDir dir;
  const std::string a = dir.Write("a.txt", "a");
  const std::string b = dir.Write("b.txt", "b");
  EXPECT_EQ(RenameFile(a, a), 0);
  EXPECT_EQ(RenameFile(dir / "missing", dir / "c"), 2);
  EXPECT_EQ(RenameFile(a, b), 4);
  EXPECT_EQ(RenameFile(a, dir / "no/such/dir/c"), 2);
  // A change of case is a real rename on this file system.
  EXPECT_EQ(RenameFile(a, dir / "A.txt"), 0);
  EXPECT_TRUE(fs::exists(dir / "A.txt"));
  EXPECT_FALSE(fs::exists(a));
}

TEST(FilePaths, FileTimesAreClampedTo2037) {
  std::tm tm{};
  // tm_year counts from 1900, so this is June 2100. The clamp changes the year and keeps the
  // month.
  tm.tm_year = 200;
  tm.tm_mon = 5;
  tm.tm_mday = 1;
  tm.tm_isdst = -1;
  std::time_t out = 0;
  FileTimeToCTimeSafe(std::mktime(&tm), out);
  std::tm back{};
  localtime_r(&out, &back);
  EXPECT_EQ(back.tm_year + 1900, 2037);
  EXPECT_EQ(back.tm_mon, 5);
}
