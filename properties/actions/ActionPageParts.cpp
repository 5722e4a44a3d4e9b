/*
 * Draws two small controls and opens action help through the open document's catalogue, if there
 * is one.
 */
#include "properties/actions/ActionPageParts.h"

#include <wx/dcclient.h>

#include "document/DesignDoc.h"
#include "scripting/KivraActionCatalogue.h"

CActionLinkLabel::CActionLinkLabel(wxWindow* parent, int id, const wxString& text)
    : wxGenericStaticText(parent, id, text) {
  wxFont font = GetFont();
  font.SetWeight(wxFONTWEIGHT_BOLD);
  font.SetUnderlined(true);
  SetFont(font);
  SetForegroundColour(wxColour(0, 0, 255));
  UpdateCursor();
  Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
    event.Skip();
    if (!GetLabel().empty() && m_onClick) m_onClick();
  });
}

// Runs from the constructor only; code that changes the label later sets the cursor itself, as the
// wizard's select page does.
void CActionLinkLabel::UpdateCursor() {
  SetCursor(GetLabel().empty() ? wxNullCursor : wxCursor(wxCURSOR_HAND));
}

CWizardPicture::CWizardPicture(wxWindow* parent, int id, const std::string& path,
                               const wxSize& size)
    : wxPanel(parent, id, wxDefaultPosition, size) {
  SetMinSize(size);
  // Stops wx from erasing the background first, so OnPaint has to fill the whole client area even
  // without a picture.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  m_loaded = !path.empty() && m_original.LoadFromFile(path) == 0 && m_original.GetWidth() > 0;
  Bind(wxEVT_PAINT, &CWizardPicture::OnPaint, this);
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    event.Skip();
    Refresh();
  });
}

void CWizardPicture::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  const wxSize size = GetClientSize();
  dc.SetBackground(wxBrush(GetBackgroundColour()));
  dc.Clear();
  if (!m_loaded || size.x <= 0 || size.y <= 0) return;
  if (m_shown.GetWidth() != size.x || m_shown.GetHeight() != size.y) {
    // Scaling starts from m_original each time, so repeated resizes do not add up their losses;
    // the proportions follow the strip, not the picture.
    m_shown.Resample(m_original, RasterSize{size.x, size.y});
  }
  m_shown.Draw(dc, 0, 0);
}

void ShowActionHelp(const std::string& name) {
  if (name.empty() || !g_pDesignDoc) return;
  if (CKivraActionCatalogue* catalogue = GetActionCatalogue(*g_pDesignDoc))
    catalogue->ShowActionHelp(name);
}
