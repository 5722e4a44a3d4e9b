// The writer's drives: scanning writers made and dropped one after another beside burns to a
// pseudo-drive (libburn's scan thread outlives the call that starts it and refuses every drive
// operation until its result is collected), and burns that end "completed" only when the
// pseudo-drive's file reads back as the layout.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include <gtest/gtest.h>

#include "platform/disc/DiscWriter.h"
#include "tests/common/GuiTest.h"

namespace fs = std::filesystem;

namespace {

// The code stays -1 when the program could not be started or did not exit normally, so a check
// against 0 fails in those cases too.
struct SRun {
  int code = -1;
  std::string output;
};

// The shell runs the command with error output joined to standard output. The pipe is read to its
// end before pclose, which waits for the program and gives its status.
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

// Within single quotes the shell takes all but the quote itself literally, so a quote closes the
// string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string Quoted(const fs::path& p) {
  std::string out = "'";
  for (char c : p.string()) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

bool HaveXorriso() { return RunProgram("command -v xorriso").code == 0; }

void WriteFile(const fs::path& p, const std::string& data) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << data;
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

std::string RandomBytes(std::size_t size, unsigned seed) {
  std::string data(size, '\0');
  // The standard fixes this generator's sequence, so the same seed gives the same bytes on each
  // run.
  std::mt19937 rng(seed);
  for (char& c : data) c = char(rng());
  return data;
}

// Process id and test name make the path, so a second TempFolder alive in the same test would wipe
// the first one's files.
class TempFolder {
 public:
  TempFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = fs::temp_directory_path() / ("kwdrive_" + std::to_string(::getpid()) + "_" + info->name());
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempFolder() {
    // The error code overload keeps a failed removal from throwing out of the destructor, which
    // would end the whole test program.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  fs::path operator/(const std::string& rel) const { return path_ / rel; }

 private:
  fs::path path_;
};

class CBurnEnd : public platform::CDiscWriterEvents {
 public:
  void OnWriteCompleted() override { completed = true; }
  void OnWriteError(long, long, const std::string& text, const std::string&) override { error = text; }
  // An error counts by its text; the waiting loop in Burn relies on one of the two being set.
  bool Ended() const { return completed || !error.empty(); }
  bool completed = false;
  std::string error;
};

// The files below root as "name=size:hash" lines, sorted.
std::vector<std::string> FilesBelow(const fs::path& root) {
  // Paths are taken relative to root so that trees in different places compare equal. Empty
  // folders leave no line. The hash need only agree within one run, as both lists are made by the
  // same process.
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    const std::string data = ReadFile(e.path());
    out.push_back(e.path().lexically_relative(root).string() + "=" + std::to_string(data.size()) + ":" +
                  std::to_string(std::hash<std::string>{}(data)));
  }
  std::sort(out.begin(), out.end());
  return out;
}

struct SBurn {
  bool selected = false, completed = false;
  std::string error;
};

// Burns the tree to the pseudo-drive at image through a writer that does not scan.
SBurn Burn(const fs::path& root, const std::string& image) {
  SBurn result;
  // Declared before the writer, so it is destroyed after it: the early returns below leave the
  // writer still pointing at it.
  CBurnEnd end;
  auto writer = platform::CreateDiscWriter({"stdio:" + image}, false);
  if (!writer) return result;
  writer->SetEventTarget(&end);
  writer->Initialize();
  EXPECT_TRUE(writer->AddFiles("\\", (root / "*.*").string())) << writer->GetLastError();
  // Without a scan the address passed in is the sole drive, hence index 0.
  result.selected = writer->SelectDrive(0);
  if (!result.selected) {
    result.error = writer->GetLastError();
    return result;
  }
  writer->SetVolumeId("DRIVE_TEST");
  if (!writer->StartWrite()) {
    result.error = writer->GetLastError();
    return result;
  }
  // StartWrite only begins the burn; its outcome arrives through the events, for which this allows
  // up to a minute. By then the writer must no longer be busy.
  EXPECT_TRUE(kwtest::WaitFor([&] { return end.Ended(); }, std::chrono::seconds(60)));
  EXPECT_FALSE(writer->IsBusy());
  result.completed = end.completed;
  result.error = end.error;
  writer->SetEventTarget(nullptr);
  return result;
}

}  // namespace

// Even rounds drop their writer at once and odd rounds question theirs. Burns come in rounds 0,
// 12, 24, 36 and 48, all even, so each one directly follows a writer dropped without being asked
// for its drives.
TEST(DiscDrives, ScanningWritersComeAndGoWhilePseudoDrivesBurn) {
  KW_REQUIRE_DISPLAY();
  TempFolder tmp;
  WriteFile(tmp / "root/a.txt", "a");
  WriteFile(tmp / "root/sub/movie.avi", RandomBytes(300 << 10, 7));
  const std::vector<std::string> files = FilesBelow(tmp / "root");
  long scanned = -1;
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string extra = "stdio:" + (tmp / ("extra" + std::to_string(round) + ".img")).string();
    {
      auto writer = platform::CreateDiscWriter({extra}, true);
      ASSERT_NE(writer, nullptr);
      // Every other writer goes while its scan may still run; the rest list what it found.
      if (round % 2 == 1) {
        // The count includes the extra address: with two real drives it is 3, the extra sits at
        // index 2 and scanned becomes 2. The first odd round sets that number and later ones must
        // match it.
        const long count = writer->GetDriveCount();
        ASSERT_GE(count, 1);
        EXPECT_EQ(writer->GetDriveName(count - 1), extra) << "the extra address comes last";
        EXPECT_EQ(writer->GetDriveScanError(), "");
        if (scanned < 0) scanned = count - 1;
        EXPECT_EQ(count - 1, scanned) << "every scan finds the same drives";
      }
    }
    // A burn after a writer that went mid-scan: libburn refuses the write while that scan is
    // not collected, which once ended "completed" with nothing written.
    if (round % 12 == 0) {
      const std::string image = (tmp / ("burn" + std::to_string(round) + ".img")).string();
      const SBurn burn = Burn(tmp / "root", image);
      ASSERT_TRUE(burn.completed) << burn.error;
      // An ISO image starts with 32 KiB of system area before its first volume descriptor, so a
      // file no larger than that holds no layout.
      ASSERT_GT(fs::file_size(image), 32u << 10);
      if (HaveXorriso()) {
        const fs::path back = tmp / ("back" + std::to_string(round));
        ASSERT_EQ(RunProgram("xorriso -osirrox on -indev " + Quoted(image) + " -extract / " + Quoted(back)).code, 0);
        EXPECT_EQ(FilesBelow(back), files);
      }
    }
  }
}

TEST(DiscDrives, AScanThatCannotRunSaysWhyAndKeepsThePseudoDrives) {
  KW_REQUIRE_DISPLAY();
  TempFolder tmp;
  // libburn scans only while no drive is in use.
  auto holder = platform::CreateDiscWriter({"stdio:" + (tmp / "held.img").string()}, false);
  // Selecting the drive is what puts it in use. The writer made below then cannot scan, and its
  // list must hold just the extra address at index 0, with a reason for the failed scan.
  ASSERT_TRUE(holder->SelectDrive(0)) << holder->GetLastError();
  const std::string extra = "stdio:" + (tmp / "extra.img").string();
  auto writer = platform::CreateDiscWriter({extra}, true);
  ASSERT_EQ(writer->GetDriveCount(), 1);
  EXPECT_EQ(writer->GetDriveName(0), extra);
  EXPECT_NE(writer->GetDriveScanError(), "");
  holder.reset();
  // With the drive free again, the next writer's scan runs.
  writer.reset();
  auto next = platform::CreateDiscWriter({extra}, true);
  // At least one, not exactly one, because a scan that runs may add the machine's real drives.
  EXPECT_GE(next->GetDriveCount(), 1);
  EXPECT_EQ(next->GetDriveScanError(), "");
}

TEST(DiscDrives, APseudoDriveBurnCompletesOnlyWhenItsFileReadsBack) {
  KW_REQUIRE_DISPLAY();
  TempFolder tmp;
  WriteFile(tmp / "root/readme.txt", "read me");
  WriteFile(tmp / "root/Kivra/Images/back.png", RandomBytes(700 << 10, 11));
  const std::vector<std::string> files = FilesBelow(tmp / "root");
  // At 2 MiB the old content is larger than the 700 KiB or so of files burned over it, and it is
  // random, so leftovers cannot pass for the new tree.
  const std::string older = RandomBytes(2 << 20, 13);
  struct Case {
    const char* name;
    // Called right before the case's burn, so each case sets up its own path.
    std::function<std::string()> prepare;  // the image's path
    bool completes;
  } cases[] = {
      {"an existing image file", [&] {
         WriteFile(tmp / "existing.img", older);
         return (tmp / "existing.img").string();
       }, true},
      {"a missing image file", [&] { return (tmp / "new/missing.img").string(); }, true},
      {"a folder in the image's place", [&] {
         fs::create_directories(tmp / "folder.img");
         return (tmp / "folder.img").string();
       }, false},
      {"a folder that does not exist", [&] { return (tmp / "nowhere/at/all.img").string(); }, false},
  };
  // With this folder present, the missing image lacks only its file, while the last case lacks the
  // folders as well.
  fs::create_directories(tmp / "new");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string image = c.prepare();
    const SBurn burn = Burn(tmp / "root", image);
    EXPECT_EQ(burn.completed, c.completes) << burn.error;
    if (!c.completes) {
      EXPECT_NE(burn.error, "") << "a failed burn says why";
      continue;
    }
    if (!HaveXorriso()) continue;
    // The image's file name keeps the extracted trees apart, as in "back of existing.img".
    const fs::path back = tmp / ("back of " + fs::path(image).filename().string());
    const SRun extract = RunProgram("xorriso -osirrox on -indev " + Quoted(image) + " -extract / " + Quoted(back));
    ASSERT_EQ(extract.code, 0) << extract.output;
    EXPECT_EQ(FilesBelow(back), files);
    // The volume id set in Burn must have reached the image's primary volume descriptor, which
    // this command prints.
    EXPECT_NE(RunProgram("xorriso -indev " + Quoted(image) + " -pvd_info").output.find("DRIVE_TEST"),
              std::string::npos);
  }
}
