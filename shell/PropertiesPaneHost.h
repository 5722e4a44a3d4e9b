#pragma once
// The property pane in the frame's "Properties" slot, with the shell's editors in its hooks.
class CDesignDoc;
class CMainFrame;
class CPropertiesPane;

void InstallPropertiesPane(CMainFrame& frame, CDesignDoc& doc);
// The pane of the frame, or null before it is installed.
CPropertiesPane* GetPropertiesPane(const CMainFrame& frame);
// Refills the pane from the document's current page and selection.
void RefreshPropertiesPane(const CMainFrame& frame);
