/*
 * Scans a temporary plugin folder into a list of plugins, then asks those plugins for their paths,
 * texts and help. SetUp builds the folder tree and scans it, so the tests start from three listed
 * libraries, while the copy in the neighbouring Actions2 folder stays out of the list. Files are
 * created with the host's separators, but the list stores and finds them by relative paths with
 * backslashes.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "document/ActionPluginList.h"
#include "platform/plugin/Library.h"

namespace kwtest {
namespace {

namespace fs = std::filesystem;

// Plugins/Actions with the fixture in a sub-folder, a second copy of it under the same file
// name elsewhere, and a library without exports.
class ActionPluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's tree;
    // remove_all then clears what an earlier run with the same id left behind.
    root = fs::temp_directory_path() / ("kw_action_plugins_" + std::to_string(::getpid()));
    fs::remove_all(root);
    folder = root / "Actions";
    fs::create_directories(folder / "Tools");
    fs::create_directories(folder / "More");
    // "Actions2" starts with the characters of "Actions", so a plain prefix comparison of paths
    // would take Outside.lmd for a file inside the folder.
    fs::create_directories(root / "Actions2");
    fs::copy_file(KW_TEST_ACTIONS, folder / "Tools" / "Crypto.lmd");
    fs::copy_file(KW_TEST_ACTIONS, folder / "More" / "Crypto.lmd");
    fs::copy_file(KW_BARE_ACTIONS, folder / "Bare.lmd");
    fs::copy_file(KW_TEST_ACTIONS, root / "Actions2" / "Outside.lmd");
    list.Scan(folder.string());
  }
  void TearDown() override { fs::remove_all(root); }

  fs::path root, folder;
  CActionPluginList list;
};

TEST_F(ActionPluginTest, SubFolderEntriesAreFoundByRelativePathInAnyCase) {
  ASSERT_EQ(list.GetCount(), 3u);
  const CActionPlugin* tools = list.FindByPath("tools\\CRYPTO.LMD");
  const CActionPlugin* more = list.FindByPath("More\\Crypto.lmd");
  ASSERT_NE(tools, nullptr);
  ASSERT_NE(more, nullptr);
  EXPECT_NE(tools, more);
  EXPECT_EQ(tools->RelativePath, "Tools\\Crypto.lmd");
  // The file name alone finds nothing, although two copies carry it: the lookup needs the
  // sub-folder too.
  EXPECT_EQ(list.FindByPath("Crypto.lmd"), nullptr);
  EXPECT_EQ(list.RemoveAll(), 0);
  EXPECT_EQ(list.GetCount(), 0u);
}

TEST_F(ActionPluginTest, InitRefusesFilesOutsideTheFolderAndMissingFiles) {
  CActionPlugin plugin;
  EXPECT_FALSE(plugin.Init((root / "Actions2" / "Outside.lmd").string(), folder.string()));
  EXPECT_FALSE(plugin.Init((folder / "Missing.lmd").string(), folder.string()));
  // The refused calls leave the object empty, so the same one can be initialised below.
  EXPECT_TRUE(plugin.FullPath.empty());
  // The slash at the end of the folder must neither stay in the relative path nor cost it a
  // character.
  EXPECT_TRUE(plugin.Init((folder / "Tools" / "Crypto.lmd").string(), folder.string() + "/"));
  EXPECT_EQ(plugin.RelativePath, "Tools\\Crypto.lmd");
}

TEST_F(ActionPluginTest, TextExportsGoThroughTheSizeProtocol) {
  const CActionPlugin& crypto = *list.FindByPath("Tools\\Crypto.lmd");
  // 150 characters: more than the first buffer of 100.
  EXPECT_EQ(crypto.GetPluginName(), "Test Actions " + std::string(137, 'n'));
  EXPECT_EQ(crypto.GetPluginVersion(), "1.5");
  EXPECT_EQ(crypto.GetAuthorInfo(), "");  // asks for more twice
  EXPECT_NE(crypto.GetPluginActionXml().find("<Name>Hash.Text</Name>"), std::string::npos);

  // A library without exports is still listed; its texts are empty and its help calls return 0.
  const CActionPlugin& bare = *list.FindByPath("Bare.lmd");
  EXPECT_EQ(bare.GetPluginVersion(), "");
  EXPECT_EQ(bare.GetPluginActionXml(), "");
  EXPECT_EQ(bare.ShowHelpForAction("Hash.Text", nullptr), 0);
  EXPECT_EQ(bare.ShowHelpForPlugin(nullptr), 0);

  // FullPath is set by hand, without Init, to a file that does not exist, so here the load fails
  // and not the search for an export.
  CActionPlugin gone;
  gone.FullPath = (folder / "Gone.lmd").string();
  EXPECT_EQ(gone.GetPluginName(), "");
  EXPECT_EQ(gone.ShowHelpForAction("Hash.Text", nullptr), 0);
}

TEST_F(ActionPluginTest, ActionHelpGetsTheNameAndThePluginFolder) {
  const CActionPlugin& crypto = *list.FindByPath("Tools\\Crypto.lmd");
  EXPECT_EQ(crypto.ShowHelpForAction("Hash.Text", nullptr), 1);
  // The library stays mapped (RTLD_NODELETE), so its record of the call can be read.
  platform::Library library;
  ASSERT_TRUE(library.Load(crypto.FullPath));
  auto lastHelp = library.GetFunction<const char* (*)()>("kwtest_LastHelp");
  ASSERT_NE(lastHelp, nullptr);
  // The folder handed over is the one that holds the library, not the scanned root.
  EXPECT_EQ(std::string(lastHelp()), "Hash.Text|" + (folder / "Tools").string());
}

}  // namespace
}  // namespace kwtest
