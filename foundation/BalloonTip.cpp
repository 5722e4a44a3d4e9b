/*
 * Shows a shaped tip window whose tail points at an anchor, and takes it away again on a timeout,
 * a click, a key or a mouse move. CreateTip builds, places and reveals the window; setters that
 * affect the size store their value and lay the window out anew if it exists. Measuring and
 * painting run the same layout methods, which keeps size and drawing in step. A close request goes
 * through Dismiss, which may delay it or fade out, to DestroyWindow and OnWindowGone, where a
 * balloon made by PopUp deletes itself.
 */
#include "foundation/BalloonTip.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/image.h>
#include <wx/imaglist.h>
#include <wx/popupwin.h>
#include <wx/settings.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include "foundation/OffscreenDC.h"
#include "platform/shell/Shell.h"

namespace {

constexpr int kTimeoutTimer = 1;
constexpr int kFadeTimer = 2;
constexpr int kAnchorTimer = 3;
// Sets how far the balloon may lag behind when a parent of the anchor window moves, as that sends
// the anchor no move event.
constexpr int kAnchorPollMs = 100;
constexpr int kFadeStepMs = 20;
// An option under this mask makes CreateTip note the mouse position and install the event filter;
// Dismiss clears them all when a delayed close begins.
constexpr uint32_t kMouseCloseOptions = 0x007F;
// An option under this mask makes CreateTip capture the mouse, if no window of the program holds
// it.
constexpr uint32_t kButtonUpCloseOptions = 0x0007;

// Close button states, as the frame-control flags they stand for.
constexpr uint32_t kStateFlat = 0x4000;
constexpr uint32_t kStatePushed = 0x0200;
constexpr uint32_t kStateHot = 0x1000;

// Fills up to the next multiple of eight: "ab" and a tab give six spaces, so the next character
// lands in column 8. Columns are counted in bytes. Dropping carriage returns lets text with CR LF
// line ends wrap like text with plain line feeds.
std::string ExpandTabs(const std::string& line) {
  std::string out;
  for (char c : line) {
    if (c == '\t') {
      out.append(8 - out.size() % 8, ' ');
    } else if (c != '\r') {
      out.push_back(c);
    }
  }
  return out;
}

// Word-wraps text into lines no wider than maxWidth; a word wider than that stays whole on a
// line of its own, as word-breaking text drawing does.
std::vector<std::string> WrapText(wxDC& dc, const std::string& text, int maxWidth) {
  std::vector<std::string> lines;
  size_t start = 0;
  // The comparison includes the end of the text, so a final line feed yields an empty last line:
  // "a\n" gives "a" and "".
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string paragraph = ExpandTabs(text.substr(start, end - start));
    std::string line;
    size_t pos = 0;
    while (pos < paragraph.size()) {
      size_t wordEnd = paragraph.find(' ', pos);
      if (wordEnd == std::string::npos) wordEnd = paragraph.size();
      const std::string word = paragraph.substr(pos, wordEnd - pos);
      const std::string candidate = line.empty() ? word : line + " " + word;
      // A line that is still empty takes the word without measuring; this is what lets an overlong
      // word stand alone instead of producing an empty line before it.
      if (!line.empty() && dc.GetTextExtent(wxString::FromUTF8(candidate)).x > maxWidth) {
        lines.push_back(line);
        line = word;
      } else {
        line = candidate;
      }
      pos = wordEnd + 1;
    }
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

int LineHeight(wxDC& dc) {
  wxCoord w = 0, h = 0, descent = 0, leading = 0;
  dc.GetTextExtent("Ag", &w, &h, &descent, &leading);
  return h;
}

// Pixels of the region, as a mask over its bounding box moved by offset.
struct RegionMask {
  wxRect box;
  std::vector<uint8_t> inside;
  bool At(int x, int y) const {
    // Points outside the box count as outside the region, so FrameRegion may probe beyond the
    // border without a bounds check of its own.
    if (!box.Contains(x, y)) return false;
    return inside[(y - box.y) * box.width + (x - box.x)] != 0;
  }
};

RegionMask MaskOf(const wxRegion& region, const wxPoint& offset) {
  RegionMask mask;
  mask.box = region.GetBox();
  mask.box.Offset(offset);
  mask.inside.assign(static_cast<size_t>(std::max(0, mask.box.width * mask.box.height)), 0);
  for (wxRegionIterator it(region); it; ++it) {
    wxRect r = it.GetRect();
    r.Offset(offset);
    // GetBottom and GetRight name the last pixel inside the rectangle, hence the + 1 in both
    // loops.
    for (int y = r.y; y < r.GetBottom() + 1; ++y)
      for (int x = r.x; x < r.GetRight() + 1; ++x)
        mask.inside[(y - mask.box.y) * mask.box.width + (x - mask.box.x)] = 1;
  }
  return mask;
}

// Paints the inner edge of the region, w pixels wide at the sides and h at top and bottom.
void FrameRegion(wxDC& dc, const wxRegion& region, const wxPoint& offset, const wxColour& colour,
                 int w, int h) {
  const RegionMask mask = MaskOf(region, offset);
  dc.SetPen(wxPen(colour));
  for (int y = mask.box.y; y < mask.box.y + mask.box.height; ++y)
    for (int x = mask.box.x; x < mask.box.x + mask.box.width; ++x) {
      if (!mask.At(x, y)) continue;
      bool edge = false;
      // A pixel belongs to the edge when a neighbour at most w away to the left or right lies
      // outside; the next loop does the same with h, up and down. With 1 and 1 the result is a
      // line one pixel wide.
      for (int d = 1; d <= w && !edge; ++d) edge = !mask.At(x - d, y) || !mask.At(x + d, y);
      for (int d = 1; d <= h && !edge; ++d) edge = !mask.At(x, y - d) || !mask.At(x, y + d);
      if (edge) dc.DrawPoint(x, y);
    }
}

// Rows of a polygon region built from horizontal spans (even-odd rule at pixel centres).
wxRegion TriangleRegion(const wxPoint (&p)[3]) {
  wxRegion region;
  int top = std::min({p[0].y, p[1].y, p[2].y});
  int bottom = std::max({p[0].y, p[1].y, p[2].y});
  for (int y = top; y < bottom; ++y) {
    const double cy = y + 0.5;
    std::vector<double> xs;
    for (int i = 0; i < 3; ++i) {
      const wxPoint a = p[i], b = p[(i + 1) % 3];
      // A horizontal edge fails both halves of this test, so the division by the height difference
      // never meets zero.
      if ((a.y <= cy && b.y > cy) || (b.y <= cy && a.y > cy))
        xs.push_back(a.x + (cy - a.y) * (b.x - a.x) / double(b.y - a.y));
    }
    std::sort(xs.begin(), xs.end());
    for (size_t i = 0; i + 1 < xs.size(); i += 2) {
      // Keeps the pixels whose centres lie in the span: from 2.3 to 5.6 gives x0 = 2 and x1 = 6,
      // that is pixels 2 to 5 with centres 2.5 to 5.5.
      const int x0 = static_cast<int>(std::ceil(xs[i] - 0.5));
      const int x1 = static_cast<int>(std::ceil(xs[i + 1] - 0.5));
      if (x1 > x0) region.Union(wxRect(x0, y, x1 - x0, 1));
    }
  }
  return region;
}

// The ellipse argument is the diameter of the corners. With 24 the radius is 12; the top row has
// its centre 11.5 above the corner's centre, so its inset is 12 - sqrt(144 - 132.25), about 8.57,
// rounded to 9.
wxRegion RoundRectRegion(const wxRect& r, int ellipse) {
  wxRegion region;
  const double radius = ellipse / 2.0;
  for (int y = r.y; y < r.y + r.height; ++y) {
    int inset = 0;
    const double cy = y + 0.5;
    double dy = 0;
    if (cy < r.y + radius) dy = r.y + radius - cy;
    else if (cy > r.y + r.height - radius) dy = cy - (r.y + r.height - radius);
    if (dy > 0) inset = static_cast<int>(std::lround(radius - std::sqrt(std::max(0.0, radius * radius - dy * dy))));
    if (r.width - 2 * inset > 0) region.Union(wxRect(r.x + inset, y, r.width - 2 * inset, 1));
  }
  return region;
}

}  // namespace

// The popup window of a balloon: it forwards painting, mouse and timers to its balloon and tells
// it when it goes away.
class CBalloonTipWindow : public wxPopupWindow {
 public:
  CBalloonTipWindow(CBalloonTip* balloon, wxWindow* owner)
      : wxPopupWindow(owner, wxBORDER_NONE | wxFRAME_SHAPED),
        m_balloon(balloon),
        m_timeout(this, kTimeoutTimer),
        m_fade(this, kFadeTimer),
        m_anchor(this, kAnchorTimer) {
    SetName("BalloonTip");
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
      // Created before the test of m_balloon because a paint handler must make a paint DC even
      // when it draws nothing; otherwise the area can stay marked as needing paint.
      wxPaintDC paintDC(this);
      if (!m_balloon) return;
      COffscreenDC dc(paintDC);
      m_balloon->OnPaint(dc);
    });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
      if (m_balloon) m_balloon->OnLeftDown(e.GetPosition());
    });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
      if (m_balloon) m_balloon->OnLeftUp(e.GetPosition());
    });
    Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
      if (m_balloon) m_balloon->OnMotion(e.GetPosition());
    });
    // The capture is already gone here, so clearing m_bCapture keeps DestroyWindow from releasing
    // it; a half-done press on the close button is forgotten as well.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
      if (!m_balloon) return;
      m_balloon->m_bCapture = false;
      m_balloon->m_bClosePushed = false;
    });
    Bind(wxEVT_TIMER, [this](wxTimerEvent& e) {
      if (m_balloon) m_balloon->OnTimer(e.GetId());
    });
  }
  ~CBalloonTipWindow() override {
    // Reached with a balloon still set when the window is destroyed from outside, for instance
    // along with its owner. DestroyWindow clears the pointer first, so the balloon is told only
    // once on either path.
    if (CBalloonTip* balloon = m_balloon) {
      m_balloon = nullptr;
      balloon->OnWindowGone();
    }
  }
  // Puts the dismissal off until the current event is done. The balloon is looked up again at that
  // time, since it may have let go of the window in between.
  void RequestClose() {
    CallAfter([this] {
      if (m_balloon) m_balloon->Dismiss();
    });
  }

  CBalloonTip* m_balloon;
  wxTimer m_timeout;
  wxTimer m_fade;
  wxTimer m_anchor;  // child windows report no moves of their own or of their parents
  int m_nFadeDirection = 0;  // +1 fading in, -1 fading out
  std::chrono::steady_clock::time_point m_fadeStart;
};

// Sees every event the program processes, in place of the thread's input hooks.
class CBalloonTipFilter : public wxEventFilter {
 public:
  explicit CBalloonTipFilter(CBalloonTip* balloon) : m_balloon(balloon) {}
  int FilterEvent(wxEvent& event) override {
    m_balloon->HookEvent(event);
    // The event continues to its target whatever HookEvent answers, so a click that closes the
    // balloon still does its normal work.
    return Event_Skip;
  }

 private:
  CBalloonTip* m_balloon;
};

CBalloonTip::CBalloonTip()
    : m_crFill(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK)),
      m_crText(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT)) {}

CBalloonTip::~CBalloonTip() {
  // Cleared first, because DestroyWindow ends in OnWindowGone, which would otherwise delete the
  // object that is already being destroyed.
  m_nOptions &= ~kDeleteOnDestroy;
  if (m_pWnd) DestroyWindow();
  BindAnchor(nullptr);
}

// Returns a balloon that owns itself: it is deleted when its window goes, so the caller must not
// delete it, nor use the pointer after that. If CreateTip fails, the balloon is freed here and
// null returned.
CBalloonTip* CBalloonTip::PopUp(const std::string& title, const std::string& text,
                                const wxPoint& anchor, const std::string& iconName,
                                uint32_t options, wxWindow* parent, const std::string& link,
                                unsigned timeout) {
  auto balloon = std::make_unique<CBalloonTip>();
  if (!iconName.empty()) {
    // The icon is assigned before CreateTip, which replaces it only when it is itself given a
    // valid icon.
    const int side = std::max(16, balloon->CloseButtonSize());
    const wxIcon icon = wxArtProvider::GetIcon(iconName, wxART_MESSAGE_BOX, wxSize(side, side));
    if (icon.IsOk()) balloon->AssignIconScaled(icon, side, side);
  }
  if (!balloon->CreateTip(title, text, anchor, options | kDeleteOnDestroy, parent, link, timeout))
    return nullptr;
  return balloon.release();
}

bool CBalloonTip::CreateTip(const std::string& title, const std::string& text,
                            const wxPoint& anchor, uint32_t options, wxWindow* parent,
                            const std::string& link, unsigned timeout, const wxIcon& icon) {
  // A balloon shows one window at a time; the call fails, changing nothing, while the earlier one
  // exists, even if it is fading out.
  if (m_pWnd) return false;
  m_strText = text;
  m_strTitle = title;
  MoveAnchor(anchor.x, anchor.y, parent);
  m_nOptions = options;
  m_strLink = link;
  m_nTimeout = timeout;
  if (icon.IsOk()) AssignIcon(icon);

  // The top-level window of the parent owns the popup, or else the program's top window; with
  // neither the call fails.
  wxWindow* owner = parent ? wxGetTopLevelParent(parent) : wxTheApp ? wxTheApp->GetTopWindow()
                                                                    : nullptr;
  if (!owner) return false;

  // Fonts set beforehand are kept. The title font is derived from the text font, so the text font
  // has to be settled first.
  if (!m_pTextFont) {
    const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    if (!font.IsOk()) return false;
    m_pTextFont = std::make_unique<wxFont>(font);
  }
  if (!m_pTitleFont) {
    wxFont bold = *m_pTextFont;
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    if (!bold.IsOk()) return false;
    m_pTitleFont = std::make_unique<wxFont>(bold);
  }

  // Drop shadows and topmost placement are the window manager's business for a popup window.
  m_pWnd = new CBalloonTipWindow(this, owner);
  m_bFadeAvailable = m_pWnd->CanSetTransparent();
  // Where the window cannot be made transparent both fades are switched off, so the balloon
  // appears and vanishes at once.
  if (!m_bFadeAvailable) m_nOptions |= kDisableFadeIn | kDisableFadeOut;
  m_pWnd->SetSize(0, 0, 10, 10);
  PlaceAndShape();

  // The origin from which HookEvent measures the movement for kCloseOnMouseMove.
  if (m_nOptions & kMouseCloseOptions) m_ptMouseOrig = wxGetMousePosition();
  if (m_nOptions & (kMouseCloseOptions | kCloseOnKeyDown)) {
    m_pFilter = std::make_unique<CBalloonTipFilter>(this);
    wxEvtHandler::AddFilter(m_pFilter.get());
  }
  Reveal();
  // Button releases elsewhere on the screen reach the balloon through the capture; the
  // window must be showing to take it.
  if ((m_nOptions & kButtonUpCloseOptions) && !wxWindow::GetCapture()) {
    m_pWnd->CaptureMouse();
    m_bCapture = true;
  }
  return true;
}

// Made fully transparent before Show, so that the balloon does not flash up opaque ahead of the
// fade.
void CBalloonTip::Reveal() {
  if (m_bFadeAvailable && !(m_nOptions & kDisableFadeIn)) {
    m_pWnd->SetTransparent(0);
    m_pWnd->m_nFadeDirection = 1;
    m_pWnd->m_fadeStart = std::chrono::steady_clock::now();
    m_pWnd->m_fade.Start(kFadeStepMs);
  }
  m_pWnd->Show();
  if (m_pAnchorWindow) m_pWnd->m_anchor.Start(kAnchorPollMs);
  // With kDelayClose the clock does not start yet; the first close request starts it in Dismiss.
  if (!(m_nOptions & kDelayClose)) ArmTimeout(m_nTimeout);
}

wxWindow* CBalloonTip::GetWindow() const { return m_pWnd; }

bool CBalloonTip::IsTimeoutArmed() const { return m_pWnd && m_pWnd->m_timeout.IsRunning(); }

bool CBalloonTip::IsFading() const { return m_pWnd && m_pWnd->m_fade.IsRunning(); }

// The caption height, at most 24: a metric of 30 gives 24. A platform that reports none gives zero
// or less, and then 18 is used.
int CBalloonTip::CloseButtonSize() const {
  const int metric = wxSystemSettings::GetMetric(wxSYS_CAPTION_Y);
  return metric > 0 ? std::min(metric, 24) : 18;
}

// Takes over the font. After a null font the title is neither measured nor drawn, though CreateTip
// puts in the default if it finds none.
void CBalloonTip::UseTitleFont(std::unique_ptr<wxFont> font) {
  m_pTitleFont = std::move(font);
  Refit();
}

void CBalloonTip::UseTextFont(std::unique_ptr<wxFont> font) {
  m_pTextFont = std::move(font);
  Refit();
}

void CBalloonTip::AssignIcon(const wxIcon& icon) {
  m_icon = icon.IsOk() ? wxBitmap(icon) : wxBitmap();
  Refit();
}

// Draws the icon on the fill colour, scales the result and then masks that colour out. Smoothed
// edge pixels are blended with m_crFill, so the fill colour should be set before the icon.
void CBalloonTip::AssignIconScaled(const wxIcon& icon, int width, int height) {
  if (!icon.IsOk() || width <= 0 || height <= 0) return;
  wxBitmap canvas(icon.GetWidth(), icon.GetHeight(), 24);
  {
    // The inner block ends the memory DC, which must let go of the bitmap before the bitmap is
    // read below.
    wxMemoryDC dc(canvas);
    dc.SetBackground(wxBrush(m_crFill));
    dc.Clear();
    dc.DrawIcon(icon, 0, 0);
  }
  wxImage image = canvas.ConvertToImage();
  image.Rescale(width, height, wxIMAGE_QUALITY_HIGH);
  AssignMaskedBitmap(wxBitmap(image, 24), m_crFill);
}

void CBalloonTip::AssignMaskedBitmap(const wxBitmap& bitmap, const wxColour& maskColour) {
  if (!bitmap.IsOk()) return;
  wxImage image = bitmap.ConvertToImage();
  image.SetMaskColour(maskColour.Red(), maskColour.Green(), maskColour.Blue());
  m_icon = wxBitmap(image);
  Refit();
}

void CBalloonTip::AssignIconBitmaps(const wxBitmap& colour, const wxBitmap& mask) {
  if (!colour.IsOk()) return;
  wxImage image = colour.ConvertToImage();
  // A mask of another size is ignored and the colour bitmap used as it is.
  if (mask.IsOk() && mask.GetSize() == colour.GetSize()) {
    // An icon's AND mask: set (white) pixels are transparent.
    const wxImage maskImage = mask.ConvertToImage();
    // Alpha that the image already has is kept; the mask only adds transparent pixels to it.
    if (!image.HasAlpha()) image.InitAlpha();
    for (int y = 0; y < image.GetHeight(); ++y)
      for (int x = 0; x < image.GetWidth(); ++x)
        if (maskImage.GetRed(x, y) > 127) image.SetAlpha(x, y, 0);
  }
  m_icon = wxBitmap(image);
  Refit();
}

// A null list or an index out of range removes the current icon.
void CBalloonTip::AssignListIcon(const wxImageList* list, int index) {
  if (list && index >= 0 && index < list->GetImageCount())
    m_icon = list->GetBitmap(index);
  else
    m_icon = wxBitmap();
  Refit();
}

// Zero stops the timer. Without a window the value is only remembered, for Reveal or a delayed
// close to use. It is capped at the largest int because the timer takes a signed interval.
void CBalloonTip::ArmTimeout(unsigned milliseconds) {
  m_nTimeout = milliseconds;
  if (!m_pWnd) return;
  if (milliseconds)
    m_pWnd->m_timeout.Start(static_cast<int>(std::min<unsigned>(milliseconds, 0x7FFFFFFF)));
  else
    m_pWnd->m_timeout.Stop();
}

// With an anchor window the point is in that window's client coordinates, otherwise in screen
// coordinates.
void CBalloonTip::MoveAnchor(int x, int y, wxWindow* anchorWindow) {
  m_ptAnchor = wxPoint(x, y);
  BindAnchor(anchorWindow);
  Refit();
}

void CBalloonTip::BindAnchor(wxWindow* window) {
  // Returning early for the same window keeps the two handlers from being bound twice.
  if (m_pAnchorWindow == window) return;
  if (m_pAnchorWindow) {
    m_pAnchorWindow->Unbind(wxEVT_MOVE, &CBalloonTip::OnAnchorMove, this);
    m_pAnchorWindow->Unbind(wxEVT_DESTROY, &CBalloonTip::OnAnchorDestroy, this);
  }
  m_pAnchorWindow = window;
  if (m_pAnchorWindow) {
    m_pAnchorWindow->Bind(wxEVT_MOVE, &CBalloonTip::OnAnchorMove, this);
    m_pAnchorWindow->Bind(wxEVT_DESTROY, &CBalloonTip::OnAnchorDestroy, this);
  }
}

void CBalloonTip::OnAnchorMove(wxMoveEvent& event) {
  event.Skip();
  if (m_pWnd) PlaceAndShape();
}

void CBalloonTip::OnAnchorDestroy(wxWindowDestroyEvent& event) {
  event.Skip();
  // Destroy events travel up from child windows too; only the end of the anchor window itself
  // matters.
  if (event.GetEventObject() != m_pAnchorWindow) return;
  // The anchor point stays where it was on the screen.
  m_ptAnchor = m_pAnchorWindow->ClientToScreen(m_ptAnchor);
  m_pAnchorWindow->Unbind(wxEVT_MOVE, &CBalloonTip::OnAnchorMove, this);
  m_pAnchorWindow->Unbind(wxEVT_DESTROY, &CBalloonTip::OnAnchorDestroy, this);
  // With the pointer null, AnchorOnScreen takes the converted point as a screen position.
  m_pAnchorWindow = nullptr;
}

void CBalloonTip::ChangeTitle(const std::string& title) {
  m_strTitle = title;
  Refit();
}

void CBalloonTip::ChangeText(const std::string& text) {
  m_strText = text;
  Refit();
}

void CBalloonTip::ChangeTextColor(const wxColour& colour) {
  m_crText = colour;
  // A colour does not alter the layout, so a repaint is enough and Refit is not needed.
  if (m_pWnd) m_pWnd->Refresh(false);
}

void CBalloonTip::ChangeFillColor(const wxColour& colour) {
  m_crFill = colour;
  if (m_pWnd) m_pWnd->Refresh(false);
}

int CBalloonTip::ChangeMoveTolerance(int pixels) {
  m_nMouseMoveTolerance = pixels;
  return m_nMouseMoveTolerance;
}

// Does nothing before the window exists, so a balloon can be set up fully ahead of CreateTip,
// which then does the placing.
void CBalloonTip::Refit() {
  if (m_pWnd) PlaceAndShape();
}

wxPoint CBalloonTip::AnchorOnScreen() const {
  return m_pAnchorWindow ? m_pAnchorWindow->ClientToScreen(m_ptAnchor) : m_ptAnchor;
}

wxRect CBalloonTip::WorkArea() {
  // Kept until PlaceAndShape clears it, so measuring, placing and later painting all work with the
  // same display.
  if (!m_rcMonitor.IsEmpty()) return m_rcMonitor;
  const wxPoint anchor = AnchorOnScreen();
  int index = wxDisplay::GetFromPoint(anchor);
  if (index == wxNOT_FOUND) {
    // The nearest display.
    long best = -1;
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) {
      const wxRect r = wxDisplay(i).GetGeometry();
      // Zero while the anchor lies within the display's width. For a display ending at pixel 1919
      // and an anchor at 2000 it is 81. The squared distances are compared, so no root is needed.
      const long dx = std::max({r.x - anchor.x, 0, anchor.x - r.GetRight()});
      const long dy = std::max({r.y - anchor.y, 0, anchor.y - r.GetBottom()});
      if (best < 0 || dx * dx + dy * dy < best) {
        best = dx * dx + dy * dy;
        index = static_cast<int>(i);
      }
    }
  }
  if (index != wxNOT_FOUND) m_rcMonitor = wxDisplay(static_cast<unsigned>(index)).GetClientArea();
  return m_rcMonitor;
}

// Works out window position, body and tail from the anchor alone. Bit 1 of quadrant means the left
// half of the work area, bit 2 the lower half; in the upper half the tail is on top and the body
// hangs below the anchor, in the lower half the reverse.
BalloonPlacement CBalloonTip::CalcPlacement(const wxPoint& anchor, const wxRect& work,
                                            const wxSize& window) {
  BalloonPlacement p;
  const int W = window.x, H = window.y;
  const int centreX = work.x + work.width / 2, centreY = work.y + work.height / 2;
  if (anchor.x < centreX) p.quadrant |= 1;
  if (anchor.y >= centreY) p.quadrant |= 2;
  p.tailAtTop = !(p.quadrant & 2);
  const int k = (W - kTailHeight) / 4;
  p.body = p.tailAtTop ? wxRect(0, kTailHeight, W, H - kTailHeight)
                       : wxRect(0, 0, W, H - kTailHeight);
  int x[3];
  // Entry 1 is the tip, the others the base. With k = 45 an anchor on the left gets a base from 45
  // to 65 and its tip at 45; on the right the base runs from 135 to 155 with the tip at 155.
  if (p.quadrant & 1) {
    x[0] = k + 20, x[1] = k, x[2] = k;
  } else {
    x[0] = 3 * k, x[1] = 3 * k + 20, x[2] = 3 * k + 20;
  }
  const int yBase = p.tailAtTop ? 21 : H - 22, yTip = p.tailAtTop ? 1 : H - 2;
  for (int i = 0; i < 3; ++i) {
    x[i] = std::clamp(x[i], kBorder, std::max(kBorder, W - kBorder));
    p.tail[i] = wxPoint(x[i], i == 1 ? yTip : yBase);
  }
  // Places the window so that the tip falls on the anchor, before the corrections for the screen
  // edges.
  int left = anchor.x - p.tail[1].x, top = anchor.y - p.tail[1].y;
  const int workRight = work.x + work.width, workBottom = work.y + work.height;
  // When the window is pushed back inside, the tip moves the other way by the same amount and
  // still meets the anchor: an anchor at 15 and a tip at 45 give left = -30, which becomes 0 with
  // the tip at 15.
  if (left < work.x) {
    const int shift = work.x - left;
    left += shift;
    p.tail[1].x -= shift;
  } else if (left + W >= workRight) {
    const int shift = left + W - workRight;
    left -= shift;
    p.tail[1].x += shift;
  }
  // Vertically the window may stand out of the work area by up to kTailHeight before it is moved.
  if (top + kTailHeight < work.y)
    top += work.y - top - kTailHeight;
  else if (top + H - kTailHeight >= workBottom)
    top -= top + H - kTailHeight - workBottom;
  p.position = wxPoint(left, top);
  return p;
}

wxRegion CBalloonTip::MakeShape(const BalloonPlacement& placement) {
  wxRegion shape = TriangleRegion(placement.tail);
  // The 24 is the diameter of the rounded corners, in pixels.
  shape.Union(RoundRectRegion(placement.body, 24));
  return shape;
}

// Measures on a one-pixel bitmap, since only text extents are wanted and nothing is drawn. The 8
// is the gap between header and text and must match the one in PaintBody.
wxSize CBalloonTip::CalcWindowSize() {
  wxBitmap scratch(1, 1);
  wxMemoryDC dc(scratch);
  const wxSize header = LayoutHeader(dc, false);
  const wxSize text = LayoutText(dc, 0, false);
  const wxSize body(std::max(header.x, text.x), header.y + text.y + 8);
  return body + wxSize(2 * kBorder, 2 * kBorder + kTailHeight);
}

// The one place where position, size and shape are set. The cached display is dropped first,
// because measuring already asks WorkArea for the wrapping width and the anchor may have moved to
// another display.
void CBalloonTip::PlaceAndShape() {
  if (!m_pWnd) return;
  m_rcMonitor = wxRect();
  const wxSize size = CalcWindowSize();
  // Remembered so that the polling timer can tell whether the anchor has moved since.
  m_ptPlacedAnchor = AnchorOnScreen();
  m_placement = CalcPlacement(m_ptPlacedAnchor, WorkArea(), size);
  m_pWnd->SetSize(m_placement.position.x, m_placement.position.y, size.x, size.y);
  m_pWnd->Refresh(false);
  const wxRegion shape = MakeShape(m_placement);
  // The shape is set again only when it differs; a mere move of the window skips that and the
  // forced repaint.
  if (!shape.IsEqual(m_rgnShape)) {
    m_rgnShape = shape;
    m_pWnd->SetShape(m_rgnShape);
    m_pWnd->Refresh(true);
    m_pWnd->Update();
  }
}

// The area inside the border and without the tail, in window coordinates. The tail's height is
// taken off in both cases, but the top moves down only when the tail is there.
wxRect CBalloonTip::GetClientRect() const {
  wxRect r(wxPoint(0, 0), m_pWnd ? m_pWnd->GetSize() : wxSize(m_placement.body.width,
                                                               m_placement.body.GetBottom() + 1));
  r.Deflate(kBorder);
  if (m_placement.tailAtTop) {
    r.y += kTailHeight;
  }
  r.height = std::max(0, r.height - kTailHeight);
  r.width = std::max(0, r.width);
  return r;
}

// Relative to the top left corner of GetClientRect, so mouse positions must be converted before
// they are compared with it.
wxRect CBalloonTip::GetCloseButtonRect() const {
  const wxRect client = GetClientRect();
  const int side = CloseButtonSize();
  return wxRect(client.width - side, 0, side, side);
}

void CBalloonTip::OnPaint(wxDC& dc) {
  const wxSize size = m_pWnd->GetSize();
  dc.SetBrush(wxBrush(m_crFill));
  dc.SetPen(wxPen(m_crFill));
  dc.DrawRectangle(0, 0, size.x, size.y);
  PaintFrame(dc);
  const wxRect client = GetClientRect();
  // Moves the origin so that the header and text are laid out from 0, 0; it is put back at the end
  // because the DC belongs to the caller.
  dc.SetDeviceOrigin(client.x, client.y);
  dc.SetClippingRegion(0, 0, client.width, client.height);
  PaintBody(dc);
  dc.DestroyClippingRegion();
  dc.SetDeviceOrigin(0, 0);
}

void CBalloonTip::PaintFrame(wxDC& dc) {
  const wxSize size = m_pWnd->GetSize();
  const wxRect client = GetClientRect();
  dc.SetBrush(wxBrush(m_crFill));
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.DrawRectangle(0, 0, size.x, client.y);
  dc.DrawRectangle(0, client.GetBottom() + 1, size.x, size.y - client.GetBottom() - 1);
  dc.DrawRectangle(0, client.y, client.x, client.height);
  dc.DrawRectangle(client.GetRight() + 1, client.y, size.x - client.GetRight() - 1, client.height);
  if (m_nOptions & kShowInnerShadow) {
    const int fr = m_crFill.Red(), fg = m_crFill.Green(), fb = m_crFill.Blue();
    // Light is one third fill and two thirds white, dark one third text and two thirds fill. A
    // channel with fill 255 and text 0 gives 255 for light and 170 for dark.
    const wxColour light(fr / 3 + 170, fg / 3 + 170, fb / 3 + 170);
    const wxColour dark(m_crText.Red() / 3 + 2 * (fr / 3), m_crText.Green() / 3 + 2 * (fg / 3),
                        m_crText.Blue() / 3 + 2 * (fb / 3));
    FrameRegion(dc, m_rgnShape, wxPoint(1, 1), light, 2, 2);
    FrameRegion(dc, m_rgnShape, wxPoint(-1, -1), dark, 2, 2);
  }
  // Drawn last, so the outline covers the shadow pixels that fall on it.
  FrameRegion(dc, m_rgnShape, wxPoint(0, 0), m_crText, 1, 1);
}

void CBalloonTip::PaintBody(wxDC& dc) {
  const wxSize header = LayoutHeader(dc, true);
  LayoutText(dc, header.y + 8, true);
}

void CBalloonTip::DrawCloseButton(wxDC& dc, const wxRect& square, uint32_t state) {
  dc.SetBrush(wxBrush(m_crFill));
  // The border is always drawn, but in the fill colour it cannot be seen; only a hot button shows
  // it. A pushed one moves its cross by one pixel.
  dc.SetPen(wxPen((state & kStateHot) ? m_crText : m_crFill));
  dc.DrawRectangle(square);
  const int shift = (state & kStatePushed) ? 1 : 0;
  wxRect cross = square;
  cross.Deflate(std::max(3, square.width / 4));
  cross.Offset(shift, shift);
  dc.SetPen(wxPen(m_crText, 2));
  dc.DrawLine(cross.GetTopLeft(), cross.GetBottomRight());
  dc.DrawLine(cross.GetTopRight(), cross.GetBottomLeft());
}

// Returns the size of icon, title and close button in a row, and paints them too when draw is set.
// The client rectangle affects only where things are painted, so an old one does no harm while
// measuring.
wxSize CBalloonTip::LayoutHeader(wxDC& dc, bool draw) {
  const wxRect client = GetClientRect();
  int left = 0, right = client.width;
  int w = 0, h = 0;
  if (m_icon.IsOk()) {
    w = m_icon.GetWidth();
    h = m_icon.GetHeight();
    if (draw) dc.DrawBitmap(m_icon, 0, 0, true);
    left += m_icon.GetWidth();
  }
  if (m_nOptions & kShowCloseButton) {
    const int side = CloseButtonSize();
    // Parts are set 8 apart: a 32 wide icon and an 18 wide button give 58, and a title of 100
    // makes it 166.
    w = side + (w > 0 ? w + 8 : w);
    h = std::max(h, side);
    if (draw) DrawCloseButton(dc, wxRect(right - side, 0, side, side), m_uCloseState);
    right -= side;
  }
  if (!m_strTitle.empty() && m_pTitleFont) {
    dc.SetFont(*m_pTitleFont);
    const wxString title = wxString::FromUTF8(ExpandTabs(m_strTitle));
    const wxSize extent = dc.GetTextExtent(title);
    h = std::max(h, extent.y);
    w = (w > 0 ? w + 8 : w) + extent.x;
    if (draw) {
      dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
      dc.SetTextForeground(m_crText);
      // Centred between icon and button; the lower limit of zero keeps a title that is too wide
      // from running over the icon.
      dc.DrawText(title, left + std::max(0, (right - left - extent.x) / 2), 0);
    }
  }
  return wxSize(w, h);
}

wxSize CBalloonTip::LayoutText(wxDC& dc, int top, bool draw) {
  const wxRect work = WorkArea();
  // Text wraps at half the work area, rounded up: 1921 gives 961.
  const int width = work.width - work.width / 2;
  if (m_strText.empty() || !m_pTextFont) return wxSize(0, 0);
  dc.SetFont(*m_pTextFont);
  const std::vector<std::string> lines = WrapText(dc, m_strText, width);
  const int lineHeight = LineHeight(dc);
  int widest = 0;
  for (const std::string& line : lines)
    widest = std::max(widest, dc.GetTextExtent(wxString::FromUTF8(line)).x);
  if (draw) {
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(m_crText);
    int y = top;
    for (const std::string& line : lines) {
      dc.DrawText(wxString::FromUTF8(line), 0, y);
      y += lineHeight;
    }
  }
  return wxSize(widest, lineHeight * static_cast<int>(lines.size()));
}

void CBalloonTip::OnLeftDown(const wxPoint& pt) {
  if (!(m_nOptions & kShowCloseButton)) return;
  const wxPoint client = pt - GetClientRect().GetTopLeft();
  if (!GetCloseButtonRect().Contains(client)) return;
  // The press's implicit pointer grab brings the release back to this window.
  m_bClosePushed = true;
  UpdateCloseButton(client);
}

void CBalloonTip::OnMotion(const wxPoint& pt) {
  if (m_nOptions & kShowCloseButton) UpdateCloseButton(pt - GetClientRect().GetTopLeft());
}

void CBalloonTip::UpdateCloseButton(const wxPoint& client) {
  const wxRect square = GetCloseButtonRect();
  uint32_t state = square.Contains(client) ? kStateHot : kStateFlat;
  // The pushed look shows only while the pointer is over the button, yet m_bClosePushed stays set,
  // so sliding back onto the button presses it again.
  if (state == kStateHot && m_bClosePushed) state |= kStatePushed;
  if (state == m_uCloseState) return;
  m_uCloseState = state;
  wxRect area = square;
  area.Offset(GetClientRect().GetTopLeft());
  m_pWnd->RefreshRect(area, false);
}

void CBalloonTip::OnLeftUp(const wxPoint& pt) {
  const wxRect clientRect = GetClientRect();
  const wxPoint client = pt - clientRect.GetTopLeft();
  // A release that ends a press on the close button stops here, so dragging off the button neither
  // closes the balloon nor opens the link.
  if (m_bClosePushed) {
    m_bClosePushed = false;
    // Dismiss may delete this balloon, so no member is used after it.
    if (GetCloseButtonRect().Contains(client)) Dismiss();
    return;
  }
  if (!m_strLink.empty() && clientRect.Contains(pt)) {
    const std::string link = m_strLink;
    const bool web = link.rfind("http://", 0) == 0 || link.rfind("https://", 0) == 0 ||
                     link.rfind("mailto:", 0) == 0;
    // A failed open is not reported.
    if (web)
      (void)platform::shell::OpenUrl(link);
    else
      (void)platform::shell::OpenDocument(link);
    Dismiss();
  }
}

void CBalloonTip::OnTimer(int id) {
  if (id == kAnchorTimer) {
    // Compares screen positions, so it also catches moves of the anchor's parents, which
    // OnAnchorMove does not see.
    if (m_pAnchorWindow && AnchorOnScreen() != m_ptPlacedAnchor) PlaceAndShape();
    return;
  }
  if (id == kTimeoutTimer) {
    // The timer repeats until stopped. It is stopped before Dismiss, which may start it again for
    // a delayed close.
    m_pWnd->m_timeout.Stop();
    Dismiss();
    return;
  }
  if (id != kFadeTimer) return;
  using namespace std::chrono;
  const auto elapsed =
      duration_cast<milliseconds>(steady_clock::now() - m_pWnd->m_fadeStart).count();
  // Opacity follows the time elapsed, not the number of ticks, so late ticks do not lengthen the
  // fade; halfway through, the level is 127.
  const int level = static_cast<int>(std::min<long long>(255, elapsed * 255 / kFadeMilliseconds));
  if (m_pWnd->m_nFadeDirection > 0) {
    m_pWnd->SetTransparent(static_cast<wxByte>(level));
    if (level >= 255) m_pWnd->m_fade.Stop();
  } else {
    m_pWnd->SetTransparent(static_cast<wxByte>(255 - level));
    // May delete this balloon, so nothing may follow it here.
    if (level >= 255) DestroyWindow();
  }
}

// Sees the events of the whole program, not just the balloon's own, and returns whether this one
// asks for closing.
bool CBalloonTip::HookEvent(wxEvent& event) {
  if (!m_pWnd) return false;
  const wxEventType type = event.GetEventType();
  bool close = false;
  if (type == wxEVT_KEY_DOWN) {
    close = (m_nOptions & kCloseOnKeyDown) != 0;
  } else if (type == wxEVT_LEFT_UP) {
    close = (m_nOptions & kCloseOnLButtonUp) != 0;
  } else if (type == wxEVT_MIDDLE_UP) {
    close = (m_nOptions & kCloseOnMButtonUp) != 0;
  } else if (type == wxEVT_RIGHT_UP) {
    close = (m_nOptions & kCloseOnRButtonUp) != 0;
  } else if (type == wxEVT_LEFT_DOWN) {
    close = (m_nOptions & kCloseOnLButtonDown) != 0;
  } else if (type == wxEVT_MIDDLE_DOWN) {
    close = (m_nOptions & kCloseOnMButtonDown) != 0;
  } else if (type == wxEVT_RIGHT_DOWN) {
    close = (m_nOptions & kCloseOnRButtonDown) != 0;
  } else if (type == wxEVT_MOTION && (m_nOptions & kCloseOnMouseMove)) {
    auto& mouse = static_cast<wxMouseEvent&>(event);
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    // The event's position is relative to the window that received it, so it is converted to match
    // the screen position noted in CreateTip.
    const wxPoint pt = window ? window->ClientToScreen(mouse.GetPosition()) : wxGetMousePosition();
    // With a tolerance of 3, a move by 3 pixels in either direction keeps the balloon and a move
    // by 4 closes it.
    close = std::abs(pt.x - m_ptMouseOrig.x) > m_nMouseMoveTolerance ||
            std::abs(pt.y - m_ptMouseOrig.y) > m_nMouseMoveTolerance;
  }
  // Posted rather than done at once: closing removes the filter, which is still running at this
  // point.
  if (close) PostClose();
  return close;
}

void CBalloonTip::PostClose() {
  if (m_pWnd) m_pWnd->RequestClose();
}

void CBalloonTip::Dismiss() {
  if (!m_pWnd) return;
  // The first request only turns the delay off and starts the timeout; the request made when that
  // runs out passes this test and closes the balloon.
  if (m_nOptions & kDelayClose) {
    m_nOptions &= ~(kMouseCloseOptions | kDelayClose);
    ArmTimeout(m_nTimeout);
    return;
  }
  if (m_bFadeAvailable && !(m_nOptions & kDisableFadeOut) && m_pWnd->IsShown()) {
    // A further request during the fade-out is ignored, as restarting the fade would make the
    // balloon opaque again.
    if (m_pWnd->m_nFadeDirection < 0 && m_pWnd->m_fade.IsRunning()) return;
    m_pWnd->m_timeout.Stop();
    m_pWnd->m_nFadeDirection = -1;
    m_pWnd->m_fadeStart = std::chrono::steady_clock::now();
    m_pWnd->m_fade.Start(kFadeStepMs);
    return;
  }
  DestroyWindow();
}

// Closes at once, without a fade. The window is detached and hidden now but destroyed later, and
// the balloon may be deleted by the time this returns.
void CBalloonTip::DestroyWindow() {
  CBalloonTipWindow* window = m_pWnd;
  if (!window) return;
  window->m_timeout.Stop();
  window->m_fade.Stop();
  window->m_anchor.Stop();
  window->Hide();
  if (m_bCapture && window->HasCapture()) window->ReleaseMouse();
  // Keeps the window's destructor and any handler still to run from calling into a balloon that
  // may be gone.
  window->m_balloon = nullptr;
  // Not destroyed here: this may run inside one of the window's own handlers.
  if (wxTheApp)
    wxTheApp->CallAfter([ref = wxWeakRef<wxWindow>(window)] {
      if (ref) ref->Destroy();
    });
  else
    window->Destroy();
  OnWindowGone();
}

// The common end of both ways to lose the window, DestroyWindow and the window's own destructor.
void CBalloonTip::OnWindowGone() {
  m_pWnd = nullptr;
  m_bCapture = false;
  m_bClosePushed = false;
  if (m_pFilter) {
    // The toolkit holds only a bare pointer to the filter, so it must be taken off the list before
    // it is freed.
    wxEvtHandler::RemoveFilter(m_pFilter.get());
    m_pFilter.reset();
  }
  BindAnchor(nullptr);
  // Stays last: after it no member may be touched, here or in the callers.
  if (m_nOptions & kDeleteOnDestroy) delete this;
}
