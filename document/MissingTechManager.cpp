/*
 * Reads and writes the "MissingTechs" element: first the dialog's texts, then one
 * "MissingTechItem" per technology. The manager holds only the texts; the list of items belongs to
 * the caller and is passed to each call. Each item handles its own children through one field
 * table used in both directions.
 */
#include "document/MissingTechManager.h"

#include "document/ModelXml.h"

namespace {

struct SItemField {
  const char* name;
  std::string CMissingTechnologyItem::*member;
};
// Reading and writing both walk this table, so a string field added here is covered in both. Its
// order is the order in which the children are written. Required stays outside because it is a
// number.
const SItemField kItemFields[] = {
    {"FileName", &CMissingTechnologyItem::FileName}, {"TechName", &CMissingTechnologyItem::TechName},
    {"MinVer", &CMissingTechnologyItem::MinVer},     {"Message", &CMissingTechnologyItem::Message},
    {"Link", &CMissingTechnologyItem::Link},         {"Variable", &CMissingTechnologyItem::Variable},
};

}  // namespace

// The caller must have entered the item's element and leaves it afterwards.
bool CMissingTechnologyItem::ReadXml(CXmlDocument& doc) {
  for (const SItemField& f : kItemFields) XmlReadString(doc, f.name, this->*f.member);
  XmlReadLong(doc, "Required", Required);
  return true;
}

bool CMissingTechnologyItem::WriteXml(CXmlDocument& doc) const {
  if (!kwdoc::AddAndEnter(doc, "MissingTechItem")) return false;
  for (const SItemField& f : kItemFields) XmlWriteString(doc, f.name, this->*f.member);
  XmlWriteLong(doc, "Required", Required);
  doc.LeaveElement();
  return true;
}

// The constructor calls this, so a manager has usable texts before anything is read; ReadXml does
// not call it again.
void CMissingTechManager::SetDefaultTexts() {
  DlgTitle = "Missing Technologies";
  DlgMsg =
      "This program requires the following technologies which cannot be located on your "
      "system.\r\n\r\nPlease double-click on each item to find out how to install it.";
  BtnAbort = "Abort";
  BtnCancel = "Continue";
  BtnHelp = "Help";
  ShowHelpBtn = 0;
  HelpURL = kDefaultHelpUrl;
}

bool CMissingTechManager::ReadXml(CXmlDocument& doc, CMissingTechnologyList* items) {
  if (!items) return false;
  // The list is emptied before the element is looked up, so a project without "MissingTechs" ends
  // with no items, while the texts keep their values.
  items->clear();
  if (!kwdoc::EnterFromStart(doc, "MissingTechs")) return false;
  XmlReadString(doc, "DlgTitle", DlgTitle);
  XmlReadString(doc, "DlgMsg", DlgMsg);
  XmlReadString(doc, "BtnAbort", BtnAbort);
  XmlReadString(doc, "BtnCancel", BtnCancel);
  XmlReadString(doc, "BtnHelp", BtnHelp);
  XmlReadLong(doc, "ShowHelpBtn", ShowHelpBtn);
  XmlReadString(doc, "HelpURL", HelpURL);
  // Looking up the texts moves the child position. Without this reset, the search for items would
  // start at the last text read and miss items standing before it.
  doc.ResetChildPosition();
  while (doc.FindChildElement("MissingTechItem")) {
    if (!doc.EnterElement()) break;
    auto item = std::make_unique<CMissingTechnologyItem>();
    if (item->ReadXml(doc)) items->push_back(std::move(item));
    doc.LeaveElement();
  }
  doc.LeaveElement();
  return true;
}

bool CMissingTechManager::WriteXml(CXmlDocument& doc, const CMissingTechnologyList* items) const {
  if (!items || !kwdoc::AddAndEnter(doc, "MissingTechs")) return false;
  XmlWriteString(doc, "DlgTitle", DlgTitle);
  XmlWriteString(doc, "DlgMsg", DlgMsg);
  XmlWriteString(doc, "BtnAbort", BtnAbort);
  XmlWriteString(doc, "BtnCancel", BtnCancel);
  XmlWriteString(doc, "BtnHelp", BtnHelp);
  XmlWriteLong(doc, "ShowHelpBtn", ShowHelpBtn);
  XmlWriteString(doc, "HelpURL", HelpURL);
  // Items add themselves under the current element, so they must be written before "MissingTechs"
  // is left.
  for (const auto& item : *items)
    if (!item->WriteXml(doc)) return false;
  doc.LeaveElement();
  return true;
}
