#include "objects/KivraHotspotObject.h"

#include "foundation/XmlDocument.h"
#include "foundation/XmlValues.h"
#include "objects/ArchiveFields.h"

KW_IMPLEMENT_SERIAL(CKivraHotspotObject, 1)

CKivraHotspotObject::CKivraHotspotObject() {
  Type = DOT_HOTSPOT;
  SetDefaultSize(200, 100);
  Cursor = 1;
  CreateDefaultEvents();
}

void CKivraHotspotObject::Serialize(platform::Archive& ar) {
  using namespace kwobjects;
  CKivraBaseObject::Serialize(ar);
  TransferVersion(ar);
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
