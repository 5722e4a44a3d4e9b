/*
 * Gives project files and folders neutral names for delivery and puts these names wherever the
 * settings, pages and scripts use the old ones. GenerateMappings must run first: it scans the root
 * into m_entries, maps each entry, refuses clashes and builds the name indexes. ReplaceMappedNames
 * then sends each field and script through ReplaceInText, which looks names up in those indexes.
 * The indexes hold plain pointers into m_entries, so they have to be rebuilt whenever the entries
 * change.
 */
#include "builder/BuildFileMap.h"

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <locale>
#include <stdexcept>

#include "foundation/BuildLog.h"
#include "foundation/FileEntry.h"
#include "foundation/Paths.h"
#include "foundation/StringUtil.h"
#include "builder/MediaReferences.h"

#include <wx/string.h>

KW_IMPLEMENT_SERIAL(CBuildFileMap, 1)

namespace {

// The folders whose contents are renamed when they lie directly in the data folder. They are
// compared without regard to case.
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

// Doubles each backslash, the form a path has inside a script's string. Both forms are kept, so
// scripts and plain fields can each be searched directly.
std::string Escape(const std::string& path) {
  return CStringUtil().ReplaceAll(path, "\\", "\\\\", true);
}

// One case for names that differ only in case. Names beyond ASCII go through the Unicode
// tables of the C.UTF-8 locale, so that the result does not depend on the user's locale.
std::string FoldCase(const std::string& name) {
  for (unsigned char c : name)
    if (c >= 0x80) {
      // Built once, on the first name that needs it. Where the system lacks this locale the
      // classic one takes its place, so the build does not end with an exception.
      static const std::locale unicode = [] {
        try {
          return std::locale("C.UTF-8");
        } catch (const std::runtime_error&) {
          return std::locale::classic();
        }
      }();
      const auto& folding = std::use_facet<std::ctype<wchar_t>>(unicode);
      std::wstring wide = wxString::FromUTF8(name.data(), name.size()).ToStdWstring();
      if (wide.empty()) break;  // not UTF-8: ASCII letters only
      folding.tolower(wide.data(), wide.data() + wide.size());
      return std::string(wxString(wide).utf8_str());
    }
  std::string out = name;
  // Compares with the letter range directly instead of calling tolower, so the process locale has
  // no say.
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

}  // namespace

bool CBuildFileMapList::GenerateMappings(const std::string& root,
                                         const std::string& dataFolderName, CBuildLogSink* log) {
  if (!log) return false;
  m_pLog = log;
  log->AppendFormat("Generating obscured filename mappings...");
  m_entries.clear();
  m_strDataFolderName = dataFolderName;
  // Exactly one separator ends the root whether or not the caller gave one; MakeRelative relies on
  // it to cut off the whole prefix.
  m_strRootFolder = RemoveTrailingSeparators(root) + "/";
  m_nNameCounter = 0;
  struct stat st {};
  // stat follows links, so a root that is a link to a folder is accepted; a plain file is not.
  if (::stat(m_strRootFolder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    log->AppendFormat("\tError: CD_ROOT does not exist.");
    return false;
  }
  ScanProjectFolders();
  if (!MapFilenames()) return false;
  log->AppendFormat("Filename mapping complete...");
  return true;
}

// The prefix is compared without regard to ASCII case. With the root "/p/cd/" of 6 characters,
// "/p/cd/Images/a.png" becomes "Images/a.png". A path outside the root, or the root itself, comes
// back unchanged.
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
    // Folders get entries too, because a script may name a folder alone or join it with a file
    // name.
    entry->IsFolder = (file.m_nAttributes & kFileAttrDirectory) != 0;
    entry->OriginalPath = NativeToStoredPath(MakeRelative(file.GetFilePath()));
    entry->OriginalPathEscaped = Escape(entry->OriginalPath);
    // A data archive of the root's Kivra folder keeps its name.
    const std::string ext = file.GetFileExt();
    // Only the extension is tested, so such a file is left out in whatever folder it lies. A
    // folder with that ending still gets an entry.
    if (!entry->IsFolder && EqualsNoCase(ext, ".cdd")) continue;
    m_entries.push_back(std::move(entry));
  }
}

bool CBuildFileMapList::MapFilenames() {
  m_pLog->AppendFormat("\tMapping filenames...");
  // Numbers are given in scan order, and all entries are mapped before the first comparison.
  for (const auto& entry : m_entries) MapEntry(*entry);
  // Two entries delivered under one name would leave one of them out of the publish (folders
  // may share a name: the type folders all become dat01).
  std::unordered_map<std::string, const CBuildFileMap*> delivered;
  for (const auto& entry : m_entries) {
    // A failed emplace returns the entry that holds the name already, which gives the message both
    // originals. With the data folder "Data", "Kivra\readme.txt" and an existing "Data\readme.txt"
    // both map to "Data\readme.txt" and stop the build.
    auto [it, added] = delivered.emplace(entry->MappedPath, entry.get());
    if (added || (entry->IsFolder && it->second->IsFolder)) continue;
    m_pLog->AppendFormat("\tError: \"%s\" and \"%s\" would both be published as \"%s\".",
                         it->second->OriginalPath.c_str(), entry->OriginalPath.c_str(),
                         entry->MappedPath.c_str());
    // The entries go and the indexes are emptied with them, so no index keeps a pointer to a freed
    // entry and later lookups find nothing.
    m_entries.clear();
    IndexNames();
    return false;
  }
  IndexNames();
  return true;
}

// Fills one index per form of the name: plain or escaped, and exact (1) or case-folded (0),
// separately for files and folders.
void CBuildFileMapList::IndexNames() {
  for (int escaped = 0; escaped < 2; ++escaped)
    for (int exact = 0; exact < 2; ++exact) {
      m_files[escaped][exact].clear();
      m_folders[escaped][exact].clear();
    }
  for (const auto& entry : m_entries) {
    // The data folder itself is never replaced as a name of its own.
    if (entry->IsFolder && EqualsNoCase(entry->MappedPath, m_strDataFolderName)) continue;
    for (int escaped = 0; escaped < 2; ++escaped) {
      const std::string& name = escaped ? entry->OriginalPathEscaped : entry->OriginalPath;
      NameIndex* index = entry->IsFolder ? m_folders[escaped] : m_files[escaped];
      // emplace keeps the first entry of a name. "a.PNG" and "A.png" have separate exact keys but
      // share the folded key "a.png", which leads to the one scanned first.
      index[1].emplace(name, entry.get());
      index[0].emplace(FoldCase(name), entry.get());
    }
  }
}

const CBuildFileMap* CBuildFileMapList::FindName(const std::string& name, bool folder,
                                                 bool escaped, bool exact) const {
  const NameIndex& index = (folder ? m_folders : m_files)[escaped][exact];
  // The folded key must come from the same FoldCase that filled the index, or names would be
  // missed.
  const auto it = index.find(exact ? name : FoldCase(name));
  return it == index.end() ? nullptr : it->second;
}

void CBuildFileMapList::MapEntry(CBuildFileMap& entry) {
  const std::string& d = m_strDataFolderName;
  // The bare folder name has no backslash after it, so the replacement below would not catch it.
  if (entry.IsFolder && EqualsNoCase(entry.OriginalPath, "Kivra")) {
    entry.MappedPath = d;
  } else {
    entry.MappedPath = CStringUtil().ReplaceAll(entry.OriginalPath, "Kivra\\", d + "\\", false);
    const std::size_t first = entry.MappedPath.find('\\');
    if (first != std::string::npos && EqualsNoCase(entry.MappedPath.substr(0, first), d)) {
      const std::size_t second = entry.MappedPath.find('\\', first + 1);
      if (second != std::string::npos) {
        // With the data folder "Data", "Kivra\Images\a.png" first becomes "Data\Images\a.png"; the
        // backslashes at 4 and 11 enclose "Images", and the result is "Data\dat01\ap1.dat". Deeper
        // entries, subfolders included, are flattened the same way and take a number each.
        // "Kivra\readme.txt" just becomes "Data\readme.txt".
        if (IsTypeFolder(entry.MappedPath.substr(first + 1, second - first - 1)))
          entry.MappedPath = d + "\\dat01\\ap" + std::to_string(++m_nNameCounter) + ".dat";
      } else if (entry.IsFolder && IsTypeFolder(entry.MappedPath.substr(first + 1))) {
        entry.MappedPath = d + "\\dat01";
      }
    }
  }
  entry.MappedPathEscaped = Escape(entry.MappedPath);
}

// Goes through the text once from left to right. Where a name may start it tries the possible
// ends, longest first, and copies everything between two matches unchanged.
std::string CBuildFileMapList::ReplaceInText(const std::string& text, bool escaped) const {
  const std::string separator = escaped ? "\\\\" : "\\";
  auto startsName = [&](std::size_t i) {
    // A plain field is one path, so a name can start only at its beginning. In a script a name may
    // also follow a quote, a slash or a doubled backslash.
    if (i == 0) return true;
    if (!escaped) return false;
    return IsQuote(text[i - 1]) || text[i - 1] == '/' ||
           (i >= 2 && text.compare(i - 2, 2, separator) == 0);
  };
  // Where a name starting at i may end: before each separator (a folder), and at the end of the
  // field or, in a script, at each quote of the line (a file or a folder: a name may hold the
  // other kind of quote). Tried longest first; no stored path is longer than the scan.
  constexpr std::size_t kLongestName = 4096;
  struct SEnd {
    std::size_t at;
    bool fileToo;
  };
  std::vector<SEnd> ends;
  auto findEnds = [&](std::size_t i) {
    ends.clear();
    const std::size_t last = std::min(text.size(), i + kLongestName);
    std::size_t j = i;
    while (j < last && !(escaped && text[j] == '\n')) {
      if (text.compare(j, separator.size(), separator) == 0) {
        ends.push_back({j, false});
        j += separator.size();
      } else {
        if (escaped && IsQuote(text[j])) ends.push_back({j, true});
        ++j;
      }
    }
    // The end of the text or line counts only if the scan got there; a scan stopped by the length
    // limit adds no end for a cut-off name.
    if (j == text.size() || (escaped && j < text.size() && text[j] == '\n'))
      ends.push_back({j, true});
  };

  std::string out;
  std::size_t copied = 0;
  for (std::size_t i = 0; i < text.size();) {
    const CBuildFileMap* found = nullptr;
    std::size_t length = 0;
    if (startsName(i)) {
      findEnds(i);
      // For the field "Kivra\Images\a.png" the ends are 5, 12 and 18. 18 is tried first and finds
      // the file; if it is unknown, 12 finds the folder and "\a.png" stays behind the new folder
      // name.
      for (auto end = ends.rbegin(); end != ends.rend() && !found; ++end) {
        // Two quotes in a row give an end at the start itself, which would be an empty name.
        if (end->at <= i) continue;
        const std::string name = text.substr(i, end->at - i);
        // The exact spelling goes first, so two files that differ only in case each keep their own
        // mapping.
        for (const bool exact : {true, false}) {
          if (end->fileToo && (found = FindName(name, false, escaped, exact))) break;
          if ((found = FindName(name, true, escaped, exact))) break;
        }
        if (found) length = end->at - i;
      }
    }
    if (!found) {
      ++i;
      continue;
    }
    out.append(text, copied, i - copied);
    out += escaped ? found->MappedPathEscaped : found->MappedPath;
    // Jumps over the old name, so neither it nor the text put in its place is searched again.
    i += length;
    copied = i;
  }
  // A match is at least one character long, so 0 means that nothing was replaced.
  if (copied == 0) return text;
  out.append(text, copied, std::string::npos);
  return out;
}

// Changes the settings and pages in place, so the caller has to pass copies if the originals must
// keep their names. Plain fields are searched with single backslashes, scripts with doubled ones.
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
  // Copied after the loop, so both lists carry the new names.
  settings->BackgroundMusic.TrackArray = settings->BackgroundMusic.Tracks;
  Replace(settings->Globals.Script, true);
  ReplaceInEvents(settings->Events);
  for (auto& page : *pages) {
    // Stops at the first empty slot, so it relies on the pages filling the table from the start
    // without gaps.
    if (!page) break;
    ReplaceInPage(*page);
  }
}

void CBuildFileMapList::ReplaceInEvents(CEventList& events) const {
  for (auto& event : events)
    if (event) event->Script = ReplaceInText(event->Script, true);
}

void CBuildFileMapList::ReplaceInPage(CKivraMenuPage& page) const {
  // The references point into the page itself, so replacing through them changes the page. The
  // objects below work the same way and must not be null.
  for (const SMediaReference& ref : PageMediaReferences(page)) Replace(*ref.Path, false);
  ReplaceInEvents(page.Events);
  for (auto& object : page.Objects) {
    ReplaceInEvents(object->Events);
    for (const SMediaReference& ref : ObjectMediaReferences(*object)) Replace(*ref.Path, false);
  }
}
