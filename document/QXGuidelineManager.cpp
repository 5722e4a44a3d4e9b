#include "document/QXGuidelineManager.h"

#include "document/ModelXml.h"
#include "objects/ArchiveFields.h"

KW_IMPLEMENT_SERIAL(CQXGuidelineItem, 1)
KW_IMPLEMENT_SERIAL(CQXGuidelineManager, 1)

void CQXGuidelineItem::Serialize(platform::Archive& ar) {
  kwobjects::TransferVersion(ar);
  kwobjects::Transfer(ar, Position);
  kwobjects::Transfer(ar, Locked);
}

bool CQXGuidelineItem::WriteXml(CXmlDocument& doc) const {
  if (!kwdoc::AddAndEnter(doc, "Guideline")) return false;
  XmlWriteInt(doc, "pt", Position);
  XmlWriteDword(doc, "locked", Locked);
  doc.LeaveElement();
  return true;
}

bool CQXGuidelineItem::ReadXml(CXmlDocument& doc) {
  if (!kwdoc::SeekAndEnter(doc, "Guideline")) return true;
  XmlReadLong(doc, "pt", Position);
  XmlReadDword(doc, "locked", Locked);
  doc.LeaveElement();
  return true;
}

void CQXGuidelineManager::Clear() {
  XGuidelines.clear();
  YGuidelines.clear();
}

bool CQXGuidelineManager::Add(int32_t position, bool xAxis, uint32_t locked) {
  ItemList& list = List(xAxis);
  auto it = list.begin();
  while (it != list.end() && (*it)->Position < position) ++it;
  if (it != list.end() && (*it)->Position == position) return true;
  list.insert(it, std::make_unique<CQXGuidelineItem>(position, locked));
  return true;
}

bool CQXGuidelineManager::Remove(int32_t position, bool xAxis) {
  ItemList& list = List(xAxis);
  for (auto it = list.begin(); it != list.end() && (*it)->Position <= position; ++it) {
    if ((*it)->Position == position) {
      list.erase(it);
      return true;
    }
  }
  return false;
}

CQXGuidelineItem* CQXGuidelineManager::FindItem(int32_t position, bool xAxis) const {
  for (const auto& item : List(xAxis)) {
    if (item->Position == position) return item.get();
    if (item->Position > position) break;
  }
  return nullptr;
}

void CQXGuidelineManager::Serialize(platform::Archive& ar) {
  kwobjects::TransferVersion(ar);
  if (ar.IsStoring()) {
    ar.WriteObjectList(XGuidelines);
    ar.WriteObjectList(YGuidelines);
  } else {
    Clear();
    ar.ReadObjectList(XGuidelines);
    ar.ReadObjectList(YGuidelines);
  }
}

bool CQXGuidelineManager::WriteXml(CXmlDocument& doc) const {
  for (bool xAxis : {true, false}) {
    if (!kwdoc::AddAndEnter(doc, xAxis ? "HGuidelines" : "VGuidelines")) return false;
    for (const auto& item : List(xAxis)) item->WriteXml(doc);
    doc.LeaveElement();
  }
  return true;
}

bool CQXGuidelineManager::ReadXml(CXmlDocument& doc) {
  Clear();
  for (bool xAxis : {true, false}) {
    if (!kwdoc::EnterFromStart(doc, xAxis ? "HGuidelines" : "VGuidelines")) continue;
    while (doc.FindChildElement("Guideline")) {
      auto item = std::make_unique<CQXGuidelineItem>();
      if (item->ReadXml(doc)) List(xAxis).push_back(std::move(item));
    }
    doc.LeaveElement();
  }
  return true;
}
