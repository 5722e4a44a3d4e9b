/*
 * Shows one folder as a virtual list and carries out the file work on it: open, rename, trash, new
 * folder, drag, drop and clipboard. StartFillThread empties the model and starts the thread; its
 * batches come back through CallAfter to TakeBatch, and the last one leads to FinishFill, which
 * sorts, sets the folder watch and runs what AfterFill queued. The records live in m_model, the
 * selection in the control by row number, and SyncRows brings the control and the grid in line
 * after the model changes. File operations stop the watch, change the disk, start a fill and
 * select their result from AfterFill.
 */
#include "resources/ShellListCtrl.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <string_view>
#include <system_error>
#include <typeinfo>

#include <sys/stat.h>
#include <unistd.h>

#include <wx/artprov.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dnd.h>
#include <wx/menu.h>
#include <wx/tokenzr.h>

#include "foundation/DragSource.h"
#include "foundation/ShellHelpers.h"
#include "platform/framework/Prompt.h"
#include "platform/profile/Profile.h"
#include "platform/shell/FileTypes.h"
#include "resources/ShellGridView.h"

wxDEFINE_EVENT(KW_EVT_SHELLLIST_FOLDER, wxCommandEvent);

namespace fs = std::filesystem;

namespace {

// CopySelectionToClipboard offers this format and Paste looks for it. Other programs find it by
// the same name, so the string must stay exactly as it is.
constexpr const char* kCopiedFilesFormat = "x-special/gnome-copied-files";
// SetView replaces the whole style of the window, so these bits are joined to the style of the new
// view each time; without them the control would lose its label editing.
constexpr long kBaseStyle = wxLC_EDIT_LABELS | wxBORDER_THEME;

// The generic control keeps virtual rows, which need no item of its own per row, to its report
// form: every view is a virtual report, and outside the details view the grid window draws the
// rows in its place while the report's hidden rows keep the selection.
long ViewStyle(int view) {
  return view == CShellListCtrl::kViewDetails ? wxLC_REPORT | wxLC_VIRTUAL
                                              : wxLC_REPORT | wxLC_VIRTUAL | wxLC_NO_HEADER;
}

// Details ends in the default as well, but SetView asks for a layout only when the grid is to be
// shown.
CShellGridView::Layout GridLayout(int view) {
  switch (view) {
    case CShellListCtrl::kViewIcons: return CShellGridView::Layout::LargeIcons;
    case CShellListCtrl::kViewSmallIcons: return CShellGridView::Layout::SmallIcons;
    default: return CShellGridView::Layout::Columns;
  }
}

// Follows symbolic links, so a link to a folder counts as a folder. With the error code a path
// that is gone or unreadable answers false instead of throwing.
bool IsFolder(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(path, ec);
}

// "/srv/data//" becomes "/srv/data", while a lone "/" stays as it is, since the loop stops at one
// character.
std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// lstat looks at the name itself and not at what a link points to, so a link whose target is
// missing still counts as a name in use. Rename, drop and new folder depend on that before they
// write.
bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// The list's own window inside the control, which takes the pointer and the drops.
// wx declares no class information for it: its type name tells it from the header and the grid.
wxWindow* ListMainWindow(wxListCtrl* list) {
  // typeid on the dereferenced child gives its real class, in a form that differs between
  // compilers, hence the search for a part of the name. With no match the control itself comes
  // back, which SetView tests for so as not to hide the whole control.
  for (wxWindow* child : list->GetChildren())
    if (std::string_view(typeid(*child).name()).find("wxListMainWindow") != std::string_view::npos)
      return child;
  return list;
}

std::string Text(const wxString& s) { return std::string(s.utf8_str()); }

}  // namespace

// Files dropped from anywhere are copied (or, after the right-button menu, moved) into the
// folder shown.
class CShellListCtrl::CDropTarget : public wxFileDropTarget {
 public:
  explicit CDropTarget(CShellListCtrl* list) : m_pList(list) {}

  wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult def) override {
    // The button is read when the drag enters, because by the time of the drop it has been
    // released and can no longer be asked for.
    m_bRightButton = wxGetMouseState().RightIsDown();
    return OnDragOver(x, y, def);
  }
  wxDragResult OnDragOver(wxCoord, wxCoord, wxDragResult) override {
    // The pointer shows a copy even for a right-button drag, as the choice between copy and move
    // is made only after the drop. With no real folder shown the drop is refused here already.
    return IsFolder(m_pList->GetFolderPath()) ? wxDragCopy : wxDragNone;
  }
  bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& names) override {
    const bool right = m_bRightButton;
    m_bRightButton = false;
    std::vector<std::string> paths;
    for (const auto& n : names) paths.push_back(Text(n));
    // A drop that carries no files did not drop anything.
    if (paths.empty()) return false;
    bool move = false;
    if (right) {
      wxMenu menu;
      menu.Append(kShellCmdCopyHere, "&Copy Here");
      menu.Append(kShellCmdMoveHere, "&Move Here");
      menu.AppendSeparator();
      menu.Append(kShellCmdCancel, "C&ancel");
      const int choice = m_pList->Track(menu, wxPoint(x, y));
      if (choice == kShellCmdCancel) return false;
      move = choice == kShellCmdMoveHere;
    }
    return m_pList->DropFiles(paths, move);
  }

 private:
  CShellListCtrl* m_pList;
  bool m_bRightButton = false;
};

CShellListCtrl::CShellListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                               const wxSize& size)
    : wxListCtrl(parent, id, pos, size, kBaseStyle | wxLC_REPORT | wxLC_VIRTUAL) {
  SetImageList(&m_smallImages, wxIMAGE_LIST_SMALL);
  SetImageList(&m_largeImages, wxIMAGE_LIST_NORMAL);
  // The small and the large picture are added as a pair, so that one index serves both image
  // lists. IconFor must keep the same pairing, or large icons would show the picture of another
  // type.
  const auto addArt = [this](const wxArtID& id) {
    const int small = m_smallImages.Add(wxArtProvider::GetBitmap(id, wxART_OTHER, wxSize(16, 16)));
    m_largeImages.Add(wxArtProvider::GetBitmap(id, wxART_OTHER, wxSize(32, 32)));
    return small;
  };
  m_nParentIcon = addArt(wxART_GO_DIR_UP);
  // A window owns its drop target and deletes it, so the list's window and the grid each need an
  // object of their own.
  ListMainWindow(this)->SetDropTarget(new CDropTarget(this));
  m_pGrid = new CShellGridView(this);
  m_pGrid->SetDropTarget(new CDropTarget(this));
  m_pGrid->Hide();
  Bind(wxEVT_SIZE, &CShellListCtrl::OnSize, this);

  Bind(wxEVT_KEY_DOWN, &CShellListCtrl::OnKeyDown, this);
  Bind(wxEVT_KEY_UP, &CShellListCtrl::OnKeyUp, this);
  Bind(wxEVT_CHAR, &CShellListCtrl::OnChar, this);
  Bind(wxEVT_LIST_ITEM_ACTIVATED, &CShellListCtrl::OnActivated, this);
  Bind(wxEVT_LIST_COL_CLICK, &CShellListCtrl::OnColumnClick, this);
  Bind(wxEVT_LIST_BEGIN_LABEL_EDIT, &CShellListCtrl::OnBeginLabelEdit, this);
  Bind(wxEVT_LIST_END_LABEL_EDIT, &CShellListCtrl::OnEndLabelEdit, this);
  Bind(wxEVT_LIST_BEGIN_DRAG, &CShellListCtrl::OnBeginDrag, this);
  Bind(wxEVT_LIST_BEGIN_RDRAG, &CShellListCtrl::OnBeginDrag, this);
  Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& e) {
    e.Skip();
    OnSelectionChanged(GetFirstSelectedItem());
  });
  Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& e) {
    wxPoint p = e.GetPosition();
    // A menu asked for from the keyboard has no position and opens near the top left corner; a
    // pointer position comes in screen coordinates and is converted for RowAtPoint.
    p = p == wxDefaultPosition ? wxPoint(10, 10) : ScreenToClient(p);
    ShowContextMenu(p);
  });
  Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, [this](wxListEvent& e) {
    OnSelectionChanged(GetFirstSelectedItem());
    e.Skip();
  });
  Bind(KW_EVT_SHELLLIST_CHANGED, &CShellListCtrl::OnFolderWatchChange, this);

  // SetView uses m_pGrid without testing it, so the grid must exist by now. The saved view is only
  // read here; OnCommand writes it when the user picks a view from the menu.
  SetView(platform::profile::GetInt("LastViewMode", "ShellListCtrl", kViewList));
}

CShellListCtrl::~CShellListCtrl() {
  // Both threads are given this control to report to, so they are stopped before any of it is
  // taken down.
  m_watchThread.Stop(true);
  m_fillThread.Stop(true);
  // The image lists are members: the control must not draw with them any more.
  SetImageList(nullptr, wxIMAGE_LIST_SMALL);
  SetImageList(nullptr, wxIMAGE_LIST_NORMAL);
}

// ---- folder and fill ----

void CShellListCtrl::SetFolder(const std::string& path) {
  // A path that is no folder gives an empty m_strFolder, which stands for the "Computer" level: it
  // is shown without a folder watch, and drops and new folders are refused there.
  ShowFolder(IsFolder(path) ? WithoutTrailingSlashes(path) : std::string());
}

void CShellListCtrl::SetStartFolder(const std::string& path) {
  // The start folder must be stored first: the fill that SetFolder starts asks CanGoUp, which
  // compares it with the folder shown, to decide on the parent row.
  m_strStartFolder = WithoutTrailingSlashes(path);
  SetFolder(path);
}

// During a fill only the wish for another one is noted, and FinishFill starts it when the last
// batch of the old run arrives. Several calls in a row therefore end in one new fill, of the
// folder set last.
void CShellListCtrl::ShowFolder(const std::string& path) {
  m_strFolder = path;
  if (m_bFilling) {
    // The running fill is of the folder shown before; its rows are not wanted any more.
    m_bRefillAfter = true;
    m_fillThread.Stop(false);
    return;
  }
  StartFillThread();
}

void CShellListCtrl::StartFillThread() {
  if (m_bFilling) return;
  // A run whose last batch has been taken is at most returning.
  m_fillThread.Stop(true);
  m_bFilling = true;
  // Batches wait in the event queue, so one from an earlier run could still arrive after this
  // point. Each carries the number of its run, and TakeBatch drops those whose number is no longer
  // current.
  const unsigned generation = ++m_nGeneration;
  m_model.Clear(m_bParentRow && CanGoUp());
  SyncRows();
  SetCursor(*wxHOURGLASS_CURSOR);
  m_pGrid->SetCursor(*wxHOURGLASS_CURSOR);
  SShellFillRequest request;
  request.folder = m_strFolder;
  request.patterns = m_patterns;
  const bool started = m_fillThread.StartFill(
      std::move(request), [this, generation](CShellListFillThread::Batch batch, bool last) {
        // The callback touches neither the model nor the window; CallAfter hands the batch to the
        // event loop, where both may be used. The shared pointer lets the lambda be copied along
        // with its event without copying the records.
        auto shared = std::make_shared<CShellListFillThread::Batch>(std::move(batch));
        CallAfter([this, generation, shared, last] {
          TakeBatch(generation, std::move(*shared), last);
        });
      });
  // When no thread could be started no last batch will come, so the fill is ended here. Otherwise
  // m_bFilling would stay set and block every later fill.
  if (!started) FinishFill();
}

// Once another folder is wanted the rows are thrown away, but the last batch must still reach
// FinishFill, since that is what starts the next fill.
void CShellListCtrl::TakeBatch(unsigned generation, CShellListFillThread::Batch batch, bool last) {
  if (generation != m_nGeneration || !m_bFilling) return;
  if (!m_bRefillAfter && !batch.empty()) {
    // Folders go in after the folders listed so far, files at the end.
    int firstChanged = m_model.RowCount();
    if (std::any_of(batch.begin(), batch.end(), [](const auto& r) { return r->m_bFolder; })) {
      // Finds the first row that moves. With a parent row, three folders and five files, a batch
      // holding a folder changes rows from 1 + 3 = 4 on, while a batch of files alone starts at 9,
      // the old row count, and leaves all rows on screen as they are.
      firstChanged = m_model.HasParentRow() ? 1 : 0;
      while (firstChanged < m_model.RowCount() && m_model.Record(firstChanged)->m_bFolder)
        ++firstChanged;
    }
    m_model.Append(std::move(batch));
    // Every view shows rows as they come.
    SyncRows(firstChanged);
  }
  if (last) FinishFill();
}

void CShellListCtrl::FinishFill() {
  m_bFilling = false;
  // Returning before the queued actions run keeps them for the next fill. GoUp depends on this:
  // its search for the folder just left must see the rows of the new folder, not those of the fill
  // it interrupted.
  if (m_bRefillAfter) {
    m_bRefillAfter = false;
    StartFillThread();
    return;
  }
  m_model.SortAfterFill(m_nView == kViewDetails);
  // Sorting may move any row, so this call names no first changed row and the whole view is
  // brought up to date.
  SyncRows();
  SetCursor(wxNullCursor);
  m_pGrid->SetCursor(wxNullCursor);
  ++m_nFills;
  OnFolderChanged(m_strFolder.empty() ? "Computer" : m_strFolder);
  if (m_strFolder.empty()) StopFolderWatch();
  else StartFolderWatch(m_strFolder);
  // The list is emptied before the actions run, because an action may start a fill and queue
  // another one. That one then lands in m_afterFill for the next round and does not disturb this
  // loop.
  auto actions = std::move(m_afterFill);
  m_afterFill.clear();
  for (auto& a : actions) a();
}

// With no fill running the action runs at once, inside this call. Callers that want the new rows
// must therefore start the fill first and call this second.
void CShellListCtrl::AfterFill(std::function<void()> action) {
  if (m_bFilling) m_afterFill.push_back(std::move(action));
  else action();
}

void CShellListCtrl::OnFolderChanged(const std::string& folder) {
  m_typeAhead.Clear();
}

// The item count goes first: the grid and the control read rows by number, and a count larger than
// the model's would have them ask for rows that are gone.
void CShellListCtrl::SyncRows(int firstChanged) {
  SetItemCount(m_model.RowCount());
  if (CShellGridView* grid = GridView()) grid->RowsChanged(firstChanged);
  else Refresh();
}

// Null in the details view, where the control draws its own rows. The overrides below use this one
// test to choose between the grid and the base class, so it must follow m_nView at all times.
CShellGridView* CShellListCtrl::GridView() const {
  return m_nView == kViewDetails ? nullptr : m_pGrid;
}

void CShellListCtrl::OnSize(wxSizeEvent& event) {
  event.Skip();
  if (m_pGrid) m_pGrid->SetSize(wxRect(wxPoint(0, 0), GetClientSize()));
}

void CShellListCtrl::SetFocus() {
  if (CShellGridView* grid = GridView()) grid->SetFocus();
  else wxListCtrl::SetFocus();
}

// The control and the grid have an editor each. Outside the details view the control's own rows
// are hidden, and an editor opened there could not be seen.
wxTextCtrl* CShellListCtrl::EditLabel(long item) {
  if (CShellGridView* grid = GridView()) return grid->EditLabel(int(item));
  return wxListCtrl::EditLabel(item);
}

bool CShellListCtrl::EndEditLabel(bool cancel) {
  if (CShellGridView* grid = GridView()) return grid->EndEditLabel(cancel);
  return wxListCtrl::EndEditLabel(cancel);
}

wxTextCtrl* CShellListCtrl::GetEditControl() const {
  if (CShellGridView* grid = GridView()) return grid->GetEditControl();
  return wxListCtrl::GetEditControl();
}

bool CShellListCtrl::EnsureVisible(long item) {
  if (CShellGridView* grid = GridView()) {
    grid->EnsureVisible(int(item));
    return item >= 0 && item < GetItemCount();
  }
  return wxListCtrl::EnsureVisible(item);
}

// The grid answers in its own coordinates, so its position is added to give those of this control.
// Row numbers out of range are turned away before the grid is asked.
bool CShellListCtrl::GetItemRect(long item, wxRect& rect, int code) const {
  CShellGridView* grid = GridView();
  if (!grid) return wxListCtrl::GetItemRect(item, rect, code);
  if (item < 0 || item >= GetItemCount()) return false;
  rect = code == wxLIST_RECT_LABEL ? grid->LabelRect(int(item)) : grid->ItemRect(int(item));
  rect.Offset(grid->GetPosition());
  return true;
}

int CShellListCtrl::RowAtPoint(const wxPoint& point) const {
  if (CShellGridView* grid = GridView()) return grid->HitTest(point - grid->GetPosition());
  int flags = 0;
  auto* self = const_cast<CShellListCtrl*>(this);
  wxWindow* main = ListMainWindow(self);
  // The point is taken through screen coordinates because the list's window does not start where
  // the control does: in the details view the header lies above it. A hit beside an item counts as
  // no row.
  const long row = HitTest(main->ScreenToClient(ClientToScreen(point)), flags);
  return row >= 0 && (flags & wxLIST_HITTEST_ONITEM) ? int(row) : -1;
}

void CShellListCtrl::StartFolderWatch(const std::string& path) {
  // A NoWatchThreads setting other than 0 turns watching off, and also ends a watch that is still
  // running.
  if (platform::profile::GetInt("Threads", "NoWatchThreads", 0) != 0) {
    m_watchThread.Stop(true);
    return;
  }
  m_watchThread.StartWatch(path, this);
}

void CShellListCtrl::StopFolderWatch() { m_watchThread.Stop(true); }

void CShellListCtrl::OnFolderWatchChange(wxThreadEvent&) {
  // The fill empties the model, so the selection is remembered by name and looked up again among
  // the new rows. Only the first selected row is kept this way.
  const int row = FirstSelectedRow();
  const std::string name = row >= 0 ? m_model.Text(row, 0) : std::string();
  StartFillThread();
  if (name.empty()) return;
  AfterFill([this, name] {
    int found = m_model.Find(name, true);
    if (found < 0) found = m_model.Find(name, false);
    if (found >= 0) SelectRow(found);
  });
}

// ---- views and rows ----

void CShellListCtrl::SetView(int view) {
  if (view < kViewIcons || view > kViewList) view = kViewList;
  // Hiding a window takes the focus from it, so the question must be asked before the windows are
  // swapped; the answer is used at the very end, when the right one is on screen.
  const bool hadFocus = FindFocus() && (FindFocus() == m_pGrid || FindFocus() == ListMainWindow(this));
  // Both editors are cancelled while their window is still shown. They are called directly and not
  // through EndEditLabel, which would reach only the one belonging to the current view.
  if (m_pGrid->GetEditControl()) m_pGrid->EndEditLabel(true);
  if (wxListCtrl::GetEditControl()) wxListCtrl::EndEditLabel(true);
  Freeze();
  // Must be set before SyncRows and SetFocus below, because GridView decides by it which window
  // they go to.
  m_nView = view;
  DeleteAllItems();
  SetWindowStyleFlag(kBaseStyle | ViewStyle(view));
  DeleteAllColumns();
  if (view == kViewDetails) {
    for (const char* title : {"Name", "Size", "Type", "Modified"})
      AppendColumn(title, wxLIST_FORMAT_LEFT, 150);
  } else {
    // The hidden report answers the name column for GetItemText.
    AppendColumn("Name", wxLIST_FORMAT_LEFT, 150);
  }
  const bool grid = view != kViewDetails;
  // Exactly one of the two windows is visible: the list's own for details, the grid for the other
  // views. The hidden one keeps its rows, since the selection is stored there.
  if (wxWindow* main = ListMainWindow(this); main != this) main->Show(!grid);
  // The hidden report's rows would still give the control scroll bars of its own.
  const wxScrollbarVisibility bars = grid ? wxSHOW_SB_NEVER : wxSHOW_SB_DEFAULT;
  ShowScrollbars(bars, bars);
  m_pGrid->SetSize(wxRect(wxPoint(0, 0), GetClientSize()));
  m_pGrid->Show(grid);
  if (grid) m_pGrid->SetLayout(GridLayout(view));
  Thaw();
  SyncRows();
  if (hadFocus) SetFocus();
}

void CShellListCtrl::Arrange() {
  if (CShellGridView* grid = GridView()) grid->RowsChanged();
}

wxString CShellListCtrl::OnGetItemText(long item, long column) const {
  return wxString::FromUTF8(m_model.Text(int(item), int(column)));
}

int CShellListCtrl::OnGetItemImage(long item) const { return IconFor(m_model.Record(int(item))); }

// A null record is the parent row. For the others the index is kept by icon key, so a folder with
// thousands of files of one type asks the theme once.
int CShellListCtrl::IconFor(const CShellListRecord* record) const {
  if (!record) return m_nParentIcon;
  auto it = m_iconIndex.find(record->m_strIconKey);
  if (it != m_iconIndex.end()) return it->second;
  // One look-up in the icon theme per type.
  int index = -1;
  auto* self = const_cast<CShellListCtrl*>(this);
  wxStringTokenizer names(wxString::FromUTF8(record->m_strIconKey), "\n");
  // The key holds icon names separated by line breaks, and the first one the theme has in the
  // small size wins. A missing large picture is replaced by the small one, so that both lists
  // still grow by one entry.
  while (names.HasMoreTokens() && index < 0) {
    const wxString name = names.GetNextToken();
    const wxBitmap small = wxArtProvider::GetBitmap(name, wxART_OTHER, wxSize(16, 16));
    if (!small.IsOk()) continue;
    wxBitmap large = wxArtProvider::GetBitmap(name, wxART_OTHER, wxSize(32, 32));
    if (!large.IsOk()) large = small;
    index = self->m_smallImages.Add(small);
    self->m_largeImages.Add(large);
  }
  if (index < 0) {
    const wxArtID id = record->m_bFolder ? wxART_FOLDER : wxART_NORMAL_FILE;
    index = self->m_smallImages.Add(wxArtProvider::GetBitmap(id, wxART_OTHER, wxSize(16, 16)));
    self->m_largeImages.Add(wxArtProvider::GetBitmap(id, wxART_OTHER, wxSize(32, 32)));
  }
  // The general folder or file icon is remembered too, so that a type unknown to the theme is not
  // looked up again for each row.
  m_iconIndex[record->m_strIconKey] = index;
  return index;
}

// Decides twice: StartFillThread shows the parent row only when this is true, and GoUp does
// nothing when it is false.
bool CShellListCtrl::CanGoUp() const { return ShellCanGoUp(m_strStartFolder, m_strFolder); }

void CShellListCtrl::GoUp() {
  if (!CanGoUp()) return;
  const std::string from = m_strFolder;
  ShowFolder(ShellParentFolder(m_strFolder));
  // The folder we came from stays under the cursor.
  const size_t slash = from.rfind('/');
  const std::string name = from.substr(slash + 1);
  // The row is found by its full path, which is the same whatever name the row displays. If the
  // folder is gone from its parent by now, nothing is selected.
  AfterFill([this, name, from] {
    for (int row = 0; row < m_model.RowCount(); ++row)
      if (const CShellListRecord* r = m_model.Record(row); r && r->m_strPath == from) {
        SelectRow(row);
        return;
      }
  });
}

int CShellListCtrl::FirstSelectedRow() const {
  return int(GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}

std::vector<int> CShellListCtrl::SelectedRows() const {
  std::vector<int> rows;
  // The search begins after the row given, so -1 includes row 0. The rows come out in ascending
  // order.
  for (long i = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); i >= 0;
       i = GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
    rows.push_back(int(i));
  return rows;
}

// The parent row has no record and is left out, so that copying, dragging or deleting can never
// take the folder above. With only that row selected the result is empty, and the callers stop
// there.
void CShellListCtrl::GetSelectedPaths(std::vector<std::string>* paths) const {
  if (!paths) return;
  paths->clear();
  for (int row : SelectedRows())
    if (const CShellListRecord* r = m_model.Record(row)) paths->push_back(r->m_strPath);
}

CShellListRecord* CShellListCtrl::GetFirstSelectedItem() const {
  return m_model.Record(FirstSelectedRow());
}

void CShellListCtrl::DeselectAll() {
  // SelectedRows has collected the rows beforehand, so clearing their state does not upset the
  // search for the next one.
  for (int row : SelectedRows()) SetItemState(row, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
}

void CShellListCtrl::SelectRow(int row, bool only) {
  // Callers pass on the result of a failed Find or an index into an emptied list without testing
  // it; such rows are ignored here.
  if (row < 0 || row >= GetItemCount()) return;
  if (only) DeselectAll();
  SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
               wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
  EnsureVisible(row);
}

void CShellListCtrl::RemoveRows(const std::vector<int>& rows) {
  m_model.Remove(rows);
  SyncRows();
}

// ---- activation and keys ----

void CShellListCtrl::Activate() {
  // Only the first selected row is opened, however many are selected. A row without a record is
  // the parent row and leads up; a folder or file first needs the consent of AllowOpen, and then
  // the flag for its kind.
  const int row = FirstSelectedRow();
  if (row < 0) return;
  CShellListRecord* record = m_model.Record(row);
  OnSelectionChanged(record);
  if (!record) {
    GoUp();
    return;
  }
  if (!AllowOpen(record)) return;
  if (record->m_bFolder) {
    if (m_bEnterFolders) SetFolder(record->m_strPath);
  } else if (m_bOpenFiles) {
    CShellDocumentOpener().Open(record->m_strPath, "file", this, true);
  }
}

void CShellListCtrl::OnActivated(wxListEvent&) { Activate(); }

namespace {

enum class ListKey { None, Delete, Up, Rename, Copy, Cut, Paste };

// What a key does in the list; the frame's key hook asks the same through OwnsKey.
ListKey ListKeyOf(int keyCode, bool ctrl) {
  // Delete, Backspace and F2 count with or without Ctrl, while the letters count only with it. A
  // plain C therefore stays free for the type-ahead search.
  switch (keyCode) {
    case WXK_DELETE:
    case WXK_NUMPAD_DELETE: return ListKey::Delete;
    case WXK_BACK: return ListKey::Up;
    case WXK_F2: return ListKey::Rename;
    case 'C': return ctrl ? ListKey::Copy : ListKey::None;
    case 'X': return ctrl ? ListKey::Cut : ListKey::None;
    case 'V': return ctrl ? ListKey::Paste : ListKey::None;
    default: return ListKey::None;
  }
}

}  // namespace

bool CShellListCtrl::OwnsKey(int keyCode, int modifiers) const {
  return ListKeyOf(keyCode, (modifiers & wxMOD_CONTROL) != 0) != ListKey::None;
}

void CShellListCtrl::OnKeyDown(wxKeyEvent& event) {
  switch (ListKeyOf(event.GetKeyCode(), event.ControlDown())) {
    case ListKey::Delete: DeleteSelection(); return;
    case ListKey::Up: GoUp(); return;
    case ListKey::Rename: InvokeVerb("rename"); return;
    case ListKey::Copy: InvokeVerb("copy"); return;
    case ListKey::Cut: InvokeVerb("cut"); return;
    case ListKey::Paste: Paste(); return;
    case ListKey::None: break;
  }
  event.Skip();
}

void CShellListCtrl::OnKeyUp(wxKeyEvent& event) {
  event.Skip();
  // The search is told of each release, even of keys it does not use, before Ctrl or Alt can end
  // the method. A clock function, where one is set, supplies the time in place of the system's.
  m_typeAhead.KeyReleased(clock ? clock() : std::time(nullptr));
  const int k = event.GetKeyCode();
  if (event.ControlDown() || event.AltDown()) {
    m_typeAhead.Clear();
    return;
  }
  // Key codes on release are capitals whatever the Shift state, so both r and R arrive as 'R' and
  // small letters need no test. An arrow key ends the search, as the user has moved on by hand.
  if ((k >= '0' && k <= '9') || (k >= 'A' && k <= 'Z')) TypeAheadKey(char(k));
  else if (k == WXK_LEFT || k == WXK_RIGHT || k == WXK_UP || k == WXK_DOWN) m_typeAhead.Clear();
  OnSelectionChanged(GetFirstSelectedItem());
}

void CShellListCtrl::OnChar(wxKeyEvent& event) {
  // Letters and digits belong to our type-ahead search on key release; the control's own
  // search would move the selection a second time.
  const int k = event.GetUnicodeKey();
  if (!event.ControlDown() && !event.AltDown() && k != WXK_NONE && k < 128 && std::isalnum(k))
    return;
  event.Skip();
}

void CShellListCtrl::TypeAheadKey(char c) {
  const int row = m_typeAhead.Search(c, m_model.Names(), FirstSelectedRow());
  if (row >= 0) SelectRow(row);
}

// ---- sorting ----

void CShellListCtrl::OnColumnClick(wxListEvent& event) {
  const CShellListRecord* focused = GetFirstSelectedItem();
  std::vector<const CShellListRecord*> selected;
  // The control stores the selection by row number, and after sorting those numbers mean other
  // files. The records are held by pointer instead and their new rows looked up afterwards; the
  // parent row has no record and loses its selection.
  for (int row : SelectedRows()) selected.push_back(m_model.Record(row));
  m_model.ColumnClick(event.GetColumn());
  DeselectAll();
  SyncRows();
  for (const CShellListRecord* r : selected)
    if (r) SetItemState(m_model.RowOf(r), wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  if (focused) EnsureVisible(m_model.RowOf(focused));
}

// ---- rename ----

void CShellListCtrl::OnBeginLabelEdit(wxListEvent& event) {
  // Catches edits the control starts by itself, such as a slow second click; InvokeVerb makes the
  // same test for the menu and the F2 key. The parent row and drives keep their names.
  const CShellListRecord* r = m_model.Record(int(event.GetIndex()));
  if (!r || !r->m_bCanRename || r->m_bDrive) event.Veto();
}

void CShellListCtrl::OnEndLabelEdit(wxListEvent& event) {
  // The row shows the new name from the next fill, never the typed text.
  event.Veto();
  if (event.IsEditCancelled()) return;
  const CShellListRecord* r = m_model.Record(int(event.GetIndex()));
  if (!r) return;
  std::string target;
  switch (ShellRenameTarget(r->m_strPath, Text(event.GetLabel()), &target)) {
    case RenameCheck::Cancelled:
    case RenameCheck::Unchanged: return;
    case RenameCheck::BadName:
      platform::ShowMessageBox("A file name cannot contain any of the following characters:\n/ \\",
                               platform::MessageButtons::Ok, platform::MessageIcon::Error,
                               "Rename", this);
      return;
    case RenameCheck::Rename: break;
  }
  const std::string newName = target.substr(target.rfind('/') + 1);
  // rename() would replace an existing file without a word.
  if (Exists(target)) {
    platform::ShowMessageBox("Cannot rename \"" + r->m_strName + "\": a file named \"" + newName +
                                 "\" already exists.",
                             platform::MessageButtons::Ok, platform::MessageIcon::Error, "Rename",
                             this);
    return;
  }
  // Our own rename would be reported as a change and cause a second fill. The watch comes back in
  // FinishFill, which is why the fill below is started even when the rename failed.
  StopFolderWatch();
  std::error_code ec;
  fs::rename(r->m_strPath, target, ec);
  if (ec)
    platform::ShowMessageBox("Cannot rename \"" + r->m_strName + "\".\n\n" + ec.message(),
                             platform::MessageButtons::Ok, platform::MessageIcon::Error, "Rename",
                             this);
  StartFillThread();
  if (!ec)
    AfterFill([this, newName] { SelectRow(m_model.Find(newName, true)); });
}

// ---- verbs, trash, new folder ----

void CShellListCtrl::InvokeVerb(const std::string& verb) {
  const int row = FirstSelectedRow();
  const CShellListRecord* r = m_model.Record(row);
  // These verbs act on the whole selection and read it themselves, so they come before the test of
  // the single record. Open and rename need one and do nothing on the parent row.
  if (verb == "copy" || verb == "cut") return CopySelectionToClipboard(verb == "cut");
  if (verb == "delete") return DeleteSelection();
  if (!r) return;
  if (verb == "open") {
    Activate();
  } else if (verb == "rename") {
    if (r->m_bCanRename && !r->m_bDrive) EditLabel(row);
  }
}

void CShellListCtrl::DeleteSelection() {
  std::vector<std::string> paths;
  GetSelectedPaths(&paths);
  if (paths.empty()) return;
  const int firstRow = FirstSelectedRow();
  const std::string question =
      paths.size() == 1
          ? "Are you sure you want to move \"" + paths[0].substr(paths[0].rfind('/') + 1) +
                "\" to the Trash?"
          : "Are you sure you want to move these " + std::to_string(paths.size()) +
                " items to the Trash?";
  if (platform::ShowMessageBox(question, platform::MessageButtons::YesNo,
                               platform::MessageIcon::Question, "Move to Trash",
                               this) != platform::MessageAnswer::Yes)
    return;
  StopFolderWatch();
  std::string failures;
  for (const auto& p : paths) {
    std::string error;
    if (!platform::shell::MoveToTrash(p, &error)) failures += "\n" + p + ": " + error;
  }
  if (!failures.empty())
    platform::ShowMessageBox("Some items could not be moved to the Trash:\n" + failures,
                             platform::MessageButtons::Ok, platform::MessageIcon::Error,
                             "Move to Trash", this);
  StartFillThread();
  AfterFill([this, firstRow] {
    // Selects the row that moved into the place of the first one deleted. With ten rows and row 9
    // deleted, nine are left and row 8 is taken; in an empty list the result is -1, which
    // SelectRow ignores.
    SelectRow(std::min(firstRow, GetItemCount() - 1));
    SetFocus();
  });
}

void CShellListCtrl::CreateNewFolder() {
  if (!IsFolder(m_strFolder)) return;
  // For the root the base is empty, so that joining gives "/name" and not "//name".
  const std::string base = m_strFolder == "/" ? "" : m_strFolder;
  const std::string name =
      ShellNewFolderName([&base](const std::string& n) { return Exists(base + "/" + n); });
  StopFolderWatch();
  std::error_code ec;
  // create_directory also answers false without an error when the folder already exists, for
  // instance because another program was quicker, so both results are tested.
  if (!fs::create_directory(base + "/" + name, ec) || ec) {
    platform::ShowMessageBox("Failed to create folder.", platform::MessageButtons::Ok,
                             platform::MessageIcon::None, {}, this);
    // No fill follows on this path, so FinishFill will not bring the watch back; it has to be
    // started here.
    StartFolderWatch(m_strFolder);
    return;
  }
  StartFillThread();
  AfterFill([this, name] {
    const int row = m_model.Find(name, true);
    if (row < 0) return;
    SelectRow(row);
    EditLabel(row);
  });
}

// ---- copy and move ----

bool CShellListCtrl::CopyOrMove(const std::string& source, const std::string& destination,
                                bool move, bool* cancelled) {
  std::error_code ec;
  if (move) {
    // Within one file system a rename moves whole folders without copying. Only the error for
    // crossing to another file system leads on to the copy below; any other error is final.
    fs::rename(source, destination, ec);
    if (!ec) return true;
    if (ec != std::errc::cross_device_link) return false;
    ec.clear();
  }
  fs::copy(source, destination,
           fs::copy_options::recursive | fs::copy_options::overwrite_existing |
               fs::copy_options::copy_symlinks,
           ec);
  if (ec) return false;
  // The source is removed only after a copy without errors. If the removal fails the result is
  // false, even though the copy is in place.
  if (move) fs::remove_all(source, ec);
  return !ec;
}

bool CShellListCtrl::DropFiles(const std::vector<std::string>& paths, bool move) {
  // No other folder stands in for a missing destination.
  if (!IsFolder(m_strFolder) || paths.empty()) return false;
  StopFolderWatch();
  const fs::path destination(m_strFolder);
  bool any = false;
  std::string failures;
  for (const auto& source : paths) {
    const fs::path from(source);
    const fs::path to = destination / from.filename();
    // A source that vanished since it was copied or dragged is passed over without a message, and
    // so is one without a last name part, such as "/".
    if (!Exists(source) || from.filename().empty()) continue;
    std::error_code ec;
    // True when a file is dropped into the folder it already lies in; replacing it there would
    // delete the source first. When the target does not exist the call sets the error code and
    // answers false, and the copy goes on.
    if (fs::equivalent(from, to, ec)) continue;
    // A folder cannot go into itself or one of its own folders.
    const std::string fromText = WithoutTrailingSlashes(source) + "/";
    if ((m_strFolder + "/").rfind(fromText, 0) == 0) {
      failures += "\n" + source + ": the destination folder is inside it";
      continue;
    }
    if (Exists(to.string())) {
      const auto answer = platform::ShowMessageBox(
          "\"" + to.filename().string() + "\" already exists in this folder.\n\nReplace it?",
          platform::MessageButtons::YesNoCancel, platform::MessageIcon::Question,
          move ? "Move Files" : "Copy Files", this);
      // Cancel ends the loop, but files already copied or moved stay where they are, and the error
      // message and the fill below still follow. Any other answer than Yes passes over this file
      // alone.
      if (answer == platform::MessageAnswer::Cancel) break;
      if (answer != platform::MessageAnswer::Yes) continue;
      fs::remove_all(to, ec);
    }
    bool cancelled = false;
    if (CopyOrMove(source, to.string(), move, &cancelled)) any = true;
    else failures += "\n" + source;
  }
  if (!failures.empty())
    platform::ShowMessageBox(std::string(move ? "Some files could not be moved:" : "Some files could not be copied:") + "\n" + failures,
                             platform::MessageButtons::Ok, platform::MessageIcon::Error,
                             move ? "Move Files" : "Copy Files", this);
  StartFillThread();
  return any;
}

void CShellListCtrl::CopySelectionToClipboard(bool cut) {
  std::vector<std::string> paths;
  GetSelectedPaths(&paths);
  if (paths.empty()) return;
  wxClipboardLocker lock;
  if (!lock) return;
  auto* composite = new wxDataObjectComposite;
  auto* files = new wxFileDataObject;
  for (const auto& p : paths) files->AddFile(wxString::FromUTF8(p));
  // The plain file list serves programs that know nothing of the second format, which alone tells
  // a cut from a copy.
  composite->Add(files, true);
  auto* copied = new wxCustomDataObject(wxDataFormat(kCopiedFilesFormat));
  const std::string text = EncodeCopiedFiles(cut, paths);
  copied->SetData(text.size(), text.data());
  composite->Add(copied);
  // The clipboard takes over the composite, and the composite owns its parts, so nothing is
  // deleted here.
  wxTheClipboard->SetData(composite);
}

bool CShellListCtrl::Paste() {
  std::vector<std::string> paths;
  bool cut = false;
  {
    // The inner block gives the clipboard back before DropFiles, which may wait on a message box
    // for as long as the user likes.
    wxClipboardLocker lock;
    if (!lock) return false;
    const wxDataFormat copiedFormat(kCopiedFilesFormat);
    if (wxTheClipboard->IsSupported(copiedFormat)) {
      wxCustomDataObject copied(copiedFormat);
      if (wxTheClipboard->GetData(copied)) {
        const std::string text(static_cast<const char*>(copied.GetData()), copied.GetSize());
        DecodeCopiedFiles(text, &cut, &paths);
      }
    }
    // Reached when the richer format is missing or yields no paths. A plain file list does not say
    // whether the files were cut, so they are copied.
    if (paths.empty() && wxTheClipboard->IsSupported(wxDF_FILENAME)) {
      wxFileDataObject files;
      if (wxTheClipboard->GetData(files))
        for (const auto& f : files.GetFilenames()) paths.push_back(Text(f));
      cut = false;
    }
  }
  if (paths.empty()) return false;
  return DropFiles(paths, cut);
}

// ---- dragging out ----

void CShellListCtrl::OnBeginDrag(wxListEvent& event) {
  BeginDrag(event.GetEventType() == wxEVT_LIST_BEGIN_RDRAG);
}

void CShellListCtrl::BeginDrag(bool rightButton) {
  std::vector<std::string> paths;
  GetSelectedPaths(&paths);
  if (paths.empty()) return;
  wxFileDataObject data;
  for (const auto& p : paths) data.AddFile(wxString::FromUTF8(p));
  wxDropSource source(data, this);
  // Only a drag with the right button may end as a move; the left button offers a copy.
  const wxDragResult result = RunDrag(source, rightButton ? wxDrag_AllowMove : wxDrag_CopyOnly);
  std::vector<int> gone;
  // The selection is read again because RemoveRows needs row numbers as they are after the drag.
  // If the result was no move, only rows whose file has vanished are taken out, without a new
  // fill.
  for (int row : SelectedRows()) {
    const CShellListRecord* r = m_model.Record(row);
    // A target that moved the files itself reports no move.
    if (r && (result == wxDragMove || !Exists(r->m_strPath))) gone.push_back(row);
  }
  if (!gone.empty()) RemoveRows(gone);
}

// ---- menus ----

int CShellListCtrl::Track(wxMenu& menu, const wxPoint& point) {
  // A trackMenu function, where one is set, answers in place of the popup, so that a choice can be
  // made without showing a menu.
  if (trackMenu) return trackMenu(menu, point);
  return GetPopupMenuSelectionFromUser(menu, point);
}

void CShellListCtrl::ShowContextMenu(const wxPoint& point) {
  const int row = RowAtPoint(point);
  if (row >= 0) {
    const CShellListRecord* r = m_model.Record(int(row));
    if (!r) return;
    // A row that is already selected leaves the selection alone, so the command acts on all of it.
    // An unselected one is selected first, so that the command meets the row under the pointer.
    if (!(GetItemState(row, wxLIST_STATE_SELECTED) & wxLIST_STATE_SELECTED)) SelectRow(int(row));
    wxMenu menu;
    menu.Append(kShellCmdOpen, "&Open");
    menu.AppendSeparator();
    menu.Append(kShellCmdCut, "Cu&t");
    menu.Append(kShellCmdCopy, "&Copy");
    menu.AppendSeparator();
    menu.Append(kShellCmdDelete, "&Delete");
    menu.Append(kShellCmdRename, "Rena&me");
    menu.Enable(kShellCmdRename, r->m_bCanRename && !r->m_bDrive);
    menu.Enable(kShellCmdDelete, !r->m_bDrive);
    menu.Enable(kShellCmdCut, !r->m_bDrive);
    OnCommand(Track(menu, point));
    return;
  }
  // The submenu is on the heap because the menu it is appended to takes ownership and deletes it,
  // while that menu itself lives on the stack.
  wxMenu* view = new wxMenu;
  view->AppendRadioItem(kShellCmdLargeIcons, "&Large Icons");
  view->AppendRadioItem(kShellCmdSmallIcons, "&Small Icons");
  view->AppendRadioItem(kShellCmdList, "&List");
  view->AppendRadioItem(kShellCmdDetails, "&Details");
  // Indexed by the view number, so the order here must follow the kView constants and differs from
  // the order in the menu.
  const int checked[] = {kShellCmdLargeIcons, kShellCmdDetails, kShellCmdSmallIcons, kShellCmdList};
  view->Check(checked[m_nView], true);
  wxMenu menu;
  menu.AppendSubMenu(view, "View");
  menu.Append(kShellCmdLineUp, "&Line Up Icons");
  menu.AppendSeparator();
  menu.Append(kShellCmdRefresh, "&Refresh");
  menu.AppendSeparator();
  menu.Append(kShellCmdPaste, "&Paste");
  menu.AppendSeparator();
  menu.Append(kShellCmdProperties, "&Properties");
  menu.Append(kShellCmdCreateFolder, "&Create Folder");
  bool canPaste = false;
  // If another program holds the clipboard and it cannot be opened, Paste stays disabled for this
  // menu.
  if (wxTheClipboard->Open()) {
    canPaste = wxTheClipboard->IsSupported(wxDF_FILENAME) ||
               wxTheClipboard->IsSupported(wxDataFormat(kCopiedFilesFormat));
    wxTheClipboard->Close();
  }
  menu.Enable(kShellCmdPaste, canPaste && IsFolder(m_strFolder));
  menu.Enable(kShellCmdLineUp, m_nView == kViewIcons || m_nView == kViewSmallIcons);
  menu.Enable(kShellCmdCreateFolder, IsFolder(m_strFolder));
  menu.Enable(kShellCmdProperties, IsFolder(m_strFolder));
  OnCommand(Track(menu, point));
}

void CShellListCtrl::OnCommand(int id) {
  // Saves the choice as the view that the next list control starts with; a direct call of SetView
  // changes the view without storing it.
  const auto setView = [this](int view) {
    SetView(view);
    platform::profile::RememberInt("LastViewMode", "ShellListCtrl", view);
  };
  switch (id) {
    case kShellCmdRefresh: StartFillThread(); break;
    case kShellCmdLargeIcons: setView(kViewIcons); break;
    case kShellCmdSmallIcons: setView(kViewSmallIcons); break;
    case kShellCmdList: setView(kViewList); break;
    case kShellCmdDetails: setView(kViewDetails); break;
    case kShellCmdPaste: Paste(); break;
    case kShellCmdLineUp: Arrange(); break;
    case kShellCmdCreateFolder: CreateNewFolder(); break;
    case kShellCmdProperties: {
      int folders = 0, files = 0;
      // The parent row has no record and so is in neither count.
      for (int row = 0; row < m_model.RowCount(); ++row)
        if (const CShellListRecord* r = m_model.Record(row)) ++(r->m_bFolder ? folders : files);
      platform::ShowMessageBox(m_strFolder + "\n\n" + std::to_string(folders) + " folders, " +
                                   std::to_string(files) + " files",
                               platform::MessageButtons::Ok, platform::MessageIcon::Information,
                               "Properties", this);
      break;
    }
    case kShellCmdOpen: InvokeVerb("open"); break;
    case kShellCmdCut: InvokeVerb("cut"); break;
    case kShellCmdCopy: InvokeVerb("copy"); break;
    case kShellCmdDelete: InvokeVerb("delete"); break;
    case kShellCmdRename: InvokeVerb("rename"); break;
    default: break;
  }
}
