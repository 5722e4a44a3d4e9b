#pragma once
// The Preferences dialog from the frame's commands, and what the frame applies at once after
// OK: the auto-save timer, the undo levels, the size meter, the rulers, the design view's
// drawing, the spelling and the themes.
#include "shell/FrameSettings.h"

class CAppPreferences;
class CMainFrame;

// The frame's settings as the user's preferences give them.
CShellPreferences ShellPreferencesOf(const CAppPreferences& prefs);

void InstallPreferencesCommands(CMainFrame& frame);
// Opens the dialog at startPage (the page shown last when negative) and applies it on OK.
void OpenPreferences(CMainFrame& frame, int startPage);
