#pragma once
// The frame's commands that edit scripts in script sheets: Global Functions and Script
// Scratchpad, the code editor's own way back to the global functions, and the document's
// action editor behind the object, page and project events commands.
class CMainFrame;
class wxWindow;

void InstallScriptCommands(CMainFrame& frame);
// The Globals sheet over the project's global functions, owned by parent (the frame when null);
// OK stores the script after the undo step and marks the project modified.
void EditGlobalFunctions(CMainFrame& frame, wxWindow* parent);
