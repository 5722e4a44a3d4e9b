/*
 * Holds the settings of a video object, moves them through a binary archive and an XML document,
 * and draws a still preview of the movie in the design view. Draw makes the preview on demand and
 * starts opening the movie; when the frame arrives, a callback invalidates the object's rectangle
 * so that a later Draw shows it. The preview, its rectangle, its movie name and the window mask
 * belong together, and ReloadResources drops them together. Settings are copied into the preview
 * when it is made, so a change to one other than the movie file needs ReloadResources to show.
 */
#include "objects/KivraVideoObject.h"

#include <atomic>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/thread.h>

#include "foundation/FileEntry.h"
#include "foundation/RasterImage.h"
#include "foundation/XmlDocument.h"
#include "foundation/XmlValues.h"
#include "objects/ArchiveFields.h"
#include "objects/DesignDocServices.h"
#include "objects/ObjectPlaceholder.h"
#include "objects/XmlHelpers.h"
#include "platform/framework/Prompt.h"

KW_IMPLEMENT_SERIAL(CKivraVideoObject, 1)

namespace {
// The system colour as a colour value; the Windows default when no toolkit runs.
COLORREF LiveSystemColour(wxSystemColour index, COLORREF fallback) {
  // wxTheApp casts to wxApp, which a console-only program's application object is not.
  const wxAppConsole* app = wxAppConsole::GetInstance();
  if (!app || !app->IsGUI()) return fallback;
  const wxColour c = wxSystemSettings::GetColour(index);
  if (!c.IsOk()) return fallback;
  // Packs red into the lowest byte, then green, then blue: red 10, green 20, blue 30 give
  // 0x1E140A.
  return static_cast<COLORREF>(c.Red()) | (static_cast<COLORREF>(c.Green()) << 8) |
         (static_cast<COLORREF>(c.Blue()) << 16);
}

// The toolkit answers on the main thread only; an object made on another thread (a project
// read ahead) takes what the main thread last had.
COLORREF SystemColour(wxSystemColour index, COLORREF fallback, std::atomic<COLORREF>& kept) {
  // Relaxed order is enough because the colour stands alone; no other data is handed over with it.
  if (!wxThread::IsMain()) return kept.load(std::memory_order_relaxed);
  const COLORREF c = LiveSystemColour(index, fallback);
  kept.store(c, std::memory_order_relaxed);
  return c;
}

// The starting values equal the fallbacks the constructor passes, so an object made on another
// thread before the main thread has asked gets the same defaults.
std::atomic<COLORREF> g_keptBack{0xF0F0F0}, g_keptFore{0x000000};
}  // namespace

CKivraVideoObject::CKivraVideoObject()
    : CtrlBackColor(SystemColour(wxSYS_COLOUR_BTNFACE, 0xF0F0F0, g_keptBack)),
      CtrlForeColor(SystemColour(wxSYS_COLOUR_BTNTEXT, 0x000000, g_keptFore)) {
  Type = DOT_VIDEO;
  CreateDefaultEvents();
}

// The order of the transfers is the record layout and differs from the order in WriteXml, so
// neither can serve as a model for the other.
void CKivraVideoObject::Serialize(platform::Archive& ar) {
  using namespace kwobjects;
  CKivraBaseObject::Serialize(ar);
  TransferVersion(ar);
  Transfer(ar, MovieFile);
  Transfer(ar, AutoStart);
  Transfer(ar, MouseOverSndMode);
  Transfer(ar, MouseOverSound);
  Transfer(ar, MouseClickSndMode);
  Transfer(ar, MouseClickSound);
  Transfer(ar, Loop);
  Transfer(ar, ButtonMode);
  Transfer(ar, SkinFile);
  Transfer(ar, SizeMode);
  Transfer(ar, ShowControls);
  Transfer(ar, ShowSlider);
  Transfer(ar, TimeDisplayMode);
  Transfer(ar, BackColor);
  Transfer(ar, CtrlBackColor);
  Transfer(ar, CtrlForeColor);
  Transfer(ar, ShowBorder);
  Transfer(ar, TransparentImage);
  Transfer(ar, FitTrans);
  Transfer(ar, ApplyWindowMask);
}

bool CKivraVideoObject::WriteXml(CXmlDocument& doc) {
  if (!CKivraBaseObject::WriteXml(doc)) return false;
  kwobjects::AddAndEnter(doc, "VIDEO");
  XmlWriteString(doc, "MovieFile", MovieFile);
  XmlWriteInt(doc, "AutoStart", AutoStart);
  XmlWriteInt(doc, "Loop", Loop);
  XmlWriteInt(doc, "ButtonMode", ButtonMode);
  XmlWriteString(doc, "SkinFile", SkinFile);
  XmlWriteInt(doc, "SizeMode", SizeMode);
  XmlWriteInt(doc, "ShowControls", ShowControls);
  XmlWriteInt(doc, "ShowSlider", ShowSlider);
  XmlWriteInt(doc, "TimeDisplayMode", TimeDisplayMode);
  XmlWriteDword(doc, "BackColor", BackColor);
  XmlWriteDword(doc, "CtrlBackColor", CtrlBackColor);
  XmlWriteDword(doc, "CtrlForeColor", CtrlForeColor);
  XmlWriteInt(doc, "ShowBorder", ShowBorder);
  XmlWriteString(doc, "TransparentImage", TransparentImage);
  XmlWriteInt(doc, "FitTrans", FitTrans);
  XmlWriteInt(doc, "ApplyWindowMask", ApplyWindowMask);
  XmlWriteInt(doc, "MouseOverSndMode", MouseOverSndMode);
  XmlWriteString(doc, "MouseOverSound", MouseOverSound);
  XmlWriteInt(doc, "MouseClickSndMode", MouseClickSndMode);
  XmlWriteString(doc, "MouseClickSound", MouseClickSound);
  doc.LeaveElement();
  // Closes the object's element, which the base class leaves open.
  doc.LeaveElement();
  return true;
}

// The values are read in another order than WriteXml writes them, so they are matched by name and
// not by position. Without a "VIDEO" element the fields stay as they are and the result is still
// true.
bool CKivraVideoObject::ReadXml(CXmlDocument& doc) {
  if (!CKivraBaseObject::ReadXml(doc)) return false;
  if (kwobjects::EnterChildFromStart(doc, "VIDEO")) {
    XmlReadString(doc, "MovieFile", MovieFile);
    XmlReadString(doc, "SkinFile", SkinFile);
    XmlReadString(doc, "TransparentImage", TransparentImage);
    XmlReadString(doc, "MouseOverSound", MouseOverSound);
    XmlReadString(doc, "MouseClickSound", MouseClickSound);
    XmlReadDword(doc, "BackColor", BackColor);
    XmlReadDword(doc, "CtrlBackColor", CtrlBackColor);
    XmlReadDword(doc, "CtrlForeColor", CtrlForeColor);
    XmlReadInt(doc, "AutoStart", AutoStart);
    XmlReadInt(doc, "Loop", Loop);
    XmlReadInt(doc, "ButtonMode", ButtonMode);
    XmlReadInt(doc, "SizeMode", SizeMode);
    XmlReadInt(doc, "ShowControls", ShowControls);
    XmlReadInt(doc, "ShowSlider", ShowSlider);
    XmlReadInt(doc, "TimeDisplayMode", TimeDisplayMode);
    XmlReadInt(doc, "ShowBorder", ShowBorder);
    XmlReadInt(doc, "FitTrans", FitTrans);
    XmlReadInt(doc, "ApplyWindowMask", ApplyWindowMask);
    XmlReadInt(doc, "MouseOverSndMode", MouseOverSndMode);
    XmlReadInt(doc, "MouseClickSndMode", MouseClickSndMode);
    doc.LeaveElement();
  }
  doc.LeaveElement();
  return true;
}

// Draw builds the mask only once a preview exists, so without a preview it has left nothing to
// drop. Clearing the rectangle and the movie name along with the window makes the next Draw start
// afresh.
void CKivraVideoObject::ReloadResources() {
  if (!m_pPreviewWnd) return;
  m_pPreviewWnd->FreeSkin();
  m_WindowMask.Clear();
  m_pPreviewWnd.reset();
  m_previewRect = wxRect();
  m_strPreviewMovie.clear();
}

// Keeps an existing preview as long as the movie file is the same, otherwise makes a new one, and
// then paints. A path that is empty, a file that does not exist or a rectangle without area gives
// the placeholder; since no preview is kept then, the next call checks again.
void CKivraVideoObject::Draw(wxWindow* viewWnd, wxDC* dc, int arg1, int arg2) {
  if (!VisibleAtDesignTime) {
    ReloadResources();
    return;
  }
  const wxRect rect(Left, Top, Right - Left, Bottom - Top);
  auto placeholder = [&] {
    ReloadResources();
    if (!dc) return;
    CObjectPlaceholder painter;
    painter.Set(DOT_VIDEO, &rect, MovieFile);
    painter.Draw(dc);
  };
  // A preview of an earlier file would show, or later take, that file's frame.
  if (m_pPreviewWnd && m_strPreviewMovie != MovieFile) ReloadResources();
  if (m_pPreviewWnd) {
    // With FitTrans the mask is scaled to the object, so a new size needs a new mask. The
    // comparison includes the position, so a plain move rebuilds it too.
    if (m_previewRect != rect) {
      m_previewRect = rect;
      if (ApplyWindowMask) BuildWindowMask();
    }
  } else {
    const std::string full = DesignDoc().GetAbsolutePath(MovieFile);
    if (full.empty() || !IsExistingFile(full)) return placeholder();
    // A window of no size cannot be made.
    if (rect.IsEmpty()) return placeholder();
    IVideoDesignPreview::Settings settings;
    settings.sizeMode = SizeMode;
    settings.showControls = ShowControls;
    settings.showSlider = ShowSlider;
    settings.timeDisplayMode = TimeDisplayMode;
    settings.backColour = BackColor;
    settings.ctrlBackColour = CtrlBackColor;
    settings.ctrlForeColour = CtrlForeColor;
    // Mode 0 shows no control bar, 1 the plain bar and 2 the bar with the skin from SkinFile. Any
    // other value keeps the defaults of the settings.
    switch (ButtonMode) {
      case 0:
        settings.controlBar = false;
        break;
      case 1:
        settings.controlBar = true;
        break;
      case 2:
        settings.skinName = SkinFile, settings.controlBar = true;
        break;
      default: break;
    }
    m_pPreviewWnd = CreateVideoDesignPreview(settings);
    m_previewRect = rect;
    if (ApplyWindowMask && !m_WindowMask.m_bValid) BuildWindowMask();
    if (!m_pPreviewWnd->GetSkinName().empty()) LoadTransportSkin();
    // Without this name the next Draw would see a different movie, discard the preview and start
    // opening the file again.
    m_strPreviewMovie = MovieFile;
    // The view goes on while the movie opens; the placeholder stands until its frame comes. A
    // movie that does not load is drawn with the reason in its place.
    (void)m_pPreviewWnd->BeginLoadMovie(full, [this] { OnStillFrameLoaded(); });
  }
  if (dc) PaintPreview(*dc, rect);
}

void CKivraVideoObject::OnStillFrameLoaded() {
  // The object may have moved while its movie opened: its rectangle now is what shows it.
  DesignDoc().InvalidatePageRect(Left, Top, Right, Bottom);
}

// Paints straight into dc when no mask applies. With a mask it paints into a bitmap first, turns
// the mask into alpha and draws the result over the page.
void CKivraVideoObject::PaintPreview(wxDC& dc, const wxRect& rect) {
  auto paint = [this](wxDC& target, const wxRect& r) {
    // With a border the picture shrinks by kBorderWidth on each side, and the frame is drawn
    // afterwards along the full rectangle.
    if (!ShowBorder) return m_pPreviewWnd->Draw(target, r);
    wxRect inner(r);
    m_pPreviewWnd->Draw(target, inner.Deflate(kBorderWidth));
    target.SetPen(*wxBLACK_PEN);
    target.SetBrush(*wxTRANSPARENT_BRUSH);
    target.DrawRectangle(r);
  };
  // A mask that could not be built counts as none, so the whole rectangle shows.
  if (!ApplyWindowMask || !m_WindowMask.m_bValid) return paint(dc, rect);
  // The window's shape: pixels outside the mask let the page show through.
  wxBitmap bitmap(rect.width, rect.height, 24);
  {
    // The inner block ends the memory DC, which releases the bitmap before it is converted. Inside
    // it the picture starts at 0,0, whatever the object's place on the page.
    wxMemoryDC mem(bitmap);
    paint(mem, wxRect(rect.GetSize()));
  }
  wxImage image = bitmap.ConvertToImage();
  image.InitAlpha();
  unsigned char* alpha = image.GetAlpha();
  // Alpha has one byte per pixel, row after row: in a picture 100 wide, x 5 and y 2 are byte 205.
  for (int y = 0; y < rect.height; ++y)
    for (int x = 0; x < rect.width; ++x)
      alpha[y * rect.width + x] = m_WindowMask.IsVisible(x, y) ? 255 : 0;
  dc.DrawBitmap(wxBitmap(image), rect.x, rect.y, true);
}

void CKivraVideoObject::LoadTransportSkin() {
  if (m_pPreviewWnd) m_pPreviewWnd->LoadSkin();
}

// Clears the old mask first, so an empty TransparentImage or a failure leaves no valid mask.
void CKivraVideoObject::BuildWindowMask() {
  m_WindowMask.Clear();
  if (TransparentImage.empty()) return;
  CRasterImage image;
  bool ok = image.LoadFromFile(DesignDoc().GetAbsolutePath(TransparentImage), true,
                               IMGFMT_UNKNOWN, 0) == KITERR_NONE;
  if (ok) {
    const RasterSize size{Right - Left, Bottom - Top};
    // Scales only when asked to, when the object has a real size and when the image differs from
    // it.
    if (FitTrans && size.cx > 0 && size.cy > 0 &&
        (image.GetWidth() != size.cx || image.GetHeight() != size.cy))
      ok = image.Resize(size) == KITERR_NONE;
    // The conversion must come first because the mask is read at 3 bytes per pixel. The row length
    // is passed separately, since it need not be three times the width.
    ok = ok && image.ConvertTo24Bit() == KITERR_NONE &&
         m_WindowMask.CreateFromPixels(image.GetPixels(), image.GetWidth(), image.GetHeight(), 3,
                                       image.GetRowBytes(), 0);
  }
  // A failure at any step ends here. Draw does not try again until the rectangle changes or the
  // preview is made anew, so the message does not return with every repaint.
  if (!ok) {
    m_WindowMask.Clear();
    platform::ShowMessageBox("Failed to initialize transparency.", platform::MessageButtons::Ok);
  }
}

// Adds up the room for the parts of the control bar that are switched on, and gives 0 by 0 without
// a preview. With buttons of 20, a time display 60 wide, slider and controls, the width is 62 + 62
// + 66 + 4 = 194 and the height 20 + 12 = 32; a border then adds its width on both sides.
wxSize CKivraVideoObject::GetMinimumTrackSize() const {
  wxSize size(0, 0);
  if (!m_pPreviewWnd) return size;
  if (m_pPreviewWnd->HasControlBar()) {
    const int b = m_pPreviewWnd->GetButtonSize();
    size.y = b + 12;
    if (TimeDisplayMode != 0) {
      int left = 0, right = 0;
      m_pPreviewWnd->GetTimeDisplayRect(left, right);
      size.x = right - left + 2;
    }
    if (ShowSlider) size.x += 3 * b + 2;
    if (ShowControls) size.x += 3 * b + 6;
    size.x += 4;
  }
  if (ShowBorder) {
    size.x += 2 * kBorderWidth;
    size.y += 2 * kBorderWidth;
  }
  return size;
}
