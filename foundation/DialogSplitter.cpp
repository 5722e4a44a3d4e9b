/*
 * Lays child panes out in a grid and lets the user drag the gaps between them. CreateStatic must
 * succeed first, since it sets the table's size and binds the handlers; panes are then created
 * cell by cell. The stored row heights and column widths are the shared state: pane creation, the
 * setters and dragging write them, and RecalcLayout turns them into pane positions. GapAt walks
 * the same sizes to find which boundary the mouse is on, so it must step across the cells just as
 * RecalcLayout does.
 */
#include "foundation/DialogSplitter.h"

#include <algorithm>

#include <wx/panel.h>

wxDEFINE_EVENT(EVT_SPLITTER_PREPARE_PANE, wxCommandEvent);

CDialogSplitterWnd::~CDialogSplitterWnd() {
  if (HasCapture()) ReleaseMouse();
}

bool CDialogSplitterWnd::CreateStatic(wxWindow* parent, int rows, int columns, wxWindowID id,
                                      const wxPoint& pos, const wxSize& size) {
  // The pane table is a fixed array, and PaneId allots 16 ids to a row, so larger tables are
  // refused before a window exists.
  if (rows < 1 || columns < 1 || rows > kMaxRows || columns > kMaxColumns) return false;
  if (!wxWindow::Create(parent, id, pos, size, wxBORDER_NONE)) return false;
  m_nRows = rows;
  m_nColumns = columns;
  m_rowHeights.assign(rows, 0);
  m_columnWidths.assign(columns, 0);
  Bind(wxEVT_SIZE, &CDialogSplitterWnd::OnSize, this);
  Bind(wxEVT_LEFT_DOWN, &CDialogSplitterWnd::OnMouse, this);
  Bind(wxEVT_LEFT_UP, &CDialogSplitterWnd::OnMouse, this);
  Bind(wxEVT_MOTION, &CDialogSplitterWnd::OnMouse, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
    // The capture is already gone here, so only the drag state is reset, without ReleaseMouse.
    m_nDragColumn = m_nDragRow = -1;
  });
  return true;
}

bool CDialogSplitterWnd::CreateDialogPane(int row, int column, wxClassInfo* dialogClass,
                                          int width, int height, int templateId) {
  if (!Valid(row, column) || !dialogClass) return false;
  m_columnWidths[column] = width;
  m_rowHeights[row] = height;
  wxObject* object = dialogClass->CreateObject();
  auto* window = dynamic_cast<wxWindow*>(object);
  if (!window) {
    delete object;
    return false;
  }
  if (wxWindow* parent = GetParent()) {
    wxCommandEvent prepare(EVT_SPLITTER_PREPARE_PANE, GetId());
    prepare.SetEventObject(this);
    prepare.SetClientData(window);
    prepare.SetInt(PaneId(row, column));
    // ProcessEvent runs the parent's handlers before it returns, so their preparation is complete
    // when Create runs below. The event's int identifies the cell: row 1, column 2 gives 0x5912.
    parent->GetEventHandler()->ProcessEvent(prepare);
  }
  bool created;
  // Create is not virtual in wxWidgets; calling it through wxWindow would bypass the panel's own
  // set-up.
  if (auto* panel = dynamic_cast<wxPanel*>(window))
    created = panel->Create(this, PaneId(row, column));
  else
    created = window->Create(this, PaneId(row, column));
  if (!created) {
    delete window;
    return false;
  }
  window->Show();
  window->SetSize(0, 0, width, height);
  m_panes[row][column] = Pane{window, templateId};
  RecalcLayout();
  return true;
}

wxWindow* CDialogSplitterWnd::GetPane(int row, int column) const {
  return Valid(row, column) ? m_panes[row][column].window : nullptr;
}

int CDialogSplitterWnd::GetPaneTemplate(int row, int column) const {
  return Valid(row, column) ? m_panes[row][column].templateId : 0;
}

void CDialogSplitterWnd::SetRowHeight(int row, int height) {
  if (row >= 0 && row < m_nRows) m_rowHeights[row] = std::max(0, height);
}

void CDialogSplitterWnd::SetColumnWidth(int column, int width) {
  if (column >= 0 && column < m_nColumns) m_columnWidths[column] = std::max(0, width);
}

void CDialogSplitterWnd::RecalcLayout() {
  const wxSize client = GetClientSize();
  int x = 0;
  for (int c = 0; c < m_nColumns; ++c) {
    // The last column ignores its stored width. With a client width of 400 and stored widths 100
    // and 80 before it, the columns start at 0, 106 and 192, and the last is 208 wide.
    const int width = c == m_nColumns - 1 ? std::max(0, client.x - x) : m_columnWidths[c];
    int y = 0;
    for (int r = 0; r < m_nRows; ++r) {
      const int height = r == m_nRows - 1 ? std::max(0, client.y - y) : m_rowHeights[r];
      if (wxWindow* pane = m_panes[r][c].window) pane->SetSize(x, y, width, height);
      y += height + kGap;
    }
    x += width + kGap;
  }
}

void CDialogSplitterWnd::GapAt(const wxPoint& pt, int* column, int* row) const {
  *column = *row = -1;
  int x = 0;
  // The last column has no gap after it, so the loop stops one short.
  for (int c = 0; c + 1 < m_nColumns; ++c) {
    x += m_columnWidths[c];
    if (pt.x >= x && pt.x < x + kGap) *column = c;
    x += kGap;
  }
  int y = 0;
  for (int r = 0; r + 1 < m_nRows; ++r) {
    y += m_rowHeights[r];
    if (pt.y >= y && pt.y < y + kGap) *row = r;
    y += kGap;
  }
}

void CDialogSplitterWnd::OnSize(wxSizeEvent& event) {
  event.Skip();
  RecalcLayout();
}

void CDialogSplitterWnd::OnMouse(wxMouseEvent& event) {
  const wxPoint pt = event.GetPosition();
  if (event.LeftDown()) {
    GapAt(pt, &m_nDragColumn, &m_nDragRow);
    if (m_nDragColumn >= 0 || m_nDragRow >= 0) {
      m_ptDragStart = pt;
      // Where a column gap crosses a row gap, the column wins, here and in the motion branch.
      m_nDragStartSize =
          m_nDragColumn >= 0 ? m_columnWidths[m_nDragColumn] : m_rowHeights[m_nDragRow];
      if (!HasCapture()) CaptureMouse();
    }
    return;
  }
  if (event.LeftUp()) {
    if (HasCapture()) ReleaseMouse();
    m_nDragColumn = m_nDragRow = -1;
    return;
  }
  if (event.Dragging() && (m_nDragColumn >= 0 || m_nDragRow >= 0)) {
    if (m_nDragColumn >= 0)
      SetColumnWidth(m_nDragColumn, m_nDragStartSize + pt.x - m_ptDragStart.x);
    else
      SetRowHeight(m_nDragRow, m_nDragStartSize + pt.y - m_ptDragStart.y);
    RecalcLayout();
    return;
  }
  int column, row;
  GapAt(pt, &column, &row);
  SetCursor(column >= 0 ? wxCursor(wxCURSOR_SIZEWE)
            : row >= 0  ? wxCursor(wxCURSOR_SIZENS)
                        : wxNullCursor);
}
