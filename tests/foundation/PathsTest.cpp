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

// The path checked is the one the case-blind look-up then uses: a name of another case that
// reaches a link out of the folder is refused, and the link is named for the user.
TEST_F(PathsOnDisk, ConfinedPathsCheckThePathTheCaseBlindLookUpReaches) {
  const fs::path outside = dir.string() + "_outside";
  fs::create_directories(outside);
  std::ofstream(outside / "secret.txt") << "secret";
  fs::create_directories(dir / "base");
  fs::create_symlink("../../" + outside.filename().string(), dir / "base" / "link_out");
  fs::create_symlink(outside / "gone.txt", dir / "base" / "dangling_out");
  fs::create_symlink("Media", dir / "link_in");
  const std::string base = (dir / "base").string();
  struct Case {
    const char* relative;
    std::string named;  // the link the refusal names; empty for none
  } refused[] = {
      {"LINK_OUT/secret.txt", "link_out"},
      {"link_out\\secret.txt", "link_out"},
      {"Link_Out", "link_out"},
      {"DANGLING_OUT", "dangling_out"},
  };
  for (const Case& c : refused) {
    std::string native = "unchanged", why;
    EXPECT_FALSE(ResolveConfinedPath(base, c.relative, native, &why)) << c.relative;
    EXPECT_EQ(native, "unchanged") << c.relative;
    EXPECT_NE(why.find("\"" + c.named + "\" points to"), std::string::npos) << why;
    EXPECT_NE(why.find("outside the folder"), std::string::npos) << why;
  }
  std::string native, why;
  ASSERT_TRUE(ResolveConfinedPath(dir.string(), "LINK_IN\\sounds\\click.wav", native, &why));
  EXPECT_EQ(native, (fs::weakly_canonical(dir) / "link_in" / "Sounds" / "Click.WAV").string());
  EXPECT_TRUE(why.empty());
  // A name still to be made keeps its case below the folders found.
  ASSERT_TRUE(ResolveConfinedPath(dir.string(), "MEDIA/New/x.txt", native));
  EXPECT_EQ(native, (fs::weakly_canonical(dir) / "Media" / "New" / "x.txt").string());
  fs::remove_all(outside);
}

// A Linux name may hold a backslash: an absolute path that exists as it is opens as it is,
// while a path that exists with slashes (and every relative one) still converts.
TEST_F(PathsOnDisk, ANameHoldingABackslashOpensWhereItExists) {
  const std::string named = (dir / "a\\b.png").string();
  std::ofstream(named) << "png";
  EXPECT_EQ(StoredToNativePath(named), named);
  EXPECT_EQ(StoredToNativePath(dir.string() + "\\Media\\Sounds\\Click.WAV"),
            dir.string() + "/Media/Sounds/Click.WAV");
  fs::create_directories(dir / "a");
  std::ofstream(dir / "a" / "b.png") << "png";
  EXPECT_EQ(StoredToNativePath(named), (dir / "a" / "b.png").string());
  EXPECT_EQ(StoredToNativePath("a\\b.png"), "a/b.png");
}

}  // namespace
