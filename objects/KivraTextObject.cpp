#include "objects/KivraTextObject.h"

#include "foundation/XmlDocument.h"
#include "foundation/XmlValues.h"
#include "objects/ArchiveFields.h"
#include "objects/XmlHelpers.h"

KW_IMPLEMENT_SERIAL(CKivraTextObject, 1)

CKivraTextObject::CKivraTextObject() {
  Type = DOT_LABEL;
  MaintainAspectRatio = 1;
  Font.Height = -21;
  CreateDefaultEvents();
}

void CKivraTextObject::ChangeOrientation(int oldAngle, int newAngle) {
  const int32_t w = Right - Left;
  const int32_t h = Bottom - Top;
  const bool fromHorizontal = oldAngle == 0 || oldAngle == 180;
  const bool toHorizontal = newAngle == 0 || newAngle == 180;
  if (fromHorizontal && newAngle == 90) {
    Top = Bottom - w;
    Right = Left + h;
  } else if (fromHorizontal && newAngle == 270) {
    Right = Left + h;
    Bottom = Top + w;
  } else if (oldAngle == 90 && toHorizontal) {
    Top = Bottom - w;
    Right = Left + h;
  } else if (oldAngle == 90 && newAngle == 270) {
    Top = Bottom - w;
    Bottom = Top + h;
  } else if (oldAngle == 270 && toHorizontal) {
    Right = Left + h;
    Bottom = Top + w;
  } else if (oldAngle == 270 && newAngle == 90) {
    Bottom = Top + w;
    Top = Bottom - h;
  }
  Orientation = newAngle;
}

void CKivraTextObject::Serialize(platform::Archive& ar) {
  using namespace kwobjects;
  CKivraBaseObject::Serialize(ar);
  TransferVersion(ar);
  Transfer(ar, Text);
  Transfer(ar, NormalColor);
  Transfer(ar, HighlightColor);
  Transfer(ar, MouseDownColor);
  Transfer(ar, DisabledColor);
  Font.Serialize(ar);
  Transfer(ar, Alignment);
  Transfer(ar, Orientation);
  Transfer(ar, AutoSize);
  Transfer(ar, MouseOverSound);
  Transfer(ar, MouseOverSndMode);
  Transfer(ar, MouseClickSound);
  Transfer(ar, MouseClickSndMode);
}

bool CKivraTextObject::WriteXml(CXmlDocument& doc) {
  if (!CKivraBaseObject::WriteXml(doc)) return false;
  kwobjects::AddAndEnter(doc, "Text");
  XmlWriteString(doc, "Body", Text);
  XmlWriteDword(doc, "NormalColor", NormalColor);
  XmlWriteDword(doc, "HighlightColor", HighlightColor);
  XmlWriteDword(doc, "MouseDownColor", MouseDownColor);
  XmlWriteDword(doc, "DisabledColor", DisabledColor);
  Font.WriteXml(doc);
  XmlWriteInt(doc, "Alignment", Alignment);
  XmlWriteInt(doc, "Orientation", Orientation);
  XmlWriteInt(doc, "AutoSize", AutoSize);
  XmlWriteInt(doc, "MouseOverSndMode", MouseOverSndMode);
  XmlWriteString(doc, "MouseOverSound", MouseOverSound);
  XmlWriteInt(doc, "MouseClickSndMode", MouseClickSndMode);
  XmlWriteString(doc, "MouseClickSound", MouseClickSound);
  kwobjects::AddAndEnter(doc, "OriginalRect");
  XmlWriteInt(doc, "Top", OriginalTop);
  XmlWriteInt(doc, "Bottom", OriginalBottom);
  XmlWriteInt(doc, "Left", OriginalLeft);
  XmlWriteInt(doc, "Right", OriginalRight);
  doc.LeaveElement();
  doc.LeaveElement();
  doc.LeaveElement();
  return true;
}

bool CKivraTextObject::ReadXml(CXmlDocument& doc) {
  if (!CKivraBaseObject::ReadXml(doc)) return false;
  if (kwobjects::EnterChildFromStart(doc, "Text")) {
    XmlReadString(doc, "Body", Text);
    XmlReadDword(doc, "NormalColor", NormalColor);
    XmlReadDword(doc, "HighlightColor", HighlightColor);
    XmlReadDword(doc, "MouseDownColor", MouseDownColor);
    XmlReadDword(doc, "DisabledColor", DisabledColor);
    Font.ReadXml(doc);
    XmlReadInt(doc, "Alignment", Alignment);
    XmlReadInt(doc, "Orientation", Orientation);
    XmlReadInt(doc, "AutoSize", AutoSize);
    XmlReadInt(doc, "MouseOverSndMode", MouseOverSndMode);
    XmlReadString(doc, "MouseOverSound", MouseOverSound);
    XmlReadInt(doc, "MouseClickSndMode", MouseClickSndMode);
    // "OriginalRect" is sought after "MouseClickSound", where the writer puts it; missing
    // values become 0.
    XmlReadString(doc, "MouseClickSound", MouseClickSound);
    OriginalLeft = OriginalTop = OriginalRight = OriginalBottom = 0;
    if (kwobjects::EnterNextChild(doc, "OriginalRect")) {
      XmlReadLong(doc, "Top", OriginalTop);
      XmlReadLong(doc, "Bottom", OriginalBottom);
      XmlReadLong(doc, "Left", OriginalLeft);
      XmlReadLong(doc, "Right", OriginalRight);
      doc.LeaveElement();
    }
    doc.LeaveElement();
  }
  doc.LeaveElement();
  return true;
}
