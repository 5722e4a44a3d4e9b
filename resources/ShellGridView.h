#pragma once
// The shell list's icon, small icon and list views: one owner-drawn window that paints only the
// cells on screen, straight from the list's model, so that a folder of any size shows as soon
// as its first rows arrive. The selection and the focused row stay in the list control's
// virtual rows; this window reads them, changes them through the control and sends the
// control the list events (activation, drags, label edits) that its report view would send.
#include <algorithm>
#include <string>

#include <wx/gdicmn.h>
#include <wx/window.h>

class CShellListCtrl;
class wxDC;
class wxTextCtrl;

// Where the rows of a grid view sit: cells of one size, in lines that wrap at the window's width
// (icon views, scrolled up and down) or in columns that fill the window's height and flow left
// to right (list view, scrolled sideways). Coordinates are of the content, unit 0 at 0.
class CShellGridLayout {
 public:
  void Update(bool columns, int cellWidth, int cellHeight, int count, const wxSize& client);
  bool Columns() const { return m_bColumns; }
  int Count() const { return m_nCount; }
  int CellWidth() const { return m_nCellWidth; }
  int CellHeight() const { return m_nCellHeight; }
  // Cells in a line (icon views) or a column (list view).
  int PerUnit() const { return m_nPerUnit; }
  // Lines or columns, and how many of them the window shows whole (at least one).
  int Units() const { return m_nCount == 0 ? 0 : (m_nCount + m_nPerUnit - 1) / m_nPerUnit; }
  int PageUnits() const { return m_nPageUnits; }
  int UnitOf(int row) const { return row / m_nPerUnit; }
  // Pixels from one line or column to the next.
  int UnitSize() const { return m_bColumns ? m_nCellWidth : m_nCellHeight; }
  wxRect CellRect(int row) const;
  // -1 where no cell is.
  int RowAt(const wxPoint& content) const;
  // The row an arrow, Home, End or page key moves the focus to from row (-1: none focused).
  int Step(int row, int keyCode) const;
  // The first unit to show so that row is whole on screen when first is shown now.
  int ScrollFor(int row, int first) const;
  int MaxFirst() const { return std::max(0, Units() - m_nPageUnits); }

 private:
  bool m_bColumns = false;
  int m_nCellWidth = 1, m_nCellHeight = 1;
  int m_nCount = 0;
  int m_nPerUnit = 1;
  int m_nPageUnits = 1;
};

class CShellGridView : public wxWindow {
 public:
  enum class Layout { LargeIcons, SmallIcons, Columns };

  explicit CShellGridView(CShellListCtrl* list);

  void SetLayout(Layout layout);
  Layout GetLayout() const { return m_layout; }
  const CShellGridLayout& Geometry() const { return m_grid; }
  // The rows changed in number, order or names; rows before firstChanged kept their places and
  // names, so that rows a fill appends out of sight paint nothing.
  void RowsChanged(int firstChanged = 0);
  // Client coordinates of this window.
  int HitTest(const wxPoint& point) const;
  wxRect ItemRect(int row) const;
  wxRect LabelRect(int row) const;
  void EnsureVisible(int row);
  int FirstVisibleUnit() const { return m_nFirst; }

  wxTextCtrl* EditLabel(int row);
  bool EndEditLabel(bool cancel);
  wxTextCtrl* GetEditControl() const { return m_pEdit; }

 private:
  int CurrentRow() const;
  void Relayout();
  void ScrollTo(int first);
  int LabelWidthOfAll();
  int EstimateWidth(const std::string& name);
  void MoveFocus(int row, bool extend, bool toggle);
  void SendListEvent(wxEventType type, int row);
  void DrawCell(wxDC& dc, int row, bool focusedWindow, int focusRow);

  void OnPaint(wxPaintEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnScroll(wxScrollWinEvent& event);
  void OnWheel(wxMouseEvent& event);
  void OnMouse(wxMouseEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void ForwardKey(wxKeyEvent& event);

  CShellListCtrl* m_pList;
  Layout m_layout = Layout::Columns;
  CShellGridLayout m_grid;
  int m_nFirst = 0;  // first line or column shown
  int m_nAnchor = -1;  // where a shift-selection starts
  int m_nWheel = 0;
  int m_aCharWidth[128] = {};  // 0: not measured
  int m_nLabelWidth = 0;
  // A press on an item: where, which button, and whether a click there still picks it alone.
  wxPoint m_pressPoint;
  int m_nPressRow = -1;
  bool m_bPressRight = false;
  bool m_bSelectOnRelease = false;
  wxTextCtrl* m_pEdit = nullptr;
  int m_nEditRow = -1;
};
