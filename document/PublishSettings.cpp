/*
 * Fills the publish settings with defaults and carries them to and from the "ProgramPrefs" element
 * of a project's XML. Writing puts out every public field; reading runs most of them through two
 * tables that pair an element name with a member. The executable and data-folder names take a
 * separate route, because IsPlainName must accept them before they replace the current value.
 * Refusals are gathered as messages, and the rest of the read goes on.
 */
#include "document/PublishSettings.h"

#include "document/ModelXml.h"

namespace {

// Pairs an element name with a pointer to member, so one loop can fill many fields; the pointer
// meets an object only at "this->*f.member".
struct SIntField {
  const char* name;
  int32_t CPublishSettings::*member;
};
struct SStringField {
  const char* name;
  std::string CPublishSettings::*member;
};

}  // namespace

// Runs from the constructor, and is the only place where the strings get non-empty defaults. The
// numbers repeat the initializers in the class, so change both together.
void CPublishSettings::SetDefaults() {
  OutputFolder.clear();
  EXEName = "autorun.exe";
  ISOImageFile.clear();
  SelfExtractingZIPfile.clear();
  ZIPMessage = "Loading";
  ZIPShowProgress = 1;
  CDVolumeIdentifier = "NEWDISC";
  CacheFileData = 1;
  UseBurnProof = 1;
  BuildType = 0;
  DriveLetter.clear();
  UsePassword = 0;
  OpenFolder = 1;
  EnableKivraFeatureBTF = 1;
  EnableKivraFeatureCDRW = 1;
  EnableKivraFeatureISO = 1;
  EnableKivraFeatureSFX = 0;
  TimeStampFilesBTF = 0;
  TimeStampFilesCDRW = 0;
  TimeStampFilesISO = 0;
  ObscureFilenames = 0;
  ObscureDataFolder = "Kivra";
}

// Refuses ".." anywhere in the name, not just as a whole component: "autorun.exe" passes,
// "a..b.exe" does not.
bool CPublishSettings::IsPlainName(std::string_view name) {
  if (name.find("..") != std::string_view::npos) return false;
  for (char c : name) {
    // Where char is signed, the bytes of non-ASCII UTF-8 text are negative and would count as
    // below 0x20; the cast keeps such names acceptable.
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '\\' || c == '/' || c == ':' || u < 0x20 || u == 0x7F) return false;
  }
  return true;
}

bool CPublishSettings::WriteXml(CXmlDocument& doc) const {
  if (!kwdoc::AddAndEnter(doc, "ProgramPrefs")) return false;
  XmlWriteString(doc, "OutputFolder", OutputFolder);
  XmlWriteString(doc, "EXEName", EXEName);
  XmlWriteInt(doc, "EnableKivraFeatureBTF", EnableKivraFeatureBTF);
  XmlWriteInt(doc, "EnableKivraFeatureCDRW", EnableKivraFeatureCDRW);
  XmlWriteInt(doc, "EnableKivraFeatureISO", EnableKivraFeatureISO);
  XmlWriteInt(doc, "EnableKivraFeatureSFX", EnableKivraFeatureSFX);
  XmlWriteInt(doc, "TimeStampFilesBTF", TimeStampFilesBTF);
  XmlWriteInt(doc, "TimeStampFilesCDRW", TimeStampFilesCDRW);
  XmlWriteInt(doc, "TimeStampFilesISO", TimeStampFilesISO);
  XmlWriteString(doc, "ISOImageFile", ISOImageFile);
  XmlWriteString(doc, "SelfExtractingZIPfile", SelfExtractingZIPfile);
  XmlWriteString(doc, "ZIPMessage", ZIPMessage);
  XmlWriteInt(doc, "ZIPShowProgress", ZIPShowProgress);
  XmlWriteString(doc, "CDVolumeIdentifier", CDVolumeIdentifier);
  XmlWriteInt(doc, "CacheFileData", CacheFileData);
  XmlWriteInt(doc, "UseBurnProof", UseBurnProof);
  XmlWriteInt(doc, "BuildType", BuildType);
  XmlWriteString(doc, "DriveLetter", DriveLetter);
  XmlWriteInt(doc, "UsePassword", UsePassword);
  XmlWriteInt(doc, "OpenFolder", OpenFolder);
  XmlWriteInt(doc, "ObscureFilenames", ObscureFilenames);
  XmlWriteString(doc, "ObscureDataFolder", ObscureDataFolder);
  doc.LeaveElement();
  return true;
}

bool CPublishSettings::ReadXml(CXmlDocument& doc) {
  // Cleared before the early return, so a read without the element doesn't leave the messages of
  // an earlier one.
  m_readProblems.clear();
  if (!kwdoc::EnterFromStart(doc, "ProgramPrefs")) return false;
  static const SStringField kStrings[] = {
      {"OutputFolder", &CPublishSettings::OutputFolder},
      {"ISOImageFile", &CPublishSettings::ISOImageFile},
      {"SelfExtractingZIPfile", &CPublishSettings::SelfExtractingZIPfile},
      {"ZIPMessage", &CPublishSettings::ZIPMessage},
      {"CDVolumeIdentifier", &CPublishSettings::CDVolumeIdentifier},
      {"DriveLetter", &CPublishSettings::DriveLetter},
  };
  static const SIntField kInts[] = {
      {"EnableKivraFeatureBTF", &CPublishSettings::EnableKivraFeatureBTF},
      {"EnableKivraFeatureCDRW", &CPublishSettings::EnableKivraFeatureCDRW},
      {"EnableKivraFeatureISO", &CPublishSettings::EnableKivraFeatureISO},
      {"EnableKivraFeatureSFX", &CPublishSettings::EnableKivraFeatureSFX},
      {"TimeStampFilesBTF", &CPublishSettings::TimeStampFilesBTF},
      {"TimeStampFilesCDRW", &CPublishSettings::TimeStampFilesCDRW},
      {"TimeStampFilesISO", &CPublishSettings::TimeStampFilesISO},
      {"ZIPShowProgress", &CPublishSettings::ZIPShowProgress},
      {"CacheFileData", &CPublishSettings::CacheFileData},
      {"UseBurnProof", &CPublishSettings::UseBurnProof},
      {"BuildType", &CPublishSettings::BuildType},
      {"UsePassword", &CPublishSettings::UsePassword},
      {"OpenFolder", &CPublishSettings::OpenFolder},
      {"ObscureFilenames", &CPublishSettings::ObscureFilenames},
  };
  for (const SStringField& f : kStrings) XmlReadString(doc, f.name, this->*f.member);
  for (const SIntField& f : kInts) XmlReadLong(doc, f.name, this->*f.member);

  // Kept out of kStrings because these values need a check between reading and assigning.
  const struct {
    const char* element;
    const char* what;
    std::string CPublishSettings::*member;
  } kNames[] = {{"EXEName", "executable name", &CPublishSettings::EXEName},
                {"ObscureDataFolder", "data folder name", &CPublishSettings::ObscureDataFolder}};
  for (const auto& n : kNames) {
    std::string value;
    // An absent element is no problem: the current name stays and no message is added.
    if (!XmlReadString(doc, n.element, value)) continue;
    if (IsPlainName(value)) {
      this->*n.member = value;
    } else {
      // The member still holds its old value here, so the message can name both: with
      // "autorun.exe" current, a stored "sub/run.exe" is reported and "autorun.exe" stays in use.
      m_readProblems.push_back(std::string("The publish settings' ") + n.what + " \"" + value +
                               "\" is not a plain file name; \"" + this->*n.member +
                               "\" is used instead.");
    }
  }
  doc.LeaveElement();
  return true;
}
