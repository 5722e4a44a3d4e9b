/*
 * Stores the project's one script in two forms, as a versioned archive stream and as a "Globals"
 * element in the project XML.
 */
#include "document/ProjectGlobals.h"

#include "document/ModelXml.h"
#include "objects/ArchiveFields.h"

KW_IMPLEMENT_SERIAL(CProjectGlobals, 1)

void CProjectGlobals::Serialize(platform::Archive& ar) {
  // The version comes before the script; this order is the archive's layout.
  kwobjects::TransferVersion(ar);
  kwobjects::Transfer(ar, Script);
}

bool CProjectGlobals::WriteXml(CXmlDocument& doc) const {
  if (!kwdoc::AddAndEnter(doc, "Globals")) return false;
  XmlWriteString(doc, "Script", Script);
  doc.LeaveElement();
  return true;
}

bool CProjectGlobals::ReadXml(CXmlDocument& doc) {
  if (!kwdoc::EnterFromStart(doc, "Globals")) return false;
  XmlReadString(doc, "Script", Script);
  doc.LeaveElement();
  return true;
}
