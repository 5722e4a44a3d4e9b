#include "scripting/ScriptTextDlg.h"

#include <wx/bookctrl.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "document/DesignDoc.h"
#include "foundation/ResizePropSheet.h"
#include "scripting/CodeEditorWnd.h"
#include "scripting/CodePreferences.h"

std::function<int(wxDialog&, CQXCodeEditorWnd&)>& ScriptSheetRunner() {
  static std::function<int(wxDialog&, CQXCodeEditorWnd&)> runner =
      [](wxDialog& sheet, CQXCodeEditorWnd&) { return sheet.ShowModal(); };
  return runner;
}

void SetUpCodeEditor(CQXCodeEditorWnd& editor) {
  editor.RegisterLanguage();
  if (g_pDesignDoc)
    editor.SetPreferencesPath(InstalledCodePreferencesPath(g_pDesignDoc->GetProgramFolder()));
  editor.LoadPreferences();
}

bool RunScriptSheet(wxWindow* parent, const CScriptSheetRequest& request, std::string& script) {
  CQXResizePropSheet sheet(wxString::FromUTF8(request.caption), parent);
  sheet.m_strPlacementName = request.placementKey;
  auto* page = new wxPanel(sheet.GetBookCtrl());
  auto* editor = new CQXCodeEditorWnd;
  editor->Create(0, wxRect(0, 0, 560, 360), page, wxID_ANY);
  editor->SetName("CodeEditor");
  SetUpCodeEditor(*editor);
  editor->SetGlobalFunctionsFlag(request.globalFunctions);
  editor->SetText(wxString::FromUTF8(script));
  editor->EmptyUndoBuffer();
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(editor, 1, wxEXPAND | wxALL, 6);
  page->SetSizer(sizer);
  sheet.GetBookCtrl()->AddPage(page, wxString::FromUTF8(request.pageTitle));
  sheet.CreateSheetButtons(wxOK | wxCANCEL);
  sheet.LayoutDialog();
  sheet.SetSize(wxSize(640, 480));
  editor->SetFocus();
  if (ScriptSheetRunner()(sheet, *editor) != wxID_OK) return false;
  const wxCharBuffer text = editor->GetTextRaw();
  script.assign(text.data(), text.length());
  return true;
}
