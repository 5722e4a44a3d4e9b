#pragma once
// The Help menu and the help and tool commands: help topics of the help-topic map (through the
// document's editor hooks; the User's Guide is one of them), the maker's web pages, the update
// program, the button tool and the error-report test. Each opens a page or says in one
// sentence why it cannot. None of them changes the project.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CDesignDoc;
class CHelpTopicMap;
class CMainFrame;
class wxWindow;

inline constexpr const char* kNoUpdatesMessage =
    "Checking for updates is not part of Kivra Workshop 6.0: it has no update program. Newer "
    "versions come the way this one came.";
inline constexpr const char* kNoButtonMakerMessage =
    "The Button Maker tool is not part of Kivra Workshop 6.0: draw button pictures in any image "
    "editor and use them on Button objects.";

// The help topic of an object kind's overview (Help) and of its property panel.
std::string OverviewTopicOfKind(int32_t kind, bool hasPrimary);
std::string PanelTopicOfKind(int32_t kind, bool hasPrimary);
// The web page of a command ("...route.php?pid=kws60home"); empty for other commands. The
// site's address is the setting "Settings"/"WebSite".
std::string WebPageOfCommand(int id);
// The page file of a topic of the map in its help folder; empty when the map lacks the topic
// or the page is missing.
std::string HelpPageOfTopic(const CHelpTopicMap& map, const std::string& topic);
// Opens a help page in the browser; when that fails, says why over parent and returns false.
bool ShowHelpPage(const std::string& nativePath, wxWindow* parent);

struct CHelpCommandHooks {
  // Starts a program from its argument vector without waiting (never through a shell).
  std::function<bool(const std::vector<std::string>& argv)> startProgram;
  // Opens a web address in the browser.
  std::function<bool(const std::string& url)> openUrl;
  // Opens a help page file in the browser.
  std::function<bool(const std::string& nativePath)> openPage;
  // Ends the program with an unhandled exception (the error-report test).
  std::function<void()> crash;
};
CHelpCommandHooks& HelpCommandHooks();

void InstallHelpCommands(CMainFrame& frame, CDesignDoc& doc);
