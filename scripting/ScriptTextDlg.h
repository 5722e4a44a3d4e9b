#pragma once
// A sheet with one page holding a code editor: the frame's Global Functions and Script
// Scratchpad commands edit one script in it. The script is only handed back on OK.
#include <functional>
#include <string>

class wxDialog;
class wxWindow;
class CQXCodeEditorWnd;

struct CScriptSheetRequest {
  std::string caption;           // "Globals"
  std::string pageTitle;         // "Global Functions"
  std::string placementKey;      // "GlobalsScreen"
  bool globalFunctions = false;  // the editor of the global functions themselves
};

// True for OK, with the edited script.
bool RunScriptSheet(wxWindow* parent, const CScriptSheetRequest& request, std::string& script);

// Shows the sheet modally and returns its end code; tests replace it.
std::function<int(wxDialog& sheet, CQXCodeEditorWnd& editor)>& ScriptSheetRunner();

// Sets up an editor created as a child the way every script host does: language, the
// installation's preferences and code templates.
void SetUpCodeEditor(CQXCodeEditorWnd& editor);
