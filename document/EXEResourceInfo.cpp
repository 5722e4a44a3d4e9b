/*
 * Holds the icon and version settings for a built executable and carries them through two formats:
 * an archive, where values are told apart by position, and an XML element, where they are told
 * apart by name. The field list is spelled out separately in SetDefaults, Serialize, WriteXml and
 * ReadXml, so a new field needs a line in each.
 */
#include "document/EXEResourceInfo.h"

#include "document/ModelXml.h"
#include "objects/ArchiveFields.h"

KW_IMPLEMENT_SERIAL(CEXEResourceInfo, 1)

namespace {
// Entry i names element i of the array, so the default {1, 0, 0, 0} is written as FileVer1 = 1 and
// FileVer2 to FileVer4 = 0.
const char* const kFileVer[4] = {"FileVer1", "FileVer2", "FileVer3", "FileVer4"};
const char* const kProductVer[4] = {"ProductVer1", "ProductVer2", "ProductVer3", "ProductVer4"};
}  // namespace

// Runs from the constructor and again at the start of ReadXml. A field left out here would keep
// the value of the previously read project when the object is reused.
void CEXEResourceInfo::SetDefaults() {
  ReplaceIcon = 0;
  IconFilename.clear();
  ReplaceVersionInfo = 0;
  FileVer = {1, 0, 0, 0};
  ProductVer = {1, 0, 0, 0};
  Comments = "Created with Kivra Workshop 6.0";
  Company = "Corvana Corporation";
  FileDescription = "Kivra Application";
  LegalCopyright = "Kivra Workshop 6.0 Runtime Copyright (c) 2005 Corvana Corporation, www.corvana.com";
  LegalTrademarks = "Kivra Workshop is a trademark of Corvana Corporation";
  PrivateBuild.clear();
  ProductName = "Kivra Workshop 6.0 Runtime";
  SpecialBuild.clear();
}

void CEXEResourceInfo::Serialize(platform::Archive& ar) {
  // The version goes first and the fields follow without names, so the order of these calls is the
  // format: moving one makes existing archives load into the wrong members.
  kwobjects::TransferVersion(ar);
  kwobjects::Transfer(ar, ReplaceIcon);
  kwobjects::Transfer(ar, IconFilename);
  kwobjects::Transfer(ar, ReplaceVersionInfo);
  // The loop variable is a reference so that loading fills the array itself and not a copy.
  for (int32_t& v : FileVer) kwobjects::Transfer(ar, v);
  for (int32_t& v : ProductVer) kwobjects::Transfer(ar, v);
  // The list holds pointers for the same reason, and its order is part of the format too.
  for (std::string* s : {&Comments, &Company, &FileDescription, &LegalCopyright,
                         &LegalTrademarks, &PrivateBuild, &ProductName, &SpecialBuild})
    kwobjects::Transfer(ar, *s);
}

bool CEXEResourceInfo::WriteXml(CXmlDocument& doc) const {
  if (!kwdoc::AddAndEnter(doc, "EXEResourceInfo")) return false;
  XmlWriteDword(doc, "ReplaceIcon", ReplaceIcon);
  XmlWriteString(doc, "IconFilename", IconFilename);
  XmlWriteDword(doc, "ReplaceVersionInfo", ReplaceVersionInfo);
  for (int i = 0; i < 4; ++i) XmlWriteInt(doc, kFileVer[i], FileVer[i]);
  for (int i = 0; i < 4; ++i) XmlWriteInt(doc, kProductVer[i], ProductVer[i]);
  XmlWriteString(doc, "Comments", Comments);
  XmlWriteString(doc, "Company", Company);
  XmlWriteString(doc, "FileDescription", FileDescription);
  XmlWriteString(doc, "LegalCopyright", LegalCopyright);
  XmlWriteString(doc, "LegalTrademarks", LegalTrademarks);
  XmlWriteString(doc, "PrivateBuild", PrivateBuild);
  XmlWriteString(doc, "ProductName", ProductName);
  XmlWriteString(doc, "SpecialBuild", SpecialBuild);
  doc.LeaveElement();
  return true;
}

bool CEXEResourceInfo::ReadXml(CXmlDocument& doc) {
  SetDefaults();
  // A project without this element is no error: the defaults stand and the result is true.
  // Returning here also skips LeaveElement, which would step out of an element that was never
  // entered.
  if (!kwdoc::SeekAndEnter(doc, "EXEResourceInfo")) return true;
  XmlReadDword(doc, "ReplaceIcon", ReplaceIcon);
  XmlReadString(doc, "IconFilename", IconFilename);
  XmlReadDword(doc, "ReplaceVersionInfo", ReplaceVersionInfo);
  for (int i = 0; i < 4; ++i) XmlReadLong(doc, kFileVer[i], FileVer[i]);
  for (int i = 0; i < 4; ++i) XmlReadLong(doc, kProductVer[i], ProductVer[i]);
  XmlReadString(doc, "Comments", Comments);
  XmlReadString(doc, "Company", Company);
  XmlReadString(doc, "FileDescription", FileDescription);
  XmlReadString(doc, "LegalCopyright", LegalCopyright);
  XmlReadString(doc, "LegalTrademarks", LegalTrademarks);
  XmlReadString(doc, "PrivateBuild", PrivateBuild);
  XmlReadString(doc, "ProductName", ProductName);
  XmlReadString(doc, "SpecialBuild", SpecialBuild);
  doc.LeaveElement();
  return true;
}
