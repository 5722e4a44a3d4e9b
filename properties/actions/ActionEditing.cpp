/*
 * Turns calls in a code editor's text into dialogs and back. Both commands work on a CZUBAction
 * local to the function: editing parses it from the caret's line and lets the settings page change
 * it, inserting has the wizard fill it, and the resulting script text reaches the editor only when
 * the dialog ends with OK. The templates, the wizard's picture and the help come through
 * ActionEditingSources, so they can be replaced in one place. The editor hooks lead here only
 * after InstallActionEditingHooks has run.
 */
#include "properties/actions/ActionEditing.h"

#include <wx/bookctrl.h>

#include "document/DesignDoc.h"
#include "foundation/ResizePropSheet.h"
#include "properties/actions/ActionPageParts.h"
#include "properties/actions/ActionSettingsPage.h"
#include "scripting/ActionCallParser.h"
#include "scripting/ActionLibrary.h"
#include "scripting/CodeEditorWnd.h"
#include "scripting/KivraActionCatalogue.h"
#include "scripting/ZUBAction.h"

namespace {

wxString W(const std::string& s) { return wxString::FromUTF8(s); }

// Works on raw UTF-8 bytes because editor positions are byte offsets; counted in characters, an
// accented letter before the caret would shift the offset given to the parser.
std::string LineText(CQXCodeEditorWnd& editor, int line) {
  const wxCharBuffer raw = editor.GetLineRaw(line);
  std::string text(raw.data(), raw.length());
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// The list borrows its pointers from the library, so the library must outlive it; without a
// library it is empty.
ActionTemplateList WizardTemplates(const CActionLibrary* library) {
  ActionTemplateList list;
  if (library)
    for (const auto& t : library->GetTemplates())
      if (t->ListedInWizard) list.push_back(t.get());
  return list;
}

}  // namespace

// Each default looks at g_pDesignDoc when it is called, not when the static is built, so it
// follows the document open at that moment.
SActionEditingSources& ActionEditingSources() {
  static SActionEditingSources sources{
      [] { return g_pDesignDoc ? GetActionLibrary(*g_pDesignDoc) : nullptr; },
      [] {
        return g_pDesignDoc ? g_pDesignDoc->GetProgramFolder() + "/Data/act_wiz.jpi"
                            : std::string();
      },
      [](const std::string& name) { ShowActionHelp(name); }};
  return sources;
}

namespace {

// The complete call of a known action under the caret, with its template; null when there is
// none. Edit Action and its enabled state share it, so the command is never enabled for a line
// it would leave alone.
const CActionTemplate* EditableCallAtCaret(CQXCodeEditorWnd& editor, CZUBAction& action,
                                           SParsedActionCall& call, int& lineStart) {
  const CActionLibrary* library = ActionEditingSources().library();
  if (!library) return nullptr;
  const int caret = editor.GetCurrentPos();
  const int line = editor.LineFromPosition(caret);
  lineStart = editor.PositionFromLine(line);
  // The parser works in offsets within the line: with a line starting at 200 and the caret at 215
  // it gets 15, and call.start and call.end come back on the same scale.
  if (!ParseActionCallAt(LineText(editor, line), caret - lineStart, ActionNamesOf(library),
                         &action, call))
    return nullptr;
  return library->FindTemplate(action.Name);
}

}  // namespace

bool CanEditActionAtCaret(CQXCodeEditorWnd& editor) {
  CZUBAction action;
  SParsedActionCall call;
  int lineStart = 0;
  return EditableCallAtCaret(editor, action, call, lineStart) != nullptr;
}

bool EditActionAtCaret(CQXCodeEditorWnd& editor, int argumentContext) {
  const int caret = editor.GetCurrentPos();
  CZUBAction action;
  SParsedActionCall call;
  int lineStart = 0;
  const CActionTemplate* t = EditableCallAtCaret(editor, action, call, lineStart);
  if (!t) return false;

  // This selection is the range that ReplaceSelection overwrites after OK.
  editor.SetSelection(lineStart + call.start, lineStart + call.end);
  CQXResizePropSheet sheet(W("Action Properties: " + action.Name), &editor);
  sheet.m_strPlacementName = "ActionProps";
  auto* page = new CZUBActionSettingsPage;
  page->SetTemplate(t);
  page->SetAction(&action);
  page->SetArgumentContext(argumentContext);
  page->SetLinkCallback(ActionEditingSources().help);
  page->Create(sheet.GetBookCtrl());
  sheet.GetBookCtrl()->AddPage(page, "Action Settings");
  sheet.CreateSheetButtons(wxOK | wxCANCEL | wxHELP);
  // Takes over OK's usual closing: the event is not skipped, so the sheet stays open while a value
  // fails its check.
  sheet.Bind(wxEVT_BUTTON, [&sheet, page](wxCommandEvent&) {
    if (page->OnKillActive()) sheet.EndModal(wxID_OK);
  }, wxID_OK);
  sheet.Bind(wxEVT_BUTTON, [page](wxCommandEvent&) { page->ShowHelp(); }, wxID_HELP);
  sheet.SetMinSize(wxSize(420, 380));
  sheet.SetSize(wxSize(480, 420));
  CentreOnOwner(sheet);

  const bool ok = ActionSheetRunner()(sheet) == wxID_OK;
  if (ok) editor.ReplaceSelection(W(action.GetScriptText(t)));
  // A rewrite can shorten the text: with the caret at 50 and only 44 bytes left, it goes to 44.
  // After Cancel this just drops the selection.
  const int back = std::min(caret, editor.GetLength());
  editor.SetSelection(back, back);
  editor.Refresh();
  return ok;
}

bool InsertActionWithWizard(CQXCodeEditorWnd& editor, int argumentContext) {
  editor.SetFocus();
  CZUBAction action;
  const ActionTemplateList templates = WizardTemplates(ActionEditingSources().library());
  SActionWizardInputs inputs;
  inputs.action = &action;
  inputs.templates = &templates;
  inputs.imagePath = ActionEditingSources().wizardImagePath();
  inputs.help = ActionEditingSources().help;
  inputs.argumentContext = argumentContext;
  const int start = editor.GetSelectionStart();
  if (!RunActionWizard(&editor, inputs)) {
    editor.Refresh();
    return false;
  }
  const std::string text = action.GetScriptText() + ";";
  // The call and its line break are undone as one step.
  editor.BeginUndoAction();
  editor.ReplaceSelection(W(text));
  // text.size() counts UTF-8 bytes, the editor's unit: 12 bytes inserted at 30 end at 42. A line
  // break follows only if nothing stands after the call on its line.
  int pos = start + static_cast<int>(text.size());
  editor.GotoPos(pos);
  const int line = editor.LineFromPosition(pos);
  if (pos >= editor.GetLineEndPosition(line)) {
    editor.InsertText(pos, "\r\n");
    editor.GotoPos(editor.PositionFromLine(line + 1));
  }
  editor.EndUndoAction();
  editor.Refresh();
  return true;
}

void InstallActionEditingHooks() {
  CodeEditorHooks().editAction = [](CQXCodeEditorWnd& editor) { EditActionAtCaret(editor); };
  CodeEditorHooks().canEditAction = CanEditActionAtCaret;
  CodeEditorHooks().actionWizard = [](CQXCodeEditorWnd& editor) {
    InsertActionWithWizard(editor);
  };
}
