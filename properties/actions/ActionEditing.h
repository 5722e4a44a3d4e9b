#pragma once
// Edit Action and the Action Wizard in every code editor: the editor's two hooks, installed once
// at start-up. Edit Action opens the call under the caret in the "Action Properties: <name>"
// sheet and rewrites it on OK; the wizard inserts a new call at the caret.
#include <functional>
#include <string>

#include "properties/actions/ActionWizard.h"

class CActionLibrary;
class CQXCodeEditorWnd;

// Where the action pages get the templates, the wizard's picture and the action help; the
// defaults use the open document.
struct SActionEditingSources {
  std::function<const CActionLibrary*()> library;
  std::function<std::string()> wizardImagePath;
  ActionHelpFunction help;
};
SActionEditingSources& ActionEditingSources();

// False (nothing changed) without a complete call of a known action under the caret, or on
// Cancel.
bool EditActionAtCaret(CQXCodeEditorWnd& editor, int argumentContext = 0);
// Whether EditActionAtCaret has a call to open: what enables Edit Action.
bool CanEditActionAtCaret(CQXCodeEditorWnd& editor);
// False on Cancel.
bool InsertActionWithWizard(CQXCodeEditorWnd& editor, int argumentContext = 0);

// Sets CodeEditorHooks().editAction, canEditAction and actionWizard.
void InstallActionEditingHooks();
