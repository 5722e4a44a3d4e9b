#pragma once
// The program's fully painted push button (flat or raised look, hover tracking, picture pairs,
// state colours, drop-down menu, address to open, check-box and transparent modes), a themed
// variant and a split button with an arrow strip.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/menu.h>

class CVisualStyles;

// Button styles read at creation, as the push-button types they replace.
enum : long {
  ODB_DEFPUSHBUTTON = 0x0001,  // the dialog's default button
  ODB_CHECKBOX = 0x0002,       // clicks toggle the check state
};

// Sent to the parent for a click in a split button's arrow strip.
wxDECLARE_EVENT(EVT_SPLIT_ARROW_CLICK, wxCommandEvent);

// One row of a drawn arrow: pixels from x0 up to (not including) x1 on row y.
struct ArrowRow {
  int y, x0, x1;
};
// The rows of the small arrow drawn in a 15-pixel strip at the right of a button.
std::vector<ArrowRow> ArrowRowsInStrip(const wxRect& item, int stripWidth, bool down,
                                       bool pressed);

class COwnerDrawButton : public wxControl {
 public:
  enum StateColor {
    kBkHover = 0, kFgHover = 1, kBkNormal = 2, kFgNormal = 3, kBkFocus = 4, kFgFocus = 5
  };
  enum Result { kOk = 0, kLoadFailed = 1, kMaskFailed = 2, kBadColorIndex = 3,
                kBadAlignment = 4, kBadArgument = 5, kBadPressedStyle = 6 };
  enum Alignment { kImageLeft = 0, kImageTop = 1, kImageRight = 2, kImageTopLeft = 3 };

  COwnerDrawButton();
  COwnerDrawButton(wxWindow* parent, wxWindowID id, const wxString& label,
                   const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                   long style = 0);
  ~COwnerDrawButton() override;
  bool Create(wxWindow* parent, wxWindowID id, const wxString& label,
              const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
              long style = 0);

  // Pictures: slot 0 for hover and pressed, slot 1 for the normal state (may be empty).
  int SetIconPair(const wxBitmap& hoverPressed, const wxBitmap& normal, bool greyNormal = false,
                  bool repaint = true);
  int SetBitmapPair(const wxBitmap& hoverPressed, const wxColour& transparent,
                    const wxBitmap& normal, const wxColour& normalTransparent,
                    bool repaint = true);
  int SetBitmapsFromFiles(const wxString& hoverPressed, const wxColour& transparent,
                          const wxString& normal, const wxColour& normalTransparent);
  int SetDrawOption(bool flat, bool repaint = true);
  int SetImageAlignment(int alignment, bool repaint = true);
  int SetPressedShift(int style, bool repaint = true);
  int SetCheckState(bool checked, bool repaint = true);
  int GetCheckState() const { return m_nCheck; }
  int ResetColors(bool repaint = true);
  int SetStateColor(int index, const wxColour& color, bool repaint = true);
  int GetStateColor(int index, wxColour* color) const;
  int ShiftStateColor(int index, int shade, bool repaint = true);
  int SetTrackAlways(bool always);
  int SetButtonCursor(const wxCursor& cursor, bool repaint = false);
  int EnableBorder(bool enable, bool repaint = true);
  int EnableFlatFocus(bool enable, bool repaint = true);
  int SetTooltipText(const wxString& text, bool activate = true);
  int EnableTooltip(bool activate);
  bool IsDefaultButton() const { return m_bDefault; }
  int SetDefaultButton(bool isDefault, bool repaint = true);
  int SetTransparentMode(bool repaint = true);
  int CaptureBackgroundFrom(wxDC* dc);
  int SetOpenUrl(const char* address);
  // The menu's ownership passes to the button; its chosen command goes to commandWindow.
  int SetDropMenu(std::unique_ptr<wxMenu> menu, wxWindow* commandWindow, bool repaint = true);
  int SetDropMenuNotify(std::function<void(wxMenu*)> notify);
  void SizeToImage();

  bool IsHovered() const { return m_bHovered; }
  bool IsPressedNow() const { return m_bPressed; }
  bool IsMenuShown() const { return m_bMenuShown; }

  // The arithmetic of the button, exposed for its tests.
  static wxColour ShiftColor(const wxColour& color, int shade);
  struct Placement {
    int alignment, marginX, marginY, shiftX, shiftY;
    bool checkMode;
  };
  static wxRect PlaceImage(const Placement& p, bool hasCaption, const wxRect& item,
                           wxRect& caption, bool pressed, int width, int height);
  // Which picture slot the state shows (0 or 1) given what slot 1 holds.
  static int ChooseSlot(bool pressed, bool hovered, bool checkMode, bool slot1Set);

  // Opens the button's address; replaceable for tests.
  static std::function<void(const std::string&)> s_openAddress;

 protected:
  virtual int DrawBackground(wxDC& dc, wxRect& item);
  virtual int DrawBorder(wxDC& dc, wxRect& item);
  virtual void DrawIconImage(wxDC& dc, bool hasCaption, const wxRect& item, wxRect& caption,
                             bool pressed, bool disabled);
  virtual void DrawBitmapImage(wxDC& dc, bool hasCaption, const wxRect& item, wxRect& caption,
                               bool pressed, bool disabled);
  virtual void DrawCaption(wxDC& dc, const wxString& text, const wxRect& item, wxRect& caption,
                           bool pressed, bool disabled);
  virtual void OnClicked();
  // Mouse-move hover tracking; the themed button tracks in every look.
  virtual bool TracksHoverInLook() const { return m_bFlat; }
  void EndHover();
  virtual void OnHoverLeave() { EndHover(); }
  void Repaint(bool repaint) {
    if (repaint) Refresh();
  }

  wxSize DoGetBestSize() const override;
  void DoEnable(bool enable) override;

  int m_nMarginX = 3, m_nMarginY = 3;
  int m_nShiftX = 1, m_nShiftY = 1;
  bool m_bFlat = true;
  bool m_bHovered = false;
  bool m_bTransparent = false;
  bool m_bPressed = false, m_bFocused = false, m_bDisabled = false;
  bool m_bDefault = false;
  bool m_bCheckMode = false;
  int m_nAlignment = kImageLeft;
  bool m_bBorder = true;
  bool m_bFlatFocus = false;
  wxColour m_colors[6];
  wxWindow* m_pMenuWindow = nullptr;
  bool m_bMenuShown = false;
  std::unique_ptr<wxMenu> m_pMenu;
  wxCursor m_cursor;
  wxString m_strTooltip;
  wxBitmap m_savedBackground;
  bool m_bTrackAlways = true;
  int m_nCheck = 0;
  std::string m_strUrl;
  wxBitmap m_icons[2];
  wxBitmap m_bitmaps[2];  // with their transparency masks
  std::function<void(wxMenu*)> m_menuNotify;
  wxPoint m_ptLastUp{-1, -1};
  bool m_bMouseDown = false;  // the left button went down on the button
  bool m_bKeyDown = false;  // where the click's button-up happened; (-1, -1) from the keyboard

 private:
  void PaintSavedBackground(wxDC& dc);
  void OnPaint(wxPaintEvent&);
  void OnMouseMove(wxMouseEvent&);
  void OnLeave(wxMouseEvent&);
  void OnLeftDown(wxMouseEvent&);
  void OnLeftUp(wxMouseEvent&);
  void OnCaptureLost(wxMouseCaptureLostEvent&);
  void OnKey(wxKeyEvent&);
  void OnKeyUp(wxKeyEvent&);
  void OnFocus(wxFocusEvent&);
  void OnSysColour(wxSysColourChangedEvent&);
  void OnSetCursor(wxSetCursorEvent&);
  void ReleaseImages();
};

// Draws its background with the platform's visual styles when the application is themed.
class CThemedButton : public COwnerDrawButton {
 public:
  CThemedButton();
  CThemedButton(wxWindow* parent, wxWindowID id, const wxString& label,
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                long style = 0);
  void SetVisualStyles(CVisualStyles* styles);
  int SetToolbarLook(bool toolbar, bool repaint = true);
  bool IsThemed() const;
  // The theme state of the button's look: normal, hot, pressed, disabled or defaulted.
  int ThemeState() const;

 protected:
  int DrawBackground(wxDC& dc, wxRect& item) override;
  int DrawBorder(wxDC& dc, wxRect& item) override;
  bool TracksHoverInLook() const override { return true; }

  CVisualStyles* m_pStyles = nullptr;
  bool m_bToolbarLook = false;

  void OnHoverLeave() override;
};

// A themed button with a 15-pixel arrow strip at its right; a click in the strip is reported
// to the parent as EVT_SPLIT_ARROW_CLICK instead of an ordinary click.
class CSplitArrowButton : public CThemedButton {
 public:
  CSplitArrowButton() = default;
  CSplitArrowButton(wxWindow* parent, wxWindowID id, const wxString& label,
                    const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                    long style = 0);
  int GetStripWidth() const { return m_nStripWidth; }

 protected:
  void DrawBitmapImage(wxDC& dc, bool hasCaption, const wxRect& item, wxRect& caption,
                       bool pressed, bool disabled) override;
  void DrawCaption(wxDC& dc, const wxString& text, const wxRect& item, wxRect& caption,
                   bool pressed, bool disabled) override;
  void OnClicked() override;

  int m_nStripWidth = 15;
  bool m_bDownArrow = false;
};
