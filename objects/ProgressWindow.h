#pragma once
// The progress object's design-time control: a progress bar that paints itself completely
// (blocks or smooth, horizontal or vertical, optional cylinder-like gradient and text).
#include <cstdint>
#include <string>
#include <vector>

#include "objects/DesignControlWindow.h"

class CKivraProgressObject;

// Where the bar's parts lie in a client area of width x height (origin 0, 0); rectangles
// exclude their right and bottom edges.
struct SProgressLayout {
  double fraction = 0;
  // Filled with the background colour before anything else.
  wxRect background;
  // The smooth bar's filled part, or the blocks in painting order (block 0 first).
  std::vector<wxRect> bars;
  bool hasEndBlock = false;
  wxRect endBlock;
};

// The sizes of the three strips across a bar of cross extent c: background-to-bar gradient,
// solid bar colour, bar-to-background gradient. endBlock: the horizontal end block's halves.
struct SGradientStrips {
  int first = 0;
  int middle = 0;
  int last = 0;
};
SGradientStrips GradientStrips(int crossExtent, bool horizontalEndBlock = false);

class CProgressObjectWnd : public CDesignControlWindow {
 public:
  CProgressObjectWnd();

  // The control's range is two 16-bit values; the position stays inside it.
  void SetRange(uint16_t lower, uint16_t upper);
  void GetRange(int& lower, int& upper) const {
    lower = m_nLower;
    upper = m_nUpper;
  }
  int SetPos(int pos);
  int GetPos() const { return m_nPos; }
  void SetStep(int step) { m_nStep = step; }
  int GetStep() const { return m_nStep; }

  // The layout of a client area of that size with the window's style and state.
  SProgressLayout ComputeLayout(int width, int height) const;
  static SProgressLayout ComputeLayout(int width, int height, uint32_t style, int pos, int lower,
                                       int upper, bool gradient);

  // 256 bands from start (top or left) to end colour.
  static void FillGradientVertical(wxDC& dc, const wxRect& rect, COLORREF start, COLORREF end);
  static void FillGradientHorizontal(wxDC& dc, const wxRect& rect, COLORREF start, COLORREF end);

  // Text and background colours are the common members (text 0, background white here).
  COLORREF m_clrBar = 0x2BD228;
  int m_bGradient = 0;
  std::string m_strText;
  CKivraProgressObject* m_pOwner = nullptr;

 protected:
  void PaintClient(wxDC& dc, const wxRect& client) const override;

 private:
  // The three strips across rect (across its width for vertical bars, its height otherwise).
  void FillStrips(wxDC& dc, const wxRect& rect, bool vertical, const SGradientStrips& strips) const;
  void PaintBar(wxDC& dc, const wxRect& rect, bool vertical, bool horizontalEndBlock = false) const;
  void PaintText(wxDC& dc, int width, int height) const;

  int m_nLower = 0;
  int m_nUpper = 100;
  int m_nPos = 0;
  int m_nStep = 10;
};
