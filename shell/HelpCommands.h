#pragma once
// The Help menu and the help and tool commands: help topics of the help-topic map (through the
// document's editor hooks), the PDF guides, the maker's web pages, the update program, the
// button tool and the error-report test. None of them changes the project.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CDesignDoc;
class CMainFrame;

// The help topic of an object kind's overview (Help) and of its property panel.
std::string OverviewTopicOfKind(int32_t kind, bool hasPrimary);
std::string PanelTopicOfKind(int32_t kind, bool hasPrimary);
// The web page of a command ("...route.php?pid=kws60home"); empty for other commands. The
// site's address is the setting "Settings"/"WebSite".
std::string WebPageOfCommand(int id);

struct CHelpCommandHooks {
  // Starts a program from its argument vector without waiting (never through a shell).
  std::function<bool(const std::vector<std::string>& argv)> startProgram;
  // Opens a web address in the browser.
  std::function<bool(const std::string& url)> openUrl;
  // Ends the program with an unhandled exception (the error-report test).
  std::function<void()> crash;
};
CHelpCommandHooks& HelpCommandHooks();

void InstallHelpCommands(CMainFrame& frame, CDesignDoc& doc);
