#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Shell item lists, special folders, display names, document opening, the running system's
// version and small shared helpers.
//
// A shell item here is a file-system path: an item ID list holds one item per path part below
// the root, each a 16-bit byte count (the count included) and the part's UTF-8 bytes, ended by a
// 16-bit zero. The empty list is the root ("/"), the shell's desktop.

using ItemIDList = uint8_t;  // the first byte of a list; lists are malloc'd blocks

void FreeItemIDList(ItemIDList** list);
ItemIDList* CopyItemIDList(const ItemIDList* list);
const ItemIDList* NextItemID(const ItemIDList* item);
int GetItemIDCount(const ItemIDList* list);
std::size_t GetItemIDListSize(const ItemIDList* list);
std::size_t GetItemIDListPrefixSize(const ItemIDList* list, int n);
ItemIDList* AllocItemIDList(std::size_t size);
ItemIDList* ConcatItemIDLists(const ItemIDList* first, const ItemIDList* second);
ItemIDList* CopyItemIDAt(const ItemIDList* list, int index);
const ItemIDList* GetLastItemID(const ItemIDList* list);

// Display-name flags, with the shell's values.
enum : unsigned { SHGDN_NORMAL = 0, SHGDN_INFOLDER = 1, SHGDN_FORPARSING = 0x8000 };

class CItemIDList {
 public:
  CItemIDList() = default;
  CItemIDList(const CItemIDList& other);
  explicit CItemIDList(const ItemIDList* list);
  // Throws "ParseDisplayName failed!" (as const char*) for a path that is not an existing
  // absolute path.
  explicit CItemIDList(const std::string& path);
  virtual ~CItemIDList();

  CItemIDList& operator=(const CItemIDList& other);
  CItemIDList& operator=(const ItemIDList* list);
  bool SetCopy(const ItemIDList* list);
  CItemIDList operator+(const CItemIDList& other) const;
  CItemIDList& operator+=(const CItemIDList& other);

  const ItemIDList* Get() const { return m_pidl; }
  bool IsEmpty() const { return m_pidl == nullptr || GetItemIDCount(m_pidl) == 0; }
  int GetCount() const { return GetItemIDCount(m_pidl); }
  CItemIDList GetItemAt(int index) const;
  CItemIDList Left(int n) const;  // -1 or more than the count: all
  bool IsEqual(const CItemIDList& other) const;
  // The last part's display name, or with SHGDN_FORPARSING the full path.
  bool GetDisplayName(std::string* name, unsigned flags) const;
  void GetPath(std::string* path) const;
  // 0 for a folder, 1 for a file, -1 for an item that is gone.
  int GetSmallIconIndex() const;

 private:
  ItemIDList* m_pidl = nullptr;
};

// One row of the shell list control.
class CShellListItemData {
 public:
  virtual ~CShellListItemData() = default;
  CItemIDList m_relativeId;
  CItemIDList m_absoluteId;
  std::string m_text1, m_text2, m_text3;
  // The in-folder display name, asked for once and cached (empty when that failed).
  const std::string& GetDisplayName();

 private:
  bool m_bNameCached = false;
  std::string m_displayName;
};

// CSIDL codes the program asks for.
enum : int {
  CSIDL_DESKTOP = 0x0000,
  CSIDL_PERSONAL = 0x0005,
  CSIDL_MYMUSIC = 0x000d,
  CSIDL_MYVIDEO = 0x000e,
  CSIDL_DESKTOPDIRECTORY = 0x0010,
  CSIDL_FONTS = 0x0014,
  CSIDL_APPDATA = 0x001a,
  CSIDL_LOCAL_APPDATA = 0x001c,
  CSIDL_COMMON_APPDATA = 0x0023,
  CSIDL_MYPICTURES = 0x0027,
  CSIDL_PROFILE = 0x0028,
};

class CShellPathUtil {
 public:
  virtual ~CShellPathUtil() = default;
  // The folder's path without a trailing separator; empty for an unknown code.
  std::string GetSpecialFolderPath(int csidl) const;
};

class CShellNameUtil {
 public:
  virtual ~CShellNameUtil() = default;
  // The in-folder display name of the list's last item; false without an output.
  bool GetItemDisplayName(const CItemIDList& list, std::string* name) const;
};

// Opens a document with its associated program and says in words why it could not.
class CShellDocumentOpener {
 public:
  virtual ~CShellDocumentOpener() = default;
  // With showErrors a message box owned by parent (a wxWindow*, may be null) explains a failure.
  bool Open(const std::string& path, const std::string& kind, void* parent, bool showErrors);
  const std::string& GetLastError() const { return m_lastError; }
  // The text of a ShellExecute-style result code.
  static std::string ErrorText(int code);
  // Why a file whose type no program opens could not be opened: the PDF viewer text for a PDF,
  // else the file's name and type.
  static std::string NoProgramText(const std::string& path);
  // The message shown for a failure.
  static std::string FailureMessage(const std::string& kind, const std::string& error);
  // Shows the failure (text, title, parent); tests replace it. Default: an exclamation box.
  using MessageSink = void (*)(const std::string& text, const std::string& title, void* parent);
  static void SetMessageSink(MessageSink sink);

 private:
  std::string m_lastError;
};

// The running system's version for the error report. The Windows form classifies a version
// record; the default constructor describes the running system.
class COSVersionInfo {
 public:
  COSVersionInfo();
  // platformId 1 is the Windows 9x family, 2 the NT family.
  COSVersionInfo(int platformId, int major, int minor, int build);
  virtual ~COSVersionInfo() = default;

  int m_bWin95 = 0, m_bWin98 = 0, m_bWinME = 0, m_bWinNT3 = 0, m_bWinNT4 = 0, m_bWin2000 = 0,
      m_bWinXP = 0;
  int m_nPlatformId = 1;
  int m_nMajor = 0;
  int m_nMinor = 0;
  int m_nBuild = 0;
  std::string m_strName = "Unknown OS";
};

// Nearest integer, halves away from zero (2.5 gives 3, -2.5 gives -3). Values beyond the 64-bit
// range give its ends; not-a-number gives 0.
int64_t RoundToNearest(double value);

// Deletes every object a list of owning pointers holds, then empties the list.
template <class List>
void DeleteAllListObjects(List& list) {
  for (auto* p : list) delete p;
  list.clear();
}

// Removes every entry equal to the object and deletes the object once.
template <class List, class T>
void DeleteListObject(List& list, T* object) {
  for (auto it = list.begin(); it != list.end();) {
    if (*it == object) it = list.erase(it);
    else ++it;
  }
  delete object;
}

// A list that travels through the clipboard under a named format. Store writes the list's
// serialisation; Load reads one back and must check what it reads (the clipboard is anyone's).
class IClipboardList {
 public:
  virtual ~IClipboardList() = default;
  virtual std::size_t Count() const = 0;
  [[nodiscard]] virtual bool Store(std::vector<uint8_t>& bytes) const = 0;
  [[nodiscard]] virtual bool Load(const std::vector<uint8_t>& bytes) = 0;
};

// direction 0 copies the list to the clipboard, 1 pastes it from there.
bool ClipboardSerializeList(int direction, IClipboardList* list, const std::string& formatName);
bool IsNamedClipboardFormatAvailable(const std::string& formatName);
