/*
 * Puts a plug-in instance behind a page object and keeps the plug-in's name and properties text
 * when no instance can be made. Draw, ReloadResources and WriteXml make a missing instance on
 * demand through CreatePluginInstance, while ReadXml does so only on the main thread and otherwise
 * leaves the work to FinishReadOffMainThread. An XML read passes CustomData into the instance, and
 * both writers take the text back through GetPropertiesText. The object owns the events, but they
 * go when the instance is released.
 */
#include "objects/KivraPluginObject.h"

#include <wx/dc.h>
#include <wx/gdicmn.h>
#include <wx/thread.h>

#include "foundation/XmlDocument.h"
#include "foundation/XmlValues.h"
#include "objects/ArchiveFields.h"
#include "objects/DesignControlWindow.h"
#include "objects/DesignDocServices.h"
#include "objects/ObjectPlaceholder.h"
#include "objects/XmlHelpers.h"

KW_IMPLEMENT_SERIAL(CKivraPluginObject, 1)

CKivraPluginObject::CKivraPluginObject() { Type = DOT_PLUGIN; }

CKivraPluginObject::~CKivraPluginObject() { ReleasePluginInstance(); }

bool CKivraPluginObject::IsConfinedPluginPath(const std::string& dllFile) {
  if (dllFile.empty()) return false;
  if (dllFile.front() == '\\' || dllFile.front() == '/') return false;
  // "C:x.dll" has no leading separator, so a drive prefix needs its own test.
  if (dllFile.size() >= 2 && dllFile[1] == ':') return false;
  size_t start = 0;
  // Each part between separators of either kind is compared as a whole: "a/../b.dll" fails at its
  // second part, while "..a/b.dll" passes. The last part sets start to size + 1, which ends the
  // loop.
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
    // An event the object already has, for example one read from a document, stays with its
    // script; only missing names are appended.
    if (!FindEvent(name)) Events.push_back(std::make_unique<CQXEvent>(name, args));
  }
  return true;
}

void CKivraPluginObject::FinishReadOffMainThread() {
  if (!m_bInstanceOwed) return;
  // Cleared before the attempt, so a second call does nothing even if the plug-in could not be
  // loaded; CustomData then still holds the text.
  m_bInstanceOwed = false;
  if (!Instance) CreatePluginInstance();
  if (Instance) Instance->SetProperties(CustomData);
}

void CKivraPluginObject::ReleasePluginInstance() {
  // Without an instance the events stay, so an object shown as a placeholder keeps its scripts.
  if (!Instance) return;
  Events.clear();
  Instance.reset();
}

void CKivraPluginObject::Draw(wxWindow* viewWnd, wxDC* dc, int arg1, int arg2) {
  if (!Instance) CreatePluginInstance();
  const wxRect pageRect(Left, Top, Right - Left, Bottom - Top);
  if (!Instance) {
    if (dc) DrawPlaceholder(dc, pageRect);
    return;
  }
  if (!Instance->HasWindow()) {
    Instance->DrawDesign(dc, viewWnd, pageRect, VisibleAtDesignTime != 0, Enabled != 0);
    return;
  }
  // A windowed plug-in places a child window of the view by its client rectangle; so that it
  // may paint there instead (and stay in the view's z-order), the DC takes the same
  // coordinates while it draws.
  const wxRect rect = DesignViewClientRect(*this);
  wxPoint saved;
  if (dc) {
    saved = dc->GetDeviceOrigin();
    // With the page rectangle at (100, 50) and the client rectangle at (80, 20) the shift is (-20,
    // -30). The origin moves by (20, 30), so client point (80, 20) lands where page point (100,
    // 50) did.
    const wxPoint shift = rect.GetPosition() - pageRect.GetPosition();
    dc->SetDeviceOrigin(saved.x - shift.x, saved.y - shift.y);
  }
  Instance->DrawDesign(dc, viewWnd, rect, VisibleAtDesignTime != 0, Enabled != 0);
  if (dc) dc->SetDeviceOrigin(saved.x, saved.y);
}

void CKivraPluginObject::ReloadResources() {
  if (!Instance) CreatePluginInstance();
  // Only the window goes; releasing the instance would take the events and their scripts with it.
  if (Instance) Instance->DestroyWindow();
}

void CKivraPluginObject::DrawPlaceholder(wxDC* dc, const wxRect& rect) {
  CObjectPlaceholder placeholder;
  placeholder.Set(DOT_PLUGIN, &rect, DLLFile);
  placeholder.Draw(dc);
}

std::string CKivraPluginObject::GetPropertiesText() {
  return Instance ? Instance->GetProperties() : CustomData;
}

void CKivraPluginObject::Serialize(platform::Archive& ar) {
  using namespace kwobjects;
  CKivraBaseObject::Serialize(ar);
  TransferVersion(ar);
  Transfer(ar, DLLFile);
  // Both branches handle one string at the same place in the archive, so the fields after it line
  // up in either direction.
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
  // Closes the element that the base's WriteXml left open; the sound fields lie in it, beside
  // "PLUGIN".
  doc.LeaveElement();
  return true;
}

bool CKivraPluginObject::ReadXml(CXmlDocument& doc) {
  if (!CKivraBaseObject::ReadXml(doc)) return false;
  if (kwobjects::EnterChildFromStart(doc, "PLUGIN")) {
    // Must come before the instance is made, because CreatePluginInstance loads by this name.
    XmlReadString(doc, "DLLFile", DLLFile);
    std::string data;
    if (XmlReadString(doc, "CustomData", data)) {
      CustomData = data;
      if (wxThread::IsMain()) {
        if (!Instance) CreatePluginInstance();
        if (Instance) Instance->SetProperties(CustomData);
      } else {
        m_bInstanceOwed = true;
      }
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
