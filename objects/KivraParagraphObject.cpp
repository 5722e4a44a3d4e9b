#include "objects/KivraParagraphObject.h"

#include "foundation/XmlDocument.h"
#include "foundation/XmlValues.h"
#include "objects/ArchiveFields.h"
#include "objects/XmlHelpers.h"

KW_IMPLEMENT_SERIAL(CKivraParagraphObject, 1)

CKivraParagraphObject::CKivraParagraphObject() {
  Type = DOT_PARAGRAPH;
  SetDefaultSize(200, 100);
  Font.Height = -13;
  CreateDefaultEvents();
  Text = kDefaultText;
}

void CKivraParagraphObject::Serialize(platform::Archive& ar) {
  using namespace kwobjects;
  CKivraBaseObject::Serialize(ar);
  TransferVersion(ar);
  Transfer(ar, Text);
  Transfer(ar, NormalColor);
  Transfer(ar, HighlightColor);
  Transfer(ar, MouseDownColor);
  Transfer(ar, DisabledColor);
  Transfer(ar, BorderColor);
  Transfer(ar, BackColor);
  Font.Serialize(ar);
  Transfer(ar, Alignment);
  Transfer(ar, TransBG);
  Transfer(ar, VSMode);
  Transfer(ar, HSMode);
  Transfer(ar, SBStyle);
  Transfer(ar, SBSkin);
  Transfer(ar, Border);
  Transfer(ar, MouseOverSound);
  Transfer(ar, MouseOverSndMode);
  Transfer(ar, MouseClickSound);
  Transfer(ar, MouseClickSndMode);
}

bool CKivraParagraphObject::WriteXml(CXmlDocument& doc) {
  if (!CKivraBaseObject::WriteXml(doc)) return false;
  kwobjects::AddAndEnter(doc, "Text");
  XmlWriteString(doc, "Body", Text);
  XmlWriteDword(doc, "NormalColor", NormalColor);
  XmlWriteDword(doc, "HighlightColor", HighlightColor);
  XmlWriteDword(doc, "MouseDownColor", MouseDownColor);
  XmlWriteDword(doc, "DisabledColor", DisabledColor);
  XmlWriteDword(doc, "BorderColor", BorderColor);
  XmlWriteDword(doc, "BackColor", BackColor);
  Font.WriteXml(doc);
  XmlWriteInt(doc, "Alignment", Alignment);
  XmlWriteInt(doc, "TransBG", TransBG);
  XmlWriteInt(doc, "VSMode", VSMode);
  XmlWriteInt(doc, "HSMode", HSMode);
  XmlWriteInt(doc, "SBStyle", SBStyle);
  XmlWriteString(doc, "SBSkin", SBSkin);
  XmlWriteInt(doc, "Border", Border);
  XmlWriteInt(doc, "MouseOverSndMode", MouseOverSndMode);
  XmlWriteString(doc, "MouseOverSound", MouseOverSound);
  XmlWriteInt(doc, "MouseClickSndMode", MouseClickSndMode);
  XmlWriteString(doc, "MouseClickSound", MouseClickSound);
  doc.LeaveElement();
  doc.LeaveElement();
  return true;
}

bool CKivraParagraphObject::ReadXml(CXmlDocument& doc) {
  if (!CKivraBaseObject::ReadXml(doc)) return false;
  if (kwobjects::EnterChildFromStart(doc, "Text")) {
    XmlReadString(doc, "Body", Text);
    XmlReadDword(doc, "NormalColor", NormalColor);
    XmlReadDword(doc, "HighlightColor", HighlightColor);
    XmlReadDword(doc, "MouseDownColor", MouseDownColor);
    XmlReadDword(doc, "DisabledColor", DisabledColor);
    XmlReadDword(doc, "BorderColor", BorderColor);
    XmlReadDword(doc, "BackColor", BackColor);
    Font.ReadXml(doc);
    XmlReadInt(doc, "Alignment", Alignment);
    XmlReadInt(doc, "TransBG", TransBG);
    XmlReadInt(doc, "VSMode", VSMode);
    XmlReadInt(doc, "HSMode", HSMode);
    XmlReadInt(doc, "SBStyle", SBStyle);
    XmlReadString(doc, "SBSkin", SBSkin);
    XmlReadInt(doc, "Border", Border);
    XmlReadInt(doc, "MouseOverSndMode", MouseOverSndMode);
    XmlReadString(doc, "MouseOverSound", MouseOverSound);
    XmlReadInt(doc, "MouseClickSndMode", MouseClickSndMode);
    XmlReadString(doc, "MouseClickSound", MouseClickSound);
    doc.LeaveElement();
  }
  doc.LeaveElement();
  return true;
}
