#pragma once
// The frame's Project Settings, Audio Settings, Startup Movie and Dependencies commands, and the
// shell's side of the settings sheets' hooks (file picker, view refresh).
class CDesignDoc;
class CMainFrame;

void InstallProjectSettingsCommands(CMainFrame& frame, CDesignDoc& doc);
