#pragma once
// The least design view: a scrolled window that shows the project's current page centred in
// the page area, its background and its objects from back to front. Selection, trackers,
// rulers, grid and guidelines belong to the full design view.
#include <wx/scrolwin.h>

class CDesignDoc;

class CPageView : public wxScrolledWindow {
 public:
  explicit CPageView(wxWindow* parent);
  ~CPageView() override;

  // After an open or a page change: new scroll sizes, then a full repaint.
  void ResetView();
  // The page's rectangle and the objects on it (grown by 7 pixels) decide the scroll extent.
  void UpdateScrollSizes();
  // Where the page's top-left corner lies in view coordinates for the current client size.
  wxPoint ComputePageOrigin() const;

 private:
  void OnPaint(wxPaintEvent& event);
  void OnSize(wxSizeEvent& event);
  void DrawPage(wxDC& dc, CDesignDoc& doc);
};
