#include "shell/StatusTextPane.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>

#include "foundation/RasterImage.h"

CStatusTextPane::CStatusTextPane(wxWindow* statusBar, int paneId, const std::string& tooltip)
    : wxWindow(statusBar, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE),
      m_nPaneId(paneId) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  if (!tooltip.empty()) SetToolTip(wxString::FromUTF8(tooltip));
  Bind(wxEVT_PAINT, &CStatusTextPane::OnPaint, this);
}

void CStatusTextPane::SetText(const std::string& text) {
  if (text == m_strText) return;
  m_strText = text;
  Refresh();
}

void CStatusTextPane::SetIcon(const wxBitmap& icon) {
  m_icon = icon;
  Refresh();
}

bool CStatusTextPane::Enable(bool enable) {
  const bool changed = wxWindow::Enable(enable);
  if (changed) {
    Refresh();
    Update();
  }
  return changed;
}

void CStatusTextPane::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
  dc.Clear();
  // A pane without an icon draws nothing, not even its text.
  if (!m_icon.IsOk()) return;
  const wxSize size = GetClientSize();
  const wxPoint iconAt = IconPosition(size.y, m_icon.GetHeight());
  dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  if (IsThisEnabled()) {
    dc.DrawBitmap(m_icon, iconAt, true);
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
  } else {
    dc.DrawBitmap(m_icon.ConvertToDisabled(), iconAt, true);
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
  }
  const wxPoint textAt = TextPosition(m_icon.GetWidth());
  const int textHeight = dc.GetCharHeight();
  dc.DrawText(wxString::FromUTF8(m_strText), textAt.x,
              std::max(textAt.y, (size.y - textHeight) / 2));
}

void GetImageFileSize(const std::string& path, int& width, int& height) {
  CRasterImage image;
  if (image.LoadFromFile(path) != 0 || image.IsEmpty()) return;
  width = image.GetWidth();
  height = image.GetHeight();
}

wxBitmap MakeGlyphIcon(int size, unsigned rgb, const std::string& text) {
  wxBitmap bitmap(size, size, 32);
  bitmap.UseAlpha();
  {
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(wxColour(255, 255, 255)));
    dc.Clear();
    const wxColour fill((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    dc.SetPen(wxPen(fill.ChangeLightness(70)));
    dc.SetBrush(wxBrush(fill));
    dc.DrawRoundedRectangle(1, 1, size - 2, size - 2, size / 5.0);
    wxFont font(wxFontInfo(size >= 24 ? 9 : 6).Bold().Family(wxFONTFAMILY_SWISS));
    dc.SetFont(font);
    dc.SetTextForeground(*wxWHITE);
    const wxString label = wxString::FromUTF8(text);
    const wxSize ext = dc.GetTextExtent(label);
    dc.DrawText(label, (size - ext.x) / 2, (size - ext.y) / 2);
  }
  // Opaque everywhere the rounded square is; the corners show what lies behind.
  wxImage image = bitmap.ConvertToImage();
  if (!image.HasAlpha()) image.InitAlpha();
  const int r = std::max(1, size / 6);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const bool corner = (x < r || x >= size - r) && (y < r || y >= size - r);
      const int dx = x < r ? r - x : x - (size - 1 - r);
      const int dy = y < r ? r - y : y - (size - 1 - r);
      image.SetAlpha(x, y, corner && dx * dx + dy * dy > r * r ? 0 : 255);
    }
  return wxBitmap(image);
}
