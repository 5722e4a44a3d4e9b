#pragma once
// Puts files and memory blocks into zip archives. Successive runs on one archive path add
// further members; a run that fails or is cancelled leaves the archive as it was before.
#include <functional>
#include <string>
#include <vector>

#include <wx/gauge.h>
#include <wx/weakref.h>
#include <wx/window.h>

class CZipCompressJob {
 public:
  CZipCompressJob() = default;
  virtual ~CZipCompressJob() = default;

  void SetArchivePath(const std::string& path) { m_strArchivePath = path; }
  std::string GetArchivePath() const { return m_strArchivePath; }
  // The password is kept, but used only while the encrypt flag is non-zero.
  void SetPassword(int encrypt, const std::string& password);
  // 0: members under their bare file names, no folder entries. Non-zero: paths below the
  // item's folder and folder entries are stored.
  void SetPathOption(int keepFolders) { m_nKeepFolders = keepFolders; }
  // Clamped to 0..9; 0 stores.
  void SetCompressionLevel(int level);
  int GetCompressionLevel() const { return m_nLevel; }
  void SetProgressControls(wxGauge* overall, wxWindow* itemText, wxGauge* itemBar);
  // Called at each progress report before the cancel flag is read: the caller's window is
  // drawn, and its Cancel delivered, while the archive is written on the calling thread.
  void SetPump(std::function<void()> pump) { m_pump = std::move(pump); }
  // Wildcard items also take matching files in sub-folders.
  void SetRecurse(int recurse) { m_bRecurse = recurse; }
  // Blank-separated patterns of files left out: a pattern with a separator matches the path
  // below the item's folder (with a leading backslash), one without matches the file name.
  void SetExclusionList(const std::string& patterns);
  void SetSubOptionFlag() { m_wSubOptions |= 0x4000; }

  void AddItem(const std::string& item) { m_items.push_back(item); }
  void AddItems(const std::vector<std::string>& items);
  void AddDelimitedItems(const std::string& text, const std::string& delimiter);
  void ClearItems() { m_items.clear(); }
  void GetItems(std::vector<std::string>& out) const { out = m_items; }

  // 0 on success, else a platform::zip result code (48 when cancelled).
  int Run();
  // Why the last Run failed in words for the user, "" when nothing more than its code is
  // known: the system's reason for a full disk, else libzip's own text.
  const std::string& GetFailureText() const { return m_strFailureText; }

  // Status callbacks: 1 asks to stop (the cancel flag is set), else 0.
  static int OnOverallProgress(const std::string& item, int percent, CZipCompressJob* job);
  static int OnItemProgress(const std::string& item, int percent, CZipCompressJob* job);

  int* m_pCancelFlag = nullptr;

 private:
  struct Member {
    std::string name;    // '/' separated
    std::string source;  // empty for a folder entry
  };
  int CollectMembers(std::vector<Member>& out) const;
  bool IsExcluded(const std::string& relative) const;

  std::vector<std::string> m_items;
  std::string m_strArchivePath;
  int m_bEncrypt = 0;
  std::string m_strPassword;
  int m_nKeepFolders = 0;
  int m_nLevel = 5;
  int m_bRecurse = 0;
  unsigned m_wSubOptions = 0;
  std::vector<std::string> m_exclusions;
  std::string m_strFailureText;
  std::function<void()> m_pump;
  wxWeakRef<wxGauge> m_pOverallBar;
  wxWeakRef<wxWindow> m_pItemText;
  wxWeakRef<wxGauge> m_pItemBar;
};

class CZipBufferCompressor {
 public:
  virtual ~CZipBufferCompressor() = default;
  // Adds the block as one member at level 5; password null or empty for none.
  int CompressBufferToArchive(const std::string& archivePath, const std::string& memberName,
                              const void* data, size_t length, const char* password);
};
