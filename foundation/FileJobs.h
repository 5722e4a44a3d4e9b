#pragma once
// Bulk copy, move and delete of files on the main thread, keeping the window alive between
// blocks and files. Built on the stack, configured through public fields, run once. Paths are
// native: every character but '/' belongs to a name (a backslash too).
#include <cstdint>
#include <ctime>
#include <string>
#include <unordered_set>

#include <wx/gauge.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "foundation/FileEntry.h"

class CFileCopyJob {
 public:
  CFileCopyJob() = default;
  virtual ~CFileCopyJob() = default;

  // 0 success, 1 invalid source, 2 invalid destination, 3 no source file found,
  // 4 destination folder missing, 5 one or more files failed (or the run was aborted).
  int Run();
  int CountFiles() const;

  // Receives every progress text; shown wherever a derived class likes.
  virtual void OnProgressText(const std::string& text) {}

  std::string m_strSource;        // a file, or a folder followed by a wildcard name
  std::string m_strDestination;   // a folder, or a file name for a single-file copy
  // The source names one file even when its name holds '*' or '?'.
  int m_bLiteralSource = 0;
  int m_bRecurse = 0;
  int m_bOverwrite = 0;
  int m_bMove = 0;
  int m_bContinueOnError = 0;
  int m_bIncludeHiddenSystem = 1;
  wxWeakRef<wxGauge> m_pProgress;
  wxWeakRef<wxWindow> m_pSourceText;
  const int* m_pAbortFlag = nullptr;
  wxWeakRef<wxWindow> m_pDestText;
  int m_nPathDisplayLength = 50;
  int m_bStampTime = 0;
  std::string m_strErrorPath;     // the path at fault, or the failed files joined by commas
  int m_nErrorCode = 0;           // the system's error number of the first failed file
  CFileEntryArray m_fileArray;
  int m_bDestIsFile = 0;
  uint64_t m_nTotalBytes = 0;
  uint64_t m_nBytesCopied = 0;
  std::time_t m_startTime = 0;

 protected:
  bool CheckSource();
  bool CheckDestinationText();
  bool CheckDestination();
  bool CopyAll();
  bool CopyOneFile(const CFileEntry& source, const std::string& dest);
  bool CopyFileData(const CFileEntry& source, int out);
  // Makes a folder of the copy; a link or file in its place is replaced, never written through.
  bool MakeFolder(const std::string& folder);
  bool Fail(int error);
  void RemoveEmptiedFolder(const std::string& folder);
  void PumpOneMessage();
  bool Aborted() const { return m_pAbortFlag && *m_pAbortFlag; }

  std::string m_strSourceFolder;
  std::unordered_set<std::string> m_madeFolders;
};

class CFileDeleteJob {
 public:
  CFileDeleteJob() = default;
  virtual ~CFileDeleteJob() = default;

  // 0 success, 1 invalid source, 2 one or more files could not be deleted (or abort).
  int Run(int pumpMessages = 1);
  int CountFiles() const;

  virtual void OnProgressText(const std::string& text) {}

  std::string m_strSource;
  int m_bIncludeSubFolders = 0;
  int m_bContinueOnError = 0;
  int m_bIncludeHiddenSystem = 1;
  int m_bRemoveEmptiedFolders = 1;
  wxWeakRef<wxGauge> m_pProgress;
  wxWeakRef<wxWindow> m_pText;
  const int* m_pAbortFlag = nullptr;
  int m_nPathDisplayLength = 50;
  std::string m_strErrorPath;
  CFileEntryArray m_fileArray;
  int m_nEntries = 0;
  int m_nProcessed = 0;
  int m_bPumpMessages = 1;

 protected:
  bool CheckSource();
  bool DeleteAll();
  void RemoveFolderEntry(const std::string& folder);
  bool Aborted() const { return m_pAbortFlag && *m_pAbortFlag; }

  std::string m_strSourceFolder;
};
