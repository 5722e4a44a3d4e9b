#pragma once
// The frame's commands that edit one script in a code editor sheet: Global Functions and
// Script Scratchpad, and the code editor's own way back to the global functions.
class CMainFrame;
class wxWindow;

void InstallScriptCommands(CMainFrame& frame);
// The Globals sheet over the project's global functions, owned by parent (the frame when null);
// OK stores the script after the undo step and marks the project modified.
void EditGlobalFunctions(CMainFrame& frame, wxWindow* parent);
