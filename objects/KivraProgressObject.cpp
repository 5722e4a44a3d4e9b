#include "objects/KivraProgressObject.h"

#include "foundation/XmlDocument.h"
#include "foundation/XmlValues.h"
#include "objects/ArchiveFields.h"
#include "objects/XmlHelpers.h"

KW_IMPLEMENT_SERIAL(CKivraProgressObject, 1)

CKivraProgressObject::CKivraProgressObject() {
  Type = DOT_PROGRESS;
  SetDefaultSize(150, 20);
  CreateDefaultEvents();
}

void CKivraProgressObject::Serialize(platform::Archive& ar) {
  using namespace kwobjects;
  CKivraBaseObject::Serialize(ar);
  TransferVersion(ar);
  Transfer(ar, Orientation);
  Transfer(ar, Style);
  Transfer(ar, Maximum);
  Transfer(ar, Minimum);
  Transfer(ar, Step);
  Transfer(ar, BarColor);
  Transfer(ar, BackgroundColor);
  Transfer(ar, TextColor);
  Transfer(ar, ProgressText);
  Transfer(ar, XPStyleBars);
  Font.Serialize(ar);
}

bool CKivraProgressObject::WriteXml(CXmlDocument& doc) {
  if (!CKivraBaseObject::WriteXml(doc)) return false;
  kwobjects::AddAndEnter(doc, "Options");
  XmlWriteInt(doc, "Orientation", Orientation);
  XmlWriteInt(doc, "Style", Style);
  XmlWriteUInt(doc, "XPStyleBars", static_cast<uint32_t>(XPStyleBars));
  XmlWriteInt(doc, "Maximum", Maximum);
  XmlWriteInt(doc, "Minimum", Minimum);
  XmlWriteInt(doc, "Step", Step);
  XmlWriteColor(doc, "BarColor", BarColor, 'h');
  XmlWriteColor(doc, "BackgroundColor", BackgroundColor, 'h');
  XmlWriteColor(doc, "TextColor", TextColor, 'h');
  XmlWriteString(doc, "ProgressText", ProgressText);
  doc.LeaveElement();
  kwobjects::AddAndEnter(doc, "Font");
  Font.WriteXml(doc);
  doc.LeaveElement();
  doc.LeaveElement();
  return true;
}

bool CKivraProgressObject::ReadXml(CXmlDocument& doc) {
  if (!CKivraBaseObject::ReadXml(doc)) return false;
  if (kwobjects::EnterChildFromStart(doc, "Options")) {
    XmlReadInt(doc, "Orientation", Orientation);
    XmlReadInt(doc, "Style", Style);
    unsigned int xp = static_cast<unsigned int>(XPStyleBars);
    if (XmlReadUInt(doc, "XPStyleBars", xp)) XPStyleBars = static_cast<int32_t>(xp);
    XmlReadInt(doc, "Maximum", Maximum);
    XmlReadInt(doc, "Minimum", Minimum);
    XmlReadInt(doc, "Step", Step);
    XmlReadColor(doc, "BarColor", BarColor);
    XmlReadColor(doc, "BackgroundColor", BackgroundColor);
    XmlReadColor(doc, "TextColor", TextColor);
    XmlReadString(doc, "ProgressText", ProgressText);
    doc.LeaveElement();
  }
  // "Font" is sought after "Options", where the writer puts it.
  if (kwobjects::EnterNextChild(doc, "Font")) {
    Font.ReadXml(doc);
    doc.LeaveElement();
  }
  doc.LeaveElement();
  return true;
}
