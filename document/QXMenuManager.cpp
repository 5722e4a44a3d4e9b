#include "document/QXMenuManager.h"

#include "document/ModelXml.h"
#include "objects/ArchiveFields.h"

KW_IMPLEMENT_SERIAL(CQXMenuItem, 1)
KW_IMPLEMENT_SERIAL(CQXMenuManager, 1)

namespace {

// Reads every "MenuItem" child of the current element after the current child.
void ReadItems(CXmlDocument& doc, std::vector<std::unique_ptr<CQXMenuItem>>& items) {
  while (doc.FindChildElement("MenuItem")) {
    auto item = std::make_unique<CQXMenuItem>();
    if (item->ReadXml(doc)) items.push_back(std::move(item));
  }
}

}  // namespace

void CQXMenuItem::Serialize(platform::Archive& ar) {
  kwobjects::TransferVersion(ar);
  kwobjects::Transfer(ar, ID);
  kwobjects::Transfer(ar, Enabled);
  kwobjects::Transfer(ar, Checked);
  kwobjects::Transfer(ar, Text);
  if (ar.IsStoring()) {
    ar.WriteObjectList(SubMenu);
  } else {
    SubMenu.clear();
    ar.ReadObjectList(SubMenu);
  }
}

bool CQXMenuItem::WriteXml(CXmlDocument& doc) const {
  if (!kwdoc::AddAndEnter(doc, "MenuItem")) return false;
  XmlWriteString(doc, "Text", Text);
  XmlWriteInt(doc, "ID", ID);
  XmlWriteDword(doc, "Enabled", Enabled);
  XmlWriteDword(doc, "Checked", Checked);
  bool ok = kwdoc::AddAndEnter(doc, "SubMenu");
  if (ok) {
    for (const auto& item : SubMenu) {
      if (!item || !item->WriteXml(doc)) {
        ok = false;
        break;
      }
    }
    doc.LeaveElement();
  }
  doc.LeaveElement();
  return ok;
}

bool CQXMenuItem::ReadXml(CXmlDocument& doc) {
  if (!kwdoc::SeekAndEnter(doc, "MenuItem")) return true;
  XmlReadString(doc, "Text", Text);
  XmlReadInt(doc, "ID", ID);
  XmlReadDword(doc, "Enabled", Enabled);
  XmlReadDword(doc, "Checked", Checked);
  SubMenu.clear();
  if (kwdoc::EnterFromStart(doc, "SubMenu")) {
    ReadItems(doc, SubMenu);
    doc.LeaveElement();
  }
  doc.LeaveElement();
  return true;
}

void CQXMenuManager::Serialize(platform::Archive& ar) {
  kwobjects::TransferVersion(ar);
  kwobjects::Transfer(ar, Enabled);
  if (ar.IsStoring()) {
    ar.WriteObjectList(Items);
  } else {
    Items.clear();
    ar.ReadObjectList(Items);
  }
}

bool CQXMenuManager::WriteXml(CXmlDocument& doc) const {
  if (!kwdoc::AddAndEnter(doc, "MenuBar")) return false;
  XmlWriteDword(doc, "Enabled", Enabled);
  bool ok = true;
  for (const auto& item : Items) {
    if (!item || !item->WriteXml(doc)) {
      ok = false;
      break;
    }
  }
  doc.LeaveElement();
  return ok;
}

bool CQXMenuManager::ReadXml(CXmlDocument& doc) {
  Items.clear();
  if (!kwdoc::EnterFromStart(doc, "MenuBar")) return true;
  XmlReadDword(doc, "Enabled", Enabled);
  doc.ResetChildPosition();
  ReadItems(doc, Items);
  doc.LeaveElement();
  return true;
}
