/*
 * Places two measuring bands and a corner square around the design view, paints ticks and
 * guideline markers on them, and turns mouse input there into guideline edits on the global
 * document. Attach must come first; from then on the ruler windows and a handler pushed onto the
 * view send events here in the coordinates of the view's parent, and Detach undoes this while the
 * view still exists. Subtracting the band thickness and the page origin from such a point gives a
 * page position. A press picks the mode (create, move or ignore), motion asks the document for a
 * preview, and the release commits the change. Repainting reads the guidelines back from the
 * document.
 */
#include "shell/DesignRulers.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/window.h>

#include <cstdlib>

#include "document/DesignDoc.h"
#include "objects/ObjectDrawing.h"
#include "platform/framework/Prompt.h"
#include "shell/DesignView.h"

namespace {

// Attach measures a digit in this font to set the band thickness and PaintRuler draws its labels
// with it, so both must keep using the same font.
wxFont RulerFont() {
  wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  font.SetPointSize(6);
  return font;
}

// Local ids of the ruler menus (the command numbers lie beyond the toolkit's id range).
int LocalId(int command) { return command - 33000; }

}  // namespace

// The view's motion reaches the rulers before the view handles it.
class CDesignRulers::CInputHandler : public wxEvtHandler {
 public:
  explicit CInputHandler(CDesignRulers& rulers) : m_rulers(rulers) {
    Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
      m_rulers.OnMouseMove(m_rulers.WindowRelative(e.GetPosition()));
      // Without Skip the view would get no motion events, since this handler sits in front of it.
      e.Skip();
    });
  }
  void OnAreaSize(wxSizeEvent& e) {
    m_rulers.LayoutWindows();
    e.Skip();
  }

 private:
  CDesignRulers& m_rulers;
};

// One ruler band (or the corner square when both flags are false).
class CDesignRulers::CRulerWindow : public wxWindow {
 public:
  CRulerWindow(wxWindow* parent, CDesignRulers& rulers, bool horizontal, const char* name)
      : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE, name),
        m_rulers(rulers),
        m_bHorizontal(horizontal) {
    // The paint handler fills the whole band itself, so the toolkit need not erase first, which
    // would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
      wxPaintDC dc(this);
      const wxSize size = GetClientSize();
      m_rulers.PaintRuler(dc, m_bHorizontal, m_bHorizontal ? size.x : size.y);
    });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
      if (CDesignView* view = m_rulers.GetView()) view->SetFocus();
      m_rulers.OnButtonDown(Relative(e), e.ShiftDown());
      // The capture keeps motion and the release coming to this ruler once the pointer has left
      // the band for the page. It is taken only if OnButtonDown began a drag, so not for a locked
      // guideline.
      if (m_rulers.IsDragging() && !HasCapture()) CaptureMouse();
    });
    Bind(wxEVT_MOTION, [this](wxMouseEvent& e) { m_rulers.OnMouseMove(Relative(e)); });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
      m_rulers.OnButtonUp(Relative(e), e.ShiftDown());
      if (!m_rulers.IsDragging() && HasCapture()) ReleaseMouse();
    });
    // Handled without Skip, so the press goes no further; the menu opens on the release.
    Bind(wxEVT_RIGHT_DOWN, [](wxMouseEvent&) {});
    Bind(wxEVT_RIGHT_UP, [this](wxMouseEvent& e) {
      m_rulers.OnContextMenu(Relative(e), this, e.GetPosition());
      // A right click in the middle of a drag makes OnContextMenu cancel it, and the capture taken
      // on the left press has to be given back here.
      if (!m_rulers.IsDragging() && HasCapture()) ReleaseMouse();
    });
    // The toolkit demands a handler for this event from a window that captures the mouse. The
    // capture is already gone, so there is only the drag state to reset.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_rulers.CancelDrag(); });
  }
  ~CRulerWindow() override {
    // The toolkit does not allow a window to be destroyed while it holds the capture, which can
    // happen when Detach runs during a drag.
    if (HasCapture()) ReleaseMouse();
  }

 private:
  // The area panel's coordinates are the window-relative ones.
  wxPoint Relative(const wxMouseEvent& e) const { return e.GetPosition() + GetPosition(); }

  CDesignRulers& m_rulers;
  bool m_bHorizontal;
};

CDesignRulers::CDesignRulers() = default;
wxWindow* CDesignRulers::GetTopRuler() const { return m_pTop; }
wxWindow* CDesignRulers::GetLeftRuler() const { return m_pLeft; }
// The pushed handler and the ruler windows hold references to this object, so they must go before
// it does. The view and its parent must still exist at this point, unless Detach has run already.
CDesignRulers::~CDesignRulers() { Detach(); }

// Fails without changes when a view is already attached, or when the view is null or has no
// parent. The parent becomes the area that the bands and the view share, and LayoutWindows places
// them all inside it.
bool CDesignRulers::Attach(CDesignView* view) {
  if (m_pView || !view || !view->GetParent()) return false;
  m_pView = view;
  wxWindow* area = view->GetParent();
  {
    wxClientDC dc(view);
    dc.SetFont(RulerFont());
    const int h = dc.GetTextExtent("1").y;
    // A text height of zero leaves the thickness as it was.
    if (h > 0) m_nThickness = ThicknessOfDigitHeight(h);
  }
  m_pTop = new CRulerWindow(area, *this, true, "HorizontalRuler");
  m_pLeft = new CRulerWindow(area, *this, false, "VerticalRuler");
  m_pCorner = new wxWindow(area, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE,
                           "RulerCorner");
  m_pCorner->SetBackgroundStyle(wxBG_STYLE_PAINT);
  m_pCorner->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
    wxPaintDC dc(m_pCorner);
    dc.SetPen(wxPen(kwobjects::ToWxColour(m_clrForeground), 1));
    dc.SetBrush(wxBrush(kwobjects::ToWxColour(m_clrBackground)));
    dc.DrawRectangle(0, 0, m_nThickness, m_nThickness);
  });
  // One handler object has two roles: it hears the area's size events and stands in front of the
  // view's own handling. This object owns it; Detach deletes it.
  m_pHandler = new CInputHandler(*this);
  area->Bind(wxEVT_SIZE, &CInputHandler::OnAreaSize, m_pHandler);
  view->PushEventHandler(m_pHandler);
  LayoutWindows();
  return true;
}

void CDesignRulers::Detach() {
  if (!m_pView) return;
  // Unbind must name the same method and object as the Bind in Attach. A binding left behind would
  // call the handler after it is deleted below.
  m_pView->GetParent()->Unbind(wxEVT_SIZE, &CInputHandler::OnAreaSize, m_pHandler);
  // This takes the handler out of the view's chain without deleting it, so it must come before the
  // delete.
  m_pView->RemoveEventHandler(m_pHandler);
  // The ruler windows call back into this object: they go with it.
  for (wxWindow* w : {static_cast<wxWindow*>(m_pTop), static_cast<wxWindow*>(m_pLeft), m_pCorner})
    if (w) w->Destroy();
  m_pTop = m_pLeft = nullptr;
  m_pCorner = nullptr;
  delete m_pHandler;
  m_pHandler = nullptr;
  m_pView = nullptr;
}

// May be called before Attach: the flags are kept, LayoutWindows returns early, and the layout at
// the end of Attach applies them.
void CDesignRulers::SetVisible(bool horizontal, bool vertical) {
  m_bHorzShown = horizontal;
  m_bVertShown = vertical;
  LayoutWindows();
}

// Stores the values only; they show at the next paint, which RedrawFrame can request.
void CDesignRulers::SetColors(uint32_t background, uint32_t foreground, uint32_t markers) {
  m_clrBackground = background;
  m_clrForeground = foreground;
  m_clrMarkers = markers;
}

void CDesignRulers::RedrawFrame() {
  if (m_pTop && m_bHorzShown) m_pTop->Refresh(false);
  if (m_pLeft && m_bVertShown) m_pLeft->Refresh(false);
  if (m_pCorner && IsVisible()) m_pCorner->Refresh(false);
}

void CDesignRulers::LayoutWindows() {
  if (!m_pView) return;
  const wxSize area = m_pView->GetParent()->GetClientSize();
  // A hidden ruler gives its strip to the view. With thickness 20, both rulers shown and an area
  // of 800 by 600, the view gets 780 by 580 at (20, 20); with the left ruler hidden it gets 800 by
  // 580 at (0, 20).
  const int tx = m_bVertShown ? m_nThickness : 0, ty = m_bHorzShown ? m_nThickness : 0;
  m_pTop->Show(m_bHorzShown);
  m_pLeft->Show(m_bVertShown);
  m_pCorner->Show(m_bHorzShown || m_bVertShown);
  m_pCorner->SetSize(0, 0, std::max(tx, ty), std::max(tx, ty));
  // The sizes are clamped at 0 because an area smaller than the band would give negative ones, and
  // the toolkit reads -1 as a default rather than a size.
  m_pTop->SetSize(tx, 0, std::max(0, area.x - tx), m_nThickness);
  m_pLeft->SetSize(0, ty, m_nThickness, std::max(0, area.y - ty));
  m_pView->SetSize(tx, ty, std::max(0, area.x - tx), std::max(0, area.y - ty));
}

// Takes the place of the page's zero point in the view's client coordinates. The top ruler starts
// at the same x as the view and the left one at the same y, so PaintRuler can use the origin
// directly as a distance along the band.
void CDesignRulers::SetPageOrigin(wxPoint clientOrigin) {
  if (clientOrigin.x == m_originX && clientOrigin.y == m_originY) return;
  m_originX = clientOrigin.x;
  m_originY = clientOrigin.y;
  RedrawFrame();
}

void CDesignRulers::ShowPointer(int x, int y) {
  const int oldX = m_pointerX, oldY = m_pointerY;
  const bool was = m_bPointerDrawn;
  m_pointerX = x;
  m_pointerY = y;
  m_bPointerDrawn = true;
  if (!m_pView) return;
  // Only the old and the new line strips are painted again.
  if (m_pTop && m_bHorzShown) {
    // The strip is three pixels wide around the one-pixel line: a pointer going from 50 to 60
    // repaints 49 to 51 and 59 to 61.
    if (was) m_pTop->RefreshRect(wxRect(oldX - 1, 0, 3, m_nThickness), false);
    m_pTop->RefreshRect(wxRect(x - 1, 0, 3, m_nThickness), false);
  }
  if (m_pLeft && m_bVertShown) {
    if (was) m_pLeft->RefreshRect(wxRect(0, oldY - 1, m_nThickness, 3), false);
    m_pLeft->RefreshRect(wxRect(0, y - 1, m_nThickness, 3), false);
  }
}

wxSize CDesignRulers::ViewClientSize() const {
  return m_pView ? m_pView->GetClientSize() : wxSize(0, 0);
}

// Shifts a point from the view's client area to the area panel, past the rulers that are shown.
// OnMouseMove takes the same amounts off again for ShowPointer: with both shown at thickness 20,
// (5, 7) becomes (25, 27) and then (5, 7) again.
wxPoint CDesignRulers::WindowRelative(wxPoint client) const {
  return {client.x + (m_bVertShown ? m_nThickness : 0), client.y + (m_bHorzShown ? m_nThickness : 0)};
}

// Also false when there is no document, so callers may use g_pDesignDoc after a true result.
bool CDesignRulers::GuidesVisible() const {
  return g_pDesignDoc && g_pDesignDoc->m_preferences.GuidelinesVisible != 0;
}

// ---- Hit tests ----

std::optional<CDesignRulers::SRulerHit> CDesignRulers::HitTestRuler(wxPoint p) const {
  if (!IsVisible()) return std::nullopt;
  const int T = m_nThickness;
  // While an existing guideline is moved, the move band's limits stand in for the ruler's own
  // thickness.
  const int top = m_bMovingExisting ? m_moveBandTop : 0;
  const int bottom = m_bMovingExisting ? m_moveBandBottom : T;
  // Ruler 0 is the top one and 1 the left one. With thickness 20 and origin 10, the point (130, 5)
  // is position 100 on ruler 0. The top band is tested first, so a point in the corner counts as
  // the top ruler.
  if (p.y >= top && p.y < bottom) return SRulerHit{0, p.x - T - m_originX};
  if (p.x >= top && p.x < bottom) return SRulerHit{1, p.y - T - m_originY};
  return std::nullopt;
}

std::optional<CDesignRulers::SGuidelineHit> CDesignRulers::FindGuidelineNear(wxPoint p) const {
  if (!IsVisible() || !g_pDesignDoc) return std::nullopt;
  const CKivraMenuPage* page = g_pDesignDoc->GetCurrentPage();
  if (!page) return std::nullopt;
  const CQXGuidelineManager* project = &g_pDesignDoc->m_projectInfo.Guidelines;
  const int T = m_nThickness;
  auto find = [&](int32_t position, bool xAxis, int code) -> std::optional<SGuidelineHit> {
    int32_t distance = 0;
    bool second = false;
    // The page's guidelines are passed first and the project's second, so the flag set here
    // becomes the hit's project flag.
    const int32_t g = FindNearestGuidelineOfTwo(&page->Guidelines, project, position, xAxis,
                                                false, m_markerHalfWidth, distance, second);
    if (g == CQXGuidelineManager::kNone) return std::nullopt;
    return SGuidelineHit{code, g, second};
  };
  // Code 0 stands for a guideline at an x position, marked on the top ruler, and code 1 for one at
  // a y position. Both ends of the marker band count as inside.
  if (p.y >= m_markerBandTop && p.y <= m_markerBandBottom) return find(p.x - T - m_originX, true, 0);
  if (p.x >= m_markerBandTop && p.x <= m_markerBandBottom) return find(p.y - T - m_originY, false, 1);
  return std::nullopt;
}

// Gives the position for a new guideline dragged out of a ruler onto the page. The line lies
// parallel to the ruler it came from, so a drag from the top ruler yields a y position and one
// from the left an x position; callers pass the axis flag as m_pressedRuler != 0 to match.
std::optional<int32_t> CDesignRulers::HitTestView(wxPoint p) const {
  if (!IsVisible()) return std::nullopt;
  const int T = m_nThickness;
  const wxSize client = ViewClientSize();
  if (m_pressedRuler == 0) {
    if (p.y > T && p.y < T + client.y) return p.y - m_originY - T;
  } else if (p.x > T && p.x < T + client.x) {
    return p.x - m_originX - T;
  }
  return std::nullopt;
}

// Gives the new position of an existing guideline, which keeps its axis: code 0 yields x as long
// as the pointer's y is between the move band and the view's bottom edge. Outside that range there
// is no position, and OnButtonUp then removes the guideline.
std::optional<int32_t> CDesignRulers::HitTestPage(wxPoint p) const {
  if (!IsVisible()) return std::nullopt;
  const int T = m_nThickness;
  const wxSize client = ViewClientSize();
  if (m_guidelineCode == 0) {
    if (p.y >= m_moveBandTop && p.y <= T + client.y) return p.x - m_originX - T;
  } else if (p.x >= m_moveBandTop && p.x <= T + client.x) {
    return p.y - m_originY - T;
  }
  return std::nullopt;
}

// ---- Input ----

void CDesignRulers::CancelDrag() {
  if (g_pDesignDoc && (m_bDragging || m_bMovingExisting)) g_pDesignDoc->CancelGuidelineDrag();
  m_bDragging = m_bMovingExisting = false;
}

void CDesignRulers::OnButtonDown(wxPoint p, bool) {
  // The move flag must be cleared before HitTestRuler runs, since it changes the band that is
  // tested.
  m_bIgnorePress = m_bMovingExisting = false;
  if (!GuidesVisible()) return;
  const auto hit = HitTestRuler(p);
  if (!hit) return;
  m_pressedRuler = hit->ruler;
  m_pressPosition = hit->position;
  if (const auto g = FindGuidelineNear(p)) {
    m_guidelineCode = g->code;
    m_guidelinePosition = g->position;
    m_bGuidelineIsProject = g->project;
    // A locked guideline cannot be dragged, and the press must not create a new one over it
    // either, so the matching release is swallowed too.
    if (g_pDesignDoc->IsGuidelineLockedAt(g->position, g->code == 0, g->project))
      m_bIgnorePress = true;
    else
      m_bMovingExisting = true;
  }
  if (!m_bIgnorePress) {
    // Set for moves as well as for new guidelines; the shared clean-up at the end of OnButtonUp
    // depends on it.
    m_bDragging = true;
    g_pDesignDoc->m_guidelineDragPos = CQXGuidelineManager::kNone;
  }
}

void CDesignRulers::OnMouseMove(wxPoint p) {
  // Events that repeat the last position do not repaint the pointer line. A running drag is still
  // processed below.
  if (p != m_lastMouse) {
    m_lastMouse = p;
    ShowPointer(p.x - (m_bVertShown ? m_nThickness : 0), p.y - (m_bHorzShown ? m_nThickness : 0));
  }
  if (!m_bDragging || !g_pDesignDoc) return;
  CDesignDoc& doc = *g_pDesignDoc;
  if (m_bIgnorePress) {
    m_bIgnorePress = false;
    return;
  }
  if (m_bMovingExisting) {
    const bool xAxis = m_guidelineCode == 0;
    // On the page the document previews the new position. Off it the guideline is only
    // highlighted, as releasing there removes it.
    if (const auto pos = HitTestPage(p))
      doc.BeginGuidelineMove(m_guidelinePosition, *pos, xAxis, m_bGuidelineIsProject);
    else
      doc.HighlightGuideline(m_guidelinePosition, xAxis, m_bGuidelineIsProject);
    return;
  }
  if (const auto hit = HitTestRuler(p)) {
    // The preview along the pressed ruler starts 8 units from the press: pressed at 100, it shows
    // nothing at 107 and appears at 108. The threshold concerns the preview alone; a plain click
    // still adds a guideline on release.
    if (hit->ruler == m_pressedRuler && std::abs(hit->position - m_pressPosition) >= 8)
      doc.BeginGuidelineCreate(hit->position, m_pressedRuler == 0, false);
    else
      doc.CancelGuidelineDrag();
  } else if (const auto pos = HitTestView(p)) {
    doc.BeginGuidelineCreate(*pos, m_pressedRuler != 0, false);
  } else {
    doc.CancelGuidelineDrag();
  }
}

void CDesignRulers::OnButtonUp(wxPoint p, bool shift) {
  // A right click has cancelled the drag while the left button was down, and this is that button's
  // release.
  if (m_bIgnoreNextRelease) {
    m_bIgnoreNextRelease = false;
    return;
  }
  if (m_bIgnorePress) {
    m_bIgnorePress = false;
    return;
  }
  if (!g_pDesignDoc) return;
  CDesignDoc& doc = *g_pDesignDoc;
  if (m_bMovingExisting) {
    const bool xAxis = m_guidelineCode == 0;
    if (const auto pos = HitTestPage(p))
      doc.MoveGuideline(m_guidelinePosition, *pos, xAxis, m_bGuidelineIsProject, shift, true, -1);
    else
      doc.RemoveGuideline(m_guidelinePosition, xAxis, m_bGuidelineIsProject, true, -1);
    m_bMovingExisting = false;
  } else if (m_bDragging) {
    const auto hit = HitTestRuler(p);
    if (hit && hit->ruler == m_pressedRuler) {
      // The fourth argument is the project flag, so Shift makes a project guideline and a plain
      // release a page one. A release over the other ruler adds nothing.
      doc.AddGuideline(hit->position, m_pressedRuler == 0, 0, shift, true, -1);
    } else if (!hit) {
      if (const auto pos = HitTestView(p))
        doc.AddGuideline(*pos, m_pressedRuler != 0, 0, shift, true, -1);
    }
  }
  if (m_bDragging) {
    // Ends the preview after the change is committed, for moves and new guidelines alike.
    doc.CancelGuidelineDrag();
    m_bDragging = false;
  }
}

void CDesignRulers::OnContextMenu(wxPoint p, wxWindow* menuWindow, wxPoint menuPoint) {
  if (m_bDragging || m_bMovingExisting) {
    CancelDrag();
    m_bIgnoreNextRelease = true;
    return;
  }
  if (!HitTestRuler(p) || !menuWindow) return;
  wxMenu menu;
  // The commands for an existing guideline are offered only while guidelines are shown; otherwise
  // a hidden marker under the pointer could be deleted unseen.
  if (FindGuidelineNear(p) && GuidesVisible()) {
    menu.Append(LocalId(kCmdDelete), "&Delete");
    menu.Append(LocalId(kCmdDeleteAll), "Delete &All");
    menu.AppendSeparator();
    menu.Append(LocalId(kCmdProperties), "&Properties...");
  } else {
    menu.Append(LocalId(kCmdAddGuideline), "&Add Guideline...");
    menu.AppendCheckItem(LocalId(kCmdViewGuidelines), "&View Guidelines")->Check(GuidesVisible());
  }
  const int chosen = menuWindow->GetPopupMenuSelectionFromUser(menu, menuPoint);
  // The call above waits until the menu closes and gives wxID_NONE if nothing was chosen. Adding
  // 33000 undoes LocalId.
  if (chosen != wxID_NONE) RunMenuCommand(chosen + 33000, p);
}

void CDesignRulers::RunMenuCommand(int command, wxPoint p) {
  if (!g_pDesignDoc) return;
  CDesignDoc& doc = *g_pDesignDoc;
  CAppPreferences& prefs = doc.m_preferences;
  // The marker is looked up again from the click point and may be empty, so the commands that need
  // it test it first.
  const auto marker = FindGuidelineNear(p);
  switch (command) {
    case kCmdAddGuideline: {
      const auto hit = HitTestRuler(p);
      if (!hit || !m_guidelineDialog) return;
      SGuidelineEdit edit{true, hit->ruler == 0, hit->position, false, 0};
      if (!m_guidelineDialog(edit)) return;
      prefs.GuidelinesVisible = 1;
      // Stays null when the position is free on both the page and the project, and then no
      // question is asked. The page is checked first, so its wording wins if both have a guideline
      // there.
      const char* question = nullptr;
      if (doc.GuidelineExistsAt(edit.position, edit.xAxis, false))
        question = "A guideline already exists at that location.\r\n\r\nDo you want to replace it?";
      else if (doc.GuidelineExistsAt(edit.position, edit.xAxis, true))
        question = "A project guideline already exists at that location.\r\n\r\nDo you want to "
                   "replace it?";
      if (question &&
          platform::ShowMessageBox(question, platform::MessageButtons::YesNo,
                                   platform::MessageIcon::Question, "Replace Existing Guideline?") !=
              platform::MessageAnswer::Yes)
        return;
      doc.AddGuideline(edit.position, edit.xAxis, edit.locked, edit.project, true, -1);
      break;
    }
    case kCmdDelete:
      if (marker) doc.RemoveGuideline(marker->position, marker->code == 0, marker->project, true, -1);
      break;
    case kCmdProperties: {
      if (!marker || !m_guidelineDialog) return;
      const bool xAxis = marker->code == 0;
      const uint32_t locked = doc.IsGuidelineLockedAt(marker->position, xAxis, marker->project);
      SGuidelineEdit edit{false, xAxis, marker->position, marker->project, locked};
      if (!m_guidelineDialog(edit)) return;
      // Closing the dialog with nothing changed leaves the document alone.
      if (edit.position != marker->position || edit.project != marker->project ||
          edit.locked != locked)
        doc.EditGuideline(marker->position, edit.position, locked, edit.locked, marker->project,
                          edit.project, xAxis, true, -1);
      break;
    }
    case kCmdDeleteAll:
      // Clears just the axis of the marker that was clicked.
      if (marker) doc.RemoveAllGuidelines(marker->code == 0, true, -1);
      break;
    case kCmdViewGuidelines:
      prefs.GuidelinesVisible = prefs.GuidelinesVisible ? 0 : 1;
      doc.SetModifiedFlag();
      doc.Frame().InvalidateMainWindow(true);
      break;
    default:
      break;
  }
  RedrawFrame();
}

// ---- Painting ----

std::vector<CDesignRulers::STick> CDesignRulers::MajorTicks(int length, int origin) const {
  std::vector<STick> ticks;
  // The first loop runs up from the origin and the second back towards the band's start, with
  // negative labels. With origin 130, length 250 and a step of 100 they give 130 labelled 0, 230
  // labelled 100 and 30 labelled -100. The step must be positive or the loops would not end.
  for (int x = origin, n = 0; x < length; x += m_nMajor, n += m_nMajor) ticks.push_back({x, n});
  for (int x = origin - m_nMajor, n = -m_nMajor; x > 0; x -= m_nMajor, n -= m_nMajor)
    ticks.push_back({x, n});
  return ticks;
}

void CDesignRulers::DrawGuidelineMarker(wxDC& dc, int32_t position, bool horizontal) const {
  const int T = m_nThickness;
  const int c = position + (horizontal ? m_originX : m_originY);
  // A small pentagon with its tip on the ruler's inner edge. With thickness 20 and a centre of 130
  // the tip is at (130, 19) and the body spans 126 to 134 in rows 13 to 15. The left ruler swaps x
  // and y.
  wxPoint shape[5] = {{c, T - 1}, {c - 4, T - 5}, {c - 4, T - 7}, {c + 4, T - 7}, {c + 4, T - 5}};
  if (!horizontal)
    for (wxPoint& pt : shape) pt = wxPoint(pt.y, pt.x);
  dc.SetPen(wxPen(kwobjects::ToWxColour(0x5C5C5C), 1));
  dc.SetBrush(wxBrush(kwobjects::ToWxColour(m_clrBackground)));
  dc.DrawPolygon(5, shape);
}

// Paints in layers, each over the last: background, tracker spans, ticks with labels, guideline
// markers, pointer line.
void CDesignRulers::PaintRuler(wxDC& dc, bool horizontal, int length) const {
  const int T = m_nThickness;
  const int origin = horizontal ? m_originX : m_originY;
  // Along and across the ruler, turned for the left one.
  auto line = [&](int a1, int c1, int a2, int c2) {
    horizontal ? dc.DrawLine(a1, c1, a2, c2) : dc.DrawLine(c1, a1, c2, a2);
  };
  auto rect = [&](int a, int c, int along, int across) {
    horizontal ? dc.DrawRectangle(a, c, along, across) : dc.DrawRectangle(c, a, across, along);
  };
  const wxColour fg = kwobjects::ToWxColour(m_clrForeground), bg = kwobjects::ToWxColour(m_clrBackground);
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(bg));
  rect(0, 0, length, T);
  dc.SetPen(wxPen(fg, 1));
  line(0, T - 1, length, T - 1);

  dc.SetPen(wxPen(kwobjects::ToWxColour(m_clrMarkers), 1));
  dc.SetBrush(wxBrush(kwobjects::ToWxColour(m_clrMarkers)));
  for (const STrackerRect& m : m_markers) {
    const int a1 = (horizontal ? m.left : m.top) + origin;
    const int a2 = (horizontal ? m.right : m.bottom) + origin;
    // The span covers rows T - 6 to T - 2 and so leaves the edge line at T - 1 visible. A
    // rectangle from 40 to 90 with origin 30 is drawn from 70, 50 long.
    rect(a1, T - 6, a2 - a1, 5);
  }

  dc.SetPen(wxPen(fg, 1));
  dc.SetFont(RulerFont());
  dc.SetTextForeground(fg);
  dc.SetTextBackground(bg);
  // Labels fill their own background, so they stay readable where they cross a tracker span.
  dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
  const int textHeight = dc.GetTextExtent("1").y;
  for (const STick& tick : MajorTicks(length, origin)) {
    line(tick.pos, 0, tick.pos, T);
    const wxString label = wxString::Format("%d", tick.label);
    if (horizontal) {
      dc.DrawText(label, tick.pos + 2, (T - textHeight) / 2);
    } else {
      // Turned labels read upwards, centred across the band.
      const int w = dc.GetTextExtent(label).x;
      // Text turned by 90 degrees runs upwards from its anchor, so the anchor is moved down by the
      // label's width: for a tick at 100 and a width of 12 it starts at 114 and ends at 102, just
      // past the tick.
      dc.DrawRotatedText(label, (T - textHeight) / 2, tick.pos + 2 + w, 90);
    }
  }
  // The lower limit of 1 matters when there are more divisions than pixels in a major step: 5 / 10
  // gives 0, and the loops below would never advance.
  const int minor = std::max(1, m_nMajor / m_nMinorDivisions);
  for (int a = origin; a < length; a += minor) line(a, T - 3, a, T);
  for (int a = origin - minor; a > 0; a -= minor) line(a, T - 3, a, T);

  if (GuidesVisible())
    if (const CKivraMenuPage* page = g_pDesignDoc->GetCurrentPage()) {
      const auto& pageList = horizontal ? page->Guidelines.XGuidelines : page->Guidelines.YGuidelines;
      const CQXGuidelineManager& project = g_pDesignDoc->m_projectInfo.Guidelines;
      const auto& projectList = horizontal ? project.XGuidelines : project.YGuidelines;
      for (const auto& g : pageList) DrawGuidelineMarker(dc, g->Position, horizontal);
      for (const auto& g : projectList) DrawGuidelineMarker(dc, g->Position, horizontal);
    }

  // Nothing is drawn until ShowPointer has supplied a first position.
  if (m_bPointerDrawn) {
    dc.SetPen(wxPen(fg, 1));
    const int a = horizontal ? m_pointerX : m_pointerY;
    line(a, 0, a, T);
  }
}
