#pragma once
// The set-up every host of a code editor created as a child gives it.
class CQXCodeEditorWnd;

// Language, the installation's preferences and code templates.
void SetUpCodeEditor(CQXCodeEditorWnd& editor);
