/*
 * Draws push buttons entirely in code, with two-state pictures, hover, check, drop-menu and
 * address-opening behaviour, plus a themed variant and one with a separate arrow strip. Mouse, key
 * and focus handlers only change state flags and request a repaint; OnPaint then derives the
 * pressed, focused and disabled flags and runs background, border, picture, caption and focus mark
 * in that order. The picture step narrows the caption rectangle that the caption step uses, so
 * these two can't be swapped. Mouse releases inside the button and key presses both end in
 * OnClicked, which the arrow variant overrides to divert clicks in its strip.
 */
#include "foundation/OwnerDrawnButton.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include "foundation/VisualStyles.h"

wxDEFINE_EVENT(EVT_SPLIT_ARROW_CLICK, wxCommandEvent);

// Shared by all buttons and replaceable as a whole; OnClicked tests it first, so an empty function
// simply switches address opening off.
std::function<void(const std::string&)> COwnerDrawButton::s_openAddress =
    [](const std::string& address) {
      wxLaunchDefaultApplication(wxString::FromUTF8(address));
    };

// Returns horizontal runs whose x1 is exclusive, matching wxDC::DrawLine, which leaves out its end
// point. For an item of 100 by 30 at 0,0, a strip of 15 and down set, left is 85 and height 20, so
// the rows start at y 12 and run 85 to 94, 86 to 93 and so on to 89 to 90: widths 9, 7, 5, 3, 1.
std::vector<ArrowRow> ArrowRowsInStrip(const wxRect& item, int stripWidth, bool down,
                                       bool pressed) {
  int left = item.GetRight() + 1 - stripWidth, top = item.y;
  int bottom = item.GetBottom() + 1;
  if (down) {
    top += 5;
    bottom -= 5;
  } else {
    left += 5;
    top += 5;
    bottom -= 5;
  }
  // The whole arrow moves one pixel right and down; top and bottom move together so that the
  // height, and with it the centring, stays the same.
  if (pressed) {
    ++left;
    ++top;
    ++bottom;
  }
  const int height = bottom - top;
  std::vector<ArrowRow> rows;
  if (down) {
    for (int i = 0; i < 5; ++i) rows.push_back({top + (height - 5) / 2 + i, left + i, left + 9 - i});
  } else {
    // Nine rows that widen to five pixels and narrow again give a triangle pointing right. In the
    // 100 by 30 example left becomes 90 and the first row lies at y 5 + (20 - 9) / 2 = 10.
    static const int widths[] = {1, 2, 3, 4, 5, 4, 3, 2, 1};
    for (int i = 1; i <= 9; ++i)
      rows.push_back({top + (height - 9) / 2 + i - 1, left, left + widths[i - 1]});
  }
  return rows;
}

static void DrawArrowRows(wxDC& dc, const std::vector<ArrowRow>& rows) {
  dc.SetPen(*wxBLACK_PEN);
  for (const ArrowRow& r : rows)
    if (r.x1 > r.x0) dc.DrawLine(r.x0, r.y, r.x1, r.y);
}

// ---------------------------------------------------------------------------------------------

COwnerDrawButton::COwnerDrawButton() { ResetColors(false); }

// Delegates to the default constructor first, so the state colours are filled before the window
// exists and can be painted.
COwnerDrawButton::COwnerDrawButton(wxWindow* parent, wxWindowID id, const wxString& label,
                                   const wxPoint& pos, const wxSize& size, long style)
    : COwnerDrawButton() {
  Create(parent, id, label, pos, size, style);
}

COwnerDrawButton::~COwnerDrawButton() {
  // wxWidgets requires a window to give up the mouse capture before it is destroyed.
  if (HasCapture()) ReleaseMouse();
}

// The low five bits of style hold the button kind; they are read here and then removed, because
// wxControl would take them for flags of its own. wxWANTS_CHARS lets Enter reach OnKey instead of
// being used for dialog navigation, and the full repaint on resize is needed because pictures and
// captions are placed relative to the whole client area.
bool COwnerDrawButton::Create(wxWindow* parent, wxWindowID id, const wxString& label,
                              const wxPoint& pos, const wxSize& size, long style) {
  m_bCheckMode = (style & ODB_CHECKBOX) != 0;
  m_bDefault = (style & 0x1F) == ODB_DEFPUSHBUTTON;
  // wxAutoBufferedPaintDC in OnPaint requires this style; it also stops the system from erasing
  // the background before each paint.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  if (!wxControl::Create(parent, id, pos, size,
                         (style & ~0x1FL) | wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE | wxWANTS_CHARS))
    return false;
  SetLabel(label);
  Bind(wxEVT_PAINT, &COwnerDrawButton::OnPaint, this);
  Bind(wxEVT_MOTION, &COwnerDrawButton::OnMouseMove, this);
  Bind(wxEVT_LEAVE_WINDOW, &COwnerDrawButton::OnLeave, this);
  Bind(wxEVT_LEFT_DOWN, &COwnerDrawButton::OnLeftDown, this);
  Bind(wxEVT_LEFT_DCLICK, &COwnerDrawButton::OnLeftDown, this);  // a double click is a second click
  Bind(wxEVT_LEFT_UP, &COwnerDrawButton::OnLeftUp, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &COwnerDrawButton::OnCaptureLost, this);
  Bind(wxEVT_KEY_DOWN, &COwnerDrawButton::OnKey, this);
  Bind(wxEVT_KEY_UP, &COwnerDrawButton::OnKeyUp, this);
  Bind(wxEVT_SET_FOCUS, &COwnerDrawButton::OnFocus, this);
  Bind(wxEVT_KILL_FOCUS, &COwnerDrawButton::OnFocus, this);
  Bind(wxEVT_SYS_COLOUR_CHANGED, &COwnerDrawButton::OnSysColour, this);
  Bind(wxEVT_SET_CURSOR, &COwnerDrawButton::OnSetCursor, this);
  return true;
}

// Measures only the picture in slot 0, an icon before a bitmap, and places it beside the text
// whatever the alignment. A 60 by 15 label with a 16 by 16 icon gives 60 + 16 + 24 = 100 wide and
// 16 + 12 = 28 high.
wxSize COwnerDrawButton::DoGetBestSize() const {
  wxClientDC dc(const_cast<COwnerDrawButton*>(this));
  dc.SetFont(GetFont());
  wxSize text = GetLabel().empty() ? wxSize(0, 0) : dc.GetMultiLineTextExtent(GetLabel());
  wxSize pic = m_icons[0].IsOk() ? m_icons[0].GetSize()
                                 : (m_bitmaps[0].IsOk() ? m_bitmaps[0].GetSize() : wxSize(0, 0));
  return wxSize(text.x + pic.x + 24, std::max(text.y, pic.y) + 12);
}

// Clears icons and bitmaps alike, so a button given one kind of picture loses the other; OnPaint
// would otherwise draw both.
void COwnerDrawButton::ReleaseImages() {
  for (int i = 0; i < 2; ++i) {
    m_icons[i] = wxNullBitmap;
    m_bitmaps[i] = wxNullBitmap;
  }
}

// Non-black pixels become their grey value; black stays black.
static wxBitmap MakeGreyCopy(const wxBitmap& bitmap) {
  if (!bitmap.IsOk()) return wxNullBitmap;
  wxImage image = bitmap.ConvertToImage();
  unsigned char* data = image.GetData();
  const int count = image.GetWidth() * image.GetHeight();
  for (int i = 0; i < count; ++i) {
    unsigned char* p = data + 3 * i;
    if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
    // Weighted brightness, cut to a whole number: 200, 100, 50 gives 59.8 + 58.7 + 5.7 = 124.2,
    // stored as 124 in all three channels.
    const auto g = static_cast<unsigned char>(0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]);
    p[0] = p[1] = p[2] = g;
  }
  return wxBitmap(image);
}

// The old pictures go before the new one is checked, so kLoadFailed leaves the button without any.
// With greyNormal the normal argument is ignored; without it an invalid normal is allowed, and
// ChooseSlot then uses slot 0 in every state.
int COwnerDrawButton::SetIconPair(const wxBitmap& hoverPressed, const wxBitmap& normal,
                                  bool greyNormal, bool repaint) {
  ReleaseImages();
  if (!hoverPressed.IsOk()) return kLoadFailed;
  m_icons[0] = hoverPressed;
  m_icons[1] = greyNormal ? MakeGreyCopy(hoverPressed) : normal;
  Repaint(repaint);
  return kOk;
}

// Gives each picture a mask made from its key colour. An invalid normal bitmap is skipped and slot
// 0 serves for it, but a mask that cannot be made drops both pictures, so the button never keeps
// half a pair.
int COwnerDrawButton::SetBitmapPair(const wxBitmap& hoverPressed, const wxColour& transparent,
                                    const wxBitmap& normal, const wxColour& normalTransparent,
                                    bool repaint) {
  ReleaseImages();
  if (!hoverPressed.IsOk()) return kLoadFailed;
  const wxBitmap* sources[2] = {&hoverPressed, &normal};
  const wxColour* keys[2] = {&transparent, &normalTransparent};
  for (int i = 0; i < 2; ++i) {
    if (!sources[i]->IsOk()) continue;
    // The mask is attached to a copy with its own pixels, which leaves the caller's bitmap
    // unmasked.
    wxBitmap copy = sources[i]->GetSubBitmap(wxRect(wxPoint(0, 0), sources[i]->GetSize()));
    auto* mask = new wxMask(copy, *keys[i]);
    // Until SetMask takes ownership the mask belongs to this function, hence the delete on this
    // path only.
    if (!mask->GetBitmap().IsOk()) {
      delete mask;
      ReleaseImages();
      return kMaskFailed;
    }
    copy.SetMask(mask);
    m_bitmaps[i] = copy;
  }
  Repaint(repaint);
  return kOk;
}

// An empty normal name means there is no second picture. Both files are loaded before anything is
// installed, and a failure of either clears the current pictures, as a failure in SetBitmapPair
// does.
int COwnerDrawButton::SetBitmapsFromFiles(const wxString& hoverPressed,
                                          const wxColour& transparent, const wxString& normal,
                                          const wxColour& normalTransparent) {
  wxBitmap first, second;
  if (!first.LoadFile(hoverPressed, wxBITMAP_TYPE_ANY)) {
    ReleaseImages();
    return kLoadFailed;
  }
  if (!normal.empty() && !second.LoadFile(normal, wxBITMAP_TYPE_ANY)) {
    ReleaseImages();
    return kLoadFailed;
  }
  return SetBitmapPair(first, transparent, second, normalTransparent);
}

int COwnerDrawButton::SetDrawOption(bool flat, bool repaint) {
  m_bFlat = flat;
  Repaint(repaint);
  return kOk;
}

int COwnerDrawButton::SetImageAlignment(int alignment, bool repaint) {
  if (alignment < 0 || alignment > 3) return kBadAlignment;
  m_nAlignment = alignment;
  Repaint(repaint);
  return kOk;
}

// Sets how far picture and caption move while pressed: style 0 is one pixel right and down, style
// 1 two pixels straight down. PlaceImage and DrawCaption apply the shift, except in check mode.
int COwnerDrawButton::SetPressedShift(int style, bool repaint) {
  if (style == 0) {
    m_nShiftX = 1;
    m_nShiftY = 1;
  } else if (style == 1) {
    m_nShiftX = 0;
    m_nShiftY = 2;
  } else {
    return kBadPressedStyle;
  }
  Repaint(repaint);
  return kOk;
}

int COwnerDrawButton::SetCheckState(bool checked, bool repaint) {
  if (!m_bCheckMode) return kOk;
  m_nCheck = checked ? 1 : 0;
  Repaint(repaint);
  return kOk;
}

// Even slots take the face colour and odd slots the text colour, in three pairs. This overwrites
// whatever SetStateColor and ShiftStateColor stored, also when OnSysColour calls it. The
// constructor passes false because there is no window to repaint yet.
int COwnerDrawButton::ResetColors(bool repaint) {
  const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
  const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT);
  for (int i = 0; i < 6; i += 2) {
    m_colors[i] = face;
    m_colors[i + 1] = text;
  }
  Repaint(repaint);
  return kOk;
}

int COwnerDrawButton::SetStateColor(int index, const wxColour& color, bool repaint) {
  if (index < 0 || index > 5) return kBadColorIndex;
  m_colors[index] = color;
  Repaint(repaint);
  return kOk;
}

int COwnerDrawButton::GetStateColor(int index, wxColour* color) const {
  if (index < 0 || index > 5) return kBadColorIndex;
  if (color) *color = m_colors[index];
  return kOk;
}

// Adds one common amount to all channels, cut down so that none leaves 0 to 255; the differences
// between channels, and so the hue, survive. 200, 100, 50 with shade 80 is limited by red to 55
// and gives 255, 155, 105; with shade -80 blue limits it to -50 and the result is 150, 50, 0.
wxColour COwnerDrawButton::ShiftColor(const wxColour& color, int shade) {
  const int r = color.Red(), g = color.Green(), b = color.Blue();
  int f = shade;
  if (shade > 0) {
    if (r + shade > 255) f = std::min(f, 255 - r);
    if (g + shade > 255) f = std::min(f, 255 - g);
    if (b + shade > 255) f = std::min(f, 255 - b);
  } else {
    if (r + shade < 0) f = std::max(f, -r);
    if (g + shade < 0) f = std::max(f, -g);
    if (b + shade < 0) f = std::max(f, -b);
  }
  return wxColour(r + f, g + f, b + f);
}

int COwnerDrawButton::ShiftStateColor(int index, int shade, bool repaint) {
  if (index < 0 || index > 5) return kBadColorIndex;
  if (shade < -255 || shade > 255) return kBadArgument;
  m_colors[index] = ShiftColor(m_colors[index], shade);
  Repaint(repaint);
  return kOk;
}

int COwnerDrawButton::SetTrackAlways(bool always) {
  m_bTrackAlways = always;
  return kOk;
}

int COwnerDrawButton::SetButtonCursor(const wxCursor& cursor, bool repaint) {
  m_cursor = cursor;
  Repaint(repaint);
  return cursor.IsOk() || !cursor.IsOk() ? kOk : kLoadFailed;
}

int COwnerDrawButton::EnableBorder(bool enable, bool repaint) {
  m_bBorder = enable;
  Repaint(repaint);
  return kOk;
}

int COwnerDrawButton::EnableFlatFocus(bool enable, bool repaint) {
  m_bFlatFocus = enable;
  Repaint(repaint);
  return kOk;
}

int COwnerDrawButton::SetTooltipText(const wxString& text, bool activate) {
  m_strTooltip = text;
  return EnableTooltip(activate);
}

int COwnerDrawButton::EnableTooltip(bool activate) {
  if (m_strTooltip.empty()) return kOk;
  if (activate)
    SetToolTip(m_strTooltip);
  else
    UnsetToolTip();
  return kOk;
}

int COwnerDrawButton::SetDefaultButton(bool isDefault, bool repaint) {
  m_bDefault = isDefault;
  Repaint(repaint);
  return kOk;
}

// Drops any saved background, so the parent's colour is used until CaptureBackgroundFrom is
// called. That call needs this mode to be on already, which fixes the order of the two.
int COwnerDrawButton::SetTransparentMode(bool repaint) {
  m_bTransparent = true;
  m_savedBackground = wxNullBitmap;
  Repaint(repaint);
  return kOk;
}

// Copies from dc at the button's position within its parent, so dc must use the parent's client
// coordinates. The bitmap is at least 1 by 1 because an empty one would be invalid.
int COwnerDrawButton::CaptureBackgroundFrom(wxDC* dc) {
  if (!m_bTransparent || !dc) return kBadArgument;
  const wxSize size = GetClientSize();
  wxBitmap saved(size.x > 0 ? size.x : 1, size.y > 0 ? size.y : 1);
  wxMemoryDC mem(saved);
  const wxPoint at = GetPosition();
  mem.Blit(0, 0, size.x, size.y, dc, at.x, at.y);
  // The bitmap must leave the memory DC before it is stored and later drawn through another DC.
  mem.SelectObject(wxNullBitmap);
  m_savedBackground = saved;
  return kOk;
}

int COwnerDrawButton::SetOpenUrl(const char* address) {
  m_strUrl.clear();
  // Reads at most 259 bytes and cuts off the rest; a null address leaves the stored one empty,
  // which turns the feature off.
  if (address) m_strUrl.assign(address, strnlen(address, 259));
  return kOk;
}

// Takes over the menu and destroys the one held before. A null menu also drops the command window,
// and OnClicked then falls through to the address, if one is set.
int COwnerDrawButton::SetDropMenu(std::unique_ptr<wxMenu> menu, wxWindow* commandWindow,
                                  bool repaint) {
  m_pMenu = std::move(menu);
  m_pMenuWindow = m_pMenu ? commandWindow : nullptr;
  m_bMenuShown = false;
  Repaint(repaint);
  return kOk;
}

int COwnerDrawButton::SetDropMenuNotify(std::function<void(wxMenu*)> notify) {
  m_menuNotify = std::move(notify);
  return kOk;
}

void COwnerDrawButton::SizeToImage() {
  wxSize size;
  if (m_icons[0].IsOk())
    size = m_icons[0].GetSize();
  else if (m_bitmaps[0].IsOk())
    size = m_bitmaps[0].GetSize();
  else
    return;
  // Without margins the picture fills the button exactly; the minimum size set below keeps sizers
  // from shrinking it.
  m_nMarginX = m_nMarginY = 0;
  SetSize(size);
  SetMinSize(size);
}

// Slot 0 is the hover and pressed picture, slot 1 the normal one. In check mode hovering does not
// select slot 0, since that picture shows the checked state there and a mere hover would look like
// a tick.
int COwnerDrawButton::ChooseSlot(bool pressed, bool hovered, bool checkMode, bool slot1Set) {
  if (pressed) return 0;
  if (!checkMode && hovered) return 0;
  return slot1Set ? 1 : 0;
}

// Returns the picture's rectangle and takes its room out of caption, which DrawCaption then
// centres the text in. Without a caption the picture is centred across the item for the alignments
// handled here.
wxRect COwnerDrawButton::PlaceImage(const Placement& p, bool hasCaption, const wxRect& item,
                                    wxRect& caption, bool pressed, int width, int height) {
  wxRect pic(item.x, item.y, width, height);
  switch (p.alignment) {
    case kImageLeft:
      if (!hasCaption) {
        pic.x += (item.width - width) / 2;
      } else {
        // For an item of 100 by 30, a 16 by 16 picture and marginX 4, the picture starts at x 7
        // and y 7; the caption begins at 4 + 16 + 3 = 23 and keeps 77 pixels.
        pic.x += p.marginX + 3;
        const int shift = p.marginX + width + 3;
        caption.x += shift;
        caption.width -= shift;
      }
      pic.y += (item.height - height) / 2;
      break;
    case kImageTop:
      pic.x += (item.width - width) / 2;
      if (!hasCaption) {
        pic.y += (item.height - height) / 2;
      } else {
        pic.y = p.marginY;
        caption.y += height;
        caption.height -= height;
      }
      break;
    case kImageRight:
      if (!hasCaption) {
        pic.x += (item.width - width) / 2;
      } else {
        // With the same numbers right is 100 - 16 - 4 = 80, so the caption runs from 4 with width
        // 76 and ends where the picture begins.
        const int right = caption.width - width - p.marginX;
        caption.x = p.marginX;
        caption.width = right - caption.x;
        pic.x = item.GetRight() + 1 - width - p.marginX;
        pic.y += (item.height - height) / 2;
      }
      break;
    // Any other alignment leaves the picture at the item's top-left corner and the caption at full
    // size, so the text is drawn over the picture.
    default:
      break;
  }
  // In check mode pressed can mean checked, a lasting state, so the picture stays in place.
  if (pressed && !p.checkMode) pic.Offset(p.shiftX, p.shiftY);
  return pic;
}

void COwnerDrawButton::EndHover() {
  if (!m_bFlat || !m_bHovered) return;
  m_bHovered = false;
  Refresh();
}

// Shrinks item by the one-pixel frame of a focused or default button, and OnPaint passes the
// smaller rectangle on to the border and the focus mark: 100 by 30 becomes 98 by 28 at 1,1. Hover
// and pressed colours win over the focus colour.
int COwnerDrawButton::DrawBackground(wxDC& dc, wxRect& item) {
  if (!m_bFlat && (m_bFocused || m_bDefault)) {
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(item);
    item.Deflate(1);
  }
  const wxColour& fill = (m_bHovered || m_bPressed) ? m_colors[kBkHover]
                         : m_bFocused               ? m_colors[kBkFocus]
                                                    : m_colors[kBkNormal];
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(fill));
  dc.DrawRectangle(item);
  return 0;
}

// Line ends are exclusive, so the bottom and right lines supply the corners the first two leave
// open, and the right one runs to b + 1 to fill the lowest pixel.
static void Draw3dRect(wxDC& dc, const wxRect& r, const wxColour& topLeft,
                       const wxColour& bottomRight) {
  const int l = r.x, t = r.y, rt = r.GetRight(), b = r.GetBottom();
  dc.SetPen(wxPen(topLeft));
  dc.DrawLine(l, t, rt, t);
  dc.DrawLine(l, t, l, b);
  dc.SetPen(wxPen(bottomRight));
  dc.DrawLine(rt, t, rt, b + 1);
  dc.DrawLine(l, b, rt, b);
}

int COwnerDrawButton::DrawBorder(wxDC& dc, wxRect& item) {
  const wxColour shadow = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
  const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT);
  // A flat button shows an edge only while hovered or pressed, with the two colours swapped to
  // look raised or sunken; a raised button that is pressed gets a single shadow frame.
  if (m_bPressed) {
    if (m_bFlat) {
      if (m_bBorder) Draw3dRect(dc, item, shadow, highlight);
    } else {
      dc.SetPen(wxPen(shadow));
      dc.SetBrush(*wxTRANSPARENT_BRUSH);
      dc.DrawRectangle(item);
    }
    return 0;
  }
  if (m_bFlat) {
    if (m_bHovered && m_bBorder) Draw3dRect(dc, item, highlight, shadow);
    return 0;
  }
  const int L = item.x, T = item.y, R = item.GetRight() + 1, B = item.GetBottom() + 1;
  auto poly = [&dc](const wxColour& c, wxPoint a, wxPoint m, wxPoint e) {
    dc.SetPen(wxPen(c));
    dc.DrawLine(a, m);
    dc.DrawLine(m, e);
  };
  // Two nested edges, light ones first: the dark lines drawn after them take over the shared
  // corner pixels at top right and bottom left. R and B lie one past the last pixel, which suits
  // the exclusive line ends.
  poly(highlight, {L, B - 1}, {L, T}, {R, T});
  poly(wxSystemSettings::GetColour(wxSYS_COLOUR_3DLIGHT), {L + 1, B - 1}, {L + 1, T + 1}, {R, T + 1});
  poly(wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW), {L, B - 1}, {R - 1, B - 1}, {R - 1, T - 1});
  poly(shadow, {L + 1, B - 2}, {R - 2, B - 2}, {R - 2, T});
  return 0;
}

void COwnerDrawButton::DrawIconImage(wxDC& dc, bool hasCaption, const wxRect& item,
                                     wxRect& caption, bool pressed, bool disabled) {
  const int slot = ChooseSlot(pressed, m_bHovered, m_bCheckMode, m_icons[1].IsOk());
  const wxBitmap& icon = m_icons[slot];
  const wxRect pic = PlaceImage({m_nAlignment, m_nMarginX, m_nMarginY, m_nShiftX, m_nShiftY,
                                 m_bCheckMode},
                                hasCaption, item, caption, pressed, icon.GetWidth(),
                                icon.GetHeight());
  dc.DrawBitmap(disabled ? icon.ConvertToDisabled() : icon, pic.x, pic.y, true);
}

void COwnerDrawButton::DrawBitmapImage(wxDC& dc, bool hasCaption, const wxRect& item,
                                       wxRect& caption, bool pressed, bool disabled) {
  const int slot = ChooseSlot(pressed, m_bHovered, m_bCheckMode, m_bitmaps[1].IsOk());
  const wxBitmap& bitmap = m_bitmaps[slot];
  const wxRect pic = PlaceImage({m_nAlignment, m_nMarginX, m_nMarginY, m_nShiftX, m_nShiftY,
                                 m_bCheckMode},
                                hasCaption, item, caption, pressed, bitmap.GetWidth(),
                                bitmap.GetHeight());
  if (!disabled) {
    dc.DrawBitmap(bitmap, pic.x, pic.y, true);
    return;
  }
  // Embossed: the picture over white, greyed.
  wxBitmap scratch(bitmap.GetWidth(), bitmap.GetHeight());
  {
    // The inner block ends this DC's life, and so releases scratch, before the bitmap is converted
    // to an image.
    wxMemoryDC mem(scratch);
    mem.SetBackground(*wxWHITE_BRUSH);
    mem.Clear();
    mem.DrawBitmap(bitmap, 0, 0, true);
  }
  wxImage grey = scratch.ConvertToImage();
  // White becomes the mask so that the button's background shows around the picture; pure white
  // pixels inside the picture turn see-through as well.
  grey.SetMaskColour(255, 255, 255);
  dc.DrawBitmap(wxBitmap(grey).ConvertToDisabled(), pic.x, pic.y, true);
}

void COwnerDrawButton::DrawCaption(wxDC& dc, const wxString& text, const wxRect& item,
                                   wxRect& caption, bool pressed, bool disabled) {
  if (pressed && !m_bCheckMode) caption.Offset(m_nShiftX, m_nShiftY);
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  if (disabled) {
    // The highlight copy, one pixel right and down, must come first; the shadow text drawn over it
    // makes the caption look engraved.
    wxRect r = caption;
    r.Offset(1, 1);
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_3DHIGHLIGHT));
    dc.DrawLabel(text, r, wxALIGN_CENTER);
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_3DSHADOW));
    dc.DrawLabel(text, caption, wxALIGN_CENTER);
    return;
  }
  const int fg = (m_bHovered || pressed) ? kFgHover : m_bFocused ? kFgFocus : kFgNormal;
  dc.SetTextForeground(m_colors[fg]);
  dc.DrawLabel(text, caption, wxALIGN_CENTER);
}

void COwnerDrawButton::PaintSavedBackground(wxDC& dc) {
  if (m_savedBackground.IsOk()) {
    dc.DrawBitmap(m_savedBackground, 0, 0);
    return;
  }
  // The parent's pixels cannot be read back here; its background colour stands in for them.
  wxWindow* parent = GetParent();
  dc.SetBackground(wxBrush(parent ? parent->GetBackgroundColour()
                                  : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
  dc.Clear();
}

// Refreshes the disabled, focused and pressed flags that the drawing methods and ThemeState read,
// so between paints they describe the last picture drawn. Pressed covers a held mouse button with
// the cursor inside, a held space key, a ticked check button and an open menu. item stays the full
// client area while paint may shrink.
void COwnerDrawButton::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  const wxRect item(wxPoint(0, 0), GetClientSize());
  m_bDisabled = !IsEnabled();
  m_bFocused = HasFocus();
  const bool selected = (m_bMouseDown && item.Contains(ScreenToClient(wxGetMousePosition()))) ||
                        m_bKeyDown;
  m_bPressed = selected || (m_bCheckMode && m_nCheck) || (m_pMenu && m_bMenuShown);
  wxRect paint = item;
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  if (m_bTransparent)
    PaintSavedBackground(dc);
  else
    DrawBackground(dc, paint);
  DrawBorder(dc, paint);
  const wxString caption = GetLabel();
  wxRect captionRect = item;
  if (m_icons[0].IsOk())
    DrawIconImage(dc, !caption.empty(), item, captionRect, m_bPressed, m_bDisabled);
  if (m_bitmaps[0].IsOk())
    DrawBitmapImage(dc, !caption.empty(), item, captionRect, m_bPressed, m_bDisabled);
  if (!caption.empty()) DrawCaption(dc, caption, item, captionRect, m_bPressed, m_bDisabled);
  if (m_bFocused && (!m_bFlat || m_bFlatFocus))
    wxRendererNative::Get().DrawFocusRect(this, dc, paint.Deflate(3));
}

void COwnerDrawButton::OnMouseMove(wxMouseEvent& event) {
  event.Skip();
  if (m_bMouseDown) Refresh();  // pressed follows the cursor while the button is held
  const bool inside = wxRect(wxPoint(0, 0), GetClientSize()).Contains(event.GetPosition());
  // A drag that began elsewhere and passes over the button with the left button down must not
  // light it up.
  if (event.LeftIsDown() && !m_bHovered && !m_bMouseDown) return;
  if (!TracksHoverInLook()) return;
  const bool active = m_bTrackAlways || wxGetActiveWindow() != nullptr;
  if (inside && active) {
    if (!m_bHovered) {
      m_bHovered = true;
      Refresh();
    }
  } else {
    EndHover();
  }
}

void COwnerDrawButton::OnLeave(wxMouseEvent& event) {
  event.Skip();
  // While the button is held the mouse is captured, and the hover state is left for OnLeftUp or
  // OnCaptureLost to settle.
  if (!m_bMouseDown) OnHoverLeave();
}

void COwnerDrawButton::OnLeftDown(wxMouseEvent& event) {
  if (!IsEnabled()) return;
  SetFocus();
  m_bMouseDown = true;
  // Capture makes sure the release arrives here even when the cursor has left the button.
  if (!HasCapture()) CaptureMouse();
  Refresh();
}

void COwnerDrawButton::OnLeftUp(wxMouseEvent& event) {
  if (!m_bMouseDown) return;
  m_bMouseDown = false;
  if (HasCapture()) ReleaseMouse();
  const bool inside = wxRect(wxPoint(0, 0), GetClientSize()).Contains(event.GetPosition());
  if (!inside) {
    m_bHovered = m_bFlat ? false : m_bHovered;
  }
  Refresh();
  if (inside) {
    // The position is valid only during OnClicked; at other times it is -1,-1, which is how
    // CSplitArrowButton tells a keyboard click from a mouse click.
    m_ptLastUp = event.GetPosition();
    OnClicked();
    m_ptLastUp = wxPoint(-1, -1);
  }
}

// The capture is already gone, so it must not be released again, and the interrupted press does
// not count as a click.
void COwnerDrawButton::OnCaptureLost(wxMouseCaptureLostEvent&) {
  m_bMouseDown = false;
  EndHover();
  Refresh();
}

// Space only shows the button pressed, and the click follows in OnKeyUp; Enter clicks at once.
void COwnerDrawButton::OnKey(wxKeyEvent& event) {
  if (event.GetKeyCode() == WXK_SPACE) {
    m_bKeyDown = true;
    Refresh();
    return;
  }
  if (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER) {
    OnClicked();
    return;
  }
  event.Skip();
}

void COwnerDrawButton::OnKeyUp(wxKeyEvent& event) {
  if (event.GetKeyCode() == WXK_SPACE && m_bKeyDown) {
    m_bKeyDown = false;
    Refresh();
    OnClicked();
    return;
  }
  event.Skip();
}

void COwnerDrawButton::OnFocus(wxFocusEvent& event) {
  event.Skip();
  if (event.GetEventType() == wxEVT_KILL_FOCUS) {
    // Cancels a held space key, so that its release after the focus has moved does not click.
    m_bKeyDown = false;
    EndHover();
  }
  Refresh();
}

void COwnerDrawButton::DoEnable(bool enable) {
  // Focus has to move on while the button is still enabled and can act as the starting point of
  // the navigation.
  if (!enable && HasFocus()) Navigate();
  wxControl::DoEnable(enable);
  if (!enable) {
    m_bDefault = false;
    m_bMouseDown = false;
    if (HasCapture()) ReleaseMouse();
    EndHover();
  }
  Refresh();
}

void COwnerDrawButton::OnSysColour(wxSysColourChangedEvent& event) {
  event.Skip();
  // The saved picture shows the old system colours, so the parent's background colour is used
  // until a new capture.
  m_savedBackground = wxNullBitmap;
  ResetColors(true);
}

void COwnerDrawButton::OnSetCursor(wxSetCursorEvent& event) {
  if (m_cursor.IsOk())
    event.SetCursor(m_cursor);
  else
    event.Skip();
}

// A click does one of three things, in this order of priority: toggle the check, show the menu or
// open the address. The button event is sent afterwards in each case and carries the check state
// already toggled.
void COwnerDrawButton::OnClicked() {
  if (!IsEnabled()) return;
  SetFocus();
  if (m_bCheckMode) {
    m_nCheck = m_nCheck ? 0 : 1;
    Refresh();
  } else if (m_pMenu) {
    m_bMenuShown = true;
    Refresh();
    // Paints the pressed look right away, because the popup call below does not return until the
    // menu closes.
    Update();
    // Called just before the menu appears, so the owner can still enable, tick or change its
    // items.
    if (m_menuNotify) m_menuNotify(m_pMenu.get());
    const int command = GetPopupMenuSelectionFromUser(*m_pMenu, wxPoint(0, GetClientSize().y));
    m_bMenuShown = false;
    Refresh();
    if (command != wxID_NONE && m_pMenuWindow) {
      // Queued rather than processed here, so the command runs after this click has finished;
      // wxQueueEvent takes ownership of the event.
      auto* menuEvent = new wxCommandEvent(wxEVT_MENU, command);
      menuEvent->SetEventObject(m_pMenuWindow);
      wxQueueEvent(m_pMenuWindow, menuEvent);
    }
  } else if (!m_strUrl.empty() && s_openAddress) {
    s_openAddress(m_strUrl);
  }
  // The owner's own click handler runs as well.
  wxCommandEvent click(wxEVT_BUTTON, GetId());
  click.SetEventObject(this);
  click.SetInt(m_nCheck);
  ProcessWindowEvent(click);
}

// ---------------------------------------------------------------------------------------------

CThemedButton::CThemedButton() { m_bBorder = false; }

CThemedButton::CThemedButton(wxWindow* parent, wxWindowID id, const wxString& label,
                             const wxPoint& pos, const wxSize& size, long style)
    : CThemedButton() {
  Create(parent, id, label, pos, size, style);
}

void CThemedButton::SetVisualStyles(CVisualStyles* styles) {
  m_pStyles = styles;
  // The constructor turns the border off because a theme draws its own edge; without an active
  // theme it is turned on so that the base class's flat look can show one.
  if (!IsThemed()) m_bBorder = true;
}

bool CThemedButton::IsThemed() const {
  return m_pStyles != nullptr && m_pStyles->IsAppThemed();
}

int CThemedButton::SetToolbarLook(bool toolbar, bool repaint) {
  m_bToolbarLook = toolbar;
  Repaint(repaint);
  return kOk;
}

// Later tests override earlier ones, so their order is the priority. A hovered button that is held
// down goes from PBS_HOT to PBS_PRESSED and stays there, since the focus test does not apply
// during hover.
int CThemedButton::ThemeState() const {
  int state = CVisualStyles::PBS_NORMAL;
  if (m_bDefault && (!m_bToolbarLook || m_bBorder)) state = CVisualStyles::PBS_DEFAULTED;
  if (m_bHovered) state = CVisualStyles::PBS_HOT;
  if (m_bPressed) state = CVisualStyles::PBS_PRESSED;
  if (m_bDisabled) state = CVisualStyles::PBS_DISABLED;
  if (m_bFocused && !m_bHovered) state = CVisualStyles::PBS_DEFAULTED;
  return state;
}

// Opens and closes the theme handle within each paint, so none is kept across a theme change. When
// no handle is obtained the plain background is drawn instead. The theme rectangle has exclusive
// right and bottom edges, hence the + 1.
int CThemedButton::DrawBackground(wxDC& dc, wxRect& item) {
  if (IsThemed()) {
    CVisualStyles::HTHEME theme =
        m_pStyles->OpenThemeData(this, m_bToolbarLook ? "TOOLBAR" : "BUTTON");
    if (theme) {
      const CVisualStyles::Rect rect{item.x, item.y, item.GetRight() + 1, item.GetBottom() + 1};
      m_pStyles->DrawThemeBackground(theme, GetParent(), &dc, CVisualStyles::BP_PUSHBUTTON,
                                     ThemeState(), rect, nullptr);
      m_pStyles->CloseThemeData(theme);
      return 0;
    }
  }
  return COwnerDrawButton::DrawBackground(dc, item);
}

int CThemedButton::DrawBorder(wxDC& dc, wxRect& item) {
  if (IsThemed()) return 0;
  return COwnerDrawButton::DrawBorder(dc, item);
}

void CThemedButton::OnHoverLeave() {
  // Themed buttons track hover in every look, so leaving clears it in every look.
  if (!m_bHovered) return;
  m_bHovered = false;
  Refresh();
}

// ---------------------------------------------------------------------------------------------

CSplitArrowButton::CSplitArrowButton(wxWindow* parent, wxWindowID id, const wxString& label,
                                     const wxPoint& pos, const wxSize& size, long style) {
  Create(parent, id, label, pos, size, style);
}

void CSplitArrowButton::DrawBitmapImage(wxDC& dc, bool hasCaption, const wxRect& item,
                                        wxRect& caption, bool pressed, bool disabled) {
  // Passing true for hasCaption keeps a left-aligned picture at its side even without a label,
  // instead of centring it across the full width including the strip.
  CThemedButton::DrawBitmapImage(dc, true, item, caption, pressed, disabled);
  DrawArrowRows(dc, ArrowRowsInStrip(item, m_nStripWidth, m_bDownArrow, pressed));
}

void CSplitArrowButton::DrawCaption(wxDC& dc, const wxString& text, const wxRect& item,
                                    wxRect& caption, bool pressed, bool disabled) {
  // Takes the strip out before the text is centred: a caption 77 wide with a strip of 15 is
  // centred in 62, clear of the arrow.
  caption.width -= m_nStripWidth;
  CThemedButton::DrawCaption(dc, text, item, caption, pressed, disabled);
}

void CSplitArrowButton::OnClicked() {
  const wxSize client = GetClientSize();
  const wxRect strip(client.x - m_nStripWidth, 0, m_nStripWidth, client.y);
  if (m_ptLastUp != wxPoint(-1, -1) && strip.Contains(m_ptLastUp)) {
    // A click in the strip is the strip's alone; it is not also an ordinary click.
    wxCommandEvent arrow(EVT_SPLIT_ARROW_CLICK, GetId());
    arrow.SetEventObject(this);
    // Points to a member that OnLeftUp resets as soon as the click is done; a handler that needs
    // the position later must copy it.
    arrow.SetClientData(&m_ptLastUp);
    ProcessWindowEvent(arrow);
    return;
  }
  CThemedButton::OnClicked();
}
