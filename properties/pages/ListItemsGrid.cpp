/*
 * Edits a list's items as rows of text and data: a row model holds them, a table adapter shows
 * them to a wxGrid, and a panel turns buttons, keys and menus into model changes. Loading copies
 * the items into the model and pads them with empty rows; reading back builds new items from the
 * rows that are not empty. The model and the panel count rows and columns from 1, with 0 for the
 * header and the row numbers, while wxGrid counts cells from 0, so calls between them shift by
 * one. After a change in the number of rows the grid must be told before a new row is focused.
 */
#include "properties/pages/ListItemsGrid.h"

#include <algorithm>
#include <memory>

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include "foundation/ResizePropSheet.h"
#include "properties/pages/PageIcons.h"
#include "properties/pages/PageServices.h"

// ---- Row model ----

int CListRowModel::GridRowCountFor(std::size_t items) {
  // The item count plus the header row. With 299 items this is 300, so the result is 301 and data
  // row 300 stays empty; with 350 items the result is 352, which leaves data row 351 empty.
  const std::size_t first = items + 1;
  return static_cast<int>(first < 300 ? 301 : items + 2);
}

void CListRowModel::Load(const CListBoxItemList& items) {
  m_rows.clear();
  for (const auto& item : items) m_rows.push_back({item->Text, item->Data});
  // The count includes the header, which has no entry in m_rows, hence the minus one: 2 items give
  // 300 entries, 298 of them empty. The resize only ever adds rows, since the count exceeds the
  // items by at least two.
  m_rows.resize(static_cast<std::size_t>(GridRowCountFor(items.size()) - 1));
}

std::string CListRowModel::Cell(int gridRow, int column) const {
  // Row() indexes the vector without a check, so the range is tested here first. A row outside it
  // reads as an empty string.
  if (gridRow < 1 || gridRow > LastRow()) return {};
  if (column == 0) return std::to_string(gridRow);
  if (column == 1) return Row(gridRow).text;
  if (column == 2) return Row(gridRow).data;
  return {};
}

bool CListRowModel::SetCell(int gridRow, int column, const std::string& text) {
  // Column 0 is refused because the row number is computed from the position and not stored.
  if (gridRow < 1 || gridRow > LastRow() || (column != 1 && column != 2)) return false;
  SListRow& row = m_rows[static_cast<std::size_t>(gridRow - 1)];
  (column == 1 ? row.text : row.data) = text;
  return true;
}

bool CListRowModel::InsertBefore(int gridRow) {
  if (gridRow < 1 || gridRow > LastRow()) return false;
  m_rows.insert(m_rows.begin() + (gridRow - 1), SListRow{});
  return true;
}

bool CListRowModel::Delete(int gridRow) {
  if (gridRow < 1 || gridRow > LastRow()) return false;
  m_rows.erase(m_rows.begin() + (gridRow - 1));
  return true;
}

int CListRowModel::InsertRow(const SCellRange& s) {
  // IsValid accepts row 0, the header; InsertBefore then refuses it. The new row takes the
  // selected row's number, so that number is also the row to focus.
  if (!s.IsValid() || !InsertBefore(s.minRow)) return -1;
  return s.minRow;
}

int CListRowModel::DeleteRow(const SCellRange& s) {
  if (!s.IsValid() || !Delete(s.minRow)) return -1;
  // LastRow is read after the deletion. Deleting row 300 of 300 gives 299, the new last row;
  // deleting row 5 gives 5, where the following row has moved up. Deleting the only row gives 0,
  // which FocusCell ignores.
  return std::min(s.minRow, LastRow());
}

int CListRowModel::MoveRowUp(const SCellRange& s) {
  if (!s.IsValid() || s.minRow <= 1 || s.minRow > LastRow()) return -1;
  // Grid row n is entry n - 1, so row 2 swaps entries 1 and 0. The check above keeps row 1 from
  // reaching an index below zero.
  std::swap(m_rows[static_cast<std::size_t>(s.minRow - 1)], m_rows[static_cast<std::size_t>(s.minRow - 2)]);
  return s.minRow - 1;
}

int CListRowModel::MoveRowDown(const SCellRange& s) {
  // The last row is refused, since the swap below needs an entry after the selected one.
  if (!s.IsValid() || s.minRow < 1 || s.minRow >= LastRow()) return -1;
  std::swap(m_rows[static_cast<std::size_t>(s.minRow - 1)], m_rows[static_cast<std::size_t>(s.minRow)]);
  return s.minRow + 1;
}

bool CListRowModel::Sort(const SCellRange& s, bool ascending) {
  if (!s.IsValid() || s.minCol > 2) return false;
  // Column 0 counts as the text column, so a range that starts at the row numbers sorts by text.
  const int column = s.minCol == 2 ? 2 : 1;
  auto key = [column](const SListRow& r) -> const std::string& { return column == 1 ? r.text : r.data; };
  // Empty cells go after the others first, so the comparison below only ever sees texts: a
  // strict ordering, as the sort needs.
  const auto filled = std::stable_partition(m_rows.begin(), m_rows.end(),
                                            [&](const SListRow& r) { return !key(r).empty(); });
  std::stable_sort(m_rows.begin(), filled, [&](const SListRow& a, const SListRow& b) {
    // Descending swaps the operands instead of negating the result: a negated "less" would be true
    // for equal keys and break the ordering std::stable_sort requires. Equal keys keep their
    // previous order in both directions.
    return ascending ? key(a) < key(b) : key(b) < key(a);
  });
  return true;
}

bool CListRowModel::GrowAfterEdit(int gridRow) {
  // Only an edit in the last row adds one, so an empty row remains below it for further typing.
  if (gridRow != LastRow()) return false;
  Append();
  return true;
}

CListBoxItemList CListRowModel::ToItems() const {
  CListBoxItemList items;
  // Empty rows between filled ones are dropped too: "A", an empty row and "B" give two items. A
  // row with data but no text is kept.
  for (const SListRow& r : m_rows)
    if (!r.IsEmpty()) items.push_back(std::make_unique<CListBoxItem>(r.text, r.data));
  return items;
}

// ---- The table the grid shows ----

// The grid's rows are the model's data rows; the grid's own labels are the header row and the
// row-number column.
class CListRowTable : public wxGridTableBase {
 public:
  explicit CListRowTable(CListRowModel& model) : m_model(model) {}
  int GetNumberRows() override { return m_model.LastRow(); }
  int GetNumberCols() override { return 2; }
  wxString GetValue(int row, int col) override {
    // The model keeps UTF-8 strings; this and SetValue are where they are converted from and to
    // wxString.
    return wxString::FromUTF8(m_model.Cell(row + 1, col + 1));
  }
  void SetValue(int row, int col, const wxString& value) override {
    m_model.SetCell(row + 1, col + 1, value.ToStdString(wxConvUTF8));
  }
  bool IsEmptyCell(int row, int col) override { return m_model.Cell(row + 1, col + 1).empty(); }
  wxString GetColLabelValue(int col) override { return col == 0 ? "Item Text" : "Item Data"; }
  wxString GetRowLabelValue(int row) override { return wxString::Format("%d", row + 1); }

  // Tells the grid how many rows the model has now.
  void Sync(int before) {
    if (!GetView()) return;
    const int now = GetNumberRows();
    if (now > before) {
      // Rows are reported as appended or deleted at the end, wherever the model changed. That is
      // enough for the count, because the cells' contents are read from the model again when the
      // grid is redrawn.
      wxGridTableMessage msg(this, wxGRIDTABLE_NOTIFY_ROWS_APPENDED, now - before);
      GetView()->ProcessTableMessage(msg);
    } else if (now < before) {
      // The first number is the position, the second the count: going from 351 rows to 300 removes
      // 51 rows from position 300 on.
      wxGridTableMessage msg(this, wxGRIDTABLE_NOTIFY_ROWS_DELETED, now, before - now);
      GetView()->ProcessTableMessage(msg);
    }
  }

 private:
  // A reference to the panel's model, not a copy: a model change needs no transfer, only a redraw
  // or Sync.
  CListRowModel& m_model;
};

// ---- The grid panel ----

CListItemsGrid* AddPageItemsGrid(wxWindow* page, const wxString& caption, wxSizer* sizer) {
  auto* items = new wxStaticBoxSizer(wxVERTICAL, page, caption);
  auto* grid = new CListItemsGrid(items->GetStaticBox(), true);
  grid->SetAppendOnEnter(true);
  items->Add(grid, 1, wxEXPAND | wxALL, 4);
  sizer->Add(items, 1, wxEXPAND | wxALL, 4);
  return grid;
}

CListItemsGrid::CListItemsGrid(wxWindow* parent, bool pageTooltips) : wxPanel(parent, wxID_ANY) {
  m_pGrid = new wxGrid(this, IDC_GRID, wxDefaultPosition, wxSize(360, 260));
  m_pTable = new CListRowTable(m_model);
  // The second argument gives the grid ownership of the table; m_pTable stays a plain pointer for
  // Sync.
  m_pGrid->SetTable(m_pTable, true);
  m_pGrid->SetRowLabelSize(40);
  m_pGrid->DisableDragRowSize();
  m_pGrid->DisableDragColSize();
  m_pGrid->DisableDragGridSize();
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(m_pGrid, 1, wxEXPAND);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  auto tip = [pageTooltips](const char* dialog, const char* page) { return pageTooltips ? page : dialog; };
  auto* insert = new wxButton(this, IDC_INSERT, "Insert");
  insert->SetBitmap(PageIconBitmap(PageIcon::Add));
  insert->SetToolTip(tip("Insert Row", "Insert row"));
  row->Add(MakeIconButton(this, IDC_SORTDESC, PageIcon::SortDescending,
                          tip("Sort Column descending", "Sort column descending")), 0, wxRIGHT, 3);
  row->Add(MakeIconButton(this, IDC_SORTASC, PageIcon::SortAscending,
                          tip("Sort Column Ascending", "Sort column ascending")), 0, wxRIGHT, 3);
  row->Add(MakeIconButton(this, IDC_UP, PageIcon::Up, tip("Move Row Up", "Move row up")), 0, wxRIGHT, 3);
  row->Add(insert, 0, wxRIGHT, 3);
  row->Add(MakeIconButton(this, IDC_DOWN, PageIcon::Down, tip("Move Row Down", "Move row down")), 0, wxRIGHT, 3);
  row->Add(MakeIconButton(this, IDC_DELETE, PageIcon::Delete, tip("Delete Row", "Delete row")), 0);
  top->Add(row, 0, wxTOP, 4);
  SetSizer(top);
  // Button events travel up from the children to the panel, so one handler serves the whole row of
  // buttons. An id that RunCommand does not know is passed on.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
    if (!RunCommand(e.GetId())) e.Skip();
  });
  Bind(wxEVT_MENU, [this](wxCommandEvent& e) {
    if (!RunCommand(PageCommandOfMenuItem(e.GetId()))) e.Skip();
  });
  Bind(wxEVT_CHAR_HOOK, &CListItemsGrid::OnCharHook, this);
  m_pGrid->Bind(wxEVT_GRID_CELL_RIGHT_CLICK, &CListItemsGrid::OnCellRightClick, this);
  m_pGrid->Bind(wxEVT_GRID_LABEL_RIGHT_CLICK, &CListItemsGrid::OnLabelRightClick, this);
  m_pGrid->Bind(wxEVT_GRID_CELL_CHANGED, &CListItemsGrid::OnEditorHidden, this);
  m_pGrid->Bind(wxEVT_GRID_SELECT_CELL, [this](wxGridEvent& e) {
    // Moving the cursor counts as a choice of the user, but not the events raised while Load fills
    // the grid.
    if (!m_bLoading) m_bCursorChosen = true;
    e.Skip();
  });
  m_pGrid->Bind(wxEVT_GRID_RANGE_SELECTED, [this](wxGridRangeSelectEvent& e) {
    if (!m_bLoading) m_bCursorChosen = true;
    e.Skip();
  });
  m_pGrid->Bind(wxEVT_SIZE, &CListItemsGrid::OnSize, this);
}

void CListItemsGrid::Load(const CListBoxItemList& items) {
  m_bLoading = true;
  // The old count must be taken before the model is reloaded, as Sync compares it with the new
  // one.
  const int before = m_model.LastRow();
  m_model.Load(items);
  m_pTable->Sync(before);
  m_pGrid->ClearSelection();
  m_pGrid->ForceRefresh();
  UpdateColumnWidths();
  m_bLoading = false;
  // The grid has a cursor cell even when nobody picked one. Clearing the flag keeps GetSelection
  // from reporting it, so the row commands do nothing until a cell is chosen.
  m_bCursorChosen = false;
}

void CListItemsGrid::SyncRows() {
  // The grid still has its old row count here, because it learns of the model's change only
  // through Sync.
  m_pTable->Sync(m_pGrid->GetNumberRows());
  m_pGrid->ForceRefresh();
}

SCellRange CListItemsGrid::GetSelection() const {
  SCellRange r;
  bool any = false;
  for (const wxGridBlockCoords& b : m_pGrid->GetSelectedBlocks()) {
    if (!any) {
      r = {b.GetTopRow() + 1, b.GetLeftCol() + 1, b.GetBottomRow() + 1, b.GetRightCol() + 1};
      any = true;
    } else {
      // Several blocks are merged into the one range that encloses them: rows 2 to 3 and row 6
      // give 2 to 6, including the unselected rows between.
      r.minRow = std::min(r.minRow, b.GetTopRow() + 1);
      r.minCol = std::min(r.minCol, b.GetLeftCol() + 1);
      r.maxRow = std::max(r.maxRow, b.GetBottomRow() + 1);
      r.maxCol = std::max(r.maxCol, b.GetRightCol() + 1);
    }
  }
  if (!any && m_bCursorChosen && m_pGrid->GetGridCursorRow() >= 0) {
    const int row = m_pGrid->GetGridCursorRow() + 1, col = m_pGrid->GetGridCursorCol() + 1;
    r = {row, col, row, col};
  }
  return r;
}

void CListItemsGrid::SelectCell(int gridRow, int column) {
  m_pGrid->ClearSelection();
  m_pGrid->SetGridCursor(gridRow - 1, column - 1);
  m_pGrid->SelectBlock(gridRow - 1, column - 1, gridRow - 1, column - 1);
  m_bCursorChosen = true;
}

void CListItemsGrid::SelectRows(int firstRow, int lastRow) {
  m_pGrid->ClearSelection();
  m_pGrid->SetGridCursor(firstRow - 1, 0);
  m_pGrid->SelectBlock(firstRow - 1, 0, lastRow - 1, 1);
  m_bCursorChosen = true;
}

void CListItemsGrid::FocusCell(int gridRow, int column) {
  if (gridRow < 1 || gridRow > m_model.LastRow()) return;
  SelectCell(gridRow, column);
  m_pGrid->MakeCellVisible(gridRow - 1, column - 1);
  m_pGrid->SetFocus();
}

bool CListItemsGrid::RunCommand(int id) {
  const SCellRange s = GetSelection();
  int row = -1;
  switch (id) {
    case IDC_INSERT:
      // A refused command still returns true: the id is known and handled, and false is kept for
      // ids that belong to someone else.
      if ((row = m_model.InsertRow(s)) < 0) return true;
      SyncRows();
      FocusCell(row, 1);
      return true;
    case ID_MENU_INSERT:
      if (!s.IsSingleRow() || (row = m_model.InsertRow(s)) < 0) return true;
      SyncRows();
      FocusCell(row, std::max(1, s.minCol));
      return true;
    case IDC_DELETE:
    case ID_MENU_DELETE:
      if (id == ID_MENU_DELETE && !s.IsSingleRow()) return true;
      if ((row = m_model.DeleteRow(s)) < 0) return true;
      SyncRows();
      if (id == IDC_DELETE) FocusCell(row, 1);
      return true;
    case IDC_UP:
    case IDC_DOWN:
      row = id == IDC_UP ? m_model.MoveRowUp(s) : m_model.MoveRowDown(s);
      if (row < 0) return true;
      // Moves and sorts keep the number of rows, so a redraw is enough. The selection then follows
      // the moved row, and pressing the button again moves the same row on.
      m_pGrid->ForceRefresh();
      m_pGrid->ClearSelection();
      m_pGrid->SetGridCursor(row - 1, 0);
      m_pGrid->SelectBlock(row - 1, 0, row - 1, 1);
      m_pGrid->MakeCellVisible(row - 1, 0);
      m_pGrid->SetFocus();
      return true;
    case IDC_SORTASC:
    case IDC_SORTDESC:
      if (!m_model.Sort(s, id == IDC_SORTASC)) return true;
      m_pGrid->ForceRefresh();
      FocusCell(1, 1);
      return true;
    case ID_MENU_FILEREF:
      InsertFileReference();
      return true;
    default:
      return false;
  }
}

void CListItemsGrid::InsertFileReference() {
  const SCellRange s = GetSelection();
  if (!s.IsValid() || s.minRow < 1 || s.minCol < 1 || s.minCol > 2) return;
  std::string relative;
  if (!BrowseProjectFile(this, "", "", relative)) return;
  m_model.SetCell(s.minRow, s.minCol, relative);
  // Setting the cell in the model raises no cell-changed event, so the growth that OnEditorHidden
  // does for typed text is done here.
  m_model.GrowAfterEdit(s.minRow);
  SyncRows();
}

void CListItemsGrid::OnEnterOrEscape(bool escape) {
  if (m_pGrid->IsCellEditControlShown()) {
    if (escape) {
      const int row = m_pGrid->GetGridCursorRow(), col = m_pGrid->GetGridCursorCol();
      if (wxGridCellEditor* editor = m_pGrid->GetCellEditor(row, col)) {
        // Reset puts the cell's old value back into the editor, so closing it below stores nothing
        // new. DecRef releases the reference that GetCellEditor added.
        editor->Reset();
        editor->DecRef();
      }
    }
    m_pGrid->DisableCellEditControl();
  }
  const SCellRange s = GetSelection();
  if (!s.IsSingleRow()) return;
  const int r = s.minRow;
  // Closing a changed edit in the last row has already appended a row through OnEditorHidden. With
  // 300 rows, r is then 300 and LastRow is 301, so no second row is added and the focus goes to
  // 301.
  if (m_bAppendOnEnter && r == m_model.LastRow()) {
    m_model.Append();
    SyncRows();
  }
  if (r + 1 > m_model.LastRow()) return;
  const int col = std::clamp(m_pGrid->GetGridCursorCol() + 1, 1, 2);
  FocusCell(r + 1, col);
}

void CListItemsGrid::OnCharHook(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER || key == WXK_ESCAPE) {
    // Never closes the dialog or the sheet around the grid.
    OnEnterOrEscape(key == WXK_ESCAPE);
    return;
  }
  event.Skip();
}

void CListItemsGrid::OnCellRightClick(wxGridEvent& event) {
  const int row = event.GetRow() + 1, col = event.GetCol() + 1;
  if (row < 1 || col < 1) return;
  // The menu command works on GetSelection, so the clicked cell has to be selected before the menu
  // opens.
  FocusCell(row, col);
  wxMenu menu;
  menu.Append(PageMenuItemId(ID_MENU_FILEREF), "Insert File Reference...");
  PopupMenu(&menu, ScreenToClient(m_pGrid->GetGridWindow()->ClientToScreen(event.GetPosition())));
}

void CListItemsGrid::OnLabelRightClick(wxGridEvent& event) {
  // Only the row-number column has a menu; the header row has none.
  if (event.GetRow() < 0 || event.GetCol() >= 0) return;
  SelectRows(event.GetRow() + 1, event.GetRow() + 1);
  wxMenu menu;
  menu.Append(PageMenuItemId(ID_MENU_INSERT), "Insert Row");
  menu.Append(PageMenuItemId(ID_MENU_DELETE), "Delete Row");
  PopupMenu(&menu, ScreenToClient(m_pGrid->GetGridRowLabelWindow()->ClientToScreen(event.GetPosition())));
}

void CListItemsGrid::OnEditorHidden(wxGridEvent& event) {
  // Bound to the cell-changed event, so it runs after an edit that changed the value, not after
  // each closed editor.
  if (m_model.GrowAfterEdit(event.GetRow() + 1)) SyncRows();
  event.Skip();
}

void CListItemsGrid::OnSize(wxSizeEvent& event) {
  event.Skip();
  // Deferred until the grid has handled the resize itself, so that the client width is read
  // afterwards.
  CallAfter([this] { UpdateColumnWidths(); });
}

void CListItemsGrid::UpdateColumnWidths() {
  const int client = m_pGrid->GetClientSize().x;
  // The 40 taken off is the row label width set in the constructor; the rest is split in two. A
  // client width of 600 gives 279 each, and a narrow grid stops at 40.
  const int width = std::max(40, (client - 40) / 2 - 1);
  m_pGrid->SetColSize(0, width);
  m_pGrid->SetColSize(1, width);
}

// ---- The dialog ----

CListBoxContentsDlg::CListBoxContentsDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "ListBox Contents", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  m_pEditor = new CListItemsGrid(this, false);
  top->Add(m_pEditor, 1, wxEXPAND | wxALL, 8);
  auto* buttons = new wxStdDialogButtonSizer;
  buttons->AddButton(new wxButton(this, wxID_OK));
  buttons->AddButton(new wxButton(this, wxID_CANCEL));
  buttons->Realize();
  top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  SetSizerAndFit(top);
  SetSize(wxSize(460, 420));
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    Commit();
    EndModal(wxID_OK);
  }, wxID_OK);
  CentreOnOwner(*this);
}

bool CListBoxContentsDlg::TransferDataToWindow() {
  SetTitle(wxString::FromUTF8(m_strTitle));
  m_pEditor->Load(m_items);
  return true;
}

void CListBoxContentsDlg::Commit() {
  // Text still in an open cell editor is not in the model yet; closing the editor stores it, so
  // this must come before ToItems.
  if (m_pEditor->Grid()->IsCellEditControlShown()) m_pEditor->Grid()->DisableCellEditControl();
  m_items = m_pEditor->Model().ToItems();
}
