#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <unistd.h>

#include "foundation/Paths.h"

namespace fs = std::filesystem;

namespace {

class PathsOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kwpaths_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "Media" / "Sounds");
    std::ofstream(dir / "Media" / "Sounds" / "Click.WAV") << "x";
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST(Paths, StoredAndNativeFormsConvert) {
  EXPECT_EQ(StoredToNativePath("Media\\Sounds\\a.wav"), "Media/Sounds/a.wav");
  EXPECT_EQ(NativeToStoredPath("/home/u/p.kw6"), "\\home\\u\\p.kw6");
  EXPECT_EQ(FolderOfPath("a\\b/c.txt"), "a\\b");
  EXPECT_EQ(NameOfPath("a\\b/c.txt"), "c.txt");
  EXPECT_EQ(RemoveTrailingSeparators("/a/b\\\\"), "/a/b");
  EXPECT_EQ(RemoveTrailingSeparators("/"), "/");
}

TEST(Paths, AbsolutePathChecksStandInForDriveLetters) {
  struct Case {
    const char* path;
    bool absolute;
  } cases[] = {{"/tmp/x", true}, {"\\CD_Root", true}, {"C:\\x", true}, {"c:", true},
               {"Media\\a.png", false}, {"", false}, {"1:\\x", false}};
  for (const Case& c : cases) EXPECT_EQ(IsAbsolutePath(c.path), c.absolute) << c.path;
}

TEST_F(PathsOnDisk, MissingExactNameIsFoundWithoutRegardToCase) {
  const std::string exact = (dir / "Media" / "Sounds" / "Click.WAV").string();
  EXPECT_EQ(FindExistingPathNoCase(exact), exact);
  EXPECT_EQ(FindExistingPathNoCase(dir.string() + "\\media\\SOUNDS\\click.wav"), exact);
  EXPECT_EQ(FindExistingPathNoCase(dir.string() + "/media/sounds/other.wav"), "");
}

TEST_F(PathsOnDisk, ConfinedPathsRefuseEscapes) {
  fs::create_symlink("/etc", dir / "out");
  fs::create_symlink(dir / "Media", dir / "in");
  std::string native;
  for (const char* bad : {"../x", "a/../../x", "/etc/passwd", "\\x", "C:\\x", "", "out/passwd",
                          "out", "a\\..\\..\\x"}) {
    EXPECT_FALSE(ResolveConfinedPath(dir.string(), bad, native)) << bad;
  }
  ASSERT_TRUE(ResolveConfinedPath(dir.string(), "Media\\new.txt", native));
  EXPECT_EQ(native, (fs::weakly_canonical(dir) / "Media" / "new.txt").string());
  EXPECT_TRUE(ResolveConfinedPath(dir.string(), "in/Sounds/x.wav", native));
}

}  // namespace
