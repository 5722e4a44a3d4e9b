/*
 * Lists files and folders from disk and works on their paths. A scan reads a folder's names with
 * their stat data into CFindData records, turns the wanted ones into CFileEntry objects and
 * inserts them in sort order, entering sub-folders by recursion and handling waiting messages
 * between steps. An entry can later run a checksum or CRC over its file in several calls, keeping
 * the sum and the byte count between them. A separate walk looks for links that leave a folder,
 * loop or lead nowhere. The remaining helpers shorten, create, test and rename paths and update
 * progress windows.
 */
#include "foundation/FileEntry.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <wx/gauge.h>
#include <wx/textctrl.h>
#include <wx/window.h>

#include "foundation/Paths.h"
#include "foundation/ShellServices.h"
#include "foundation/StringUtil.h"
#include "platform/file/ReadFile.h"

namespace fs = std::filesystem;

namespace {

// The owner's write bit decides about read-only, whoever runs the program. A writable folder
// ".git" gives 0x10 | 0x02 = 0x12; a writable plain file sets no bit and so becomes 0x80.
int32_t AttributesFromStat(const std::string& name, const struct stat& st) {
  int32_t attr = 0;
  if (S_ISDIR(st.st_mode)) attr |= kFileAttrDirectory;
  if (!(st.st_mode & S_IWUSR)) attr |= kFileAttrReadOnly;
  if (!name.empty() && name[0] == '.') attr |= kFileAttrHidden;
  return attr == 0 ? kFileAttrNormal : attr;
}

void FindDataFromStat(const std::string& name, const struct stat& st, CFindData& out) {
  out.name = name;
  out.attributes = AttributesFromStat(name, st);
  out.size = S_ISDIR(st.st_mode) ? 0 : uint64_t(st.st_size);
  // There is no creation time here; the last change of the contents stands in for it.
  out.creationTime = st.st_mtime;
  out.accessTime = st.st_atime;
  out.writeTime = st.st_mtime;
  out.mode = st.st_mode;
  out.accessTimeExact = st.st_atim;
  out.writeTimeExact = st.st_mtim;
}

bool FindDataFromPath(const std::string& native, const std::string& name, CFindData& out) {
  struct stat st;
  if (::stat(native.c_str(), &st) != 0) return false;
  FindDataFromStat(name, st, out);
  return true;
}

bool IsNativeFolder(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Matches without recursion: on a mismatch it returns to the latest "*" and lets that star take
// one more character. Earlier stars need no second try, since the latest can take up whatever they
// would. With "abcb" against "*cb" the star takes nothing, then "a", then "ab", after which "cb"
// fits. Case counts here, so callers fold it first.
bool MaskMatch(const char* t, const char* p) {
  const char* starP = nullptr;
  const char* starT = nullptr;
  while (*t) {
    if (*p == '*') {
      starP = ++p;
      starT = t;
    } else if (*p == '?' || (*p && *p == *t)) {
      ++p;
      ++t;
    } else if (starP) {
      p = starP;
      t = ++starT;
    } else {
      return false;
    }
  }
  while (*p == '*') ++p;
  return *p == '\0';
}

}  // namespace

bool HasWildcards(const std::string& text) {
  return text.find_first_of("*?") != std::string::npos;
}

bool MatchFileMask(const std::string& name, const std::string& mask) {
  const std::string n = AsciiLower(name), m = AsciiLower(mask);
  if (MaskMatch(n.c_str(), m.c_str())) return true;
  // "*.*" and "name.*" also take names without an extension, as Windows masks do.
  if (m.size() >= 2 && m.compare(m.size() - 2, 2, ".*") == 0 && n.find('.') == std::string::npos)
    return MaskMatch(n.c_str(), m.substr(0, m.size() - 2).c_str());
  return false;
}

bool MatchAnyFileMask(const std::string& name, const std::string& masks) {
  for (std::size_t at = 0; at < masks.size();) {
    // Without a further blank, find gives npos and min turns it into the end of the text. Two
    // blanks in a row give an empty piece, which is passed over.
    const std::size_t end = std::min(masks.find(' ', at), masks.size());
    if (end > at && MatchFileMask(name, masks.substr(at, end - at))) return true;
    at = end + 1;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------

CFileEntry::CFileEntry() {
  const std::time_t now = std::time(nullptr);
  m_timeCreation = m_timeLastAccess = m_timeLastWrite = now;
}

// The folder must end in its separator, since the name is simply appended. The byte counts go back
// to zero but m_nCrc and m_nChecksum keep their values, so an entry used again needs restart on
// its first update.
void CFileEntry::CreateFromFindData(const CFindData& data, const std::string& folder,
                                    uint32_t userValue) {
  m_strPath = folder + data.name;
  m_nAttributes = data.attributes;
  m_nSize = data.size;
  FileTimeToCTimeSafe(data.creationTime, m_timeCreation);
  FileTimeToCTimeSafe(data.accessTime, m_timeLastAccess);
  FileTimeToCTimeSafe(data.writeTime, m_timeLastWrite);
  m_nCrcBytesProcessed = 0;
  m_nChecksumBytesProcessed = 0;
  m_nUserValue = userValue;
  m_nMode = data.mode;
  m_tsLastAccess = data.accessTimeExact;
  m_tsLastWrite = data.writeTimeExact;
}

void CFileEntry::CreateFromPath(const std::string& path, uint32_t userValue) {
  std::string native = StoredToNativePath(path);
  if (native.size() > 1 && native.back() == '/') native = RemoveTrailingSeparators(native);
  CFindData data;
  const size_t slash = native.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : native.substr(0, slash + 1);
  if (!FindDataFromPath(native, native.substr(folder.size()), data)) return;
  CreateFromFindData(data, folder, userValue);
}

std::string CFileEntry::GetFileDrive() const { return {}; }

std::string CFileEntry::GetFileDir() const {
  const size_t pos = m_strPath.find_last_of("/\\");
  return pos == std::string::npos ? "" : m_strPath.substr(0, pos + 1);
}

std::string CFileEntry::GetFileFolder() const { return GetFileDrive() + GetFileDir(); }

std::string CFileEntry::GetFileName() const { return NameOfPath(m_strPath); }

// The last dot divides the name: "a.tar.gz" gives the title "a.tar" and the extension ".gz", while
// ".profile" has an empty title and is all extension.
std::string CFileEntry::GetFileTitle() const {
  const std::string name = GetFileName();
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string CFileEntry::GetFileExt() const {
  const std::string name = GetFileName();
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? "" : name.substr(dot);
}

uint32_t CFileEntry::UpdateChecksum(uint64_t limit, bool restart, const int* abortFlag,
                                    std::atomic<uint64_t>* progress) {
  return Update(false, limit, restart, abortFlag, progress);
}

uint32_t CFileEntry::UpdateCrc32(uint64_t limit, bool restart, const int* abortFlag,
                                 std::atomic<uint64_t>* progress) {
  return Update(true, limit, restart, abortFlag, progress);
}

// Both sums share this loop. A call goes on from the stored byte count, so a caller can sum the
// first part of a file and add the rest later; restart begins anew. The abort flag is read after a
// block has been counted, so the sum and the count still agree and the next call can resume from
// them.
uint32_t CFileEntry::Update(bool crc, uint64_t limit, bool restart, const int* abortFlag,
                            std::atomic<uint64_t>* progress) {
  uint32_t& value = crc ? m_nCrc : m_nChecksum;
  uint64_t& done = crc ? m_nCrcBytesProcessed : m_nChecksumBytesProcessed;
  // The limit is rounded up to whole 4-byte words, 5 becoming 8, so that a later call starts on a
  // word boundary and the word sum equals that of a single pass. Zero, or a limit beyond the file,
  // means the whole file.
  limit = (limit + 3) / 4 * 4;
  if (limit == 0 || limit > m_nSize) limit = m_nSize;
  if (restart) {
    value = crc ? 0xFFFFFFFFu : 0;
    done = 0;
  }
  if (done >= limit) return value;
  FILE* fp = platform::OpenRegularFileStream(StoredToNativePath(m_strPath));
  if (!fp || fseeko(fp, off_t(done), SEEK_SET) != 0) {
    if (fp) std::fclose(fp);
    m_bReadError = true;
    return value;
  }
  unsigned char block[16384];
  while (done < limit) {
    const size_t want = size_t(std::min<uint64_t>(sizeof block, limit - done));
    const size_t n = std::fread(block, 1, want, fp);
    if (n == 0) {
      if (std::ferror(fp)) m_bReadError = true;
      break;
    }
    if (crc) {
      // zlib keeps the register complemented; ours runs uncomplemented until the end.
      value = ~uint32_t(::crc32(~value, block, uInt(n)));
    } else {
      // Bytes are joined as little-endian words and a short last word is filled up with zeros: 01
      // 02 03 04 05 adds 0x04030201 and 0x05, giving 0x04030206. The block size is a multiple of
      // 4, so full blocks leave no remainder.
      size_t i = 0;
      for (; i + 4 <= n; i += 4)
        value += uint32_t(block[i]) | uint32_t(block[i + 1]) << 8 | uint32_t(block[i + 2]) << 16 |
                 uint32_t(block[i + 3]) << 24;
      uint32_t part = 0;
      for (size_t k = 0; i + k < n; ++k) part |= uint32_t(block[i + k]) << (8 * k);
      value += part;
    }
    done += n;
    if (progress) progress->fetch_add(n);
    if (n < want) {
      if (std::ferror(fp)) m_bReadError = true;
      break;
    }
    if (abortFlag && *abortFlag) break;
  }
  std::fclose(fp);
  // The closing complement happens once, when the last byte is in: a partial CRC stays open for
  // the next call, and a later call without restart already returns at the count test above.
  if (crc && done >= m_nSize) value = ~value;
  return value;
}

// ---------------------------------------------------------------------------------------------

int CFileEntryArray::AddEntry(const CFileEntry& entry, int sortCode) {
  if (sortCode < 2 || sortCode > 5) {
    m_entries.push_back(entry);
    return int(m_entries.size() - 1);
  }
  size_t at = m_entries.size();
  // The new entry goes before the first one that is not smaller (not larger for codes 3 and 5), so
  // among equals the newest comes first: adding size 20 to 10, 20, 20 with code 2 gives index 1.
  // The order holds only if the array is filled with one code throughout. Paths compare byte by
  // byte, so "B" sorts before "a".
  for (size_t i = 0; i < m_entries.size(); ++i) {
    const CFileEntry& e = m_entries[i];
    bool before = false;
    switch (sortCode) {
      case 2: before = e.m_nSize >= entry.m_nSize; break;
      case 3: before = e.m_nSize <= entry.m_nSize; break;
      case 4: before = std::strcmp(e.m_strPath.c_str(), entry.m_strPath.c_str()) >= 0; break;
      case 5: before = std::strcmp(e.m_strPath.c_str(), entry.m_strPath.c_str()) <= 0; break;
      default: break;
    }
    if (before) {
      at = i;
      break;
    }
  }
  m_entries.insert(m_entries.begin() + std::ptrdiff_t(at), entry);
  return int(at);
}

int CFileEntryArray::AddFile(const std::string& path, int sortCode) {
  CFileEntry entry;
  entry.CreateFromPath(path, 0);
  return AddEntry(entry, sortCode);
}

struct CFileEntryArray::SScan {
  // The folders being scanned, outermost first: a linked folder among them would loop.
  std::vector<std::pair<dev_t, ino_t>> chain;
};

int CFileEntryArray::AddDirectory(const std::string& folder, const std::string& mask,
                                  bool recurse, int sortCode, bool addFolders,
                                  const int* abortFlag, std::atomic<int>* foundCounter) {
  // A folder given in the stored form is found too; a native one is taken as it is spelt, so
  // that a backslash inside a name stays part of the name.
  std::string base = RemoveTrailingSeparators(IsNativeFolder(folder) ? folder : StoredToNativePath(folder));
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  if (base != "/") base += '/';
  SScan scan;
  struct stat st;
  if (::stat(base.c_str(), &st) == 0) scan.chain.emplace_back(st.st_dev, st.st_ino);
  return ScanFolder(base, mask, recurse, sortCode, addFolders, abortFlag, foundCounter, scan);
}

// The folder is listed completely and closed before a sub-folder is entered, so a deep tree does
// not pile up open directory handles. found and ids run in parallel: ids[i] is the identity of
// found[i]. Sub-folders are handled in the first pass, files in the second. A folder that cannot
// be opened adds nothing.
int CFileEntryArray::ScanFolder(const std::string& base, const std::string& mask, bool recurse,
                                int sortCode, bool addFolders, const int* abortFlag,
                                std::atomic<int>* foundCounter, SScan& scan) {
  if (m_pFolderText) SetJobWindowText(m_pFolderText, CompactPathForDisplay(base + "*", 47));

  // One look at each name: its own status, and what it points to only when it is a link.
  std::vector<CFindData> found;
  std::vector<std::pair<dev_t, ino_t>> ids;
  if (DIR* d = ::opendir(base.c_str())) {
    const int fd = ::dirfd(d);
    while (dirent* de = ::readdir(d)) {
      const char* name = de->d_name;
      if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
      if (!m_strExcludedNames.empty() && MatchAnyFileMask(name, m_strExcludedNames)) continue;
      struct stat st;
      if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
      // With m_bLinksAsLinks the link's own status stays. It lacks the folder bit, so even a link
      // to a folder goes through the file pass and its mask.
      if (S_ISLNK(st.st_mode) && !m_bLinksAsLinks) {
        if (::fstatat(fd, name, &st, 0) != 0) continue;  // leads nowhere
        // Only the folders on the current branch count: a link to a sibling folder is entered, and
        // its files can then be listed under both names.
        if (S_ISDIR(st.st_mode) &&
            std::find(scan.chain.begin(), scan.chain.end(), std::make_pair(st.st_dev, st.st_ino)) !=
                scan.chain.end())
          continue;  // leads back into a folder being scanned
      }
      CFindData data;
      FindDataFromStat(name, st, data);
      found.push_back(std::move(data));
      ids.emplace_back(st.st_dev, st.st_ino);
    }
    ::closedir(d);
  }
  int count = 0;
  auto aborted = [&] { return abortFlag && *abortFlag; };
  for (size_t i = 0; i < found.size(); ++i) {
    // Handlers that run in here may set the abort flag or destroy the progress windows, so the
    // flag is read again after each item and the windows are held by weak references.
    PumpMessages();
    const CFindData& data = found[i];
    if (data.attributes & kFileAttrDirectory) {
      if (addFolders) {
        CFileEntry entry;
        entry.CreateFromFindData(data, base, 0);
        AddEntry(entry, sortCode);
        ++count;
        if (foundCounter) ++*foundCounter;
      }
      if (recurse) {
        // The identity stays on the chain just while its sub-tree is scanned; without the pop, a
        // later link to a finished folder would be taken for a loop.
        scan.chain.push_back(ids[i]);
        count += ScanFolder(base + data.name + "/", mask, recurse, sortCode, addFolders, abortFlag,
                            foundCounter, scan);
        scan.chain.pop_back();
      }
    }
    if (aborted()) break;
  }
  if (aborted()) return count;
  for (const CFindData& data : found) {
    if (data.attributes & kFileAttrDirectory) continue;
    if (!MatchFileMask(data.name, mask)) continue;
    if (m_pFileText) {
      SetJobWindowText(m_pFileText, CompactPathForDisplay(base + data.name, 47));
      PumpMessages();
    }
    CFileEntry entry;
    entry.CreateFromFindData(data, base, 0);
    AddEntry(entry, sortCode);
    ++count;
    if (foundCounter) ++*foundCounter;
    if (aborted()) break;
  }
  return count;
}

namespace {

// Walks a folder for FindUnlistableLink. chain holds the folders being walked, each with every
// link resolved (the last is this folder); the listing's file types spare a look at each file,
// so only links are examined.
std::string CheckLinksBelow(const std::string& top, const std::string& folder,
                            std::vector<std::string>& chain, const std::string& relative,
                            const std::string& excluded) {
  DIR* d = ::opendir(folder.c_str());
  if (!d) return {};
  std::vector<std::pair<std::string, unsigned char>> names;
  while (dirent* de = ::readdir(d)) {
    const std::string name = de->d_name;
    if (name != "." && name != ".." && (excluded.empty() || !MatchAnyFileMask(name, excluded)))
      names.emplace_back(name, de->d_type);
  }
  ::closedir(d);
  // readdir promises no order; sorting makes the link reported first the same on each run.
  std::sort(names.begin(), names.end());
  for (const auto& [name, type] : names) {
    const std::string path = folder + "/" + name, rel = relative.empty() ? name : relative + "/" + name;
    bool link = type == DT_LNK, isFolder = type == DT_DIR;
    if (type == DT_UNKNOWN) {
      struct stat st;
      if (::lstat(path.c_str(), &st) != 0) continue;
      link = S_ISLNK(st.st_mode);
      isFolder = S_ISDIR(st.st_mode);
    }
    // chain.back() is already resolved, so for anything but a link, adding the name gives the
    // resolved path without another realpath.
    std::string below = chain.back() + "/" + name;
    if (link) {
      std::error_code ec;
      const fs::path target = fs::read_symlink(path, ec);
      const std::string shown = ec ? std::string() : target.string();
      char* resolvedPath = ::realpath(path.c_str(), nullptr);
      struct stat st;
      if (!resolvedPath || ::stat(resolvedPath, &st) != 0) {
        std::free(resolvedPath);
        return DanglingLinkSentence(rel, shown);
      }
      below = resolvedPath;
      std::free(resolvedPath);
      // The slash in the comparison keeps a neighbour with the same beginning apart: with top
      // "/data/site", the target "/data/site2/a" counts as outside.
      if (below != top && below.compare(0, top.size() + 1, top + "/") != 0)
        return LinkOutOfFolderSentence(rel, below);
      isFolder = S_ISDIR(st.st_mode);
      // A walked folder that equals the target or lies below it means the link leads back up. In
      // "/s/a" a link to "/s" is caught, because "/s" is on the chain; a link to "/s/b" is
      // followed.
      const auto inside = [&below](const std::string& walked) {
        return walked == below || walked.compare(0, below.size() + 1, below + "/") == 0;
      };
      if (isFolder && std::any_of(chain.begin(), chain.end(), inside))
        return "The link \"" + rel + "\" points to a folder that holds it, so its content has no end.";
    }
    if (!isFolder) continue;
    chain.push_back(below);
    std::string found = CheckLinksBelow(top, path, chain, rel, excluded);
    chain.pop_back();
    if (!found.empty()) return found;
  }
  return {};
}

}  // namespace

// The folder itself is resolved first, so it may be reached through a link. A path that cannot be
// resolved, or one that is no folder, gives the empty answer too.
std::string FindUnlistableLink(const std::string& folder, const std::string& excludedNames) {
  char* real = ::realpath(folder.c_str(), nullptr);
  if (!real) return {};
  const std::string top = real;
  std::free(real);
  struct stat st;
  if (::stat(top.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  const std::string base = top == "/" ? "" : top;
  std::vector<std::string> chain{base};
  return CheckLinksBelow(base, RemoveTrailingSeparators(folder), chain, "", excludedNames);
}

void CFileEntryArray::PumpMessages() {
  if (m_bNoPump) return;
  IShellServices* shell = GetShellServices();
  if (!shell) return;
  while (shell->HasWaitingMessage()) {
    if (!shell->PumpMessage()) return;
  }
  // Idle handlers may ask for more forever; a bound keeps a scan step from spinning.
  for (long count = 0; count < 100 && shell->OnIdle(count); ++count) {
  }
}

// ---------------------------------------------------------------------------------------------

std::string CompactPathForDisplay(const std::string& path, int maxLength) {
  // A negative length means no limit. An empty path leaves here too, so path[0] exists further
  // down.
  if (maxLength < 0 || path.size() <= size_t(maxLength)) return path;
  const char sep = (path.find('\\') != std::string::npos && path.find('/') == std::string::npos)
                       ? '\\'
                       : '/';
  const std::string dots = std::string(1, sep) + "..." + sep;
  std::string prefix, rest;
  if (path.size() >= 2 && IsPathSeparator(path[0]) && IsPathSeparator(path[1])) {
    const size_t end = path.find_first_of("\\/", 2);
    if (end == std::string::npos) return path;
    prefix = path.substr(0, end);
    rest = path.substr(end + 1);
  } else if (path.size() >= 3 && path[1] == ':') {
    prefix = path.substr(0, 2);
    rest = path.substr(3);
  } else if (IsPathSeparator(path[0])) {
    rest = path.substr(1);  // the root: an empty prefix before the first separator
  } else {
    return path;
  }
  const size_t last = rest.find_last_of("\\/");
  if (last == std::string::npos) return path;
  std::string folder = rest.substr(0, last);
  const std::string name = rest.substr(last + 1);
  const std::string shortest = prefix + dots + name;
  // The 5 is the length of dots. A name too long for the space is not cut, so the result can
  // exceed maxLength.
  if (name.size() + prefix.size() + 5 >= size_t(maxLength)) return shortest;
  // Folders are dropped from the right until the text fits. "/home/user/docs/a.txt" has 21
  // characters; for a length of 20, "docs" goes and "/home/user/.../a.txt" fits exactly.
  for (;;) {
    const size_t cut = folder.find_last_of("\\/");
    if (cut == std::string::npos) break;
    folder.erase(cut);
    const std::string candidate = prefix + sep + folder + dots + name;
    if (candidate.size() <= size_t(maxLength)) return candidate;
  }
  const std::string candidate = prefix + sep + folder + dots + name;
  return candidate.size() <= size_t(maxLength) ? candidate : shortest;
}

bool CreateFolderPath(const std::string& path) {
  return CreateNativeFolderPath(StoredToNativePath(path));
}

bool CreateNativeFolderPath(const std::string& path) {
  std::string native = path;
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  if (native.empty() || native[0] != '/') {
    errno = EINVAL;
    return false;
  }
  // Level by level with absolute paths: the process's current folder is never touched, so
  // other threads resolving relative paths are not disturbed.
  for (size_t pos = 1; pos <= native.size(); ++pos) {
    // Each slash ends one level and the end of the path ends the last: "/a/b" gives "/a", then
    // "/a/b".
    if (pos != native.size() && native[pos] != '/') continue;
    const std::string level = native.substr(0, pos);
    struct stat st;
    if (::stat(level.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;  // a file where a folder of the path goes
        return false;
      }
      continue;
    }
    // Another process may create the level between stat and mkdir, so EEXIST is no failure. Levels
    // made before a failure remain.
    if (::mkdir(level.c_str(), 0777) != 0 && errno != EEXIST) return false;
  }
  return true;
}

void FileTimeToCTimeSafe(std::time_t fileTime, std::time_t& out) {
  // Times from 1970 to 2037 pass unchanged; the conversion below would cost two calendar
  // conversions a time and could move a time in the hour that daylight saving repeats.
  constexpr std::time_t kEndOf2037 = 2145916800;
  // The day of margin is for local time zones, in which the last hours before the limit can
  // already belong to 2038.
  if (fileTime >= 0 && fileTime < kEndOf2037 - 86400) {
    out = fileTime;
    return;
  }
  out = std::time(nullptr);
  std::tm tm{};
  if (!::localtime_r(&fileTime, &tm)) return;
  if (tm.tm_mday < 1 || tm.tm_mday > 31) tm.tm_mday = 1;
  if (tm.tm_mon < 0) tm.tm_mon = 0;
  if (tm.tm_mon > 11) tm.tm_mon = 11;
  if (tm.tm_year < 0) tm.tm_year = 0;
  if (tm.tm_year > 137) tm.tm_year = 137;
  // The clamp may have moved the date to another year, so mktime has to work out daylight saving
  // anew: 10 May 2040 becomes 10 May 2037 at the same local hour.
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  if (t != std::time_t(-1)) out = t;
}

// The record keeps the path as the caller gave it, not the spelling the search returned. On
// failure only fullName is cleared; the other fields keep what they held.
bool GetFileStatusSafe(const std::string& path, CFileStatus& status) {
  std::string native = FindExistingPathNoCase(path);
  CFindData data;
  if (native.empty() || !FindDataFromPath(native, NameOfPath(native), data)) {
    status.fullName.clear();
    return false;
  }
  status.fullName = path;
  // The mask drops kFileAttrNormal (0x80), so a plain writable file has attribute 0.
  status.attribute = uint8_t(data.attributes & 0x7F);
  status.size = data.size;
  FileTimeToCTimeSafe(data.writeTime, status.mtime);
  FileTimeToCTimeSafe(data.creationTime, status.ctime);
  FileTimeToCTimeSafe(data.accessTime, status.atime);
  if (data.creationTime == 0) status.ctime = status.mtime;
  if (data.accessTime == 0) status.atime = status.mtime;
  return true;
}

bool IsExistingFile(const std::string& path) {
  struct stat st;
  // stat follows links, so a link to a folder or to nothing is no file; devices and pipes do count
  // as files.
  return ::stat(StoredToNativePath(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

int RenameFile(const std::string& oldPath, const std::string& newPath) {
  const std::string from = StoredToNativePath(oldPath), to = StoredToNativePath(newPath);
  if (from == to) return 0;
  struct stat st;
  if (::lstat(from.c_str(), &st) != 0) return 2;
  // Names that differ only in case are different names here, so the rename is carried out;
  // on a case-folding volume the target then is the source itself.
  struct stat target;
  // rename would replace an existing file without asking, hence this test. lstat sees the links
  // themselves, so a link that leads nowhere also blocks the new name.
  if (::lstat(to.c_str(), &target) == 0 &&
      !(target.st_ino == st.st_ino && target.st_dev == st.st_dev)) {
    return 4;
  }
  if (::rename(from.c_str(), to.c_str()) == 0) return 0;
  switch (errno) {
    case EACCES:
    case EPERM: return 1;
    case ENOENT: return 2;
    case EINVAL: return 3;
    // A move to another file system ends here, since rename does not copy.
    default: return 99;
  }
}

void SetJobWindowText(wxWindow* window, const std::string& text) {
  if (!window) return;
  const wxString w = wxString::FromUTF8(text);
  // ChangeValue sends no text event, as SetValue would, so progress text does not set off handlers
  // for edits.
  if (auto* edit = dynamic_cast<wxTextCtrl*>(window))
    edit->ChangeValue(w);
  else
    window->SetLabel(w);
}

void SetJobGaugePos(wxGauge* gauge, int percent) {
  // The position is clamped to the gauge's current range, so a new range has to be set before
  // positions that rely on it.
  if (gauge) gauge->SetValue(std::clamp(percent, 0, gauge->GetRange()));
}

void SetJobGaugeRange(wxGauge* gauge, int range) {
  if (gauge) gauge->SetRange(range);
}
