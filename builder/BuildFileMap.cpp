#include "builder/BuildFileMap.h"

#include <strings.h>
#include <sys/stat.h>

#include <array>

#include "foundation/BuildLog.h"
#include "foundation/FileEntry.h"
#include "foundation/Paths.h"
#include "foundation/StringUtil.h"
#include "objects/KivraButtonObject.h"
#include "objects/KivraFlashObject.h"
#include "objects/KivraImageObject.h"
#include "objects/KivraParagraphObject.h"
#include "objects/KivraTextObject.h"
#include "objects/KivraVideoObject.h"
#include "objects/KivraWebObject.h"

KW_IMPLEMENT_SERIAL(CBuildFileMap, 1)

namespace {

constexpr std::array<const char*, 5> kTypeFolders = {"Audio", "Buttons", "Images", "Flash",
                                                     "Videos"};

bool EqualsNoCase(const std::string& a, const std::string& b) {
  return strcasecmp(a.c_str(), b.c_str()) == 0;
}

bool IsTypeFolder(const std::string& name) {
  for (const char* type : kTypeFolders)
    if (EqualsNoCase(name, type)) return true;
  return false;
}

// The file properties of a kind that the map rewrites.
std::vector<std::string*> FileFields(CKivraBaseObject& o) {
  switch (o.Type) {
    case DOT_BUTTON:
      if (auto* b = dynamic_cast<CKivraButtonObject*>(&o))
        return {&b->Filename, &b->MouseOverSound, &b->MouseClickSound};
      break;
    case DOT_LABEL:
      if (auto* l = dynamic_cast<CKivraTextObject*>(&o)) return {&l->MouseOverSound, &l->MouseClickSound};
      break;
    case DOT_PARAGRAPH:
      if (auto* p = dynamic_cast<CKivraParagraphObject*>(&o))
        return {&p->SBSkin, &p->MouseOverSound, &p->MouseClickSound};
      break;
    case DOT_IMAGE:
      if (auto* i = dynamic_cast<CKivraImageObject*>(&o))
        return {&i->Filename, &i->MouseOverSound, &i->MouseClickSound};
      break;
    case DOT_FLASH:
      if (auto* f = dynamic_cast<CKivraFlashObject*>(&o)) return {&f->Filename};
      break;
    case DOT_VIDEO:
      if (auto* v = dynamic_cast<CKivraVideoObject*>(&o))
        return {&v->MovieFile, &v->SkinFile, &v->MouseOverSound, &v->MouseClickSound};
      break;
    case DOT_WEB:
      if (auto* w = dynamic_cast<CKivraWebObject*>(&o)) return {&w->InitialPage};
      break;
    default:
      break;
  }
  return {};
}

std::string Escape(const std::string& path) {
  return CStringUtil().ReplaceAll(path, "\\", "\\\\", true);
}

}  // namespace

std::vector<std::string> PageMediaFiles(CKivraMenuPage& page) {
  std::vector<std::string> files;
  if (!page.ImageFile.empty()) files.push_back(page.ImageFile);
  for (auto& object : page.Objects)
    for (const std::string* field : FileFields(*object))
      if (!field->empty()) files.push_back(*field);
  return files;
}

std::vector<std::string> SettingsMediaFiles(CKivraProjectInfo& settings) {
  std::vector<std::string> files;
  for (const std::string* field : {&settings.TransparentImage, &settings.MouseOverSoundDefault,
                                   &settings.MouseClickSoundDefault})
    if (!field->empty()) files.push_back(*field);
  if (settings.IntroVideo.UseIntroVideo && !settings.IntroVideo.VideoFileName.empty())
    files.push_back(settings.IntroVideo.VideoFileName);
  for (const std::string& track : settings.BackgroundMusic.Tracks)
    if (!track.empty()) files.push_back(track);
  return files;
}

bool CBuildFileMapList::GenerateMappings(const std::string& root,
                                         const std::string& dataFolderName, CBuildLogSink* log) {
  if (!log) return false;
  m_pLog = log;
  log->AppendFormat("Generating obscured filename mappings...");
  m_entries.clear();
  m_strDataFolderName = dataFolderName;
  m_strRootFolder = RemoveTrailingSeparators(root) + "/";
  m_nNameCounter = 0;
  struct stat st {};
  if (::stat(m_strRootFolder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    log->AppendFormat("\tError: CD_ROOT does not exist.");
    return false;
  }
  ScanProjectFolders();
  MapFilenames();
  log->AppendFormat("Filename mapping complete...");
  return true;
}

std::string CBuildFileMapList::MakeRelative(const std::string& fullPath) const {
  if (m_strRootFolder.size() < fullPath.size() &&
      strncasecmp(fullPath.c_str(), m_strRootFolder.c_str(), m_strRootFolder.size()) == 0)
    return fullPath.substr(m_strRootFolder.size());
  return fullPath;
}

void CBuildFileMapList::ScanProjectFolders() {
  m_pLog->AppendFormat("\tScanning project folders...");
  CFileEntryArray found;
  found.m_bNoPump = true;
  found.AddDirectory(m_strRootFolder, "*.*", true, 0, true, nullptr, nullptr);
  for (int i = 0; i < found.GetSize(); ++i) {
    const CFileEntry& file = found.GetAt(i);
    auto entry = std::make_unique<CBuildFileMap>();
    entry->IsFolder = (file.m_nAttributes & kFileAttrDirectory) != 0;
    entry->OriginalPath = NativeToStoredPath(MakeRelative(file.GetFilePath()));
    entry->OriginalPathEscaped = Escape(entry->OriginalPath);
    // A data archive of the root's Kivra folder keeps its name.
    const std::string ext = file.GetFileExt();
    if (!entry->IsFolder && EqualsNoCase(ext, ".cdd")) continue;
    m_entries.push_back(std::move(entry));
  }
}

void CBuildFileMapList::MapFilenames() {
  m_pLog->AppendFormat("\tMapping filenames...");
  for (const auto& entry : m_entries) MapEntry(*entry);
}

void CBuildFileMapList::MapEntry(CBuildFileMap& entry) {
  const std::string& d = m_strDataFolderName;
  if (entry.IsFolder && EqualsNoCase(entry.OriginalPath, "Kivra")) {
    entry.MappedPath = d;
  } else {
    entry.MappedPath = CStringUtil().ReplaceAll(entry.OriginalPath, "Kivra\\", d + "\\", false);
    const std::size_t first = entry.MappedPath.find('\\');
    if (first != std::string::npos && EqualsNoCase(entry.MappedPath.substr(0, first), d)) {
      const std::size_t second = entry.MappedPath.find('\\', first + 1);
      if (second != std::string::npos) {
        if (IsTypeFolder(entry.MappedPath.substr(first + 1, second - first - 1)))
          entry.MappedPath = d + "\\dat01\\ap" + std::to_string(++m_nNameCounter) + ".dat";
      } else if (entry.IsFolder && IsTypeFolder(entry.MappedPath.substr(first + 1))) {
        entry.MappedPath = d + "\\dat01";
      }
    }
  }
  entry.MappedPathEscaped = Escape(entry.MappedPath);
}

std::string CBuildFileMapList::ReplaceInText(const std::string& text, bool escaped) const {
  std::string out = text;
  const CStringUtil util;
  for (const bool folders : {false, true}) {
    for (const auto& entry : m_entries) {
      if (entry->IsFolder != folders) continue;
      if (folders && EqualsNoCase(entry->MappedPath, m_strDataFolderName)) continue;
      const std::string& from = escaped ? entry->OriginalPathEscaped : entry->OriginalPath;
      const std::string& to = escaped ? entry->MappedPathEscaped : entry->MappedPath;
      util.ReplaceAllInPlace(out, from, to, false);
    }
  }
  return out;
}

void CBuildFileMapList::ReplaceMappedNames(CKivraProjectInfo* settings, CPageTable* pages,
                                           CBuildLogSink* log) {
  if (!settings || !pages || !log) return;
  m_pLog = log;
  log->AppendFormat("Replacing mapped filenames in project...");
  Replace(settings->TransparentImage, false);
  Replace(settings->MouseOverSoundDefault, false);
  Replace(settings->MouseClickSoundDefault, false);
  if (settings->IntroVideo.UseIntroVideo) Replace(settings->IntroVideo.VideoFileName, false);
  for (std::string& track : settings->BackgroundMusic.Tracks) Replace(track, false);
  settings->BackgroundMusic.TrackArray = settings->BackgroundMusic.Tracks;
  Replace(settings->Globals.Script, true);
  ReplaceInEvents(settings->Events);
  for (auto& page : *pages) {
    if (!page) break;
    ReplaceInPage(*page);
  }
}

void CBuildFileMapList::ReplaceInEvents(CEventList& events) const {
  for (auto& event : events)
    if (event) event->Script = ReplaceInText(event->Script, true);
}

void CBuildFileMapList::ReplaceInPage(CKivraMenuPage& page) const {
  Replace(page.ImageFile, false);
  ReplaceInEvents(page.Events);
  for (auto& object : page.Objects) {
    ReplaceInEvents(object->Events);
    for (std::string* field : FileFields(*object)) Replace(*field, false);
  }
}
