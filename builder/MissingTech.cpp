/*
 * Reads detector modules, which are zip archives with a _config.xml inside, and turns the
 * project's technology checks into data for the runtime. BuildDetectData drives this: it scans the
 * module folder, matches each project item to a module by file name, joins the item's texts with
 * the module's script and image name, and stores the result as _detect.dat in the data archive.
 * MakeDetectData and CMissingTechnologyItemRT::Serialize together fix the order of that data, so a
 * change in either changes the format. A missing module, an unreadable script or a failed final
 * store ends the step with false, while an image problem only adds a warning.
 */
#include "builder/MissingTech.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

#include "foundation/BuildLog.h"
#include "builder/BuildStatusDlg.h"
#include "builder/DataArchive.h"
#include "builder/RuntimeText.h"
#include "document/DocumentServices.h"
#include "foundation/Paths.h"
#include "foundation/StringUtil.h"
#include "foundation/TextCodec.h"
#include "foundation/UnzipJob.h"
#include "foundation/XmlDocument.h"
#include "foundation/XmlValues.h"
#include "objects/XmlHelpers.h"
#include "platform/framework/Archive.h"

KW_IMPLEMENT_SERIAL(CMissingTechnologyItemRT, 1)

namespace {
// Detector modules are small; anything larger is refused before it is read.
constexpr uint64_t kMaxModuleMember = 16u << 20;

// The sizes are compared first because std::equal with three iterators would otherwise read past a
// shorter b.
bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Cuts at either kind of slash, whatever the name says, so the stored "Detect\a.det" and the
// native "/opt/Detect/a.det" both give "a.det". A path without a separator comes back whole.
std::string AfterLastBackslash(const std::string& path) {
  const size_t p = path.find_last_of("\\/");
  return p == std::string::npos ? path : path.substr(p + 1);
}

// A member read without password, or false.
bool ReadModuleMember(const std::string& module, const std::string& member, std::string& out) {
  CZipItemList list;
  // The member is looked up in the archive's listing first, so an absent one fails without an
  // attempt to extract it.
  if (list.Read(module, member, 0) != 0 || !list.FindItem(member)) return false;
  CZipBufferExtractor extractor;
  extractor.m_bQuiet = 1;
  return extractor.ExtractMemberToString(module, member, out, nullptr, kMaxModuleMember) == 0;
}

// Image members land in the data archive beside the build's own members: a bare file name
// that is none of those.
bool IsAcceptableImageMember(const std::string& name) {
  // A slash or colon would let the name carry a folder or drive. The reserved names are compared
  // without regard to case, so "_PROJ.DAT" is refused as well.
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of("\\/:") != std::string::npos)
    return false;
  for (const char* reserved : {"_proj.dat", "_fonts.dat", "_detect.dat"})
    if (EqualNoCase(name, reserved)) return false;
  return true;
}
}  // namespace

// ---------------------------------------------------------------------------------------------

void CMissingTechnologyItemRT::Serialize(platform::Archive& ar) {
  // Both branches must list the same eight strings in the same order, with Required last. A field
  // added to only one of them would shift all that follows.
  if (ar.IsStoring()) {
    ar.WriteInt32(1);
    for (const std::string* s :
         {&TechName, &Script, &ScriptFcn, &Image, &MinVer, &Message, &Link, &Variable})
      ar.WriteString(*s);
    ar.WriteInt32(Required);
  } else {
    // Takes up the number written first, so that the strings are read from the right place; its
    // value is not examined.
    ar.ReadInt32();
    for (std::string* s :
         {&TechName, &Script, &ScriptFcn, &Image, &MinVer, &Message, &Link, &Variable})
      *s = ar.ReadString();
    Required = ar.ReadInt32();
  }
}

// ---------------------------------------------------------------------------------------------

void CDetectorModuleInfo::Clear() { *this = CDetectorModuleInfo(); }

// Fills the object completely or leaves it empty: old contents go first, and a module that lacks a
// required value is cleared again. Path is set last, so a filled Path marks a successful load.
bool CDetectorModuleInfo::LoadFromModule(const std::string& path) {
  Clear();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(StoredToNativePath(path), ec)) return false;
  std::string text;
  if (!ReadModuleMember(path, "_config.xml", text)) return false;
  // Cuts the text at its first zero byte, so nothing behind it reaches the parser.
  text.resize(std::strlen(text.c_str()));
  CXmlDocument doc;
  if (!doc.SetDocText(textcodec::ToModelText(std::move(text))) ||
      !doc.FindElement("MissingTechConfig"))
    return false;
  XmlReadString(doc, "Name", Name);
  XmlReadString(doc, "ScriptFile", ScriptFile);
  XmlReadString(doc, "ScriptFcn", ScriptFcn);
  XmlReadString(doc, "Image", Image);
  XmlReadString(doc, "DefMinVer", DefMinVer);
  XmlReadString(doc, "DefMessage", DefMessage);
  XmlReadString(doc, "DefLink", DefLink);
  XmlReadString(doc, "DefVar", DefVar);
  // The Info element is optional; without it the descriptive fields stay empty and the module
  // still loads.
  if (kwobjects::EnterChildFromStart(doc, "Info")) {
    XmlReadString(doc, "Description", Description);
    XmlReadString(doc, "Author", Author);
    XmlReadString(doc, "Email", Email);
    XmlReadString(doc, "Web", Web);
    XmlReadString(doc, "Copyright", Copyright);
    doc.LeaveElement();
  }
  // DefVar is not in this list, so a module without a default variable is accepted. If one of the
  // listed values is empty, the whole module is rejected.
  for (const std::string* s :
       {&Name, &ScriptFile, &ScriptFcn, &Image, &DefMinVer, &DefMessage, &DefLink})
    if (s->empty()) {
      Clear();
      return false;
    }
  Path = path;
  return true;
}

std::string CDetectorModuleInfo::ReadScript() const {
  std::string text;
  // The script is read from the archive on each call, not kept. An empty result covers an unloaded
  // module, a failed read and an empty script alike, and BuildDetectData treats them all as an
  // error.
  if (Path.empty() || ScriptFile.empty() || !ReadModuleMember(Path, ScriptFile, text)) return {};
  text.resize(std::strlen(text.c_str()));
  return text;
}

// ---------------------------------------------------------------------------------------------

bool CDetectorModuleList::ScanDetectorModules(const std::string& folder) {
  // Cleared before the folder is checked, so a missing folder leaves an empty list. Pointers from
  // earlier FindDetectorModule calls end here too.
  m_modules.clear();
  namespace fs = std::filesystem;
  const fs::path dir = StoredToNativePath(RemoveTrailingSeparators(folder));
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return false;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    const std::string ext = entry.path().extension().string();
    if (EqualNoCase(ext, ".det") && entry.is_regular_file(ec)) files.push_back(entry.path());
  }
  // directory_iterator promises no order. Sorting keeps the result the same from run to run, which
  // matters because the lookup returns the first match.
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    auto module = std::make_unique<CDetectorModuleInfo>();
    // A module that does not load is left out without a message; true below only means that the
    // folder exists.
    if (module->LoadFromModule(file.string())) m_modules.push_back(std::move(module));
  }
  return true;
}

// fileName must be a bare name, since only the module's own path is cut at its separators. The
// list keeps ownership of the result.
const CDetectorModuleInfo* CDetectorModuleList::FindDetectorModule(
    const std::string& fileName) const {
  for (const auto& module : m_modules)
    if (EqualNoCase(AfterLastBackslash(module->Path), fileName)) return module.get();
  return nullptr;
}

std::string CDetectorModuleList::GetDetectorFolder() {
  return (std::filesystem::path(DocServices().GetInstallFolder()) / "Plugins" / "Detect").string();
}

std::vector<uint8_t> MakeDetectData(
    const CMissingTechManager& texts,
    const std::vector<std::unique_ptr<CMissingTechnologyItemRT>>& records,
    const CDetectLinkMapper* map) {
  kwbuild::CRuntimeTextConverter converter;
  platform::Archive ar;
  bool lost = false;
  // Must be installed before the first WriteString, or the texts written earlier would go out
  // unconverted.
  ar.SetTextConverter([&](std::string_view s) { return converter.Convert(s, lost); });
  ar.WriteString(texts.DlgTitle);
  ar.WriteString(texts.DlgMsg);
  ar.WriteString(texts.BtnAbort);
  ar.WriteString(texts.BtnCancel);
  ar.WriteString(texts.BtnHelp);
  ar.WriteInt32(texts.ShowHelpBtn);
  // Without a map the address is written as it stands; BuildDetectData does the same with each
  // item's link.
  ar.WriteString(map ? map->ReplaceInText(texts.HelpURL) : texts.HelpURL);
  ar.WriteObjectList(records);
  return ar.TakeBuffer();
}

bool BuildDetectData(const CMissingTechManager& texts, const CMissingTechnologyList& items,
                     const std::string& archivePath, const CDetectLinkMapper* map,
                     CDetectorModuleList& modules, CBuildLogSink* log, int* warnings) {
  // The status window is the place the step reports to; the build log gets the lines too so
  // that a failure does not go unexplained there.
  auto say = [&](const std::string& line, const char* logPrefix = "") {
    // The prefix goes to the log only: a missing module shows as "Could not locate file ..." in
    // the status window and as "Error: Could not locate file ..." in the log.
    AppendBuildStatusLine(line);
    if (log) log->AppendLine(logPrefix + line);
  };
  // The result is not checked. With no module folder the list is empty and the first item fails at
  // the lookup below, while a project without items still gets a _detect.dat with no records.
  modules.ScanDetectorModules(CDetectorModuleList::GetDetectorFolder());
  std::vector<std::unique_ptr<CMissingTechnologyItemRT>> records;
  for (const auto& item : items) {
    say("Detector Module: " + item->FileName);
    const CDetectorModuleInfo* module =
        modules.FindDetectorModule(AfterLastBackslash(item->FileName));
    if (!module) {
      say("Could not locate file \"" + item->FileName + "\"", "Error: ");
      return false;
    }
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
    if (rt->Script.empty()) {
      say("Could not read detection script.", "Error: ");
      return false;
    }
    std::string image;
    // The order counts: the name is checked before the member is read, and only a member that was
    // read is stored. Whichever step fails, the same warning follows and the record keeps its
    // image name.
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
  std::string reason;
  // Reached only when every item has its record, so a failed item never leads to a partial
  // _detect.dat being stored.
  if (kwbuild::StoreDataArchiveMember(archivePath, "_detect.dat",
                                      MakeDetectData(texts, records, map), &reason) != 0) {
    say("Error: Failed to add detect data to the archive \"" +
        kwbuild::ArchiveOfStagingPath(archivePath) + "\": " + reason);
    return false;
  }
  return true;
}

CMissingTechnologyItem* FindMissingTechItemByFileName(const std::string& path,
                                                      CMissingTechnologyList* items) {
  if (!items) return nullptr;
  // Both sides are cut to their bare names, so the same module matches whatever folder either path
  // gives. The first match wins, and the list still owns it.
  const std::string name = AfterLastBackslash(path);
  for (const auto& item : *items)
    if (EqualNoCase(AfterLastBackslash(item->FileName), name)) return item.get();
  return nullptr;
}
