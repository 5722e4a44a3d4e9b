/*
 * Fills the project's notes from the user's profile and moves them to and from the project XML.
 * One table of names and member pointers drives both directions, so a field added there is written
 * and read alike.
 */
#include "document/DocumentInfo.h"

#include <ctime>

#include "document/ModelXml.h"
#include "platform/framework/Version.h"
#include "platform/profile/Profile.h"

namespace {

struct SField {
  const char* name;
  std::string CDocumentInfo::*member;
};
// The names are the XML names and the order is the order of writing. After a rename, values saved
// under the old name are no longer found.
const SField kFields[] = {
    {"Title", &CDocumentInfo::Title},
    {"Author", &CDocumentInfo::Author},
    {"Company", &CDocumentInfo::Company},
    {"Copyright", &CDocumentInfo::Copyright},
    {"URL", &CDocumentInfo::URL},
    {"Email", &CDocumentInfo::Email},
    {"Comments", &CDocumentInfo::Comments},
    {"CreatedVersion", &CDocumentInfo::CreatedVersion},
    {"LastSavedVersion", &CDocumentInfo::LastSavedVersion},
};

std::string DefaultCopyright() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char year[8];
  std::strftime(year, sizeof year, "%Y", &local);
  return std::string("Copyright \xC2\xA9 ") + year;
}

}  // namespace

std::string CDocumentInfo::GetProgramVersionString() {
  std::string version = platform::FileVersionText();
  if (version.empty()) version = "Unknown";
  return version + " (Professional Edition Commercial)";
}

void CDocumentInfo::SetDefaults() {
  using platform::profile::GetString;
  Title.clear();
  Author = GetString("UserInfo", "Author", "");
  Company = GetString("UserInfo", "Company", "");
  Copyright = GetString("UserInfo", "Copyright", DefaultCopyright());
  URL = GetString("UserInfo", "URL", "");
  Email = GetString("UserInfo", "Email", "");
  Comments.clear();
  // This marks a new project; ReadXml runs on an object that already holds it and replaces it with
  // the value from the file.
  CreatedVersion = GetProgramVersionString();
  LastSavedVersion.clear();
}

bool CDocumentInfo::WriteXml(CXmlDocument& doc) {
  if (!kwdoc::AddAndEnter(doc, "DocInfo")) return false;
  // Must come before the loop, which writes the field through the table; this assignment is also
  // why the method is not const.
  LastSavedVersion = GetProgramVersionString();
  for (const SField& f : kFields) XmlWriteString(doc, f.name, this->*f.member);
  doc.LeaveElement();
  return true;
}

bool CDocumentInfo::ReadXml(CXmlDocument& doc) {
  if (!kwdoc::EnterFromStart(doc, "DocInfo")) return false;
  for (const SField& f : kFields) XmlReadString(doc, f.name, this->*f.member);
  doc.LeaveElement();
  return true;
}
