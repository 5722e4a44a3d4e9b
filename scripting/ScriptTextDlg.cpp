/*
 * Readies a code editor for use; the preferences path is set before loading, and only when a
 * document is open.
 */
#include "scripting/ScriptTextDlg.h"

#include "document/DesignDoc.h"
#include "scripting/CodeEditorWnd.h"
#include "scripting/CodePreferences.h"

void SetUpCodeEditor(CQXCodeEditorWnd& editor) {
  editor.RegisterLanguage();
  if (g_pDesignDoc)
    editor.SetPreferencesPath(InstalledCodePreferencesPath(g_pDesignDoc->GetProgramFolder()));
  editor.LoadPreferences();
}
