#pragma once
// The file layer below the copy, move and delete jobs: one file or folder found on disk, a
// sorted list of them filled by a recursive folder scan that keeps the window alive and can
// be aborted, and path helpers used all over the program.
#include <atomic>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include <wx/gauge.h>
#include <wx/weakref.h>
#include <wx/window.h>

// Attribute bits as the jobs and their callers read them.
inline constexpr int32_t kFileAttrReadOnly = 0x01;
inline constexpr int32_t kFileAttrHidden = 0x02;
inline constexpr int32_t kFileAttrDirectory = 0x10;
inline constexpr int32_t kFileAttrNormal = 0x80;

// What a directory search reports for one name.
struct CFindData {
  std::string name;       // as the file system spells it
  int32_t attributes = 0; // kFileAttr* bits
  uint64_t size = 0;
  std::time_t creationTime = 0;
  std::time_t accessTime = 0;
  std::time_t writeTime = 0;
  // The listing's own status, carried along so that a copy needs no second look at the file:
  // the mode of what a link points to, and the exact times.
  uint32_t mode = 0;
  struct timespec accessTimeExact {};
  struct timespec writeTimeExact {};
};

// The framework's file-status record.
struct CFileStatus {
  std::string fullName;
  uint8_t attribute = 0;
  uint64_t size = 0;
  std::time_t ctime = 0;
  std::time_t atime = 0;
  std::time_t mtime = 0;
};

class CFileEntry {
 public:
  CFileEntry();

  void CreateFromFindData(const CFindData& data, const std::string& folder, uint32_t userValue);
  // Leaves the entry unchanged when the path does not exist.
  void CreateFromPath(const std::string& path, uint32_t userValue);

  std::string GetFileDrive() const;   // always empty: there are no drives here
  std::string GetFileDir() const;     // folder part with its trailing separator
  std::string GetFileTitle() const;   // name without folder and extension
  std::string GetFileExt() const;     // extension with its dot, or empty
  std::string GetFileFolder() const;  // drive and folder with the trailing separator
  std::string GetFileName() const;    // title and extension
  std::string GetFilePath() const { return m_strPath; }
  bool IsFolder() const { return m_nAttributes != -1 && (m_nAttributes & kFileAttrDirectory); }

  // Running 32-bit word sum and CRC-32 over the file, optionally limited to a byte count;
  // see the .cpp for the rules. A file that cannot be read sets m_bReadError and leaves the
  // running value as it was.
  uint32_t UpdateChecksum(uint64_t limit, bool restart, const int* abortFlag,
                          std::atomic<uint64_t>* progress);
  uint32_t UpdateCrc32(uint64_t limit, bool restart, const int* abortFlag,
                       std::atomic<uint64_t>* progress);

  uint32_t m_nUserValue = 0;
  std::string m_strPath;
  int32_t m_nAttributes = -1;
  uint64_t m_nSize = 0;
  std::time_t m_timeCreation;
  std::time_t m_timeLastAccess;
  std::time_t m_timeLastWrite;
  uint32_t m_nChecksum = 0;
  uint32_t m_nCrc = 0xFFFFFFFFu;
  uint64_t m_nCrcBytesProcessed = 0;
  uint64_t m_nChecksumBytesProcessed = 0;
  bool m_bReadError = false;
  // As the listing found them (see CFindData); 0 when the entry was not read from disk.
  uint32_t m_nMode = 0;
  struct timespec m_tsLastAccess {};
  struct timespec m_tsLastWrite {};

 private:
  uint32_t Update(bool crc, uint64_t limit, bool restart, const int* abortFlag,
                  std::atomic<uint64_t>* progress);
};

class CFileEntryArray {
 public:
  CFileEntryArray() = default;
  virtual ~CFileEntryArray() = default;

  // Inserts a copy by the sort code (2 size up, 3 size down, 4 path up, 5 path down, other
  // appended); returns its index.
  virtual int AddEntry(const CFileEntry& entry, int sortCode);
  // A path that does not exist still adds an entry, with an empty path and attributes -1.
  int AddFile(const std::string& path, int sortCode);
  // Scans the folder: within each folder the sub-folders (depth first) come before the
  // folder's own files. The mask applies to files only. Returns the entries added.
  // A link counts as what it points to, under its own name; a linked folder is entered unless
  // it leads back into a folder being scanned (that link is left out, as one leading nowhere).
  int AddDirectory(const std::string& folder, const std::string& mask, bool recurse,
                   int sortCode, bool addFolders, const int* abortFlag,
                   std::atomic<int>* foundCounter);

  int GetSize() const { return static_cast<int>(m_entries.size()); }
  const CFileEntry& GetAt(int index) const { return m_entries[size_t(index)]; }
  CFileEntry& GetAt(int index) { return m_entries[size_t(index)]; }
  void RemoveAll() { m_entries.clear(); }

  // Handles every waiting event and then idle processing, unless m_bNoPump is set.
  void PumpMessages();

  wxWeakRef<wxWindow> m_pFolderText;
  wxWeakRef<wxWindow> m_pFileText;
  int m_bNoPump = 0;
  // Blank-separated masks of the names (files and folders) the scans leave out; a folder left
  // out is not entered.
  std::string m_strExcludedNames;
  // Lists each link as itself (a link's mode, never entered), one that leads nowhere too.
  int m_bLinksAsLinks = 0;

 private:
  struct SScan;
  int ScanFolder(const std::string& base, const std::string& mask, bool recurse, int sortCode,
                 bool addFolders, const int* abortFlag, std::atomic<int>* foundCounter,
                 SScan& scan);

  std::vector<CFileEntry> m_entries;
};

// The first link below the folder (inside linked folders too) that leads outside the folder,
// back into a folder that holds it, or nowhere: a sentence for the user naming the link by its
// path relative to the folder; empty when every link leads to something inside. Whatever is
// published from a folder goes through this first, so that a link never brings in a file from
// outside nor silently drops one.
// Names matching excludedNames (as CFileEntryArray::m_strExcludedNames) are not looked at.
std::string FindUnlistableLink(const std::string& folder, const std::string& excludedNames = {});

// Whether a file name matches a file-system mask: "*" and "?" without regard to case, and
// "*.*" (or any mask ending in ".*") also matches names without an extension.
bool MatchFileMask(const std::string& name, const std::string& mask);
bool HasWildcards(const std::string& text);
// Whether a name matches one of the blank-separated masks.
bool MatchAnyFileMask(const std::string& name, const std::string& masks);

std::string CompactPathForDisplay(const std::string& path, int maxLength);
// Creates every missing folder of the path (absolute paths only), without changing the
// process's current folder.
[[nodiscard]] bool CreateFolderPath(const std::string& path);
// The same for a native path, in which a backslash belongs to a name.
[[nodiscard]] bool CreateNativeFolderPath(const std::string& path);
bool GetFileStatusSafe(const std::string& path, CFileStatus& status);
// Clamps a file time into the years 1900..2037.
void FileTimeToCTimeSafe(std::time_t fileTime, std::time_t& out);
bool IsExistingFile(const std::string& path);
// 0 done (or the same path), 1 access denied, 2 old path missing, 3 invalid argument,
// 4 new path exists, 99 other.
[[nodiscard]] int RenameFile(const std::string& oldPath, const std::string& newPath);

// Progress windows of the file and zip jobs; windows already destroyed are skipped.
void SetJobWindowText(wxWindow* window, const std::string& text);
void SetJobGaugePos(wxGauge* gauge, int percent);
void SetJobGaugeRange(wxGauge* gauge, int range);
