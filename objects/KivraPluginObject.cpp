#include "objects/KivraPluginObject.h"

#include <wx/dc.h>
#include <wx/gdicmn.h>

#include "foundation/XmlDocument.h"
#include "foundation/XmlValues.h"
#include "objects/ArchiveFields.h"
#include "objects/DesignDocServices.h"
#include "objects/XmlHelpers.h"

KW_IMPLEMENT_SERIAL(CKivraPluginObject, 1)

CKivraPluginObject::CKivraPluginObject() { Type = DOT_PLUGIN; }

CKivraPluginObject::~CKivraPluginObject() { ReleasePluginInstance(); }

bool CKivraPluginObject::IsConfinedPluginPath(const std::string& dllFile) {
  if (dllFile.empty()) return false;
  if (dllFile.front() == '\\' || dllFile.front() == '/') return false;
  if (dllFile.size() >= 2 && dllFile[1] == ':') return false;
  size_t start = 0;
  while (start <= dllFile.size()) {
    size_t end = dllFile.find_first_of("\\/", start);
    if (end == std::string::npos) end = dllFile.size();
    if (dllFile.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

bool CKivraPluginObject::CreatePluginInstance() {
  // Releasing an existing instance would delete the events and their scripts.
  if (Instance) return true;
  // A stored name that leads out of the plug-in folder would load any library.
  if (!IsConfinedPluginPath(DLLFile)) return false;
  Instance = DesignDoc().CreatePluginInstance(DLLFile);
  if (!Instance) return false;
  const int count = Instance->GetEventCount();
  for (int i = 0; i < count; ++i) {
    std::string name, args;
    if (!Instance->GetEventInfo(i, name, args)) continue;
    if (!FindEvent(name)) Events.push_back(std::make_unique<CQXEvent>(name, args));
  }
  return true;
}

void CKivraPluginObject::ReleasePluginInstance() {
  if (!Instance) return;
  Events.clear();
  Instance.reset();
}

void CKivraPluginObject::Draw(wxWindow* viewWnd, wxDC* dc, int arg1, int arg2) {
  if (!Instance) CreatePluginInstance();
  wxRect rect(wxPoint(Left, Top), wxPoint(Right - 1, Bottom - 1));
  if (!Instance) {
    if (dc) DrawPlaceholder(dc, rect);
    return;
  }
  if (Instance->HasWindow())
    rect.Offset(DesignDoc().GetPageOrigin() - DesignDoc().GetViewScrollPosition());
  Instance->DrawDesign(dc, viewWnd, rect, VisibleAtDesignTime != 0, Enabled != 0);
}

void CKivraPluginObject::ReloadResources() {
  if (!Instance) CreatePluginInstance();
  if (Instance) Instance->DestroyWindow();
}

void CKivraPluginObject::DrawPlaceholder(wxDC* dc, const wxRect& rect) {}

std::string CKivraPluginObject::GetPropertiesText() {
  return Instance ? Instance->GetProperties() : CustomData;
}

void CKivraPluginObject::Serialize(platform::Archive& ar) {
  using namespace kwobjects;
  CKivraBaseObject::Serialize(ar);
  TransferVersion(ar);
  Transfer(ar, DLLFile);
  if (ar.IsStoring()) {
    ar.WriteString(GetPropertiesText());
  } else {
    CustomData = ar.ReadString();
  }
  Transfer(ar, MouseOverSndMode);
  Transfer(ar, MouseOverSound);
  Transfer(ar, MouseClickSndMode);
  Transfer(ar, MouseClickSound);
}

bool CKivraPluginObject::WriteXml(CXmlDocument& doc) {
  if (!CKivraBaseObject::WriteXml(doc)) return false;
  kwobjects::AddAndEnter(doc, "PLUGIN");
  XmlWriteString(doc, "DLLFile", DLLFile);
  if (!Instance) CreatePluginInstance();
  XmlWriteString(doc, "CustomData", GetPropertiesText());
  doc.LeaveElement();
  XmlWriteInt(doc, "MouseOverSndMode", MouseOverSndMode);
  XmlWriteString(doc, "MouseOverSound", MouseOverSound);
  XmlWriteInt(doc, "MouseClickSndMode", MouseClickSndMode);
  XmlWriteString(doc, "MouseClickSound", MouseClickSound);
  doc.LeaveElement();
  return true;
}

bool CKivraPluginObject::ReadXml(CXmlDocument& doc) {
  if (!CKivraBaseObject::ReadXml(doc)) return false;
  if (kwobjects::EnterChildFromStart(doc, "PLUGIN")) {
    XmlReadString(doc, "DLLFile", DLLFile);
    std::string data;
    if (XmlReadString(doc, "CustomData", data)) {
      if (!Instance) CreatePluginInstance();
      CustomData = data;
      if (Instance) Instance->SetProperties(CustomData);
    }
    doc.LeaveElement();
  }
  XmlReadInt(doc, "MouseOverSndMode", MouseOverSndMode);
  XmlReadString(doc, "MouseOverSound", MouseOverSound);
  XmlReadInt(doc, "MouseClickSndMode", MouseClickSndMode);
  XmlReadString(doc, "MouseClickSound", MouseClickSound);
  doc.LeaveElement();
  return true;
}
