/*
 * Checks the plain functions behind the Select File dialog: its title, tab order, name patterns,
 * gallery paths, the check made on OK and the rows of the folder combo. The tests compare return
 * values, so no window is created. The OK test alone writes to disk, because that check has to
 * tell files from folders. No state passes from one test to another.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "resources/pickers/SelectFileModel.h"
#include "resources/pickers/ShellFolderPane.h"
#include "tests/document/DocTestSupport.h"

namespace {

using Tab = SelectFileTab;

TEST(SelectFileTitle, ShowsTheFolderBelowItsBaseOrWhole) {
  // The project base ends in CD_Root while the expected title says CD_ROOT, so a title built from
  // the base's own last component would fail.
  const std::string gallery = "/opt/kw/Gallery", project = "/p/Show/CD_Root";
  const struct {
    Tab tab;
    const char* folder;
    const char* title;
  } cases[] = {
      {Tab::Gallery, "/opt/kw/Gallery/Images/Elements", "Select File - Gallery/Images/Elements"},
      {Tab::Gallery, "/opt/kw/Gallery", "Select File - Gallery"},
      // Not inside the base although it begins with its text.
      {Tab::Gallery, "/opt/kw/GalleryOld/Images", "Select File - /opt/kw/GalleryOld/Images"},
      {Tab::Gallery, "/opt", "Select File - /opt"},
      {Tab::Project, "/p/Show/CD_Root/Kivra/Images", "Select File - CD_ROOT/Kivra/Images"},
      {Tab::Project, "/opt/kw/Gallery/Images", "Select File - /opt/kw/Gallery/Images"},
      {Tab::System, "/p/Show/CD_Root/Kivra", "Select File - /p/Show/CD_Root/Kivra"},
      {Tab::System, "", "Select File"},
      {Tab::Gallery, "", "Select File"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SelectFileTitle(c.tab, c.folder, gallery, project), c.title) << c.folder;
}

TEST(SelectFileTabs, HiddenGalleryLeavesSystemAndProjectAtZeroAndOne) {
  // System is index 1 with the gallery shown and 0 with it hidden, so an index has a meaning only
  // together with the flag.
  EXPECT_EQ(SelectFileTabs(false), (std::vector<Tab>{Tab::Gallery, Tab::System, Tab::Project}));
  EXPECT_EQ(SelectFileTabs(true), (std::vector<Tab>{Tab::System, Tab::Project}));
  // The stored index is shared by both forms; one past the hidden form's tabs starts at 0.
  for (auto [stored, count, start] : {std::tuple{2, 3, 2}, {2, 2, 0}, {1, 2, 1}, {-1, 3, 0}})
    EXPECT_EQ(SelectFileStartTab(stored, count), start) << stored << " of " << count;
}

TEST(SelectFilePatterns, TypePatternsThenTheCallersAndStarDotStarListsEveryFile) {
  using V = std::vector<std::string>;
  EXPECT_EQ(SelectFilePatterns({"*.png", "*.jpg"}, {}), (V{"*.png", "*.jpg"}));
  // Read as a glob, *.* would miss a name without a dot, such as README, so it has to come back as
  // a single star.
  EXPECT_EQ(SelectFilePatterns({"*.png"}, {"*.*"}), (V{"*.png", "*"}));
  EXPECT_EQ(SelectFilePatterns({"*.*"}, {"*.txt"}), (V{"*", "*.txt"}));
  // Without patterns from either side the list is not left empty, which would match no file.
  EXPECT_EQ(SelectFilePatterns({}, {}), (V{"*"}));
}

TEST(SelectFileProfile, GalleryEntryAndFolderAddTheSubFolder) {
  EXPECT_EQ(SelectFileGalleryEntry("Audio", "Sound Effects"), "Audio-Sound Effects");
  EXPECT_EQ(SelectFileGalleryEntry("Videos", ""), "Videos");
  // The slash already at the end of the base is not doubled, and an empty sub folder adds none.
  EXPECT_EQ(SelectFileSubFolder("/g/Images/", "Elements"), "/g/Images/Elements");
  EXPECT_EQ(SelectFileSubFolder("/g/Images", ""), "/g/Images");
}

TEST(SelectFileResult, OkTakesFilesOnlyAndJoinsSeveralWithBars) {
  kwtest::TempFolder dir;
  std::filesystem::create_directory(dir / "sub");
  const std::string a = dir / "a.png", b = dir / "b|c.png", c = dir / "c.png";
  for (const std::string& f : {a, b, c}) std::ofstream(f) << "x";
  using V = std::vector<std::string>;
  V files;
  EXPECT_EQ(CheckSelectedFiles({}, false, &files), SelectFileCheck::NothingSelected);
  // A folder row is no file to return.
  EXPECT_EQ(CheckSelectedFiles({dir / "sub"}, true, &files), SelectFileCheck::NothingSelected);
  // The second argument allows several files; two files without it are refused.
  EXPECT_EQ(CheckSelectedFiles({a, c}, false, &files), SelectFileCheck::TooMany);
  // Folders are dropped before counting: two rows are passed but one is a file, so single
  // selection still accepts.
  ASSERT_EQ(CheckSelectedFiles({dir / "sub", a}, false, &files), SelectFileCheck::Accepted);
  EXPECT_EQ(files, V{a});
  EXPECT_EQ(JoinSelectedPaths(files), a);
  // The vector still holds a from the call before. It has to be replaced, since appending would
  // give a, a, b, c.
  ASSERT_EQ(CheckSelectedFiles({a, b, c}, true, &files), SelectFileCheck::Accepted);
  // The list keeps a name with a bar whole; the joined text is only for showing.
  EXPECT_EQ(files, (V{a, b, c}));
  EXPECT_EQ(JoinSelectedPaths(files), a + "|" + b + "|" + c);
  // An empty path adds no bar: the result is a, not a followed by a bar.
  EXPECT_EQ(JoinSelectedPaths({a, ""}), a);
}

TEST(ShellComboEntries, ComputerHomeAndTheFoldersDownToTheOneShown) {
  // Flattens an entry to indent, label and path. The Computer row has an empty path, so its line
  // ends in a space.
  auto lines = [](const std::vector<SShellComboEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(std::to_string(e.indent) + " " + e.label + " " + e.path);
    return out;
  };
  using V = std::vector<std::string>;
  // A folder inside home hangs below the Home row, one indent deeper per level, and File System
  // stays bare after it.
  EXPECT_EQ(lines(ShellComboEntries("/home/ann/Pictures/Trip", "/home/ann")),
            (V{"0 Computer ", "1 Home /home/ann", "2 Pictures /home/ann/Pictures",
               "3 Trip /home/ann/Pictures/Trip", "1 File System /"}));
  // /home/annex is not inside /home/ann.
  EXPECT_EQ(lines(ShellComboEntries("/home/annex", "/home/ann")),
            (V{"0 Computer ", "1 Home /home/ann", "1 File System /", "2 home /home",
               "3 annex /home/annex"}));
  EXPECT_EQ(lines(ShellComboEntries("", "/home/ann")),
            (V{"0 Computer ", "1 Home /home/ann", "1 File System /"}));
  // An empty home folder leaves out the Home row.
  EXPECT_EQ(lines(ShellComboEntries("/", "")), (V{"0 Computer ", "1 File System /"}));
}

}  // namespace
