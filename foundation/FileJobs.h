#pragma once
// Bulk copy, move and delete of files driven from the main thread, keeping the window alive
// between blocks and files. Built on the stack, configured through public fields, run once.
// Paths are native: every character but '/' belongs to a name (a backslash too).
// A tree copy that goes on after failures copies the data of several files at once on worker
// threads; everything else (folders, texts, progress, Cancel, results) stays on the calling
// thread in the list's order, as in a copy of one file after another.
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
  // Copies each link as a link, never reading what it points to (a linked folder is not
  // entered). A link that names a place inside the source folder by its absolute path is
  // written relative, so that in the copy it leads to the copy's own file.
  int m_bKeepLinks = 0;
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
  struct SFileSettings;  // what copying a file takes from the job, fixed before it starts
  struct SFileSteps;     // what it reports as it goes
  struct SFileResult;    // how it ended
  struct SWorkers;       // the worker threads of a tree copy and the files handed to them

  [[nodiscard]] bool CopyAll();
  // The entries below the destination prefix, one after another.
  [[nodiscard]] bool CopyTreeInOrder(const std::string& prefix);
  // The same with the files' data copied on up to workerCount threads.
  [[nodiscard]] bool CopyTreeOnWorkers(const std::string& prefix, unsigned workerCount);
  [[nodiscard]] bool CopyOneFile(const CFileEntry& source, const std::string& dest);
  // One file's copy, static so that a worker runs it without reaching into the job.
  static SFileResult CopyFileTo(const CFileEntry& source, const std::string& dest,
                                const SFileSettings& settings, const SFileSteps& steps);
  static SFileResult CopyFileData(const CFileEntry& source, int out, const SFileSettings& settings,
                                  const SFileSteps& steps);
  static SFileResult CopyLinkTo(const CFileEntry& source, const std::string& dest,
                                const SFileSettings& settings, const SFileSteps& steps);
  SFileSettings FileSettings() const;
  // The calling thread's share of a file's end: a skipped file's bytes leave the total, a
  // failure's error is kept.
  [[nodiscard]] bool TakeFileResult(const CFileEntry& source, const SFileResult& result);
  // Waits for the first file in the workers' hands, keeping the window, the gauge and Cancel
  // alive meanwhile.
  SFileResult AwaitFile(SWorkers& workers);
  void ShowFilePair(const std::string& source, const std::string& dest);
  // Makes a folder of the copy; a link or file in its place is replaced, never written
  // through. 0, or the system's error number.
  [[nodiscard]] int MakeFolder(const std::string& folder);
  // The folders of a relative file path below the prefix (a mask's copy has no folder entries).
  [[nodiscard]] int MakeFoldersAbove(const std::string& prefix, const std::string& rel);
  bool Fail(int error);
  void RemoveEmptiedFolder(const std::string& folder);
  void PumpOneMessage();
  bool Aborted() const { return m_pAbortFlag && *m_pAbortFlag; }

  std::string m_strSourceFolder;
  std::unordered_set<std::string> m_madeFolders;
};

// Why the tree below folder cannot be copied as what its names hold: the first link that leads
// out of it or nowhere (FindUnlistableLink's sentence), else the first name that is neither a
// folder nor a regular file (a FIFO, a socket, a device); empty when there is none. Names
// matching excludedNames (blank-separated masks) are not looked at.
std::string FindUncopyableEntry(const std::string& folder, const std::string& excludedNames = {});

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
  [[nodiscard]] bool DeleteAll();
  void RemoveFolderEntry(const std::string& folder);
  bool Aborted() const { return m_pAbortFlag && *m_pAbortFlag; }

  std::string m_strSourceFolder;
};
