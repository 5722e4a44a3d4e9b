#pragma once
// Selection frames and the drag of one design object. CColorRectTracker is the rectangle
// tracker (handles numbered 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left, 4 top,
// 5 right, 6 bottom, 7 left, 8 middle) that draws in a chosen colour; CObjectTracker adds what
// a dragged object needs: snapping to guidelines, page edges and the grid, aspect ratios,
// minimum sizes, the axis lock, refusing locked and pinned objects and moving the other
// selected objects along. The drag itself is driven by the view's mouse events (BeginTrack,
// TrackTo, EndTrack) instead of a modal loop.
#include <cstdint>
#include <functional>
#include <vector>

#include <wx/colour.h>
#include <wx/gdicmn.h>

#include "document/KivraMenuPage.h"

class wxDC;
class wxWindow;
class CDesignDoc;
class CGridSettings;
class CQXGuidelineManager;

// A rectangle with exclusive right and bottom edges.
struct STrackerRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;

  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  STrackerRect Offset(int32_t dx, int32_t dy) const {
    return {left + dx, top + dy, right + dx, bottom + dy};
  }
  STrackerRect Inflate(int32_t d) const { return {left - d, top - d, right + d, bottom + d}; }
  STrackerRect Normalized() const;
  bool Contains(wxPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  bool Intersects(const STrackerRect& r) const {
    return left < r.right && r.left < right && top < r.bottom && r.top < bottom;
  }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  wxRect ToWx() const { return wxRect(left, top, right - left, bottom - top); }
  bool operator==(const STrackerRect&) const = default;
};

STrackerRect RectOfObject(const CKivraBaseObject& object);

class CColorRectTracker {
 public:
  enum Style { kSolidLine = 1, kDottedLine = 2, kHatchedBorder = 4, kResizeInside = 8,
               kResizeOutside = 16, kHatchInside = 32 };
  static constexpr int kHitNothing = -1;
  static constexpr int kHitMiddle = 8;

  CColorRectTracker() { SetColor(0); }
  virtual ~CColorRectTracker() = default;

  void SetColor(uint32_t bgr);
  const wxColour& GetColor() const { return m_colour; }
  // Frame (one pixel outside the rectangle), hatching and handles. The DC's logical origin is
  // the page origin; the rectangle is in view coordinates, so origin is taken off again.
  void Draw(wxDC& dc, wxPoint pageOrigin) const;

  // The handle (0..7), 8 inside the frame, or kHitNothing.
  int HitTest(wxPoint point) const;
  // Which handles show: corners always, the side handles only where the side is long enough.
  virtual unsigned GetHandleMask() const;
  STrackerRect GetHandleRect(int handle) const;
  // The cursor the handle shows (wxCursor stock id).
  static int CursorForHandle(int handle);

  // Tracking in one coordinate system (the caller's): BeginTrack remembers where the handle
  // was grabbed, TrackTo moves the handle's edges to the point and lets AdjustRect have its
  // say, EndTrack reports whether the rectangle changed (cancel restores it).
  void BeginTrack(int handle, wxPoint point, bool allowInvert);
  void TrackTo(wxPoint point);
  bool EndTrack(bool cancel);
  bool IsTracking() const { return m_nTrackHandle != kHitNothing; }
  int TrackHandle() const { return m_nTrackHandle; }

  STrackerRect m_rect;
  uint32_t m_nStyle = 0;
  int m_nHandleSize = 6;
  wxSize m_sizeMin{5, 5};

 protected:
  // The base enforces the minimum size on the edges the handle drags.
  virtual void AdjustRect(int handle, STrackerRect& rect);
  virtual void OnChangedRect(const STrackerRect& previous) {}

 private:
  wxColour m_colour;
  int m_nTrackHandle = kHitNothing;
  bool m_bAllowInvert = false;
  STrackerRect m_trackStart;
  wxPoint m_grabOffset;  // handle point minus the press point
};

// What the object tracker snaps against, as the view's last paint left it.
struct STrackerContext {
  wxPoint scroll{0, 0};
  wxPoint origin{0, 0};
  int32_t pageWidth = 630, pageHeight = 425;
  const CQXGuidelineManager* pageGuides = nullptr;
  const CQXGuidelineManager* projectGuides = nullptr;
  bool guidelinesVisible = false;
  int32_t guideThreshold = 3;
  bool snapToPage = false;
  int32_t pageThreshold = 3;
  bool gridSnap = false;
  int32_t cellSize = 10;
  int32_t snapAlign = 0;
  bool axisLockAllowed = true;
  bool shift = false, ctrl = false;

  // From the document's preferences, guidelines and page; scroll and modifiers stay.
  void Load(const CDesignDoc& doc);
};

class CObjectTracker : public CColorRectTracker {
 public:
  CObjectTracker();
  ~CObjectTracker() override;

  // Called after every change of the rectangle while tracking (client coordinates).
  using ChangedHook = std::function<void(const CObjectTracker&)>;

  // Where a dragged handle point lands (client coordinates) and which axes are snapped.
  wxPoint SnapMovePosition(const STrackerRect& rect) const;
  wxPoint SnapPoint(wxPoint point, bool snapX, bool snapY, int handle) const;
  static wxPoint GetHandlePoint(int handle, const STrackerRect& rect, bool& snapX, bool& snapY);
  static void SetHandlePoint(int handle, STrackerRect& rect, wxPoint point);
  bool IsShiftCtrlDown() const { return m_ctx.shift && m_ctx.ctrl; }
  // The grid line nearest to, at or before, and after v.
  static int32_t GridNearest(int32_t v, int32_t cell);
  static int32_t GridBefore(int32_t v, int32_t cell) { return v / cell * cell; }
  static int32_t GridAfter(int32_t v, int32_t cell) { return (v / cell + 1) * cell; }

  CKivraBaseObject* m_pObject = nullptr;
  CKivraMenuPage::ObjectList* m_pObjects = nullptr;
  // Objects that follow a move are chosen by this (the page's selection).
  std::function<bool(const CKivraBaseObject*)> m_isSelected;
  STrackerRect m_startRect;
  int32_t m_clampX = 0, m_clampY = 0;
  float m_widthRatio = -1.0f, m_heightRatio = -1.0f;
  STrackerRect m_previousRect;
  bool m_bStarted = false;
  int32_t m_axisLock = 0;
  int m_lastHandle = -1;
  STrackerContext m_ctx;
  ChangedHook m_onChanged;

 protected:
  void AdjustRect(int handle, STrackerRect& rect) override;
  void OnChangedRect(const STrackerRect& previous) override;

 private:
  bool SnappingSuppressed() const { return m_ctx.shift && !m_ctx.ctrl; }
  bool GuidelinesCount() const;
  bool AnySnap() const { return GuidelinesCount() || m_ctx.snapToPage || m_ctx.gridSnap; }
  void KeepAspect(int handle, STrackerRect& rect);
  void EnforceKindLimits(int handle, STrackerRect& rect) const;
};
