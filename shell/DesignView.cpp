/*
 * Shows the current page of the global document, paints it and turns mouse, keyboard and file
 * drops into edits of its objects. A left press takes a snapshot of the objects, then starts an
 * object drag or a rubber band; moves feed the tracker, and the release, a cancel or a lost
 * capture ends it in one place per kind. Three coordinate systems meet here: client, view (client
 * plus scroll) and page (view minus page origin). Painting stores the page origin and the
 * selection counts in the document and the view, and the hit tests read them afterwards.
 */
#include "shell/DesignView.h"

#include <wx/dcclient.h>
#include <wx/dnd.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/settings.h>

#include <algorithm>
#include <cstdlib>

#include "document/DesignDoc.h"
#include "objects/ObjectDrawing.h"
#include "document/DesignPageAdapter.h"
#include "document/DocumentServices.h"
#include "document/ObjectGroupOps.h"
#include "foundation/KeptPicture.h"
#include "foundation/OffscreenDC.h"
#include "objects/DesignControlWindow.h"
#include "objects/DesignEditServices.h"
#include "objects/DesignObjectHelper.h"
#include "objects/KivraButtonObject.h"
#include "objects/KivraImageObject.h"
#include "objects/KivraTextObject.h"
#include "platform/framework/Prompt.h"
#include "foundation/Paths.h"
#include <wx/utils.h>
#include <wx/filefn.h>
#include "shell/CommandIds.h"
#include "shell/MainFrame.h"
#include "shell/StatusTextPane.h"

// Points to the view constructed last and is null once that view is destroyed. The view belongs to
// its parent window, so nothing may delete it through this pointer.
CDesignView* g_pDesignView = nullptr;

namespace {

// Splits the kinds for DrawPage's two passes over the page's own objects: these are drawn front to
// back of the list, DOT_FLASH in the later reverse pass. A kind that is neither in this set nor
// DOT_FLASH is not drawn by DrawPage.
bool IsDrawnFirst(int32_t kind) { return (kind >= 0 && kind <= 12 && kind != DOT_FLASH) || kind == DOT_PLUGIN; }
// Master page objects use a split of their own: these kinds are drawn in list order, then those of
// IsInheritedSecond in reverse order. A kind in neither set is left out when it is inherited, so a
// new kind must be added to one of them.
bool IsInheritedFirst(int32_t kind) {
  switch (kind) {
    case DOT_BUTTON: case DOT_LABEL: case DOT_PARAGRAPH: case DOT_IMAGE: case DOT_WEB:
    case DOT_HOTSPOT: case DOT_COMBOBOX: case DOT_PROGRESS: case DOT_TREE: case DOT_PLUGIN:
      return true;
    default:
      return false;
  }
}
bool IsInheritedSecond(int32_t kind) {
  return kind == DOT_FLASH || kind == DOT_INPUT || kind == DOT_LISTBOX || kind == DOT_VIDEO;
}

// The file name of the external button tool in the installation's Tools folder.
constexpr const char* kButtonToolName = "ButtonTool";
// How long the view rests after a paint before it paints again to make its objects' pictures.
constexpr int kPicturePaintDelayMs = 200;

// Does nothing without a main frame or without a pane of that id, so drags also work when the view
// stands alone.
void SetStatusPane(int id, const std::string& text) {
  if (!g_pMainFrame) return;
  if (CStatusTextPane* pane = g_pMainFrame->GetStatusPane(id)) {
    pane->Enable(true);
    pane->SetText(text);
  }
}

// A steady clock never goes back, so the drag time measured in EndObjectTrack cannot turn negative
// when the system time is changed.
int64_t SteadyMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

class CViewDropTarget : public wxFileDropTarget {
 public:
  explicit CViewDropTarget(CDesignView* view) : m_pView(view) {}
  bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& names) override {
    std::vector<std::string> paths;
    for (const wxString& n : names) paths.push_back(n.ToStdString(wxConvUTF8));
    m_pView->DropFiles(paths, wxPoint(x, y));
    // The drag source is told that the drop was refused whatever DropFiles achieved, so a source
    // offering a move gets no sign that its files were taken.
    return false;
  }

 private:
  CDesignView* m_pView;
};

// The view's area: the view and the ruler windows beside it.
class CDesignViewArea : public wxPanel {
 public:
  explicit CDesignViewArea(wxWindow* parent)
      : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE,
                "DesignViewArea") {}
};

}  // namespace

// Returns the area, not the view: the rulers are placed in the view's parent, so the view needs a
// panel that it shares with them. wxWidgets destroys the view with the area; callers reach the
// view through g_pDesignView.
wxWindow* CDesignView::CreateInArea(wxWindow* parent) {
  auto* area = new CDesignViewArea(parent);
  new CDesignView(area);
  return area;
}

CDesignView::CDesignView(wxWindow* area)
    : wxScrolledWindow(area, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                       wxHSCROLL | wxVSCROLL | wxBORDER_NONE | wxWANTS_CHARS, "DesignView"),
      m_clock(SteadyMilliseconds) {
  g_pDesignView = this;
  // Everything is painted into an offscreen buffer; the background is never erased.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  // Scrolling goes in steps of 10 pixels, while ScrollPosition reports pixels, not steps.
  SetScrollRate(10, 10);
  Bind(wxEVT_PAINT, &CDesignView::OnPaint, this);
  m_pictureTimer.SetOwner(this);
  // The timer's paint is marked before it is requested, so that OnPaint can tell it from an
  // ordinary one and does not start the timer again.
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
    m_bPicturePaint = true;
    Refresh();
  }, m_pictureTimer.GetId());
  Bind(wxEVT_SIZE, &CDesignView::OnSize, this);
  for (const auto type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_RIGHT_DOWN,
                          wxEVT_MOTION})
    Bind(type, &CDesignView::OnMouse, this);
  Bind(wxEVT_KEY_DOWN, &CDesignView::OnKey, this);
  Bind(wxEVT_KEY_UP, &CDesignView::OnKey, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &CDesignView::OnCaptureLost, this);
  // Shows the resize or move cursor over a selected, unlocked object. The primary selection is
  // asked first, so its handles win where selected objects overlap; it comes up a second time in
  // the list, which changes nothing. Skipping the event leaves the usual cursor.
  Bind(wxEVT_SET_CURSOR, [this](wxSetCursorEvent& e) {
    CDesignDoc* doc = g_pDesignDoc;
    const CKivraMenuPage* page = doc ? doc->GetCurrentPage() : nullptr;
    if (page && !IsTracking()) {
      const wxPoint q = wxPoint(e.GetX(), e.GetY()) + ScrollPosition();
      std::vector<const CKivraBaseObject*> order;
      if (const CKivraBaseObject* primary = page->GetPrimarySelectedObject()) order.push_back(primary);
      for (const auto& o : page->Objects)
        if (page->IsObjectSelected(o.get())) order.push_back(o.get());
      for (const CKivraBaseObject* o : order) {
        CObjectTracker tracker;
        SetupTracker(tracker, *o);
        const int hit = tracker.HitTest(q);
        if (hit != CColorRectTracker::kHitNothing && !o->Locked) {
          e.SetCursor(wxCursor(wxStockCursor(CColorRectTracker::CursorForHandle(hit))));
          return;
        }
      }
    }
    e.Skip();
  });
  // The callback holds this view's address, so the destructor has to replace it before the view is
  // gone.
  SetDesignViewScrollSource([this] { return ScrollPosition(); });
  SetDropTarget(new CViewDropTarget(this));
  m_rulers.Attach(this);
  ApplyRulerSettings();
  // LeftDown replaces m_track with a fresh tracker for each drag and has to set this callback
  // again.
  m_track.m_onChanged = [this](const CObjectTracker& t) { OnTrackerChanged(t); };
}

CDesignView::~CDesignView() {
  m_pictureTimer.Stop();
  if (HasCapture()) ReleaseMouse();
  // Attach pushed an event handler onto this window, and wxWidgets requires pushed handlers to be
  // taken off before the window is destroyed.
  m_rulers.Detach();
  SetDesignViewScrollSource(nullptr);
  // Objects keep their design-time controls with this window as parent: drop them while it
  // still exists, since the document outlives the view.
  if (g_pDesignDoc)
    for (int i = 0; i < g_pDesignDoc->GetPageCount(); ++i)
      g_pDesignDoc->GetPage(i)->ReloadObjectResources();
  // A newer view may already have put itself here; its pointer must survive the end of the older
  // one.
  if (g_pDesignView == this) g_pDesignView = nullptr;
}

// ---- Coordinates and scroll sizes ----

int CDesignView::GetMenuBarStripHeight() {
  // wxWidgets returns -1 where the platform does not know the metric, so 19 stands in. The 2 added
  // pixels are the strip's top and bottom border: a menu height of 19 gives a strip of 21, and
  // DrawMenuBarStrip has 19 left inside the frame.
  int h = wxSystemSettings::GetMetric(wxSYS_MENU_Y);
  if (h <= 0) h = 19;
  return h + 2;
}

wxPoint CDesignView::ScrollPosition() const {
  int x = 0, y = 0;
  CalcUnscrolledPosition(0, 0, &x, &y);
  return {x, y};
}

wxPoint CDesignView::ComputePageOrigin() const {
  if (!g_pDesignDoc) return {10, 10};
  const CKivraProjectInfo& info = g_pDesignDoc->m_projectInfo;
  return designview::ComputePageOrigin(GetClientSize(), info.Width, info.Height,
                                       info.MenuBar.Enabled != 0, GetMenuBarStripHeight());
}

// Client position = page position + page origin - scroll. With an origin of 30 and a scroll of 10,
// page x 100 lands on client x 120. The origin is the one last stored by DrawPage or ResetView.
wxRect CDesignView::PageToClient(const STrackerRect& page) const {
  const wxPoint origin = g_pDesignDoc ? wxPoint(g_pDesignDoc->m_pageOriginX, g_pDesignDoc->m_pageOriginY)
                                      : wxPoint(0, 0);
  const wxPoint shift = origin - ScrollPosition();
  return page.Offset(shift.x, shift.y).ToWx();
}

void CDesignView::UpdateScrollSizes() {
  if (!g_pDesignDoc) return;
  const wxSize extent = designview::ScrollExtent(*g_pDesignDoc, GetMenuBarStripHeight());
  // Setting the virtual size makes wxWidgets adjust the scroll bars, so an unchanged extent is
  // left alone; callers can therefore call this after any edit.
  if (GetVirtualSize() != extent) SetVirtualSize(extent);
}

void CDesignView::OnUpdate() { UpdateScrollSizes(); }

void CDesignView::ResetView() {
  if (g_pDesignDoc) {
    // Stored at once, because mouse handling and invalidation read the origin from the document
    // and may run before the next paint stores it again.
    const wxPoint origin = ComputePageOrigin();
    g_pDesignDoc->m_pageOriginX = origin.x;
    g_pDesignDoc->m_pageOriginY = origin.y;
  }
  // The frame's next paint shows it: a paint forced here would draw the whole frame before the
  // open has filled the other panes, and again once it has.
  UpdateScrollSizes();
  Refresh(false);
}

void CDesignView::SetupTracker(CObjectTracker& tracker, const CKivraBaseObject& object) const {
  if (g_pDesignDoc) designview::SetupTracker(tracker, *g_pDesignDoc, object, m_nSelectedCount);
}

// Must be called before the selection or any rectangle changes: InvalidateChanged compares the
// objects with this copy, and EndObjectTrack restores from it. The entries hold plain object
// pointers, so no object in them may be deleted while the snapshot is in use.
void CDesignView::SnapshotObjects() {
  m_snapshot.clear();
  if (g_pDesignDoc) m_snapshot = designview::SnapshotObjects(*g_pDesignDoc);
}

void CDesignView::InvalidateChanged(bool force) {
  if (!g_pDesignDoc || !g_pDesignDoc->GetCurrentPage()) return;
  const wxPoint scroll = ScrollPosition();
  const bool scrolled = scroll.x > 0 || scroll.y > 0;
  // Each rectangle is widened by the drag tolerance, which serves here as a margin around the
  // object for what is drawn outside its edges.
  for (const STrackerRect& r : designview::ChangedRects(*g_pDesignDoc, m_snapshot, force, scrolled))
    RefreshRect(PageToClient(r.Inflate(m_nDragTolerance)), false);
}

// Works as a toggle: the first call with a position and axis adds the line, a second call with the
// same pair removes it. A line is moved by calling once with the old position and once with the
// new; a call left out leaves a line standing. The strip is repainted in both cases.
void CDesignView::InvertViewLine(int32_t position, bool xAxis) {
  const auto it = std::find(m_dragLines.begin(), m_dragLines.end(), std::make_pair(position, xAxis));
  if (it != m_dragLines.end()) m_dragLines.erase(it);
  else m_dragLines.emplace_back(position, xAxis);
  InvalidateViewLine(position, xAxis);
}

void CDesignView::InvalidateViewLine(int32_t position, bool xAxis) {
  if (!g_pDesignDoc) return;
  const wxPoint scroll = ScrollPosition();
  const wxSize client = GetClientSize();
  // The strip is 3 pixels wide, one to each side of the line. With an origin of 20, position 100
  // and no scroll it covers x 119 to 121 around the line at 120.
  if (xAxis)
    RefreshRect(wxRect(g_pDesignDoc->m_pageOriginX + position - scroll.x - 1, 0, 3, client.y), false);
  else
    RefreshRect(wxRect(0, g_pDesignDoc->m_pageOriginY + position - scroll.y - 1, client.x, 3), false);
}

void CDesignView::ApplyRulerSettings() {
  if (!g_pDesignDoc) return;
  const CAppPreferences& p = g_pDesignDoc->m_preferences;
  m_rulers.SetColors(p.RulerBackground, p.RulerForeground, p.RulerObjects);
  m_rulers.SetVisible(p.RulerVisible != 0, p.RulerVisible != 0);
  m_rulers.RedrawFrame();
  UpdateScrollSizes();
}

// ---- Painting ----

void CDesignView::OnSize(wxSizeEvent& event) {
  // A buffer larger than the window would hold memory no paint needs; the next paint makes
  // one of the new size.
  const wxSize client = GetClientSize();
  if (m_backBuffer.IsOk() &&
      (m_backBuffer.GetWidth() > client.x || m_backBuffer.GetHeight() > client.y))
    m_backBuffer = wxBitmap();
  // The page origin is computed from the client size, so a resize can move the whole page and not
  // just uncover an edge. Skipping the event lets the scrolled window handle the new size too.
  Refresh(false);
  event.Skip();
}

namespace {

// The page's part of the view, in view coordinates, when its background paints every pixel of
// it (CKivraMenuPage::DrawBackground outside a shaped window); empty otherwise.
wxRect PagePaintedWhole(CDesignDoc& doc, const wxPoint& pageOrigin) {
  // The conditions must match what DrawPage does: when the master page named by InheritBG is not
  // found, it writes a message in place of a background, so no pixel may be promised as painted
  // and the rectangle is empty.
  CKivraMenuPage* page = doc.GetCurrentPage();
  if (!page || DocServices().GetWindowStyle() == 4) return {};
  if (!page->InheritBG.empty() && !doc.FindPageByName(page->InheritBG)) return {};
  return {pageOrigin, wxSize(doc.m_projectInfo.Width, doc.m_projectInfo.Height)};
}

}  // namespace

// Paints through an offscreen buffer held by the view. The flag m_bPainting is cleared by a local
// object's destructor, so it is reset however the method is left.
void CDesignView::OnPaint(wxPaintEvent&) {
  m_bPainting = true;
  struct EndPaint {
    bool& painting;
    ~EndPaint() { painting = false; }
  } endPaint{m_bPainting};
  wxPaintDC paint(this);
  DoPrepareDC(paint);
  const uint32_t area = g_pDesignDoc ? g_pDesignDoc->m_preferences.PageAreaBackground : 0x808080;
  paint.SetTextBackground(kwobjects::ToWxColour(area));
  wxRect clip = GetUpdateRegion().GetBox();
  // The update region is in client coordinates; adding the scroll gives view coordinates, which
  // DrawPage expects.
  clip.Offset(ScrollPosition());
  {
    const bool drawn = g_pDesignDoc && g_pDesignDoc->GetPage(0);
    const wxRect covered = drawn ? PagePaintedWhole(*g_pDesignDoc, ComputePageOrigin()) : wxRect();
    // The block ends this DC before the rulers are redrawn. The rulers come second because
    // DrawPage has just given them the page origin and the markers they show.
    CDibMemDC dc(paint, m_backBuffer, this, nullptr, &covered);
    if (drawn) DrawPage(dc, *g_pDesignDoc, clip);
  }
  m_rulers.RedrawFrame();
  // Each step of a move paints its objects anew: the timer waits until the view rests. The
  // paint it asks for makes no paint of its own, whatever it draws directly.
  const bool seenOnce = CKeptPicture::TakeSeenOnce() != 0;
  // Starting a running timer begins its wait anew, so paints less than 200 ms apart keep putting
  // the picture paint off. Without the test of m_bPicturePaint, a picture still drawn directly
  // would make the view repaint every 200 ms for as long as it is shown.
  if (seenOnce && !m_bPicturePaint) m_pictureTimer.StartOnce(kPicturePaintDelayMs);
  m_bPicturePaint = false;
}

// Paints from bottom to top: background, menu strip, grid, guidelines if they lie below, inherited
// objects, own objects, flash objects and trackers, guidelines if they lie on top, then the drag
// outlines. On the way it stores the page origin and page rectangle that the mouse code uses until
// the next paint.
void CDesignView::DrawPage(CDibMemDC& dc, CDesignDoc& doc, const wxRect& clipView) {
  const int W = doc.m_projectInfo.Width, H = doc.m_projectInfo.Height;
  const wxPoint origin = ComputePageOrigin();
  doc.m_pageOriginX = origin.x;
  doc.m_pageOriginY = origin.y;
  const int32_t rect[4] = {origin.x, origin.y, origin.x + W, origin.y + H};
  std::copy(rect, rect + 4, doc.m_pageRectInView);
  m_rulers.SetPageOrigin(origin - ScrollPosition());
  // The clip is moved into page coordinates. wxRect's right and bottom are the last pixels inside,
  // STrackerRect's lie one past them: x 0 with width 100 has a GetRight of 99 and becomes a right
  // of 100.
  const STrackerRect clip{clipView.x - origin.x, clipView.y - origin.y,
                          clipView.GetRight() + 1 - origin.x, clipView.GetBottom() + 1 - origin.y};

  // Page coordinates from here on; the buffer's own mapping comes back before it is copied.
  const wxPoint deviceOrigin = dc.GetDeviceOrigin();
  dc.SetDeviceOrigin(deviceOrigin.x + origin.x, deviceOrigin.y + origin.y);
  CKivraMenuPage* page = doc.GetCurrentPage();
  if (!page) {
    dc.SetDeviceOrigin(deviceOrigin.x, deviceOrigin.y);
    return;
  }
  const CAppPreferences& prefs = doc.m_preferences;
  const wxRect pageRect(0, 0, W, H);
  CKivraMenuPage* background = page;
  // Becomes null when no page has that name, which leads to the message below. An empty name means
  // that the page draws its own background.
  if (!page->InheritBG.empty()) background = doc.FindPageByName(page->InheritBG);
  if (background) {
    background->DrawBackground(dc, pageRect);
    dc.ClipToArea();
  } else {
    dc.DrawText(wxString::FromUTF8("Master page \"" + page->InheritBG +
                                   "\" not found.  Could not draw background."),
                0, 0);
  }
  if (doc.m_projectInfo.MenuBar.Enabled) DrawMenuBarStrip(dc, doc, W);
  doc.m_preferences.GridSettings.Draw(&dc, this);
  const bool guides = prefs.GuidelinesVisible != 0;
  if (guides && !prefs.GuidelinesDrawOnTop) DrawGuidelines(dc, doc, *page);
  // Markers are rebuilt from the selection in each paint; without clearing they would pile up and
  // keep showing objects no longer selected.
  m_rulers.ClearMarkers();

  auto visible = [&clip](const CKivraBaseObject& o) { return RectOfObject(o).Intersects(clip); };
  if (!page->InheritObs.empty()) {
    // Only the named page's own objects are drawn. Should that page name a master in its own
    // InheritObs, this code does not follow it.
    if (CKivraMenuPage* master = doc.FindPageByName(page->InheritObs)) {
      for (const auto& o : master->Objects)
        if (IsInheritedFirst(o->Type) && visible(*o)) o->Draw(this, &dc, 0, 0);
      for (auto it = master->Objects.rbegin(); it != master->Objects.rend(); ++it)
        if (IsInheritedSecond((*it)->Type) && visible(**it)) (*it)->Draw(this, &dc, 0, 0);
    } else {
      dc.DrawText(wxString::FromUTF8("Master page \"" + page->InheritObs +
                                     "\" not found.  Could not draw objects."),
                  0, 30);
    }
  }

  // Counted anew in each paint. The loop has to finish before the trackers are set up, since
  // SetupTracker passes the selected count on, and the hit tests go on using it until the next
  // paint.
  m_nSelectedCount = m_nSelectedUnlockedCount = 0;
  for (const auto& o : page->Objects) {
    if (page->IsObjectSelected(o.get())) {
      ++m_nSelectedCount;
      if (!o->Locked) {
        ++m_nSelectedUnlockedCount;
        m_rulers.AddMarker(o->Left, o->Top, o->Right, o->Bottom);
      }
    }
    if (visible(*o) && IsDrawnFirst(o->Type)) o->Draw(this, &dc, 0, 0);
  }
  {
    CObjectTracker tracker;
    for (auto it = page->Objects.rbegin(); it != page->Objects.rend(); ++it) {
      const CKivraBaseObject& o = **it;
      tracker.m_clampX = tracker.m_clampY = 0;
      const bool selected = page->IsObjectSelected(&o);
      if (selected && o.VisibleAtDesignTime && !o.Locked) SetupTracker(tracker, o);
      if (o.Type == DOT_FLASH && visible(o)) (*it)->Draw(this, &dc, 0, 0);
      if (selected) tracker.Draw(dc, origin);
    }
  }
  if (guides && prefs.GuidelinesDrawOnTop) DrawGuidelines(dc, doc, *page);
  DrawTracking(dc, doc);
  // The buffer is copied with its own mapping, so each way out of this method after the shift has
  // to restore the origin, as the early return without a page does.
  dc.SetDeviceOrigin(deviceOrigin.x, deviceOrigin.y);
}

void CDesignView::DrawMenuBarStrip(wxDC& dc, const CDesignDoc& doc, int width) {
  const int strip = GetMenuBarStripHeight();
  dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW), 1));
  dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_3DFACE)));
  // Page coordinates: the strip lies above the page, from -strip up to 0, so page position 0
  // remains the first row below the menu.
  dc.DrawRectangle(0, -strip, width, strip);
  const wxRect inner(1, -strip + 1, width - 2, strip - 2);
  dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
  dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_MENUTEXT));
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  wxDCClipper clipper(dc, inner);
  int x = inner.x + 5;
  for (const auto& item : doc.m_projectInfo.MenuBar.Items) {
    std::string shown;
    int accel = -1;
    // Strips the ampersands and notes the character to underline. "Save &As" gives "Save As" with
    // index 5; "A && B" gives "A & B" with no underline, as a doubled ampersand stands for itself.
    // A single one at the very end is kept as text. With several marks the last one counts.
    for (size_t i = 0; i < item->Text.size(); ++i) {
      if (item->Text[i] == '&' && i + 1 < item->Text.size()) {
        ++i;
        if (item->Text[i] != '&') accel = int(shown.size());
      }
      shown += item->Text[i];
    }
    const wxString text = wxString::FromUTF8(shown);
    const int w = dc.GetTextExtent(text).x;
    dc.DrawLabel(text, wxRect(x, inner.y, w + 1, inner.height), wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL,
                 accel);
    x += w + 10;
  }
}

void CDesignView::DrawGuidelines(wxDC& dc, const CDesignDoc& doc, const CKivraMenuPage& page) {
  const wxPoint origin(doc.m_pageOriginX, doc.m_pageOriginY);
  const wxSize extent = GetVirtualSize();
  const wxSize client = GetClientSize();
  // Guidelines run across the whole scrollable area or the visible part, whichever reaches
  // further, and not just across the page. The ends are page coordinates, so the view's own top
  // left corner is at minus the origin.
  const int right = std::max(extent.x, client.x + ScrollPosition().x) - origin.x;
  const int bottom = std::max(extent.y, client.y + ScrollPosition().y) - origin.y;
  const CAppPreferences& p = doc.m_preferences;
  auto drawOwner = [&](const CQXGuidelineManager& m, uint32_t normal, uint32_t locked) {
    // Locked wins over the other states: a locked guideline is solid in the locked colour even
    // when hot. An unlocked one is dotted while it is hot or being moved.
    auto penFor = [&](const CQXGuidelineItem& g) {
      if (g.Locked) return wxPen(kwobjects::ToWxColour(locked), 1);
      if (!g.Hot && !g.Moving) return wxPen(kwobjects::ToWxColour(normal), 1);
      return wxPen(kwobjects::ToWxColour(normal), 1, wxPENSTYLE_DOT);
    };
    for (const auto& g : m.XGuidelines) {
      dc.SetPen(penFor(*g));
      dc.DrawLine(g->Position, -origin.y, g->Position, bottom);
    }
    for (const auto& g : m.YGuidelines) {
      dc.SetPen(penFor(*g));
      dc.DrawLine(-origin.x, g->Position, right, g->Position);
    }
  };
  // The project's guidelines are drawn second, so where both kinds share a position the project's
  // colour shows.
  drawOwner(page.Guidelines, p.PageGuidelineNormalColor, p.PageGuidelineLockedColor);
  drawOwner(doc.m_projectInfo.Guidelines, p.ProjectGuidelineNormalColor,
            p.ProjectGuidelineLockedColor);
}

// The drag outlines, the rubber band and the guideline drag line, over everything.
void CDesignView::DrawTracking(wxDC& dc, const CDesignDoc& doc) {
  const wxPoint origin(doc.m_pageOriginX, doc.m_pageOriginY);
  // Tracker rectangles are in client coordinates while the DC is in page coordinates. Client x 50
  // with a scroll of 20 and an origin of 10 is page x 60.
  const wxPoint shift = ScrollPosition() - origin;
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_DOT));
  auto outline = [&](const STrackerRect& r) {
    const STrackerRect n = r.Normalized();
    dc.DrawRectangle(n.left, n.top, n.Width(), n.Height());
  };
  // A resize outlines the tracked object alone, a move also the other selected objects, unless
  // they are locked or pinned. Their outlines come from the objects' own rectangles, while the
  // tracked object's comes from the tracker.
  if (m_trackMode == TrackMode::kObject) {
    outline(m_track.m_rect.Offset(shift.x, shift.y));
    if (m_track.m_lastHandle == CColorRectTracker::kHitMiddle && !(m_track.m_rect == m_track.m_startRect.Offset(-m_track.m_clampX, -m_track.m_clampY)))
      if (const CKivraMenuPage* page = doc.GetCurrentPage())
        for (const auto& o : page->Objects)
          if (o.get() != m_pTracked && !o->Locked && !o->Pin && page->IsObjectSelected(o.get()))
            outline(RectOfObject(*o));
  } else if (m_trackMode == TrackMode::kBand) {
    outline(m_band.m_rect.Offset(shift.x, shift.y));
  }
  if (!m_dragLines.empty()) {
    const wxSize client = GetClientSize();
    dc.SetPen(wxPen(*wxBLACK, 1));
    // The positions are page positions already and need no shift; only the ends of each line are
    // computed, so that it spans the visible part of the view.
    for (const auto& [position, xAxis] : m_dragLines) {
      if (xAxis) dc.DrawLine(position, shift.y, position, shift.y + client.y);
      else dc.DrawLine(shift.x, position, shift.x + client.x, position);
    }
  }
}

// ---- Mouse ----

void CDesignView::OnMouse(wxMouseEvent& event) {
  const wxPoint p = event.GetPosition();
  const wxEventType type = event.GetEventType();
  if (type == wxEVT_LEFT_DOWN) {
    SetFocus();
    LeftDown(p, event.ControlDown(), event.ShiftDown());
  } else if (type == wxEVT_LEFT_UP) {
    LeftUp(p);
  } else if (type == wxEVT_LEFT_DCLICK) {
    // A drag still open when the double click arrives is finished first, so that the properties
    // open on settled positions and a settled selection.
    if (IsTracking()) LeftUp(p);
    LeftDoubleClick(p, event.ShiftDown());
  } else if (type == wxEVT_RIGHT_DOWN) {
    // During a drag the right button cancels it and opens no menu.
    if (IsTracking()) CancelTracking();
    else RightDown(p);
  } else if (type == wxEVT_MOTION) {
    MouseMove(p, event.ControlDown(), event.ShiftDown());
  }
  event.Skip();
}

namespace {
// Set while the toolkit reports a lost capture: it still counts the view as holding it, and a
// release then would take apart the list of captures it is walking.
bool g_bReportingLostCapture = false;
}  // namespace

// wxWidgets demands this handler of any window that captures the mouse. Losing the capture counts
// as a cancel: the objects go back to where the press found them.
void CDesignView::OnCaptureLost(wxMouseCaptureLostEvent&) {
  g_bReportingLostCapture = true;
  CancelTracking();
  g_bReportingLostCapture = false;
}

void CDesignView::StartTrackingCapture() {
  if (!HasCapture()) CaptureMouse();
}

void CDesignView::StopTrackingCapture() {
  // Releasing a capture the window does not hold is an error in wxWidgets, hence the test.
  if (!g_bReportingLostCapture && HasCapture()) ReleaseMouse();
}

// The outlines are painted with everything else by DrawTracking, so a step of a drag asks for a
// new paint and never erases the old outline itself.
void CDesignView::RefreshTracking() { Refresh(false); }

void CDesignView::OnTrackerChanged(const CObjectTracker& t) {
  const wxPoint pointer = ScreenToClient(wxGetMousePosition());
  m_rulers.ShowPointer(pointer.x, pointer.y);
  if (!g_pDesignDoc) return;
  const wxPoint shift = ScrollPosition() - wxPoint(g_pDesignDoc->m_pageOriginX, g_pDesignDoc->m_pageOriginY);
  // The rectangle is normalized because a side pulled past the opposite one turns it inside out;
  // the size shown stays positive.
  const STrackerRect r = t.m_rect.Normalized().Offset(shift.x, shift.y);
  SetStatusPane(cmd::kStatusObjectPosition, wxString::Format("%d, %d", r.left, r.top).ToStdString());
  SetStatusPane(cmd::kStatusObjectSize, wxString::Format("%dx%d", r.Width(), r.Height()).ToStdString());
}

CKivraBaseObject* CDesignView::HitTestObject(wxPoint client) const {
  if (!g_pDesignDoc) return nullptr;
  return designview::HitTestObject(*g_pDesignDoc, client + ScrollPosition(), m_nSelectedCount);
}

// Starts a rubber band on empty ground and an object drag on an object, or just deselects. Exactly
// one of Ctrl and Shift means toggle; both together act like a plain click. The snapshot comes
// before any change of the selection, since it is what the end of the drag compares with and
// restores.
void CDesignView::LeftDown(wxPoint client, bool ctrl, bool shift) {
  CDesignDoc* doc = g_pDesignDoc;
  CKivraMenuPage* page = doc ? doc->GetCurrentPage() : nullptr;
  if (!page || IsTracking()) return;
  const bool toggle = ctrl != shift;
  SnapshotObjects();
  CKivraBaseObject* hit = HitTestObject(client);
  const wxPoint scroll = ScrollPosition();
  if (!hit) {
    if (!toggle) doc->ClearSelection(-1);
    ResetSelectionCounters();
    m_band = CColorRectTracker();
    // The band starts empty and stays in client coordinates; EndBandTrack adds the scroll.
    m_band.m_rect = {client.x, client.y, client.x, client.y};
    m_band.BeginTrack(2, client, true);
    m_bandPress = client;
    m_bBandToggle = toggle;
    m_trackMode = TrackMode::kBand;
    StartTrackingCapture();
    return;
  }
  // Toggling a selected object off ends here: no drag starts and no undo step is made.
  if (toggle && doc->IsObjectSelected(hit, -1)) {
    doc->DeselectObjectByName(hit->Name, -1);
    InvalidateChanged(false);
    return;
  }
  // Only an unselected object clears the selection. Pressing one that is already selected keeps
  // the others, so that several can be dragged together.
  if (!toggle && !doc->IsObjectSelected(hit, -1)) {
    doc->ClearSelection(-1);
    ResetSelectionCounters();
  }
  m_track = CObjectTracker();
  m_track.m_onChanged = [this](const CObjectTracker& t) { OnTrackerChanged(t); };
  SetupTracker(m_track, *hit);
  m_track.m_clampX = scroll.x;
  m_track.m_clampY = scroll.y;
  m_track.m_pObject = hit;
  // The tracker keeps the address of the page's object list, and the callback keeps the page, so
  // the page must outlive the drag.
  m_track.m_pObjects = &page->Objects;
  m_track.m_isSelected = [page](const CKivraBaseObject* o) { return page->IsObjectSelected(o); };
  m_track.m_ctx.Load(*doc);
  m_track.m_ctx.scroll = scroll;
  m_track.m_ctx.shift = shift;
  m_track.m_ctx.ctrl = ctrl;
  doc->SetPrimarySelection(hit->Name, -1);
  m_bGroupFlag = false;
  if (hit->Group) {
    doc->GroupOps().SelectObjectGroup(hit->Group);
    m_bGroupFlag = true;
  }
  // The undo step is made before anything moves. EndObjectTrack keeps it for a real change and
  // discards it after a cancel or a mere click, so a new way of ending the drag must do one or the
  // other.
  doc->CreateCheckpoint(0, "object move/resize", false, CheckpointData(doc->GetCurrentPageIndex()),
                        false);
  m_trackStart = m_clock();
  // Tested while the tracker's rectangle is still in view coordinates, hence client plus scroll;
  // the shift to client coordinates has to come afterwards. A point that meets no handle is
  // dragged as a move.
  int handle = m_track.HitTest(client + scroll);
  if (handle == CColorRectTracker::kHitNothing) handle = CColorRectTracker::kHitMiddle;
  // The drag runs in client coordinates.
  m_track.m_rect = m_track.m_rect.Offset(-scroll.x, -scroll.y);
  m_track.BeginTrack(handle, client, false);
  m_pTracked = hit;
  m_trackMode = TrackMode::kObject;
  StartTrackingCapture();
}

void CDesignView::MouseMove(wxPoint client, bool ctrl, bool shift) {
  if (m_trackMode == TrackMode::kObject) {
    // The keys are read again at each step, so pressing or letting go of Shift or Ctrl during a
    // drag takes effect at once.
    m_track.m_ctx.shift = shift;
    m_track.m_ctx.ctrl = ctrl;
    m_track.m_ctx.axisLockAllowed = m_bAxisLockAllowed;
    m_track.TrackTo(client);
    RefreshTracking();
    return;
  }
  if (m_trackMode == TrackMode::kBand) {
    m_band.TrackTo(client);
    RefreshTracking();
    return;
  }
  if (!g_pDesignDoc) return;
  const wxPoint p = client + ScrollPosition() -
                    wxPoint(g_pDesignDoc->m_pageOriginX, g_pDesignDoc->m_pageOriginY);
  if (g_pMainFrame)
    if (CStatusTextPane* pane = g_pMainFrame->GetStatusPane(cmd::kStatusMouse))
      pane->SetText(wxString::Format("%d,%d", p.x, p.y).ToStdString());
}

void CDesignView::LeftUp(wxPoint client) {
  if (m_trackMode == TrackMode::kObject) {
    // The release may lie at a point for which no move event came, so the tracker is taken there
    // before it ends.
    m_track.TrackTo(client);
    EndObjectTrack(m_track.EndTrack(false));
  } else if (m_trackMode == TrackMode::kBand) {
    m_band.TrackTo(client);
    // EndBandTrack reads the release point from the right and bottom of the rectangle, so the
    // unsorted one is put back after the test. For a press at (80, 60) and a release at (20, 10)
    // they are 20 and 10; sorted they would be 80 and 60, the press point.
    const STrackerRect raw = m_band.m_rect;
    const bool changed = m_band.EndTrack(false) && !m_band.m_rect.IsEmpty();
    m_band.m_rect = raw;
    EndBandTrack(changed);
  }
}

void CDesignView::CancelTracking() {
  if (m_trackMode == TrackMode::kObject) {
    m_track.EndTrack(true);
    EndObjectTrack(false);
  } else if (m_trackMode == TrackMode::kBand) {
    m_band.EndTrack(true);
    EndBandTrack(false);
  }
}

// Common end of object drags, for release and cancel alike. The mode and the tracked object are
// cleared first, so a call that comes back into the view finds no drag in progress.
void CDesignView::EndObjectTrack(bool changed) {
  m_trackMode = TrackMode::kNone;
  StopTrackingCapture();
  CDesignDoc* doc = g_pDesignDoc;
  CKivraBaseObject* hit = m_pTracked;
  m_pTracked = nullptr;
  if (!doc || !hit) return;
  // Writes the snapshot's rectangles back into the objects, either for those selected at the time
  // of the snapshot or for all.
  auto restore = [this](bool selectedOnly) {
    for (const auto& s : m_snapshot) {
      if (selectedOnly && !s.selected) continue;
      auto* o = const_cast<CKivraBaseObject*>(s.object);
      o->Left = s.rect.left, o->Top = s.rect.top, o->Right = s.rect.right, o->Bottom = s.rect.bottom;
    }
  };
  if (changed) {
    m_bGroupFlag = false;
    const int64_t elapsed = m_clock() - m_trackStart;
    doc->ClearRedoList();
    const wxPoint shift = ScrollPosition() - wxPoint(doc->m_pageOriginX, doc->m_pageOriginY);
    STrackerRect r = m_track.m_rect.Offset(shift.x, shift.y);
    // Read before hit receives its new rectangle, since the distance and the test for a pure move
    // both depend on the old one.
    const STrackerRect old = RectOfObject(*hit);
    const bool pureMove = r.Width() == old.Width() && r.Height() == old.Height();
    // The larger of the two shifts counts, not their sum: 3 pixels right and 2 down is a distance
    // of 3. A move within both the time and the distance limit is taken for a click with an
    // unsteady hand, and is undone.
    const int distance = std::max(std::abs(r.left - old.left), std::abs(r.top - old.top));
    if (pureMove && elapsed <= m_nDragTime && distance <= m_nDragTolerance) {
      restore(true);
      doc->DiscardNewestUndoStep();
    } else {
      if (hit->Type == DOT_LABEL)
        if (auto* label = dynamic_cast<CKivraTextObject*>(hit)) FitLabelFont(r, *label);
      hit->Left = r.left, hit->Top = r.top, hit->Right = r.right, hit->Bottom = r.bottom;
      doc->SelectObject(hit, -1);
      if (CKivraMenuPage* page = doc->GetCurrentPage()) {
        if (pureMove) {
          for (const auto& o : page->Objects)
            if (auto* image = dynamic_cast<CKivraImageObject*>(o.get()); image && page->IsObjectSelected(image))
              image->LoadImage();
        } else if (auto* image = dynamic_cast<CKivraImageObject*>(hit)) {
          image->FreeImage();
        }
      }
      doc->SetModifiedFlag();
    }
  } else {
    doc->DiscardNewestUndoStep();
    restore(false);
  }
  UpdateScrollSizes();
  InvalidateChanged(m_bGroupFlag);
  Refresh(false);
}

void CDesignView::EndBandTrack(bool changed) {
  m_trackMode = TrackMode::kNone;
  StopTrackingCapture();
  CDesignDoc* doc = g_pDesignDoc;
  if (changed && doc) {
    const wxPoint scroll = ScrollPosition();
    // Taken before the rectangle is normalized, while right and bottom still mark the point where
    // the button was released.
    const wxPoint release = wxPoint(m_band.m_rect.right, m_band.m_rect.bottom) + scroll;
    const STrackerRect band = m_band.m_rect.Normalized().Offset(scroll.x, scroll.y);
    designview::SelectObjectsInRect(*doc, band, release, m_bBandToggle, m_nSelectedCount,
                                    m_nSelectedUnlockedCount);
    // The page's selection also reports each object it selects to the view: count once.
    std::vector<CKivraBaseObject*> selected;
    doc->GetCurrentPage()->GetSelectedObjects(selected);
    m_nSelectedCount = int(selected.size());
    m_nSelectedUnlockedCount = int(std::count_if(
        selected.begin(), selected.end(), [](const CKivraBaseObject* o) { return !o->Locked; }));
    UpdateScrollSizes();
    m_bGroupFlag = doc->GetPrimarySelectedObject(-1) != nullptr;
  }
  InvalidateChanged(m_bGroupFlag);
  Refresh(false);
}

// Chooses the menu, adjusts the selection to it and returns its number: 1 for an object, 0 for the
// bare page, 5 for the ground around the page, -1 for none. With show false the selection and the
// insertion point still change but no menu opens.
int CDesignView::RightDown(wxPoint client, bool show) {
  CDesignDoc* doc = g_pDesignDoc;
  if (!doc) return -1;
  const wxPoint q = client + ScrollPosition();
  SnapshotObjects();
  CKivraMenuPage* page = doc->GetCurrentPage();
  int menu = -1;
  bool group = false;
  if (page) {
    CKivraBaseObject* hit = nullptr;
    CKivraBaseObject* primary = page->GetPrimarySelectedObject();
    // The primary object is tried first, so a click on it stays with it even where another object
    // lies above. The rest are searched from the end of the list, which is the top of the stack.
    if (primary && primary->VisibleAtDesignTime) {
      CObjectTracker tracker;
      SetupTracker(tracker, *primary);
      if (tracker.HitTest(q) != CColorRectTracker::kHitNothing) hit = primary;
    }
    for (auto it = page->Objects.rbegin(); !hit && it != page->Objects.rend(); ++it) {
      if (!(*it)->VisibleAtDesignTime) continue;
      CObjectTracker tracker;
      SetupTracker(tracker, **it);
      if (tracker.HitTest(q) == CColorRectTracker::kHitNothing) continue;
      hit = it->get();
      if (!page->IsObjectSelected(hit)) doc->ClearSelection(-1);
    }
    const STrackerRect pageRect{doc->m_pageRectInView[0], doc->m_pageRectInView[1],
                                doc->m_pageRectInView[2], doc->m_pageRectInView[3]};
    if (hit) {
      if (hit->Group) {
        doc->GroupOps().SelectObjectGroup(hit->Group);
        group = true;
      }
      menu = 1;
      // A locked object is taken out of the selection, yet its menu still opens.
      if (!hit->Locked) {
        doc->SetPrimarySelection(hit->Name, -1);
        m_nSelectedCount = 1;
      } else {
        doc->DeselectObject(hit, -1);
      }
      doc->m_bPendingInsert = 0;
      // In this branch the point is stored in client coordinates, in the page branch below in page
      // coordinates; m_bPendingInsert tells the two apart. OnLaunchButtonTool does its own
      // conversion and so relies on the client form.
      doc->m_pendingInsertX = client.x;
      doc->m_pendingInsertY = client.y;
    } else if (pageRect.Contains(q)) {
      doc->ClearSelection(-1);
      ResetSelectionCounters();
      menu = 0;
      doc->m_bPendingInsert = 1;
      doc->m_pendingInsertX = q.x - doc->m_pageOriginX;
      doc->m_pendingInsertY = q.y - doc->m_pageOriginY;
    } else {
      menu = 5;
    }
  }
  InvalidateChanged(group);
  if (show && menu >= 0 && g_pMainFrame) {
    if (menu == 5) {
      for (const CMenuDef& def : MainMenuDef()) {
        // The menu is found by its title with the ampersand removed, so renaming it in the menu
        // table would leave this click without a popup.
        wxString title = wxString::FromUTF8(def.title);
        title.Replace("&", "");
        if (title != "Project") continue;
        wxMenu popup;
        AppendMenuItems(&popup, def.items, nullptr);
        PopupMenu(&popup, client);
        break;
      }
    } else {
      g_pMainFrame->ShowContextMenu(menu, this, client);
    }
  }
  return menu;
}

void CDesignView::LeftDoubleClick(wxPoint client, bool shift) {
  if (!shift) OpenPropertiesAt(client);
}

void CDesignView::OpenPropertiesAt(wxPoint client) {
  CDesignDoc* doc = g_pDesignDoc;
  CKivraMenuPage* page = doc ? doc->GetCurrentPage() : nullptr;
  if (!page) return;
  CKivraBaseObject* primary = page->GetPrimarySelectedObject();
  const wxPoint q = client + ScrollPosition();
  const STrackerRect pageRect{doc->m_pageRectInView[0], doc->m_pageRectInView[1],
                              doc->m_pageRectInView[2], doc->m_pageRectInView[3]};
  // An unlocked primary object wins wherever the point is. A plain double click on empty ground
  // has already cleared the selection with its first press, so it reaches the page or the project
  // settings.
  if (primary && !primary->Locked) {
    DesignEdit().ShowObjectProperties(*primary, primary->LastPropertiesPage,
                                      primary->LastScriptEvent);
  } else if (pageRect.Contains(q)) {
    CDesignPageAdapter adapter(*page);
    DesignEdit().ShowPageProperties(adapter, -1, -1);
  } else if (g_pMainFrame) {
    g_pMainFrame->Router().Dispatch(cmd::kProjectSettings);
  }
  Refresh(false);
}

void CDesignView::FitLabelFont(STrackerRect& rect, CKivraTextObject& label) {
  // A move or a change of height alone leaves the font as it is. Otherwise the label takes the new
  // rectangle, fits its font to it, and the caller gets back the rectangle the label has
  // afterwards.
  if (rect.Width() == label.Right - label.Left) return;
  label.Left = rect.left, label.Top = rect.top, label.Right = rect.right, label.Bottom = rect.bottom;
  label.FitFontToWidth(0);
  rect = RectOfObject(label);
}

void CDesignView::OfferPageJumpAction(wxPoint screen, const std::string& pageName) {
  CDesignDoc* doc = g_pDesignDoc;
  CKivraMenuPage* dropped = doc ? doc->FindPageByName(pageName) : nullptr;
  CKivraBaseObject* hit = HitTestObject(ScreenToClient(screen));
  if (!dropped || !hit) return;
  CDesignPageAdapter adapter(*dropped);
  CDesignObjectHelper helper;
  // The selection moves to the target only if the helper reports success; otherwise everything
  // stays as it was.
  if (!helper.OfferPageJumpAction(&adapter, hit)) return;
  doc->ClearSelection(-1);
  doc->SetPrimarySelection(hit->Name, -1);
  Refresh(false);
  UpdateScrollSizes();
}

void CDesignView::OnLaunchButtonTool() {
  CDesignDoc* doc = g_pDesignDoc;
  CKivraMenuPage* page = doc ? doc->GetCurrentPage() : nullptr;
  if (!page) return;
  // The stored point is a client point from a right click on an object; scroll and origin turn it
  // into a page position. The primary object is used if it contains the point, otherwise the
  // topmost object that does.
  const wxPoint q = wxPoint(doc->m_pendingInsertX, doc->m_pendingInsertY) + ScrollPosition() -
                    wxPoint(doc->m_pageOriginX, doc->m_pageOriginY);
  CKivraBaseObject* object = page->GetPrimarySelectedObject();
  if (object && !RectOfObject(*object).Contains(q)) object = nullptr;
  if (!object)
    for (auto it = page->Objects.rbegin(); it != page->Objects.rend(); ++it)
      if (RectOfObject(**it).Contains(q)) {
        object = it->get();
        break;
      }
  // Casting a null pointer gives null, so finding no object and finding one of another kind both
  // end here.
  auto* button = dynamic_cast<CKivraButtonObject*>(object);
  if (!button) return;
  const std::string file = doc->m_projectResources.GetAbsolutePath(button->Filename);
  if (file.empty() || !wxFileExists(wxString::FromUTF8(StoredToNativePath(file)))) return;
  const std::string tool = doc->GetProgramFolder() + "/Tools/" + kButtonToolName;
  if (!wxFileExists(wxString::FromUTF8(tool))) {
    platform::ShowMessageBox("The button tool is not installed correctly.",
                             platform::MessageButtons::Ok, platform::MessageIcon::Warning,
                             "Notice");
    return;
  }
  // An argument vector: the path needs no quotes and never meets a shell.
  const std::string native = StoredToNativePath(file);
  const char* argv[] = {tool.c_str(), native.c_str(), nullptr};
  // Returns at once; the view does not wait for the tool to end.
  wxExecute(argv, wxEXEC_ASYNC);
}

// ---- Keyboard ----

void CDesignView::OnKey(wxKeyEvent& event) {
  if (event.GetEventType() == wxEVT_KEY_UP) {
    KeyUp();
    event.Skip();
    return;
  }
  if (IsTracking()) {
    if (event.GetKeyCode() == WXK_ESCAPE) CancelTracking();
    // The event is not skipped, so during a drag keys other than Escape are swallowed.
    return;
  }
  if (!KeyDown(event.GetKeyCode(), event.ControlDown(), event.ShiftDown())) event.Skip();
}

// Returns whether the key was an arrow, not whether anything moved: an arrow with nothing to move
// is still used up and does not scroll the view. Combinations with Ctrl are left to others.
bool CDesignView::KeyDown(int keyCode, bool ctrl, bool shift) {
  if (ctrl || !g_pDesignDoc) return false;
  SnapshotObjects();
  const int step = shift ? 10 : 1;
  m_bAxisLockAllowed = false;
  // The directions count clockwise from the top: 0 up, 1 right, 2 down, 3 left.
  int direction = -1;
  switch (keyCode) {
    case WXK_UP: case WXK_NUMPAD_UP: direction = 0; break;
    case WXK_RIGHT: case WXK_NUMPAD_RIGHT: direction = 1; break;
    case WXK_DOWN: case WXK_NUMPAD_DOWN: direction = 2; break;
    case WXK_LEFT: case WXK_NUMPAD_LEFT: direction = 3; break;
    default: break;
  }
  if (direction >= 0) {
    if (NudgeSelection(direction, step)) {
      g_pDesignDoc->SetModifiedFlag();
      g_pDesignDoc->Frame().RefreshPageSelector();
    }
  } else {
    // Any other key, like the release of a key, ends the current run of nudges; the next arrow
    // starts with the flag cleared.
    m_bNudgeStepOpen = false;
  }
  InvalidateChanged(false);
  m_bAxisLockAllowed = true;
  return direction >= 0;
}

void CDesignView::KeyUp() { m_bNudgeStepOpen = false; }

bool CDesignView::NudgeSelection(int direction, int step) {
  if (!g_pDesignDoc) return false;
  const bool moved = designview::NudgeSelection(*g_pDesignDoc, direction, step, m_bNudgeStepOpen);
  if (moved) UpdateScrollSizes();
  return moved;
}

// ---- Dropped files ----

void CDesignView::DropFiles(const std::vector<std::string>& paths, wxPoint client) {
  // Tries each file and gathers the failures for a single message at the end, so one bad file does
  // not stop the others. A drop handler, if set, decides about every path of accepted length, even
  // one of unknown type; without it the file is added to the resources if its type is known.
  CDesignDoc* doc = g_pDesignDoc;
  if (!doc || !doc->GetCurrentPage()) return;
  SetFocus();
  std::string failed;
  int failures = 0;
  for (const std::string& path : paths) {
    // Longer names did not fit the old drop buffer; they are reported, not cut short.
    const std::string type = doc->m_projectResources.GetResourceTypeForFile(path);
    bool ok = false;
    if (path.size() > 260) {
    } else if (m_dropHandler) {
      ok = m_dropHandler(path, type, client);
    } else if (!type.empty()) {
      std::string relative;
      ok = doc->m_projectResources.AddFileToResources(path, relative);
    }
    if (ok) {
      Refresh(false);
      UpdateScrollSizes();
    } else {
      failed += path + "\n";
      ++failures;
    }
  }
  if (!failures) return;
  // Removes the line break after the last name. At least one failure is certain here, so the
  // string is not empty.
  failed.pop_back();
  const std::string text =
      failures == 1
          ? "The following dropped file could not be added to the project\nbecause it is an "
            "unsupported or invalid file:\n\n" + failed
          : wxString::Format("The following %d dropped files could not be added to the "
                             "project\nbecause they are unsupported or invalid files:\n\n",
                             failures).ToStdString(wxConvUTF8) + failed;
  platform::ShowMessageBox(text, platform::MessageButtons::Ok, platform::MessageIcon::Information,
                           "Could Not Add Files");
}
