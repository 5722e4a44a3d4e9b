/*
 * Keeps a web browser area's settings and paints its placeholder at design time. The start address
 * goes from a shared default into each new object, then through the archive or XML, and Draw hands
 * it to the placeholder. Base class data comes first in both formats.
 */
#include "objects/KivraWebObject.h"

#include "foundation/XmlDocument.h"
#include "foundation/XmlValues.h"
#include "objects/ArchiveFields.h"
#include "objects/ObjectPlaceholder.h"
#include "objects/XmlHelpers.h"

KW_IMPLEMENT_SERIAL(CKivraWebObject, 1)

namespace {
// Being a function-local static, the string is built on first use, whatever the order of static
// initialization.
std::string& HomePage() {
  static std::string page = "https://www.corvana.com/";
  return page;
}
}  // namespace

const std::string& CKivraWebObject::GetDefaultHomePage() { return HomePage(); }

// Affects only objects made afterwards, since the constructor copies the address into InitialPage.
void CKivraWebObject::SetDefaultHomePage(std::string address) { HomePage() = std::move(address); }

CKivraWebObject::CKivraWebObject() : InitialPage(GetDefaultHomePage()) {
  Type = DOT_WEB;
  SetDefaultSize(300, 200);
  ToolTip.clear();
  CreateDefaultEvents();
}

void CKivraWebObject::Serialize(platform::Archive& ar) {
  using namespace kwobjects;
  CKivraBaseObject::Serialize(ar);
  TransferVersion(ar);
  // The order of these calls is the stored layout, so reordering them would misread existing
  // archives.
  Transfer(ar, InitialPage);
  Transfer(ar, AltMode);
  Transfer(ar, AltImage);
}

bool CKivraWebObject::WriteXml(CXmlDocument& doc) {
  if (!CKivraBaseObject::WriteXml(doc)) return false;
  kwobjects::AddAndEnter(doc, "WEB_BROWSER");
  XmlWriteString(doc, "InitialPage", InitialPage);
  XmlWriteInt(doc, "AltMode", AltMode);
  XmlWriteString(doc, "AltImage", AltImage);
  doc.LeaveElement();
  // The second leave closes the object's own element, which the base class writer left open.
  doc.LeaveElement();
  return true;
}

bool CKivraWebObject::ReadXml(CXmlDocument& doc) {
  if (!CKivraBaseObject::ReadXml(doc)) return false;
  if (kwobjects::EnterChildFromStart(doc, "WEB_BROWSER")) {
    XmlReadString(doc, "InitialPage", InitialPage);
    XmlReadString(doc, "AltImage", AltImage);
    XmlReadInt(doc, "AltMode", AltMode);
    doc.LeaveElement();
  }
  doc.LeaveElement();
  return true;
}

void CKivraWebObject::Draw(wxWindow* viewWnd, wxDC* dc, int arg1, int arg2) {
  if (!VisibleAtDesignTime) {
    ReloadResources();
    return;
  }
  ReloadResources();
  if (!dc) return;
  const wxRect rect(Left, Top, Right - Left, Bottom - Top);
  CObjectPlaceholder painter;
  painter.Set(DOT_WEB, &rect, InitialPage);
  painter.Draw(dc);
}
