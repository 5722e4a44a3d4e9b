/*
 * Draws and stores a clickable page area that has no picture of its own, only an outline in the
 * designer. Draw turns away hidden and empty rectangles and hands the rest to m_kept together with
 * Paint, which lays down the outline. Serialize moves the settings through a binary archive by
 * position, while WriteXml and ReadXml use named children. All three let the base class go first,
 * so its part leads in either format.
 */
#include "objects/KivraHotspotObject.h"

#include "foundation/DirectDraw.h"
#include "foundation/XmlDocument.h"
#include "foundation/XmlValues.h"
#include "objects/ArchiveFields.h"

#include <algorithm>

#include <wx/dc.h>

KW_IMPLEMENT_SERIAL(CKivraHotspotObject, 1)

CKivraHotspotObject::CKivraHotspotObject() {
  Type = DOT_HOTSPOT;
  SetDefaultSize(200, 100);
  Cursor = 1;
  CreateDefaultEvents();
}

void CKivraHotspotObject::Draw(wxWindow* viewWnd, wxDC* dc, int arg1, int arg2) {
  if (!VisibleAtDesignTime || !dc || !dc->IsOk()) return;
  if (Right <= Left || Bottom <= Top) return;
  // The outline is whole pixels over an unpainted inside: kept, it is copied as it stands.
  m_kept.Draw(*dc, wxRect(Left, Top, Right - Left, Bottom - Top), std::string("hotspot"),
              [this](wxDC& into) { Paint(into); });
}

void CKivraHotspotObject::Paint(wxDC& dc) const {
  // Painted as white edges with black runs, three pixels on and three off like the old dotted
  // cosmetic pen, so that no backend smooths or drops the gaps.
  const int w = Right - Left, h = Bottom - Top;
  CRectFills fills(dc);
  // The white edges go first, because the black runs are painted over them.
  fills.Fill(Left, Top, w, 1, *wxWHITE);
  fills.Fill(Left, Bottom - 1, w, 1, *wxWHITE);
  fills.Fill(Left, Top, 1, h, *wxWHITE);
  fills.Fill(Right - 1, Top, 1, h, *wxWHITE);
  // Each step of six pixels holds a black run of three and leaves three white. With Left 0 and
  // Right 200 the last run starts at 198 and is cut to 2 pixels, so nothing lands past the edge.
  for (int x = Left; x < Right; x += 6) {
    const int run = std::min(3, Right - x);
    fills.Fill(x, Top, run, 1, *wxBLACK);
    fills.Fill(x, Bottom - 1, run, 1, *wxBLACK);
  }
  for (int y = Top; y < Bottom; y += 6) {
    const int run = std::min(3, Bottom - y);
    fills.Fill(Left, y, 1, run, *wxBLACK);
    fills.Fill(Right - 1, y, 1, run, *wxBLACK);
  }
}

void CKivraHotspotObject::Serialize(platform::Archive& ar) {
  using namespace kwobjects;
  CKivraBaseObject::Serialize(ar);
  TransferVersion(ar);
  // No names are passed along with the values, so the order of these calls is the format; a moved
  // line would put stored values into the wrong fields.
  Transfer(ar, ShowMouseOverPane);
  Transfer(ar, ShowMouseDownPane);
  Transfer(ar, MouseOverSound);
  Transfer(ar, MouseOverSoundMode);
  Transfer(ar, MouseClickSound);
  Transfer(ar, MouseClickSoundMode);
}

bool CKivraHotspotObject::WriteXml(CXmlDocument& doc) {
  if (!CKivraBaseObject::WriteXml(doc)) return false;
  XmlWriteInt(doc, "ShowMouseOverPane", ShowMouseOverPane);
  XmlWriteInt(doc, "ShowMouseDownPane", ShowMouseDownPane);
  XmlWriteString(doc, "MouseOverSound", MouseOverSound);
  XmlWriteInt(doc, "MouseOverSoundMode", MouseOverSoundMode);
  XmlWriteString(doc, "MouseClickSound", MouseClickSound);
  XmlWriteInt(doc, "MouseClickSoundMode", MouseClickSoundMode);
  // Closes the element that the base class left open for the fields above.
  doc.LeaveElement();
  return true;
}

bool CKivraHotspotObject::ReadXml(CXmlDocument& doc) {
  if (!CKivraBaseObject::ReadXml(doc)) return false;
  XmlReadInt(doc, "ShowMouseOverPane", ShowMouseOverPane);
  XmlReadInt(doc, "ShowMouseDownPane", ShowMouseDownPane);
  XmlReadString(doc, "MouseOverSound", MouseOverSound);
  XmlReadInt(doc, "MouseOverSoundMode", MouseOverSoundMode);
  XmlReadString(doc, "MouseClickSound", MouseClickSound);
  XmlReadInt(doc, "MouseClickSoundMode", MouseClickSoundMode);
  doc.LeaveElement();
  return true;
}
