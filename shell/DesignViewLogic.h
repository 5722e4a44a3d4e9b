#pragma once
// The design view's rules that need no window: where the page lies, which object a click
// finds, how trackers are set up, rubber-band selection, arrow-key nudges with their snapping
// and undo step, and which areas a mouse or key action has to repaint. Points and rectangles
// are in view coordinates (client + scroll position) unless a name says page coordinates.
#include <cstdint>
#include <vector>

#include <wx/gdicmn.h>

#include "shell/ObjectTracker.h"

class CDesignDoc;
class CKivraBaseObject;

namespace designview {

inline constexpr int kDragTolerance = 15;
inline constexpr int kDragTimeMs = 250;

// The page's top-left corner for a client area and a W x H page.
wxPoint ComputePageOrigin(wxSize client, int32_t width, int32_t height, bool menuBar,
                          int32_t stripHeight);
// The scrollable size: the page plus 20 (and the strip), grown to every object + 7 + origin.
wxSize ScrollExtent(const CDesignDoc& doc, int32_t stripHeight);

// The smallest distance from the point to the four edges taken as segments.
double DistanceToOutline(wxPoint point, const STrackerRect& rect);

// Frame colour, handle size and style for one object (selectedCount: the view's count of the
// last paint).
void SetupTracker(CObjectTracker& tracker, const CDesignDoc& doc, const CKivraBaseObject& object,
                  int selectedCount);

// The object a click at q finds: selected objects before unselected ones lying in front.
CKivraBaseObject* HitTestObject(const CDesignDoc& doc, wxPoint q, int selectedCount);

// The rubber band's selection; counts grow by the objects selected.
void SelectObjectsInRect(CDesignDoc& doc, const STrackerRect& band, wxPoint release, bool toggle,
                         int& selectedCount, int& selectedUnlockedCount);

// Direction 0 up, 1 right, 2 down, 3 left. The first nudge of a run records the undo step
// (stepOpen says whether the run's step exists). True when anything moved.
bool NudgeSelection(CDesignDoc& doc, int direction, int step, bool& stepOpen);
// Page coordinates; 0 is no snap.
int32_t GetNudgeSnapOffset(const CDesignDoc& doc, const STrackerRect& rect, bool horizontal,
                           int step);

// What each object was before a mouse or key action.
struct SObjectSnapshot {
  const CKivraBaseObject* object;
  STrackerRect rect;
  bool selected;
  bool primary;
};
std::vector<SObjectSnapshot> SnapshotObjects(const CDesignDoc& doc);
// The page rectangles (before and after) of objects whose rectangle, selection or primary state
// changed; force repaints every selected object. scrolled: the view is scrolled.
std::vector<STrackerRect> ChangedRects(const CDesignDoc& doc,
                                       const std::vector<SObjectSnapshot>& before, bool force,
                                       bool scrolled);

}  // namespace designview
