/*
 * Draws the rows of a list control as a grid of icons with labels and handles scrolling, pointer,
 * keys and label editing. The layout class does the cell arithmetic: a unit is a line of cells in
 * the icon views and a column in the list view, and scrolling counts in units. Selection and focus
 * live in the list control: the view sets them there, repaints on that control's events and sends
 * its own actions as events of that control. After a change of rows, size or layout, Relayout must
 * run before cells are looked up or painted.
 */
#include "resources/ShellGridView.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/control.h>
#include <wx/dcbuffer.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

#include "resources/ShellListCtrl.h"

// ---- CShellGridLayout ----

void CShellGridLayout::Update(bool columns, int cellWidth, int cellHeight, int count,
                              const wxSize& client) {
  // The lower bound of one protects the divisions here and in RowAt, and lets a window smaller
  // than a cell still hold one per unit. Columns of 100 by 20 cells in a 500 by 200 window give 10
  // rows per unit and 5 units per page.
  m_bColumns = columns;
  m_nCellWidth = std::max(1, cellWidth);
  m_nCellHeight = std::max(1, cellHeight);
  m_nCount = std::max(0, count);
  if (columns) {
    m_nPerUnit = std::max(1, client.y / m_nCellHeight);
    m_nPageUnits = std::max(1, client.x / m_nCellWidth);
  } else {
    m_nPerUnit = std::max(1, client.x / m_nCellWidth);
    m_nPageUnits = std::max(1, client.y / m_nCellHeight);
  }
}

// In that layout row 23 is in unit 2 at place 3, so its cell starts at x 200, y 60. The result is
// in content coordinates, with no scrolling taken off.
wxRect CShellGridLayout::CellRect(int row) const {
  const int unit = row / m_nPerUnit, place = row % m_nPerUnit;
  if (m_bColumns) return {unit * m_nCellWidth, place * m_nCellHeight, m_nCellWidth, m_nCellHeight};
  return {place * m_nCellWidth, unit * m_nCellHeight, m_nCellWidth, m_nCellHeight};
}

int CShellGridLayout::RowAt(const wxPoint& p) const {
  // Division rounds towards zero, so a point at -5 would otherwise land in the first cell.
  if (p.x < 0 || p.y < 0) return -1;
  const int across = p.x / m_nCellWidth, down = p.y / m_nCellHeight;
  // Past the last whole cell of a line (or column) there is no cell.
  if ((m_bColumns ? down : across) >= m_nPerUnit) return -1;
  const int row = m_bColumns ? across * m_nPerUnit + down : down * m_nPerUnit + across;
  return row < m_nCount ? row : -1;
}

// Without a valid current row any key leads to the first row. Arrows stay put where there is no
// cell to go to, while page keys stop at the first or last row.
int CShellGridLayout::Step(int row, int keyCode) const {
  if (m_nCount == 0) return -1;
  if (row < 0 || row >= m_nCount) return 0;
  const int last = m_nCount - 1;
  // Along a line (icon views) or down a column (list view) moves by one; across, by a unit.
  const int along = 1, across = m_nPerUnit;
  int delta = 0;
  switch (keyCode) {
    case WXK_HOME: return 0;
    case WXK_END: return last;
    case WXK_LEFT: delta = m_bColumns ? -across : -along; break;
    case WXK_RIGHT: delta = m_bColumns ? across : along; break;
    case WXK_UP: delta = m_bColumns ? -along : -across; break;
    case WXK_DOWN: delta = m_bColumns ? along : across; break;
    case WXK_PAGEUP: return std::max(0, row - across * m_nPageUnits);
    case WXK_PAGEDOWN: return std::min(last, row + across * m_nPageUnits);
    default: return row;
  }
  const int target = row + delta;
  if (target < 0) return row;
  // With 23 rows, 10 to a column, Right from 15 aims at 25, past the last row 22; that row is in a
  // later column, so it is taken. Down from 22 aims at 23 and stays.
  if (target > last) {
    // A step across into the last, shorter unit lands on its last row.
    return delta == across && UnitOf(last) > UnitOf(row) ? last : row;
  }
  return target;
}

// Scrolls as little as needed: with 5 units per page and unit 0 first, a row in unit 7 gives 7 - 5
// + 1 = 3, which makes it the last whole unit shown. An invalid row leaves the position alone.
int CShellGridLayout::ScrollFor(int row, int first) const {
  if (row < 0 || row >= m_nCount) return first;
  const int unit = UnitOf(row);
  if (unit < first) return unit;
  if (unit >= first + m_nPageUnits) return unit - m_nPageUnits + 1;
  return first;
}

// ---- CShellGridView ----

namespace {

constexpr int kLargeIcon = 32, kSmallIcon = 16, kPad = 3;

wxString Label(const CShellListCtrl* list, int row) {
  return wxString::FromUTF8(list->Model().Text(row, 0));
}

}  // namespace

// wxWANTS_CHARS lets Tab and Enter reach OnKeyDown instead of the parent's keyboard navigation.
CShellGridView::CShellGridView(CShellListCtrl* list)
    : wxWindow(list, wxID_ANY, wxPoint(0, 0), list->GetClientSize(),
               wxHSCROLL | wxVSCROLL | wxWANTS_CHARS | wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE),
      m_pList(list) {
  // The buffered paint DC needs this style: OnPaint fills the whole background itself, so no
  // separate erase happens.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX));
  SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOXTEXT));
  Bind(wxEVT_PAINT, &CShellGridView::OnPaint, this);
  Bind(wxEVT_SIZE, &CShellGridView::OnSize, this);
  for (const auto& t : {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
                        wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
                        wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
    Bind(t, &CShellGridView::OnScroll, this);
  Bind(wxEVT_MOUSEWHEEL, &CShellGridView::OnWheel, this);
  for (const auto& t : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_RIGHT_DOWN,
                        wxEVT_RIGHT_UP, wxEVT_MOTION})
    Bind(t, &CShellGridView::OnMouse, this);
  Bind(wxEVT_KEY_DOWN, &CShellGridView::OnKeyDown, this);
  Bind(wxEVT_CHAR, &CShellGridView::ForwardKey, this);
  Bind(wxEVT_KEY_UP, &CShellGridView::ForwardKey, this);
  // The focused row is drawn with the window's focus.
  Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) { Refresh(); e.Skip(); });
  Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) { Refresh(); e.Skip(); });
  // Selection changes made through the control (its own calls, the owners' calls) repaint here.
  for (const auto& t : {wxEVT_LIST_ITEM_SELECTED, wxEVT_LIST_ITEM_DESELECTED, wxEVT_LIST_ITEM_FOCUSED})
    list->Bind(t, [this](wxListEvent& e) {
      e.Skip();
      if (IsShown()) Refresh();
    });
}

// The order matters: LabelWidthOfAll looks at the new layout, and Relayout sizes the cells from
// the width it returns.
void CShellGridView::SetLayout(Layout layout) {
  if (m_pEdit) EndEditLabel(true);
  m_layout = layout;
  m_nFirst = 0;
  m_nAnchor = -1;
  m_nLabelWidth = LabelWidthOfAll();
  Relayout();
  Refresh();
}

void CShellGridView::RowsChanged(int firstChanged) {
  if (m_pEdit && m_nEditRow >= m_pList->GetItemCount()) EndEditLabel(true);
  const int oldWidth = m_grid.CellWidth(), oldPerUnit = m_grid.PerUnit(), oldFirst = m_nFirst;
  m_nLabelWidth = LabelWidthOfAll();
  Relayout();
  const wxSize client = GetClientSize();
  const int shownUnits = (m_grid.Columns() ? client.x : client.y) / m_grid.UnitSize() + 1;
  // With columns of 100 in a 500 wide window the count is 6, one being for a column partly shown;
  // at 10 rows a column and no scrolling the last row is 59. A change from row 60 on then repaints
  // nothing unless cells or scroll position changed.
  const int lastShown = (m_nFirst + shownUnits) * m_grid.PerUnit() - 1;
  if (firstChanged <= lastShown || oldWidth != m_grid.CellWidth() ||
      oldPerUnit != m_grid.PerUnit() || oldFirst != m_nFirst)
    Refresh();
}

int CShellGridView::EstimateWidth(const std::string& name) {
  // Measuring every name through the text layout would cost more than the whole fill; the
  // advances of single characters add up to the width within a pixel or two, which the cell's
  // padding takes up.
  int width = 0;
  for (unsigned char c : name) {
    if (c >= 128) {
      // Not ASCII: measured as a whole.
      return GetTextExtent(wxString::FromUTF8(name)).x;
    }
    // Zero marks a width not yet measured, hence at least one is stored.
    if (m_aCharWidth[c] == 0) m_aCharWidth[c] = std::max(1, GetTextExtent(wxString(wxUniChar(c))).x);
    width += m_aCharWidth[c];
  }
  return width;
}

int CShellGridView::LabelWidthOfAll() {
  if (m_layout == Layout::LargeIcons) return 0;
  const CShellListModel& model = m_pList->Model();
  const int count = model.RowCount();
  // The longest few by estimate are measured exactly: kerning can only make a name shorter
  // or a little longer than its summed advances.
  int widest = 0;
  std::vector<std::pair<int, int>> longest;  // width, row
  for (int row = 0; row < count; ++row) {
    const CShellListRecord* r = model.Record(row);
    const int w = EstimateWidth(r ? r->m_strName : std::string(".."));
    widest = std::max(widest, w);
    // Kept in ascending order, so the front is the narrowest of the four: 40, 50, 60, 70 and a new
    // 55 become 50, 55, 60, 70.
    if (longest.size() < 4 || w > longest.front().first) {
      longest.emplace_back(w, row);
      std::sort(longest.begin(), longest.end());
      if (longest.size() > 4) longest.erase(longest.begin());
    }
  }
  for (const auto& [w, row] : longest) widest = std::max(widest, GetTextExtent(Label(m_pList, row)).x);
  return widest;
}

void CShellGridView::Relayout() {
  const int count = m_pList->GetItemCount();
  const int line = std::max(GetCharHeight(), kSmallIcon) + 4;
  int cellW, cellH;
  if (m_layout == Layout::LargeIcons) {
    cellW = std::max(84, GetCharWidth() * 12);
    cellH = kPad + kLargeIcon + kPad + 2 * GetCharHeight() + 2 * kPad;
  } else {
    // Names past this width are cut short with an ellipsis; small icons keep several to a line.
    const int widest = m_layout == Layout::SmallIcons ? GetCharWidth() * 20 : GetCharWidth() * 40;
    // A label 100 wide gives 3 + 16 + 3 + 100 + 12 = 134; one 10 wide gives 44, raised to 80. The
    // inner maximum keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow.
    cellW = std::clamp(kPad + kSmallIcon + kPad + m_nLabelWidth + 4 * kPad, 80,
                       std::max(80, widest));
    cellH = line;
  }
  const bool columns = m_layout == Layout::Columns;
  // Laid out on the whole window, less the scroll bar only when one is needed: a layout on the
  // client size would show the bar, lose a cell per line, hide the bar again and so on.
  const wxSize whole = GetSize();
  m_grid.Update(columns, cellW, cellH, count, whole);
  if (m_grid.Units() > m_grid.PageUnits()) {
    const int bar = std::max(0, wxSystemSettings::GetMetric(
                                    columns ? wxSYS_HSCROLL_Y : wxSYS_VSCROLL_X, this));
    m_grid.Update(columns, cellW, cellH, count,
                  columns ? wxSize(whole.x, whole.y - bar) : wxSize(whole.x - bar, whole.y));
  }
  // Fewer rows or a larger window can leave the old position past the end.
  m_nFirst = std::clamp(m_nFirst, 0, m_grid.MaxFirst());
  const int units = m_grid.Units();
  SetScrollbar(columns ? wxHORIZONTAL : wxVERTICAL, m_nFirst, m_grid.PageUnits(), units);
  SetScrollbar(columns ? wxVERTICAL : wxHORIZONTAL, 0, 0, 0);
}

// Clamps the position, so callers may pass one outside the range. An open editor is closed with
// its text submitted, because it would stay in place while its row moves away.
void CShellGridView::ScrollTo(int first) {
  first = std::clamp(first, 0, m_grid.MaxFirst());
  if (first == m_nFirst) return;
  m_nFirst = first;
  SetScrollPos(m_grid.Columns() ? wxHORIZONTAL : wxVERTICAL, m_nFirst);
  if (m_pEdit) EndEditLabel(false);
  Refresh();
}

wxRect CShellGridView::ItemRect(int row) const {
  wxRect r = m_grid.CellRect(row);
  if (m_grid.Columns()) r.x -= m_nFirst * m_grid.CellWidth();
  else r.y -= m_nFirst * m_grid.CellHeight();
  return r;
}

wxRect CShellGridView::LabelRect(int row) const {
  const wxRect cell = ItemRect(row);
  if (m_layout == Layout::LargeIcons)
    return {cell.x + kPad, cell.y + 2 * kPad + kLargeIcon, cell.width - 2 * kPad,
            cell.height - 3 * kPad - kLargeIcon};
  // For the 134 wide cell this leaves 108, and DrawCell takes 6 off for padding: 102, just enough
  // for the 100 of the text and its margin of 2.
  const int x = cell.x + 2 * kPad + kSmallIcon;
  return {x, cell.y + 1, cell.GetRight() - x - kPad, cell.height - 2};
}

int CShellGridView::HitTest(const wxPoint& point) const {
  wxPoint content = point;
  if (m_grid.Columns()) content.x += m_nFirst * m_grid.CellWidth();
  else content.y += m_nFirst * m_grid.CellHeight();
  return m_grid.RowAt(content);
}

void CShellGridView::EnsureVisible(int row) {
  ScrollTo(m_grid.ScrollFor(row, m_nFirst));
}

int CShellGridView::CurrentRow() const {
  return int(m_pList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED));
}

// ---- painting ----

void CShellGridView::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  dc.SetBackground(wxBrush(GetBackgroundColour()));
  dc.Clear();
  dc.SetFont(GetFont());
  const int count = m_grid.Count();
  if (count == 0) return;
  const wxSize client = GetClientSize();
  // The extra units cover a part of one showing at the far edge; rows outside the range are not
  // drawn.
  const int shown = (m_grid.Columns() ? client.x : client.y) / m_grid.UnitSize() + 2;
  const int from = m_nFirst * m_grid.PerUnit();
  const int to = std::min(count, (m_nFirst + shown) * m_grid.PerUnit());
  const bool focused = FindFocus() == this;
  const int focusRow = CurrentRow();
  for (int row = from; row < to; ++row) DrawCell(dc, row, focused, focusRow);
}

void CShellGridView::DrawCell(wxDC& dc, int row, bool focusedWindow, int focusRow) {
  const wxRect cell = ItemRect(row);
  const CShellListRecord* record = m_pList->Model().Record(row);
  const int icon = m_pList->IconFor(record);
  const bool selected = m_pList->GetItemState(row, wxLIST_STATE_SELECTED) & wxLIST_STATE_SELECTED;
  wxRect label = LabelRect(row);
  const wxString name = Label(m_pList, row);
  const wxColour text =
      selected && focusedWindow ? wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT)
                                : GetForegroundColour();
  // Must run before the text is drawn, which it would otherwise cover.
  const auto highlight = [&](const wxRect& r) {
    if (!selected) return;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxSystemSettings::GetColour(focusedWindow ? wxSYS_COLOUR_HIGHLIGHT
                                                          : wxSYS_COLOUR_BTNSHADOW));
    dc.DrawRectangle(r);
  };
  dc.SetTextForeground(text);
  if (m_layout == Layout::LargeIcons) {
    m_pList->m_largeImages.Draw(icon, dc, cell.x + (cell.width - kLargeIcon) / 2, cell.y + kPad,
                                wxIMAGELIST_DRAW_TRANSPARENT);
    // Two lines at most: the name breaks where the first line is full, the rest is cut short.
    const int width = label.width - 2;
    wxString first = name, rest;
    if (EstimateWidth(record ? record->m_strName : "..") + 2 > width) {
      wxArrayInt extents;
      dc.GetPartialTextExtents(name, extents);
      // An extent is the width up to and including its character, so fit counts the leading
      // characters that have room.
      size_t fit = 0;
      while (fit < extents.size() && extents[fit] <= width) ++fit;
      // The estimate can be too high; a name that fits after all stays on one line.
      if (fit < name.length()) {
      size_t cut = std::max<size_t>(1, fit);
      // Breaks after the last separator that fits: with room for 10 characters, annual_report.txt
      // becomes annual_ and report.txt. With no usable separator it breaks at the last character
      // that fits, but after one at least.
      const size_t space = name.find_last_of(" -_.", cut - 1);
      if (space != wxString::npos && space > 0 && space + 1 < name.length()) cut = space + 1;
      first = name.Left(cut);
      rest = wxControl::Ellipsize(name.Mid(cut), dc, wxELLIPSIZE_END, width);
      }
    }
    const int lineH = dc.GetCharHeight();
    const int used = std::max(dc.GetTextExtent(first).x, rest.empty() ? 0 : dc.GetTextExtent(rest).x);
    wxRect back(label.x + (label.width - used) / 2 - 1, label.y, used + 2, lineH * (rest.empty() ? 1 : 2));
    highlight(back);
    dc.DrawText(first, label.x + (label.width - dc.GetTextExtent(first).x) / 2, label.y);
    if (!rest.empty())
      dc.DrawText(rest, label.x + (label.width - dc.GetTextExtent(rest).x) / 2, label.y + lineH);
    label = back;
  } else {
    m_pList->m_smallImages.Draw(icon, dc, cell.x + kPad, cell.y + (cell.height - kSmallIcon) / 2,
                                wxIMAGELIST_DRAW_TRANSPARENT);
    // Measuring costs more than drawing: only a name that may not fit is measured.
    wxString shown = name;
    int textWidth = EstimateWidth(record ? record->m_strName : "..");
    if (textWidth + 2 > label.width - 2 * kPad) {
      shown = wxControl::Ellipsize(name, dc, wxELLIPSIZE_END, label.width - 2 * kPad);
      textWidth = dc.GetTextExtent(shown).x;
    }
    const wxRect back(label.x, label.y, std::min(label.width, textWidth + 2 * kPad), label.height);
    highlight(back);
    dc.DrawText(shown, label.x + kPad, label.y + (label.height - dc.GetCharHeight()) / 2);
    label = back;
  }
  if (row == focusRow && focusedWindow)
    wxRendererNative::Get().DrawFocusRect(this, dc, label, wxCONTROL_SELECTED);
}

// ---- scrolling ----

void CShellGridView::OnSize(wxSizeEvent& event) {
  event.Skip();
  Relayout();
  Refresh();
}

void CShellGridView::OnScroll(wxScrollWinEvent& event) {
  const wxEventType t = event.GetEventType();
  int first = m_nFirst;
  if (t == wxEVT_SCROLLWIN_TOP) first = 0;
  else if (t == wxEVT_SCROLLWIN_BOTTOM) first = m_grid.MaxFirst();
  else if (t == wxEVT_SCROLLWIN_LINEUP) --first;
  else if (t == wxEVT_SCROLLWIN_LINEDOWN) ++first;
  else if (t == wxEVT_SCROLLWIN_PAGEUP) first -= m_grid.PageUnits();
  else if (t == wxEVT_SCROLLWIN_PAGEDOWN) first += m_grid.PageUnits();
  else first = event.GetPosition();
  ScrollTo(first);
}

void CShellGridView::OnWheel(wxMouseEvent& event) {
  // The list view scrolls sideways with the wheel as well: it has nothing to scroll downwards.
  m_nWheel += event.GetWheelRotation();
  const int delta = std::max(1, event.GetWheelDelta());
  // High-resolution wheels send parts of a notch, which add up: three turns of 50 with a delta of
  // 120 make 150, one notch, and 30 is carried over.
  const int notches = m_nWheel / delta;
  m_nWheel -= notches * delta;
  const int perNotch =
      m_layout == Layout::SmallIcons ? std::max(1, event.GetLinesPerAction()) : 1;
  ScrollTo(m_nFirst - notches * perNotch);
}

// ---- pointer ----

void CShellGridView::OnMouse(wxMouseEvent& event) {
  // A press stores its row, button and place; motion beyond the threshold with a button held turns
  // it into a drag, and a release ends it. m_nPressRow is -1 while nothing can be dragged, as
  // after a press on the background.
  const wxEventType t = event.GetEventType();
  const int row = HitTest(event.GetPosition());
  if (t == wxEVT_MOTION) {
    if (m_nPressRow < 0 || !(event.LeftIsDown() || event.RightIsDown())) return;
    const wxPoint d = event.GetPosition() - m_pressPoint;
    const int threshold = std::max(3, wxSystemSettings::GetMetric(wxSYS_DRAG_X));
    if (std::abs(d.x) < threshold && std::abs(d.y) < threshold) return;
    const int pressed = m_nPressRow;
    const bool right = m_bPressRight;
    // Cleared before the event goes out, so that further motion starts no second drag and the
    // release does not reduce the selection being dragged.
    m_nPressRow = -1;
    m_bSelectOnRelease = false;
    if (HasCapture()) ReleaseMouse();
    SendListEvent(right ? wxEVT_LIST_BEGIN_RDRAG : wxEVT_LIST_BEGIN_DRAG, pressed);
    return;
  }
  if (t == wxEVT_LEFT_DOWN || t == wxEVT_RIGHT_DOWN) {
    if (m_pEdit) EndEditLabel(false);
    SetFocus();
    m_pressPoint = event.GetPosition();
    m_nPressRow = row;
    m_bPressRight = t == wxEVT_RIGHT_DOWN;
    m_bSelectOnRelease = false;
    if (row < 0) {
      // A press on the background clears the selection, as in the report view.
      if (!event.ControlDown() && !event.ShiftDown()) m_pList->DeselectAll();
    } else if (m_bPressRight) {
      // A right press inside the selection keeps it, so a menu command can apply to all its rows.
      if (!(m_pList->GetItemState(row, wxLIST_STATE_SELECTED) & wxLIST_STATE_SELECTED))
        m_pList->SelectRow(row);
      SendListEvent(wxEVT_LIST_ITEM_RIGHT_CLICK, row);
    } else if (event.ControlDown() || event.ShiftDown()) {
      MoveFocus(row, event.ShiftDown(), event.ControlDown());
    } else if (m_pList->GetItemState(row, wxLIST_STATE_SELECTED) & wxLIST_STATE_SELECTED) {
      // Keeps a multiple selection for a drag; a plain click picks the row alone on release.
      m_bSelectOnRelease = true;
      m_pList->SetItemState(row, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
    } else {
      MoveFocus(row, false, false);
    }
    // The context menu event follows a right press on its own.
    event.Skip(m_bPressRight);
    return;
  }
  if (t == wxEVT_LEFT_UP || t == wxEVT_RIGHT_UP) {
    if (m_bSelectOnRelease && row == m_nPressRow && row >= 0) MoveFocus(row, false, false);
    m_bSelectOnRelease = false;
    m_nPressRow = -1;
    event.Skip();
    return;
  }
  if (t == wxEVT_LEFT_DCLICK) {
    if (row >= 0) SendListEvent(wxEVT_LIST_ITEM_ACTIVATED, row);
    return;
  }
  event.Skip();
}

// Extending leaves the anchor in place: from anchor 3, a step to 7 selects 3 to 7 and a later one
// to 1 selects 1 to 3. With toggle as well, the range is added to the selection. Without a valid
// anchor extend is ignored and the target becomes the anchor.
void CShellGridView::MoveFocus(int row, bool extend, bool toggle) {
  if (row < 0) return;
  if (extend && m_nAnchor >= 0 && m_nAnchor < m_grid.Count()) {
    if (!toggle) m_pList->DeselectAll();
    for (int r = std::min(m_nAnchor, row); r <= std::max(m_nAnchor, row); ++r)
      m_pList->SetItemState(r, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    m_pList->SetItemState(row, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
  } else if (toggle) {
    const bool on = m_pList->GetItemState(row, wxLIST_STATE_SELECTED) & wxLIST_STATE_SELECTED;
    m_pList->SetItemState(row, (on ? 0 : wxLIST_STATE_SELECTED) | wxLIST_STATE_FOCUSED,
                          wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    m_nAnchor = row;
  } else {
    m_pList->SelectRow(row);
    m_nAnchor = row;
  }
  EnsureVisible(row);
  Refresh();
}

// Raises the event in the name of the list control, so its owners need no separate handling for
// this view. ProcessEvent is synchronous: the handlers have finished when it returns.
void CShellGridView::SendListEvent(wxEventType type, int row) {
  wxListEvent event(type, m_pList->GetId());
  event.SetEventObject(m_pList);
  event.m_itemIndex = row;
  event.m_item.m_itemId = row;
  event.m_item.m_text = row >= 0 ? Label(m_pList, row) : wxString();
  if (type == wxEVT_LIST_BEGIN_DRAG || type == wxEVT_LIST_BEGIN_RDRAG ||
      type == wxEVT_LIST_ITEM_RIGHT_CLICK)
    event.m_pointDrag = m_pressPoint;
  m_pList->GetEventHandler()->ProcessEvent(event);
}

// ---- keys ----

void CShellGridView::ForwardKey(wxKeyEvent& event) {
  // The control's own key handlers (its commands and the type-ahead search) come first.
  wxKeyEvent forwarded(event);
  forwarded.SetEventObject(m_pList);
  forwarded.SetId(m_pList->GetId());
  if (!m_pList->GetEventHandler()->ProcessEvent(forwarded)) event.Skip();
}

// The list's handlers see the key first and can use it up. Keys left over at the end are skipped,
// without which the toolkit would send no character event for ForwardKey to pass on.
void CShellGridView::OnKeyDown(wxKeyEvent& event) {
  wxKeyEvent forwarded(event);
  forwarded.SetEventObject(m_pList);
  forwarded.SetId(m_pList->GetId());
  if (m_pList->GetEventHandler()->ProcessEvent(forwarded)) return;
  const int key = event.GetKeyCode();
  switch (key) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER: {
      const int row = CurrentRow() >= 0 ? CurrentRow() : m_pList->FirstSelectedRow();
      if (row >= 0) SendListEvent(wxEVT_LIST_ITEM_ACTIVATED, row);
      return;
    }
    case WXK_TAB:
      Navigate(event.ShiftDown() ? wxNavigationKeyEvent::IsBackward : wxNavigationKeyEvent::IsForward);
      return;
    case WXK_LEFT:
    case WXK_RIGHT:
    case WXK_UP:
    case WXK_DOWN:
    case WXK_HOME:
    case WXK_END:
    case WXK_PAGEUP:
    case WXK_PAGEDOWN: {
      const int from = CurrentRow();
      const int to = m_grid.Step(from, key);
      if (to < 0) return;
      if (event.ShiftDown()) {
        // A first Shift step starts the range at the focused row; MoveFocus would otherwise select
        // the target alone.
        if (m_nAnchor < 0) m_nAnchor = from < 0 ? to : from;
        MoveFocus(to, true, false);
      } else if (event.ControlDown()) {
        m_pList->SetItemState(to, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
        EnsureVisible(to);
        Refresh();
      } else {
        MoveFocus(to, false, false);
      }
      return;
    }
    default: break;
  }
  event.Skip();
}

// ---- label editing ----

wxTextCtrl* CShellGridView::EditLabel(int row) {
  if (row < 0 || row >= m_grid.Count()) return nullptr;
  if (m_pEdit) EndEditLabel(false);
  wxListEvent begin(wxEVT_LIST_BEGIN_LABEL_EDIT, m_pList->GetId());
  begin.SetEventObject(m_pList);
  begin.m_itemIndex = row;
  begin.m_item.m_itemId = row;
  begin.m_item.m_text = Label(m_pList, row);
  m_pList->GetEventHandler()->ProcessEvent(begin);
  if (!begin.IsAllowed()) return nullptr;
  // Scrolling comes before the rectangle is taken, which depends on it, and before m_pEdit is set,
  // since ScrollTo closes an open editor.
  EnsureVisible(row);
  wxRect r = LabelRect(row);
  const int height = GetCharHeight() + 10;
  // With a character height of 16 the label is 18 high and the field 26, so it starts 4 above the
  // label and stays centred.
  r.y += (m_layout == Layout::LargeIcons ? 0 : (r.height - height) / 2);
  r.height = height;
  m_nEditRow = row;
  m_pEdit = new wxTextCtrl(this, wxID_ANY, begin.m_item.m_text, r.GetPosition(), r.GetSize(),
                           wxTE_PROCESS_ENTER);
  m_pEdit->SelectAll();
  m_pEdit->SetFocus();
  m_pEdit->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { EndEditLabel(false); });
  m_pEdit->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_ESCAPE) EndEditLabel(true);
    else e.Skip();
  });
  m_pEdit->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
    e.Skip();
    // Ends after the focus has moved: the editor cannot go away inside its own event.
    wxTextCtrl* edit = m_pEdit;
    // The captured pointer is compared and not used, so a late call leaves alone an editor opened
    // since.
    CallAfter([this, edit] {
      if (m_pEdit == edit) EndEditLabel(false);
    });
  });
  return m_pEdit;
}

// Reports the text in an end event, sent on cancel too with the flag set; storing a new name is up
// to the handlers. The result tells whether an editor was open, not whether the name was taken.
bool CShellGridView::EndEditLabel(bool cancel) {
  if (!m_pEdit) return false;
  wxTextCtrl* edit = m_pEdit;
  const int row = m_nEditRow;
  const wxString text = edit->GetValue();
  // Cleared before anything that can cause events: hiding the field or moving the focus may lead
  // back here, and the nested call then returns at once.
  m_pEdit = nullptr;
  m_nEditRow = -1;
  // Asked before hiding, which can move the focus. The view takes the focus back when the field
  // had it, and leaves it alone when the user has moved to another window.
  const bool hadFocus = FindFocus() == edit;
  edit->Hide();
  // This may run inside one of the editor's own events.
  wxTheApp->ScheduleForDestruction(edit);
  if (hadFocus) SetFocus();
  wxListEvent end(wxEVT_LIST_END_LABEL_EDIT, m_pList->GetId());
  end.SetEventObject(m_pList);
  end.m_itemIndex = row;
  end.m_item.m_itemId = row;
  end.m_item.m_text = text;
  end.SetEditCanceled(cancel);
  m_pList->GetEventHandler()->ProcessEvent(end);
  Refresh();
  return true;
}
