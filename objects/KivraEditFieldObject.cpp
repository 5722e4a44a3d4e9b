#include "objects/KivraEditFieldObject.h"

#include "foundation/XmlDocument.h"
#include "foundation/XmlValues.h"
#include "objects/ArchiveFields.h"
#include "objects/XmlHelpers.h"

KW_IMPLEMENT_SERIAL(CKivraEditFieldObject, 1)

CKivraEditFieldObject::CKivraEditFieldObject() {
  Type = DOT_INPUT;
  SetDefaultSize(200, 30);
  CreateDefaultEvents();
}

void CKivraEditFieldObject::Serialize(platform::Archive& ar) {
  using namespace kwobjects;
  CKivraBaseObject::Serialize(ar);
  TransferVersion(ar);
  Transfer(ar, Text);
  Transfer(ar, TextColor);
  Transfer(ar, BackgroundColor);
  Font.Serialize(ar);
  Transfer(ar, Alignment);
  Transfer(ar, BorderStyle);
  Transfer(ar, VerticalScrollbar);
  Transfer(ar, HorizontalScrollbar);
  Transfer(ar, RightToLeftReadingOrder);
  Transfer(ar, Style);
  Transfer(ar, Mode);
  Transfer(ar, Mask);
  Transfer(ar, MaskSymbol);
  Transfer(ar, MaskRetMode);
  Transfer(ar, ReadOnly);
}

bool CKivraEditFieldObject::WriteXml(CXmlDocument& doc) {
  if (!CKivraBaseObject::WriteXml(doc)) return false;
  kwobjects::AddAndEnter(doc, "Text");
  XmlWriteString(doc, "Body", Text);
  XmlWriteDword(doc, "TextColor", TextColor);
  XmlWriteDword(doc, "BackgroundColor", BackgroundColor);
  Font.WriteXml(doc);
  XmlWriteInt(doc, "Alignment", Alignment);
  XmlWriteInt(doc, "RightToLeftReadingOrder", RightToLeftReadingOrder);
  doc.LeaveElement();
  kwobjects::AddAndEnter(doc, "Box");
  XmlWriteInt(doc, "BorderStyle", BorderStyle);
  XmlWriteInt(doc, "VerticalScrollbar", VerticalScrollbar);
  XmlWriteInt(doc, "HorizontalScrollbar", HorizontalScrollbar);
  XmlWriteInt(doc, "Style", Style);
  XmlWriteInt(doc, "Mode", Mode);
  XmlWriteString(doc, "Mask", Mask);
  XmlWriteString(doc, "MaskSymbol", MaskSymbol);
  XmlWriteInt(doc, "MaskRetMode", MaskRetMode);
  XmlWriteInt(doc, "ReadOnly", ReadOnly);
  doc.LeaveElement();
  doc.LeaveElement();
  return true;
}

bool CKivraEditFieldObject::ReadXml(CXmlDocument& doc) {
  if (!CKivraBaseObject::ReadXml(doc)) return false;
  if (kwobjects::EnterChildFromStart(doc, "Text")) {
    XmlReadString(doc, "Body", Text);
    XmlReadDword(doc, "TextColor", TextColor);
    XmlReadDword(doc, "BackgroundColor", BackgroundColor);
    Font.ReadXml(doc);
    XmlReadInt(doc, "Alignment", Alignment);
    XmlReadInt(doc, "RightToLeftReadingOrder", RightToLeftReadingOrder);
    doc.LeaveElement();
  }
  // "Box" is sought after "Text", where the writer puts it.
  if (kwobjects::EnterNextChild(doc, "Box")) {
    XmlReadInt(doc, "BorderStyle", BorderStyle);
    XmlReadInt(doc, "VerticalScrollbar", VerticalScrollbar);
    XmlReadInt(doc, "HorizontalScrollbar", HorizontalScrollbar);
    XmlReadInt(doc, "Style", Style);
    XmlReadInt(doc, "Mode", Mode);
    XmlReadString(doc, "Mask", Mask);
    XmlReadString(doc, "MaskSymbol", MaskSymbol);
    XmlReadInt(doc, "MaskRetMode", MaskRetMode);
    XmlReadInt(doc, "ReadOnly", ReadOnly);
    doc.LeaveElement();
  }
  doc.LeaveElement();
  return true;
}
