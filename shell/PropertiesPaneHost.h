#pragma once
// The property pane in the frame's "Properties" slot, with the shell's editors in its hooks.
#include <functional>
#include <string>

class CDesignDoc;
class CMainFrame;
class CPropertiesPane;
class wxWindow;

void InstallPropertiesPane(CMainFrame& frame, CDesignDoc& doc);
// The pane of the frame, or null before it is installed.
CPropertiesPane* GetPropertiesPane(const CMainFrame& frame);
// Refills the pane from the document's current page and selection.
void RefreshPropertiesPane(const CMainFrame& frame);
// Asks the installed transition of the effect's name for new settings over the current ones,
// in its own dialog; "" when there is none or it cannot be asked. Tests answer in its place.
using TransitionSettingsAsk = std::function<std::string(
    const CDesignDoc& doc, const std::string& effect, const std::string& current, wxWindow* parent)>;
TransitionSettingsAsk& TransitionSettingsRunner();
