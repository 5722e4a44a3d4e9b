/*
 * Shows a modal window with two stacked panes, each a project tree beside a script editor, and
 * carries edited text between the editors and the open document. Selecting an item runs
 * OnTreeSelChanged and then EditEvent, which first lets SaveEditor store the text of the item
 * opened before and only then loads the new one. SaveEditor needs m_currentItem to name the item
 * whose event the editor holds, so the two change together. Both panes work on the same document,
 * and a save in one refreshes the tree of the other. RunScriptExplorer wraps the window in one
 * undo step, recorded through beforeFirstChange just before the first write.
 */
#include "shell/ScriptExplorer.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/sizer.h>

#include <algorithm>

#include "document/CheckPointInfo.h"
#include "document/DesignDoc.h"
#include "foundation/DialogSplitter.h"
#include "foundation/ResizePropSheet.h"
#include "platform/profile/Profile.h"
#include "scripting/CodeEditorWnd.h"
#include "scripting/scripthost/ScriptEditorEmbedded.h"
#include "shell/CommandBars.h"
#include "shell/CommandIds.h"
#include "shell/MainFrame.h"
#include "shell/ProjectExplorer.h"
#include "shell/ProjectExplorerTree.h"
#include "shell/ProjectTreeDlg.h"

namespace {

constexpr const char* kPrompt = "Select an event to edit.";
constexpr const char* kPlacement = "ScriptExplorer";
constexpr const char* kSplitters = "Splitters";
constexpr const char* kRowKey = "ScriptEditor";
// Whether the lower pane shows: the window opens with one tree and one editor unless the
// author asked for the second.
constexpr const char* kSecondPaneKey = "SecondEditor";
// Indexed by pane number minus one, so that each pane remembers its own column width.
constexpr const char* kPaneKeys[] = {"ScriptExplorerScriptEmbeddedTop",
                                     "ScriptExplorerScriptEmbeddedBottom"};

// Panes are numbered from 1, while splitter rows, m_currentItem and kPaneKeys count from 0. This
// test has to come before any use of pane - 1 as an index.
bool ValidPane(int pane) { return pane == 1 || pane == 2; }

}  // namespace

// ---- CScriptExplorerEditor ----

wxIMPLEMENT_DYNAMIC_CLASS(CScriptExplorerEditor, wxPanel);

CScriptExplorerEditor::CScriptExplorerEditor() {
  Bind(wxEVT_SIZE, &CScriptExplorerEditor::OnSize, this);
}

bool CScriptExplorerEditor::BuildControls() {
  // A repeated call succeeds without building a second editor.
  if (m_pEmbedded) return true;
  auto* embedded = new CScriptEditorEmbedded;
  embedded->m_strPromptText = m_strPromptText;
  if (!embedded->Create(this)) {
    delete embedded;
    return false;
  }
  // Stored only after Create succeeded, so the null tests in the other methods cover a failed
  // build as well as one that has not happened yet.
  m_pEmbedded = embedded;
  if (CQXCodeEditorWnd* code = m_pEmbedded->GetEditor()) code->SetName("CodeEditor");
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_pEmbedded, 1, wxEXPAND);
  SetSizer(sizer);
  Layout();
  return true;
}

void CScriptExplorerEditor::OnSize(wxSizeEvent& event) {
  Layout();
  event.Skip();
}

void CScriptExplorerEditor::SetEvent(CQXEvent* event) {
  if (m_pEmbedded) m_pEmbedded->SetEvent(event);
}

CQXEvent* CScriptExplorerEditor::GetEvent() const {
  return m_pEmbedded ? m_pEmbedded->GetEvent() : nullptr;
}

std::string CScriptExplorerEditor::GetScriptText() const {
  return m_pEmbedded ? m_pEmbedded->GetScript() : std::string();
}

bool CScriptExplorerEditor::IsTextChanged() const {
  return m_pEmbedded && m_pEmbedded->IsTextChanged();
}

void CScriptExplorerEditor::ReplaceText(const std::string& text) {
  if (m_pEmbedded) m_pEmbedded->ReplaceText(text);
}

void CScriptExplorerEditor::EnableEditing(bool enable) {
  // The flag is kept even without controls. The prompt is copied again below because the embedded
  // editor has its own copy, and m_strPromptText is a plain member that may have been set since
  // BuildControls.
  m_bEditing = enable;
  if (!m_pEmbedded) return;
  m_pEmbedded->m_strPromptText = m_strPromptText;
  m_pEmbedded->EnableEditing(enable);
}

CQXCodeEditorWnd* CScriptExplorerEditor::GetCodeControl() const {
  return m_pEmbedded ? m_pEmbedded->GetEditor() : nullptr;
}

// ---- CSplitScriptEmbeddedDlg ----

wxIMPLEMENT_DYNAMIC_CLASS(CSplitScriptEmbeddedDlg, wxPanel);

CSplitScriptEmbeddedDlg::CSplitScriptEmbeddedDlg() {
  Bind(wxEVT_SIZE, &CSplitScriptEmbeddedDlg::OnSize, this);
}

// The width goes under the key that OnPanePrepare gave the pane. Nothing is stored when the left
// column was never created, so a failed build does not overwrite the remembered width.
CSplitScriptEmbeddedDlg::~CSplitScriptEmbeddedDlg() {
  // Here, not on the destroy event, which comes once this part of the pane is gone.
  if (m_pSplitter && m_pSplitter->GetPane(0, 0))
    platform::profile::RememberInt(kSplitters, m_strSplitterKey, m_pSplitter->GetColumnWidth(0));
}

bool CSplitScriptEmbeddedDlg::BuildPanes(
    CDesignDoc& doc, const std::function<void(CKWSProjectExplorerTree&)>& configure) {
  if (m_pSplitter) return true;
  m_pSplitter = new CDialogSplitterWnd;
  const wxSize size = GetClientSize();
  if (!m_pSplitter->CreateStatic(this, 1, 2, wxID_ANY, wxPoint(0, 0), size)) return false;
  m_pSplitter->SetWindowStyleFlag(m_pSplitter->GetWindowStyleFlag() | wxBORDER_SUNKEN);
  // Without a remembered width the tree gets a quarter of the pane but at least 120: a pane 880
  // wide gives 220, one 400 wide gives 120 rather than 100.
  const int width =
      int(platform::profile::GetInt(kSplitters, m_strSplitterKey, std::max(size.x / 4, 120)));
  if (!m_pSplitter->CreateDialogPane(0, 0, wxCLASSINFO(CKWSProjectTreeDlg), width, size.y, 1450) ||
      !m_pSplitter->CreateDialogPane(0, 1, wxCLASSINFO(CScriptExplorerEditor), size.x - width,
                                     size.y, 209))
    return false;
  GetTreeDlg()->BuildTree(doc, configure);
  GetEditor()->BuildControls();
  m_pSplitter->SetColumnWidth(0, width);
  m_pSplitter->SetSize(size);
  m_pSplitter->RecalcLayout();
  return true;
}

// Null before BuildPanes, and also when the column is missing or holds a window of another class;
// callers test for it.
CKWSProjectTreeDlg* CSplitScriptEmbeddedDlg::GetTreeDlg() const {
  return m_pSplitter ? dynamic_cast<CKWSProjectTreeDlg*>(m_pSplitter->GetPane(0, 0)) : nullptr;
}

CScriptExplorerEditor* CSplitScriptEmbeddedDlg::GetEditor() const {
  return m_pSplitter ? dynamic_cast<CScriptExplorerEditor*>(m_pSplitter->GetPane(0, 1)) : nullptr;
}

void CSplitScriptEmbeddedDlg::OnSize(wxSizeEvent& event) {
  if (m_pSplitter) m_pSplitter->SetSize(GetClientSize());
  event.Skip();
}

// ---- CScriptExplorerDlg ----

CScriptExplorerDlg::CScriptExplorerDlg(wxWindow* parent, CDesignDoc& doc)
    : wxDialog(parent, wxID_ANY, "Script Explorer", wxDefaultPosition, wxSize(900, 640),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMAXIMIZE_BOX),
      m_doc(doc) {
  SetName("ScriptExplorer");
  if (parent && wxGetTopLevelParent(parent)) {
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(parent)))
      SetIcons(top->GetIcons());
  }
  // Escape is the char hook's: an open list, tip or label edit takes it first.
  SetEscapeId(wxID_NONE);

  m_pSplitter = new CDialogSplitterWnd;
  // Bound before BuildPanes creates the rows, because the handler sets the splitter key that each
  // pane reads when it builds its own columns.
  Bind(EVT_SPLITTER_PREPARE_PANE, &CScriptExplorerDlg::OnPanePrepare, this);
  m_pSplitter->CreateStatic(this, 2, 1, wxID_ANY, wxDefaultPosition, wxSize(880, 560));
  m_pSplitter->SetWindowStyleFlag(m_pSplitter->GetWindowStyleFlag() | wxBORDER_SUNKEN);

  m_pSecond = new wxCheckBox(this, kSecondPaneId, "&Second editor");
  m_pSecond->SetToolTip("Show a second tree and editor below the first, to see two scripts at once");
  auto* close = new wxButton(this, wxID_OK, "Close");
  auto* help = new wxButton(this, kHelpId, "Help");
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(m_pSecond, 0, wxALIGN_CENTER_VERTICAL);
  buttons->AddStretchSpacer();
  buttons->Add(close, 0, wxRIGHT, 6);
  buttons->Add(help, 0);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_pSplitter, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
  sizer->Add(buttons, 0, wxEXPAND | wxALL, 8);
  SetSizer(sizer);
  // Gives the splitter its place in the dialog now, since BuildPanes takes the row height and the
  // pane width from its size.
  Layout();

  BuildPanes();
  RestoreDialogPlacement(*this, kPlacement);
  // Bound after the splitter's own size handler, so this one runs first.
  m_pSplitter->Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    // With the lower pane hidden the upper row has to follow the full height at each resize;
    // otherwise an empty strip would stay below it when the window grows.
    if (!IsSecondPaneShown()) m_pSplitter->SetRowHeight(0, m_pSplitter->GetClientSize().y);
    e.Skip();
  });
  // Comes after BuildPanes, as it needs the lower pane, and after the placement is restored, so
  // that the rows are divided within the restored height.
  ShowSecondPane(platform::profile::GetInt(kPlacement, kSecondPaneKey, 0) != 0);
  m_pSecond->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& e) { ShowSecondPane(e.IsChecked()); });

  close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CloseExplorer(wxID_OK); });
  help->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnHelp(); });
  Bind(wxEVT_CLOSE_WINDOW, &CScriptExplorerDlg::OnClose, this);
  Bind(KW_EVT_PROJECT_TREE_ENTER, &CScriptExplorerDlg::OnTreeEnter, this);
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_F1)
      OnHelp();
    else if (e.GetKeyCode() == WXK_ESCAPE && e.GetModifiers() == 0 && !EscapeBelongsToPane())
      CloseExplorer(wxID_OK);
    else
      e.Skip();
  });
}

// The child windows are destroyed by the base class after this body, so the trees still exist
// here. Their hooks captured this dialog, and clearing them keeps a selection change during
// destruction from calling into members that are already gone.
CScriptExplorerDlg::~CScriptExplorerDlg() {
  // The trees go before the dialog: nothing reaches it through them meanwhile.
  for (int pane = 1; pane <= 2; ++pane)
    if (CKWSProjectExplorerTree* tree = GetPaneTree(pane)) tree->GetHooks() = {};
}

// IsShown is the pane's own flag and does not depend on the dialog being visible, so the answer
// also holds in the constructor and after the dialog has been hidden.
bool CScriptExplorerDlg::IsSecondPaneShown() const {
  const CSplitScriptEmbeddedDlg* lower = GetPane(2);
  return lower && lower->IsShown();
}

void CScriptExplorerDlg::ShowSecondPane(bool show) {
  CSplitScriptEmbeddedDlg* lower = GetPane(2);
  if (!lower || !m_pSplitter) return;
  // Keeps the box in step when the call does not come from the box, as in the constructor.
  if (m_pSecond->GetValue() != show) m_pSecond->SetValue(show);
  // Only a pane that is showing is measured and saved. A second hide would otherwise store the
  // full height, which the upper row has by then, as the height to return to.
  if (!show && lower->IsShown()) {
    // What the upper row had while both showed comes back with the second editor.
    m_nUpperHeight = m_pSplitter->GetRowHeight(0);
    SaveEditor(2);
  }
  lower->Show(show);
  const int height = m_pSplitter->GetClientSize().y;
  const int upper = m_nUpperHeight > 0 ? m_nUpperHeight : height / 2;
  // Leaves the lower row at least 60 when there is room: in a height of 560 an upper height of 280
  // stays, while 540 is cut to 500. In a height of 100 the upper row still gets 60.
  m_pSplitter->SetRowHeight(0, show ? std::min(upper, std::max(60, height - 60)) : height);
  m_pSplitter->RecalcLayout();
  m_pSplitter->Refresh();
}

// The event carries the new window but not its number, so m_nCreatingPane, set around the creating
// loop and 0 outside it, tells which key belongs to it. Windows of another class fail the cast and
// are passed over.
void CScriptExplorerDlg::OnPanePrepare(wxCommandEvent& event) {
  // dynamic_cast, not wxDynamicCast: the toolkit's macro casts down first and checks after.
  if (auto* pane =
          dynamic_cast<CSplitScriptEmbeddedDlg*>(static_cast<wxWindow*>(event.GetClientData())))
    if (ValidPane(m_nCreatingPane)) pane->m_strSplitterKey = kPaneKeys[m_nCreatingPane - 1];
}

void CScriptExplorerDlg::BuildPanes() {
  const wxSize frame = m_pSplitter->GetSize();
  // Half the height by default: a splitter 560 high gives 280 to each row. A remembered 530 would
  // leave 30 for the lower pane, which is then created with 60.
  const int top = int(platform::profile::GetInt(kSplitters, kRowKey, frame.y / 2));
  m_nUpperHeight = top;
  for (int pane = 1; pane <= 2; ++pane) {
    m_nCreatingPane = pane;
    const int height = pane == 1 ? top : std::max(frame.y - top, 60);
    m_pSplitter->CreateDialogPane(pane - 1, 0, wxCLASSINFO(CSplitScriptEmbeddedDlg), frame.x,
                                  height, 1452);
  }
  m_nCreatingPane = 0;
  m_pSplitter->SetRowHeight(0, top);
  m_pSplitter->SetColumnWidth(0, frame.x);
  m_pSplitter->RecalcLayout();

  // The columns are built in a second pass, after both rows have their sizes, because each pane
  // derives its tree width from its own client size.
  for (int pane = 1; pane <= 2; ++pane) {
    CSplitScriptEmbeddedDlg* split = GetPane(pane);
    // The pane number is captured by value, so each tree's hooks keep reporting for their own pane
    // after the loop has moved on.
    const auto configure = [this, pane](CKWSProjectExplorerTree& tree) {
      tree.m_bShowEvents = true;
      tree.m_bShowQuickActions = false;
      tree.m_bDropOnItems = false;
      tree.m_nDragMask = kExplorerAllKinds;
      tree.EnableTreeState(pane);
      CKWSProjectExplorerTree::Hooks& hooks = tree.GetHooks();
      hooks.selectionChanged = [this, pane](wxTreeItemId item, wxTreeItemId) {
        OnTreeSelChanged(item, pane);
      };
      hooks.contextMenu = [this, pane](wxTreeItemId item, const wxPoint& screen) {
        ShowTreeMenu(item, screen, pane);
      };
    };
    // A pane that cannot be built is skipped and the other one is still set up; the accessors
    // return null for the parts it lacks.
    if (!split || !split->BuildPanes(m_doc, configure)) continue;
    CKWSProjectExplorerTree* tree = GetPaneTree(pane);
    if (!tree) continue;
    // A selection brought back with the tree state is opened by a direct call. Without one the
    // pane starts on the global functions.
    if (tree->RestoredSelection()) {
      tree->EnsureVisible(tree->GetSelection());
      OnTreeSelChanged(tree->GetSelection(), pane);
    } else
      tree->SelectItemByName("Global Functions", kNodeGlobalFunctions);
  }
}

CSplitScriptEmbeddedDlg* CScriptExplorerDlg::GetPane(int pane) const {
  if (!ValidPane(pane) || !m_pSplitter) return nullptr;
  return dynamic_cast<CSplitScriptEmbeddedDlg*>(m_pSplitter->GetPane(pane - 1, 0));
}

CKWSProjectTreeDlg* CScriptExplorerDlg::GetPaneTreeDlg(int pane) const {
  CSplitScriptEmbeddedDlg* split = GetPane(pane);
  return split ? split->GetTreeDlg() : nullptr;
}

CKWSProjectExplorerTree* CScriptExplorerDlg::GetPaneTree(int pane) const {
  CKWSProjectTreeDlg* dlg = GetPaneTreeDlg(pane);
  return dlg ? dlg->GetTree() : nullptr;
}

CScriptExplorerEditor* CScriptExplorerDlg::GetPaneEditor(int pane) const {
  CSplitScriptEmbeddedDlg* split = GetPane(pane);
  return split ? split->GetEditor() : nullptr;
}

// An invalid pane number gives an invalid item instead of reading outside the array.
wxTreeItemId CScriptExplorerDlg::GetCurrentItem(int pane) const {
  return ValidPane(pane) ? m_currentItem[pane - 1] : wxTreeItemId();
}

void CScriptExplorerDlg::OnTreeSelChanged(const wxTreeItemId& item, int pane) {
  CKWSProjectExplorerTree* tree = GetPaneTree(pane);
  CScriptExplorerEditor* editor = GetPaneEditor(pane);
  if (!tree || !editor || !item.IsOk() || !tree->GetNodeData(item)) return;
  const int kind = tree->GetItemKind(item);
  // Set before EnableEditing, which is what passes the prompt on to the embedded editor.
  editor->m_strPromptText = kPrompt;
  if (kind == kNodeEvent || kind == kNodeGlobalFunctions) {
    editor->EnableEditing(true);
    EditEvent(item, pane);
  } else {
    // For a folder, page or other item m_currentItem is left alone. It still names the event
    // opened last, which SaveEditor goes by when it stores that event's text.
    editor->EnableEditing(false);
  }
}

void CScriptExplorerDlg::EditEvent(const wxTreeItemId& item, int pane) {
  CKWSProjectExplorerTree* tree = GetPaneTree(pane);
  CScriptExplorerEditor* editor = GetPaneEditor(pane);
  if (!tree || !editor) return;
  const int kind = tree->GetItemKind(item);
  CQXEvent* event = tree->GetEventOfItem(item);
  if ((kind != kNodeEvent && kind != kNodeGlobalFunctions) || !event) return;
  // Has to run before SetEvent and before m_currentItem changes, since it reads the old text from
  // the editor and finds the old event through the old item.
  SaveEditor(pane);
  // The project info holds the global functions, and the item's event only carries them to the
  // editor. Copying at each opening, after the save above, picks up text stored through either
  // pane.
  if (kind == kNodeGlobalFunctions) event->Script = m_doc.m_projectInfo.Globals.Script;
  editor->SetEvent(event);
  m_currentItem[pane - 1] = item;
}

void CScriptExplorerDlg::SaveEditor(int pane) {
  CKWSProjectExplorerTree* tree = GetPaneTree(pane);
  CScriptExplorerEditor* editor = GetPaneEditor(pane);
  if (!tree || !editor || !editor->GetEvent() || !editor->IsTextChanged()) return;
  const wxTreeItemId item = m_currentItem[pane - 1];
  // The event is written only while its item still names it.
  CQXEvent* event = tree->GetEventOfItem(item);
  if (event != editor->GetEvent()) return;
  const std::string text = editor->GetScriptText();
  // Putting the same text back marks the editor as unchanged. This also covers text that was
  // edited and then restored by hand: it equals the stored script, so the next line leaves without
  // an undo step or a modified flag.
  editor->ReplaceText(text);
  if (event->Script == text) return;
  // Must come before the script is written, as the checkpoint has to record the old state.
  // m_bChanged is set below, so editing three events in one session still calls this once.
  if (!m_bChanged && beforeFirstChange) beforeFirstChange();
  event->Script = text;
  if (tree->GetItemKind(item) == kNodeGlobalFunctions) m_doc.m_projectInfo.Globals.Script = text;
  m_doc.SetModifiedFlag();
  m_bChanged = true;

  tree->RefreshItem(item);
  const int other = pane == 1 ? 2 : 1;
  CKWSProjectExplorerTree* otherTree = GetPaneTree(other);
  if (!otherTree) return;
  otherTree->RefreshImages(otherTree->GetRootItem());
  const wxTreeItemId otherItem = m_currentItem[other - 1];
  CScriptExplorerEditor* otherEditor = GetPaneEditor(other);
  // Item ids belong to one tree, so the items of the two panes are compared by path.
  if (otherEditor && otherEditor->GetEvent() && otherItem.IsOk() &&
      otherTree->GetItemPath(otherItem) == tree->GetItemPath(item))
    otherEditor->ReplaceText(otherEditor->GetEvent()->Script);
}

// Collapse and expand need a subtree, so an item without children gets no menu.
void CScriptExplorerDlg::ShowTreeMenu(const wxTreeItemId& item, const wxPoint& screen, int pane) {
  CKWSProjectExplorerTree* tree = GetPaneTree(pane);
  if (!tree || !item.IsOk() || !tree->ItemHasChildren(item)) return;
  wxMenu menu;
  menu.Append(ToWxId(kCollapseCommand), "&Collapse All");
  menu.Append(ToWxId(kExpandCommand), "&Expand All");
  int chosen;
  if (trackMenu) {
    chosen = trackMenu(menu, screen);
  } else {
    const int id = GetPopupMenuSelectionFromUser(menu, ScreenToClient(screen));
    // A dismissed menu becomes 0, the same answer trackMenu gives for no choice, and FromWxId
    // turns the menu id back into the command number compared below.
    chosen = id == wxID_NONE ? 0 : FromWxId(id);
  }
  if (chosen != kCollapseCommand && chosen != kExpandCommand) return;
  const bool expand = chosen == kExpandCommand;
  // The tree is frozen so that it does not repaint for each branch opened or closed. The item
  // itself is handled separately because ExpandAll starts at its first child.
  tree->Freeze();
  if (expand)
    tree->Expand(item);
  else
    tree->Collapse(item);
  wxTreeItemIdValue cookie;
  const wxTreeItemId first = tree->GetFirstChild(item, cookie);
  if (first.IsOk()) tree->ExpandAll(first, expand);
  tree->Thaw();
  tree->Update();
  // The rows around the item have moved, so it is scrolled back into view.
  tree->EnsureVisible(item);
}

// Both panes send the same event, and the sending tree window tells which editor is to open the
// item.
void CScriptExplorerDlg::OnTreeEnter(wxTreeEvent& event) {
  for (int pane = 1; pane <= 2; ++pane)
    if (event.GetEventObject() == GetPaneTreeDlg(pane)) EditEvent(event.GetItem(), pane);
}

void CScriptExplorerDlg::CloseExplorer(int result) {
  // Saving happens on the first call only. After the Close button, RunScriptExplorer calls again
  // and goes straight to EndDialog; if a replaced runner never closed the window, that later call
  // does the saving.
  if (!m_bClosed) {
    m_bClosed = true;
    SaveEditor(1);
    SaveEditor(2);
    // The split is kept as it was last seen with both panes.
    if (m_pSplitter)
      platform::profile::RememberInt(kSplitters, kRowKey,
                                     IsSecondPaneShown() ? m_pSplitter->GetRowHeight(0)
                                                         : m_nUpperHeight);
    platform::profile::RememberInt(kPlacement, kSecondPaneKey, IsSecondPaneShown() ? 1 : 0);
    SaveDialogPlacement(*this, kPlacement);
  }
  EndDialog(result);
}

// When this is true the key hook skips Escape, and the key goes on to the tree or editor that has
// the label edit, list or tip open.
bool CScriptExplorerDlg::EscapeBelongsToPane() const {
  for (int pane = 1; pane <= 2; ++pane) {
    if (CKWSProjectExplorerTree* tree = GetPaneTree(pane); tree && tree->GetEditControl())
      return true;
    const CScriptExplorerEditor* editor = GetPaneEditor(pane);
    if (CQXCodeEditorWnd* code = editor ? editor->GetCodeControl() : nullptr;
        code && (code->AutoCompActive() || code->CallTipActive()))
      return true;
  }
  return false;
}

// The different result code does not discard anything: RunScriptExplorer ignores the runner's
// result and asks ChangedScripts.
void CScriptExplorerDlg::OnClose(wxCloseEvent&) {
  // The close box keeps the edits as the Close button does.
  CloseExplorer(wxID_CANCEL);
}

void CScriptExplorerDlg::OnHelp() { m_doc.EditorHooks().ShowHelpTopic("SCRIPT_EXPLORER"); }

// ---- the command ----

std::function<int(CScriptExplorerDlg&)>& ScriptExplorerRunner() {
  // Created at the first call and returned by reference, so an assignment to it holds for later
  // runs of the command.
  static std::function<int(CScriptExplorerDlg&)> runner = [](CScriptExplorerDlg& dlg) {
    return dlg.ShowModal();
  };
  return runner;
}

void RunScriptExplorer(CMainFrame& frame) {
  if (!g_pDesignDoc) return;
  CDesignDoc& doc = *g_pDesignDoc;
  // Carries the answer out of the block, whose end destroys the dialog and its trees before the
  // Project Explorer is filled again.
  bool changed = false;
  {
    CScriptExplorerDlg dlg(&frame, doc);
    // Only the window writes scripts while it is open, so the state Undo brings back is the
    // one before its first write: recorded then, a look at the scripts leaves the undo list as
    // it was, and the window of a large project opens without a copy of all its scripts.
    dlg.beforeFirstChange = [&doc] {
      doc.CreateCheckpoint(CP_SCRIPTS, "Script Explorer", false, {}, false);
    };
    ScriptExplorerRunner()(dlg);
    // However the runner ended, the editors' texts are in the model.
    dlg.CloseExplorer(wxID_OK);
    changed = dlg.ChangedScripts();
  }
  // The redo list is dropped only after a real change, so looking at scripts leaves redo
  // available.
  if (changed) doc.ClearRedoList();
  if (CKWSProjectExplorerdWnd* explorer = GetProjectExplorer(frame))
    explorer->UpdateProjectExplorer(0);
}

void InstallScriptExplorer(CMainFrame& frame) {
  // The open document is looked up at each run, so the handler can be installed before a project
  // is open.
  frame.Router().SetHandler(cmd::kScriptExplorer, [&frame](int) { RunScriptExplorer(frame); });
}
