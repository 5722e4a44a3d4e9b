#pragma once
// The design surface: the current page centred in a scrollable page area, drawn off screen in
// one paint (page area, page background, menu bar strip, grid, guidelines, inherited and own
// objects, selection frames), with the rulers beside it. It selects, moves and resizes objects
// with the mouse (each change one undo step), nudges them with the arrow keys, opens the
// context menus of the command table and takes files dropped from the desktop. The view sits
// in a panel (CreateInArea) that also holds the ruler windows.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/scrolwin.h>
#include <wx/timer.h>

#include "shell/DesignRulers.h"
#include "shell/DesignViewLogic.h"
#include "shell/ObjectTracker.h"

class CDesignDoc;
class CDibMemDC;
class CKivraBaseObject;
class CKivraTextObject;

class CDesignView : public wxScrolledWindow {
 public:
  // The panel that holds the view and its rulers, made in parent; the view is g_pDesignView.
  static wxWindow* CreateInArea(wxWindow* parent);
  explicit CDesignView(wxWindow* area);
  ~CDesignView() override;

  // ---- Drawing and coordinates ----
  // New scroll sizes; invalidations already pending are painted as they are.
  void OnUpdate();
  // After a project was opened: a full redraw at once, then the scroll sizes.
  void ResetView();
  void OnViewReset() {}
  void UpdateScrollSizes();
  wxPoint ScrollPosition() const;
  wxPoint ComputePageOrigin() const;
  // Page rectangle to client rectangle.
  wxRect PageToClient(const STrackerRect& page) const;
  static int GetMenuBarStripHeight();
  void SetupTracker(CObjectTracker& tracker, const CKivraBaseObject& object) const;
  void SnapshotObjects();
  void InvalidateChanged(bool force);
  // The guideline drag line the document toggles while a ruler drag runs.
  void InvertViewLine(int32_t position, bool xAxis);
  void InvalidateViewLine(int32_t position, bool xAxis);
  // Applies the ruler preferences: shown or hidden, colours, and the new layout.
  void ApplyRulerSettings();
  CDesignRulers& Rulers() { return m_rulers; }

  // ---- Selection counters (the page's selection code and the paint keep them) ----
  int GetSelectedCount() const { return m_nSelectedCount; }
  int GetSelectedUnlockedCount() const { return m_nSelectedUnlockedCount; }
  void OnObjectSelected(bool unlocked) {
    ++m_nSelectedCount;
    if (unlocked) ++m_nSelectedUnlockedCount;
  }
  void ResetSelectionCounters() { m_nSelectedCount = m_nSelectedUnlockedCount = 0; }

  // ---- Mouse and keyboard (client points; the event handlers call these) ----
  CKivraBaseObject* HitTestObject(wxPoint client) const;
  void LeftDown(wxPoint client, bool ctrl, bool shift);
  void MouseMove(wxPoint client, bool ctrl, bool shift);
  void LeftUp(wxPoint client);
  // Escape or the right button during a drag.
  void CancelTracking();
  bool IsTracking() const { return m_trackMode != TrackMode::kNone; }
  // Shows the object, page or project menu (when show is set) and returns its position in
  // the command table (0 page, 1 object), 5 for the project menu, -1 for none.
  int RightDown(wxPoint client, bool show = true);
  void LeftDoubleClick(wxPoint client, bool shift);
  // Arrow keys nudge (direction 0 up, 1 right, 2 down, 3 left); false for other keys.
  bool KeyDown(int keyCode, bool ctrl, bool shift);
  void KeyUp();
  bool NudgeSelection(int direction, int step);
  void OpenPropertiesAt(wxPoint client);
  void FitLabelFont(STrackerRect& rect, CKivraTextObject& label);
  void OfferPageJumpAction(wxPoint screen, const std::string& pageName);
  void OnLaunchButtonTool();
  // Files dropped at a client point; the failures are listed in one message.
  void DropFiles(const std::vector<std::string>& paths, wxPoint client);

  // Adds a dropped file to the page (path, resource type, client point); the default adds it
  // to the project's resources when its type is known.
  using DropHandler = std::function<bool(const std::string&, const std::string&, wxPoint)>;
  void SetDropHandler(DropHandler handler) { m_dropHandler = std::move(handler); }
  // Milliseconds for the accidental-drag rule (tests replace it).
  void SetClock(std::function<int64_t()> clock) { m_clock = std::move(clock); }
  const CObjectTracker& ActiveTracker() const { return m_track; }
  // True while the view paints: what would repaint another window at once must wait.
  bool IsPainting() const { return m_bPainting; }
  // True from a paint that drew objects anew until the paint the view makes once it rests.
  bool IsRestPaintPending() const { return m_pictureTimer.IsRunning(); }

  int m_nDragTolerance = designview::kDragTolerance;
  int m_nDragTime = designview::kDragTimeMs;
  bool m_bAxisLockAllowed = true;
  bool m_bNudgeStepOpen = false;

 private:
  enum class TrackMode { kNone, kObject, kBand };

  void OnPaint(wxPaintEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnMouse(wxMouseEvent& event);
  void OnKey(wxKeyEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);
  void DrawPage(CDibMemDC& dc, CDesignDoc& doc, const wxRect& clip);
  void DrawMenuBarStrip(wxDC& dc, const CDesignDoc& doc, int width);
  void DrawGuidelines(wxDC& dc, const CDesignDoc& doc, const CKivraMenuPage& page);
  void DrawTracking(wxDC& dc, const CDesignDoc& doc);
  void EndObjectTrack(bool changed);
  void EndBandTrack(bool changed);
  void StartTrackingCapture();
  void StopTrackingCapture();
  void RefreshTracking();
  void OnTrackerChanged(const CObjectTracker& tracker);

  int m_nSelectedCount = 0;
  int m_nSelectedUnlockedCount = 0;
  // The paint's offscreen buffer, kept from paint to paint (see CDibMemDC).
  wxBitmap m_backBuffer;
  CDesignRulers m_rulers;
  std::vector<designview::SObjectSnapshot> m_snapshot;
  std::vector<std::pair<int32_t, bool>> m_dragLines;

  TrackMode m_trackMode = TrackMode::kNone;
  CObjectTracker m_track;
  CColorRectTracker m_band;
  CKivraBaseObject* m_pTracked = nullptr;
  bool m_bGroupFlag = false;
  int64_t m_trackStart = 0;
  wxPoint m_bandPress;
  bool m_bBandToggle = false;
  bool m_bPainting = false;
  // Paints the view once more when it has rested after a paint whose objects were drawn
  // directly, so that their pictures are made before the next change needs them.
  wxTimer m_pictureTimer;
  bool m_bPicturePaint = false;
  std::function<int64_t()> m_clock;
  DropHandler m_dropHandler;
};

// The one design view; set by its constructor, cleared by its destructor.
extern CDesignView* g_pDesignView;
