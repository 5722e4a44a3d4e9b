#pragma once
// A static splitter whose panes are child dialogs (panels) created by class, in a table of at
// most 16 rows by 16 columns, with draggable gaps between the rows and the columns.
#include <vector>

#include <wx/window.h>

// Sent to the splitter's parent before a pane's window exists, so that the parent can prepare
// the new pane object (the event's client object is the pane's wxWindow*).
wxDECLARE_EVENT(EVT_SPLITTER_PREPARE_PANE, wxCommandEvent);

class CDialogSplitterWnd : public wxWindow {
 public:
  static constexpr int kMaxRows = 16;
  static constexpr int kMaxColumns = 16;
  static constexpr int kFirstPaneId = 0x5900;  // window ids stay below 32768
  static constexpr int kGap = 6;

  CDialogSplitterWnd() = default;
  // A splitter destroyed in the middle of a drag gives the mouse back first.
  ~CDialogSplitterWnd() override;
  bool CreateStatic(wxWindow* parent, int rows, int columns, wxWindowID id = wxID_ANY,
                    const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);

  // Creates the pane of (row, column) from a class derived from wxPanel (or wxWindow).
  bool CreateDialogPane(int row, int column, wxClassInfo* dialogClass, int width, int height,
                        int templateId);
  bool CreateView(int row, int column, wxClassInfo* dialogClass, const wxSize& size) {
    return CreateDialogPane(row, column, dialogClass, size.x, size.y, m_nDefaultTemplate);
  }

  static int PaneId(int row, int column) { return kFirstPaneId + row * 16 + column; }
  wxWindow* GetPane(int row, int column) const;
  int GetPaneTemplate(int row, int column) const;
  int GetRowCount() const { return m_nRows; }
  int GetColumnCount() const { return m_nColumns; }
  int GetRowHeight(int row) const { return m_rowHeights[row]; }
  int GetColumnWidth(int column) const { return m_columnWidths[column]; }
  void SetRowHeight(int row, int height);
  void SetColumnWidth(int column, int width);

  // Moves every pane to its cell: ideal widths and heights, the last column and row taking
  // what remains.
  virtual void RecalcLayout();

  int m_nDefaultTemplate = 0;

 private:
  struct Pane {
    wxWindow* window = nullptr;
    int templateId = 0;
  };
  bool Valid(int row, int column) const {
    return row >= 0 && column >= 0 && row < m_nRows && column < m_nColumns;
  }
  // The gap under the point: a column boundary (>= 0) or a row boundary; -1 when none.
  void GapAt(const wxPoint& pt, int* column, int* row) const;
  void OnSize(wxSizeEvent&);
  void OnMouse(wxMouseEvent&);

  int m_nRows = 0, m_nColumns = 0;
  std::vector<int> m_rowHeights, m_columnWidths;
  Pane m_panes[kMaxRows][kMaxColumns];
  int m_nDragColumn = -1, m_nDragRow = -1;
  wxPoint m_ptDragStart;
  int m_nDragStartSize = 0;
};
