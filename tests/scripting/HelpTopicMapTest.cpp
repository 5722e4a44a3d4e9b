/*
 * Checks that topic IDs and action names lead to the right help page, and what is shown when they
 * do not. Each test builds a small installation in the temporary folder, loads the topic map from
 * it and asks for topics or actions. A viewer callback notes the pages that would open, and a
 * scripted prompt collects the messages. Action help also needs SetActionSources first, because
 * the library tells whether an action comes from a data file or a plug-in.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "document/ActionPluginList.h"
#include "platform/framework/Prompt.h"
#include "platform/shell/Shell.h"
#include "scripting/ActionLibrary.h"
#include "scripting/HelpTopicMap.h"

namespace kwtest {
namespace {

namespace fs = std::filesystem;

// An installation folder with Data/_help_map.xml, Data/Actions and a few Help pages.
class HelpTopicMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running side by side apart. Tests within one process
    // share the name, so the folder is emptied before and after each.
    root = fs::temp_directory_path() / ("kw_help_" + std::to_string(::getpid()));
    fs::remove_all(root);
    Write("Help/Dialogs/button.htm", "<html>button</html>");
    Write("Help/Dialogs/other.htm", "<html>other</html>");
    Write("Help/Program_Reference/Actions/Page.Jump.htm", "<html>jump</html>");
    Write("Help/Program_Reference/Actions/Tree_CollapseNode.htm", "<html>tree</html>");
    // This page really exists, so the ESCAPE topic cannot fail merely for want of a file.
    Write("secret.htm", "<html>outside</html>");
    // Five topics and one element to skip. BUTTON_SETTINGS comes twice with different pages to
    // show which one wins, and REVERSED has its path before its ID.
    Write("Data/_help_map.xml",
          "<TopicIDMap><Topic><ID>BUTTON_SETTINGS</ID><Path>/Dialogs/button.htm</Path></Topic>"
          "<Note>skipped</Note>"
          "<Topic><ID>BUTTON_SETTINGS</ID><Path>/Dialogs/other.htm</Path></Topic>"
          "<Topic><Path>/Dialogs/other.htm</Path><ID>REVERSED</ID></Topic>"
          "<Topic><ID>ESCAPE</ID><Path>/../secret.htm</Path></Topic>"
          "<Topic><ID>MISSING_PAGE</ID><Path>/Dialogs/none.htm</Path></Topic>"
          "</TopicIDMap>");
    // Page.Jump has a page under its dotted name, Tree.CollapseNode one with an underscore, and
    // Page.Reload none.
    Write("Data/Actions/_at_Test.xml",
          "<ActionTemplates><Action><Name>Page.Jump</Name></Action>"
          "<Action><Name>Tree.CollapseNode</Name></Action>"
          "<Action><Name>Page.Reload</Name></Action></ActionTemplates>");
    // Returns true for every path, so when a topic fails the refusal comes from the map and not
    // from the viewer.
    map.SetViewer([this](const std::string& path) {
      opened.push_back(fs::relative(path, root / "Help").generic_string());
      return true;
    });
  }
  void TearDown() override { fs::remove_all(root); }

  void Write(const std::string& relative, const std::string& text) {
    // Creates the parent folders as needed, so tests can name any path below root. The temporary
    // stream closes at the end of its statement, so the file is complete when the next line runs.
    fs::create_directories((root / relative).parent_path());
    std::ofstream(root / relative, std::ios::binary) << text;
  }
  bool LoadMap() {
    return map.Load((root / "Data/_help_map.xml").string(), "kws60.chm", (root / "Help").string());
  }

  fs::path root;
  CHelpTopicMap map;
  std::vector<std::string> opened;
  platform::ScriptedPrompt prompt;
  // Declared after prompt because members are built in this order and destroyed in reverse, so the
  // prompt outlives its registration.
  platform::ScopedPrompt scoped{prompt};
};

TEST_F(HelpTopicMapTest, TopicIdsOpenTheirPagesFirstMatchExactCase) {
  ASSERT_TRUE(LoadMap());
  // The Note element is not counted, but both entries with the same ID are.
  EXPECT_EQ(map.GetTopics().size(), 5u);
  EXPECT_TRUE(map.ShowTopic("BUTTON_SETTINGS"));
  EXPECT_TRUE(map.ShowTopic("REVERSED"));
  EXPECT_FALSE(map.ShowTopic("button_settings"));
  EXPECT_FALSE(map.ShowTopic("NOT_A_TOPIC"));
  // The viewer would have accepted this path, so the map itself looks whether the page exists.
  EXPECT_FALSE(map.ShowTopic("MISSING_PAGE"));
  // A path of the map cannot open a file outside the help folder.
  EXPECT_FALSE(map.ShowTopic("ESCAPE"));
  // Only the two successful topics arrive here, and the duplicate ID opened its first page.
  EXPECT_EQ(opened, (std::vector<std::string>{"Dialogs/button.htm", "Dialogs/other.htm"}));
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(HelpTopicMapTest, LoadFailuresAreShownAndLeaveNoTopics) {
  // A good load comes first, so the failing load in the first case has topics to drop.
  ASSERT_TRUE(LoadMap());
  Write("Data/bad.xml", "<<<");
  Write("Data/wrong.xml", "<Topics><Topic><ID>A</ID></Topic></Topics>");
  const std::string data = (root / "Data").string();
  struct Case {
    std::string path, message;
  } cases[] = {
      {"", "Help topic ID filename is empty"},
      {data + "/none.xml", "Help topic ID file does not exist: " + data + "/none.xml"},
      {data + "/bad.xml", "Invalid XML file: " + data + "/bad.xml"},
      {data + "/wrong.xml", "Invalid help topic ID file: " + data + "/wrong.xml"},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so that exactly one message belongs to each failed load.
    prompt.messages.clear();
    EXPECT_FALSE(map.Load(c.path, "kws60.chm", (root / "Help").string()));
    EXPECT_TRUE(map.GetTopics().empty());
    ASSERT_EQ(prompt.messages.size(), 1u) << c.path;
    EXPECT_EQ(prompt.messages[0].text, c.message);
    EXPECT_EQ(prompt.messages[0].caption, "Error");
    EXPECT_FALSE(map.ShowTopic("BUTTON_SETTINGS"));
  }
}

TEST_F(HelpTopicMapTest, ActionHelpGoesByNameAndSource) {
  ASSERT_TRUE(LoadMap());
  CActionLibrary library;
  ASSERT_TRUE(library.Load((root / "Data/Actions").string()));
  CActionPluginList actionPlugins;
  // This test creates no Plugins folder, so the plug-in list has nothing to offer and the actions
  // come from the data files alone.
  actionPlugins.Scan((root / "Plugins/Actions").string());
  // The map works through these pointers when it is asked for action help, so the library and the
  // list must live through the calls below.
  map.SetActionSources(&library, nullptr, {}, &actionPlugins, nullptr);

  EXPECT_TRUE(map.ShowActionHelp("Page.Jump"));
  // Found in the library in the case given; shown under the underscore form.
  EXPECT_FALSE(map.ShowActionHelp("tree.collapseNODE"));
  EXPECT_TRUE(map.ShowActionHelp("Tree.CollapseNode"));
  EXPECT_EQ(opened, (std::vector<std::string>{"Program_Reference/Actions/Page.Jump.htm",
                                              "Program_Reference/Actions/Tree_CollapseNode.htm"}));
  // The one message comes from the name in the wrong case; the two pages that opened added none.
  ASSERT_EQ(prompt.messages.size(), 1u);
  EXPECT_EQ(prompt.messages[0].text, "The action \"tree.collapseNODE\" does not have a help topic");

  // A data-file action without a page: no window, no message.
  prompt.messages.clear();
  // The library knows this action, which sets it apart from an unknown name: only its page is
  // absent.
  EXPECT_FALSE(map.ShowActionHelp("Page.Reload"));
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(HelpTopicMapTest, PluginActionHelpAsksThePluginAndAGonePluginIsAFailure) {
  fs::create_directories(root / "Plugins/Actions/Tools");
  fs::copy_file(KW_TEST_ACTIONS, root / "Plugins/Actions/Tools/Crypto.lmd");
  // Placed directly in the Actions folder, while Crypto.lmd lies one level down, so the scan has
  // to cover both.
  fs::copy_file(KW_BARE_ACTIONS, root / "Plugins/Actions/Bare.lmd");
  CActionPluginList actionPlugins;
  actionPlugins.Scan((root / "Plugins/Actions").string());

  // Feeds the library fixed XML in place of a document's plug-ins, so an action can be listed
  // whose plug-in file does not exist.
  class Source : public CActionPluginSource {
   public:
    std::vector<SPluginXml> GetObjectPluginXml() override { return {}; }
    std::vector<SPluginXml> GetActionPluginXml() override {
      const std::string xml = "<ActionTemplates><Action><Name>Hash.Text</Name></Action>"
                              "</ActionTemplates>";
      // The path is in lower case with a backslash, while the file on disk is Tools/Crypto.lmd;
      // help must still find it.
      return {{"tools\\crypto.lmd", "Crypto", xml},
              {"Bare.lmd", "Bare", "<ActionTemplates><Action><Name>Bare.X</Name></Action>"
                                   "</ActionTemplates>"},
              {"Gone.lmd", "Gone", "<ActionTemplates><Action><Name>Gone.X</Name></Action>"
                                   "</ActionTemplates>"}};
    }
  } source;
  CActionLibrary library;
  // Load is not called, so the library holds nothing but the three plug-in actions.
  library.ReloadPluginActions(source);
  map.SetActionSources(&library, nullptr, {}, &actionPlugins, nullptr);

  EXPECT_TRUE(map.ShowActionHelp("Hash.Text"));
  EXPECT_TRUE(prompt.messages.empty());
  // Bare.lmd is on disk and Gone.lmd is not, but the user sees the same message for both.
  for (const char* name : {"Bare.X", "Gone.X"}) {
    prompt.messages.clear();
    EXPECT_FALSE(map.ShowActionHelp(name)) << name;
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, "Help could not be displayed for that topic.");
  }
  // Even the successful Hash.Text bypassed the viewer, since the plug-in shows its own help.
  EXPECT_TRUE(opened.empty());
}

TEST_F(HelpTopicMapTest, TheDesktopGetsThePageAsOneArgument) {
  // The fixture's map already has a viewer; a new one without it hands the page to the desktop.
  CHelpTopicMap desktop;
  ASSERT_TRUE(desktop.Load((root / "Data/_help_map.xml").string(), "kws60.chm",
                           (root / "Help").string()));
  std::vector<std::vector<std::string>> runs;
  platform::shell::SetLauncher([&runs](const std::vector<std::string>& argv) {
    runs.push_back(argv);
    return 0;
  });
  const bool shown = desktop.ShowTopic("BUTTON_SETTINGS");
  // The launcher holds a reference to the local runs and is shared by the whole process. It is
  // reset before the checks, as a failing ASSERT would leave the test early.
  platform::shell::SetLauncher({});
  EXPECT_TRUE(shown);
  ASSERT_EQ(runs.size(), 1u);
  // Only the last argument is compared, which leaves the program in front of it open. The whole
  // path must be in that one argument.
  EXPECT_EQ(runs[0].back(), (root / "Help/Dialogs/button.htm").string());
}

}  // namespace
}  // namespace kwtest
