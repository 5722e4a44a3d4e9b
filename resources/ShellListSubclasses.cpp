/*
 * Connects two shell lists to the windows around them. Folder changes go to the parent as a
 * command event, a selection goes out as a path to preview, and a drop holds the host's worker
 * threads still while it runs. The browser's list finds its host through one shared pointer, the
 * dialog's list through its own owner pointer, and both pointers may be null.
 */
#include "resources/ShellListSubclasses.h"

namespace {
IResourceBrowserHost* g_pHost = nullptr;

// A folder gives the same empty path as no selection, so selecting one clears the preview.
std::string PreviewPath(const CShellListRecord* item) {
  return item && !item->m_bFolder ? item->m_strPath : std::string();
}
}  // namespace

void SetResourceBrowserHost(IResourceBrowserHost* host) { g_pHost = host; }
IResourceBrowserHost* GetResourceBrowserHost() { return g_pHost; }

void NotifyShellListFolder(CShellListCtrl& list) {
  wxWindow* parent = list.GetParent();
  if (!parent) return;
  wxCommandEvent event(KW_EVT_SHELLLIST_FOLDER, list.GetId());
  event.SetEventObject(&list);
  event.SetString(wxString::FromUTF8(list.GetFolderPath()));
  parent->GetEventHandler()->ProcessEvent(event);
}

bool CResShellListCtrl::DropFiles(const std::vector<std::string>& paths, bool move) {
  // The frame's watch and size count would see every file of the drop one by one.
  IResourceBrowserHost* host = g_pHost;
  // The pointer was read once above, so the stop and the restart reach the same host.
  if (host) host->StopWorkerThreads();
  const bool done = CShellListCtrl::DropFiles(paths, move);
  if (host) host->RestartWorkerThreads();
  return done;
}

void CResShellListCtrl::OnFolderChanged(const std::string&) { NotifyShellListFolder(*this); }

void CResShellListCtrl::OnSelectionChanged(CShellListRecord* item) {
  if (g_pHost) g_pHost->ShowResourcePreview(PreviewPath(item));
}

bool CSelFileShellListCtrl::AllowOpen(CShellListRecord* item) {
  if (!m_pOwnerDlg || !item || item->m_bFolder) return true;
  m_pOwnerDlg->ChooseFile(item->m_strPath);
  return false;
}

void CSelFileShellListCtrl::OnFolderChanged(const std::string&) { NotifyShellListFolder(*this); }

void CSelFileShellListCtrl::OnSelectionChanged(CShellListRecord* item) {
  if (m_pOwnerDlg) m_pOwnerDlg->OnFileSelected(PreviewPath(item));
}

void CSelFileShellListCtrl::SelectFirstFile() {
  const int count = Model().RowCount();
  // Row 0 is skipped only when it is the parent row.
  for (int row = CanGoUp() && Model().HasParentRow() ? 1 : 0; row < count; ++row) {
    const CShellListRecord* r = Model().Record(row);
    if (r && !r->m_bFolder) {
      SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                   wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
      EnsureVisible(row);
      // A list that is not visible on screen skips this direct call.
      if (IsShownOnScreen()) OnSelectionChanged(GetFirstSelectedItem());
      return;
    }
  }
}
