#pragma once
// Reads zip archives: extraction of matching members into a folder, the archive's directory,
// one member into memory, and a deflate stream in memory.
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <wx/gauge.h>
#include <wx/weakref.h>
#include <wx/window.h>

// Members larger than this are not read into memory whatever size the caller offers.
inline constexpr uint64_t kMaxZipBufferMember = 256ull << 20;

class CUnzipJob {
 public:
  CUnzipJob() = default;
  virtual ~CUnzipJob() = default;

  void SetArchivePath(const std::string& path) { m_strArchivePath = path; }
  std::string GetArchivePath() const { return m_strArchivePath; }
  // Stored with exactly one trailing separator.
  void SetDestinationFolder(const std::string& folder);
  std::string GetDestinationFolder() const { return m_strDestination; }
  // 1 (default): replace an existing file only with a newer member; 2: always replace;
  // any other: never replace.
  void SetOverwriteMode(int mode) { m_nExistingMode = mode; }
  int GetOverwriteMode() const { return m_nExistingMode; }
  // With it set, names and patterns also match members inside folders of the archive.
  void SetRecurse(int recurse) { m_bRecurse = recurse; }
  // 0: every member lands directly in the destination under its file name.
  void SetUseFolderNames(int use) { m_bNoFolderNames = use ? 0 : 1; }
  void SetPassword(int flag, const std::string& password);
  void SetProgressControls(wxGauge* bar, wxWindow* itemText);
  void SetSubOptionFlag() { m_wSubOptions |= 0x4000; }

  void AddItem(const std::string& item) { m_items.push_back(item); }
  void AddItems(const std::vector<std::string>& items);
  void AddDelimitedItems(const std::string& text, const std::string& delimiter);
  void ClearItems() { m_items.clear(); }

  // 0 on success, 48 when cancelled, else a platform::zip result code. A member that is a
  // link, is absolute or leads out of the destination refuses the whole run before anything
  // is written.
  [[nodiscard]] int Run();
  // Why the last Run could not open the archive, in words for the user (libzip's, or why the
  // zip support could not be loaded); "" when it opened it.
  const std::string& GetFailureText() const { return m_strFailureText; }
  // The files written by the last run.
  const std::vector<std::string>& GetExtractedNames() const { return m_extractedNames; }

  // Status callbacks: 1 asks to stop (the cancel flag is set), else 0.
  static int OnOverallProgress(const std::string& text, int percent, CUnzipJob* job);
  static int OnItemProgress(const std::string& item, int value, CUnzipJob* job);

  int* m_pCancelFlag = nullptr;

 private:
  std::vector<std::string> m_extractedNames;
  std::string m_strFailureText;
  std::string m_strArchivePath;
  std::string m_strDestination;
  int m_bNoFolderNames = 0;
  int m_bRecurse = 0;
  int m_nExistingMode = 1;
  std::vector<std::string> m_items;
  wxWeakRef<wxGauge> m_pProgress;
  wxWeakRef<wxWindow> m_pItemText;
  int m_bPassword = 0;
  std::string m_strPassword;
  unsigned m_wSubOptions = 0;
};

// Whether a member name matches a name or wildcard pattern the way the zip jobs match them:
// without regard to case, backslashes taken as '/'; without recurse only members at the top
// level match a pattern that names no folder.
bool ZipMemberMatches(const std::string& member, const std::string& pattern, bool recurse);

class CZipItemInfo {
 public:
  std::string m_strName;          // the path inside the archive
  uint64_t m_nUncompressedSize = 0;
  uint64_t m_nCompressedSize = 0;
  uint32_t m_nCrc = 0;
  std::time_t m_time = 0;
  bool m_bEncrypted = false;

  const std::string& GetName() const { return m_strName; }
  uint64_t GetUncompressedSize() const { return m_nUncompressedSize; }
};

class CZipItemList {
 public:
  // Lists the members matching the pattern (quotes at its ends are dropped). 0 on success;
  // a failed read leaves the list empty.
  [[nodiscard]] int Read(const std::string& archivePath, const std::string& pattern, int recurse);
  // Why the last Read could not open the archive, as CUnzipJob::GetFailureText says it.
  const std::string& GetFailureText() const { return m_strFailureText; }
  // Equal names without regard to case: the last one in directory order.
  const CZipItemInfo* FindItem(const std::string& name) const;
  const CZipItemInfo* FindFirstMatching(const std::string& pattern) const;
  void Clear() { m_items.clear(); }
  int GetCount() const { return static_cast<int>(m_items.size()); }
  const CZipItemInfo& GetAt(int index) const { return *m_items[size_t(index)]; }

 private:
  std::vector<std::unique_ptr<CZipItemInfo>> m_items;
  std::string m_strFailureText;
};

class CZipBufferExtractor {
 public:
  virtual ~CZipBufferExtractor() = default;
  // Extracts one member into the caller's buffer; fails (kTooLarge) when the member does
  // not fit. password null or empty for none.
  [[nodiscard]] int ExtractMemberToBuffer(const std::string& archivePath,
                                          const std::string& memberName, void* buffer,
                                          size_t bufferSize, const char* password);
  // The same into a string sized from the directory, refused above maxSize before anything
  // is allocated.
  [[nodiscard]] int ExtractMemberToString(const std::string& archivePath,
                                          const std::string& memberName, std::string& out,
                                          const char* password,
                                          uint64_t maxSize = kMaxZipBufferMember);

  int m_bQuiet = 0;
};

// Inflates a deflate stream held in memory. The input may begin with a zip entry header
// (local "PK\3\4" or the 44-byte "PK\1\2" block the Flash reader builds) and a zlib header;
// both are skipped. Output beyond outSize is cut; a full output counts as success.
class CZipMemoryInflater {
 public:
  int Inflate(const void* input, uint64_t inSize, void* output, uint64_t outSize);

  // The stream callback: kind 0 reads from the input at the 64-bit offset high:low (status
  // 3 while more follows, 0 for the last block, length cut to what is left); kind 1 writes
  // to the output at the write offset, cut at its end (status 3).
  static void OnStreamRequest(int kind, unsigned char* buffer, uint32_t* length,
                              uint32_t readLow, uint32_t readHigh, uint32_t writeLow,
                              uint32_t writeHigh, void* userData, int* status);

 private:
  const unsigned char* m_pInput = nullptr;
  uint64_t m_nInputSize = 0;
  unsigned char* m_pOutput = nullptr;
  uint64_t m_nOutputSize = 0;
};
