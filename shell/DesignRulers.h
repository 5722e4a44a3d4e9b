#pragma once
// The rulers along the top and the left of the design view, measured in pixels from the page's
// top-left corner: they mark the selected objects, the pointer and the guidelines, and create,
// move and remove guidelines by clicks and drags. The toolkit has no non-client area, so the
// rulers are two thin windows (and a corner square) beside the view inside its area panel; the
// view's own mouse and paint events reach the rulers through an event handler pushed onto the
// view. Positions given to the hit tests are "window-relative" as if the rulers were the
// view's border: a view client point plus the thickness of each shown ruler.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <wx/colour.h>
#include <wx/event.h>
#include <wx/gdicmn.h>

#include "shell/ObjectTracker.h"

class wxDC;
class wxWindow;
class CDesignView;

class CDesignRulers {
 public:
  CDesignRulers();
  ~CDesignRulers();
  CDesignRulers(const CDesignRulers&) = delete;
  CDesignRulers& operator=(const CDesignRulers&) = delete;

  // Makes the ruler windows in the view's parent and pushes the input handler onto the view.
  bool Attach(CDesignView* view);
  void Detach();

  void SetVisible(bool horizontal, bool vertical);
  bool IsVisible() const { return m_bHorzShown || m_bVertShown; }
  void SetColors(uint32_t background, uint32_t foreground, uint32_t markers);
  void RedrawFrame();

  void ClearMarkers() { m_markers.clear(); }
  void AddMarker(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    m_markers.push_back({left, top, right, bottom});
  }
  const std::vector<STrackerRect>& GetMarkers() const { return m_markers; }
  void SetPageOrigin(wxPoint clientOrigin);
  wxPoint GetPageOrigin() const { return {m_originX, m_originY}; }
  // Client coordinates of the view.
  void ShowPointer(int x, int y);
  wxPoint GetPointer() const { return {m_pointerX, m_pointerY}; }
  int Thickness() const { return m_nThickness; }
  // A font size's thickness: the digit's height and a half of it.
  static int ThicknessOfDigitHeight(int h) { return h + (h + 1) / 2; }

  // ---- Hit tests (window-relative points) ----
  struct SRulerHit {
    int ruler;         // 0 top, 1 left
    int32_t position;  // page position along the ruler
  };
  std::optional<SRulerHit> HitTestRuler(wxPoint p) const;
  struct SGuidelineHit {
    int code;  // 0: a vertical guideline on the top ruler, 1: a horizontal one on the left
    int32_t position;
    bool project;
  };
  std::optional<SGuidelineHit> FindGuidelineNear(wxPoint p) const;
  std::optional<int32_t> HitTestView(wxPoint p) const;
  std::optional<int32_t> HitTestPage(wxPoint p) const;

  // ---- Input (window-relative points) ----
  void OnButtonDown(wxPoint p, bool shift);
  void OnMouseMove(wxPoint p);
  void OnButtonUp(wxPoint p, bool shift);
  // The right button's release; screen: where a menu would open (null: no menu, for tests).
  void OnContextMenu(wxPoint p, wxWindow* menuWindow, wxPoint menuPoint);
  bool IsDragging() const { return m_bDragging; }
  bool IsMovingExisting() const { return m_bMovingExisting; }
  // Runs one of the ruler menu's commands as if chosen at p.
  void RunMenuCommand(int command, wxPoint p);

  // Labelled tick positions along a ruler of the given length, page offset origin (client);
  // with their labels. Used by the painting and its tests.
  struct STick {
    int pos;
    int label;
  };
  std::vector<STick> MajorTicks(int length, int origin) const;

  // Paints the top ruler (horizontal) or the left one into dc in the ruler window's own
  // coordinates; length is the window's length along the ruler.
  void PaintRuler(wxDC& dc, bool horizontal, int length) const;

  wxWindow* GetTopRuler() const;
  wxWindow* GetLeftRuler() const;
  CDesignView* GetView() const { return m_pView; }

  // The Add/Edit Guideline dialog: shows the values, returns true on OK with the new ones.
  // Without one, Add guideline and Properties do nothing.
  struct SGuidelineEdit {
    bool add;
    bool xAxis;
    int32_t position;
    bool project;
    uint32_t locked;
  };
  std::function<bool(SGuidelineEdit&)> m_guidelineDialog;

  // The ruler menus' commands.
  enum { kCmdAddGuideline = 33257, kCmdDelete = 33258, kCmdProperties = 33259,
         kCmdDeleteAll = 33293, kCmdViewGuidelines = 33294 };

  uint32_t m_clrBackground = 0xFFFFFF;
  uint32_t m_clrForeground = 0;
  uint32_t m_clrMarkers = 0xE2D5EF;
  int m_nMajor = 100;
  int m_nMinorDivisions = 10;

 private:
  class CInputHandler;
  class CRulerWindow;

  wxSize ViewClientSize() const;
  wxPoint WindowRelative(wxPoint client) const;
  bool GuidesVisible() const;
  void CancelDrag();
  void LayoutWindows();
  void DrawGuidelineMarker(wxDC& dc, int32_t position, bool horizontal) const;

  CDesignView* m_pView = nullptr;
  CInputHandler* m_pHandler = nullptr;
  CRulerWindow* m_pTop = nullptr;
  CRulerWindow* m_pLeft = nullptr;
  wxWindow* m_pCorner = nullptr;
  bool m_bHorzShown = false, m_bVertShown = false;
  int m_originX = 0, m_originY = 0;
  int m_pointerX = 0, m_pointerY = 0;
  bool m_bPointerDrawn = false;
  std::vector<STrackerRect> m_markers;
  wxPoint m_lastMouse{-99999, -99999};
  int m_nThickness = 14;
  int m_moveBandTop = -7, m_moveBandBottom = 20;
  int m_markerHalfWidth = 4;
  int m_markerBandTop = 6, m_markerBandBottom = 16;
  bool m_bDragging = false;
  bool m_bMovingExisting = false;
  bool m_bGuidelineIsProject = false;
  bool m_bIgnorePress = false;
  int m_guidelineCode = 0;
  int m_pressedRuler = 0;
  bool m_bIgnoreNextRelease = false;
  int32_t m_guidelinePosition = -1;
  int32_t m_pressPosition = 0;
};
