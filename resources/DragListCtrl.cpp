#include "resources/DragListCtrl.h"

#include <algorithm>
#include <cstdlib>

#include <wx/dcmemory.h>
#include <wx/generic/dragimgg.h>

wxDEFINE_EVENT(KW_EVT_DRAGLIST_ROW_MOVED, wxCommandEvent);

// The row's picture under the pointer. The toolkit's picture takes the mouse capture when it
// begins and releases it when it ends, whether or not it still has it: after the capture was
// lost it lets go of the window first, so that it releases nothing.
class CRowPicture : public wxGenericDragImage {
 public:
  using wxGenericDragImage::wxGenericDragImage;
  void ForgetWindow() { m_window = nullptr; }
};

namespace {
constexpr int kDragThreshold = 4;
constexpr int kScrollMs = 33;
constexpr int kMaxCarriedColumns = 30;
}  // namespace

SDragMove DragListMove(int count, int dragged, int hit) {
  SDragMove m;
  if (count <= 0 || dragged < 0 || dragged >= count) return m;
  m.drop = hit < 0 || hit >= count ? count : hit;
  // The insertion moved the dragged row down by one.
  m.deleted = dragged > m.drop ? dragged + 1 : dragged;
  m.final = dragged < m.drop ? m.drop - 1 : m.drop;
  m.changed = m.final != dragged;
  return m;
}

void MoveDraggedRow(std::vector<std::vector<std::string>>& rows, const SDragMove& move,
                    int headerColumns) {
  const int count = int(rows.size());
  if (move.drop < 0 || move.drop > count || move.deleted < 0 || move.deleted > count) return;
  const int original = move.deleted > move.drop ? move.deleted - 1 : move.deleted;
  const int columns =
      headerColumns <= 0 || headerColumns > kMaxCarriedColumns ? 1 : headerColumns;
  const std::vector<std::string>& from = rows[size_t(original)];
  std::vector<std::string> copy(from.size());
  for (size_t c = 0; c < from.size() && c < size_t(columns); ++c) copy[c] = from[c];
  rows.insert(rows.begin() + move.drop, std::move(copy));
  rows.erase(rows.begin() + move.deleted);
}

CDragListCtrl::CDragListCtrl(wxWindow* parent, wxWindowID id, long style)
    : wxVListBox(parent, id, wxDefaultPosition, wxDefaultSize, style) {
  m_scrollUp.SetOwner(this);
  m_scrollDown.SetOwner(this);
  Bind(wxEVT_LEFT_DOWN, &CDragListCtrl::OnDragDown, this);
  Bind(wxEVT_MOTION, &CDragListCtrl::OnDragMotion, this);
  Bind(wxEVT_LEFT_UP, &CDragListCtrl::OnDragUp, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &CDragListCtrl::OnCaptureLost, this);
  Bind(wxEVT_TIMER, &CDragListCtrl::OnScrollTimer, this);
  // While the drag holds the capture the keys come to the list itself, past the window's
  // key hook.
  Bind(wxEVT_CHAR_HOOK, &CDragListCtrl::OnDragKey, this);
  Bind(wxEVT_KEY_DOWN, &CDragListCtrl::OnDragKey, this);
}

CDragListCtrl::~CDragListCtrl() { EndDrag(); }

void CDragListCtrl::DeselectAllRows() {
  if (HasMultipleSelection()) DeselectAll();
  else SetSelection(wxNOT_FOUND);
}

int CDragListCtrl::HitRow(const wxPoint& point) const {
  if (!GetClientRect().Contains(point)) return -1;
  return VirtualHitTest(point.y);
}

void CDragListCtrl::OnDragDown(wxMouseEvent& event) {
  m_nDragRow = VirtualHitTest(event.GetPosition().y);
  m_dragStart = event.GetPosition();
  event.Skip();
}

void CDragListCtrl::BeginDragImage(const wxPoint& point) {
  delete m_pDragImage;
  m_pDragImage = nullptr;
  const wxRect rect = GetItemRect(size_t(m_nDragRow));
  if (rect.IsEmpty()) return;
  // The row as the list draws it.
  wxBitmap bitmap(rect.width, rect.height);
  {
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    dc.SetFont(GetFont());
    dc.SetTextForeground(GetForegroundColour());
    const wxRect local(0, 0, rect.width, rect.height);
    OnDrawBackground(dc, local, size_t(m_nDragRow));
    OnDrawItem(dc, local, size_t(m_nDragRow));
  }
  m_pDragImage = new CRowPicture(bitmap);
  // The picture sits 5 pixels right of and below the pointer. It takes the drag's capture.
  if (!m_pDragImage->BeginDrag(wxPoint(-5, -5), this)) {
    delete m_pDragImage;
    m_pDragImage = nullptr;
    return;
  }
  m_pDragImage->Move(point);
  m_pDragImage->Show();
}

void CDragListCtrl::OnDragMotion(wxMouseEvent& event) {
  event.Skip();
  const wxPoint point = event.GetPosition();
  if (!m_bDragging) {
    if (m_nDragRow < 0 || !event.LeftIsDown() ||
        std::abs(point.y - m_dragStart.y) <= kDragThreshold)
      return;
    m_bDragging = true;
    m_nDropRow = -1;
    m_selectionBefore.clear();
    for (size_t i = 0; i < GetItemCount(); ++i)
      if (IsSelected(i)) m_selectionBefore.push_back(i);
    BeginDragImage(point);
    // One capture per drag: the picture's, or the list's own when there is no picture.
    if (!HasCapture()) CaptureMouse();
  }
  if (m_pDragImage) m_pDragImage->Hide();
  const int hit = HitRow(point);
  if (hit >= 0 && hit != m_nDropRow) {
    DeselectAllRows();
    if (HasMultipleSelection()) Select(size_t(hit));
    else SetSelection(hit);
    if (!IsRowVisible(size_t(hit))) ScrollToRow(size_t(hit));
    Update();
  } else if (hit < 0 && GetClientRect().Contains(point)) {
    DeselectAllRows();
    Update();
  }
  m_nDropRow = hit;
  if (m_pDragImage) {
    m_pDragImage->Move(point);
    m_pDragImage->Show();
  }
  // Resting on the first or last visible row scrolls, one row every 33 ms.
  const int top = int(GetVisibleRowsBegin());
  const int last = int(GetVisibleRowsEnd()) - 1;
  if (hit >= 0 && hit == top && top > 0) {
    if (!m_scrollUp.IsRunning()) m_scrollUp.Start(kScrollMs);
  } else {
    m_scrollUp.Stop();
  }
  if (hit >= 0 && hit == last && last < int(GetItemCount()) - 1) {
    if (!m_scrollDown.IsRunning()) m_scrollDown.Start(kScrollMs);
  } else {
    m_scrollDown.Stop();
  }
}

void CDragListCtrl::OnScrollTimer(wxTimerEvent& event) {
  if (!m_bDragging) {
    m_scrollUp.Stop();
    m_scrollDown.Stop();
    return;
  }
  if (m_pDragImage) m_pDragImage->Hide();
  if (&event.GetTimer() == &m_scrollUp) ScrollRows(-1);
  else ScrollRows(1);
  Update();
  if (m_pDragImage) m_pDragImage->Show();
}

void CDragListCtrl::EndDrag(bool captureLost) {
  m_scrollUp.Stop();
  m_scrollDown.Stop();
  // While the toolkit reports a lost capture the window still counts as holding it, and a
  // release then would take apart the toolkit's list of captures it is walking.
  const bool holding = HasCapture() && !captureLost;
  if (m_pDragImage) {
    m_pDragImage->Hide();
    if (!holding) m_pDragImage->ForgetWindow();
    m_pDragImage->EndDrag();
    delete m_pDragImage;
    m_pDragImage = nullptr;
  }
  if (holding && HasCapture()) ReleaseMouse();
  m_bDragging = false;
}

void CDragListCtrl::CancelDrag(bool captureLost) {
  const bool dragging = m_bDragging;
  m_nDragRow = -1;
  EndDrag(captureLost);
  if (!dragging) return;
  DeselectAllRows();
  for (size_t row : m_selectionBefore)
    if (row < GetItemCount()) {
      if (HasMultipleSelection()) Select(row);
      else SetSelection(int(row));
    }
  Refresh();
}

void CDragListCtrl::OnDragKey(wxKeyEvent& event) {
  if (m_bDragging && event.GetKeyCode() == WXK_ESCAPE) return CancelDrag();
  event.Skip();
}

void CDragListCtrl::OnDragUp(wxMouseEvent& event) {
  event.Skip();
  // Only a release over this list moves the row.
  if (m_bDragging && wxFindWindowAtPoint(ClientToScreen(event.GetPosition())) != this)
    return CancelDrag();
  const int start = m_nDragRow;
  const bool dragging = m_bDragging;
  m_nDragRow = -1;
  EndDrag();
  if (start < 0 || !dragging) return;
  const SDragMove move = DragListMove(int(GetItemCount()), start, HitRow(event.GetPosition()));
  DeselectAllRows();
  Refresh();
  if (!move.changed) return;
  if (wxWindow* parent = GetParent()) {
    wxCommandEvent moved(KW_EVT_DRAGLIST_ROW_MOVED, GetId());
    moved.SetEventObject(this);
    moved.SetInt(move.drop);
    moved.SetExtraLong(move.deleted);
    parent->GetEventHandler()->ProcessEvent(moved);
  }
  OnRowMoved(move.drop, start);
}

void CDragListCtrl::OnCaptureLost(wxMouseCaptureLostEvent&) { CancelDrag(true); }
