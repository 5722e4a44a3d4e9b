/*
 * Paints push buttons, check boxes and radio buttons, and their labels, in the toolkit's look
 * behind a handle-based theme interface. A handle comes from opening a theme; both drawing calls
 * and the close call look it up in one process-wide set before using it, and refuse one that is
 * not there. An availability flag, fixed at construction, gates all of this, so with it off the
 * calls fall back before they reach the renderer.
 */
#include "foundation/VisualStyles.h"

#include <set>
#include <strings.h>

#include <wx/app.h>
#include <wx/dc.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/window.h>

namespace {

struct Theme {
  wxWindow* window;
};

// Themes handed out and not yet closed, so that a stale or foreign handle is refused.
std::set<Theme*>& OpenThemes() {
  static std::set<Theme*> themes;
  return themes;
}

// Looks through the list for BUTTON, ignoring case but not blanks: "EDIT;button" matches, "EDIT;
// button" does not.
bool KnownClass(const std::string& classList) {
  size_t start = 0;
  while (start <= classList.size()) {
    size_t end = classList.find(';', start);
    if (end == std::string::npos) end = classList.size();
    const std::string name = classList.substr(start, end - start);
    if (strcasecmp(name.c_str(), "BUTTON") == 0) return true;
    start = end + 1;
  }
  return false;
}

wxRect ToWx(const CVisualStyles::Rect& r) { return wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

}  // namespace

// Decided once: an object built before the application object exists stays without theming for its
// lifetime.
CVisualStyles::CVisualStyles() : m_bAvailable(wxTheApp != nullptr && wxTheApp->IsGUI()) {}
CVisualStyles::CVisualStyles(bool themingAvailable) : m_bAvailable(themingAvailable) {}

CVisualStyles::~CVisualStyles() {
  for (Theme* t : OpenThemes()) delete t;
  OpenThemes().clear();
}

CVisualStyles::HTHEME CVisualStyles::OpenThemeData(wxWindow* window, const std::string& classList) {
  if (!m_bAvailable || !KnownClass(classList)) return nullptr;
  Theme* t = new Theme{window};
  OpenThemes().insert(t);
  return t;
}

CVisualStyles::HRESULT CVisualStyles::CloseThemeData(HTHEME theme) {
  Theme* t = static_cast<Theme*>(theme);
  // erase only compares the pointer, so an already closed or foreign handle fails here before
  // anything is deleted.
  if (!m_bAvailable || !OpenThemes().erase(t)) return E_FAIL;
  delete t;
  return S_OK;
}

CVisualStyles::HRESULT CVisualStyles::DrawThemeBackground(HTHEME theme, wxWindow* parent, wxDC* dc,
                                                          int part, int state, const Rect& rect,
                                                          const Rect* clip) {
  Theme* t = static_cast<Theme*>(theme);
  if (!m_bAvailable || !dc || !OpenThemes().count(t)) return E_FAIL;
  // The renderer needs a window: the one the theme was opened for, else the parent, else the
  // application's top window.
  wxWindow* win = t->window ? t->window : parent;
  if (!win) win = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
  if (!win) return E_FAIL;
  const wxRect r = ToWx(rect);
  // Set before the background fill so that the fill is clipped too; each return below lifts it
  // again.
  if (clip) dc->SetClippingRegion(ToWx(*clip));
  if (parent) {
    dc->SetBrush(wxBrush(parent->GetBackgroundColour()));
    dc->SetPen(*wxTRANSPARENT_PEN);
    dc->DrawRectangle(r);
  }
  int flags = 0;
  // Check box and radio button states run in groups of four, so state 7 gives base 2 (pressed) and
  // falls in 5 to 8 (checked). Push buttons compare the state itself, because 5 is defaulted there
  // and would give base 0.
  const int base = (state - 1) % 4;  // normal, hot, pressed, disabled
  if (part == BP_PUSHBUTTON) {
    if (state == PBS_HOT) flags |= wxCONTROL_CURRENT;
    if (state == PBS_PRESSED) flags |= wxCONTROL_PRESSED;
    if (state == PBS_DISABLED) flags |= wxCONTROL_DISABLED;
    if (state == PBS_DEFAULTED) flags |= wxCONTROL_ISDEFAULT;
    wxRendererNative::Get().DrawPushButton(win, *dc, r, flags);
  } else if (part == BP_CHECKBOX || part == BP_RADIOBUTTON) {
    if (base == 1) flags |= wxCONTROL_CURRENT;
    if (base == 2) flags |= wxCONTROL_PRESSED;
    if (base == 3) flags |= wxCONTROL_DISABLED;
    if (state >= 5 && state <= 8) flags |= wxCONTROL_CHECKED;
    if (state >= 9) flags |= wxCONTROL_UNDETERMINED;
    if (part == BP_CHECKBOX) wxRendererNative::Get().DrawCheckBox(win, *dc, r, flags);
    else wxRendererNative::Get().DrawRadioBitmap(win, *dc, r, flags);
  } else {
    if (clip) dc->DestroyClippingRegion();
    return E_FAIL;
  }
  if (clip) dc->DestroyClippingRegion();
  return S_OK;
}

CVisualStyles::HRESULT CVisualStyles::DrawThemeText(HTHEME theme, wxDC* dc, int part, int state,
                                                    const std::string& text, int charCount,
                                                    unsigned textFlags, unsigned, const Rect& rect) {
  if (!m_bAvailable || !dc || !OpenThemes().count(static_cast<Theme*>(theme))) return E_FAIL;
  // A negative count, or one not below the length, draws the whole text.
  std::string shown = charCount >= 0 && static_cast<size_t>(charCount) < text.size()
                          ? text.substr(0, static_cast<size_t>(charCount))
                          : text;
  int align = 0;
  if (textFlags & DT_CENTER) align |= wxALIGN_CENTER_HORIZONTAL;
  else if (textFlags & DT_RIGHT) align |= wxALIGN_RIGHT;
  if (textFlags & DT_VCENTER) align |= wxALIGN_CENTER_VERTICAL;
  else if (textFlags & DT_BOTTOM) align |= wxALIGN_BOTTOM;
  // For parts other than push buttons the disabled states are 4, 8 and 12, which (state - 1) % 4
  // maps to 3.
  const bool disabled = (part == BP_PUSHBUTTON && state == PBS_DISABLED) ||
                        (part != BP_PUSHBUTTON && (state - 1) % 4 == 3);
  dc->SetTextForeground(wxSystemSettings::GetColour(disabled ? wxSYS_COLOUR_GRAYTEXT
                                                             : wxSYS_COLOUR_BTNTEXT));
  dc->DrawLabel(wxString::FromUTF8(shown), ToWx(rect), align);
  return S_OK;
}

bool CVisualStyles::IsAppThemed() const { return m_bAvailable; }
bool CVisualStyles::IsThemeActive() const { return m_bAvailable; }
