#include "document/GridSettings.h"

#include "document/ModelXml.h"

void CGridSettings::SetDefaults() {
  Show = 0;
  CellColor = 0xC0C0C0;
  BlockColor = 0x808080;
  CellSize = 10;
  BlockSize = 10;
  Style = 0;
  Snap = 0;
  SnapAlign = 0;
}

bool CGridSettings::WriteXml(CXmlDocument& doc) const {
  if (!kwdoc::AddAndEnter(doc, "GridSettings")) return false;
  XmlWriteInt(doc, "Show", Show);
  XmlWriteDword(doc, "CellColor", CellColor);
  XmlWriteDword(doc, "BlockColor", BlockColor);
  XmlWriteInt(doc, "CellSize", CellSize);
  XmlWriteInt(doc, "BlockSize", BlockSize);
  XmlWriteInt(doc, "Style", Style);
  XmlWriteInt(doc, "Snap", Snap);
  XmlWriteInt(doc, "SnapAlign", SnapAlign);
  doc.LeaveElement();
  return true;
}

bool CGridSettings::ReadXml(CXmlDocument& doc) {
  if (kwdoc::CurrentElementTag(doc) != "GridSettings" && !kwdoc::EnterFromStart(doc, "GridSettings"))
    return false;
  XmlReadLong(doc, "Show", Show);
  XmlReadDword(doc, "CellColor", CellColor);
  XmlReadDword(doc, "BlockColor", BlockColor);
  XmlReadLong(doc, "CellSize", CellSize);
  XmlReadLong(doc, "BlockSize", BlockSize);
  XmlReadLong(doc, "Style", Style);
  XmlReadLong(doc, "Snap", Snap);
  XmlReadLong(doc, "SnapAlign", SnapAlign);
  doc.LeaveElement();
  return true;
}
