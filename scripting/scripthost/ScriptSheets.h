#pragma once
// The sheets that hold script pages: the document's action editor (one page per event), the
// project's global functions and the script scratchpad. Each is a CQXResizePropSheet that
// keeps its placement under its own key; a page with a syntax error is not left (tab change
// or OK) while "AutoSyntaxCheck" is on, and Cancel (button, Escape, close box) asks first when
// a script changed and "ConfirmScriptCancel" is on.
#include <functional>
#include <string>
#include <vector>

#include "objects/QXEvent.h"

class CQXResizePropSheet;
class CScriptSheetPage;
class wxWindow;

// Gives the sheet's OK, Cancel, Help and page changes to the pages' rules.
void WireScriptSheet(CQXResizePropSheet& sheet, const std::vector<CScriptSheetPage*>& pages);

// Shows a script sheet modally and returns its end code; tests replace it.
std::function<int(CQXResizePropSheet& sheet)>& ScriptSheetRunner();

// The "Globals" sheet on a copy of the script; true for OK, with the edited text.
bool RunGlobalFunctionsSheet(wxWindow* parent, std::string& script);
// The "Script Scratchpad" sheet; nothing of it is kept.
void RunScriptScratchpad(wxWindow* parent);
// One page per script (scripts[i] shows events[i]), opening on startPage, which is left on
// the last active page. True for OK, with the pages' texts in scripts.
bool RunActionEditorSheet(wxWindow* parent, const std::string& caption, CEventList& events,
                          std::vector<std::string>& scripts, int& startPage, bool project);

// The project events' help topics ("PROJECT_ON_STARTUP"); empty for other names.
std::string ProjectEventHelpTopic(const std::string& eventName);

// Makes RunActionEditorSheet the open document's action editor; the document's other editor
// windows stay the ones installed before.
void InstallScriptHosts();
