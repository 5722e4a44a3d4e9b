/*
 * Wraps a trackbar in a child window and turns its input into events of the owner object. Mouse
 * dragging comes back as scroll events, which propagate to the window and fire the position change
 * there; keys are handled in the trackbar, which moves the thumb and fires the change itself. In
 * design mode mouse events go to the host's window instead. The owner may be null, so each handler
 * tests it before firing. The design and enabled flags must be set before Create, which reads them
 * to decide whether the trackbar starts disabled.
 */
#include "plugins/slider/SliderWnd.h"

#include <wx/settings.h>

#include <cstdio>

#include "plugins/sdk/QXPluginLua.h"
#include "plugins/slider/SliderObject.h"

namespace {

constexpr int kVkTab = 9;

// Bound by both the trackbar and its window, so design mode forwards the same set of events from
// either.
const wxEventTypeTag<wxMouseEvent> kMouseEvents[] = {
    wxEVT_LEFT_DOWN,    wxEVT_LEFT_UP,     wxEVT_LEFT_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP,
    wxEVT_RIGHT_DCLICK, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP,   wxEVT_MOTION,     wxEVT_MOUSEWHEEL};

// Includes THUMBTRACK, so OnScroll reports positions during a drag and not just at its end.
const wxEventTypeTag<wxScrollEvent> kScrollEvents[] = {
    wxEVT_SCROLL_TOP,        wxEVT_SCROLL_BOTTOM,       wxEVT_SCROLL_LINEUP,
    wxEVT_SCROLL_LINEDOWN,   wxEVT_SCROLL_PAGEUP,       wxEVT_SCROLL_PAGEDOWN,
    wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_CHANGED};

}  // namespace

// --- CSliderTrackbar ------------------------------------------------------------------------

bool CSliderTrackbar::Create(wxWindow* parent, bool disabled) {
  // Position 0 in 0 to 100 matches the defaults of m_nMinimum and m_nMaximum. The size can be zero
  // because CSliderWnd::Create sizes the trackbar right afterwards.
  if (!wxSlider::Create(parent, kControlId, 0, 0, 100, wxDefaultPosition, wxSize(0, 0),
                        wxSL_HORIZONTAL))
    return false;
  if (disabled) Disable();
  Bind(wxEVT_KEY_DOWN, &CSliderTrackbar::OnKeyDown, this);
  Bind(wxEVT_SET_FOCUS, &CSliderTrackbar::OnSetFocus, this);
  for (const auto& type : kMouseEvents) Bind(type, &CSliderTrackbar::OnMouse, this);
  return true;
}

// Keeps the bounds as given and passes them on sorted. With 10 and 3 the toolkit gets 3 to 10
// while GetSliderRange still returns 10 and 3; with 5 and 5 it gets 5 to 6.
void CSliderTrackbar::SetSliderRange(int32_t minimum, int32_t maximum) {
  m_nMinimum = minimum;
  m_nMaximum = maximum;
  // The toolkit wants an ordered range wider than one value; positions stay within ours.
  SetRange(Low(), Low() == High() ? High() + 1 : High());
  // Runs the current value through our own clamp, so that for a range of 5 to 5 the toolkit's
  // extra value 6 is not kept.
  SetSliderPos(GetValue());
}

void CSliderTrackbar::GetSliderRange(int32_t& minimum, int32_t& maximum) const {
  minimum = m_nMinimum;
  maximum = m_nMaximum;
}

// Low() and High() are sorted, so the clamp also works for a reversed range. SetValue sends no
// scroll event, so a position set from code does not fire the owner's change event.
void CSliderTrackbar::SetSliderPos(int32_t position) {
  SetValue(position < Low() ? Low() : position > High() ? High() : position);
}

bool CSliderTrackbar::AcceptsFocus() const {
  const CSliderWnd* wnd = GetSliderWnd();
  // The flag is read on each call, so a change of design mode takes effect without recreating the
  // trackbar.
  return !(wnd && wnd->m_bDesignMode) && wxSlider::AcceptsFocus();
}

CSliderWnd* CSliderTrackbar::GetSliderWnd() const { return wxDynamicCast(GetParent(), CSliderWnd); }

// Letters fold to upper case and digits stand for themselves, so 'a' gives 65 and '7' gives 55.
// Function and number pad keys are found by offset: F5 is 0x70 + 4 = 0x74, number pad 3 is 0x63.
int CSliderTrackbar::ToVirtualKey(int keyCode) {
  if (keyCode >= 'a' && keyCode <= 'z') return keyCode - 'a' + 'A';
  if ((keyCode >= 'A' && keyCode <= 'Z') || (keyCode >= '0' && keyCode <= '9')) return keyCode;
  if (keyCode >= WXK_F1 && keyCode <= WXK_F24) return 0x70 + (keyCode - WXK_F1);
  if (keyCode >= WXK_NUMPAD0 && keyCode <= WXK_NUMPAD9) return 0x60 + (keyCode - WXK_NUMPAD0);
  struct Pair {
    int wx;
    int vk;
  };
  // Both Enter keys map to 0x0D, so a script cannot tell them apart by e_Key.
  static const Pair kKeys[] = {
      {WXK_BACK, 0x08},
      {WXK_TAB, 0x09},
      {WXK_RETURN, 0x0D},
      {WXK_NUMPAD_ENTER, 0x0D},
      {WXK_SHIFT, 0x10},
      {WXK_CONTROL, 0x11},
      {WXK_ALT, 0x12},
      {WXK_PAUSE, 0x13},
      {WXK_CAPITAL, 0x14},
      {WXK_ESCAPE, 0x1B},
      {WXK_SPACE, 0x20},
      {WXK_PAGEUP, 0x21},
      {WXK_PAGEDOWN, 0x22},
      {WXK_END, 0x23},
      {WXK_HOME, 0x24},
      {WXK_LEFT, 0x25},
      {WXK_UP, 0x26},
      {WXK_RIGHT, 0x27},
      {WXK_DOWN, 0x28},
      {WXK_INSERT, 0x2D},
      {WXK_DELETE, 0x2E},
      {WXK_NUMPAD_MULTIPLY, 0x6A},
      {WXK_NUMPAD_ADD, 0x6B},
      {WXK_NUMPAD_SUBTRACT, 0x6D},
      {WXK_NUMPAD_DECIMAL, 0x6E},
      {WXK_NUMPAD_DIVIDE, 0x6F},
      {WXK_NUMLOCK, 0x90},
      {WXK_SCROLL, 0x91},
      {';', 0xBA},
      {'=', 0xBB},
      {',', 0xBC},
      {'-', 0xBD},
      {'.', 0xBE},
      {'/', 0xBF},
      {'`', 0xC0},
      {'[', 0xDB},
      {'\\', 0xDC},
      {']', 0xDD},
      {'\'', 0xDE},
  };
  for (const Pair& pair : kKeys)
    if (pair.wx == keyCode) return pair.vk;
  return 0;
}

// Only computes the target and moves nothing; position is left untouched when the result is false.
// In a range of 0 to 100 a page is 20, so Page Down at 90 aims for 110 and is clamped to 100.
bool CSliderTrackbar::NavigationTarget(int keyCode, int32_t& position) const {
  const int32_t pos = GetValue();
  // A trackbar's page is a fifth of its range.
  const int64_t page = (static_cast<int64_t>(High()) - Low()) / 5;
  // 64 bits, because one step below the smallest int32_t, or the span of a very wide range, would
  // overflow 32.
  int64_t target;
  switch (keyCode) {
    case WXK_LEFT:
    case WXK_UP:
    case WXK_NUMPAD_LEFT:
    case WXK_NUMPAD_UP:
      target = static_cast<int64_t>(pos) - 1;
      break;
    case WXK_RIGHT:
    case WXK_DOWN:
    case WXK_NUMPAD_RIGHT:
    case WXK_NUMPAD_DOWN:
      target = static_cast<int64_t>(pos) + 1;
      break;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
      target = pos - page;
      break;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
      target = pos + page;
      break;
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
      target = Low();
      break;
    case WXK_END:
    case WXK_NUMPAD_END:
      target = High();
      break;
    default:
      return false;
  }
  position = static_cast<int32_t>(target < Low() ? Low() : target > High() ? High() : target);
  return true;
}

void CSliderTrackbar::OnKeyDown(wxKeyEvent& event) {
  CSliderWnd* wnd = GetSliderWnd();
  const int keyCode = event.GetKeyCode();
  // The trackbar's own handling comes first: the thumb moves and "On PosChange" fires before
  // "On Key".
  int32_t target = 0;
  const bool navigation = NavigationTarget(keyCode, target);
  // At the end of the range the target equals the position: Right at 100 of 100 fires no change,
  // yet it still counts as navigation and is kept from the toolkit.
  if (navigation && target != GetValue()) {
    SetValue(target);
    // SetValue raises no scroll event, so OnScroll will not report this move and it has to be
    // fired here.
    if (wnd && wnd->GetOwner()) wnd->GetOwner()->FirePosChange(GetValue());
  }
  const int vk = ToVirtualKey(keyCode);
  if (vk == kVkTab) {
    if (!wnd) return;
    // Shift+Tab goes backwards. The key is still reported to the script below.
    wnd->DoAutoTab(!event.ShiftDown());
  }
  if (wnd && wnd->GetOwner()) {
    // Lua source that declares the event's locals. Left with Shift held gives e_Key=37, ctrl and
    // alt false, shift true. The longest result stays well under 256 characters.
    char locals[256];
    std::snprintf(locals, sizeof locals,
                  "local e_Key=%d;local e_Modifiers = {};e_Modifiers.ctrl=%s;"
                  "e_Modifiers.alt=%s;e_Modifiers.shift=%s",
                  vk, event.ControlDown() ? "true" : "false", event.AltDown() ? "true" : "false",
                  event.ShiftDown() ? "true" : "false");
    wnd->GetOwner()->FireEvent("On Key", locals);
  }
  // The toolkit would move the thumb a second time, or move the focus itself.
  if (!navigation && vk != kVkTab) event.Skip();
}

void CSliderTrackbar::OnSetFocus(wxFocusEvent& event) {
  // Lets the toolkit finish its own focus handling, whether or not there is an owner to notify.
  event.Skip();
  CSliderWnd* wnd = GetSliderWnd();
  if (wnd && wnd->GetOwner()) wnd->GetOwner()->FireEvent("On Focus", "");
}

void CSliderTrackbar::OnMouse(wxMouseEvent& event) {
  CSliderWnd* wnd = GetSliderWnd();
  if (wnd && wnd->m_bDesignMode) {
    // Returning without Skip keeps the event from the toolkit, so a click in the designer does not
    // move the thumb.
    wnd->ForwardMouse(this, event);
    return;
  }
  event.Skip();
}

// --- CSliderWnd -----------------------------------------------------------------------------

CSliderWnd::~CSliderWnd() { DestroyTrackbar(); }

bool CSliderWnd::Create(wxWindow* parent, const wxRect& rect, bool visible) {
  // Hiding before the native window is created makes it start hidden instead of showing briefly.
  if (!visible) Hide();
  if (!wxWindow::Create(parent, kControlId, rect.GetPosition(), rect.GetSize(), 0, "qx_Slider"))
    return false;
  SetLabel("qx_Slider");
  // The trackbar paints on its parent: the face of a control, whatever the page shows.
  SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
  auto* trackbar = new CSliderTrackbar;
  // In design mode the trackbar stays enabled whatever m_bEnabled says, since a disabled one would
  // be drawn greyed.
  if (!trackbar->Create(this, !m_bDesignMode && !m_bEnabled)) {
    delete trackbar;
    return false;
  }
  // A weak reference: as a child the trackbar belongs to this window, and the reference turns null
  // once it is destroyed. That is why the handlers fetch and test it each time.
  m_pTrackbar = trackbar;
  // The size handler is bound only on the next line, so the first fit is done by hand.
  trackbar->SetSize(GetClientSize());
  Bind(wxEVT_SIZE, &CSliderWnd::OnSize, this);
  // Scroll events are command events and travel from the trackbar up to its parent, so they can be
  // caught here.
  for (const auto& type : kScrollEvents) Bind(type, &CSliderWnd::OnScroll, this);
  for (const auto& type : kMouseEvents)
    Bind(type, [this](wxMouseEvent& event) {
      if (m_bDesignMode)
        ForwardMouse(this, event);
      else
        event.Skip();
    });
  return true;
}

// A second call finds the reference null and does nothing, so this may be called before the
// destructor does so again.
void CSliderWnd::DestroyTrackbar() {
  if (CSliderTrackbar* trackbar = m_pTrackbar.get()) {
    trackbar->Hide();
    trackbar->Destroy();
  }
  m_pTrackbar = nullptr;
}

void CSliderWnd::DoAutoTab(bool forward) {
  // The Lua state comes from the owner; without one the request is dropped.
  if (m_pOwner) HostDoAutoTab(m_pOwner->GetLuaState(), forward ? 1 : 0);
}

void CSliderWnd::OnSize(wxSizeEvent& event) {
  event.Skip();
  if (CSliderTrackbar* trackbar = m_pTrackbar.get()) trackbar->SetSize(GetClientSize());
}

void CSliderWnd::OnScroll(wxScrollEvent& event) {
  CSliderTrackbar* trackbar = m_pTrackbar.get();
  // Events from other controls are ignored. The value is read from the trackbar, so the owner gets
  // what the control now holds.
  if (trackbar && m_pOwner && event.GetEventObject() == trackbar)
    m_pOwner->FirePosChange(trackbar->GetValue());
  event.Skip();
}

// Converts the position through screen coordinates. With this window at (100, 50) in the host and
// the trackbar filling it, a click at (7, 3) arrives as (107, 53).
void CSliderWnd::ForwardMouse(wxWindow* from, wxMouseEvent& event) {
  wxWindow* host = GetParent();
  if (!host) return;
  // A copy is changed, so the original keeps its position and source. The copy names the host as
  // its object and id, as if the host had received it directly.
  wxMouseEvent forwarded(event);
  forwarded.SetPosition(host->ScreenToClient(from->ClientToScreen(event.GetPosition())));
  forwarded.SetEventObject(host);
  forwarded.SetId(host->GetId());
  host->GetEventHandler()->ProcessEvent(forwarded);
}
