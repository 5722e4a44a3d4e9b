#pragma once
// Until the resource browser panes take over their slots, the System Browser and Project Files
// panes hold plain resource-browser shell lists: the Computer root, and the project's folder
// (going up stops there).
#include <string>

class CMainFrame;

void InstallShellBrowsers(CMainFrame& frame);
// Shows the project's base folder in the Project Files list (empty: nothing open).
void ShowProjectInShellBrowser(CMainFrame& frame, const std::string& baseFolder);
