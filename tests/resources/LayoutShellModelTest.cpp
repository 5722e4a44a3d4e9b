/*
 * Checks the rules behind a layout's file list: how sizes and dates read, which paths are
 * protected and where a drop lands. The first three tests pass plain values; the last one needs
 * real folders and files on disk, so it builds them in a temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "resources/toolkit/LayoutShellModel.h"
#include "tests/document/DocTestSupport.h"

namespace {

TEST(LayoutShellModel, SizeTextsRoundUpToWholeKilobytesAndFoldersShowBytes) {
  const struct {
    uint64_t bytes;
    bool folder;
    const char* text;
  } cases[] = {{0, false, "0 KB"},         {1, false, "1 KB"},
               {1024, false, "1 KB"},      {1025, false, "2 KB"},
               {5000000, false, "4,883 KB"}, {0, true, "0 bytes"},
               {4096, true, "0 bytes"}};
  // A started kilobyte counts whole: 1025 bytes give 2 KB, and 5000000 / 1024 = 4882.8 gives 4,883
  // KB.
  for (const auto& c : cases) EXPECT_EQ(LayoutSizeText(c.bytes, c.folder), c.text) << c.bytes;
}

TEST(LayoutShellModel, DatesHaveTwoDigitYears) {
  std::tm t{};
  t.tm_year = 2026 - 1900, t.tm_mon = 2, t.tm_mday = 7, t.tm_hour = 15, t.tm_min = 4;
  // With -1 mktime itself works out whether summer time applies, so 15:04 stays 15:04 local time
  // in whatever zone the test runs.
  t.tm_isdst = -1;
  EXPECT_EQ(LayoutTimeText(std::mktime(&t)), "03/07/26 03:04 PM");
  EXPECT_EQ(LayoutTimeText(0), "");
}

TEST(LayoutShellModel, ProtectedPathsCompareWholePaths) {
  const std::vector<std::string> kept = {"/p/CD_Root", "/p/CD_Root/Kivra", "/p/CD_Root/Kivra/Images"};
  EXPECT_TRUE(IsProtectedPath(kept, "/p/CD_Root/Kivra/Images/"));
  EXPECT_TRUE(IsProtectedPath(kept, "/p/CD_Root"));
  EXPECT_FALSE(IsProtectedPath(kept, "/p/CD_Root/Kivra/Images/a.png"));
  // "Image" is only the beginning of the kept name "Images"; a comparison by leading characters
  // would take it for protected.
  EXPECT_FALSE(IsProtectedPath(kept, "/p/CD_Root/Kivra/Image"));
  EXPECT_TRUE(MayChangeAll(kept, {"/p/CD_Root/x.txt", "/p/CD_Root/Other"}));
  // One protected path among several refuses the whole set.
  EXPECT_FALSE(MayChangeAll(kept, {"/p/CD_Root/x.txt", "/p/CD_Root/Kivra"}));
}

TEST(LayoutShellModel, DropLandsInTheHighlightedFolderElseTheListsAndNeverInAMissingOne) {
  kwtest::TempFolder dir;
  std::filesystem::create_directory(dir / "Sub");
  std::ofstream(dir / "file.txt") << "x";
  const struct {
    std::string current, highlighted, destination;
  } cases[] = {
      {dir.Path(), dir / "Sub", dir / "Sub"},
      {dir.Path(), dir / "file.txt", dir.Path()},  // a file row is no destination
      {dir.Path(), "", dir.Path()},
      {dir / "gone", "", ""},                       // refused: no fallback elsewhere
      {"", "", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LayoutDropDestination(c.current, c.highlighted), c.destination) << c.current;
}

}  // namespace
