#pragma once
// The Menu Bar command: the "Menu Bar" sheet edits a copy of the project's menu bar; only OK
// records the undo step "Menu Bar" and stores the copy back.
#include <functional>

class CDesignDoc;
class CMenuEditorPage;
class wxDialog;
class wxWindow;

// True when the author pressed OK (the menu bar is stored and the project marked modified);
// the caller then redraws the design view, whose page area the menu bar strip changes.
bool EditProjectMenuBar(CDesignDoc& doc, wxWindow* parent);

// Shows the sheet modally and returns its end code; tests replace it.
std::function<int(wxDialog& sheet, CMenuEditorPage& page)>& MenuBarSheetRunner();
