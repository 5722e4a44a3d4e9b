/*
 * Stores the settings of a Flash object in a binary archive and in XML, and converts some of them
 * into other values: alignment flags, a quality name and a background colour. No movie is played
 * at design time; Draw paints a placeholder that shows whether the file exists.
 */
#include "objects/KivraFlashObject.h"

#include "foundation/FileEntry.h"
#include "foundation/XmlDocument.h"
#include "foundation/XmlValues.h"
#include "objects/ArchiveFields.h"
#include "objects/DesignDocServices.h"
#include "objects/ObjectPlaceholder.h"
#include "objects/XmlHelpers.h"

KW_IMPLEMENT_SERIAL(CKivraFlashObject, 1)

CKivraFlashObject::CKivraFlashObject() {
  Type = DOT_FLASH;
  CreateDefaultEvents();
}

// Maps 0 to 8 onto flag values, where the entries from 5 on combine two of the single flags:
// alignment 5 gives 5 (4 + 1) and alignment 8 gives 10 (8 + 2). Values outside the range, such as
// -1 or 9, give 0, just as alignment 0 does.
int32_t CKivraFlashObject::MapAlignment(int32_t alignment) {
  static constexpr int32_t kFlags[] = {0, 4, 1, 8, 2, 5, 9, 6, 10};
  return alignment >= 0 && alignment <= 8 ? kFlags[alignment] : 0;
}

std::string CKivraFlashObject::QualityName(int32_t quality) {
  switch (quality) {
    case 0: return "low";
    case 1: return "high";
    case 2: return "autolow";
    case 3: return "autohigh";
    // An unknown quality gives an empty string, which callers can tell from the four names.
    default: return {};
  }
}

// COLORREF holds red in its lowest byte, while the result holds it in the third, so red and blue
// change places: 0x0000FF becomes 0xFF0000. A colour never exceeds 0xFFFFFF, so -1 stays free to
// mean that no override is set.
int32_t CKivraFlashObject::PlayerBackgroundColor() const {
  if (!OverrideBGColor) return -1;
  const uint32_t r = BGColor & 0xFF, g = (BGColor >> 8) & 0xFF, b = (BGColor >> 16) & 0xFF;
  return static_cast<int32_t>((r << 16) | (g << 8) | b);
}

// The order of these calls is the layout of the record for reading and writing alike.
void CKivraFlashObject::Serialize(platform::Archive& ar) {
  using namespace kwobjects;
  CKivraBaseObject::Serialize(ar);
  TransferVersion(ar);
  Transfer(ar, Filename);
  Transfer(ar, AutoStart);
  Transfer(ar, Loop);
  Transfer(ar, ShowFullMenu);
  Transfer(ar, UseDeviceFont);
  Transfer(ar, OverrideBGColor);
  Transfer(ar, BGColor);
  Transfer(ar, Alignment);
  Transfer(ar, Quality);
  Transfer(ar, ScalingMode);
  Transfer(ar, DTFrameToShow);
  Transfer(ar, AltMode);
  Transfer(ar, AltImage);
}

bool CKivraFlashObject::WriteXml(CXmlDocument& doc) {
  if (!CKivraBaseObject::WriteXml(doc)) return false;
  kwobjects::AddAndEnter(doc, "FLASH");
  XmlWriteString(doc, "Filename", Filename);
  XmlWriteInt(doc, "AutoStart", AutoStart);
  XmlWriteInt(doc, "Loop", Loop);
  XmlWriteInt(doc, "ShowFullMenu", ShowFullMenu);
  XmlWriteInt(doc, "UseDeviceFont", UseDeviceFont);
  XmlWriteInt(doc, "OverrideBGColor", OverrideBGColor);
  XmlWriteDword(doc, "BGColor", BGColor);
  XmlWriteInt(doc, "Alignment", Alignment);
  XmlWriteInt(doc, "Quality", Quality);
  XmlWriteInt(doc, "ScalingMode", ScalingMode);
  XmlWriteInt(doc, "DTFrameToShow", DTFrameToShow);
  XmlWriteInt(doc, "AltMode", AltMode);
  XmlWriteString(doc, "AltImage", AltImage);
  doc.LeaveElement();
  doc.LeaveElement();
  return true;
}

bool CKivraFlashObject::ReadXml(CXmlDocument& doc) {
  if (!CKivraBaseObject::ReadXml(doc)) return false;
  // Without a FLASH element the settings stay as they were and the read still succeeds.
  if (kwobjects::EnterChildFromStart(doc, "FLASH")) {
    XmlReadString(doc, "Filename", Filename);
    XmlReadString(doc, "AltImage", AltImage);
    XmlReadDword(doc, "BGColor", BGColor);
    XmlReadInt(doc, "AutoStart", AutoStart);
    XmlReadInt(doc, "Loop", Loop);
    XmlReadInt(doc, "ShowFullMenu", ShowFullMenu);
    XmlReadInt(doc, "UseDeviceFont", UseDeviceFont);
    XmlReadInt(doc, "OverrideBGColor", OverrideBGColor);
    XmlReadInt(doc, "Alignment", Alignment);
    XmlReadInt(doc, "Quality", Quality);
    XmlReadInt(doc, "ScalingMode", ScalingMode);
    XmlReadInt(doc, "DTFrameToShow", DTFrameToShow);
    XmlReadInt(doc, "AltMode", AltMode);
    doc.LeaveElement();
  }
  doc.LeaveElement();
  return true;
}

void CKivraFlashObject::Draw(wxWindow* viewWnd, wxDC* dc, int arg1, int arg2) {
  if (!VisibleAtDesignTime) {
    ReloadResources();
    return;
  }
  ReloadResources();
  if (!dc) return;
  const wxRect rect(Left, Top, Right - Left, Bottom - Top);
  CObjectPlaceholder painter;
  painter.Set(DOT_FLASH, &rect, Filename);
  // An empty name counts as not found without a look at the disk. The check runs at each Draw, so
  // a file that appears or vanishes shows at the next repaint.
  painter.FileFound = !Filename.empty() && IsExistingFile(DesignDoc().GetAbsolutePath(Filename));
  painter.Draw(dc);
}
