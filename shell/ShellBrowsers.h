#pragma once
// The resource browser's panes in the frame's slots: the Gallery (CGalleryPane, which the frame
// hands its category folders through IGalleryPane), the System Browser (CShellBrowsePane, the
// Computer root at every start) and the Project Files list (the project's folder; going up
// stops there). The File Layout command opens its window on the project.
#include <string>

class CMainFrame;

void InstallShellBrowsers(CMainFrame& frame);
// Shows the project's base folder in the Project Files list (empty: nothing open).
void ShowProjectInShellBrowser(CMainFrame& frame, const std::string& baseFolder);
