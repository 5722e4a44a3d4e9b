/*
 * Represents absolute paths as item lists, one length-prefixed item per path part, and builds the
 * shell services of the program on them and on the platform layer. The free functions measure, cut
 * and join the raw bytes; CItemIDList owns one such list and turns it back into a path when a
 * name, an icon or a comparison is wanted. Opening a document maps the platform's status to a
 * sentence and hands it to a message sink shared by the whole process. The rest covers special
 * folders, the system version, rounding and storing lists on the clipboard.
 */
#include "foundation/ShellHelpers.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <strings.h>
#include <sys/stat.h>

#include <wx/msgdlg.h>
#include <wx/window.h>

#include "platform/shell/Clipboard.h"
#include "platform/shell/Shell.h"

namespace {

// The count is stored low byte first and includes its own two bytes, so an item holding "usr" has
// count 5. A count of 0 ends the list.
uint16_t ReadCount(const ItemIDList* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// The parts of a list as strings; the list is trusted to be well formed (built here).
std::vector<std::string> Parts(const ItemIDList* list) {
  std::vector<std::string> parts;
  if (!list) return parts;
  // Stopping below 2 rather than at 0 keeps the subtraction in the next line from wrapping round.
  for (const ItemIDList* p = list; ReadCount(p) >= 2; p = NextItemID(p))
    parts.emplace_back(reinterpret_cast<const char*>(p + 2), ReadCount(p) - 2);
  return parts;
}

// Lays the parts out one after the other: "usr" and "lib" take 5 + 5 bytes plus 2 for the
// terminator, 12 in all. The terminator is never written, as AllocItemIDList returns zeroed
// memory. No parts give a list of just the terminator, which stands for the root.
ItemIDList* FromParts(const std::vector<std::string>& parts) {
  std::size_t size = 2;
  for (const auto& s : parts) size += 2 + s.size();
  ItemIDList* list = AllocItemIDList(size);
  if (!list) return nullptr;
  ItemIDList* p = list;
  for (const auto& s : parts) {
    const uint16_t n = static_cast<uint16_t>(2 + s.size());
    p[0] = static_cast<uint8_t>(n & 0xFF);
    p[1] = static_cast<uint8_t>(n >> 8);
    std::memcpy(p + 2, s.data(), s.size());
    p += n;
  }
  return list;
}

// Both a null list and one without items come out as "/", since Parts returns nothing for either.
std::string JoinPath(const std::vector<std::string>& parts) {
  std::string path;
  for (const auto& s : parts) path += "/" + s;
  return path.empty() ? "/" : path;
}

// The parent must really be a wxWindow or null, as it arrives untyped and is cast back here.
void DefaultSink(const std::string& text, const std::string& title, void* parent) {
  wxMessageBox(wxString::FromUTF8(text), wxString::FromUTF8(title), wxOK | wxICON_EXCLAMATION,
               static_cast<wxWindow*>(parent));
}

CShellDocumentOpener::MessageSink g_sink = DefaultSink;

}  // namespace

// Clears the caller's pointer as well, so a second call on it does nothing. The list must come
// from AllocItemIDList or another malloc-family call.
void FreeItemIDList(ItemIDList** list) {
  if (!list || !*list) return;
  std::free(*list);
  *list = nullptr;
}

ItemIDList* CopyItemIDList(const ItemIDList* list) {
  if (!list) return nullptr;
  const std::size_t size = GetItemIDListSize(list);
  ItemIDList* copy = AllocItemIDList(size);
  if (copy) std::memcpy(copy, list, size);
  return copy;
}

// Returns the terminator after the last item. Called on the terminator itself it does not advance,
// so loops have to test the count first.
const ItemIDList* NextItemID(const ItemIDList* item) { return item + ReadCount(item); }

int GetItemIDCount(const ItemIDList* list) {
  int n = 0;
  if (!list) return 0;
  for (const ItemIDList* p = list; ReadCount(p) != 0; p = NextItemID(p)) ++n;
  return n;
}

// Counts the two terminator bytes too: 0 for null, 2 for a list without items.
std::size_t GetItemIDListSize(const ItemIDList* list) {
  if (!list) return 0;
  std::size_t size = 2;
  for (const ItemIDList* p = list; ReadCount(p) != 0; p = NextItemID(p)) size += ReadCount(p);
  return size;
}

// The terminator is included only when n reaches the item count. For "/usr/lib", n = 1 gives 5 but
// n = 2 gives 12, so a caller that adds its own terminator must allow for that, as Left does.
std::size_t GetItemIDListPrefixSize(const ItemIDList* list, int n) {
  if (!list) return 0;
  if (n >= GetItemIDCount(list)) return GetItemIDListSize(list);
  std::size_t size = 0;
  const ItemIDList* p = list;
  for (int i = 0; i < n; ++i, p = NextItemID(p)) size += ReadCount(p);
  return size;
}

// The zero fill is part of the contract: FromParts, ConcatItemIDLists, CopyItemIDAt and Left copy
// only items and rely on it for the terminator. A size of 0 still asks for one byte, because
// calloc may answer null to an empty request.
ItemIDList* AllocItemIDList(std::size_t size) {
  return static_cast<ItemIDList*>(std::calloc(size ? size : 1, 1));
}

ItemIDList* ConcatItemIDLists(const ItemIDList* first, const ItemIDList* second) {
  // The first list loses its terminator so that the second follows directly: "/usr" (7 bytes, 5
  // used) and "/lib" (7) make 12. A null second list reserves two bytes that stay zero and end the
  // result, so two null lists give an empty list, not null.
  const std::size_t a = first ? GetItemIDListSize(first) - 2 : 0;
  const std::size_t b = second ? GetItemIDListSize(second) : 2;
  ItemIDList* list = AllocItemIDList(a + b);
  if (!list) return nullptr;
  if (a) std::memcpy(list, first, a);
  if (second) std::memcpy(list + a, second, b);
  return list;
}

// The result is a list of its own, with one item and a terminator, which the caller frees. An
// index outside the list gives null.
ItemIDList* CopyItemIDAt(const ItemIDList* list, int index) {
  if (index < 0 || !list || index >= GetItemIDCount(list)) return nullptr;
  const ItemIDList* p = list;
  for (int i = 0; i < index; ++i) p = NextItemID(p);
  const uint16_t n = ReadCount(p);
  ItemIDList* one = AllocItemIDList(n + 2u);
  if (one) std::memcpy(one, p, n);
  return one;
}

// Points into the given list, so it must not be freed and lasts only as long as that list.
const ItemIDList* GetLastItemID(const ItemIDList* list) {
  if (!list || ReadCount(list) == 0) return nullptr;
  const ItemIDList* last = list;
  for (const ItemIDList* p = list; ReadCount(p) != 0; p = NextItemID(p)) last = p;
  return last;
}

CItemIDList::CItemIDList(const CItemIDList& other) : m_pidl(CopyItemIDList(other.m_pidl)) {}
CItemIDList::CItemIDList(const ItemIDList* list) : m_pidl(CopyItemIDList(list)) {}

// Accepts only an absolute path that exists and throws a string literal otherwise. "." and empty
// parts are skipped and ".." drops the part before it, by text alone: "/usr//lib/../bin" becomes
// usr, bin. At the root ".." has no effect.
CItemIDList::CItemIDList(const std::string& path) {
  struct stat st {};
  if (path.empty() || path[0] != '/' || stat(path.c_str(), &st) != 0) throw "ParseDisplayName failed!";
  std::vector<std::string> parts;
  std::string cur;
  for (char c : path) {
    if (c == '/') {
      if (!cur.empty() && cur != ".") {
        if (cur == "..") {
          if (!parts.empty()) parts.pop_back();
        } else {
          parts.push_back(cur);
        }
      }
      cur.clear();
    } else {
      cur += c;
    }
  }
  // The last part has no slash after it to trigger the handling in the loop, so it is taken here
  // by the same rules.
  if (!cur.empty() && cur != ".") {
    if (cur == "..") {
      if (!parts.empty()) parts.pop_back();
    } else {
      parts.push_back(cur);
    }
  }
  m_pidl = FromParts(parts);
  if (!m_pidl) throw "Construct CItemIDList failed!";
}

CItemIDList::~CItemIDList() { FreeItemIDList(&m_pidl); }

CItemIDList& CItemIDList::operator=(const CItemIDList& other) {
  if (this != &other) SetCopy(other.m_pidl);
  return *this;
}

CItemIDList& CItemIDList::operator=(const ItemIDList* list) {
  SetCopy(list);
  return *this;
}

// Copies before freeing, so that a pointer into this object's own list may be passed in. Null, or
// a failed allocation, leaves the object without a list.
bool CItemIDList::SetCopy(const ItemIDList* list) {
  ItemIDList* copy = CopyItemIDList(list);
  FreeItemIDList(&m_pidl);
  m_pidl = copy;
  return true;
}

CItemIDList CItemIDList::operator+(const CItemIDList& other) const {
  CItemIDList out;
  out.m_pidl = ConcatItemIDLists(m_pidl, other.m_pidl);
  return out;
}

CItemIDList& CItemIDList::operator+=(const CItemIDList& other) {
  // Joined before the old list is freed, which also makes adding an object to itself work.
  ItemIDList* joined = ConcatItemIDLists(m_pidl, other.m_pidl);
  FreeItemIDList(&m_pidl);
  m_pidl = joined;
  return *this;
}

CItemIDList CItemIDList::GetItemAt(int index) const {
  CItemIDList out;
  out.m_pidl = CopyItemIDAt(m_pidl, index);
  return out;
}

// A negative or too large n takes the whole list.
CItemIDList CItemIDList::Left(int n) const {
  CItemIDList out;
  if (!m_pidl) return out;
  const int count = GetCount();
  if (n < 0 || n > count) n = count;
  // Both branches give the size without the terminator; the allocation below adds its two bytes
  // again.
  const std::size_t prefix = n >= count ? GetItemIDListSize(m_pidl) - 2 : GetItemIDListPrefixSize(m_pidl, n);
  out.m_pidl = AllocItemIDList(prefix + 2);
  if (out.m_pidl) std::memcpy(out.m_pidl, m_pidl, prefix);
  return out;
}

// Compares the parts, so a null list equals one without items.
bool CItemIDList::IsEqual(const CItemIDList& other) const { return Parts(m_pidl) == Parts(other.m_pidl); }

// With SHGDN_FORPARSING the name is the full path and the call succeeds even for an empty list;
// otherwise the platform chooses the name, and an empty one counts as failure.
bool CItemIDList::GetDisplayName(std::string* name, unsigned flags) const {
  if (!name) return false;
  name->clear();
  const std::vector<std::string> parts = Parts(m_pidl);
  if (flags & SHGDN_FORPARSING) {
    *name = JoinPath(parts);
    return true;
  }
  *name = platform::shell::DisplayName(JoinPath(parts));
  return !name->empty();
}

void CItemIDList::GetPath(std::string* path) const {
  if (path) *path = JoinPath(Parts(m_pidl));
}

// Returns 0 for a folder, 1 for anything else and -1 when the path cannot be examined. A link
// counts as what it leads to.
int CItemIDList::GetSmallIconIndex() const {
  struct stat st {};
  if (stat(JoinPath(Parts(m_pidl)).c_str(), &st) != 0) return -1;
  return S_ISDIR(st.st_mode) ? 0 : 1;
}

const std::string& CShellListItemData::GetDisplayName() {
  if (!m_bNameCached) {
    // Set before the lookup, so a failed one is not repeated on later calls.
    m_bNameCached = true;
    // The absolute list comes first because names are looked up by full path, and a list is always
    // read from the root.
    const CItemIDList& id = m_absoluteId.IsEmpty() ? m_relativeId : m_absoluteId;
    std::string name;
    if (id.GetDisplayName(&name, SHGDN_INFOLDER)) m_displayName = name;
  }
  return m_displayName;
}

std::string CShellPathUtil::GetSpecialFolderPath(int csidl) const {
  using platform::shell::Folder;
  Folder f;
  switch (csidl) {
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY: f = Folder::Desktop; break;
    case CSIDL_PERSONAL: f = Folder::Documents; break;
    case CSIDL_MYMUSIC: f = Folder::Music; break;
    case CSIDL_MYVIDEO: f = Folder::Videos; break;
    case CSIDL_MYPICTURES: f = Folder::Pictures; break;
    case CSIDL_FONTS: f = Folder::Fonts; break;
    case CSIDL_APPDATA: f = Folder::AppData; break;
    case CSIDL_LOCAL_APPDATA: f = Folder::LocalAppData; break;
    case CSIDL_COMMON_APPDATA: f = Folder::CommonAppData; break;
    case CSIDL_PROFILE: f = Folder::Home; break;
    default: return std::string();
  }
  return platform::shell::SpecialFolder(f);
}

bool CShellNameUtil::GetItemDisplayName(const CItemIDList& list, std::string* name) const {
  if (!name) return false;
  // The lookup's own result is not passed on: true means only that name was given, and the text
  // may be empty.
  list.GetDisplayName(name, SHGDN_INFOLDER);
  return true;
}

// Open passes 2, 5 and -1, the last for the default text; NoProgramText passes 31.
std::string CShellDocumentOpener::ErrorText(int code) {
  switch (code) {
    case 0:
    case 8: return "The operating system is out of memory or resources.";
    case 2: return "The specified file was not found.";
    case 3: return "The specified path was not found.";
    case 5: return "You do not have access permission to open that file.";
    case 11: return "The .exe file is invalid (non-Win32\xC2\xAE .exe or error in .exe image).";
    case 26: return "The document is already in use and is locked by another user.";
    case 27:
    case 31:
      return "Windows cannot find a PDF file viewer on your system.\r\nYou can download Adobe "
             "Acrobat Reader for free from:\r\nhttps://get.adobe.com/reader/";
    case 28:
    case 29:
    case 30: return "DDE Error.";
    default: return "Unknown Error";
  }
}

std::string CShellDocumentOpener::NoProgramText(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  // A leading dot does not start an extension, so ".profile" is a "file without a type", while
  // "Plan.docx" is a "DOCX file".
  std::string extension = dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
  if (strcasecmp(extension.c_str(), ".pdf") == 0) return ErrorText(31);
  for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::string type = extension.empty() ? std::string("file without a type")
                                             : extension.substr(1) + " file";
  return "No program on this system opens \"" + name + "\" (" + type + ").";
}

std::string CShellDocumentOpener::FailureMessage(const std::string& kind, const std::string& error) {
  return "Failed to open " + (kind.empty() ? std::string("PDF document") : kind) + ":\r\n\r\n" + error;
}

// The sink is shared by all openers; null brings the message box back.
void CShellDocumentOpener::SetMessageSink(MessageSink sink) { g_sink = sink ? sink : DefaultSink; }

// Checks the file first, so that a missing one is reported with its path. m_lastError is written
// only on failure and is meaningful only after a false return.
bool CShellDocumentOpener::Open(const std::string& path, const std::string& kind, void* parent,
                                bool showErrors) {
  using platform::shell::OpenStatus;
  struct stat st {};
  bool ok = false;
  if (path.empty() || stat(path.c_str(), &st) != 0) {
    m_lastError = "File not found: " + path;
  } else {
    switch (platform::shell::OpenDocument(path)) {
      case OpenStatus::Opened: ok = true; break;
      case OpenStatus::NotFound: m_lastError = ErrorText(2); break;
      case OpenStatus::NoAccess:
      case OpenStatus::Refused: m_lastError = ErrorText(5); break;
      case OpenStatus::NoProgram: m_lastError = NoProgramText(path); break;
      case OpenStatus::Failed: m_lastError = ErrorText(-1); break;
    }
  }
  if (!ok && showErrors) g_sink(FailureMessage(kind, m_lastError), "Error", parent);
  return ok;
}

COSVersionInfo::COSVersionInfo() {
  const platform::shell::SystemVersion v = platform::shell::GetSystemVersion();
  // Neither 1 nor 2, the ids the other constructor treats as Windows families.
  m_nPlatformId = 0;
  m_nMajor = v.major;
  m_nMinor = v.minor;
  m_nBuild = v.build;
  // Without a pretty name m_strName keeps the value it already had.
  if (!v.prettyName.empty()) m_strName = v.prettyName;
}

COSVersionInfo::COSVersionInfo(int platformId, int major, int minor, int build) {
  m_nPlatformId = platformId;
  m_nMajor = major;
  m_nMinor = minor;
  if (platformId == 1) {
    // On this family the high word repeats the version: 0x040A08AE is 4.10, build 0x08AE = 2222.
    m_nBuild = build & 0xFFFF;
    if (major < 4 || (major == 4 && minor == 0)) {
      m_strName = "Windows 95", m_bWin95 = 1;
    } else if (minor > 10) {
      m_strName = "Windows ME", m_bWinME = 1;
    } else {
      m_strName = "Windows 98", m_bWin98 = 1;
    }
  } else if (platformId == 2) {
    m_nBuild = build;
    if (major == 3) m_strName = "Windows NT 3", m_bWinNT3 = 1;
    else if (major == 4) m_strName = "Windows NT 4", m_bWinNT4 = 1;
    else if (major == 5 && minor == 0) m_strName = "Windows 2000", m_bWin2000 = 1;
    else if (major == 5) m_strName = "Windows XP", m_bWinXP = 1;
  }
}

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. NaN gives 0, as it has no nearest
// integer.
int64_t RoundToNearest(double value) {
  if (std::isnan(value)) return 0;
  // Beyond 2^63 a double no longer converts; give the range's ends instead.
  if (value >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
  if (value <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(std::llround(value));
}

// Direction 0 stores the list on the clipboard and 1 loads it from there. An empty list is refused
// before the clipboard is touched, so what it holds survives.
bool ClipboardSerializeList(int direction, IClipboardList* list, const std::string& formatName) {
  if (!list || (direction != 0 && direction != 1) || formatName.empty()) return false;
  if (direction == 0) {
    if (list->Count() == 0) return false;
    std::vector<uint8_t> bytes;
    if (!list->Store(bytes)) return false;
    return platform::clipboard::SetNamedData(formatName, bytes);
  }
  if (!platform::clipboard::IsFormatAvailable(formatName)) return false;
  const auto bytes = platform::clipboard::GetNamedData(formatName);
  // Load runs only when data was actually obtained; its verdict is then the result.
  return bytes && list->Load(*bytes);
}

bool IsNamedClipboardFormatAvailable(const std::string& formatName) {
  return platform::clipboard::IsFormatAvailable(formatName);
}
