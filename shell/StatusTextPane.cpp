/*
 * Paints a status bar pane as an icon with text beside it, and reads the pixel size of image
 * files. The setters only store the new value and request a repaint; OnPaint then draws the whole
 * pane from the stored icon, text and enabled state.
 */
#include "shell/StatusTextPane.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include "foundation/RasterImage.h"

CStatusTextPane::CStatusTextPane(wxWindow* statusBar, int paneId, const std::string& tooltip)
    : wxWindow(statusBar, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE),
      m_nPaneId(paneId) {
  // wxAutoBufferedPaintDC requires this style; OnPaint therefore has to clear the background
  // itself.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  if (!tooltip.empty()) SetToolTip(wxString::FromUTF8(tooltip));
  Bind(wxEVT_PAINT, &CStatusTextPane::OnPaint, this);
}

void CStatusTextPane::SetText(const std::string& text) {
  // Setting the same text again costs no repaint.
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
  // Centres the text vertically but never starts it above -1: a height of 20 with 16-pixel text
  // gives 2, while 12 with 18 gives -3, raised to -1.
  dc.DrawText(wxString::FromUTF8(m_strText), textAt.x,
              std::max(textAt.y, (size.y - textHeight) / 2));
}

void GetImageFileSize(const std::string& path, int& width, int& height) {
  CRasterImage image;
  // Leaves before either output is written, so the caller's initial values serve as the fallback.
  if (image.LoadFromFile(path) != 0 || image.IsEmpty()) return;
  width = image.GetWidth();
  height = image.GetHeight();
}
