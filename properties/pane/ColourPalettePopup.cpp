/*
 * Shows a fixed grid of forty swatches and a button, and keeps one highlight that the pointer, the
 * arrow keys and Tab all move. The highlight and the button's flag live in the pop-up, while the
 * nested swatch window paints them and turns input into calls on the pop-up. Pick and PickMore
 * copy their callback, call Close and then queue the callback on the owner. Escape and a dismissal
 * from outside go to Close alone, so no callback runs. Close clears g_open at once but only queues
 * the destruction, so the object outlives the handler that closed it.
 */
#include "properties/pane/ColourPalettePopup.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/settings.h>
#include <wx/sizer.h>

namespace {

constexpr int kMargin = 4;
constexpr int kGap = 2;
// What is left of the width after two margins and seven gaps, shared by eight columns: (158 - 8 -
// 14) / 8 = 17 pixels.
constexpr int kCell = (CColourPalettePopup::kWidth - 2 * kMargin -
                       (CColourPalettePopup::kColumns - 1) * kGap) /
                      CColourPalettePopup::kColumns;

// Red sits in the low byte, so Rgb(255, 102, 0) is 0x0066FF; ToWx takes the bytes apart in the
// same order.
constexpr COLORREF Rgb(int r, int g, int b) { return COLORREF(r | (g << 8) | (b << 16)); }

wxColour ToWx(COLORREF c) { return wxColour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// The pop-up now open, or null. Close and the destructor clear it only when it still points to
// their own object, so an old pop-up that dies late cannot wipe out its successor.
CColourPalettePopup* g_open = nullptr;

}  // namespace

const std::array<COLORREF, 40>& CColourPalettePopup::Palette() {
  // Five rows from dark to light, as colour pickers of office programs lay them out.
  static const std::array<COLORREF, 40> colours = {
      Rgb(0, 0, 0),       Rgb(153, 51, 0),    Rgb(51, 51, 0),     Rgb(0, 51, 0),
      Rgb(0, 51, 102),    Rgb(0, 0, 128),     Rgb(51, 51, 153),   Rgb(51, 51, 51),
      Rgb(128, 0, 0),     Rgb(255, 102, 0),   Rgb(128, 128, 0),   Rgb(0, 128, 0),
      Rgb(0, 128, 128),   Rgb(0, 0, 255),     Rgb(102, 102, 153), Rgb(128, 128, 128),
      Rgb(255, 0, 0),     Rgb(255, 153, 0),   Rgb(153, 204, 0),   Rgb(51, 153, 102),
      Rgb(51, 204, 204),  Rgb(51, 102, 255),  Rgb(128, 0, 128),   Rgb(153, 153, 153),
      Rgb(255, 0, 255),   Rgb(255, 204, 0),   Rgb(255, 255, 0),   Rgb(0, 255, 0),
      Rgb(0, 255, 255),   Rgb(0, 204, 255),   Rgb(153, 51, 102),  Rgb(192, 192, 192),
      Rgb(255, 153, 204), Rgb(255, 204, 153), Rgb(255, 255, 153), Rgb(204, 255, 204),
      Rgb(204, 255, 255), Rgb(153, 204, 255), Rgb(204, 153, 255), Rgb(255, 255, 255)};
  return colours;
}

// The swatch area: paints the palette, follows the pointer and the arrow keys.
class CColourPalettePopup::CSwatches : public wxWindow {
 public:
  // The height follows from five rows: 2 * 4 + 5 * 17 + 4 * 2 = 101 pixels. The key handler relies
  // on wxWANTS_CHARS to get keys such as the arrows and Enter.
  CSwatches(CColourPalettePopup* popup, COLORREF current)
      : wxWindow(popup, wxID_ANY, wxDefaultPosition,
                 wxSize(kWidth, 2 * kMargin + 5 * kCell + 4 * kGap), wxWANTS_CHARS),
        m_popup(popup) {
    const auto& colours = Palette();
    for (std::size_t i = 0; i < colours.size(); ++i)
      if (colours[i] == current) m_current = int(i);
    // A colour outside the palette, kNoColour included, leaves m_current at -1. No thin frame is
    // drawn then, and the keyboard starts from the first swatch.
    m_popup->m_highlight = m_current >= 0 ? m_current : 0;
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CSwatches::OnPaint, this);
    Bind(wxEVT_MOTION, [this](wxMouseEvent& e) { Highlight(HitTest(e.GetPosition())); });
    // The release picks, not the press, so the swatch under the pointer at that moment counts. A
    // release in a gap or margin leaves the pop-up open.
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
      const int hit = HitTest(e.GetPosition());
      if (hit >= 0) m_popup->Pick(hit);
    });
    Bind(wxEVT_KEY_DOWN, &CSwatches::OnKey, this);
    // Tab would otherwise go to the toolkit's navigation before it reaches the key handler.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
      if (e.GetKeyCode() == WXK_TAB) OnKey(e);
      else e.Skip();
    });
  }

  // Swatches run row by row: index 9 is row 1, column 1, so its corner is at 4 + 19 = 23 in both
  // directions.
  wxRect Swatch(int index) const {
    const int row = index / kColumns, column = index % kColumns;
    return wxRect(kMargin + column * (kCell + kGap), kMargin + row * (kCell + kGap), kCell, kCell);
  }

 private:
  // Gaps and margins belong to no swatch and give -1, which Highlight ignores; the last highlight
  // therefore stays while the pointer crosses them.
  int HitTest(const wxPoint& p) const {
    for (int i = 0; i < int(Palette().size()); ++i)
      if (Swatch(i).Contains(p)) return i;
    return -1;
  }
  void Highlight(int index) {
    if (index < 0) return;
    // Done before the test for an unchanged index: going back to the swatch that is already
    // highlighted must still take the highlight off the button.
    m_popup->HighlightMore(false);
    if (index == m_popup->m_highlight) return;
    m_popup->m_highlight = index;
    Refresh();
  }
  void OnKey(wxKeyEvent& e) {
    const int count = int(Palette().size());
    const int h = m_popup->m_highlight;
    switch (e.GetKeyCode()) {
      // Adding count before the modulo keeps the result from going negative. Left from 0 gives 39,
      // up from 3 gives 35, and down from 35 gives 43 % 40 = 3, the same column again.
      case WXK_LEFT: Highlight((h + count - 1) % count); break;
      case WXK_RIGHT: Highlight((h + 1) % count); break;
      case WXK_UP: Highlight((h + count - kColumns) % count); break;
      case WXK_DOWN: Highlight((h + kColumns) % count); break;
      case WXK_RETURN:
      case WXK_NUMPAD_ENTER:
      case WXK_SPACE:
        if (m_popup->m_moreHighlighted) m_popup->PickMore();
        else m_popup->Pick(h);
        break;
      case WXK_ESCAPE: m_popup->Close(); break;
      // The keyboard stays here: a GTK pop-up cannot hand the focus to its button, so Tab
      // moves the highlight between the swatches and "More Colors..." instead.
      case WXK_TAB: m_popup->HighlightMore(!m_popup->m_moreHighlighted); break;
      default: e.Skip(); break;
    }
  }
  void OnPaint(wxPaintEvent&) {
    // With wxBG_STYLE_PAINT nothing erases the window beforehand, so the handler fills the whole
    // background itself.
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_MENU)));
    dc.Clear();
    const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_MENUTEXT);
    const auto& colours = Palette();
    for (int i = 0; i < int(colours.size()); ++i) {
      const wxRect r = Swatch(i);
      const bool highlighted = i == m_popup->m_highlight && !m_popup->m_moreHighlighted;
      if (highlighted || i == m_current) {
        // The highlight is a strong frame, the row's own colour a thin one.
        dc.SetPen(wxPen(highlighted ? wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT) : text,
                        highlighted ? 2 : 1));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        // Inflated by 2, the frame reaches across the gap around the cell. The swatch is drawn
        // deflated by 1, which leaves a ring of background between the two.
        dc.DrawRectangle(wxRect(r).Inflate(2));
      }
      dc.SetPen(wxPen(wxColour(128, 128, 128)));
      dc.SetBrush(wxBrush(ToWx(colours[size_t(i)])));
      dc.DrawRectangle(wxRect(r).Deflate(1));
    }
  }

  CColourPalettePopup* m_popup;
  // Set once in the constructor, unlike the highlight, so the row's own colour stays marked while
  // the highlight moves.
  int m_current = -1;
};

CColourPalettePopup::CColourPalettePopup(wxWindow* owner, COLORREF current, Picked picked,
                                         std::function<void()> more)
    : wxPopupTransientWindow(owner, wxBORDER_SIMPLE | wxPU_CONTAINS_CONTROLS),
      m_owner(owner),
      m_picked(std::move(picked)),
      m_moreAction(std::move(more)) {
  // One pop-up at a time, as with a menu.
  if (g_open) g_open->Close();
  // Assigned only after the previous pop-up is closed; overwriting the pointer first would lose
  // the one to close.
  g_open = this;
  SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_MENU));
  m_swatches = new CSwatches(this, current);
  m_more = new wxButton(this, wxID_ANY, "More Colors...");
  m_more->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PickMore(); });
  m_more->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_ESCAPE) Close();
    else e.Skip();
  });
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_swatches, 0, wxEXPAND);
  sizer->Add(m_more, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, kMargin);
  SetSizerAndFit(sizer);
  // Keeps the fitted height but forces the width back to kWidth, from which the cell size is
  // derived, whatever width the button's label asks for.
  SetSize(kWidth, GetSize().y);
}

CColourPalettePopup::~CColourPalettePopup() {
  if (g_open == this) g_open = nullptr;
}

CColourPalettePopup* CColourPalettePopup::Current() { return g_open; }

void CColourPalettePopup::ShowUnder(const wxRect& cell) {
  const wxSize size = GetSize();
  // GetRight is the last pixel inside the cell, hence the + 1. A cell covering 300 to 399 puts a
  // pop-up 158 wide at 242, so both end at 399.
  wxPoint at(cell.GetRight() + 1 - size.x, cell.GetBottom() + 1);
  // Kept on the screen: above the cell when there is no room below.
  const wxSize screen = wxGetDisplaySize();
  if (at.y + size.y > screen.y) at.y = cell.GetTop() - size.y;
  // The left limit is applied last and wins if the pop-up is wider than the screen.
  at.x = std::max(0, std::min(at.x, screen.x - size.x));
  Position(at, wxSize(0, 0));
  Popup(m_swatches);
  // The toolkit may place a new pop-up window itself once it is shown.
  Move(at);
  m_swatches->SetFocus();
}

wxRect CColourPalettePopup::SwatchScreenRect(int index) const {
  wxRect r = m_swatches->Swatch(index);
  r.SetPosition(m_swatches->ClientToScreen(r.GetPosition()));
  return r;
}

void CColourPalettePopup::Pick(int index) {
  if (m_closing || index < 0 || index >= int(Palette().size())) return;
  const COLORREF colour = Palette()[size_t(index)];
  // A local copy, because the queued lambda may run after the pop-up is destroyed and so must not
  // reach through this.
  Picked picked = m_picked;
  Close();
  if (picked) m_owner->CallAfter([picked, colour] { picked(colour); });
}

// The button never gets the real focus, so its colours stand in for it. m_highlight is left alone,
// and a second Tab returns to the same swatch.
void CColourPalettePopup::HighlightMore(bool on) {
  if (on == m_moreHighlighted) return;
  m_moreHighlighted = on;
  if (on) {
    m_more->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
    m_more->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
  } else {
    // A null colour gives the button back its default colours.
    m_more->SetBackgroundColour(wxNullColour);
    m_more->SetForegroundColour(wxNullColour);
  }
  m_more->Refresh();
  // The swatches are repainted too, since their strong frame is drawn only while the button is not
  // highlighted.
  m_swatches->Refresh();
}

void CColourPalettePopup::PickMore() {
  if (m_closing) return;
  std::function<void()> more = m_moreAction;
  Close();
  if (more) m_owner->CallAfter(more);
}

void CColourPalettePopup::Close() {
  if (m_closing) return;
  // Set before Dismiss so that a nested call, for instance through OnDismiss, returns at once and
  // Destroy is queued a single time.
  m_closing = true;
  if (g_open == this) g_open = nullptr;
  if (IsShown()) Dismiss();
  // Not deleted at once: the pop-up's own handler may be on the stack. A pop-up its parent
  // destroys first takes this call with it.
  CallAfter([this] { Destroy(); });
}

void CColourPalettePopup::OnDismiss() {
  // Closed from outside (a click elsewhere, focus lost): nothing is picked.
  Close();
}
