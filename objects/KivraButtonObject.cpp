#include "objects/KivraButtonObject.h"

#include "foundation/XmlDocument.h"
#include "foundation/XmlValues.h"
#include "objects/ArchiveFields.h"
#include "objects/XmlHelpers.h"

KW_IMPLEMENT_SERIAL(CKivraButtonObject, 1)

CKivraButtonObject::CKivraButtonObject() {
  Type = DOT_BUTTON;
  SetDefaultSize(175, 50);
  Cursor = 1;
  CreateDefaultEvents();
}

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
  Font.WriteXml(doc);
  XmlWriteInt(doc, "CapXOff", CapXOff);
  XmlWriteInt(doc, "CapYOff", CapYOff);
  XmlWriteInt(doc, "MouseOverSndMode", MouseOverSndMode);
  XmlWriteString(doc, "MouseOverSound", MouseOverSound);
  XmlWriteInt(doc, "MouseClickSndMode", MouseClickSndMode);
  XmlWriteString(doc, "MouseClickSound", MouseClickSound);
  doc.LeaveElement();
  doc.LeaveElement();
  return true;
}

bool CKivraButtonObject::ReadXml(CXmlDocument& doc) {
  if (!CKivraBaseObject::ReadXml(doc)) return false;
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
    doc.ResetChildPosition();
    Font.ReadXml(doc);
    doc.LeaveElement();
  }
  doc.LeaveElement();
  return true;
}
