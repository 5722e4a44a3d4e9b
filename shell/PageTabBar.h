#pragma once
// The row of page tabs above the design view: one tab per page, in page order. It holds no
// model data; the frame fills it and it only reports clicks (KW_EVT_PAGE_CHOSEN to its parent).
#include <functional>
#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/window.h>

class CPageTabBar : public wxWindow {
 public:
  enum { kWindowId = 625 };

  CPageTabBar(wxWindow* parent, wxWindowID id = kWindowId);

  void RemoveAllTabs();
  void AddTab(const std::string& label);
  void AddTabs(const std::vector<std::string>& labels);
  int GetTabCount() const { return static_cast<int>(m_tabs.size()); }
  const std::string& GetTabLabel(int index) const { return m_tabs.at(index).label; }
  void SelectTab(int index);
  int GetSelectedTab() const { return m_nSelected; }
  // The tab under a client point; -1 when none lies there.
  int HitTest(const wxPoint& point) const;
  wxRect GetTabRect(int index) const;
  // Measured once, on the first call.
  int GetBarHeight();

  // The page menu shown on a right click; the frame gives the bar its menu builder.
  void SetPageMenuBuilder(std::function<wxMenu*()> builder) { m_pageMenu = std::move(builder); }

 private:
  struct Tab {
    std::string label;
    int width = -1;  // not measured yet
  };
  // Measures the tabs from first to last not measured yet, until those measured fill room.
  void MeasureTabs(int first, int last, int room) const;
  int TabWidth(int index) const;
  void OnPaint(wxPaintEvent&);
  void OnLeftDown(wxMouseEvent&);
  void OnRightDown(wxMouseEvent&);
  void PostChosen(int index);

  mutable std::vector<Tab> m_tabs;
  int m_nSelected = -1;
  int m_nBarHeight = -1;
  int m_nScroll = 0;
  wxBitmap m_icon;
  std::function<wxMenu*()> m_pageMenu;
};
