/*
 * Handles the technologies a project declares as required, from their XML form to the
 * "_detect.dat" member of a build. CMissingTechManager reads and writes the declarations and
 * dialog texts, and scans a folder for detector modules, which are zip files. BuildDetectData
 * joins the two: it finds each declared item's module by file name, merges the project's texts
 * with the module's script and image name, stores the images and finally the serialized records.
 * The module list is shared state: a new scan replaces it, and pointers handed out by
 * FindDetectorModule end with it.
 */
#include "build/MissingTech.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

#include "build/BuildLog.h"
#include "build/BuildStatusDlg.h"
#include "build/DataArchive.h"
#include "build/RuntimeText.h"
#include "document/DocumentServices.h"
#include "foundation/Paths.h"
#include "foundation/StringUtil.h"
#include "foundation/UnzipJob.h"
#include "foundation/XmlDocument.h"
#include "foundation/XmlValues.h"
#include "objects/XmlHelpers.h"
#include "platform/framework/Archive.h"

KW_IMPLEMENT_SERIAL(CMissingTechnologyItem, 1)
KW_IMPLEMENT_SERIAL(CMissingTechnologyItemRT, 1)

namespace {
// Detector modules are small; anything larger is refused before it is read.
constexpr uint64_t kMaxModuleMember = 16u << 20;

bool EqualNoCase(std::string_view a, std::string_view b) {
  // The length test must come first, since std::equal reads as many characters from b as a has.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The casts matter: tolower is undefined for negative values, which a plain char can
           // give for bytes from 0x80 up.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

std::string AfterLastBackslash(const std::string& path) {
  // Cuts at a forward slash too, whatever the name says: "Detect/a.det" and "Detect\a.det" both
  // give "a.det". A path that ends in a separator gives an empty string.
  const size_t p = path.find_last_of("\\/");
  return p == std::string::npos ? path : path.substr(p + 1);
}

// A member read without password, or false.
bool ReadModuleMember(const std::string& module, const std::string& member, std::string& out) {
  CZipItemList list;
  // A module that cannot be listed, or that lacks the member, ends here before any extraction is
  // tried.
  if (list.Read(module, member, 0) != 0 || !list.FindItem(member)) return false;
  CZipBufferExtractor extractor;
  extractor.m_bQuiet = 1;
  return extractor.ExtractMemberToString(module, member, out, nullptr, kMaxModuleMember) == 0;
}

// Image members land in the data archive beside the build's own members: a bare file name
// that is none of those.
bool IsAcceptableImageMember(const std::string& name) {
  // Separators and the colon are refused so that the name cannot carry a folder or a drive.
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of("\\/:") != std::string::npos)
    return false;
  // Case is ignored, so "_PROJ.DAT" is refused as well. A new member that the build itself stores
  // needs its name added here, or a module's image could take its place.
  for (const char* reserved : {"_proj.dat", "_fonts.dat", "_detect.dat"})
    if (EqualNoCase(name, reserved)) return false;
  return true;
}
}  // namespace

// ---------------------------------------------------------------------------------------------

bool CMissingTechnologyItem::ReadXml(CXmlDocument& doc) {
  XmlReadString(doc, "FileName", FileName);
  XmlReadString(doc, "TechName", TechName);
  XmlReadString(doc, "MinVer", MinVer);
  XmlReadString(doc, "Message", Message);
  XmlReadString(doc, "Link", Link);
  XmlReadString(doc, "Variable", Variable);
  // Starts from the current value, so an absent element leaves Required as it was.
  int required = Required;
  XmlReadInt(doc, "Required", required);
  Required = required;
  // Succeeds even when no child was found, so the manager's ReadXml keeps an item with empty
  // fields too.
  return true;
}

bool CMissingTechnologyItem::WriteXml(CXmlDocument& doc) const {
  if (!kwobjects::AddAndEnter(doc, "MissingTechItem")) return false;
  XmlWriteString(doc, "FileName", FileName);
  XmlWriteString(doc, "TechName", TechName);
  XmlWriteString(doc, "MinVer", MinVer);
  XmlWriteString(doc, "Message", Message);
  XmlWriteString(doc, "Link", Link);
  XmlWriteString(doc, "Variable", Variable);
  XmlWriteInt(doc, "Required", Required);
  // Balances AddAndEnter; without it the next item would be written inside this one.
  doc.LeaveElement();
  return true;
}

// Both branches must list the same strings in the same order, because the stream carries no field
// names. The leading number is read and dropped on loading, so it selects no layout.
void CMissingTechnologyItemRT::Serialize(platform::Archive& ar) {
  if (ar.IsStoring()) {
    ar.WriteInt32(1);
    for (const std::string* s :
         {&TechName, &Script, &ScriptFcn, &Image, &MinVer, &Message, &Link, &Variable})
      ar.WriteString(*s);
    ar.WriteInt32(Required);
  } else {
    ar.ReadInt32();
    for (std::string* s :
         {&TechName, &Script, &ScriptFcn, &Image, &MinVer, &Message, &Link, &Variable})
      *s = ar.ReadString();
    Required = ar.ReadInt32();
  }
}

// ---------------------------------------------------------------------------------------------

void CDetectorModuleInfo::Clear() { *this = CDetectorModuleInfo(); }

bool CDetectorModuleInfo::LoadFromModule(const std::string& path) {
  // Lets an object be loaded again without keeping fields of the module before.
  Clear();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(StoredToNativePath(path), ec)) return false;
  std::string text;
  if (!ReadModuleMember(path, "_config.xml", text)) return false;
  // Cuts the text at its first zero byte, so padding after the XML does not reach the parser: six
  // bytes "<a/>" plus two zeros become four.
  text.resize(std::strlen(text.c_str()));
  CXmlDocument doc;
  if (!doc.SetDocText(text) || !doc.FindElement("MissingTechConfig"))
    return false;
  XmlReadString(doc, "Name", Name);
  XmlReadString(doc, "ScriptFile", ScriptFile);
  XmlReadString(doc, "ScriptFcn", ScriptFcn);
  XmlReadString(doc, "Image", Image);
  XmlReadString(doc, "DefMinVer", DefMinVer);
  XmlReadString(doc, "DefMessage", DefMessage);
  XmlReadString(doc, "DefLink", DefLink);
  XmlReadString(doc, "DefVar", DefVar);
  // This block is optional; without it the descriptive fields stay empty and the module still
  // loads.
  if (kwobjects::EnterChildFromStart(doc, "Info")) {
    XmlReadString(doc, "Description", Description);
    XmlReadString(doc, "Author", Author);
    XmlReadString(doc, "Email", Email);
    XmlReadString(doc, "Web", Web);
    XmlReadString(doc, "Copyright", Copyright);
    doc.LeaveElement();
  }
  // DefVar is left out of this check on purpose of the loop's list: a module without it is
  // accepted. Any other gap undoes the fields already read.
  for (const std::string* s :
       {&Name, &ScriptFile, &ScriptFcn, &Image, &DefMinVer, &DefMessage, &DefLink})
    if (s->empty()) {
      Clear();
      return false;
    }
  // Set last, so a Path that is not empty marks a fully loaded module; ReadScript depends on that.
  Path = path;
  return true;
}

std::string CDetectorModuleInfo::ReadScript() const {
  std::string text;
  // The script is not cached: each call opens the module file again. An unreadable script and an
  // empty one look the same to the caller.
  if (Path.empty() || ScriptFile.empty() || !ReadModuleMember(Path, ScriptFile, text)) return {};
  text.resize(std::strlen(text.c_str()));
  return text;
}

// ---------------------------------------------------------------------------------------------

void CMissingTechManager::SetDefaultTexts() {
  // The constructor calls this but ReadXml does not, so reading into a manager already in use
  // starts from the texts it holds. Call it first to start from the defaults.
  DlgTitle = "Missing Technologies";
  DlgMsg =
      "This program requires the following technologies which cannot be located on your "
      "system.\r\n\r\nPlease double-click on each item to find out how to install it.";
  BtnAbort = "Abort";
  BtnCancel = "Continue";
  BtnHelp = "Help";
  ShowHelpBtn = 0;
  HelpURL = "http://www.example.com/help/missing_technologies.html";
}

bool CMissingTechManager::ReadXml(CXmlDocument& doc, CMissingTechnologyItemList* items) {
  if (!items) return false;
  // Emptied before the element is looked for, so a document without it gives an empty list and not
  // the old one.
  items->clear();
  if (!doc.FindChildElement("MissingTechs") || !doc.EnterElement()) return false;
  XmlReadString(doc, "DlgTitle", DlgTitle);
  XmlReadString(doc, "DlgMsg", DlgMsg);
  XmlReadString(doc, "BtnAbort", BtnAbort);
  XmlReadString(doc, "BtnCancel", BtnCancel);
  XmlReadString(doc, "BtnHelp", BtnHelp);
  int show = ShowHelpBtn;
  XmlReadInt(doc, "ShowHelpBtn", show);
  ShowHelpBtn = show;
  XmlReadString(doc, "HelpURL", HelpURL);
  // The items follow the texts.
  doc.ResetChildPosition();
  // Moves the child position past the texts. Each search in the loop then goes on from the item
  // before, which is what brings the loop to its end.
  doc.FindChildElement("HelpURL");
  while (doc.FindChildElement("MissingTechItem")) {
    if (!doc.EnterElement()) break;
    auto item = std::make_unique<CMissingTechnologyItem>();
    if (item->ReadXml(doc)) items->push_back(std::move(item));
    // Steps back out to the item, so that the next search continues among its siblings.
    doc.LeaveElement();
  }
  doc.LeaveElement();
  return true;
}

bool CMissingTechManager::WriteXml(CXmlDocument& doc, const CMissingTechnologyItemList* items) const {
  if (!items) return false;
  if (!kwobjects::AddAndEnter(doc, "MissingTechs")) return false;
  XmlWriteString(doc, "DlgTitle", DlgTitle);
  XmlWriteString(doc, "DlgMsg", DlgMsg);
  XmlWriteString(doc, "BtnAbort", BtnAbort);
  XmlWriteString(doc, "BtnCancel", BtnCancel);
  XmlWriteString(doc, "BtnHelp", BtnHelp);
  XmlWriteInt(doc, "ShowHelpBtn", ShowHelpBtn);
  // Has to stay the last text before the items, because ReadXml looks for them after this element.
  XmlWriteString(doc, "HelpURL", HelpURL);
  for (const auto& item : *items) item->WriteXml(doc);
  doc.LeaveElement();
  return true;
}

bool CMissingTechManager::ScanDetectorModules(const std::string& folder) {
  // Pointers from FindDetectorModule become invalid here, even when the folder turns out not to
  // exist.
  m_modules.clear();
  namespace fs = std::filesystem;
  const fs::path dir = StoredToNativePath(RemoveTrailingSeparators(folder));
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return false;
  std::vector<fs::path> files;
  // Only the folder itself is listed, not its subfolders. If the listing cannot be opened, the
  // loop has nothing to visit and the scan returns true with no modules.
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    const std::string ext = entry.path().extension().string();
    if (EqualNoCase(ext, ".det") && entry.is_regular_file(ec)) files.push_back(entry.path());
  }
  // Directory order is unspecified. Sorting makes the result repeatable and settles which module
  // is found first when two names differ only in case.
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    auto module = std::make_unique<CDetectorModuleInfo>();
    // A module that fails to load is dropped without a message; a build that needs it reports
    // later that the file could not be located.
    if (module->LoadFromModule(file.string())) m_modules.push_back(std::move(module));
  }
  return true;
}

const CDetectorModuleInfo* CMissingTechManager::FindDetectorModule(
    const std::string& fileName) const {
  // The argument must already be without its folder, since only the module's side is cut. The
  // pointer returned stays owned by m_modules.
  for (const auto& module : m_modules)
    if (EqualNoCase(AfterLastBackslash(module->Path), fileName)) return module.get();
  return nullptr;
}

std::string CMissingTechManager::GetDetectorFolder() {
  return (std::filesystem::path(DocServices().GetInstallFolder()) / "Plugins" / "Detect").string();
}

std::vector<uint8_t> CMissingTechManager::MakeDetectData(
    const std::vector<std::unique_ptr<CMissingTechnologyItemRT>>& records,
    const CDetectLinkMapper* map) const {
  kwbuild::CRuntimeTextConverter converter;
  platform::Archive ar;
  bool lost = false;
  ar.SetTextConverter([&](std::string_view s) { return converter.Convert(s, lost); });
  ar.WriteString(DlgTitle);
  ar.WriteString(DlgMsg);
  ar.WriteString(BtnAbort);
  ar.WriteString(BtnCancel);
  ar.WriteString(BtnHelp);
  ar.WriteInt32(ShowHelpBtn);
  // Only the help address is mapped here; the links in the records must be mapped already, as
  // BuildDetectData does.
  ar.WriteString(map ? map->ReplaceInText(HelpURL) : HelpURL);
  ar.WriteObjectList(records);
  return ar.TakeBuffer();
}

bool CMissingTechManager::BuildDetectData(const std::string& archivePath,
                                          const CMissingTechnologyItemList& items,
                                          const CDetectLinkMapper* map, CBuildLogSink* log,
                                          int* warnings) {
  // The status window is the place the step reports to; the build log gets the lines too so
  // that a failure does not go unexplained there.
  auto say = [&](const std::string& line, const char* logPrefix = "") {
    // The prefix goes to the log only: the window shows "Could not read detection script." and the
    // log the same line after "Error: ".
    AppendBuildStatusLine(line);
    if (log) log->AppendLine(logPrefix + line);
  };
  ScanDetectorModules(GetDetectorFolder());
  std::vector<std::unique_ptr<CMissingTechnologyItemRT>> records;
  for (const auto& item : items) {
    say("Detector Module: " + item->FileName);
    // The folder in the item's file name is ignored, so a project made elsewhere finds the module
    // installed here.
    const CDetectorModuleInfo* module = FindDetectorModule(AfterLastBackslash(item->FileName));
    if (!module) {
      say("Could not locate file \"" + item->FileName + "\"", "Error: ");
      // Images stored for earlier items stay in the archive when the step stops here.
      return false;
    }
    // Texts, version and link come from the project's item; script, function name and image from
    // the module. The module's Def values are not consulted, so a field left empty in the item
    // stays empty.
    auto rt = std::make_unique<CMissingTechnologyItemRT>();
    rt->TechName = item->TechName;
    rt->MinVer = item->MinVer;
    rt->Message = item->Message;
    rt->Link = map ? map->ReplaceInText(item->Link) : item->Link;
    rt->Variable = item->Variable;
    rt->Required = item->Required;
    rt->Script = module->ReadScript();
    rt->ScriptFcn = module->ScriptFcn;
    rt->Image = module->Image;
    // A record without a script could detect nothing, so this ends the step, while a missing image
    // below is only a warning.
    if (rt->Script.empty()) {
      say("Could not read detection script.", "Error: ");
      return false;
    }
    std::string image;
    // The order matters: the name is checked before anything is read, and the archive is written
    // only once the image has been read.
    if (!IsAcceptableImageMember(module->Image) ||
        !ReadModuleMember(module->Path, module->Image, image) ||
        kwbuild::StoreDataArchiveMember(archivePath, module->Image,
                                        std::vector<uint8_t>(image.begin(), image.end())) != 0) {
      // The runtime's dialog then shows no picture for it; the build goes on.
      say("WARNING: Could not copy image \"" + module->Image + "\" of detector module \"" +
          item->FileName + "\".");
      if (warnings) ++*warnings;
    }
    records.push_back(std::move(rt));
  }
  // Stored last, so a failure at any item means no new "_detect.dat". With no items it is still
  // written, holding the texts and an empty list.
  if (kwbuild::StoreDataArchiveMember(archivePath, "_detect.dat", MakeDetectData(records, map)) !=
      0) {
    say("Error: Failed to add detect data to archive.");
    return false;
  }
  return true;
}

CMissingTechnologyItem* FindMissingTechItemByFileName(const std::string& path,
                                                      CMissingTechnologyItemList* items) {
  if (!items) return nullptr;
  // Both sides are cut to their file names, so "C:\x\Flash.det" matches an item "flash.det". The
  // first match wins and stays owned by the list.
  const std::string name = AfterLastBackslash(path);
  for (const auto& item : *items)
    if (EqualNoCase(AfterLastBackslash(item->FileName), name)) return item.get();
  return nullptr;
}
