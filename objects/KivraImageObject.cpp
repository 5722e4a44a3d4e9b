#include "objects/KivraImageObject.h"

#include "foundation/XmlDocument.h"
#include "foundation/XmlValues.h"
#include "objects/ArchiveFields.h"
#include "objects/XmlHelpers.h"

KW_IMPLEMENT_SERIAL(CKivraImageObject, 1)

CKivraImageObject::CKivraImageObject() {
  Type = DOT_IMAGE;
  CreateDefaultEvents();
}

void CKivraImageObject::Serialize(platform::Archive& ar) {
  using namespace kwobjects;
  CKivraBaseObject::Serialize(ar);
  TransferVersion(ar);
  Transfer(ar, Filename);
  Transfer(ar, UseTransColor);
  Transfer(ar, TransClr);
  Transfer(ar, TransTolerance);
  Transfer(ar, Opacity);
  Transfer(ar, HTMode);
  Transfer(ar, MouseOverSndMode);
  Transfer(ar, MouseOverSound);
  Transfer(ar, MouseClickSndMode);
  Transfer(ar, MouseClickSound);
}

bool CKivraImageObject::WriteXml(CXmlDocument& doc) {
  if (!CKivraBaseObject::WriteXml(doc)) return false;
  kwobjects::AddAndEnter(doc, "NormalImage");
  XmlWriteString(doc, "Filename", Filename);
  XmlWriteInt(doc, "UseTransColor", UseTransColor);
  XmlWriteDword(doc, "TransClr", TransClr);
  XmlWriteInt(doc, "TransTolerance", TransTolerance);
  XmlWriteInt(doc, "Opacity", Opacity);
  XmlWriteInt(doc, "HTMode", HTMode);
  doc.LeaveElement();
  XmlWriteInt(doc, "MouseOverSndMode", MouseOverSndMode);
  XmlWriteString(doc, "MouseOverSound", MouseOverSound);
  XmlWriteInt(doc, "MouseClickSndMode", MouseClickSndMode);
  XmlWriteString(doc, "MouseClickSound", MouseClickSound);
  doc.LeaveElement();
  return true;
}

bool CKivraImageObject::ReadXml(CXmlDocument& doc) {
  if (!CKivraBaseObject::ReadXml(doc)) return false;
  if (!kwobjects::EnterChildFromStart(doc, "NormalImage")) {
    doc.LeaveElement();
    return false;
  }
  XmlReadString(doc, "Filename", Filename);
  XmlReadInt(doc, "UseTransColor", UseTransColor);
  XmlReadDword(doc, "TransClr", TransClr);
  XmlReadInt(doc, "TransTolerance", TransTolerance);
  XmlReadLong(doc, "Opacity", Opacity);
  XmlReadLong(doc, "HTMode", HTMode);
  doc.LeaveElement();
  XmlReadInt(doc, "MouseOverSndMode", MouseOverSndMode);
  XmlReadString(doc, "MouseOverSound", MouseOverSound);
  XmlReadInt(doc, "MouseClickSndMode", MouseClickSndMode);
  XmlReadString(doc, "MouseClickSound", MouseClickSound);
  doc.LeaveElement();
  return true;
}
