#include "objects/KivraVideoObject.h"

#include <wx/app.h>
#include <wx/settings.h>

#include "foundation/XmlDocument.h"
#include "foundation/XmlValues.h"
#include "objects/ArchiveFields.h"
#include "objects/XmlHelpers.h"

KW_IMPLEMENT_SERIAL(CKivraVideoObject, 1)

namespace {
// The system colour as a colour value; the Windows default when no toolkit runs.
COLORREF SystemColour(wxSystemColour index, COLORREF fallback) {
  if (!wxTheApp || !wxTheApp->IsGUI()) return fallback;
  const wxColour c = wxSystemSettings::GetColour(index);
  if (!c.IsOk()) return fallback;
  return static_cast<COLORREF>(c.Red()) | (static_cast<COLORREF>(c.Green()) << 8) |
         (static_cast<COLORREF>(c.Blue()) << 16);
}
}  // namespace

CKivraVideoObject::CKivraVideoObject()
    : CtrlBackColor(SystemColour(wxSYS_COLOUR_BTNFACE, 0xF0F0F0)),
      CtrlForeColor(SystemColour(wxSYS_COLOUR_BTNTEXT, 0x000000)) {
  Type = DOT_VIDEO;
  CreateDefaultEvents();
}

void CKivraVideoObject::Serialize(platform::Archive& ar) {
  using namespace kwobjects;
  CKivraBaseObject::Serialize(ar);
  TransferVersion(ar);
  Transfer(ar, MovieFile);
  Transfer(ar, AutoStart);
  Transfer(ar, MouseOverSndMode);
  Transfer(ar, MouseOverSound);
  Transfer(ar, MouseClickSndMode);
  Transfer(ar, MouseClickSound);
  Transfer(ar, Loop);
  Transfer(ar, ButtonMode);
  Transfer(ar, SkinFile);
  Transfer(ar, SizeMode);
  Transfer(ar, ShowControls);
  Transfer(ar, ShowSlider);
  Transfer(ar, TimeDisplayMode);
  Transfer(ar, BackColor);
  Transfer(ar, CtrlBackColor);
  Transfer(ar, CtrlForeColor);
  Transfer(ar, ShowBorder);
  Transfer(ar, TransparentImage);
  Transfer(ar, FitTrans);
  Transfer(ar, ApplyWindowMask);
}

bool CKivraVideoObject::WriteXml(CXmlDocument& doc) {
  if (!CKivraBaseObject::WriteXml(doc)) return false;
  kwobjects::AddAndEnter(doc, "VIDEO");
  XmlWriteString(doc, "MovieFile", MovieFile);
  XmlWriteInt(doc, "AutoStart", AutoStart);
  XmlWriteInt(doc, "Loop", Loop);
  XmlWriteInt(doc, "ButtonMode", ButtonMode);
  XmlWriteString(doc, "SkinFile", SkinFile);
  XmlWriteInt(doc, "SizeMode", SizeMode);
  XmlWriteInt(doc, "ShowControls", ShowControls);
  XmlWriteInt(doc, "ShowSlider", ShowSlider);
  XmlWriteInt(doc, "TimeDisplayMode", TimeDisplayMode);
  XmlWriteDword(doc, "BackColor", BackColor);
  XmlWriteDword(doc, "CtrlBackColor", CtrlBackColor);
  XmlWriteDword(doc, "CtrlForeColor", CtrlForeColor);
  XmlWriteInt(doc, "ShowBorder", ShowBorder);
  XmlWriteString(doc, "TransparentImage", TransparentImage);
  XmlWriteInt(doc, "FitTrans", FitTrans);
  XmlWriteInt(doc, "ApplyWindowMask", ApplyWindowMask);
  XmlWriteInt(doc, "MouseOverSndMode", MouseOverSndMode);
  XmlWriteString(doc, "MouseOverSound", MouseOverSound);
  XmlWriteInt(doc, "MouseClickSndMode", MouseClickSndMode);
  XmlWriteString(doc, "MouseClickSound", MouseClickSound);
  doc.LeaveElement();
  doc.LeaveElement();
  return true;
}

bool CKivraVideoObject::ReadXml(CXmlDocument& doc) {
  if (!CKivraBaseObject::ReadXml(doc)) return false;
  if (kwobjects::EnterChildFromStart(doc, "VIDEO")) {
    XmlReadString(doc, "MovieFile", MovieFile);
    XmlReadString(doc, "SkinFile", SkinFile);
    XmlReadString(doc, "TransparentImage", TransparentImage);
    XmlReadString(doc, "MouseOverSound", MouseOverSound);
    XmlReadString(doc, "MouseClickSound", MouseClickSound);
    XmlReadDword(doc, "BackColor", BackColor);
    XmlReadDword(doc, "CtrlBackColor", CtrlBackColor);
    XmlReadDword(doc, "CtrlForeColor", CtrlForeColor);
    XmlReadInt(doc, "AutoStart", AutoStart);
    XmlReadInt(doc, "Loop", Loop);
    XmlReadInt(doc, "ButtonMode", ButtonMode);
    XmlReadInt(doc, "SizeMode", SizeMode);
    XmlReadInt(doc, "ShowControls", ShowControls);
    XmlReadInt(doc, "ShowSlider", ShowSlider);
    XmlReadInt(doc, "TimeDisplayMode", TimeDisplayMode);
    XmlReadInt(doc, "ShowBorder", ShowBorder);
    XmlReadInt(doc, "FitTrans", FitTrans);
    XmlReadInt(doc, "ApplyWindowMask", ApplyWindowMask);
    XmlReadInt(doc, "MouseOverSndMode", MouseOverSndMode);
    XmlReadInt(doc, "MouseClickSndMode", MouseClickSndMode);
    doc.LeaveElement();
  }
  doc.LeaveElement();
  return true;
}
