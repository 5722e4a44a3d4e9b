// ISO images of awkward trees, read back by every reader at hand: xorriso (Rock Ridge and,
// without it, Joliet), bsdtar and 7z, each compared with the tree on disk.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include <gtest/gtest.h>

#include "platform/disc/DiscWriter.h"

namespace fs = std::filesystem;

namespace {

struct SRun {
  // Only a normal exit replaces the -1, so a program killed by a signal never looks like a
  // success.
  int code = -1;
  std::string output;
};

// Joining error output to the result lets a failed assertion print what the program complained
// about.
SRun RunProgram(const std::string& command) {
  SRun r;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, p)) r.output += buffer;
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// The names in these tests hold spaces, quotes and dollar signs, and the commands pass through a
// shell. Single quotes stop expansion, and a quote in the path is written as '\'' so that the
// string resumes after it.
std::string Quoted(const fs::path& p) {
  std::string out = "'";
  for (char c : p.string()) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The shell's own lookup answers this without starting the program. The name goes in unquoted, so
// it must be a plain word.
bool Have(const char* program) {
  return RunProgram(std::string("command -v ") + program).code == 0;
}

class TempFolder {
 public:
  TempFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = fs::temp_directory_path() / ("kwdisc_" + std::to_string(::getpid()) + "_" + info->name());
    // Clears what an earlier process with the same id may have left, so a test starts from an
    // empty folder.
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& Path() const { return path_; }
  fs::path operator/(const std::string& rel) const { return path_ / rel; }

 private:
  fs::path path_;
};

void WriteFile(const fs::path& p, const std::string& data) {
  // An ofstream does not create folders, so the parents are made first. The temporary stream below
  // closes at the end of its statement, leaving the file complete on return.
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << data;
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// A tree as "d name" / "f name=content" lines, sorted; links read as what they point to.
std::vector<std::string> TreeOf(const fs::path& root) {
  std::vector<std::string> out;
  // Following links lists a linked folder's content under the link's name. A reader that restores
  // links and one that writes copies therefore give the same lines.
  const auto options = fs::directory_options::follow_directory_symlink;
  for (auto it = fs::recursive_directory_iterator(root, options); it != fs::recursive_directory_iterator(); ++it) {
    const std::string rel = it->path().lexically_relative(root).string();
    if (it->is_directory()) out.push_back("d " + rel);
    else out.push_back("f " + rel + "=" + ReadFile(it->path()));
  }
  std::sort(out.begin(), out.end());
  return out;
}

const std::string kLongName = std::string(150, 'L') + ".txt";
// Twelve levels, beyond the eight that plain ISO 9660 allows for folders.
const std::string kDeep = "1/2/3/4/5/6/7/8/9/10/11/12";

// Names a project may hold, and what a Windows reader (Joliet) shows for the changed ones.
struct SName {
  // An empty joliet means that Windows readers see the name unchanged.
  std::string name, joliet;
};
const std::vector<SName> kNames = {
    {"plain.txt", ""},
    {"Caf\u00e9 \u00fcn\u00ef \u65e5\u672c.txt", ""},
    {"Case.txt", ""},
    {"case.txt", ""},
    {"$(x) `y` 'q' & !.txt", ""},
    {"\"<t>|pipe\".txt", ""},
    {"star*quest?.txt", "star_quest_.txt"},
    {"colon:semi;.txt", "colon_semi_.txt"},
    {"a\\b.txt", "a_b.txt"},
    {kLongName, std::string(100, 'L') + ".txt"},
};

// The tree every test lays out: the names above, a deep folder, empty folders and links that
// stay inside.
void MakeTree(const fs::path& root) {
  // The content repeats the original name, so a file can still be recognised after a reader shows
  // it under another one.
  for (const SName& n : kNames) WriteFile(root / n.name, "data of " + n.name);
  WriteFile(root / kDeep / "deep.txt", "deep");
  fs::create_directories(root / "empty");
  fs::create_directories(root / "nested/empty inside");
  fs::create_symlink("plain.txt", root / "link to plain.txt");
  // The target is relative to the link's own folder. Through this link deep.txt shows up a second
  // time, as "linked folder/4/5/6/7/8/9/10/11/12/deep.txt", which the file count in the first test
  // allows for.
  fs::create_symlink("1/2/3", root / "linked folder");
  // Two names that Joliet converts alike: one keeps the name, the other gets one made up.
  WriteFile(root / "clash/x*.txt", "data of x*.txt");
  WriteFile(root / "clash/x?.txt", "data of x?.txt");
}

// What one tree has that the other lacks, for readable failures ("-" expected, "+" found).
std::vector<std::string> Differences(const std::vector<std::string>& found,
                                     const std::vector<std::string>& expected) {
  // Order does not matter and an empty result means that both hold the same lines. A file that
  // came back under another name gives two lines: "- f a.txt=data" and "+ f b.txt=data".
  std::vector<std::string> out;
  for (const std::string& e : expected)
    if (std::find(found.begin(), found.end(), e) == found.end()) out.push_back("- " + e);
  for (const std::string& f : found)
    if (std::find(expected.begin(), expected.end(), f) == expected.end()) out.push_back("+ " + f);
  return out;
}

// The ISO's mode for the umask, as the process sees it.
mode_t CurrentUmask() {
  // The mask can only be read by setting it, so it is zero for a moment and then put back. It
  // belongs to the whole process, so no other thread should create files in between.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

class CRecorder : public platform::CDiscWriterEvents {
 public:
  void OnNameChanged(const std::string& discPath, const std::string& view, const std::string& shown,
                     bool leftOut) override {
    // Stored as in "Joliet:star_quest_.txt", under the path on the disc; a second report for the
    // same path would replace the first.
    renamed[discPath] = view + ":" + shown;
  }
  void OnIsoFileWritten(const std::string& name, long number, long size) override {
    files.push_back(name);
    numbers.push_back(number);
  }
  void OnPercent(short percent) override { percents.push_back(percent); }
  void OnImageProgress(const std::string&, long, long, long percent) override { lastImagePercent = percent; }
  void OnFilesAdded(const std::string&, const std::string&, bool ok) override { added.push_back(ok); }
  void OnLinkFound(const std::string& discPath, const std::string&, const std::string&, bool* include) override {
    // The link is recorded even when it is then dropped. For other links *include keeps the value
    // the writer passed in.
    links.push_back(discPath);
    if (discPath == dropLink) *include = false;
  }
  std::map<std::string, std::string> renamed;
  std::vector<std::string> files, links;
  std::vector<long> numbers;
  std::vector<short> percents;
  std::vector<bool> added;
  // Starts at -1 so that no report at all differs from a report of 0 percent.
  long lastImagePercent = -1;
  std::string dropLink;
};

}  // namespace

// The source tree read from disk is the measure for all four extractions. The Rock Ridge readers
// must match it exactly; for the Joliet readers the expected lines are first rewritten with the
// Windows names.
TEST(IsoImage, EveryReaderGetsTheTreeBack) {
  for (const char* program : {"xorriso", "bsdtar", "7z"})
    if (!Have(program)) GTEST_SKIP() << program << " missing (scripts/setup installs it)";
  TempFolder tmp;
  const fs::path root = tmp / "root";
  MakeTree(root);
  // Declared before the writer so that it outlives it, since the writer is never detached from it.
  CRecorder events;
  auto writer = platform::CreateDiscWriter({}, false);
  writer->SetEventTarget(&events);
  writer->Initialize();
  ASSERT_TRUE(writer->AddFiles("\\", (root / "*.*").string())) << writer->GetLastError();
  // The image lies beside root, not in it, so it cannot become part of its own layout.
  const fs::path image = tmp / "image.iso";
  ASSERT_TRUE(writer->WriteIsoImage(image.string())) << writer->GetLastError();

  const std::vector<std::string> expected = TreeOf(root);
  // Rock Ridge: xorriso and libarchive see every name as it is, at any depth.
  ASSERT_EQ(RunProgram("xorriso -osirrox on -indev " + Quoted(image) + " -extract / " + Quoted(tmp / "rr")).code, 0);
  EXPECT_EQ(Differences(TreeOf(tmp / "rr"), expected), std::vector<std::string>{});
  // bsdtar changes into the -C folder and does not create it.
  fs::create_directories(tmp / "bsdtar");
  ASSERT_EQ(RunProgram("bsdtar -xf " + Quoted(image) + " -C " + Quoted(tmp / "bsdtar")).code, 0);
  EXPECT_EQ(Differences(TreeOf(tmp / "bsdtar"), expected), std::vector<std::string>{});

  // Joliet: 7z and xorriso without Rock Ridge see the Windows names, and only the changed ones
  // differ; each change is in the notes and was announced.
  std::vector<std::string> joliet = expected;
  for (const SName& n : kNames) {
    if (n.joliet.empty()) continue;
    // The whole line is swapped, content included, so the renamed entry must still hold the data
    // of the original file.
    std::replace(joliet.begin(), joliet.end(), "f " + n.name + "=data of " + n.name,
                 "f " + n.joliet + "=data of " + n.name);
    EXPECT_EQ(events.renamed[n.name], "Joliet:" + n.joliet) << n.name;
    const auto notes = writer->GetNotes();
    EXPECT_NE(std::find(notes.begin(), notes.end(),
                        "\"" + n.name + "\" is named \"" + n.joliet +
                            "\" for Windows (Joliet names are shorter and hold none of \\ / : * ? ;)."),
              notes.end())
        << n.name;
  }
  // Which numbered name each of the two gets is left open, so they leave the expected list here
  // and withoutNumbered checks them by content instead.
  std::erase(joliet, "f clash/x*.txt=data of x*.txt");
  std::erase(joliet, "f clash/x?.txt=data of x?.txt");
  std::sort(joliet.begin(), joliet.end());
  EXPECT_EQ(events.renamed["clash/x*.txt"], "Joliet:");
  EXPECT_EQ(events.renamed["clash/x?.txt"], "Joliet:");
  const auto notes = writer->GetNotes();
  // Both directions are checked, because each of the two files needs a note that names the other.
  for (const auto& [one, other] : {std::pair{"x*.txt", "x?.txt"}, std::pair{"x?.txt", "x*.txt"}})
    EXPECT_NE(std::find(notes.begin(), notes.end(),
                        "\"clash/" + std::string(one) + "\" has a numbered name for Windows, as \"clash/" +
                            other + "\" would be named \"x_.txt\" there too."),
              notes.end())
        << one;
  // Four names from the table change and two clash. A lookup above would add a missing entry, but
  // its own comparison would already have failed.
  EXPECT_EQ(events.renamed.size(), 6u);
  // The numbered names hold the two files.
  const auto withoutNumbered = [](std::vector<std::string> tree) {
    // For each of the two contents one line must start with "f clash/x_" and end with that
    // content, and it is taken out. A file missing or present twice thus fails, here or in the
    // comparison that follows.
    for (const char* data : {"=data of x*.txt", "=data of x?.txt"}) {
      const auto made = std::find_if(tree.begin(), tree.end(), [data](const std::string& line) {
        return line.rfind("f clash/x_", 0) == 0 && line.ends_with(data);
      });
      EXPECT_NE(made, tree.end()) << data;
      if (made != tree.end()) tree.erase(made);
    }
    return tree;
  };
  // With -y the program answers its own questions, so the test cannot hang on a prompt.
  const SRun seven = RunProgram("7z x -y -o" + Quoted(tmp / "7z") + " " + Quoted(image));
  ASSERT_EQ(seven.code, 0) << seven.output;
  EXPECT_EQ(Differences(withoutNumbered(TreeOf(tmp / "7z")), joliet), std::vector<std::string>{});
  ASSERT_EQ(RunProgram("xorriso -osirrox on -read_fs norock -indev " + Quoted(image) + " -extract / " +
                       Quoted(tmp / "joliet")).code, 0);
  EXPECT_EQ(Differences(withoutNumbered(TreeOf(tmp / "joliet")), joliet), std::vector<std::string>{});

  // Each file's data went in once, numbered in order, and the progress ran from 0 to 100.
  const long fileCount = std::count_if(expected.begin(), expected.end(), [](const std::string& s) { return s[0] == 'f'; });
  // The tree lists "link to plain.txt" and the deep.txt seen through "linked folder" as files of
  // their own, though their data is written with the files they lead to.
  EXPECT_EQ(long(events.files.size()), fileCount - 2) << "a link and its file share their data";
  for (std::size_t i = 0; i < events.numbers.size(); ++i) EXPECT_EQ(events.numbers[i], long(i + 1));
  // Stops here when nothing was reported, as front and back need a non-empty vector.
  ASSERT_FALSE(events.percents.empty());
  EXPECT_EQ(events.percents.front(), 0);
  EXPECT_EQ(events.percents.back(), 100);
  EXPECT_EQ(events.lastImagePercent, 100);
  EXPECT_EQ(events.links, (std::vector<std::string>{"link to plain.txt", "linked folder"}));
}

TEST(IsoImage, ALinkAndItsFileShareOneCopyOfTheData) {
  TempFolder tmp;
  std::string data(2 << 20, '\0');
  std::mt19937 rng(3);
  for (char& c : data) c = char(rng());
  WriteFile(tmp / "one/movie.avi", data);
  WriteFile(tmp / "two/movie.avi", data);
  fs::create_symlink("movie.avi", tmp / "two/again.avi");
  std::uintmax_t sizes[2];
  // Lays out the movie alone, then the movie with a link to it. The second image replaces the
  // first at the same path, so each size is taken before the next round.
  for (int i = 0; i < 2; ++i) {
    auto writer = platform::CreateDiscWriter({}, false);
    writer->Initialize();
    ASSERT_TRUE(writer->AddFiles("\\", (tmp / (i ? "two" : "one") / "*.*").string()));
    ASSERT_TRUE(writer->WriteIsoImage((tmp / "image.iso").string()));
    sizes[i] = fs::file_size(tmp / "image.iso");
  }
  // A second copy would add 2 MiB; 64 KiB leaves room for the extra directory entry and rounding.
  EXPECT_LT(sizes[1], sizes[0] + 64 * 1024);
}

TEST(IsoImage, LinksThatCannotBeLaidOutAreRefusedByName) {
  struct Case {
    const char* link;
    const char* target;
    // Only the start is compared, so a message may go on with a path that differs from run to run.
    std::string error;  // the start of GetLastError
  } cases[] = {
      {"out.txt", "../outside.txt", "The link \"out.txt\" points to \""},
      {"sub/back", "..", "The link \"sub/back\" points to a folder that holds it"},
      {"sub/gone", "nothing.txt", "The link \"sub/gone\" points to \"nothing.txt\", which does not exist."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    TempFolder tmp;
    // This file exists, so the link to it is refused for leading out of root and not for a missing
    // target.
    WriteFile(tmp / "outside.txt", "secret");
    WriteFile(tmp / "root/sub/file.txt", "f");
    // Targets are resolved from the link's folder: ".." in sub/back is root, which holds sub and
    // would repeat without end if followed.
    fs::create_symlink(c.target, tmp / "root" / c.link);
    CRecorder events;
    auto writer = platform::CreateDiscWriter({}, false);
    writer->SetEventTarget(&events);
    writer->Initialize();
    EXPECT_FALSE(writer->AddFiles("\\", (tmp / "root/*.*").string()));
    EXPECT_EQ(writer->GetLastError().substr(0, c.error.size()), c.error) << writer->GetLastError();
    EXPECT_EQ(events.added, std::vector<bool>{false});
  }
  // A handler may leave a link out; the rest is laid out.
  TempFolder tmp;
  WriteFile(tmp / "root/file.txt", "f");
  fs::create_symlink("file.txt", tmp / "root/copy.txt");
  CRecorder events;
  // The recorder clears *include for this path, so AddFiles must succeed and the image must hold
  // file.txt alone.
  events.dropLink = "copy.txt";
  auto writer = platform::CreateDiscWriter({}, false);
  writer->SetEventTarget(&events);
  writer->Initialize();
  ASSERT_TRUE(writer->AddFiles("\\", (tmp / "root/*.*").string()));
  ASSERT_TRUE(writer->WriteIsoImage((tmp / "image.iso").string()));
  if (!Have("xorriso")) return;
  ASSERT_EQ(RunProgram("xorriso -osirrox on -indev " + Quoted(tmp / "image.iso") + " -extract / " + Quoted(tmp / "back")).code, 0);
  EXPECT_EQ(TreeOf(tmp / "back"), std::vector<std::string>{"f file.txt=f"});
}

TEST(IsoImage, TheFileTakesTheUsualModeOfANewFile) {
  TempFolder tmp;
  WriteFile(tmp / "root/a.txt", "a");
  const mode_t saved = CurrentUmask();
  for (const mode_t mask : {mode_t(022), mode_t(077), mode_t(002)}) {
    ::umask(mask);
    auto writer = platform::CreateDiscWriter({}, false);
    writer->Initialize();
    ASSERT_TRUE(writer->AddFiles("\\", (tmp / "root/*.*").string()));
    // The mask appears in decimal, so 022 gives mask18.iso. A new name each time matters because
    // an existing file could carry over its mode.
    const fs::path image = tmp / ("mask" + std::to_string(mask) + ".iso");
    // The result is kept and the old mask restored before it is asserted, since a failing ASSERT
    // leaves the test at once and later tests would inherit the changed mask.
    const bool written = writer->WriteIsoImage(image.string());
    ::umask(saved);
    ASSERT_TRUE(written) << writer->GetLastError();
    struct stat st;
    ASSERT_EQ(::stat(image.c_str(), &st), 0);
    // The usual 0666 less the mask: 022 gives 0644, 077 gives 0600 and 002 gives 0664.
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << std::oct << mask;
  }
}

TEST(IsoImage, AFullDiskLeavesTheOlderImageAndNoPartOfTheNewOne) {
  TempFolder tmp;
  std::string data(3 << 20, '\0');
  std::mt19937 rng(5);
  for (char& c : data) c = char(rng());
  WriteFile(tmp / "root/movie.avi", data);
  WriteFile(tmp / "out/show.iso", "older image");
  auto writer = platform::CreateDiscWriter({}, false);
  writer->Initialize();
  ASSERT_TRUE(writer->AddFiles("\\", (tmp / "root/*.*").string()));
  // A file-size limit makes the write fail as a full disk would.
  std::signal(SIGXFSZ, SIG_IGN);
  // With the signal ignored, a write past the limit fails with EFBIG instead of ending the
  // process. That error's text is the "File too large" looked for below.
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  // One MiB against 3 MiB of data makes the write fail partway. Only the soft limit drops; with
  // the hard limit untouched, an ordinary user can raise it again.
  small.rlim_cur = 1 << 20;
  setrlimit(RLIMIT_FSIZE, &small);
  const bool written = writer->WriteIsoImage((tmp / "out/show.iso").string());
  // Restored before the checks, because the limit holds for any file this process writes.
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_FALSE(written);
  EXPECT_NE(writer->GetLastError().find("File too large"), std::string::npos) << writer->GetLastError();
  EXPECT_EQ(ReadFile(tmp / "out/show.iso"), "older image");
  std::vector<std::string> left;
  // Listing the folder would reveal a partial or temporary file left beside the older image.
  for (const auto& e : fs::directory_iterator(tmp / "out")) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"show.iso"});
}
