#include "objects/KivraComboBoxObject.h"

#include "foundation/XmlDocument.h"
#include "foundation/XmlValues.h"
#include "objects/ArchiveFields.h"
#include "objects/XmlHelpers.h"

KW_IMPLEMENT_SERIAL(CKivraComboBoxObject, 1)

CKivraComboBoxObject::CKivraComboBoxObject() {
  Type = DOT_COMBOBOX;
  CreateDefaultEvents();
}

void CKivraComboBoxObject::Serialize(platform::Archive& ar) {
  using namespace kwobjects;
  CKivraBaseObject::Serialize(ar);
  TransferVersion(ar);
  Transfer(ar, Sort);
  Transfer(ar, LinesToDisplay);
  Transfer(ar, ComboType);
  Transfer(ar, TextColor);
  Transfer(ar, BackgroundColor);
  Transfer(ar, Reserved);
  Font.Serialize(ar);
  if (ar.IsStoring())
    ar.WriteObjectList(Items);
  else
    ar.ReadObjectList(Items);
}

bool CKivraComboBoxObject::WriteXml(CXmlDocument& doc) {
  if (!CKivraBaseObject::WriteXml(doc)) return false;
  kwobjects::AddAndEnter(doc, "Options");
  XmlWriteUInt(doc, "Sort", static_cast<uint32_t>(Sort));
  XmlWriteInt(doc, "ComboType", ComboType);
  XmlWriteInt(doc, "LinesToDisplay", LinesToDisplay);
  XmlWriteColor(doc, "TextColor", TextColor, 'h');
  XmlWriteColor(doc, "BackgroundColor", BackgroundColor, 'h');
  doc.LeaveElement();
  kwobjects::AddAndEnter(doc, "Font");
  Font.WriteXml(doc);
  doc.LeaveElement();
  kwobjects::AddAndEnter(doc, "ComboItems");
  for (const auto& item : Items) {
    kwobjects::AddAndEnter(doc, "ComboItem");
    XmlWriteString(doc, "Text", item->Text);
    XmlWriteString(doc, "Data", item->Data);
    doc.LeaveElement();
  }
  doc.LeaveElement();
  doc.LeaveElement();
  return true;
}

bool CKivraComboBoxObject::ReadXml(CXmlDocument& doc) {
  if (!CKivraBaseObject::ReadXml(doc)) return false;
  if (kwobjects::EnterChildFromStart(doc, "Options")) {
    unsigned int sort = static_cast<unsigned int>(Sort);
    if (XmlReadUInt(doc, "Sort", sort)) Sort = static_cast<int32_t>(sort);
    XmlReadInt(doc, "ComboType", ComboType);
    XmlReadInt(doc, "LinesToDisplay", LinesToDisplay);
    XmlReadColor(doc, "TextColor", TextColor);
    XmlReadColor(doc, "BackgroundColor", BackgroundColor);
    doc.LeaveElement();
  }
  // "Font" is sought after "Options", where the writer puts it.
  if (kwobjects::EnterNextChild(doc, "Font")) {
    Font.ReadXml(doc);
    doc.LeaveElement();
  }
  DeleteAllItems();
  if (kwobjects::EnterChildFromStart(doc, "ComboItems")) {
    while (doc.FindChildElement("ComboItem")) {
      if (!doc.EnterElement()) break;
      auto item = std::make_unique<CListBoxItem>();
      XmlReadString(doc, "Text", item->Text);
      XmlReadString(doc, "Data", item->Data);
      Items.push_back(std::move(item));
      doc.LeaveElement();
    }
    doc.LeaveElement();
  }
  doc.LeaveElement();
  return true;
}
