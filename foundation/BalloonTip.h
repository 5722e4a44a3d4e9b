#pragma once
// A speech-balloon popup: a rounded body with a tail whose tip points at an anchor, a bold title
// with an optional icon and close button, a word-wrapped message and an optional link. It can
// close after a timeout, on clicks, mouse movement or key presses anywhere in the program, and
// follows its anchor window when that window moves.
//
// The balloon is a plain object that owns its popup window: dismissing destroys the window but
// not the object, unless option kDeleteOnDestroy is set (PopUp sets it), in which case the
// object deletes itself once its window is gone.
#include <cstdint>
#include <memory>
#include <string>

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/event.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/icon.h>
#include <wx/region.h>

class wxDC;
class wxImageList;
class wxWindow;
class CBalloonTipWindow;

// Where the balloon stands for one anchor: the pure arithmetic of its placement.
struct BalloonPlacement {
  int quadrant = 0;       // bit 0: anchor left of the work area's centre; bit 1: at or below it
  bool tailAtTop = true;  // the balloon hangs below the anchor
  wxPoint tail[3];        // base point, tip, second base point (window coordinates)
  wxRect body;            // the rounded body (window coordinates)
  wxPoint position;       // the window's top-left corner on the screen
};

class CBalloonTip {
 public:
  enum Options : uint32_t {
    kCloseOnLButtonUp = 0x0001,
    kCloseOnMButtonUp = 0x0002,
    kCloseOnRButtonUp = 0x0004,
    kCloseOnLButtonDown = 0x0008,
    kCloseOnMButtonDown = 0x0010,
    kCloseOnRButtonDown = 0x0020,
    kCloseOnMouseMove = 0x0040,
    kCloseOnKeyDown = 0x0080,
    kDelayClose = 0x0100,
    kDeleteOnDestroy = 0x0200,
    kShowCloseButton = 0x0400,
    kShowInnerShadow = 0x0800,
    kShowTopmost = 0x1000,
    kDisableDropShadow = 0x2000,
    kDisableFadeIn = 0x4000,
    kDisableFadeOut = 0x8000,
  };
  static constexpr int kTailHeight = 20;
  static constexpr int kBorder = 8;
  static constexpr int kFadeMilliseconds = 200;

  CBalloonTip();
  virtual ~CBalloonTip();
  CBalloonTip(const CBalloonTip&) = delete;
  CBalloonTip& operator=(const CBalloonTip&) = delete;

  // A balloon that deletes itself when its window is destroyed. iconName is an art id of
  // wxArtProvider (wxART_INFORMATION...) or empty. Returns the balloon (null when its creation
  // failed; it is then already freed).
  static CBalloonTip* PopUp(const std::string& title, const std::string& text,
                            const wxPoint& anchor, const std::string& iconName, uint32_t options,
                            wxWindow* parent, const std::string& link, unsigned timeout);

  // The anchor is in the parent's client coordinates (screen coordinates without a parent).
  bool CreateTip(const std::string& title, const std::string& text, const wxPoint& anchor,
                 uint32_t options, wxWindow* parent, const std::string& link, unsigned timeout,
                 const wxIcon& icon = wxNullIcon);

  void UseTitleFont(std::unique_ptr<wxFont> font);
  void UseTextFont(std::unique_ptr<wxFont> font);
  void AssignIcon(const wxIcon& icon);
  void AssignIconScaled(const wxIcon& icon, int width, int height);
  void AssignMaskedBitmap(const wxBitmap& bitmap, const wxColour& maskColour);
  void AssignIconBitmaps(const wxBitmap& colour, const wxBitmap& mask);
  void AssignListIcon(const wxImageList* list, int index);
  void AssignLink(const std::string& link) { m_strLink = link; }
  void ArmTimeout(unsigned milliseconds);
  void MoveAnchor(int x, int y, wxWindow* anchorWindow = nullptr);
  void ChangeTitle(const std::string& title);
  void ChangeText(const std::string& text);
  void ChangeTextColor(const wxColour& colour);
  void ChangeFillColor(const wxColour& colour);
  int ChangeMoveTolerance(int pixels);
  // Closes as a close request does (WM_CLOSE): with kDelayClose only the timeout starts.
  void Dismiss();

  // The popup window, null before creation and after it was destroyed.
  wxWindow* GetWindow() const;
  uint32_t GetOptions() const { return m_nOptions; }
  const std::string& GetTitle() const { return m_strTitle; }
  const std::string& GetText() const { return m_strText; }
  const wxRegion& GetShape() const { return m_rgnShape; }
  const BalloonPlacement& GetPlacement() const { return m_placement; }
  // Client rectangle in window coordinates (inside the border and the tail band).
  wxRect GetClientRect() const;
  // The close button's square in client coordinates.
  wxRect GetCloseButtonRect() const;
  bool IsTimeoutArmed() const;
  bool IsFading() const;

  // Placement of a W x H window for an anchor (screen coordinates) in a work area.
  static BalloonPlacement CalcPlacement(const wxPoint& anchor, const wxRect& workArea,
                                        const wxSize& window);
  // The body's rounded rectangle (corner ellipse 24 x 24) joined with the tail triangle.
  static wxRegion MakeShape(const BalloonPlacement& placement);

 protected:
  virtual void PaintFrame(wxDC& dc);
  virtual void PaintBody(wxDC& dc);
  virtual wxSize LayoutHeader(wxDC& dc, bool draw);
  virtual wxSize LayoutText(wxDC& dc, int top, bool draw);

 private:
  friend class CBalloonTipWindow;
  friend class CBalloonTipFilter;

  wxPoint AnchorOnScreen() const;
  wxRect WorkArea();
  wxSize CalcWindowSize();
  void PlaceAndShape();
  void Reveal();
  void DestroyWindow();
  void OnWindowGone();
  void OnPaint(wxDC& dc);
  void OnLeftDown(const wxPoint& pt);
  void OnLeftUp(const wxPoint& pt);
  void OnMotion(const wxPoint& pt);
  void OnTimer(int id);
  void OnAnchorMove(wxMoveEvent& event);
  void OnAnchorDestroy(wxWindowDestroyEvent& event);
  void UpdateCloseButton(const wxPoint& pt);
  void DrawCloseButton(wxDC& dc, const wxRect& square, uint32_t state);
  // Returns true when the event closes the balloon (called for every event in the program).
  bool HookEvent(wxEvent& event);
  void PostClose();
  void Refit();
  void BindAnchor(wxWindow* window);
  int CloseButtonSize() const;

  std::unique_ptr<class CBalloonTipFilter> m_pFilter;
  bool m_bFadeAvailable = false;
  uint32_t m_nOptions = 0;
  unsigned m_nTimeout = 0;
  bool m_bTimerArmed = false;
  std::string m_strTitle;
  std::string m_strText;
  std::string m_strLink;
  wxWindow* m_pAnchorWindow = nullptr;
  wxPoint m_ptAnchor{0, 0};
  wxBitmap m_icon;
  std::unique_ptr<wxFont> m_pTitleFont, m_pTextFont;
  wxColour m_crFill, m_crText;
  wxRect m_rcMonitor;
  wxRegion m_rgnShape;
  BalloonPlacement m_placement;
  wxPoint m_ptPlacedAnchor;
  wxPoint m_ptMouseOrig;
  uint32_t m_uCloseState = 0;
  int m_nMouseMoveTolerance = 3;
  bool m_bHooked = false;
  bool m_bCapture = false;
  bool m_bClosePushed = false;
  CBalloonTipWindow* m_pWnd = nullptr;
};
