/*
 * Follows the folder picker from the disk to its answer: the tree built from a directory, the text
 * made from a chain of folder names, and the dialog that joins the two. The dialog test selects
 * items in the real tree control and reads the answer after Accept. A scripted prompt records the
 * message of a refused Accept, so nobody has to close a box.
 */
#include <gtest/gtest.h>
#include <wx/treectrl.h>

#include <filesystem>
#include <fstream>

#include "platform/framework/Prompt.h"
#include "resources/SelectFolderDlg.h"
#include "tests/common/GuiTest.h"
#include "tests/document/DocTestSupport.h"

namespace fs = std::filesystem;

namespace {

class SelectFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // Parents are created along with the leaves. The order here is not alphabetical, while the
    // tree is expected sorted.
    for (const char* f : {"Kivra/Images", "Kivra/Audio", "Docs/b", "Docs/a/deep"})
      fs::create_directories(root / f);
    std::ofstream(root / "autorun.exe") << "x";
    std::ofstream(root / "Kivra/Images/pic.png") << "x";
    // Following this link would give the root a third child and break the count of 2.
    fs::create_directory_symlink("/tmp", root / "Outside");
  }
  kwtest::TempFolder root;
};

TEST_F(SelectFolder, TreeHoldsSortedFoldersOnlyWithoutFollowingLinks) {
  // The root is named CD_ROOT whatever the directory is called, and a trailing slash does no harm.
  const CFolderTreeNode tree = BuildFolderTree(root.Path() + "/");
  EXPECT_EQ(tree.name, "CD_ROOT");
  ASSERT_EQ(tree.children.size(), 2u);
  EXPECT_EQ(tree.children[0].name, "Docs");
  EXPECT_EQ(tree.children[1].name, "Kivra");
  ASSERT_EQ(tree.children[0].children.size(), 2u);
  EXPECT_EQ(tree.children[0].children[0].name, "a");
  EXPECT_EQ(tree.children[0].children[0].children[0].name, "deep");
  EXPECT_EQ(tree.children[1].children[0].name, "Audio");
  EXPECT_TRUE(tree.children[1].children[1].children.empty());  // the picture is no folder
  EXPECT_TRUE(BuildFolderTree(root / "missing").children.empty());
}

TEST(SelectFolderResult, RootIsTheSourceFolderAndLevelsJoinWithOneBackslash) {
  const struct {
    std::vector<std::string> names;
    const char* result;
  } cases[] = {{{}, "_SourceFolder"},
               {{"Kivra"}, "Kivra"},
               {{"Kivra", "Images"}, "Kivra\\Images"},
               {{"Docs", "a", "deep"}, "Docs\\a\\deep"}};
  for (const auto& c : cases) EXPECT_EQ(SelectedFolderResult(c.names), c.result);
}

TEST_F(SelectFolder, DialogReturnsTheChosenFolderAndAsksWhenNothingIsChosen) {
  KW_REQUIRE_DISPLAY();
  platform::ScriptedPrompt prompt;
  platform::ScopedPrompt scoped(prompt);
  CSelectFolderDlg dlg(nullptr, root.Path());
  wxTreeCtrl* tree = dlg.GetTree();
  const wxTreeItemId top = tree->GetRootItem();
  EXPECT_TRUE(tree->IsExpanded(top));
  EXPECT_EQ(tree->GetChildrenCount(top, false), 2u);
  tree->SelectItem(top);
  ASSERT_TRUE(dlg.Accept());
  EXPECT_EQ(dlg.GetSelectedFolder(), "_SourceFolder");
  wxTreeItemIdValue cookie;
  // Sorting makes Docs the first child and Kivra its next sibling; below Kivra, Images comes last,
  // after Audio.
  const wxTreeItemId kivra = tree->GetNextSibling(tree->GetFirstChild(top, cookie));
  const wxTreeItemId images = tree->GetLastChild(kivra);
  tree->SelectItem(images);
  ASSERT_TRUE(dlg.Accept());
  EXPECT_EQ(dlg.GetSelectedFolder(), "Kivra\\Images");
  // The toolkit's tree always keeps a selection while it has items; with none left, OK asks.
  tree->DeleteAllItems();
  EXPECT_FALSE(dlg.Accept());
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].text, "Please select a folder.");
  EXPECT_EQ(prompt.messages[0].caption, "Select Item");
  dlg.Destroy();
}

}  // namespace
