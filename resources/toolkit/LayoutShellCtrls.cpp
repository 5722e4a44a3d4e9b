/*
 * Shows folders in a virtual list and a lazily filled tree, and carries out copying, renaming,
 * deleting, dragging and dropping on them. The list draws its rows from a model that SetFolder
 * refills, so changes on disk are followed by a refresh and not by editing rows. When a tree is
 * attached, opening a folder in the list goes through the tree, whose selection callback can then
 * load the list. Protected paths are checked before a rename, a delete or a move, while copying
 * them is allowed. Label edits are vetoed and carried out later, once the control has finished its
 * own event.
 */
#include "resources/toolkit/LayoutShellCtrls.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/menu.h>
#include <wx/dnd.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "foundation/DragSource.h"
#include "foundation/ShellHelpers.h"
#include "platform/framework/Prompt.h"
#include "platform/shell/FileTypes.h"
#include "resources/toolkit/LayoutShellModel.h"

namespace fs = std::filesystem;

namespace {

// Highlights the folder row under a drag and hands the dropped files to the list.
class CLayoutDropTarget : public wxFileDropTarget {
 public:
  explicit CLayoutDropTarget(CLayoutShellListCtrl& list) : m_list(list) {}
  wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult def) override {
    int flags = 0;
    const long row = m_list.HitTest(wxPoint(x, y), flags);
    // Over blank space the hit test gives -1, which removes the highlight.
    m_list.SetDropRow(int(row));
    return def == wxDragMove ? wxDragMove : wxDragCopy;
  }
  void OnLeave() override { m_list.SetDropRow(-1); }
  bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& names) override {
    int flags = 0;
    // DropFiles takes its destination from the drop row, so the row is set from the final position
    // first and cleared after the files are handled.
    m_list.SetDropRow(int(m_list.HitTest(wxPoint(x, y), flags)));
    std::vector<std::string> paths;
    for (const wxString& n : names) paths.push_back(n.ToStdString(wxConvUTF8));
    // Dropped files are copied here, whatever effect the drag source offered.
    const bool done = m_list.DropFiles(paths, false);
    m_list.SetDropRow(-1);
    return done;
  }

 private:
  CLayoutShellListCtrl& m_list;
};

// The generic list draws its rows in a child window: drops and hit tests happen there.
wxWindow* RowsWindow(wxListCtrl* list) {
  // The rows' window class is private to the library, so it is found by its class name. Where
  // there is no such child, the list itself serves.
  for (wxWindow* child : list->GetChildren())
    if (child->GetClassInfo() &&
        wxString(child->GetClassInfo()->GetClassName()) == "wxListMainWindow")
      return child;
  return list;
}

bool CopyInto(const std::string& source, const std::string& destination, bool move) {
  std::error_code ec;
  const fs::path target = fs::path(destination) / fs::path(source).filename();
  // A folder into itself or below itself would never end.
  const std::string s = fs::weakly_canonical(source, ec).string();
  // Both paths are resolved before they are compared, so links and ".." do not hide that they
  // meet. The target need not exist yet for this.
  const std::string d = fs::weakly_canonical(target, ec).string();
  // Copying "/a/b" into "/a" gives the same path and is refused; into "/a/b/c" it gives
  // "/a/b/c/b", which is below the source. The test for '/' lets "/a/bc/b" through, which merely
  // begins with the same letters.
  if (d == s || (d.size() > s.size() && d.compare(0, s.size(), s) == 0 && d[s.size()] == '/'))
    return false;
  if (fs::exists(target, ec)) {
    const auto answer = platform::ShowMessageBox(
        "\"" + target.filename().string() + "\" already exists. Replace it?",
        platform::MessageButtons::YesNo, platform::MessageIcon::Question, "Confirm Replace");
    if (answer != platform::MessageAnswer::Yes) return false;
  }
  // A rename is tried first because it moves a whole folder in one step. It fails between file
  // systems, for example, and then the copy below does the work, with the error cleared.
  if (move) {
    fs::rename(source, target, ec);
    if (!ec) return true;
    ec.clear();
  }
  fs::copy(source, target,
           fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  if (ec) return false;
  // The source is removed only after the copy has reported no error, so a failed move leaves it in
  // place.
  if (move) fs::remove_all(source, ec);
  return true;
}

// Looks a file type up once per extension and keeps the text for the life of the program: "a.png"
// asks the system, "b.png" is answered from the map. Folders never reach the map.
std::string TypeName(const CShellListRecord& r) {
  static std::map<std::string, std::string> byExtension;
  if (r.m_bFolder) return "File Folder";
  const std::string ext = fs::path(r.m_strName).extension().string();
  auto it = byExtension.find(ext);
  if (it == byExtension.end())
    it = byExtension.emplace(ext, platform::shell::LookupFileType(r.m_strName, false).description)
             .first;
  return it->second;
}

}  // namespace

// ---- CLayoutShellListCtrl ----

// An open name editor holds an event handler on its text box: a window closed in the middle of
// a rename (a new folder starts one) cancels it first.
CLayoutShellListCtrl::~CLayoutShellListCtrl() {
  if (GetEditControl()) EndEditLabel(true);
}

// The virtual style means the control stores no rows: it asks OnGetItemText for the text of those
// it draws, up to the count given in SetFolder.
CLayoutShellListCtrl::CLayoutShellListCtrl(wxWindow* parent, wxWindowID id)
    : wxListCtrl(parent, id, wxDefaultPosition, wxDefaultSize,
                 wxLC_REPORT | wxLC_VIRTUAL | wxLC_EDIT_LABELS | wxBORDER_THEME) {
  InsertColumn(0, "Name", wxLIST_FORMAT_LEFT, 160);
  InsertColumn(1, "Size", wxLIST_FORMAT_RIGHT, 70);
  InsertColumn(2, "Type", wxLIST_FORMAT_LEFT, 110);
  InsertColumn(3, "Modified", wxLIST_FORMAT_LEFT, 120);
  // The window takes ownership of the drop target.
  RowsWindow(this)->SetDropTarget(new CLayoutDropTarget(*this));
  Bind(wxEVT_KEY_DOWN, &CLayoutShellListCtrl::OnKeyDown, this);
  Bind(wxEVT_LIST_ITEM_ACTIVATED, &CLayoutShellListCtrl::OnActivated, this);
  Bind(wxEVT_LIST_BEGIN_LABEL_EDIT, &CLayoutShellListCtrl::OnBeginLabelEdit, this);
  Bind(wxEVT_LIST_END_LABEL_EDIT, &CLayoutShellListCtrl::OnEndLabelEdit, this);
  // The drag starts from the rows' own mouse events: the list's begin-drag notice does not
  // come for every list here.
  wxWindow* rows = RowsWindow(this);
  rows->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
    int flags = 0;
    // wxDefaultPosition means that no drag can start, as after a press on blank space. The event
    // is skipped so that the list still selects the row.
    m_dragStart = HitTest(e.GetPosition(), flags) >= 0 ? e.GetPosition() : wxDefaultPosition;
    e.Skip();
  });
  rows->Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
    e.Skip();
    if (!e.LeftIsDown() || m_dragStart == wxDefaultPosition) return;
    const wxPoint d = e.GetPosition() - m_dragStart;
    // The distance is the sum of both axes: 3 across and 2 down is 5 and still a click, 4 and 2 is
    // 6 and starts the drag.
    if (std::abs(d.x) + std::abs(d.y) < 6) return;
    // Cleared before the drag begins, so that further motion events cannot start a second one from
    // the same press.
    m_dragStart = wxDefaultPosition;
    BeginDrag();
  });
  rows->Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent& e) { ShowContextMenu(e.GetPosition()); });
}

void CLayoutShellListCtrl::SetFolder(const std::string& folder) {
  // The rows are about to change under an open name editor: it ends first, as leaving it does,
  // while its row is still the one it was opened on.
  EndOpenRename();
  m_strFolder = folder;
  m_model.Clear(false);
  auto records = ListLayoutFolder(folder, true);
  for (auto& r : records) {
    r->m_strTypeName = TypeName(*r);
    // Worked out once per load; BeginRename and OnBeginLabelEdit rely on it, so a change to the
    // protected paths shows there after the next SetFolder.
    r->m_bCanRename = !IsProtectedPath(m_protectedPaths, r->m_strPath);
  }
  m_model.Append(std::move(records));
  // The count has to follow the model, because the control asks for text by row number.
  SetItemCount(m_model.RowCount());
  // The base class is named on purpose: this class's own Refresh reloads the folder through
  // SetFolder and would call back into here without end.
  wxListCtrl::Refresh();
}

// Reloads the folder from disk, then the tree's selected branch. If the folder has gone, the old
// rows stay.
void CLayoutShellListCtrl::Refresh() {
  if (!m_strFolder.empty()) {
    std::error_code ec;
    if (fs::is_directory(m_strFolder, ec)) SetFolder(m_strFolder);
  }
  if (m_pTree) m_pTree->RefreshSelected();
}

wxString CLayoutShellListCtrl::OnGetItemText(long item, long column) const {
  const CShellListRecord* r = m_model.Record(int(item));
  // A row without a record gives empty text. The column numbers below must match the order of
  // InsertColumn in the constructor.
  if (!r) return {};
  switch (column) {
    case 0: return wxString::FromUTF8(r->m_strName);
    case 1: return wxString::FromUTF8(LayoutSizeText(r->m_nSize, r->m_bFolder));
    case 2: return wxString::FromUTF8(r->m_strTypeName);
    case 3: return wxString::FromUTF8(LayoutTimeText(r->m_tModified));
    default: return {};
  }
}

// Replaces whatever the vector held and returns the paths in row order.
void CLayoutShellListCtrl::GetSelectedPaths(std::vector<std::string>* paths) const {
  paths->clear();
  for (long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
       row = GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
    if (const CShellListRecord* r = m_model.Record(int(row))) paths->push_back(r->m_strPath);
}

void CLayoutShellListCtrl::SelectRow(int row, bool only) {
  if (row < 0 || row >= GetItemCount()) return;
  if (only)
    for (long r = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); r != -1;
         r = GetNextItem(r, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
      SetItemState(r, 0, wxLIST_STATE_SELECTED);
  SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
               wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
}

void CLayoutShellListCtrl::SetDropRow(int row) {
  if (row == m_nDropRow) return;
  // The old row is checked against the current count, since a reload may have shortened the list
  // while it was marked.
  if (m_nDropRow >= 0 && m_nDropRow < GetItemCount())
    SetItemState(m_nDropRow, 0, wxLIST_STATE_DROPHILITED);
  m_nDropRow = row;
  if (row >= 0 && row < GetItemCount())
    SetItemState(row, wxLIST_STATE_DROPHILITED, wxLIST_STATE_DROPHILITED);
}

bool CLayoutShellListCtrl::DropFiles(const std::vector<std::string>& paths, bool move) {
  const CShellListRecord* row = m_model.Record(m_nDropRow);
  // A folder row under the drop is passed on as the wanted destination. For a file row or no row
  // an empty string is passed, leaving the shown folder as the one candidate.
  const std::string destination =
      LayoutDropDestination(m_strFolder, row && row->m_bFolder ? row->m_strPath : std::string());
  if (destination.empty() || paths.empty()) return false;
  bool done = false;
  // A handler replaces the copying below completely, and the move flag is not passed to it.
  if (dropHandler) {
    done = dropHandler(paths, destination);
  } else {
    // Protection stops moves but not copies. One path that succeeds is enough for a true result.
    for (const std::string& p : paths)
      if (!(move && IsProtectedPath(m_protectedPaths, p)) && CopyInto(p, destination, move))
        done = true;
  }
  Refresh();
  return done;
}

bool CLayoutShellListCtrl::CreateNewFolder() {
  std::error_code ec;
  if (m_strFolder.empty() || !fs::is_directory(m_strFolder, ec)) return false;
  // The callback tells the name helper which names are already taken in this folder.
  const std::string name = ShellNewFolderName(
      [this](const std::string& n) { std::error_code e; return fs::exists(m_strFolder + "/" + n, e); });
  if (!fs::create_directory(m_strFolder + "/" + name, ec)) {
    platform::ShowMessageBox("Failed to create folder.", platform::MessageButtons::Ok,
                             platform::MessageIcon::None, {}, this);
    return false;
  }
  // The new folder has a row only after the reload, so the search and the name editor have to come
  // later.
  Refresh();
  SetFocus();
  const int row = m_model.Find(name, true);
  if (row >= 0) {
    SelectRow(row);
    EditLabel(row);
  }
  return true;
}

bool CLayoutShellListCtrl::DeleteSelection() {
  std::vector<std::string> paths;
  GetSelectedPaths(&paths);
  // One protected path blocks the whole deletion, so a mixed selection is never half deleted for
  // that reason.
  if (paths.empty() || !MayChangeAll(m_protectedPaths, paths)) return false;
  bool done = false;
  // Each path goes to the trash on its own: a failure shows a message and the loop carries on with
  // the next.
  for (const std::string& p : paths) {
    std::string error;
    if (platform::shell::MoveToTrash(p, &error)) done = true;
    else
      platform::ShowMessageBox("Cannot delete \"" + p + "\".\n\n" + error,
                               platform::MessageButtons::Ok, platform::MessageIcon::Error,
                               "Delete", this);
  }
  Refresh();
  return done;
}

// True means that editing was requested, not that anything was renamed. The new name comes back
// through OnEndLabelEdit.
bool CLayoutShellListCtrl::BeginRename(int row) {
  const CShellListRecord* r = m_model.Record(row);
  if (!r || !r->m_bCanRename) return false;
  EditLabel(row);
  return true;
}

bool CLayoutShellListCtrl::Rename(int row, const std::string& text) {
  const CShellListRecord* r = m_model.Record(row);
  // Protection is checked again here, against the paths as they are now and not the flag stored
  // when the row was loaded.
  if (!r || IsProtectedPath(m_protectedPaths, r->m_strPath)) return false;
  std::string target;
  if (ShellRenameTarget(r->m_strPath, text, &target) != RenameCheck::Rename) return false;
  std::error_code ec;
  // A file system rename may replace an existing file without asking, so a name already in use is
  // refused first.
  if (fs::exists(target, ec)) return false;
  fs::rename(r->m_strPath, target, ec);
  if (ec) return false;
  Refresh();
  return true;
}

void CLayoutShellListCtrl::ShowContextMenu(const wxPoint& point) {
  int flags = 0;
  const long row = HitTest(point, flags);
  wxMenu menu;
  if (row >= 0) {
    // A right click on an unselected row selects it first; a click inside a selection of several
    // rows keeps them all for the command.
    if (GetItemState(row, wxLIST_STATE_SELECTED) == 0) SelectRow(int(row));
    std::vector<std::string> paths;
    GetSelectedPaths(&paths);
    const bool free = MayChangeAll(m_protectedPaths, paths);
    menu.Append(kLayoutCmdOpen, "&Open");
    menu.AppendSeparator();
    menu.Append(kLayoutCmdCopy, "&Copy");
    menu.Append(kLayoutCmdDelete, "&Delete");
    menu.Append(kLayoutCmdRename, "Rena&me");
    menu.Enable(kLayoutCmdDelete, free);
    // Renaming needs exactly one selected path, and the protection test has to pass as well.
    menu.Enable(kLayoutCmdRename, free && paths.size() == 1);
  } else {
    menu.Append(kLayoutCmdRefresh, "&Refresh");
    menu.AppendSeparator();
    menu.Append(kLayoutCmdPaste, "&Paste");
    menu.AppendSeparator();
    menu.Append(kLayoutCmdCreateFolder, "&Create Folder");
    bool files = false;
    if (wxTheClipboard->Open()) {
      files = wxTheClipboard->IsSupported(wxDF_FILENAME);
      wxTheClipboard->Close();
    }
    menu.Enable(kLayoutCmdPaste, files);
  }
  // When trackMenu is set it stands in for the popup and returns the chosen id. The point is in
  // the coordinates of the rows' window, which is why that window shows the menu.
  const int id = trackMenu ? trackMenu(menu, point)
                           : RowsWindow(this)->GetPopupMenuSelectionFromUser(menu, point);
  // A dismissed menu gives wxID_NONE. The enabled state is tested again because trackMenu may
  // return any id.
  if (id != wxID_NONE && menu.IsEnabled(id)) RunCommand(id);
}

void CLayoutShellListCtrl::RunCommand(int id) {
  const int row = int(GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
  switch (id) {
    case kLayoutCmdOpen: {
      // Opening from the menu builds the event that a double click would bring, so both take the
      // same path through OnActivated.
      wxListEvent event(wxEVT_LIST_ITEM_ACTIVATED, GetId());
      event.m_itemIndex = row;
      OnActivated(event);
      break;
    }
    case kLayoutCmdCopy: CopySelection(); break;
    case kLayoutCmdDelete: DeleteSelection(); break;
    case kLayoutCmdRename: BeginRename(row); break;
    case kLayoutCmdRefresh: Refresh(); break;
    case kLayoutCmdPaste: Paste(); break;
    case kLayoutCmdCreateFolder: CreateNewFolder(); break;
    default: break;
  }
}

void CLayoutShellListCtrl::CopySelection() {
  std::vector<std::string> paths;
  GetSelectedPaths(&paths);
  if (paths.empty() || !wxTheClipboard->Open()) return;
  auto* data = new wxFileDataObject;
  for (const std::string& p : paths) data->AddFile(wxString::FromUTF8(p));
  // The clipboard takes ownership of the data object, so it is created with new and not deleted
  // here.
  wxTheClipboard->SetData(data);
  wxTheClipboard->Close();
}

bool CLayoutShellListCtrl::Paste() {
  std::vector<std::string> paths;
  if (!wxTheClipboard->Open()) return false;
  wxFileDataObject data;
  if (wxTheClipboard->IsSupported(wxDF_FILENAME) && wxTheClipboard->GetData(data))
    for (const wxString& f : data.GetFilenames()) paths.push_back(f.ToStdString(wxConvUTF8));
  // Closed before the files are handled, because the copying may stop at a question and would keep
  // the clipboard locked meanwhile.
  wxTheClipboard->Close();
  const int drop = m_nDropRow;
  // Pasting goes into the shown folder, so the drop row is set aside for the call and put back
  // afterwards. The field is set directly to leave the highlight alone.
  m_nDropRow = -1;
  const bool done = DropFiles(paths, false);
  m_nDropRow = drop;
  return done;
}

// Keys handled here return without Skip, so the list does not act on them as well.
void CLayoutShellListCtrl::OnKeyDown(wxKeyEvent& event) {
  const bool ctrl = event.ControlDown();
  switch (event.GetKeyCode()) {
    case WXK_DELETE: DeleteSelection(); return;
    case WXK_F5: Refresh(); return;
    case WXK_F2: BeginRename(int(GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))); return;
    default: break;
  }
  if (ctrl && event.GetKeyCode() == 'C') return CopySelection();
  if (ctrl && event.GetKeyCode() == 'V') {
    Paste();
    return;
  }
  // No cut: a cut and paste would move the project's folders away.
  if (ctrl && event.GetKeyCode() == 'X') return;
  event.Skip();
}

void CLayoutShellListCtrl::OnActivated(wxListEvent& event) {
  const CShellListRecord* r = m_model.Record(int(event.GetIndex()));
  if (!r) return;
  if (r->m_bFolder) {
    // When the tree can select the folder, its selection callback is what loads this list. The
    // list moves by itself only without a tree or when the tree refuses the path.
    if (m_pTree && m_pTree->SelectPath(r->m_strPath)) return;
    SetFolder(r->m_strPath);
  } else {
    CShellDocumentOpener().Open(r->m_strPath, "file", this, true);
  }
}

void CLayoutShellListCtrl::EndOpenRename() {
  // False accepts the typed text, so OnEndLabelEdit still receives it and schedules the rename.
  // The destructor passes true to drop it.
  if (GetEditControl()) EndEditLabel(false);
}

void CLayoutShellListCtrl::OnBeginLabelEdit(wxListEvent& event) {
  const CShellListRecord* r = m_model.Record(int(event.GetIndex()));
  if (!r || !r->m_bCanRename) {
    event.Veto();
    return;
  }
  // The list control keeps one name editor: a second one would leave the first one's text box
  // behind with the handler the list pushed onto it, and the first one's late focus loss would
  // then forget the second (a window closed afterwards asserts on the left handler).
  EndOpenRename();
}

void CLayoutShellListCtrl::OnEndLabelEdit(wxListEvent& event) {
  if (event.IsEditCancelled()) return;
  const CShellListRecord* r = m_model.Record(int(event.GetIndex()));
  if (!r) return;
  const std::string path = r->m_strPath;
  const std::string text = event.GetLabel().ToStdString(wxConvUTF8);
  // The list shows the model's names; the refresh after a rename brings the new one. The file
  // is found again by its path: the rows may have been refreshed by then.
  event.Veto();
  // Path and text are captured by value, as the record may be gone when the call runs. If no row
  // has that path any more, nothing is renamed.
  CallAfter([this, path, text] {
    for (int row = 0; row < m_model.RowCount(); ++row)
      if (const CShellListRecord* at = m_model.Record(row); at && at->m_strPath == path) {
        Rename(row, text);
        return;
      }
  });
}

void CLayoutShellListCtrl::BeginDrag() {
  std::vector<std::string> paths;
  GetSelectedPaths(&paths);
  if (paths.empty()) return;
  wxFileDataObject data;
  for (const std::string& p : paths) data.AddFile(wxString::FromUTF8(p));
  // The source offers copying only, so that a drop elsewhere is not told to move the files out of
  // their folder.
  wxDropSource source(data, this);
  (void)RunDrag(source, wxDrag_CopyOnly);
  Refresh();
}

// ---- CQXXTShellTreeCtrl ----

namespace {
// The full path behind a tree item, owned and deleted by the tree control. The listed flag records
// that the folder's children have been read, which keeps it from being read again on each
// expansion.
class CPathData : public wxTreeItemData {
 public:
  explicit CPathData(std::string path) : path(std::move(path)) {}
  std::string path;
  bool listed = false;
};
}  // namespace

CQXXTShellTreeCtrl::~CQXXTShellTreeCtrl() {
  if (GetEditControl()) EndEditLabel(GetSelection(), true);
}

CQXXTShellTreeCtrl::CQXXTShellTreeCtrl(wxWindow* parent, wxWindowID id)
    : wxTreeCtrl(parent, id, wxDefaultPosition, wxDefaultSize,
                 wxTR_HAS_BUTTONS | wxTR_EDIT_LABELS | wxTR_SINGLE | wxBORDER_THEME) {
  Bind(wxEVT_TREE_ITEM_EXPANDING, &CQXXTShellTreeCtrl::OnExpanding, this);
  Bind(wxEVT_TREE_SEL_CHANGED, &CQXXTShellTreeCtrl::OnSelChanged, this);
  Bind(wxEVT_TREE_BEGIN_LABEL_EDIT, &CQXXTShellTreeCtrl::OnBeginLabelEdit, this);
  Bind(wxEVT_TREE_END_LABEL_EDIT, &CQXXTShellTreeCtrl::OnEndLabelEdit, this);
  Bind(wxEVT_TREE_KEY_DOWN, &CQXXTShellTreeCtrl::OnKeyDown, this);
}

void CQXXTShellTreeCtrl::SetRootPath(const std::string& path) {
  // An empty path means "/". Trailing slashes go, so "/home/me/" becomes "/home/me": SelectPath
  // compares paths as text, and the name shown would otherwise be empty.
  m_strRootPath = path.empty() ? std::string("/") : path;
  while (m_strRootPath.size() > 1 && m_strRootPath.back() == '/') m_strRootPath.pop_back();
  DeleteAllItems();
  const std::string name = m_strRootPath == "/" ? std::string("File System")
                                                : fs::path(m_strRootPath).filename().string();
  const wxTreeItemId root = AddRoot(wxString::FromUTF8(name), -1, -1, new CPathData(m_strRootPath));
  AddChildren(root);
  // Nothing is selected here; the caller does that, and that selection loads the list.
  Expand(root);
}

std::string CQXXTShellTreeCtrl::PathOf(const wxTreeItemId& item) const {
  auto* data = item.IsOk() ? static_cast<CPathData*>(GetItemData(item)) : nullptr;
  return data ? data->path : std::string();
}

std::string CQXXTShellTreeCtrl::GetSelectedPath() const { return PathOf(GetSelection()); }

// Reads one level from disk. Existing child items are thrown away first, and the new ones start
// unlisted, so any expansion below this item is lost.
void CQXXTShellTreeCtrl::AddChildren(const wxTreeItemId& item) {
  auto* data = static_cast<CPathData*>(GetItemData(item));
  if (!data) return;
  DeleteChildren(item);
  data->listed = true;
  for (const auto& r : ListLayoutFolder(data->path, false)) {
    const wxTreeItemId child =
        AppendItem(item, wxString::FromUTF8(r->m_strName), -1, -1, new CPathData(r->m_strPath));
    // A button until the folder is opened; it goes when the folder has no sub-folders.
    SetItemHasChildren(child, true);
  }
  // Only direct children are counted. An empty folder loses its button here.
  SetItemHasChildren(item, GetChildrenCount(item, false) > 0);
}

void CQXXTShellTreeCtrl::OnExpanding(wxTreeEvent& event) {
  auto* data = static_cast<CPathData*>(GetItemData(event.GetItem()));
  // Folders are read the first time they are opened, which keeps a root such as "/" from being
  // walked as a whole.
  if (data && !data->listed) AddChildren(event.GetItem());
}

void CQXXTShellTreeCtrl::OnSelChanged(wxTreeEvent& event) {
  event.Skip();
  if (selectionCallback && GetSelection().IsOk()) selectionCallback(GetSelectedPath());
}

bool CQXXTShellTreeCtrl::SelectPath(const std::string& path) {
  std::string target = path;
  while (target.size() > 1 && target.back() == '/') target.pop_back();
  std::error_code ec;
  if (target.empty() || !fs::is_directory(target, ec)) return false;
  const std::string& root = m_strRootPath;
  const std::string base = root == "/" ? std::string() : root;
  // Comparing with the slash included keeps "/p2" out of a tree rooted at "/p". For the root "/"
  // the base is empty, so the prefix is "/" and not "//".
  if (target != root && (target.compare(0, base.size() + 1, base + "/") != 0)) return false;
  wxTreeItemId item = GetRootItem();
  size_t pos = base.size();
  // Goes down one folder per round. With root "/p" and target "/p/a/b", the position starts at 2,
  // the first round looks for "/p/a" and the second for "/p/a/b". An unread folder is listed
  // first, since it has no child items to search. A missing child ends the loop with an invalid
  // item, and the result is false.
  while (item.IsOk() && PathOf(item) != target) {
    auto* data = static_cast<CPathData*>(GetItemData(item));
    if (data && !data->listed) AddChildren(item);
    Expand(item);
    const size_t next = target.find('/', pos + 1);
    const std::string want = target.substr(0, next);
    pos = next == std::string::npos ? target.size() : next;
    wxTreeItemIdValue cookie;
    wxTreeItemId child = GetFirstChild(item, cookie);
    while (child.IsOk() && PathOf(child) != want) child = GetNextChild(item, cookie);
    item = child;
  }
  if (!item.IsOk()) return false;
  EnsureVisible(item);
  SelectItem(item);
  return true;
}

bool CQXXTShellTreeCtrl::IsSelectionProtected() const {
  return IsProtectedPath(m_protectedPaths, GetSelectedPath());
}

void CQXXTShellTreeCtrl::RefreshSelected() {
  const wxTreeItemId item = GetSelection();
  if (!item.IsOk()) return;
  // The selected item itself stays and only its children are replaced, so the selection survives
  // the reload.
  AddChildren(item);
  Expand(item);
}

void CQXXTShellTreeCtrl::SelectParent() {
  const wxTreeItemId item = GetSelection();
  // The root is the upper limit, so going up never leaves the tree's folder.
  if (!item.IsOk() || item == GetRootItem()) return;
  const wxTreeItemId parent = GetItemParent(item);
  if (!parent.IsOk()) return;
  SelectItem(parent);
  SetFocus();
}

bool CQXXTShellTreeCtrl::RenameSelected(const std::string& text) {
  const wxTreeItemId item = GetSelection();
  if (!item.IsOk() || item == GetRootItem() || IsSelectionProtected()) return false;
  std::string target;
  if (ShellRenameTarget(PathOf(item), text, &target) != RenameCheck::Rename) return false;
  std::error_code ec;
  if (fs::exists(target, ec)) return false;
  fs::rename(PathOf(item), target, ec);
  if (ec) return false;
  const wxTreeItemId parent = GetItemParent(item);
  // The parent is selected before its children are rebuilt, because that deletes the renamed item.
  // SelectPath can then find the item made for the new name.
  SelectItem(parent);
  AddChildren(parent);
  SelectPath(target);
  return true;
}

void CQXXTShellTreeCtrl::OnBeginLabelEdit(wxTreeEvent& event) {
  if (event.GetItem() == GetRootItem() || IsProtectedPath(m_protectedPaths, PathOf(event.GetItem())))
    event.Veto();
}

void CQXXTShellTreeCtrl::OnEndLabelEdit(wxTreeEvent& event) {
  if (event.IsEditCancelled()) return;
  const std::string text = event.GetLabel().ToStdString(wxConvUTF8);
  // The tree keeps its old text for now. The rename waits until the event is over because it
  // rebuilds the items, including the one being edited.
  event.Veto();
  CallAfter([this, text] { RenameSelected(text); });
}

void CQXXTShellTreeCtrl::OnKeyDown(wxTreeEvent& event) {
  switch (event.GetKeyCode()) {
    case WXK_F5: RefreshSelected(); return;
    case WXK_F2:
      if (GetSelection().IsOk() && GetSelection() != GetRootItem() && !IsSelectionProtected())
        EditLabel(GetSelection());
      return;
    case WXK_DELETE:
      if (GetSelection().IsOk() && GetSelection() != GetRootItem() && !IsSelectionProtected()) {
        std::string error;
        // The parent is taken before the folder goes. After a success it is selected and read
        // again, which drops the deleted item; a failure leaves the tree unchanged.
        const wxTreeItemId parent = GetItemParent(GetSelection());
        if (platform::shell::MoveToTrash(GetSelectedPath(), &error)) {
          SelectItem(parent);
          RefreshSelected();
        }
      }
      return;
    default: event.Skip();
  }
}
