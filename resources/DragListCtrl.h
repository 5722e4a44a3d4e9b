#pragma once
// A list whose rows the author reorders by dragging one with the mouse: a picture of the row
// follows the pointer, the row under it is shown selected, the list scrolls by itself while
// the pointer rests on its first or last visible row, and on release the dragged row goes in
// front of the row under the pointer (after the last row below them all). The parent hears of
// each move by KW_EVT_DRAGLIST_ROW_MOVED, derived lists through OnRowMoved. The rows are the
// derived list's: it draws them and moves what they show.
#include <string>
#include <vector>

#include <wx/timer.h>
#include <wx/vlbox.h>

class CRowPicture;

// Sent to the parent after a move: GetInt() the drop row, GetExtraLong() the index at which the
// dragged row was deleted once its copy had been inserted at the drop row.
wxDECLARE_EVENT(KW_EVT_DRAGLIST_ROW_MOVED, wxCommandEvent);

// Where a row dragged from `dragged` goes when it is released over row `hit` (-1: below the
// rows) of count rows.
struct SDragMove {
  int drop = -1;     // the copy is inserted here (count: at the end)
  int deleted = -1;  // then the row here is deleted
  int final = -1;    // where the dragged row ends
  bool changed = false;
};
SDragMove DragListMove(int count, int dragged, int hit);

// The same move on rows of column texts. Only the columns of the header travel with the row,
// and only the first one when there is no header or it reports more than 30 columns; the
// others of the moved row are left empty.
void MoveDraggedRow(std::vector<std::vector<std::string>>& rows, const SDragMove& move,
                    int headerColumns);

class CDragListCtrl : public wxVListBox {
 public:
  CDragListCtrl(wxWindow* parent, wxWindowID id, long style);
  ~CDragListCtrl() override;

  void DeselectAllRows();
  bool IsDragging() const { return m_bDragging; }
  // The row under the pointer while dragging (-1 none).
  int DropRow() const { return m_nDropRow; }

 protected:
  // After a row dragged from startIndex was dropped before dropIndex (the row count: after
  // the last row); not called when the order stays as it was.
  virtual void OnRowMoved(int dropIndex, int startIndex) {}

 private:
  void OnDragDown(wxMouseEvent& event);
  void OnDragMotion(wxMouseEvent& event);
  void OnDragUp(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);
  void OnDragKey(wxKeyEvent& event);
  void OnScrollTimer(wxTimerEvent& event);
  void BeginDragImage(const wxPoint& point);
  // Ends a drag, dropped or not: the picture, the timers and the one capture the drag took
  // (none when the system took it away: the toolkit is still dropping it).
  void EndDrag(bool captureLost = false);
  // Ends a drag without a move and gives the rows back the selection they had before it.
  void CancelDrag(bool captureLost = false);
  int HitRow(const wxPoint& point) const;

  int m_nDragRow = -1;
  int m_nDropRow = -1;
  bool m_bDragging = false;
  wxPoint m_dragStart;
  CRowPicture* m_pDragImage = nullptr;
  std::vector<size_t> m_selectionBefore;
  wxTimer m_scrollUp;
  wxTimer m_scrollDown;
};
