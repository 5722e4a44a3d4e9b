#pragma once
// The frame's Menu Bar and Action Plugins commands, which open the settings windows of the
// project's menu bar and action plug-ins.
class CMainFrame;

void InstallMenuBarCommands(CMainFrame& frame);
