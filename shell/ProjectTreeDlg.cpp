/*
 * Hosts one project tree that fills the panel, and turns Enter into an event for the top-level
 * window. The tree is built once, either by the second constructor or when InitDialog arrives with
 * a document open. Until then the tree pointer is null, so the handlers bound in the constructor
 * check it.
 */
#include "shell/ProjectTreeDlg.h"

#include "document/DesignDoc.h"
#include "shell/ProjectExplorerTree.h"

wxDEFINE_EVENT(KW_EVT_PROJECT_TREE_ENTER, wxTreeEvent);
wxIMPLEMENT_DYNAMIC_CLASS(CKWSProjectTreeDlg, wxPanel);

CKWSProjectTreeDlg::CKWSProjectTreeDlg() {
  Bind(wxEVT_INIT_DIALOG, &CKWSProjectTreeDlg::OnInitDialog, this);
  Bind(wxEVT_CHAR_HOOK, &CKWSProjectTreeDlg::OnCharHook, this);
  Bind(wxEVT_SIZE, &CKWSProjectTreeDlg::OnSize, this);
}

CKWSProjectTreeDlg::CKWSProjectTreeDlg(wxWindow* parent, CDesignDoc& doc) : CKWSProjectTreeDlg() {
  Create(parent, wxID_ANY);
  BuildTree(doc);
}

bool CKWSProjectTreeDlg::BuildTree(CDesignDoc& doc,
                                   const std::function<void(CKWSProjectExplorerTree&)>& configure) {
  // A repeated call succeeds but does not run configure again.
  if (m_pTree) return true;
  if (!GetHandle() && !GetParent()) return false;
  m_pTree = new CKWSProjectExplorerTree(
      this, kTreeId, doc, wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_SINGLE | wxBORDER_SUNKEN);
  m_pTree->m_bDragEnabled = false;
  m_pTree->SetSize(GetClientSize());
  // The owner's flags and hooks must be in place before the images are set up.
  if (configure) configure(*m_pTree);
  m_pTree->InitImageList();
  return true;
}

void CKWSProjectTreeDlg::OnInitDialog(wxInitDialogEvent& event) {
  if (g_pDesignDoc) BuildTree(*g_pDesignDoc);
  event.Skip();
}

void CKWSProjectTreeDlg::OnSize(wxSizeEvent& event) {
  if (m_pTree) m_pTree->SetSize(GetClientSize());
  event.Skip();
}

void CKWSProjectTreeDlg::OnCharHook(wxKeyEvent& event) {
  // Returning without Skip is what consumes the key.
  if (event.GetKeyCode() == WXK_ESCAPE) return;
  if (m_pTree && (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER)) {
    if (wxWindow* top = wxGetTopLevelParent(this)) {
      wxTreeEvent enter(KW_EVT_PROJECT_TREE_ENTER, m_pTree, m_pTree->GetSelection());
      // The event would otherwise not name this panel as its source.
      enter.SetEventObject(this);
      top->GetEventHandler()->ProcessEvent(enter);
    }
    return;
  }
  event.Skip();
}
