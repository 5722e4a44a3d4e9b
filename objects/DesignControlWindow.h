#pragma once
// Design-time control windows: the looks through which the input, list box, combo box, tree
// and progress objects show themselves in the design view.
//
// They keep the geometry and state of a disabled child control of the view (a rectangle in
// the view's client coordinates, style bits, colours, font, visibility) but are not native
// widgets: a native child would cover the view's selection handles and, disabled, would be
// painted grey by the toolkit. Instead the owning object's Draw paints the control's look into
// the device context that the view hands it, at the object's page rectangle (the view maps
// page coordinates onto its client area as it does for every painted kind).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/brush.h>
#include <wx/colour.h>
#include <wx/font.h>
#include <wx/gdicmn.h>

#include "objects/DesignObjectType.h"

class CKivraBaseObject;
class CKivraComboBoxObject;
class CKivraListBoxObject;
class CQXFont;
class wxDC;
class wxWindow;

// Style bits, with the values of the controls they stand for.
enum : uint32_t {
  DCS_CHILD = 0x40000000,
  DCS_VISIBLE = 0x10000000,
  DCS_DISABLED = 0x08000000,
  DCS_CLIPSIBLINGS = 0x04000000,
  DCS_BORDER = 0x00800000,
  DCS_VSCROLL = 0x00200000,
  DCS_HSCROLL = 0x00100000,
  // Edit controls.
  DCS_ES_CENTER = 0x0001,
  DCS_ES_RIGHT = 0x0002,
  DCS_ES_MULTILINE = 0x0004,
  DCS_ES_PASSWORD = 0x0020,
  DCS_ES_AUTOVSCROLL = 0x0040,
  DCS_ES_AUTOHSCROLL = 0x0080,
  // Combo boxes.
  DCS_CBS_DROPDOWN = 0x0002,
  DCS_CBS_SORT = 0x0100,
  // Tree controls.
  DCS_TVS_HASBUTTONS = 0x0001,
  DCS_TVS_HASLINES = 0x0002,
  DCS_TVS_LINESATROOT = 0x0004,
  DCS_TVS_EDITLABELS = 0x0008,
  DCS_TVS_SHOWSELALWAYS = 0x0020,
  DCS_TVS_CHECKBOXES = 0x0100,
  // Progress bars.
  DCS_PBS_SMOOTH = 0x01,
  DCS_PBS_VERTICAL = 0x04,
};
// Extended style bits.
enum : uint32_t {
  DCS_EX_CLIENTEDGE = 0x00000200,
  DCS_EX_RTLREADING = 0x00002000,
};

// Metrics of the controls' frames at 96 dots per inch.
inline constexpr int kDesignBorderWidth = 1;
inline constexpr int kDesignClientEdgeWidth = 2;
inline constexpr int kDesignScrollBarSize = 17;

inline wxColour ColorRefToColour(COLORREF c) {
  return wxColour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Where the design view is scrolled to (its device scroll position). The view installs the
// source; without one the view is not scrolled.
void SetDesignViewScrollSource(std::function<wxPoint()> source);
wxPoint GetDesignViewScrollPosition();
// The object's rectangle in the design view's client coordinates: offset by the page origin
// and by minus the view's scroll position.
wxRect DesignViewClientRect(const CKivraBaseObject& object);

// The common part of every design-time control: the "window" and its frame, colours, brush and
// font. Create, MoveWindow and DestroyWindow mirror the window operations the objects use.
class CDesignControlWindow {
 public:
  CDesignControlWindow() = default;
  virtual ~CDesignControlWindow() = default;
  CDesignControlWindow(const CDesignControlWindow&) = delete;
  CDesignControlWindow& operator=(const CDesignControlWindow&) = delete;

  // Makes the window exist with the style on rect (the parent's client coordinates); parent
  // is the design view, or null where nothing is to be invalidated (tests, off-screen pages).
  virtual bool Create(uint32_t style, uint32_t exStyle, const wxRect& rect, wxWindow* parent,
                      int id);
  virtual void DestroyWindow();
  bool IsWindow() const { return m_bCreated; }

  // In the parent's client coordinates.
  wxRect GetWindowRect() const { return m_rcWindow; }
  // Moves the window and asks the parent to repaint the old and the new area.
  virtual void MoveWindow(const wxRect& rect, bool repaint = true);
  // Asks the parent to repaint the window's area.
  void Invalidate();
  void ShowWindow(bool show) { SetStyleBit(DCS_VISIBLE, show); }
  void EnableWindow(bool enable) { SetStyleBit(DCS_DISABLED, !enable); }
  bool IsWindowVisible() const { return (m_dwStyle & DCS_VISIBLE) != 0; }
  bool IsWindowEnabled() const { return (m_dwStyle & DCS_DISABLED) == 0; }
  uint32_t GetStyle() const { return m_dwStyle; }
  uint32_t GetExStyle() const { return m_dwExStyle; }
  void ModifyStyle(uint32_t remove, uint32_t add) { m_dwStyle = (m_dwStyle & ~remove) | add; }
  void ModifyStyleEx(uint32_t remove, uint32_t add) {
    m_dwExStyle = (m_dwExStyle & ~remove) | add;
  }
  int GetDlgCtrlID() const { return m_nID; }
  wxWindow* GetParent() const { return m_pParent; }

  // Width of the frame on each side (border plus client edge).
  virtual int GetFrameWidth() const;
  // The client area, relative to the window's top-left corner.
  wxRect GetClientRect() const;

  // The font as WM_SETFONT gives it; the owner marks it set once.
  void SetFont(const wxFont& font) { m_font = font; }
  const wxFont& GetFont() const { return m_font; }

  // Paints the window, when it exists and is visible, with its top-left corner at origin.
  void Paint(wxDC& dc, const wxPoint& origin) const;

  COLORREF m_clrText = 0xFFFFFF;
  COLORREF m_clrBackground = 0;
  wxBrush m_brush;
  wxFont m_font;
  int m_bFontSet = 0;

 protected:
  // Paints the frame of window (in dc's coordinates) and returns what lies inside it.
  virtual wxRect PaintFrame(wxDC& dc, const wxRect& window) const;
  // Paints what lies inside the frame; client is in dc's coordinates.
  virtual void PaintClient(wxDC& dc, const wxRect& client) const = 0;
  // The background inside the frame: the brush when it has one, else the background colour.
  wxColour BackgroundColour() const;
  void SetStyleBit(uint32_t bit, bool on) { m_dwStyle = on ? (m_dwStyle | bit) : (m_dwStyle & ~bit); }

  bool m_bCreated = false;
  uint32_t m_dwStyle = 0;
  uint32_t m_dwExStyle = 0;
  wxRect m_rcWindow;
  wxWindow* m_pParent = nullptr;
  int m_nID = 0;
};

// An object's control follows the object: moved (and repainted) only when its place changed.
void FollowObjectRect(CDesignControlWindow& wnd, const wxRect& target, bool repaint);

// Drops an object's control so that its next Draw builds it anew.
template <class Window>
void DropDesignControl(std::unique_ptr<Window>& wnd) {
  if (!wnd) return;
  wnd->DestroyWindow();
  wnd.reset();
}

// Frames and scroll bars shared by the control looks.
namespace designdraw {
// The one-pixel border and the sunken client edge as the styles ask; returns the inside.
wxRect DrawFrame(wxDC& dc, const wxRect& window, uint32_t style, uint32_t exStyle);
// A scroll bar with its two arrow buttons, disabled (nothing to scroll at design time).
void DrawScrollBar(wxDC& dc, const wxRect& rect, bool vertical);
// The control's font from the object's; without a running toolkit (headless geometry) the
// font stays unset, as building one needs the toolkit's default font.
bool CreateControlFont(const CQXFont& source, wxFont& font);
// Text height of the font (measured with the toolkit, else estimated from its size); window
// is the context the control lives in.
int MeasureCharHeight(const wxFont& font, wxWindow* window);
}  // namespace designdraw

// The list box object's window: a multi-line edit listing the entries one per line.
class CListBoxObjectWnd : public CDesignControlWindow {
 public:
  void SetWindowText(const std::string& text) { m_strText = text; }
  const std::string& GetWindowText() const { return m_strText; }
  // The selection stays empty: the design-time control takes no input.
  bool HasSelection() const { return false; }

 protected:
  void PaintClient(wxDC& dc, const wxRect& client) const override;

  std::string m_strText;
};

// The input object's window: an edit field with password and input-mask modes.
class CInputObjectWnd : public CListBoxObjectWnd {
 public:
  // The masked-edit operations: the prompt shown at every free mask position, the mask, and
  // the data that fills the free positions from the start.
  void SetPromptSymbol(char symbol) { m_chPrompt = symbol; }
  void SetMask(const std::string& mask) { m_strMask = mask; }
  void SetInputData(const std::string& data, int startPosition = 0, bool allowPrompt = true);
  // The text the field shows: the window text, or in mask mode the mask filled with the data.
  std::string GetDisplayText() const;
  bool IsMasked() const { return !m_strMask.empty(); }

  // Mask characters: '0' '9' '#' digits, 'A' 'a' letters or digits, '?' letters, '&' 'C' any
  // character, 'H' 'h' hexadecimal digits; '\\' makes the next character literal; any other
  // character is a literal.
  static std::string FormatMasked(const std::string& mask, const std::string& data, char prompt);

 protected:
  void PaintClient(wxDC& dc, const wxRect& client) const override;

  char m_chPrompt = '_';
  std::string m_strMask;
  std::string m_strInputData;
};

// A list box look of the family (no object kind creates one): entries one per line, with a
// horizontal extent that its owner's HorizontalScrollbar flag asks for.
class CListBoxObjectListWnd : public CDesignControlWindow {
 public:
  int AddString(const std::string& text);
  int GetCount() const { return static_cast<int>(m_entries.size()); }
  // The widest entry plus three border widths; nothing without an owner or when the owner's
  // HorizontalScrollbar is 0.
  void UpdateHorizontalExtent();
  int GetHorizontalExtent() const { return m_nHorizontalExtent; }
  void SetHorizontalExtent(int extent) { m_nHorizontalExtent = extent; }

  CKivraListBoxObject* m_pOwner = nullptr;

 protected:
  void PaintClient(wxDC& dc, const wxRect& client) const override;

  std::vector<std::string> m_entries;
  int m_nHorizontalExtent = 0;
};

class CComboObjectWnd;

// The combo box's entry field.
class CComboObjectEditWnd {
 public:
  CComboObjectWnd* m_pOwner = nullptr;
  std::string m_strText;
  bool m_bEnabled = false;
};

// The combo box object's window: a drop-down combo box whose entries carry data strings.
class CComboObjectWnd : public CDesignControlWindow {
 public:
  CComboObjectWnd();

  // The window takes the combo box's own height for its font.
  bool Create(uint32_t style, uint32_t exStyle, const wxRect& rect, wxWindow* parent,
              int id) override;
  // Empties the list as the window's destruction does.
  void DestroyWindow() override;

  // The entry's index (in sorted place with DCS_CBS_SORT), or -1.
  int AddString(const std::string& text);
  bool SetItemData(int index, std::string data);
  // Null for an entry without data or an unknown index.
  const std::string* GetItemData(int index) const;
  int GetCount() const { return static_cast<int>(m_entries.size()); }
  std::string GetLBText(int index) const;
  int SetCurSel(int index);
  int GetCurSel() const { return m_nCurSel; }
  // -1: the selection field; otherwise a list entry.
  int GetItemHeight(int index) const;
  // The window keeps its own height; the height asked for becomes the open list's.
  void MoveWindow(const wxRect& rect, bool repaint = true) override;
  // Sets the font and refits the window's height to it.
  void SetComboFont(const wxFont& font);
  // The open list's height for that many entries; the closed window keeps its height.
  void SetDropDownLines(int lines);
  int GetDroppedHeight() const { return m_nDroppedHeight; }
  // A combo box draws its sunken edge whatever its style.
  int GetFrameWidth() const override { return kDesignClientEdgeWidth; }

  // The window height of a drop-down combo box whose font has that text height.
  static int NaturalHeight(int charHeight) { return charHeight + 2 + 6; }

  CComboObjectEditWnd m_wndEdit;
  CKivraComboBoxObject* m_pObject = nullptr;

 protected:
  wxRect PaintFrame(wxDC& dc, const wxRect& window) const override;
  void PaintClient(wxDC& dc, const wxRect& client) const override;

  struct Entry {
    std::string text;
    bool hasData = false;
    std::string data;
  };
  std::vector<Entry> m_entries;
  int m_nCurSel = -1;
  int m_nCharHeight = 0;
  int m_nDroppedHeight = 0;
};
