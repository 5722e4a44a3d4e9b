// The help pages as the installation ships them: every topic the designer asks for has its
// page, every link of a page lands on a page, and every page can be reached from the User's
// Guide that Help > User's Guide opens.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "objects/DesignObjectType.h"
#include "scripting/HelpTopicMap.h"
#include "shell/HelpCommands.h"

namespace fs = std::filesystem;

namespace {

const std::string kApp = KW_APP_DIR;
const fs::path kHelp = fs::path(kApp) / "Help";

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The pages a page links to (its own help pages, not web addresses), as normal paths.
std::vector<fs::path> LinksOf(const fs::path& page) {
  static const std::regex href(R"re(href="([^"#]+)")re");
  std::vector<fs::path> links;
  const std::string text = ReadText(page);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), href); it != std::sregex_iterator();
       ++it) {
    const std::string target = (*it)[1];
    if (target.find(':') != std::string::npos) continue;
    links.push_back((page.parent_path() / target).lexically_normal());
  }
  return links;
}

std::vector<fs::path> AllPages() {
  std::vector<fs::path> pages;
  for (const auto& e : fs::recursive_directory_iterator(kHelp))
    if (e.is_regular_file() && e.path().extension() == ".htm")
      pages.push_back(e.path().lexically_normal());
  return pages;
}

TEST(HelpPages, EveryTopicTheDesignerAsksForHasItsPage) {
  CHelpTopicMap map;
  ASSERT_TRUE(map.Load(kApp + "/Data/_help_map.xml", "", kHelp.string()));
  for (const CHelpTopic& topic : map.GetTopics()) {
    SCOPED_TRACE(topic.ID);
    EXPECT_NE(HelpPageOfTopic(map, topic.ID), "") << topic.Path;
  }
  // Topics made from names at run time, and those of the Help menu and the sheets' pages.
  std::vector<std::string> asked = {
      "USERS_GUIDE",        "SCRIPTING_GUIDE",    "HELP_WHATS_NEW",   "ORDERING_INFORMATION",
      "PAGE_SCRIPT",        "GLOBAL_FUNCTIONS",   "PROJECT_ON_STARTUP", "PROJECT_ON_SHUTDOWN",
      "PROJECT_ON_SIZE",    "PROJECT_ON_MENU",    "PUBLISH_PROJECT",  "PUBLISH_ISO",
      "SCRIPT_EXPLORER",    "PROJECT_EXPLORER",   "PAGE_SETTINGS",    "NEW_WEB_OBJECT"};
  const char* const kinds[] = {"BUTTON", "LABEL",   "PARAGRAPH", "IMAGE",    "FLASH",
                               "VIDEO",  "WEB",     "INPUT",     "HOTSPOT",  "LISTBOX",
                               "COMBOBOX", "PROGRESS", "TREE",    "PLUGIN"};
  for (const char* kind : kinds)
    for (const char* suffix : {"_SETTINGS", "_ATTRIBUTES", "_SCRIPT"})
      // A hotspot is only a place: it has no settings page.
      if (std::string(kind) != "HOTSPOT" || std::string(suffix) != "_SETTINGS")
        asked.push_back(std::string(kind) + suffix);
  for (const char* kind : {"BUTTON", "LABEL", "PARAGRAPH", "IMAGE", "VIDEO", "HOTSPOT", "PROGRESS"})
    asked.push_back(std::string(kind) + "_ACTION");
  for (int32_t kind : {0, 4, 12, int32_t(DOT_PLUGIN), -1}) {
    asked.push_back(OverviewTopicOfKind(kind, true));
    asked.push_back(PanelTopicOfKind(kind, true));
  }
  asked.push_back(OverviewTopicOfKind(0, false));
  for (const std::string& topic : asked) {
    SCOPED_TRACE(topic);
    EXPECT_NE(HelpPageOfTopic(map, topic), "");
  }
  EXPECT_EQ(fs::path(HelpPageOfTopic(map, "USERS_GUIDE")).lexically_normal(),
            kHelp / "Users_Guide" / "index.htm");
}

TEST(HelpPages, EveryLinkLandsAndEveryPageIsReachedFromTheGuide) {
  const std::vector<fs::path> pages = AllPages();
  ASSERT_GT(pages.size(), 100u);
  for (const fs::path& page : pages)
    for (const fs::path& link : LinksOf(page)) {
      SCOPED_TRACE(page.string() + " -> " + link.string());
      EXPECT_TRUE(fs::is_regular_file(link));
    }
  std::set<fs::path> reached;
  std::vector<fs::path> todo = {kHelp / "Users_Guide" / "index.htm"};
  while (!todo.empty()) {
    const fs::path page = todo.back();
    todo.pop_back();
    if (!reached.insert(page).second || page.extension() != ".htm") continue;
    for (const fs::path& link : LinksOf(page))
      if (fs::is_regular_file(link)) todo.push_back(link);
  }
  for (const fs::path& page : pages)
    EXPECT_TRUE(reached.count(page)) << page << " cannot be reached from the User's Guide";
}

}  // namespace
