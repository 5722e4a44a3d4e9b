/*
 * Implements a picture button, a push button with an arrow strip, and a toggle button. For the
 * picture button, mouse and timer events go to CImageHoverStates, which changes the state and
 * returns an Effect; Apply then carries it out on the timer, the window and the click. Its
 * painting stacks a background kept from the first successful capture, the state's picture and an
 * optional keyboard mark. The arrow button keeps its own pressed and hot flags, holds the mouse
 * while pressed and paints through the native renderer.
 */
#include "foundation/HoverButton.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include <algorithm>

#include "foundation/OffscreenDC.h"
#include "foundation/OwnerDrawnButton.h"

// A disabled button (state 3) stays disabled whatever the mouse does: only the owner leaves
// that state.
CImageHoverStates::Effect CImageHoverStates::MouseMove() {
  Effect e;
  if (m_nState == kNormal) {
    m_nState = kHover;
    e.repaint = true;
    // The timer may still run from an earlier hover, since a release returns to normal without
    // stopping it; the flag prevents a second start.
    if (!m_bTimerRunning) e.startTimer = m_bTimerRunning = true;
  }
  return e;
}

CImageHoverStates::Effect CImageHoverStates::Timer(bool cursorInside, bool leftDown) {
  Effect e;
  // This poll is what ends a hover, as no leave event is bound. It also drops a pressed look when
  // the cursor is dragged outside, and stops the timer even for a disabled button.
  if (!cursorInside) {
    e.killTimer = true;
    m_bTimerRunning = false;
    if (m_nState != kDisabled && m_nState != kNormal) {
      m_nState = kNormal;
      e.repaint = true;
    }
  } else if (leftDown && m_nState != kPressed && m_nState != kDisabled) {
    m_nState = kPressed;
    e.repaint = true;
  }
  return e;
}

CImageHoverStates::Effect CImageHoverStates::LeftDown() {
  Effect e;
  if (m_nState != kPressed && m_nState != kDisabled) {
    m_nState = kPressed;
    e.repaint = true;
  }
  return e;
}

CImageHoverStates::Effect CImageHoverStates::LeftUp(bool cursorInside) {
  Effect e;
  if (m_nState == kDisabled) return e;
  // Normal even with the cursor still inside; the next mouse move brings the hover back.
  m_nState = kNormal;
  e.repaint = true;
  e.click = cursorInside;
  return e;
}

CImageHoverButton::CImageHoverButton(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                     const wxSize& size) {
  Create(parent, id, pos, size);
}

CImageHoverButton::~CImageHoverButton() { m_timer.Stop(); }

bool CImageHoverButton::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                               const wxSize& size) {
  // The toolkit erases nothing before a paint with this style, so OnPaint has to supply the
  // background itself.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  if (!wxControl::Create(parent, id, pos, size, wxBORDER_NONE)) return false;
  Bind(wxEVT_PAINT, &CImageHoverButton::OnPaint, this);
  Bind(wxEVT_MOTION, &CImageHoverButton::OnMotion, this);
  Bind(wxEVT_ENTER_WINDOW, &CImageHoverButton::OnMotion, this);
  Bind(wxEVT_TIMER, &CImageHoverButton::OnTimer, this);
  Bind(wxEVT_LEFT_DOWN, &CImageHoverButton::OnLeftDown, this);
  // The second press of a quick pair arrives as a double click, not as a left down; without this
  // it would not show as pressed at once.
  Bind(wxEVT_LEFT_DCLICK, &CImageHoverButton::OnLeftDown, this);
  Bind(wxEVT_LEFT_UP, &CImageHoverButton::OnLeftUp, this);
  Bind(wxEVT_SET_CURSOR, &CImageHoverButton::OnSetCursor, this);
  return true;
}

// Sets the state directly, past the transition rules, so it can enter and leave the disabled
// state. The timer is left as it is.
void CImageHoverButton::SetState(int state) {
  m_states.m_nState = state;
  Refresh();
}

void CImageHoverButton::Apply(const CImageHoverStates::Effect& effect) {
  if (effect.startTimer) m_timer.Start(30);
  if (effect.killTimer) m_timer.Stop();
  if (effect.repaint) Refresh();
  // The click goes last, so its handler finds the timer and the state already settled.
  if (effect.click) {
    wxCommandEvent click(wxEVT_BUTTON, GetId());
    click.SetEventObject(this);
    ProcessWindowEvent(click);
  }
}

bool CImageHoverButton::CursorInside() const {
  return wxRect(GetClientSize()).Contains(ScreenToClient(wxGetMousePosition()));
}

void CImageHoverButton::OnPaint(wxPaintEvent&) {
  wxPaintDC paintDC(this);
  const wxRect rect = GetRect();  // in the parent's client coordinates
  // The button takes the size of its normal picture. Once the sizes match this branch is passed
  // over, which ends the extra repaints.
  if (!m_normal.IsEmpty() && (static_cast<int>(m_normal.m_nWidth) != rect.width ||
                              static_cast<int>(m_normal.m_nHeight) != rect.height)) {
    SetSize(static_cast<int>(m_normal.m_nWidth), static_cast<int>(m_normal.m_nHeight));
    Refresh();
  }
  // Captured once and then reused: while the copy is not empty, a later move or a new owner
  // background does not change it.
  if (m_capturedBackground.IsEmpty()) {
    if (m_pOwnerBackground && !m_pOwnerBackground->IsEmpty()) {
      // Without memory for the copy it stays empty and the next paint tries again.
      if (m_capturedBackground.CopyFrom(*m_pOwnerBackground) == KITERR_NONE)
        m_capturedBackground.Crop({rect.x, rect.y, rect.x + rect.width, rect.y + rect.height});
    } else if (GetParent()) {
      // The parent's pixels cannot be read back here: its background colour stands in.
      const wxColour c = GetParent()->GetBackgroundColour();
      if (m_capturedBackground.Allocate(std::max(1, rect.width), std::max(1, rect.height), 24) == 0)
        m_capturedBackground.Fill(CRasterImage::MakeColour(c.Red(), c.Green(), c.Blue()));
    }
  }
  COffscreenDC dc(paintDC);
  if (!m_capturedBackground.IsEmpty()) m_capturedBackground.Draw(dc, 0, 0);
  // The order must match the state numbers, which index this array. A state without a picture
  // shows the background alone, with no fallback to the normal one.
  const CRasterImage* pictures[] = {&m_normal, &m_hover, &m_pressed, &m_disabled};
  const int state = m_states.m_nState;
  if (state >= 0 && state <= 3 && !pictures[state]->IsEmpty()) pictures[state]->Draw(dc, 0, 0);
  if (m_bKeyboardMark) {
    // Dark and light together, so that it shows on any picture.
    const wxSize size = GetClientSize();
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(*wxWHITE, 1));
    dc.DrawRectangle(1, 1, size.x - 2, size.y - 2);
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT), 2));
    dc.DrawRectangle(2, 2, size.x - 3, size.y - 3);
  }
}

void CImageHoverButton::SetKeyboardMark(bool shown) {
  if (m_bKeyboardMark == shown) return;
  m_bKeyboardMark = shown;
  Refresh();
}

void CImageHoverButton::OnMotion(wxMouseEvent& event) {
  Apply(m_states.MouseMove());
  event.Skip();
}

void CImageHoverButton::OnTimer(wxTimerEvent&) {
  Apply(m_states.Timer(CursorInside(), wxGetMouseState().LeftIsDown()));
}

void CImageHoverButton::OnLeftDown(wxMouseEvent&) { Apply(m_states.LeftDown()); }

void CImageHoverButton::OnLeftUp(wxMouseEvent& event) {
  Apply(m_states.LeftUp(wxRect(GetClientSize()).Contains(event.GetPosition())));
}

void CImageHoverButton::OnSetCursor(wxSetCursorEvent& event) {
  if (m_states.m_nState == CImageHoverStates::kDisabled) {
    event.Skip();
    return;
  }
  event.SetCursor(wxCursor(wxCURSOR_HAND));
}

// ---------------------------------------------------------------------------------------------

ArrowButtonLayout LayoutArrowButton(int height, int imageWidth, int textHeight) {
  // With height 24, image width 16 and text height 13, the image goes to (4, 4) and the text to
  // (24, 5).
  return {wxPoint((height - 16) / 2, 4), wxPoint(imageWidth + 8, (height - textHeight) / 2)};
}

CArrowButton::CArrowButton(wxWindow* parent, wxWindowID id, const wxString& label,
                           const wxPoint& pos, const wxSize& size) {
  Create(parent, id, label, pos, size);
}

bool CArrowButton::Create(wxWindow* parent, wxWindowID id, const wxString& label,
                          const wxPoint& pos, const wxSize& size) {
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  // The text and arrow are placed from the current size, so a resize must repaint everything, not
  // just the newly exposed part.
  if (!wxControl::Create(parent, id, pos, size, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE))
    return false;
  SetLabel(label);
  Bind(wxEVT_PAINT, &CArrowButton::OnPaint, this);
  Bind(wxEVT_LEFT_DOWN, &CArrowButton::OnMouse, this);
  Bind(wxEVT_LEFT_UP, &CArrowButton::OnMouse, this);
  Bind(wxEVT_ENTER_WINDOW, &CArrowButton::OnMouse, this);
  Bind(wxEVT_LEAVE_WINDOW, &CArrowButton::OnMouse, this);
  // The toolkit requires this handler of a window that captures the mouse. The press is dropped
  // without a click, as its release may never arrive here.
  Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
    m_bPressed = false;
    Refresh();
  });
  Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& e) {
    e.Skip();
    // A window must not be destroyed while it holds the capture. Destroy events of child windows
    // can arrive here too, hence the comparison.
    if (e.GetWindow() == this && HasCapture()) ReleaseMouse();
  });
  return true;
}

wxSize CArrowButton::DoGetBestSize() const {
  wxClientDC dc(const_cast<CArrowButton*>(this));
  dc.SetFont(GetFont());
  const wxSize text = dc.GetTextExtent(GetLabel());
  // A text of 50 by 13 with a strip of 16 gives 50 + 16 + 8 + 16 + 8 = 98 by 24, the least height.
  return wxSize(text.x + 16 + 8 + m_nStripWidth + 8, std::max(24, text.y + 10));
}

void CArrowButton::OnMouse(wxMouseEvent& event) {
  const wxEventType type = event.GetEventType();
  if (type == wxEVT_LEFT_DOWN) {
    m_bPressed = true;
    // With the capture the release arrives even outside the button, so the pressed flag cannot
    // stick.
    if (!HasCapture()) CaptureMouse();
  } else if (type == wxEVT_LEFT_UP && m_bPressed) {
    m_bPressed = false;
    // Released before the click is sent, so that a handler opening a dialog does not run with the
    // mouse held.
    if (HasCapture()) ReleaseMouse();
    if (wxRect(GetClientSize()).Contains(event.GetPosition())) {
      wxCommandEvent click(wxEVT_BUTTON, GetId());
      click.SetEventObject(this);
      ProcessWindowEvent(click);
    }
  } else if (type == wxEVT_ENTER_WINDOW) {
    m_bHot = true;
  } else if (type == wxEVT_LEAVE_WINDOW) {
    m_bHot = false;
  }
  // Runs after the click handler has returned, so that handler must not delete the button
  // directly.
  Refresh();
  event.Skip();
}

void CArrowButton::OnPaint(wxPaintEvent&) {
  wxPaintDC paintDC(this);
  COffscreenDC dc(paintDC);
  const wxRect item(GetClientSize());
  int flags = 0;
  if (m_bPressed) flags |= wxCONTROL_PRESSED;
  if (m_bHot) flags |= wxCONTROL_CURRENT;
  if (!IsEnabled()) flags |= wxCONTROL_DISABLED;
  // Shows wherever the native button leaves pixels uncovered, such as at rounded corners.
  dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
  dc.Clear();
  wxRendererNative::Get().DrawPushButton(this, dc, item, flags);
  dc.SetFont(GetFont());
  const int textHeight = dc.GetTextExtent("ABC123").y;
  const int imageWidth = m_image.IsOk() ? m_image.GetWidth() : 0;
  const ArrowButtonLayout layout = LayoutArrowButton(item.height, imageWidth, textHeight);
  if (m_image.IsOk())
    dc.DrawBitmap(IsEnabled() ? m_image : m_image.ConvertToDisabled(), layout.image, true);
  dc.SetTextForeground(IsEnabled() ? GetForegroundColour() : *wxLIGHT_GREY);
  dc.DrawText(GetLabel(), layout.text);
  dc.SetPen(*wxBLACK_PEN);
  for (const ArrowRow& r : ArrowRowsInStrip(item, m_nStripWidth, m_bDownArrow, m_bPressed))
    dc.DrawLine(r.x0, r.y, r.x1, r.y);
}

CToggleButton::CToggleButton(wxWindow* parent, wxWindowID id, const wxString& label,
                             const wxPoint& pos, const wxSize& size)
    : wxToggleButton(parent, id, label, pos, size) {
  // Without a Skip the event counts as handled, so the loss of focus does not reach the handlers
  // behind this one.
  Bind(wxEVT_KILL_FOCUS, [](wxFocusEvent&) {});
}
