/*
 * Checks which project names are accepted, which folder a name leads to, when two folders overlap,
 * and how a project folder is swapped for a new one. The first three tests compare results with
 * expected values, two of them from tables. The replacement tests share a fixture that writes an
 * old project into a temporary base folder and passes callbacks that fill a temporary folder
 * beside it. They then read the files back to see whether the old or the new project is in place
 * and that nothing else is left.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "settings/ProjectLocation.h"
#include "tests/document/DocTestSupport.h"

namespace fs = std::filesystem;
using kwtest::TempFolder;

namespace {

// A file that cannot be opened yields an empty string, so a missing file fails the comparison with
// its expected text instead of throwing.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// An output stream does not create folders, so the parents are made first. The unnamed stream
// closes at the end of its statement, which puts the text on disk before the next read.
void Write(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

TEST(ProjectNames, NamesThatReachOutsideTheirFolderOrHoldReservedCharactersAreRefused) {
  const struct {
    const char* name;
    NameCheck expected;
  } cases[] = {
      {"", NameCheck::Empty},
      {".", NameCheck::DotsOrBlanks},
      {"..", NameCheck::DotsOrBlanks},
      {"   ", NameCheck::DotsOrBlanks},
      {". .", NameCheck::DotsOrBlanks},
      {"a/b", NameCheck::ReservedCharacter},
      {"a\\b", NameCheck::ReservedCharacter},
      {"../x", NameCheck::ReservedCharacter},
      {"Demo:1", NameCheck::ReservedCharacter},
      {"What?", NameCheck::ReservedCharacter},
      {"say \"hi\"", NameCheck::ReservedCharacter},
      {"a|b", NameCheck::ReservedCharacter},
      {"<x>", NameCheck::ReservedCharacter},
      {"star*", NameCheck::ReservedCharacter},
      {"My Project", NameCheck::Ok},
      {".hidden", NameCheck::Ok},
      {"Demo.", NameCheck::Ok},
      {"Ünïcode ✓", NameCheck::Ok},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckProjectName(c.name), c.expected) << c.name;
}

TEST(ProjectNames, ProjectFolderIsADirectChildOfItsParent) {
  TempFolder base;
  std::string folder;
  // The base path ends in two backslashes here, yet the result must hold one forward slash between
  // parent and name.
  ASSERT_TRUE(ProjectFolderBelow(base.Path() + "\\\\", "Demo", folder));
  EXPECT_EQ(folder, base.Path() + "/Demo");
  EXPECT_FALSE(ProjectFolderBelow(base.Path(), "..", folder));
  // The string still held the path of the successful call, so a refusal has to clear it rather
  // than leave it alone.
  EXPECT_TRUE(folder.empty());
  EXPECT_FALSE(ProjectFolderBelow(base.Path(), "  ", folder));
  EXPECT_FALSE(ProjectFolderBelow("", "Demo", folder));
  // A link of the project's name leads elsewhere: deleting "its" files would delete those.
  TempFolder elsewhere;
  fs::create_directory_symlink(elsewhere.Path(), base / "Linked");
  EXPECT_FALSE(ProjectFolderBelow(base.Path(), "Linked", folder));
}

TEST(ProjectNames, FoldersOverlapWhenEqualOrNestedEitherWay) {
  const struct {
    const char* first;
    const char* second;
    bool overlap;
  } cases[] = {
      {"/p/Demo", "/p/Demo", true},
      {"/p/Demo/", "/p/Demo", true},
      {"\\p\\Demo", "/p/Demo", true},
      {"/p/Demo/CD_Root/Copy", "/p/Demo", true},  // target inside the source
      {"/p", "/p/Demo", true},                    // target holds the source
      {"/p/Demo2", "/p/Demo", false},             // a common prefix is no nesting
      {"/p/Other", "/p/Demo", false},
      {"", "/p/Demo", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FoldersOverlap(c.first, c.second), c.overlap) << c.first << " ~ " << c.second;
}

class FolderReplace : public ::testing::Test {
 protected:
  void SetUp() override {
    old = base / "Demo";
    Write(old + "/Demo.kw6", "old project");
    Write(old + "/CD_Root/Kivra/Images/a.png", "old picture");
  }
  // Only the project folder is left in the base folder: no temporary folder stays behind.
  void ExpectOnlyProjectFolder() {
    // The count is needed besides the name check: with an empty base folder the loop would not run
    // and no name would fail.
    int entries = 0;
    for (const auto& e : fs::directory_iterator(base.Path())) {
      ++entries;
      EXPECT_EQ(e.path().filename(), "Demo");
    }
    EXPECT_EQ(entries, 1);
  }
  TempFolder base;
  std::string old;
};

TEST_F(FolderReplace, NewFolderTakesThePlaceOfTheOldOnlyAfterItWasWritten) {
  // What a killed run left beside the folder goes too.
  const pid_t dead = ::fork();
  // The child leaves at once through _exit, without running the test program's exit handlers. Once
  // it has been waited for, its process number belongs to no running process, and that number goes
  // into the leftover folder's name.
  if (dead == 0) ::_exit(0);
  ::waitpid(dead, nullptr, 0);
  Write(base / ("Demo.kwtmp" + std::to_string(dead)) + "/Demo/Demo.kw6", "killed run");
  bool oldStillThereWhileWriting = false;
  ASSERT_TRUE(ReplaceFolderWith(old, [&](const std::string& temp) {
    oldStillThereWhileWriting = Read(old + "/Demo.kw6") == "old project";
    // The callback must create a folder with the target's own name inside the temporary one.
    Write(temp + "/Demo/Demo.kw6", "new project");
    return true;
  }));
  EXPECT_TRUE(oldStillThereWhileWriting);
  EXPECT_EQ(Read(old + "/Demo.kw6"), "new project");
  // The new project has no such picture, so its absence shows a replacement and not a merge.
  EXPECT_FALSE(fs::exists(old + "/CD_Root/Kivra/Images/a.png"));
  ExpectOnlyProjectFolder();
}

TEST_F(FolderReplace, FailureInTheMiddleLeavesTheOldProjectIntact) {
  // The unpacking wrote some files, then failed; and one claims success without the folder.
  const std::function<bool(const std::string&)> fills[] = {
      [](const std::string& temp) {
        Write(temp + "/Demo/Demo.kw6", "half");
        return false;
      },
      [](const std::string& temp) {
        Write(temp + "/Elsewhere/x", "wrong place");
        return true;
      },
  };
  for (const auto& fill : fills) {
    EXPECT_FALSE(ReplaceFolderWith(old, fill));
    EXPECT_EQ(Read(old + "/Demo.kw6"), "old project");
    EXPECT_EQ(Read(old + "/CD_Root/Kivra/Images/a.png"), "old picture");
    ExpectOnlyProjectFolder();
  }
}

}  // namespace
