/*
 * Moves the user's settings between the members of one object and Preferences.xml. Tables pair an
 * XML key with a pointer to a member, so one row serves both reading and writing; dictionaries,
 * grid, page snap and media associations have code of their own. Load applies the defaults first
 * and then lays the file's values over them. Save builds the whole document in memory and leaves
 * the file alone when its text would not change.
 */
#include "document/AppPreferences.h"


#include <cerrno>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>

#include "document/DocUtils.h"
#include "document/DocumentServices.h"
#include "document/ModelXml.h"
#include "foundation/Paths.h"
#include "platform/framework/Prompt.h"
#include "platform/profile/KeptAside.h"
#include "platform/profile/Profile.h"
#include "platform/profile/Registry.h"
#include "platform/shell/Shell.h"

namespace fs = std::filesystem;

namespace {

using P = CAppPreferences;

// Selects the XML function for a field and the member pointer it goes through. UInt and Hex both
// use the unsigned pointer and differ only in how the value is written as text.
enum class Kind { Int, UInt, Hex, Text };

// One of the three pointers is set, and it must be the one that kind calls for, because ReadField
// and WriteField use it without a check. The four helpers below keep the two in step.
struct SField {
  const char* key;
  Kind kind;
  int32_t P::*i = nullptr;
  uint32_t P::*u = nullptr;
  std::string P::*s = nullptr;
};

SField Int(const char* key, int32_t P::*m) { return {key, Kind::Int, m}; }
SField UInt(const char* key, uint32_t P::*m) { return {key, Kind::UInt, nullptr, m}; }
SField Hex(const char* key, uint32_t P::*m) { return {key, Kind::Hex, nullptr, m}; }
SField Text(const char* key, std::string P::*m) { return {key, Kind::Text, nullptr, nullptr, m}; }

struct SSection {
  const char* name;
  std::vector<SField> fields;
};

// The sections with plain values, in file order; "SpellChecker", "GridSettings", "PageSnap"
// and the media associations are handled on their own.
const std::vector<SSection>& Sections() {
  // Built on first use and then shared. A new plain setting needs a row here and a value in
  // SetDefaults. Keys need to be unique only within their section: SnapThreshold occurs here under
  // Guidelines and again under PageSnap. Renaming a key cuts it off from values already saved.
  static const std::vector<SSection> sections = {
      {"Folders",
       {Text("TempFilesFolder", &P::TempFilesFolder), Text("ProjectBaseFolder", &P::ProjectBaseFolder),
        Text("PreferencesXMLLocation", &P::PreferencesXMLLocation)}},
      {"Build",
       {Int("PreviewConfirm", &P::PreviewConfirm), Int("PreviewMinimize", &P::PreviewMinimize),
        Int("PreviewIgnoreWarnings", &P::PreviewIgnoreWarnings),
        Int("CDWriteSpeed", &P::CDWriteSpeed), Int("AutoDebugPreview", &P::AutoDebugPreview),
        Int("CleanResourcesAtPublish", &P::CleanResourcesAtPublish)}},
      {"Documents",
       {Int("AutoSaveInterval", &P::AutoSaveInterval),
        Int("AutoSavePurgeLevel", &P::AutoSavePurgeLevel),
        Int("AutoSaveEnabled", &P::AutoSaveEnabled),
        Int("FileRevertShowConfirmation", &P::FileRevertShowConfirmation),
        Int("UndoRedoLevels", &P::UndoRedoLevels)}},
      {"Rulers",
       {Int("RulerVisible", &P::RulerVisible), UInt("RulerBackground", &P::RulerBackground),
        UInt("RulerForeground", &P::RulerForeground), UInt("RulerObjects", &P::RulerObjects)}},
      {"Guidelines",
       {UInt("Visible", &P::GuidelinesVisible), UInt("DrawOnTop", &P::GuidelinesDrawOnTop),
        Int("SnapThreshold", &P::GuidelineSnapThreshold),
        Hex("PageGuidelineNormalColor", &P::PageGuidelineNormalColor),
        Hex("PageGuidelineLockedColor", &P::PageGuidelineLockedColor),
        Hex("ProjectGuidelineNormalColor", &P::ProjectGuidelineNormalColor),
        Hex("ProjectGuidelineLockedColor", &P::ProjectGuidelineLockedColor)}},
      {"Colors",
       {UInt("SelectedObjectBorderColor", &P::SelectedObjectBorderColor),
        UInt("SelectedGroupedObjectBorderColor", &P::SelectedGroupedObjectBorderColor),
        UInt("LockedObjectBorderColor", &P::LockedObjectBorderColor),
        UInt("PageAreaShadow", &P::PageAreaShadow), Int("ShowPageShadow", &P::ShowPageShadow),
        UInt("PageAreaBackground", &P::PageAreaBackground)}},
      {"StartupOptions", {Int("StartupOption", &P::StartupOption)}},
      {"DragDrop",
       {Int("EnableIBB", &P::EnableIBB), Int("ShowPromptIBB", &P::ShowPromptIBB),
        Int("ThresholdPercent", &P::ThresholdPercent),
        Int("UnRecFileDropDecision", &P::UnRecFileDropDecision),
        Int("DroppedModule", &P::DroppedModule), Int("BackMusicDecision", &P::BackMusicDecision),
        Int("AddAudioLoadAction", &P::AddAudioLoadAction),
        Int("AddPageJumpAction", &P::AddPageJumpAction),
        Int("AddFileOpenAction", &P::AddFileOpenAction)}},
      {"TargetMedia",
       {Int("TargetMediaType", &P::TargetMediaType),
        Text("CustomTargetSize", &P::CustomTargetSize),
        Text("WarningPercentage", &P::WarningPercentage)}},
      {"MainDesignInfo",
       {Int("AllowPartialObjectSelection", &P::AllowPartialObjectSelection),
        Int("OnDoubleClickAction", &P::OnDoubleClickAction),
        Int("GUIPaintTheme", &P::GUIPaintTheme), Int("DockingPaneTheme", &P::DockingPaneTheme),
        Int("GridPaneTheme", &P::GridPaneTheme), Int("ResConflictAction", &P::ResConflictAction),
        Int("DblClickEditsAction", &P::DblClickEditsAction),
        Int("AutoSyntaxCheck", &P::AutoSyntaxCheck),
        Int("ConfirmScriptCancel", &P::ConfirmScriptCancel)}},
      {"Updates",
       {Int("Frequency", &P::Frequency), Int("HideInterface", &P::HideInterface),
        Int("UpdateEnabled", &P::UpdateEnabled),
        UInt("JulianLastUpdateDate", &P::JulianLastUpdateDate)}},
  };
  return sections;
}

// Kept apart from the first table because Save writes the SpellChecker section between the two.
const std::vector<SSection>& SectionsAfterSpellChecker() {
  static const std::vector<SSection> sections = {
      {"ResourcePreview",
       {Int("PlayVideos", &P::PlayVideos), Int("PlayAudio", &P::PlayAudio),
        Int("LiveFlash", &P::LiveFlash)}},
      {"PageTabs", {Int("ShowPageTabs", &P::ShowPageTabs)}},
      {"ProjectExplorer", {Int("ShowEventsInPE", &P::ShowEventsInPE)}},
  };
  return sections;
}

// These are bare fields without a section of their own, since they share the SpellChecker element
// with the dictionary rows.
const std::vector<SField>& SpellFlags() {
  static const std::vector<SField> flags = {
      Int("CheckAsYouTyped", &P::CheckAsYouTyped),
      Int("AlwaysSuggestCorrections", &P::AlwaysSuggestCorrections),
      Int("SuggestFromMainDictionariesOnly", &P::SuggestFromMainDictionariesOnly),
      Int("IgnoreWordsInUppercase", &P::IgnoreWordsInUppercase),
      Int("IgnoreWordsWithNumbers", &P::IgnoreWordsWithNumbers),
      Int("IgnoreInternetAddresses", &P::IgnoreInternetAddresses),
      Int("CapitalizeSentences", &P::CapitalizeSentences),
      Int("CorrectTwoInitialCaps", &P::CorrectTwoInitialCaps),
  };
  return flags;
}

void WriteField(CXmlDocument& doc, const P& p, const SField& f) {
  switch (f.kind) {
    case Kind::Int: XmlWriteInt(doc, f.key, p.*f.i); break;
    case Kind::UInt: XmlWriteDword(doc, f.key, p.*f.u); break;
    case Kind::Hex: XmlWriteColor(doc, f.key, p.*f.u, 'h'); break;
    case Kind::Text: XmlWriteString(doc, f.key, p.*f.s); break;
  }
}

void ReadField(CXmlDocument& doc, P& p, const SField& f) {
  switch (f.kind) {
    case Kind::Int: XmlReadLong(doc, f.key, p.*f.i); break;
    case Kind::UInt: XmlReadDword(doc, f.key, p.*f.u); break;
    case Kind::Hex: XmlReadColor(doc, f.key, p.*f.u); break;
    case Kind::Text: XmlReadString(doc, f.key, p.*f.s); break;
  }
}

void WriteSections(CXmlDocument& doc, const P& p, const std::vector<SSection>& sections) {
  for (const SSection& section : sections) {
    // A section that cannot be entered is skipped without the LeaveElement below, which must pair
    // with a successful entry; otherwise the following sections would end up at the wrong depth.
    if (!kwdoc::AddAndEnter(doc, section.name)) continue;
    for (const SField& f : section.fields) WriteField(doc, p, f);
    doc.LeaveElement();
  }
}

void ReadSections(CXmlDocument& doc, P& p, const std::vector<SSection>& sections) {
  for (const SSection& section : sections) {
    // A section missing from the file is passed over, so its members keep what SetDefaults gave
    // them.
    if (!kwdoc::EnterFromStart(doc, section.name)) continue;
    for (const SField& f : section.fields) {
      ReadField(doc, p, f);
      if (f.s == &P::ProjectBaseFolder) {
        const std::string installer = P::GetInstallerProjectsFolder();
        if (!installer.empty()) p.ProjectBaseFolder = installer;
      }
    }
    doc.LeaveElement();
  }
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  // A folder does not count as a file, and the error code keeps an unreadable path from throwing.
  return !path.empty() && fs::is_regular_file(StoredToNativePath(path), ec);
}

// A folder recorded in the profile wins. Otherwise it is a sub-folder of the user's configuration
// folder, or the installation's Data folder when the system names none.
std::string DefaultPreferencesFolder() {
  const std::string config = platform::shell::SpecialFolder(platform::shell::Folder::Config);
  const std::string fallback =
      config.empty() ? DocServices().GetInstallFolder() + "/Data"
                     : config + "/Corvana/Kivra Workshop 6.0 Professional";
  return platform::profile::GetString("Preferences", "FolderLocation", fallback);
}

constexpr const char* kInstallerKey = "Software\\Corvana\\Kivra Workshop 6.0";

}  // namespace

// January and February count as months 13 and 14 of the year before, which puts the leap day at
// the end of the counted year. For 1 January 2000 the month is 13 and the year 1999: 1 + 306 +
// 729635 + 499 - 19 + 4 + 1721119 = 2451545.
uint32_t CAppPreferences::JulianDayNumber(int month, int day, int year) {
  if (month < 3) {
    month += 12;
    year -= 1;
  }
  // The fraction with 153 gives the days before a month, counted from March: 0 for March, 31 for
  // April, 61 for May. All divisions must stay whole-number divisions for this to hold.
  return static_cast<uint32_t>(day + (153 * month - 457) / 5 + 365 * year + year / 4 - year / 100 +
                               year / 400 + 1721119);
}

uint32_t CAppPreferences::GetTodayJulianDay() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // The day follows the local calendar, not UTC. tm_mon counts from 0 and tm_year from 1900, hence
  // the two corrections below.
  localtime_r(&now, &local);
  return JulianDayNumber(local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
}

// Works once: the stored value is deleted as soon as it has been read, so a second call returns an
// empty string. Calling it just to look would use the value up.
std::string CAppPreferences::GetInstallerProjectsFolder() {
  using namespace platform::registry;
  const auto value = GetValue(CurrentUser, kInstallerKey, "InstallProjectsFolder");
  if (!value || value->text.empty()) return {};
  DeleteValue(CurrentUser, kInstallerKey, "InstallProjectsFolder");
  std::error_code ec;
  const std::string folder = StoredToNativePath(value->text);
  fs::create_directories(folder, ec);
  // The result of create_directories is no help here, as it is also false for a folder that
  // already exists. Checking for the folder itself covers both cases.
  return fs::is_directory(folder, ec) ? folder : std::string();
}

int CAppPreferences::GetPropertyGridTheme() const {
  // Shifts the stored 1 to 5 up to 2 to 6 and turns anything else into 1. The default of 5
  // therefore gives 6.
  return GridPaneTheme >= 1 && GridPaneTheme <= 5 ? GridPaneTheme + 1 : 1;
}

// KeepDictionaryRow compares rows with this exact text, so a change in how the path is put
// together would make rows saved earlier lose their exemption.
std::string CAppPreferences::DefaultMainDictionary() const {
  return DocServices().GetInstallFolder() + "/Data/SpellUS.lex";
}

bool CAppPreferences::KeepDictionaryRow(const std::string& path) const {
  // The installation's own row stays although no such file is shipped: the checker reads the
  // system's American English for it, and without it a second dictionary would be the only one.
  return FileExists(path) || path == DefaultMainDictionary();
}

// Does more than fill in members: it takes the installer's folder out of the registry and writes a
// profile entry, so it is not a cheap way to get a blank object.
void CAppPreferences::SetDefaults() {
  TempFilesFolder =
      RemoveTrailingSeparators(platform::shell::SpecialFolder(platform::shell::Folder::Temp));
  ProjectBaseFolder =
      RemoveTrailingSeparators(GetMyDocumentsFolder()) + "/Kivra Workshop 6.0 Projects";
  // A folder chosen at installation replaces the one under the user's documents.
  if (std::string installer = GetInstallerProjectsFolder(); !installer.empty())
    ProjectBaseFolder = installer;
  PreferencesXMLLocation = DefaultPreferencesFolder();
  // Only a hint for other tools: the designer itself finds the folder without it.
  (void)platform::profile::WriteString("Folders", "AppDataFolder", PreferencesXMLLocation);

  PreviewConfirm = 0, PreviewMinimize = 0, PreviewIgnoreWarnings = 0, CDWriteSpeed = 4;
  AutoDebugPreview = 0, CleanResourcesAtPublish = 0;
  AutoSaveInterval = 15, AutoSavePurgeLevel = 10, AutoSaveEnabled = 1;
  FileRevertShowConfirmation = 1, UndoRedoLevels = 10;
  RulerVisible = 1, RulerBackground = 0xFFFFFF, RulerForeground = 0, RulerObjects = 0xE2D5EF;
  GuidelinesVisible = 1, GuidelinesDrawOnTop = 1, GuidelineSnapThreshold = 3;
  PageGuidelineNormalColor = 0xFF0000, PageGuidelineLockedColor = 0x804000;
  ProjectGuidelineNormalColor = 0x400080, ProjectGuidelineLockedColor = 0x004080;
  SelectedObjectBorderColor = 0xFF0000, SelectedGroupedObjectBorderColor = 0x00FF00;
  LockedObjectBorderColor = 0x0000FF, PageAreaShadow = 0, ShowPageShadow = 1;
  PageAreaBackground = 0xDCDCDC;
  StartupOption = 0;
  EnableIBB = 1, ShowPromptIBB = 1, ThresholdPercent = 75, UnRecFileDropDecision = 2;
  DroppedModule = 2, BackMusicDecision = 2, AddAudioLoadAction = 2, AddPageJumpAction = 2;
  AddFileOpenAction = 2;
  // Size and percentage are numbers held as text, and they are stored through the Text kind.
  TargetMediaType = 4, CustomTargetSize = "0", WarningPercentage = "90";
  AllowPartialObjectSelection = 1, OnDoubleClickAction = 0, GUIPaintTheme = 0;
  DockingPaneTheme = 0, GridPaneTheme = 5, ResConflictAction = 0, DblClickEditsAction = 1;
  AutoSyntaxCheck = 1, ConfirmScriptCancel = 1;
  Frequency = 30, HideInterface = 0, UpdateEnabled = 1;
  // Starting from today's day number means that the days passed since this date begin at 0.
  JulianLastUpdateDate = GetTodayJulianDay();
  Dictionaries.clear();
  CustomDictionaries.clear();
  LastCustDict.clear();
  CheckAsYouTyped = 1, AlwaysSuggestCorrections = 1, SuggestFromMainDictionariesOnly = 0;
  IgnoreWordsInUppercase = 1, IgnoreWordsWithNumbers = 1, IgnoreInternetAddresses = 1;
  CapitalizeSentences = 1, CorrectTwoInitialCaps = 1;
  // The list must not end up empty, so the main dictionary goes in right after the clearing above.
  // Load keeps to the same rule when it rebuilds the list.
  Dictionaries.push_back(DefaultMainDictionary());
  PlayVideos = 1, PlayAudio = 1, LiveFlash = 1;
  ShowPageTabs = 1;
  ShowEventsInPE = 0;
  GridSettings.SetDefaults();
  SnapToPage = 1, PageSnapThreshold = 3;
  MediaEditors.Clear();
  // The program's path is put in quotes, so that a space in the installation folder does not split
  // the command.
  MediaEditors.AddAssociation(
      ".btn", "\"" + DocServices().GetInstallFolder() + "/Tools/KivraButtonMaker\" %1");
}

// Also creates the folder when it is missing, so asking for the path can change the disk. A
// failure is not reported here; it shows when the file is read or written.
std::string CAppPreferences::GetPreferencesFilePath() const {
  const std::string folder = StoredToNativePath(RemoveTrailingSeparators(PreferencesXMLLocation));
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) fs::create_directories(folder, ec);
  return folder + "/Preferences.xml";
}

// Returns true both when the file was written and when it already held the same text. On failure
// the caller may pass a string to receive the reason, or null to do without it.
bool CAppPreferences::Save(std::string* reason) const {
  CXmlDocument doc;
  if (!doc.AddElement("Preferences")) return false;
  WriteSections(doc, *this, Sections());
  if (kwdoc::AddAndEnter(doc, "SpellChecker")) {
    // Rows whose file has gone are left out, apart from the installation's main dictionary. The
    // members stay as they are, because this method is const.
    for (const std::string& d : Dictionaries)
      if (KeepDictionaryRow(d)) XmlWriteString(doc, "Dictionary", d);
    for (const std::string& d : CustomDictionaries)
      if (FileExists(d)) XmlWriteString(doc, "CustDictionary", d);
    XmlWriteString(doc, "LastCustDict", LastCustDict);
    for (const SField& f : SpellFlags()) WriteField(doc, *this, f);
    doc.LeaveElement();
  }
  WriteSections(doc, *this, SectionsAfterSpellChecker());
  bool written = GridSettings.WriteXml(doc);
  if (kwdoc::AddAndEnter(doc, "PageSnap")) {
    XmlWriteDword(doc, "SnapToPage", SnapToPage);
    XmlWriteInt(doc, "SnapThreshold", PageSnapThreshold);
    doc.LeaveElement();
  }
  // The call stands to the left of the && so that the associations are written even when the grid
  // settings have failed.
  written = MediaEditors.WriteXml(doc) && written;
  if (!written) {
    // A half-built document would drop sections from the file: keep the old one.
    if (reason) *reason = "The preferences could not be put into words.";
    return false;
  }

  // Every close saves: a file that already says the same is left as it is, unsynced.
  const std::string path = GetPreferencesFilePath();
  std::string onDisk;
  if (textcodec::ReadXmlFileBytes(path, onDisk) && onDisk == doc.GetDocText()) return true;
  // Written beside the old file and renamed over it.
  return doc.SaveToFile(path, reason);
}

// The speaking form of Save: it shows a message with the path and the reason, and stays silent on
// success.
void CAppPreferences::SaveAndReport() const {
  std::string reason;
  if (Save(&reason)) return;
  platform::ShowMessageBox(
      platform::WithReason("The preferences could not be saved to\r\n" + GetPreferencesFilePath(),
                           reason),
      platform::MessageButtons::Ok, platform::MessageIcon::Warning, "Preferences");
}

bool CAppPreferences::Load() {
  // This has to come before the path is asked for, since GetPreferencesFilePath builds it from
  // PreferencesXMLLocation, which is set here. It also supplies the values for sections that the
  // file lacks.
  SetDefaults();
  CXmlDocument doc;
  const std::string path = GetPreferencesFilePath();
  struct stat st;
  // lstat does not follow links, so a link to nowhere counts as present, as does any error other
  // than a missing name. Only when there is really nothing at the path does the first start pass
  // without a notice.
  const bool present = ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
  if (!doc.LoadFromFile(path) || !doc.HasRootElement() || !doc.FindElement("Preferences")) {
    // What cannot be read (cut, emptied, overwritten, a folder in its place, another program's
    // XML under the name) may still be all the author set: it goes aside under a dated name
    // before the defaults are written.
    if (present)
      platform::ShowMessageBox(platform::settings::KeepAside(path), platform::MessageButtons::Ok,
                               platform::MessageIcon::Information, "Notice");
    // The defaults are in force either way; a folder that cannot take the file is said at the
    // first change the user makes.
    (void)Save();
    // Starting from defaults counts as success, so the result does not tell the caller whether a
    // file was read.
    return true;
  }
  // PreferencesXMLLocation is one of the values read here, so later calls of
  // GetPreferencesFilePath follow the file's entry and not the folder this file came from.
  ReadSections(doc, *this, Sections());
  if (kwdoc::EnterFromStart(doc, "SpellChecker")) {
    // SetDefaults has already entered the main dictionary; without the clearing it would appear
    // twice when the file lists it too.
    Dictionaries.clear();
    while (doc.FindChildElement("Dictionary"))
      if (KeepDictionaryRow(doc.GetData())) Dictionaries.push_back(doc.GetData());
    // If the file names no usable dictionary, the main one is put back, so the list holds at least
    // one row.
    if (Dictionaries.empty()) Dictionaries.push_back(DefaultMainDictionary());
    // The loop above has moved the search past the Dictionary rows. Starting over lets the next
    // loop find CustDictionary rows wherever they stand in the section.
    doc.ResetChildPosition();
    CustomDictionaries.clear();
    while (doc.FindChildElement("CustDictionary"))
      if (FileExists(doc.GetData())) CustomDictionaries.push_back(doc.GetData());
    XmlReadString(doc, "LastCustDict", LastCustDict);
    for (const SField& f : SpellFlags()) ReadField(doc, *this, f);
    doc.LeaveElement();
  }
  ReadSections(doc, *this, SectionsAfterSpellChecker());
  // From here on the members with their own XML code are read, the counterpart of the last steps
  // in Save.
  GridSettings.ReadXml(doc);
  if (kwdoc::EnterFromStart(doc, "PageSnap")) {
    XmlReadDword(doc, "SnapToPage", SnapToPage);
    XmlReadLong(doc, "SnapThreshold", PageSnapThreshold);
    doc.LeaveElement();
  }
  MediaEditors.ReadXml(doc);
  return true;
}
