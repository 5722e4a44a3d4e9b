/*
 * Runs the Preferences dialog on the open document's preferences and, on OK, hands the new values
 * to the document, the frame and the design view. The three commands differ only in the start page
 * they pass. Without an open document nothing happens, since the preferences edited are that
 * document's.
 */
#include "shell/PreferencesCommands.h"

#include "document/DesignDoc.h"
#include "scripting/CodeEditorWnd.h"
#include "settings/prefs/PrefsPages.h"
#include "shell/CommandIds.h"
#include "shell/DesignView.h"
#include "shell/MainFrame.h"
#include "shell/UpdateCheckLauncher.h"

namespace {

// The page the author selected last; in memory only, and moved only by OK.
int g_nLastPreferencesPage = 0;

}  // namespace

void OpenPreferences(CMainFrame& frame, int startPage) {
  if (!g_pDesignDoc) return;
  CDesignDoc& doc = *g_pDesignDoc;
  ConnectionSettingsOpener() = [](wxWindow* parent) {
    return CUpdateCheckLauncher().ShowInternetConnectionSettings(parent) != 0;
  };
  // A negative startPage stands for the remembered page: -1 with page 3 remembered opens page 3.
  // The remembered page is also passed by itself, so that the dialog can update it.
  const auto changes = RunPreferencesDialog(&frame, doc.m_preferences,
                                            startPage < 0 ? g_nLastPreferencesPage : startPage,
                                            g_nLastPreferencesPage);
  if (!changes) return;
  const CAppPreferences& p = doc.m_preferences;
  // Set only when the result carries a timer value; otherwise the running timer is left alone.
  if (changes->autoSaveTimer) frame.SetAutoSaveTimer(*changes->autoSaveTimer);
  doc.SetUndoLevels(p.UndoRedoLevels);
  frame.Preferences() = ShellPreferencesOf(p);
  frame.ApplySizeMeterSettings();
  if (CDesignView* view = g_pDesignView) {
    view->ApplyRulerSettings();
    view->Refresh();
  }
  p.Save();
  CQXCodeEditorWnd::ReloadSpellingPreferences();
  frame.ApplyThemes();
}

void InstallPreferencesCommands(CMainFrame& frame) {
  CCommandRouter& router = frame.Router();
  router.SetHandler(cmd::kPreferences, [&frame](int) { OpenPreferences(frame, -1); });
  router.SetHandler(cmd::kGridPreferences,
                    [&frame](int) { OpenPreferences(frame, CPreferencesPages::kGrid); });
  router.SetHandler(cmd::kSizePanePreferences,
                    [&frame](int) { OpenPreferences(frame, CPreferencesPages::kProjectSize); });
}
