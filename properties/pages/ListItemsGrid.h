#pragma once
// The item grid of list box and combo box objects: a headless row model (row numbering, insert,
// delete, moves, sorting, growth, reading the items back) under a wxGrid with its row buttons,
// keys and context menus, and the dialog that edits a copy of an object's items in it.
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/panel.h>

#include "objects/ListBoxItem.h"

class wxBitmapButton;
class wxButton;
class wxGrid;
class wxGridEvent;
class CListRowTable;

// Grid coordinates: row 0 is the header, rows from 1 hold items; column 0 the row number,
// 1 the text, 2 the data.
struct SCellRange {
  int minRow = -1, minCol = -1, maxRow = -1, maxCol = -1;
  bool IsValid() const {
    return minRow >= 0 && minCol >= 0 && maxRow >= minRow && maxCol >= minCol;
  }
  bool IsSingleRow() const { return IsValid() && minRow == maxRow; }
};

struct SListRow {
  std::string text, data;
  bool IsEmpty() const { return text.empty() && data.empty(); }
};

class CListRowModel {
 public:
  // The grid's row count (header included) for k items: 301, or k + 2 from 299 items on, so
  // that there are at least 300 data rows and an empty row after the items.
  static int GridRowCountFor(std::size_t items);

  void Load(const CListBoxItemList& items);
  int GridRowCount() const { return static_cast<int>(m_rows.size()) + 1; }
  int LastRow() const { return static_cast<int>(m_rows.size()); }
  const SListRow& Row(int gridRow) const { return m_rows[static_cast<std::size_t>(gridRow - 1)]; }
  std::string Cell(int gridRow, int column) const;
  bool SetCell(int gridRow, int column, const std::string& text);

  // An empty row before gridRow (1 to the last row); false when refused.
  bool InsertBefore(int gridRow);
  bool Delete(int gridRow);
  void Append() { m_rows.emplace_back(); }
  // The first selected row's commands; each does nothing without a valid selection.
  // Returns the row the focus goes to, or -1 when nothing was done.
  int InsertRow(const SCellRange& selection);
  int DeleteRow(const SCellRange& selection);
  int MoveRowUp(const SCellRange& selection);
  int MoveRowDown(const SCellRange& selection);
  // By the first selected column (1 text, 2 data): byte order, rows with an empty cell after
  // all others in both directions, in their previous order. False when nothing was sorted.
  bool Sort(const SCellRange& selection, bool ascending);
  // A cell edit ended in that row: the last row gets an empty row after it.
  bool GrowAfterEdit(int gridRow);
  // The items: every row whose text or data is not empty, in order.
  CListBoxItemList ToItems() const;

 private:
  std::vector<SListRow> m_rows;
};

class CListItemsGrid : public wxPanel {
 public:
  enum : int {
    IDC_GRID = 1530, IDC_SORTDESC = 1320, IDC_SORTASC = 1319, IDC_UP = 1317, IDC_INSERT = 1533,
    IDC_DOWN = 1318, IDC_DELETE = 1316, ID_MENU_INSERT = 33142, ID_MENU_DELETE = 33143,
    ID_MENU_FILEREF = 33233
  };
  // pageTooltips: the pages' tooltip texts instead of the dialog's.
  CListItemsGrid(wxWindow* parent, bool pageTooltips);

  void Load(const CListBoxItemList& items);
  CListRowModel& Model() { return m_model; }
  wxGrid* Grid() const { return m_pGrid; }
  // The grid's selected range in grid coordinates (invalid when nothing is selected).
  SCellRange GetSelection() const;
  void SelectCell(int gridRow, int column);
  void SelectRows(int firstRow, int lastRow);
  bool RunCommand(int id);
  // The pages append a row when Enter or Escape leaves the last row.
  void SetAppendOnEnter(bool on) { m_bAppendOnEnter = on; }
  // Enter and Escape: end the cell edit (Escape drops it) and go down one row.
  void OnEnterOrEscape(bool escape);

 private:
  void SyncRows();
  void FocusCell(int gridRow, int column);
  void InsertFileReference();
  void OnCharHook(wxKeyEvent& event);
  void OnCellRightClick(wxGridEvent& event);
  void OnLabelRightClick(wxGridEvent& event);
  void OnEditorHidden(wxGridEvent& event);
  void OnSize(wxSizeEvent& event);
  void UpdateColumnWidths();

  CListRowModel m_model;
  CListRowTable* m_pTable = nullptr;
  wxGrid* m_pGrid = nullptr;
  bool m_bAppendOnEnter = false;
  bool m_bCursorChosen = false;
  bool m_bLoading = false;
};

// A settings page's item grid in a box captioned caption, added to sizer; Enter in the last
// row appends one.
CListItemsGrid* AddPageItemsGrid(wxWindow* page, const wxString& caption, wxSizer* sizer);

class CListBoxContentsDlg : public wxDialog {
 public:
  enum : int { IDD = 328 };
  explicit CListBoxContentsDlg(wxWindow* parent);

  bool TransferDataToWindow() override;
  // OK: the item list becomes the grid's non-empty rows.
  void Commit();
  CListItemsGrid* Editor() const { return m_pEditor; }

  std::string m_strTitle = "ListBox Contents";
  CListBoxItemList m_items;

 private:
  CListItemsGrid* m_pEditor = nullptr;
};
