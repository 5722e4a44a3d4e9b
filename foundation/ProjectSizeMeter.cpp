/*
 * Draws a horizontal gauge: a tick scale with two dotted marks, and a bar whose colour changes
 * where the size passes the warning level and the capacity. The model keeps the marks and turns
 * them into plain lines and strips in Layout; the window's OnPaint asks for that layout at the
 * current client width and draws it. SetScale empties the mark list, so capacity and warning level
 * are set after it, as the model's constructor does.
 */
#include "foundation/ProjectSizeMeter.h"

#include <algorithm>
#include <cstdio>

#include <wx/dcbuffer.h>
#include <wx/menu.h>
#include <wx/settings.h>

#include "foundation/MenuIds.h"

CProjectSizeMeterModel::CProjectSizeMeterModel() {
  SetScale(775, 25, 2);
  SetCapacity(702);
  SetWarningLevel(650);
}

int CProjectSizeMeterModel::SetScale(int scaleEnd, int step, int minorPerMajor) {
  // Integer division rounds the end down to whole steps: 775 by 25 gives 31 steps and 32 ticks,
  // while 100 by 30 would end the scale at 90. With 2 minor ticks per major, ticks 0, 75, 150 and
  // so on are major.
  const int count = step != 0 ? scaleEnd / step : 0;
  m_marks.clear();
  for (int j = 0; j <= count; ++j) {
    CSizeMeterMark mark;
    mark.m_nValue = j * step;
    mark.m_nKind = (j % (minorPerMajor + 1) == 0) ? CSizeMeterMark::kMajorTick
                                                  : CSizeMeterMark::kMinorTick;
    m_marks.insert(m_marks.begin(), mark);
  }
  m_nScaleEnd = count * step;
  return count + 1;
}

void CProjectSizeMeterModel::ReplaceMark(int kind, int megabytes) {
  // The new mark replaces its predecessor and goes behind the ticks in the list, so it is painted
  // over them.
  std::erase_if(m_marks, [kind](const CSizeMeterMark& m) { return m.m_nKind == kind; });
  m_marks.push_back(CSizeMeterMark{kind, megabytes});
}

void CProjectSizeMeterModel::SetCapacity(int megabytes) {
  ReplaceMark(CSizeMeterMark::kCapacityMark, megabytes);
}

void CProjectSizeMeterModel::SetWarningLevel(int megabytes) {
  ReplaceMark(CSizeMeterMark::kWarningMark, megabytes);
}

int CProjectSizeMeterModel::ToX(int value, int width) const {
  // A scale without steps (step 0) has no end to divide by: everything sits at the left edge.
  if (m_nScaleEnd <= 0) return kLeft;
  // In a 300 pixel window width is 280, so 702 of 775 lands at 10 + 253 = 263. A value beyond the
  // scale end is not clamped.
  return kLeft + static_cast<int>(static_cast<double>(width) * value / m_nScaleEnd);
}

CSizeMeterPaint CProjectSizeMeterModel::Layout(int clientWidth) {
  CSizeMeterPaint paint;
  const int w = clientWidth - 2 * kLeft;
  for (const CSizeMeterMark& mark : m_marks) {
    CSizeMeterPaint::Line line{mark.m_nKind, ToX(mark.m_nValue, w), kUnit, {}};
    switch (mark.m_nKind) {
      case CSizeMeterMark::kMinorTick:
        line.bottom = (kUnit + 1) / 2;
        break;
      case CSizeMeterMark::kMajorTick: {
        char text[32];
        std::snprintf(text, sizeof text, "%dMB", mark.m_nValue);
        line.label = text;
        break;
      }
      case CSizeMeterMark::kWarningMark:
        line.bottom = 2 * kUnit;
        m_nWarningDrawn = mark.m_nValue;
        break;
      case CSizeMeterMark::kCapacityMark:
        line.bottom = 2 * kUnit;
        m_nCapacityDrawn = mark.m_nValue;
        break;
      default:
        break;
    }
    paint.lines.push_back(line);
  }

  // A remembered 0 counts as not set: capacity falls back to 150 and warning to capacity minus 10.
  // Values from an earlier layout still serve after SetScale has removed the marks.
  const int capacity =
      m_nCapacityDrawn != 0 ? m_nCapacityDrawn : static_cast<int>(m_fDefaultCapacity);
  int warning = m_nWarningDrawn != 0 ? m_nWarningDrawn : capacity - 10;
  if (warning < 1) warning = 0;
  paint.warning = warning;
  paint.capacity = capacity;

  const int x0 = kLeft;
  const int xw = ToX(warning, w);
  const int xc = ToX(capacity, w);
  const int xs = m_nSize > 0 ? ToX(m_nSize, w) : x0;
  auto strip = [&paint](uint32_t rgb, int l, int t, int r, int b) {
    if (r > l && b > t) paint.bar.push_back({rgb, l, t, r, b});
  };
  // Later strips cover earlier ones: the colours fill rows 3 to 11, leaving white at row 2 and
  // grey at row 12 and in two columns on the right.
  strip(0xFFFFFF, x0, 2, xs, 5);
  strip(0x808080, x0 + 2, 4, xs + 2, kUnit);
  // With w = 280, size 680 gives xs = 255, xw = 244 and xc = 263: blue to 244, yellow to 255, no
  // red. If xc lies left of xw, the yellow strip is empty and dropped, and red covers the blue
  // from xc on.
  if (xw < xs) {
    strip(0x0000FF, x0, 3, xw, 12);
    if (xc < xs) {
      strip(0xFFFF00, xw, 3, xc, 12);
      strip(0xFF0000, xc, 3, xs, 12);
    } else {
      strip(0xFFFF00, xw, 3, xs, 12);
    }
  } else {
    strip(0x0000FF, x0, 3, xs, 12);
  }
  return paint;
}

CProjectSizeMeter::CProjectSizeMeter() = default;

CProjectSizeMeter::CProjectSizeMeter(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                     const wxSize& size) {
  Create(parent, id, pos, size);
}

bool CProjectSizeMeter::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                               const wxSize& size) {
  // The wxAutoBufferedPaintDC used in OnPaint requires this background style.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  if (!wxWindow::Create(parent, id, pos, size, wxFULL_REPAINT_ON_RESIZE, "USAGEWINDOW"))
    return false;
  if (!m_labelFont.IsOk()) {
    m_labelFont = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    m_labelFont.SetPointSize(6);
    m_labelFont.SetWeight(wxFONTWEIGHT_NORMAL);
  }
  Bind(wxEVT_PAINT, &CProjectSizeMeter::OnPaint, this);
  Bind(wxEVT_CONTEXT_MENU, &CProjectSizeMeter::OnContextMenu, this);
  Bind(wxEVT_LEFT_DOWN, &CProjectSizeMeter::OnLeftDown, this);
  SetSize(0);
  return true;
}

// Hides wxWindow::SetSize, so changing the window's geometry needs the qualified name. Fractions
// are cut off: 701.9 shows as 701.
void CProjectSizeMeter::SetSize(double megabytes) {
  m_model.SetSize(static_cast<int>(megabytes));
  Refresh();
}

static wxColour FromRgb(uint32_t rgb) {
  return wxColour((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

void CProjectSizeMeter::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  const wxSize client = GetClientSize();
  dc.SetBackground(wxBrush(wxColour(212, 208, 200)));
  dc.Clear();
  dc.SetFont(m_labelFont);
  const CSizeMeterPaint paint = m_model.Layout(client.x);
  for (const CSizeMeterPaint::Line& line : paint.lines) {
    switch (line.kind) {
      case CSizeMeterMark::kWarningMark:
        dc.SetPen(wxPen(wxColour(255, 255, 0), 1, wxPENSTYLE_DOT));
        break;
      case CSizeMeterMark::kCapacityMark:
        dc.SetPen(wxPen(wxColour(255, 0, 0), 1, wxPENSTYLE_DOT));
        break;
      default:
        dc.SetPen(*wxBLACK_PEN);
        break;
    }
    dc.DrawLine(line.x, 0, line.x, line.bottom);
    if (!line.label.empty()) {
      const wxString label = wxString::FromUTF8(line.label);
      const wxSize extent = dc.GetTextExtent(label);
      if (extent.x > 0) dc.DrawText(label, line.x - extent.x / 2, CProjectSizeMeterModel::kUnit);
    }
  }
  dc.SetPen(*wxTRANSPARENT_PEN);
  for (const CSizeMeterPaint::Strip& s : paint.bar) {
    dc.SetBrush(wxBrush(FromRgb(s.rgb)));
    dc.DrawRectangle(s.left, s.top, s.right - s.left, s.bottom - s.top);
  }
}

std::unique_ptr<wxMenu> CProjectSizeMeter::MakeMenu() const {
  if (m_makeMenu) return m_makeMenu();
  auto menu = std::make_unique<wxMenu>();
  menu->Append(ToWxId(ID_SIZEMETER_PROPERTIES), _("&Properties..."));
  menu->Append(ToWxId(ID_SIZEMETER_REFRESH), _("&Refresh"));
  return menu;
}

void CProjectSizeMeter::OnContextMenu(wxContextMenuEvent& event) {
  // PopupMenu does not take ownership, so the menu must live until it returns. A menu source may
  // give null, and then nothing is shown.
  const std::unique_ptr<wxMenu> menu = MakeMenu();
  if (!menu) return;
  wxPoint pos = event.GetPosition();
  pos = pos == wxDefaultPosition ? wxDefaultPosition : ScreenToClient(pos);
  // The command travels up the window chain to the main window.
  PopupMenu(menu.get(), pos);
}

void CProjectSizeMeter::OnLeftDown(wxMouseEvent& event) {
  SetFocus();
  event.Skip();
}
