/*
 * Stores a picture button in a binary archive and in XML, and paints it on the design surface.
 * Draw loads the button file when needed, lets SelectFace choose the face and caption colour,
 * builds a key from them and hands Paint to m_kept as the painter. Paint turns the face into
 * m_bitmap and sets the caption where CaptionOffset puts it. LoadButtonFile and ReloadResources
 * both advance m_nLoads and clear m_kept, so pictures from an earlier load drop out.
 */
#include "objects/KivraButtonObject.h"

#include "foundation/DirectDraw.h"
#include "foundation/XmlDocument.h"
#include "foundation/XmlValues.h"
#include "objects/ArchiveFields.h"
#include "objects/XmlHelpers.h"

#include <wx/dc.h>

#include "objects/DesignDocServices.h"
#include "objects/ObjectDrawing.h"
#include "objects/ObjectPlaceholder.h"

KW_IMPLEMENT_SERIAL(CKivraButtonObject, 1)

CKivraButtonObject::CKivraButtonObject() {
  Type = DOT_BUTTON;
  SetDefaultSize(175, 50);
  Cursor = 1;
  CreateDefaultEvents();
}

// The same calls read and write the record, so their order is the stored format. Moving a line, or
// adding one in the middle, makes existing records read into the wrong fields.
void CKivraButtonObject::Serialize(platform::Archive& ar) {
  using namespace kwobjects;
  CKivraBaseObject::Serialize(ar);
  TransferVersion(ar);
  Transfer(ar, Filename);
  Transfer(ar, Style);
  Transfer(ar, State);
  Transfer(ar, Caption);
  Transfer(ar, Align);
  // The record keeps the colours in the order up, down, highlight, disabled.
  Transfer(ar, UpColor);
  Transfer(ar, DownColor);
  Transfer(ar, HighlightColor);
  Transfer(ar, DisabledColor);
  Font.Serialize(ar);
  Transfer(ar, CapXOff);
  Transfer(ar, CapYOff);
  Transfer(ar, MouseOverSndMode);
  Transfer(ar, MouseOverSound);
  Transfer(ar, MouseClickSndMode);
  Transfer(ar, MouseClickSound);
}

bool CKivraButtonObject::WriteXml(CXmlDocument& doc) {
  if (!CKivraBaseObject::WriteXml(doc)) return false;
  kwobjects::AddAndEnter(doc, "BUTTON");
  XmlWriteString(doc, "Filename", Filename);
  XmlWriteInt(doc, "Style", Style);
  XmlWriteInt(doc, "State", State);
  XmlWriteString(doc, "Caption", Caption);
  XmlWriteInt(doc, "Align", Align);
  XmlWriteDword(doc, "UpColor", UpColor);
  XmlWriteDword(doc, "HighlightColor", HighlightColor);
  XmlWriteDword(doc, "DownColor", DownColor);
  XmlWriteDword(doc, "DisabledColor", DisabledColor);
  if (!Font.WriteXml(doc)) return false;
  XmlWriteInt(doc, "CapXOff", CapXOff);
  XmlWriteInt(doc, "CapYOff", CapYOff);
  XmlWriteInt(doc, "MouseOverSndMode", MouseOverSndMode);
  XmlWriteString(doc, "MouseOverSound", MouseOverSound);
  XmlWriteInt(doc, "MouseClickSndMode", MouseClickSndMode);
  XmlWriteString(doc, "MouseClickSound", MouseClickSound);
  // The first call leaves BUTTON, the second the object's own element, which the base WriteXml
  // left open for the derived class.
  doc.LeaveElement();
  doc.LeaveElement();
  return true;
}

bool CKivraButtonObject::ReadXml(CXmlDocument& doc) {
  if (!CKivraBaseObject::ReadXml(doc)) return false;
  // Without a BUTTON element the button's fields keep their present values and the read still
  // succeeds.
  if (kwobjects::EnterChildFromStart(doc, "BUTTON")) {
    XmlReadString(doc, "Filename", Filename);
    XmlReadString(doc, "Caption", Caption);
    XmlReadString(doc, "MouseOverSound", MouseOverSound);
    XmlReadString(doc, "MouseClickSound", MouseClickSound);
    XmlReadInt(doc, "Style", Style);
    XmlReadInt(doc, "State", State);
    XmlReadInt(doc, "Align", Align);
    XmlReadInt(doc, "CapXOff", CapXOff);
    XmlReadInt(doc, "CapYOff", CapYOff);
    XmlReadInt(doc, "MouseOverSndMode", MouseOverSndMode);
    XmlReadInt(doc, "MouseClickSndMode", MouseClickSndMode);
    XmlReadDword(doc, "UpColor", UpColor);
    XmlReadDword(doc, "HighlightColor", HighlightColor);
    XmlReadDword(doc, "DownColor", DownColor);
    XmlReadDword(doc, "DisabledColor", DisabledColor);
    // WriteXml puts the font between DisabledColor and CapXOff, and the reads above may already
    // have moved past it, so the search starts again from the first child.
    doc.ResetChildPosition();
    Font.ReadXml(doc);
    doc.LeaveElement();
  }
  doc.LeaveElement();
  return true;
}

int CKivraButtonObject::LoadButtonFile() {
  // Counted before the name is checked, so a failed or empty load also changes the key that Draw
  // builds.
  ++m_nLoads;
  m_kept.Clear();
  m_strFailedPath.clear();
  // An empty name leaves no failed path behind, so Draw calls this method again each time, but no
  // file is read.
  if (Filename.empty()) {
    FileLoaded = 0;
    return FileLoaded;
  }
  const std::string path = DesignDoc().GetAbsolutePath(Filename);
  FileLoaded = ButtonFile.Load(path) ? 1 : 0;
  if (!FileLoaded) m_strFailedPath = path;
  return FileLoaded;
}

void CKivraButtonObject::ReloadResources() {
  (void)ButtonFile.Load(std::string());  // an empty path only drops the faces
  FileLoaded = 0;
  m_bitmap = wxBitmap();
  // Paint recognises its bitmap by the image's address. A newly loaded image may get the address
  // of a freed one, so the old address has to be forgotten together with the faces.
  m_pBitmapSource = nullptr;
  m_strFailedPath.clear();
  ++m_nLoads;
  m_kept.Clear();
}

// State counts only when Style is non-zero: Style 0 with State 1 still gives the up face. An
// enabled button uses face 0 or 3, a disabled one the face two further on, so Style 1, State 1 and
// Enabled 0 give face 5 with DisabledColor. HighlightColor plays no part here.
int CKivraButtonObject::SelectFace(COLORREF& captionColour) const {
  const bool down = Style != 0 && State != 0;
  if (Enabled) {
    captionColour = down ? DownColor : UpColor;
    return down ? 3 : 0;
  }
  captionColour = DisabledColor;
  return down ? 5 : 2;
}

wxPoint CKivraButtonObject::CaptionOffset(int32_t align, int w, int h, int32_t centerX,
                                          int32_t centerY, int32_t deltaX, int32_t deltaY,
                                          int cx, int cy) {
  // Centre and delta are percentages of the face. With h 50, centerY 50, deltaY 2 and cy 20, y is
  // 26 - 10 = 16, whatever the alignment. With w 175, centerX 50, deltaX 0 and cx 60, x is 87 - 30
  // = 57 for align 1 and 115 for align 2. For left and right alignment deltaX has no effect.
  const int y = int(h * (centerY + deltaY) * 0.01) - cy / 2;
  int x = 0;
  if (align == 1)
    x = int((centerX + deltaX) * 0.01 * w) - cx / 2;
  else if (align == 2)
    x = w - cx;
  return {x, y};
}

void CKivraButtonObject::Draw(wxWindow* viewWnd, wxDC* dc, int arg1, int arg2) {
  if (!VisibleAtDesignTime || !dc || !dc->IsOk()) return;
  const wxRect rect(Left, Top, Right - Left, Bottom - Top);
  // A file that failed is not read again each frame while its name stays.
  if (!FileLoaded &&
      (m_strFailedPath.empty() || m_strFailedPath != DesignDoc().GetAbsolutePath(Filename)))
    LoadButtonFile();
  if (!FileLoaded) {
    CObjectPlaceholder p;
    p.Set(DOT_BUTTON, &rect, Filename);
    p.Draw(dc, &m_kept);
    return;
  }
  COLORREF colour = UpColor;
  const int face = SelectFace(colour);
  const SButtonState& state = ButtonFile.States[face];
  const CRasterImage* image = ButtonFile.GetStateImage(face, rect.width, rect.height);
  // The key has to name whatever Paint's result depends on besides the rectangle, which is passed
  // separately. A new input to Paint must be added here, or the old picture can stay on screen.
  // The image address alone does not suffice, since memory can be reused, hence the load count.
  kwobjects::CDrawKey key;
  key << std::string_view("button") << m_nLoads << face << static_cast<const void*>(image)
      << (image ? image->GetWidth() : 0) << (image ? image->GetHeight() : 0) << Caption << Font
      << colour << Align << ButtonFile.CenterX << ButtonFile.CenterY << state.DeltaX
      << state.DeltaY << CapXOff << CapYOff;
  // The lambda refers to locals of Draw, so it must not be kept beyond this call.
  m_kept.Draw(*dc, rect, key.Get(), [&](wxDC& into) { Paint(into, rect, face, colour, image); });
}

void CKivraButtonObject::Paint(wxDC& target, const wxRect& rect, int face, COLORREF colour,
                               const CRasterImage* image) {
  wxDC* dc = &target;
  const SButtonState& state = ButtonFile.States[face];
  const wxRect clip = kwobjects::ClipBoxOf(*dc);
  if (image) {
    const wxRect visible = clip.Intersect(rect);
    if (!visible.IsEmpty()) {
      const wxSize size(image->GetWidth(), image->GetHeight());
      if (!m_bitmap.IsOk() || m_pBitmapSource != image || m_bitmapSize != size) {
        // Cleared before the conversion, so that a failed ToBitmap leaves no source and the face
        // is skipped instead of an outdated bitmap being drawn.
        m_pBitmapSource = nullptr;
        if (image->ToBitmap(m_bitmap) == KITERR_NONE) {
          m_pBitmapSource = image;
          m_bitmapSize = size;
        }
      }
      if (m_pBitmapSource) kwobjects::DrawVisiblePart(*dc, m_bitmap, rect, visible);
    }
  }
  if (Caption.empty()) return;

  const wxFont oldFont = dc->GetFont();
  dc->SetFont(CreateTextFont(kwobjects::ToTextFont(Font)));
  dc->SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  dc->SetTextForeground(kwobjects::ToWxColour(colour));
  const wxSize ext = GetTextExtentPoint(*dc, Caption);
  const wxPoint off = CaptionOffset(Align, rect.width, rect.height, ButtonFile.CenterX,
                                    ButtonFile.CenterY, state.DeltaX, state.DeltaY, ext.x, ext.y);
  // The rectangle takes the measured text size and may reach beyond the button; the clip scope
  // below cuts it off at the edge.
  STextRect caption{Left + CapXOff + off.x, Top + CapYOff + off.y, 0, 0};
  caption.right = caption.left + ext.x;
  caption.bottom = caption.top + ext.y;
  {
    CClipScope clip(*dc, rect);
    DrawFormattedText(*dc, Caption, caption,
                      DT_SINGLELINE | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
  }
  dc->SetFont(oldFont.IsOk() ? oldFont : wxNullFont);
}
