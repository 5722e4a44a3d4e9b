/*
 * Checks which transition libraries a folder scan accepts and what single queries return for a
 * given path. The list tests compare entries after scanning copies in a temporary folder, while
 * the query tests need no list and go straight to a file. Failures are expected to show up as
 * missing entries or empty texts, not as messages to the user.
 */
#include <gtest/gtest.h>

#include "objects/TransitionPlugins.h"
#include "platform/framework/Prompt.h"
#include "tests/plugins/host/PluginTestFolder.h"

namespace {

TEST(TransitionPluginListTest, ListsOnlyCompleteTransitionsAndFindsTheFirstOfAName) {
  kwtest::PluginFolder folder("transitions");
  folder.Add("A/Wipe.tns", KW_TEST_TRANSITION);
  folder.Add("B/C/Wipe.tns", KW_TEST_TRANSITION);  // reports the same name
  // This library loads and has a name, as the query test shows, yet it is left out of the list.
  // Broken.tns fails to load, and Wipe.kwo is a good transition under the wrong extension.
  folder.Add("NoSettings.tns", KW_NO_SETTINGS_TRANSITION);
  folder.Write("Broken.tns", "no library");
  folder.Add("Wipe.kwo", KW_TEST_TRANSITION);

  platform::ScriptedPrompt prompt;
  // Put in place before the scan, so that a message shown for a rejected file would be collected
  // and fail the check at the end.
  platform::ScopedPrompt scoped(prompt);
  CTransitionPluginList list;
  list.Scan(folder.Path());
  ASSERT_EQ(list.GetCount(), 2u);
  for (std::size_t i = 0; i < list.GetCount(); ++i) EXPECT_EQ(list.GetAt(i).Name, "Test Wipe");
  EXPECT_NE(list.GetAt(0).Path, list.GetAt(1).Path);
  // Two entries share the name and the first one wins. The match is exact, so the lower-case
  // spelling finds nothing.
  EXPECT_EQ(list.FindByName("Test Wipe"), &list.GetAt(0));
  EXPECT_EQ(list.FindByName("test wipe"), nullptr);
  EXPECT_EQ(list.FindByName("No Settings"), nullptr);

  // Scanning a folder that does not exist empties the list instead of keeping the earlier two
  // entries.
  list.Scan(folder.Path("Missing"));
  EXPECT_EQ(list.GetCount(), 0u);
  EXPECT_TRUE(prompt.messages.empty());
}

TEST(TransitionPluginListTest, QueriesLoadTheLibraryForEachCall) {
  EXPECT_EQ(GetTransitionPluginName(KW_TEST_TRANSITION), "Test Wipe");
  EXPECT_EQ(GetTransitionPluginVersion(KW_TEST_TRANSITION), "2.1");
  EXPECT_EQ(GetTransitionPluginAuthorInfo(KW_TEST_TRANSITION), "Transition tests\r\nKivra");
  EXPECT_EQ(GetTransitionPluginName(KW_NO_SETTINGS_TRANSITION), "No Settings");
  EXPECT_EQ(GetTransitionPluginName("/nonexistent/Gone.tns"), "");

  struct Case {
    std::string path;
    std::string current;
    std::string expected;
  };
  // The test plug-in puts "speed=9;" before the current settings it is given. Two refusals, a
  // missing export and a missing file all end in an empty text.
  const Case cases[] = {
      {KW_TEST_TRANSITION, "dir=left", "speed=9;dir=left"},
      {KW_TEST_TRANSITION, "", "speed=9;"},
      {KW_TEST_TRANSITION, "long", std::string(12000, 's')},  // read through the retry
      {KW_TEST_TRANSITION, "greedy", ""},                     // -1 twice
      {KW_NO_SETTINGS_TRANSITION, "dir=left", ""},
      {"/nonexistent/Gone.tns", "dir=left", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetTransitionSettings(c.path, c.current), c.expected) << c.path << " " << c.current;
}

}  // namespace
