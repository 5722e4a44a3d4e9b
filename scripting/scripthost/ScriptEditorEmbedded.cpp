/*
 * Builds the script panel, connects it to the open document and routes its keys and button presses
 * to the code editor. Construction has two steps: the host fills the public fields, then Create
 * makes the controls, shows the event's arguments and loads the editor, in that order because each
 * step uses the controls made first. From then on the editor holds the working text, and GetScript
 * copies it out for the host. The row's buttons either run an editor command or pop up a menu, and
 * they hand the focus back to the editor first. Without a document the panel still opens, but
 * without action help, constants or globals.
 */
#include "scripting/scripthost/ScriptEditorEmbedded.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include "document/DesignDoc.h"
#include "foundation/ButtonGlyph.h"
#include "objects/QXEvent.h"
#include "scripting/ActionCallParser.h"
#include "scripting/CodeEditorWnd.h"
#include "scripting/CodePreferences.h"
#include "scripting/KivraActionCatalogue.h"
#include "scripting/scripthost/ScriptWordFiles.h"

namespace {

constexpr const char* kEventVariablesLabel = "Event variables:";

// The editor's menus name designer commands from 32768 up as 10000 + (id - 32768).
int EditorMenuId(int id) { return id >= 32768 ? id - 32768 + 10000 : id; }

// Presses the default button of the window that holds the control, as a click does; false when
// that window has none that takes a press.
bool PressDefaultButton(wxWindow& control) {
  // The default item may be any kind of window, so both casts can give null; a hidden or disabled
  // button is refused too, and the caller then treats the key as unhandled.
  auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(&control));
  auto* button = top ? dynamic_cast<wxButton*>(top->GetDefaultItem()) : nullptr;
  if (!button || !button->IsShownOnScreen() || !button->IsEnabled()) return false;
  // The handlers run before Command returns. The event carries the button's id and the button as
  // its sender, so handlers bound either way find what a click would give them.
  wxCommandEvent press(wxEVT_BUTTON, button->GetId());
  press.SetEventObject(button);
  button->Command(press);
  return true;
}

// A copy of one branch of a menu, so that it can be shown on its own.
void CopyItems(const wxMenu& from, wxMenu& to) {
  // A menu item belongs to the menu that holds it, so the items can't simply be moved into a
  // second menu. Ids are kept, which lets a choice in the copy reach the same command handler as
  // the original.
  for (const wxMenuItem* item : from.GetMenuItems()) {
    if (item->IsSeparator()) {
      to.AppendSeparator();
    } else if (item->IsSubMenu()) {
      // The new submenu passes to the menu it is appended to, which deletes it along with its
      // items.
      auto* sub = new wxMenu;
      CopyItems(*item->GetSubMenu(), *sub);
      to.AppendSubMenu(sub, item->GetItemLabel());
    } else {
      wxMenuItem* copy = to.Append(item->GetId(), item->GetItemLabel(), item->GetHelp(),
                                   item->GetKind());
      // Enabled and checked states are a snapshot taken now; checking is limited to checkable
      // items, since a plain item has no check mark to set.
      copy->Enable(item->IsEnabled());
      if (item->IsCheckable()) copy->Check(item->IsChecked());
    }
  }
}

}  // namespace

CScriptEditorEmbedded::~CScriptEditorEmbedded() {
  // The editor kept the double-click option in the preferences themselves.
  if (m_pEditor && g_pDesignDoc) {
    // The editor is a child window and is destroyed only later, by the base class. Its pointer
    // into the document's preferences is cut before that, and then the value it may have changed
    // is saved.
    m_pEditor->SetDoubleClickEditFlag(nullptr);
    g_pDesignDoc->m_preferences.SaveAndReport();
  }
}

bool CScriptEditorEmbedded::Create(wxWindow* parent, wxWindowID id) {
  if (!wxPanel::Create(parent, id, wxDefaultPosition, wxDefaultSize,
                       wxTAB_TRAVERSAL | wxNO_BORDER))
    return false;
  // The controls come first: the next two calls write to the label, the text boxes and the editor
  // without testing them for null.
  CreateControls();
  ShowEventVariables();
  SetUpEditor();
  // Key hooks travel from the focused control up through its parents, so this one handler sees the
  // keys of all controls in the panel before they act on them.
  Bind(wxEVT_CHAR_HOOK, &CScriptEditorEmbedded::OnCharHook, this);
  return true;
}

void CScriptEditorEmbedded::CreateControls() {
  auto* column = new wxBoxSizer(wxVERTICAL);

  // Kept in a member because ShowEditorControls later changes the label's share of this row.
  m_pTopRow = new wxBoxSizer(wxHORIZONTAL);
  m_pLabel = new wxStaticText(this, IDC_EVENT_LABEL, kEventVariablesLabel);
  m_pVariables = new wxTextCtrl(this, IDC_EVENT_VARIABLES, wxEmptyString, wxDefaultPosition,
                                wxDefaultSize, wxTE_READONLY);
  // Share 0 keeps the label at its own width and share 1 gives the rest of the row to the
  // variables box.
  m_pTopRow->Add(m_pLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
  m_pTopRow->Add(m_pVariables, 1, wxALIGN_CENTER_VERTICAL);
  column->Add(m_pTopRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 4);

  m_pEditor = new CQXCodeEditorWnd;
  m_pEditor->Create(0, wxRect(0, 0, 400, 240), this, IDC_EDITOR);
  m_pEditor->SetName("CodeEditor");
  column->Add(m_pEditor, 1, wxEXPAND | wxALL, 4);

  auto* helpRow = new wxBoxSizer(wxHORIZONTAL);
  m_pQuickHelpLabel = new wxStaticText(this, IDC_QUICK_HELP_LABEL, "Quick help:");
  m_pQuickHelp = new wxTextCtrl(this, IDC_QUICK_HELP, wxEmptyString, wxDefaultPosition,
                                wxDefaultSize, wxTE_READONLY);
  helpRow->Add(m_pQuickHelpLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
  helpRow->Add(m_pQuickHelp, 1, wxALIGN_CENTER_VERTICAL);
  column->Add(helpRow, 0, wxEXPAND | wxLEFT | wxRIGHT, 4);

  struct SButton {
    int id;
    const char* caption;  // a trailing arrow marks a menu button
    const char* tooltip;
    wxArtID art;
    const char* glyph;
    wxColour colour;
  };
  const SButton buttons[] = {
      {IDC_ACTION_WIZARD, "Action Wizard", "Start the New Action Wizard", wxART_NEW, "W",
       wxColour(0, 110, 0)},
      {IDC_ADD_CODE, "Add Code \u25BE", "Add code from a template", wxART_PLUS, "+",
       wxColour(0, 0, 160)},
      {IDC_EDIT_ACTION, "Edit Action", "Edit the current action", wxART_EDIT, "E",
       wxColour(160, 80, 0)},
      {IDC_BOOKMARKS, "\u25BE", "Bookmarks", wxArtID(), "B", wxColour(0, 90, 160)},
      {IDC_MACROS, "\u25BE", "Macros", wxART_EXECUTABLE_FILE, "M", wxColour(120, 0, 120)},
      {IDC_ADVANCED, "Advanced \u25BE", "Advanced options", wxART_REPORT_VIEW, "A",
       wxColour(60, 60, 60)},
  };
  auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
  auto makeButton = [this](const SButton& b) {
    // The captions are converted from UTF-8 because some of them hold an arrow outside ASCII.
    auto* button = new wxButton(this, b.id, wxString::FromUTF8(b.caption), wxDefaultPosition,
                                wxDefaultSize, wxBU_EXACTFIT | wxBORDER_NONE);
    button->SetBitmap(ThemeButtonBitmap(b.art, b.glyph, b.colour));
    button->SetToolTip(b.tooltip);
    return button;
  };
  for (const SButton& b : buttons) buttonRow->Add(makeButton(b), 0, wxRIGHT, 2);
  buttonRow->AddStretchSpacer();
  // Made apart from the table so that it can follow the stretch spacer, which pushes it to the
  // right end of the row.
  buttonRow->Add(makeButton({IDC_ACTION_HELP, "", "Action Help", wxART_HELP, "?",
                             wxColour(0, 0, 160)}));
  column->Add(buttonRow, 0, wxEXPAND | wxALL, 4);
  SetSizer(column);

  // Button events rise to the parent window, so the handlers are bound on the panel and told apart
  // by control id.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnActionHelp(); }, IDC_ACTION_HELP);
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent&) {
        // The command works at the caret, and the click has just moved the focus to the button, so
        // the editor gets it back before the command runs.
        m_pEditor->SetFocus();
        m_pEditor->RunCommand(edcmd::kActionWizard);
      },
      IDC_ACTION_WIZARD);
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent&) {
        m_pEditor->SetFocus();
        m_pEditor->RunCommand(edcmd::kEditAction);
      },
      IDC_EDIT_ACTION);
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent& e) { OnAddCode(static_cast<wxButton*>(e.GetEventObject())); },
      IDC_ADD_CODE);
  // These texts must equal the labels of the editor's context-menu branches, ampersands included,
  // because PopupEditorMenu finds the branch by comparing labels. After a mismatch the button
  // would show no menu.
  const std::pair<int, const char*> branches[] = {
      {IDC_BOOKMARKS, "&Bookmarks"}, {IDC_MACROS, "&Macros"}, {IDC_ADVANCED, "A&dvanced"}};
  for (const auto& [id, branch] : branches) {
    // The handler outlives this loop, so it captures its own copy of the label.
    const wxString label = branch;
    Bind(
        wxEVT_BUTTON,
        [this, label](wxCommandEvent& e) {
          PopupEditorMenu(static_cast<wxButton*>(e.GetEventObject()), label);
        },
        id);
  }
  // The wizard and Edit Action are there only when the editor offers them.
  for (int id : {IDC_ACTION_WIZARD, IDC_EDIT_ACTION}) {
    const int command = id == IDC_ACTION_WIZARD ? edcmd::kActionWizard : edcmd::kEditAction;
    Bind(
        wxEVT_UPDATE_UI,
        [this, command](wxUpdateUIEvent& e) {
          // This runs repeatedly as the toolkit updates the interface, so the buttons follow the
          // editor's state without being told of changes.
          if (m_pEditor) e.Enable(m_pEditor->IsCommandEnabled(command));
        },
        id);
  }
}

void CScriptEditorEmbedded::SetUpEditor() {
  CQXCodeEditorWnd& editor = *m_pEditor;
  editor.RegisterLanguage();
  editor.SetOwnerWindow(this);
  // The document and its catalogue are looked up at each call, not captured, so the callback holds
  // no pointer that could go stale.
  editor.SetHelpCallback([](const std::string& action) {
    if (CKivraActionCatalogue* catalogue = g_pDesignDoc ? GetActionCatalogue(*g_pDesignDoc) : nullptr)
      catalogue->ShowActionHelp(action);
  });
  if (g_pDesignDoc)
    if (CKivraActionCatalogue* catalogue = GetActionCatalogue(*g_pDesignDoc))
      editor.SetActionTemplates(&catalogue->Library());
  editor.SetGlobalFunctionsFlag(m_bGlobalFunctions);
  // Constants and globals are added before BuildWordLists is called below, so that the lists are
  // built with them already in place.
  if (g_pDesignDoc) {
    CDesignDoc& doc = *g_pDesignDoc;
    for (const CScriptWord& w : LoadEditorConstants(doc.GetProgramFolder()))
      editor.AddConstant(w.Name, w.Text);
    for (const CScriptWord& w : LoadEditorGlobals(doc.GetProgramFolder()))
      editor.AddGlobalVariable(w.Name, w.Text);
  }
  editor.BuildWordLists();
  if (g_pDesignDoc) {
    CDesignDoc& doc = *g_pDesignDoc;
    editor.SetPreferencesPath(InstalledCodePreferencesPath(doc.GetProgramFolder()));
    editor.LoadPreferences();
    // The editor's double-click option is the user's preference itself, so toggling it in
    // the editor changes the preference; it is saved when the panel closes.
    doc.m_preferences.Load();
    // The editor receives the address of the preference, not its value. The preferences object
    // therefore has to stay in place until the destructor clears this pointer.
    editor.SetDoubleClickEditFlag(&doc.m_preferences.DblClickEditsAction);
  } else {
    editor.LoadPreferences();
  }
  // Loading the text counts as an edit. Emptying the undo buffer afterwards keeps Undo from
  // returning to an empty editor, and the save point makes IsTextChanged start out false.
  editor.SetText(wxString::FromUTF8(m_strInitialScript));
  editor.EmptyUndoBuffer();
  editor.SetSavePoint();
  editor.SetQuickHelpWindow(m_pQuickHelp);
  m_codeTemplates.Load();
  editor.SetCodeTemplates(&m_codeTemplates);
  // Zero means that the host asked for no particular context, and the editor's own setting stays.
  if (m_nArgumentContext != 0) editor.SetArgumentContext(m_nArgumentContext);
}

void CScriptEditorEmbedded::ShowEventVariables() {
  if (m_bShowEventVariables) {
    m_pLabel->SetLabel(kEventVariablesLabel);
    m_pVariables->Show();
    // No event and an event without arguments look the same here: both show "None".
    const std::string args = m_pEvent ? m_pEvent->Args : std::string();
    // ChangeValue, unlike SetValue, sends no text-changed event.
    m_pVariables->ChangeValue(args.empty() ? wxString("None") : wxString::FromUTF8(args));
  } else {
    // The box is hidden and the label alone carries the host's text; the layout below closes the
    // gap.
    m_pVariables->Hide();
    m_pLabel->SetLabel(wxString::FromUTF8(m_strLabelText));
  }
  Layout();
}

std::string CScriptEditorEmbedded::GetScript() {
  if (!m_pEditor || !m_pEditor->GetHandle()) return {};
  // The raw text is the editor's UTF-8 bytes. Copying by length instead of up to a terminator
  // keeps the script whole even if it contains a zero byte.
  const wxCharBuffer raw = m_pEditor->GetTextRaw();
  m_strInitialScript.assign(raw.data(), raw.length());
  return m_strInitialScript;
}

void CScriptEditorEmbedded::SetEvent(CQXEvent* event) {
  m_pEvent = event;
  // Before Create only the pointer is stored. Create then shows the event's arguments, but takes
  // the script from m_strInitialScript, so a host that sets the event early must fill that field
  // as well.
  if (!GetHandle() || !m_pEditor) return;
  ShowEventVariables();
  ReplaceText(event ? event->Script : std::string());
}

void CScriptEditorEmbedded::ReplaceText(const std::string& text) {
  if (!m_pEditor) return;
  m_pEditor->SetText(wxString::FromUTF8(text));
  // The order matters: the replacement itself is an edit, so the undo history and the modified
  // mark are reset after it. Undo can't bring back the previous event's script.
  m_pEditor->EmptyUndoBuffer();
  m_pEditor->SetSavePoint();
}

bool CScriptEditorEmbedded::IsTextChanged() const { return m_pEditor && m_pEditor->IsModified(); }

// The label is left out of the loop since it is visible in both modes and only its text and width
// change.
void CScriptEditorEmbedded::ShowEditorControls(bool show) {
  for (wxWindow* child : GetChildren())
    if (child != m_pLabel) child->Show(show);
  if (show) {
    // The loop has just shown every control, including a variables box the host switched off; this
    // call hides it again and restores the label.
    ShowEventVariables();
  } else {
    m_pLabel->SetLabel(wxString::FromUTF8(m_strCollapsedText));
  }
  // Collapsed, the label runs across the whole panel.
  if (wxSizerItem* item = m_pTopRow->GetItem(m_pLabel)) item->SetProportion(show ? 0 : 1);
  Layout();
}

void CScriptEditorEmbedded::EnableEditing(bool enable) {
  for (wxWindow* child : GetChildren()) child->Enable(enable);
  m_pLabel->SetLabel(enable ? wxString(kEventVariablesLabel)
                            : wxString::FromUTF8(m_strPromptText));
  Layout();
}

// A key goes on to its usual receiver only where Skip is called. Each return without Skip consumes
// it, which is how Enter and Escape are kept from the surrounding sheet.
void CScriptEditorEmbedded::OnCharHook(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  const bool enterOrEscape = key == WXK_RETURN || key == WXK_NUMPAD_ENTER || key == WXK_ESCAPE;
  if (!enterOrEscape) {
    event.Skip();
    return;
  }
  wxWindow* focus = wxWindow::FindFocus();
  if (m_pEditor && focus == m_pEditor) {
    // Escape closes the editor's own list or tip first; otherwise both keys take their
    // usual way (Enter is the editor's line break, Escape the sheet's Cancel).
    if (key == WXK_ESCAPE && (m_pEditor->AutoCompActive() || m_pEditor->CallTipActive())) {
      // Both are cancelled whichever one is open. The key ends here, so closing a list or tip
      // takes one Escape and closing the sheet a second.
      m_pEditor->AutoCompCancel();
      m_pEditor->CallTipCancel();
      return;
    }
    event.Skip();
    return;
  }
  // The quick-help line is a line of the window around it: Enter there confirms that window.
  if (key != WXK_ESCAPE && focus && focus == m_pQuickHelp && event.GetModifiers() == 0 &&
      PressDefaultButton(*focus))
    return;
  // Anywhere else in the panel the key is swallowed: it must not close the sheet around it.
}

std::string CScriptEditorEmbedded::GetActionNameAtCaret() const {
  if (!m_pEditor || !g_pDesignDoc) return {};
  const CActionLibrary* library = GetActionLibrary(*g_pDesignDoc);
  if (!library) return {};
  // The raw line is in bytes and the column is a byte offset into it, so the two agree even when
  // characters before the caret take several bytes.
  int column = 0;
  const wxCharBuffer line = m_pEditor->GetCurLineRaw(&column);
  // The view points into the buffer held by "line", which lives until the name has been returned
  // as a string of its own.
  return ActionNameAt(std::string_view(line.data(), line.length()), column,
                      ActionNamesOf(library));
}

void CScriptEditorEmbedded::OnActionHelp() {
  if (!m_pEditor || !g_pDesignDoc) return;
  m_pEditor->SetFocus();
  const std::string name = GetActionNameAtCaret();
  // No known action at the caret means that there is nothing to show, and the click does no more
  // than focus the editor.
  if (name.empty()) return;
  if (CKivraActionCatalogue* catalogue = GetActionCatalogue(*g_pDesignDoc))
    catalogue->ShowActionHelp(name);
}

void CScriptEditorEmbedded::OnAddCode(wxButton* button) {
  if (!m_pEditor) return;
  m_pEditor->SetFocus();
  wxMenu menu;
  // Item ids follow the list's order, so an id can be turned back into an index: 666 is template 0
  // and 668 is template 2.
  for (size_t i = 0; i < m_codeTemplates.GetCount(); ++i)
    menu.Append(kFirstTemplateItem + static_cast<int>(i),
                wxString::FromUTF8(m_codeTemplates.GetAt(i).Name));
  if (menu.GetMenuItemCount() == 0) return;
  // The button's top right corner in panel coordinates, which is what the popup call on this panel
  // expects.
  const wxPoint at = button->GetPosition() + wxPoint(button->GetSize().x, 0);
  const int chosen = GetPopupMenuSelectionFromUser(menu, at);
  // A menu closed without a choice returns an id outside this range. With three templates only 666
  // to 668 are accepted, so the index can't run past the list.
  if (chosen >= kFirstTemplateItem &&
      chosen < kFirstTemplateItem + static_cast<int>(m_codeTemplates.GetCount()))
    m_pEditor->InsertCodeTemplate(m_codeTemplates.GetAt(size_t(chosen - kFirstTemplateItem)));
  Refresh();
}

void CScriptEditorEmbedded::PopupEditorMenu(wxButton* button, const wxString& branch) {
  if (!m_pEditor) return;
  m_pEditor->SetFocus();
  // Built anew for each press, so the copied items show the states that hold at the present caret
  // position. This menu owns the originals and lives until the function returns.
  const std::unique_ptr<wxMenu> context = m_pEditor->BuildContextMenu(m_pEditor->GetCurrentPos());
  wxMenu menu;
  for (const wxMenuItem* item : context->GetMenuItems())
    if (item->IsSubMenu() && item->GetItemLabel() == branch) CopyItems(*item->GetSubMenu(), menu);
  // The global functions do not open themselves.
  if (m_bGlobalFunctions || (m_pEvent && m_pEvent->Name == "Globals"))
    if (wxMenuItem* item = menu.FindItem(EditorMenuId(edcmd::kGlobalFunctions))) menu.Delete(item);
  // Nothing pops up when no branch had the label or when the branch has no items left.
  if (menu.GetMenuItemCount() == 0) return;
  // Shown by the editor, so that its commands and their states are the editor's own.
  const wxPoint corner = button->GetScreenPosition() + wxPoint(button->GetSize().x, 0);
  // The corner goes through screen coordinates because the menu is placed relative to the editor,
  // while the button is placed relative to the panel.
  m_pEditor->PopupMenu(&menu, m_pEditor->ScreenToClient(corner));
  Refresh();
}
