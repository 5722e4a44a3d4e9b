#pragma once
// A horizontal trackbar that paints itself: a plain sunken groove with a flat thumb, or, in
// image mode, a channel tiled from three pictures and a thumb from one of three pictures.
#include <vector>

#include <wx/control.h>

class CRasterImage;

// The trackbar's geometry for a client area; pure arithmetic, shared by painting and the mouse.
struct SliderGeometry {
  int clientWidth = 0, clientHeight = 0;
  int thumbWidth = 11, thumbLength = 16;
  int minValue = 0, maxValue = 100;

  wxRect ChannelRect() const;
  wxRect ThumbRect(int pos) const;
  int PosFromThumbLeft(int thumbLeft) const;
};

// Where the image-mode channel goes: its row, the clip band and the x of every middle tile.
struct SliderChannelLayout {
  bool drawn = false;
  int y = 0;
  int bandLeft = 0, bandRight = 0;
  std::vector<int> tiles;
  int leftX = 0, rightX = 0;
};
SliderChannelLayout LayoutSliderChannel(const wxRect& channel, int clientWidth, int clientHeight,
                                        int piece);

// Everything the trackbar's look depends on, so that the look can be drawn where no trackbar
// window exists (a player's control bar painted into another window's DC).
struct SliderLook {
  SliderGeometry geometry;  // the client size included
  int pos = 0;
  int thumb = 0;  // CCustomSliderCtrl::Thumb
  bool imageMode = false;
  const CRasterImage* channelLeft = nullptr;
  const CRasterImage* channelMiddle = nullptr;
  const CRasterImage* channelRight = nullptr;
  const CRasterImage* thumbPictures[3] = {nullptr, nullptr, nullptr};
  wxColour fill{192, 192, 192};
};
// Paints the trackbar with its client area's top-left corner at `at`.
void DrawSliderLook(wxDC& dc, const wxPoint& at, const SliderLook& look);

class CCustomSliderCtrl : public wxControl {
 public:
  enum Thumb { kThumbNormal = 0, kThumbHot = 1, kThumbPressed = 2 };

  CCustomSliderCtrl() = default;
  CCustomSliderCtrl(wxWindow* parent, wxWindowID id, int value, int minValue, int maxValue,
                    const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                    long style = 0);
  bool Create(wxWindow* parent, wxWindowID id, int value, int minValue, int maxValue,
              const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
              long style = 0);

  // The trackbar's own behaviour.
  void SetRange(int minValue, int maxValue);
  int GetMin() const { return m_geometry.minValue; }
  int GetMax() const { return m_geometry.maxValue; }
  void SetValue(int value);
  int GetValue() const { return m_nPos; }
  void SetPageSize(int page) { m_nPage = page; }
  void SetLineSize(int line) { m_nLine = line; }
  void SetThumbLength(int length);
  wxRect GetChannelRect() const;
  wxRect GetThumbRect() const;
  bool IsDragging() const { return m_bDragging; }

  static int ChooseThumb(bool dragging, bool cursorInThumb, bool leftDown);

  // Fields the owner writes; the pictures stay the owner's.
  bool m_bImageMode = false;
  const CRasterImage* m_pChannelLeft = nullptr;
  const CRasterImage* m_pChannelMiddle = nullptr;
  const CRasterImage* m_pChannelRight = nullptr;
  const CRasterImage* m_pThumb = nullptr;
  const CRasterImage* m_pThumbHot = nullptr;
  const CRasterImage* m_pThumbPressed = nullptr;
  wxColour m_clrFill{192, 192, 192};
  wxColour m_clrFore{0, 0, 0};  // the video window's fore colour; painting does not use it

 protected:
  wxSize DoGetBestSize() const override;

 private:
  SliderGeometry Geometry() const;
  int PieceSize() const;
  void ChangeValue(int value, wxEventType scrollType);
  void OnPaint(wxPaintEvent&);
  void OnLeftDown(wxMouseEvent&);
  void OnLeftUp(wxMouseEvent&);
  void OnMotion(wxMouseEvent&);
  void OnCaptureLost(wxMouseCaptureLostEvent&);
  void OnKeyDown(wxKeyEvent&);

  SliderGeometry m_geometry;
  int m_nPos = 0;
  int m_nPage = 0;  // 0: a fifth of the range
  int m_nLine = 1;
  bool m_bDragging = false;
  int m_nGrab = 0;  // cursor x minus thumb left while dragging
};
