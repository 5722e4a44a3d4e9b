/*
 * Draws a row of tabs, each with an icon and a label, and turns mouse presses on them into events
 * for the top-level window. Tab widths are measured late and cached in the mutable tab list, so
 * painting, hit testing and rectangle queries share one cache. These three lay the row out by the
 * same rule, starting at 2 minus the scroll offset and adding widths, so a change to one has to be
 * made in the others. A press goes through the hit test, the selection and then the queued event;
 * a selection made by a caller's own SelectTab posts nothing.
 */
#include "shell/PageTabBar.h"

#include <algorithm>
#include <limits>
#include <memory>

#include <wx/dcbuffer.h>
#include <wx/menu.h>
#include <wx/settings.h>

#include "shell/CommandArt.h"
#include "shell/ShellEvents.h"

namespace {
constexpr int kIconSize = 16;
constexpr int kPadding = 6;
}  // namespace

CPageTabBar::CPageTabBar(wxWindow* parent, wxWindowID id)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE) {
  // OnPaint's buffered context needs this style: the background is not erased beforehand, so the
  // handler has to cover the whole area itself.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  m_icon = MakeGlyphIcon(kIconSize, glyphart::kPageTab.rgb, glyphart::kPageTab.text);
  // Has to follow SetFont, because GetBarHeight measures the current font once and keeps the
  // result. The -1 leaves the width free.
  SetMinSize(wxSize(-1, GetBarHeight()));
  Bind(wxEVT_PAINT, &CPageTabBar::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, &CPageTabBar::OnLeftDown, this);
  Bind(wxEVT_RIGHT_DOWN, &CPageTabBar::OnRightDown, this);
}

void CPageTabBar::RemoveAllTabs() {
  m_tabs.clear();
  m_nSelected = -1;
  Refresh();
}

void CPageTabBar::AddTab(const std::string& label) { AddTabs({label}); }

void CPageTabBar::AddTabs(const std::vector<std::string>& labels) {
  if (labels.empty()) return;
  // Measured when first placed: a project of many pages shows only its first few tabs.
  for (const std::string& label : labels) m_tabs.push_back({label, -1});
  // The first tab put into an empty bar becomes the selected one, without an event.
  if (m_nSelected < 0) m_nSelected = 0;
  Refresh();
}

// Room is the width still to fill. A tab's width is taken off it whether cached or fresh, and the
// loop ends once it is negative: with room 100 and widths 60, 50 and 40, the second tab brings it
// to -10 and the third stays unmeasured.
void CPageTabBar::MeasureTabs(int first, int last, int room) const {
  last = std::min(last, GetTabCount() - 1);
  std::unique_ptr<wxClientDC> dc;
  for (int i = std::max(first, 0); i <= last && room >= 0; ++i) {
    Tab& tab = m_tabs[size_t(i)];
    if (tab.width < 0) {
      // One drawing context measures them all: making one per tab costs as much as measuring.
      if (!dc) {
        dc = std::make_unique<wxClientDC>(const_cast<CPageTabBar*>(this));
        dc->SetFont(GetFont());
      }
      // The three paddings lie before the icon, between icon and label, and after the label: a
      // label 50 pixels wide gives 50 + 16 + 18 = 84.
      tab.width = dc->GetTextExtent(wxString::FromUTF8(tab.label)).x + kIconSize + 3 * kPadding;
    }
    room -= tab.width;
  }
}

int CPageTabBar::TabWidth(int index) const {
  // Room 0 is enough for one tab, since it is measured before room turns negative. The index has
  // to be valid.
  if (m_tabs[size_t(index)].width < 0) MeasureTabs(index, index, 0);
  return m_tabs[size_t(index)].width;
}

void CPageTabBar::SelectTab(int index) {
  if (index < 0 || index >= GetTabCount() || index == m_nSelected) return;
  m_nSelected = index;
  // Keep the selected tab in view.
  const wxRect r = GetTabRect(index);
  const int width = GetClientSize().x;
  // Scrolls by just the part that is cut off: a left edge at -30 lowers the offset by 30, and a
  // right edge 20 past the width raises it by 21.
  if (r.GetLeft() < 0) m_nScroll += r.GetLeft();
  else if (width > 0 && r.GetRight() > width) m_nScroll += r.GetRight() - width + 1;
  Refresh();
}

wxRect CPageTabBar::GetTabRect(int index) const {
  // The sum below reads the cached widths directly, so the tabs up to index have to be measured
  // first, hence the unlimited room.
  MeasureTabs(0, index, std::numeric_limits<int>::max());
  int x = 2 - m_nScroll;
  for (int i = 0; i < index && i < GetTabCount(); ++i) x += m_tabs[size_t(i)].width;
  const int height = const_cast<CPageTabBar*>(this)->GetBarHeight();
  return wxRect(x, 2, index >= 0 && index < GetTabCount() ? TabWidth(index) : 0, height - 2);
}

int CPageTabBar::HitTest(const wxPoint& point) const {
  const int height = const_cast<CPageTabBar*>(this)->GetBarHeight();
  int x = 2 - m_nScroll;
  for (int i = 0; i < GetTabCount(); ++i) {
    const wxRect r(x, 2, TabWidth(i), height - 2);
    if (r.Contains(point)) return i;
    x = r.GetRight() + 1;
    // Tabs further right cannot contain the point, and stopping here also leaves them unmeasured.
    if (x > point.x) break;
  }
  return -1;
}

int CPageTabBar::GetBarHeight() {
  if (m_nBarHeight < 0) {
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    m_nBarHeight = std::max(kIconSize, dc.GetCharHeight()) + 2 * kPadding;
  }
  return m_nBarHeight;
}

void CPageTabBar::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
  dc.SetBackground(wxBrush(face));
  dc.Clear();
  dc.SetFont(GetFont());
  const wxSize size = GetClientSize();
  const wxColour border = face.ChangeLightness(70);
  dc.SetPen(wxPen(border));
  dc.DrawLine(0, size.y - 1, size.x, size.y - 1);
  const int height = GetBarHeight();
  int x = 2 - m_nScroll;
  for (int i = 0; i < GetTabCount() && x <= size.x; ++i) {
    // The tabs that come into view are measured together.
    if (m_tabs[size_t(i)].width < 0) MeasureTabs(i, GetTabCount() - 1, size.x - x);
    const wxRect r(x, 2, m_tabs[size_t(i)].width, height - 2);
    x = r.GetRight() + 1;
    // Scrolled out on the left: its width has moved x on, but there is nothing to draw.
    if (r.GetRight() < 0) continue;
    const bool selected = i == m_nSelected;
    dc.SetBrush(wxBrush(selected ? wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)
                                 : face.ChangeLightness(95)));
    dc.SetPen(wxPen(border));
    // The shape reaches below the bar's own height, so the lower rounded corners fall out of
    // sight; the selected tab starts 2 pixels higher than the others.
    dc.DrawRoundedRectangle(r.x, r.y + (selected ? 0 : 2), r.width - 1, r.height + 4, 3);
    dc.DrawBitmap(m_icon, r.x + kPadding, r.y + (r.height - kIconSize) / 2 + 1, true);
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
    const wxString label = wxString::FromUTF8(m_tabs[i].label);
    dc.DrawText(label, r.x + 2 * kPadding + kIconSize,
                r.y + (r.height - dc.GetCharHeight()) / 2 + 1);
  }
}

void CPageTabBar::PostChosen(int index) {
  auto* event = new wxThreadEvent(KW_EVT_PAGE_CHOSEN);
  event->SetInt(index);
  // To the frame: the bar sits in the view's panel, and these events do not travel upwards.
  wxWindow* target = wxGetTopLevelParent(this);
  // The queue takes ownership of the event; without a target it has to be freed here.
  if (target) wxQueueEvent(target, event);
  else delete event;
}

void CPageTabBar::OnLeftDown(wxMouseEvent& event) {
  const int index = HitTest(event.GetPosition());
  if (index >= 0) {
    SelectTab(index);
    PostChosen(index);
  }
}

void CPageTabBar::OnRightDown(wxMouseEvent& event) {
  const int index = HitTest(event.GetPosition());
  if (index < 0) return;
  SelectTab(index);
  PostChosen(index);
  // The chosen page is made current while the menu runs, so its commands act on it.
  if (m_pageMenu) {
    // The builder hands over ownership of the menu, which has to live until PopupMenu returns. A
    // null menu shows nothing.
    std::unique_ptr<wxMenu> menu(m_pageMenu());
    if (menu) PopupMenu(menu.get(), event.GetPosition());
  }
}
