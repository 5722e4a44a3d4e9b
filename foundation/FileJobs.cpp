#include "foundation/FileJobs.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/gauge.h>
#include <wx/window.h>

#include "foundation/Paths.h"
#include "foundation/ShellServices.h"

namespace {

bool CountsAsFolder(const CFileEntry& e) { return (e.m_nAttributes & kFileAttrDirectory) != 0; }

bool IsHiddenOrSystem(const std::string& native) {
  const std::string name = NameOfPath(native);
  return !name.empty() && name[0] == '.';
}

// The equivalent of giving a file "normal" attributes: writable by its owner.
bool SetAttributesNormal(const std::string& native) {
  struct stat st;
  if (::lstat(native.c_str(), &st) != 0) return false;
  if (S_ISLNK(st.st_mode) || (st.st_mode & S_IWUSR)) return true;
  return ::chmod(native.c_str(), (st.st_mode & 07777) | S_IWUSR) == 0;
}

bool IsFolder(const std::string& native) {
  struct stat st;
  return ::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool EndsWithSeparator(const std::string& s) { return !s.empty() && IsPathSeparator(s.back()); }

bool EqualNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && ::strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

// The part of path after folder when folder is its case-insensitive prefix, without leading
// separators.
std::string MakeRelativePath(const std::string& path, const std::string& folder) {
  std::string rel = path;
  if (path.size() >= folder.size() && EqualNoCase(path.substr(0, folder.size()), folder))
    rel = path.substr(folder.size());
  size_t i = 0;
  while (i < rel.size() && IsPathSeparator(rel[i])) ++i;
  return rel.substr(i);
}

bool WriteAll(int fd, const char* data, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, data, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += w;
    n -= size_t(w);
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

bool CFileCopyJob::CheckSource() {
  const std::string& s = m_strSource;
  const char* fail = nullptr;
  if (s.empty())
    fail = "Source was empty";
  else if (s.size() < 4)
    fail = "Source was less than 4 characters";
  else if (!IsAbsolutePath(s))
    fail = "Source did not have drive specifier";
  else if (EndsWithSeparator(s))
    fail = "Source ends with a slash";
  else if (s.find_first_of("\"<>|") != std::string::npos)  // '/' is the native separator here
    fail = "Source contains invalid character";
  if (fail) OnProgressText(fail);
  return fail == nullptr;
}

bool CFileCopyJob::CheckDestinationText() {
  const std::string& d = m_strDestination;
  const char* fail = nullptr;
  if (d.empty())
    fail = "Destination was empty";
  else if (d.size() < 2)
    fail = "Destination was less than 2 characters";
  else if (!IsAbsolutePath(d))
    fail = "Destination did not have drive specifier";
  else if (d.find_first_of("*?<>|") != std::string::npos)
    fail = "Destination contains invalid character";
  else if (HasWildcards(m_strSource) && m_bDestIsFile)
    fail = "Source includes wildcards but destination has a file name at the end";
  if (fail) OnProgressText(fail);
  return fail == nullptr;
}

bool CFileCopyJob::CheckDestination() {
  const std::string native = StoredToNativePath(m_strDestination);
  if (native.empty()) return false;
  if (EndsWithSeparator(native)) return IsFolder(native);
  struct stat st;
  if (::stat(native.c_str(), &st) == 0) {
    m_bDestIsFile = S_ISDIR(st.st_mode) ? 0 : 1;
    return true;
  }
  const std::string folder = FolderOfPath(native);
  if (!IsFolder(folder.empty() ? "/" : folder)) return false;
  m_bDestIsFile = 1;
  return true;
}

int CFileCopyJob::CountFiles() const {
  int n = 0;
  for (int i = 0; i < m_fileArray.GetSize(); ++i) n += !CountsAsFolder(m_fileArray.GetAt(i));
  return n;
}

int CFileCopyJob::Run() {
  if (m_bStampTime) m_startTime = std::time(nullptr);
  const char* endText = m_bMove ? "End moving files" : "End copying files";
  OnProgressText(m_bMove ? "Start moving files" : "Start copying files");
  if (m_pProgress) {
    SetJobGaugeRange(m_pProgress, 100);
    SetJobGaugePos(m_pProgress, 0);
  }
  auto finish = [&](int rc) {
    OnProgressText(endText);
    return rc;
  };
  if (!CheckSource()) {
    OnProgressText("Invalid source");
    m_strErrorPath = m_strSource;
    return finish(1);
  }
  if (!CheckDestination()) {
    OnProgressText("The destination directory doesn't exist");
    m_strErrorPath = m_strDestination;
    return finish(4);
  }
  if (!CheckDestinationText()) {
    OnProgressText("Invalid destination");
    m_strErrorPath = m_strDestination;
    return finish(2);
  }
  const std::string source = StoredToNativePath(m_strSource);
  m_strSourceFolder = FolderOfPath(source);
  const std::string name = NameOfPath(source);
  if (!m_strSourceFolder.empty() && !name.empty()) {
    if (!HasWildcards(name))
      m_fileArray.AddFile(source, 0);
    else
      m_fileArray.AddDirectory(m_strSourceFolder, name, m_bRecurse != 0, 0, false, m_pAbortFlag,
                               nullptr);
  }
  if (CountFiles() == 0) {
    OnProgressText("The source file(s) doesn't exist");
    m_strErrorPath = m_strSource;
    return finish(3);
  }
  return finish(CopyAll() ? 0 : 5);
}

bool CFileCopyJob::CopyAll() {
  bool ok = true;
  const std::string dest = StoredToNativePath(m_strDestination);
  if (m_bDestIsFile) {
    const CFileEntry& e = m_fileArray.GetAt(0);
    OnProgressText("Copying \"" + e.m_strPath + "\"");
    m_nTotalBytes = e.m_nSize;
    if (CopyOneFile(e, dest)) {
      OnProgressText("Copy successful");
    } else {
      OnProgressText("Copy failed");
      m_strErrorPath += "," + e.m_strPath;
      ok = false;
    }
  } else {
    m_nTotalBytes = 0;
    for (int i = 0; i < m_fileArray.GetSize(); ++i) {
      if (!CountsAsFolder(m_fileArray.GetAt(i))) m_nTotalBytes += m_fileArray.GetAt(i).m_nSize;
    }
    const std::string base = RemoveTrailingSeparators(dest);
    std::string madeFolder;
    for (int i = 0; i < m_fileArray.GetSize(); ++i) {
      const CFileEntry& e = m_fileArray.GetAt(i);
      if (CountsAsFolder(e)) continue;
      OnProgressText("Copying \"" + e.m_strPath + "\"");
      const std::string target =
          (base == "/" ? "" : base) + "/" + MakeRelativePath(e.m_strPath, m_strSourceFolder);
      const std::string folder = FolderOfPath(target);
      // Files of one folder come together: its path is made once.
      bool fileOk = folder == madeFolder || CreateFolderPath(folder.empty() ? "/" : folder);
      if (fileOk) madeFolder = folder;
      fileOk = fileOk && CopyOneFile(e, target);
      if (fileOk) {
        OnProgressText("Copy successful");
        if (m_bStampTime) {
          struct timespec times[2] = {{m_startTime, 0}, {m_startTime, 0}};
          ::utimensat(AT_FDCWD, target.c_str(), times, 0);
        }
      } else {
        OnProgressText("Copy failed");
        ok = false;
        m_strErrorPath += "," + e.m_strPath;
        if (!m_bContinueOnError) break;
      }
      if (Aborted()) {
        ok = false;
        break;
      }
    }
  }
  if (!m_strErrorPath.empty() && m_strErrorPath[0] == ',') m_strErrorPath.erase(0, 1);
  if (m_pProgress) SetJobGaugePos(m_pProgress, 100);
  PumpOneMessage();
  return ok;
}

bool CFileCopyJob::CopyOneFile(const CFileEntry& source, const std::string& dest) {
  const std::string& src = source.m_strPath;
  struct stat st;
  if (::stat(src.c_str(), &st) != 0) return false;
  auto skip = [&] {
    m_nTotalBytes -= std::min(m_nTotalBytes, source.m_nSize);
    return true;
  };
  if (!m_bIncludeHiddenSystem && IsHiddenOrSystem(src)) return skip();
  struct stat dst;
  const bool exists = ::lstat(dest.c_str(), &dst) == 0;
  if (exists) {
    if (!m_bOverwrite) return skip();
    if (S_ISDIR(dst.st_mode) || !SetAttributesNormal(dest)) {
      m_nTotalBytes -= std::min(m_nTotalBytes, source.m_nSize);
      return false;
    }
  }
  if (m_pSourceText) SetJobWindowText(m_pSourceText, CompactPathForDisplay(src, m_nPathDisplayLength));
  if (m_pDestText) SetJobWindowText(m_pDestText, CompactPathForDisplay(dest, m_nPathDisplayLength));
  if (!CopyFileData(src, dest, exists)) return false;
  if (m_bMove) {
    if (!SetAttributesNormal(src)) {
      OnProgressText("Failed to set source file attribute to normal durign move");
      return false;
    }
    if (::unlink(src.c_str()) != 0) {
      OnProgressText("Failed to delete file after copy");
      return false;
    }
    RemoveEmptiedFolder(FolderOfPath(src));
  }
  return true;
}

bool CFileCopyJob::CopyFileData(const std::string& source, const std::string& dest, bool replace) {
  struct stat st;
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  if (::fstat(in, &st) != 0) {
    ::close(in);
    return false;
  }
  // A file that is replaced gets its data in a temporary file beside it, renamed over it only
  // when complete: a failed or aborted copy leaves the old file as it was. A new file is
  // written in place and removed again when the copy fails. Either way no partial file stays.
  std::string tmpl = replace ? dest + ".kwcopy-XXXXXX" : dest;
  const int out = replace ? ::mkstemp(tmpl.data())
                          : ::open(dest.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (out < 0) {
    ::close(in);
    return false;
  }
  // The kernel copies the data itself where it can (no round trip through this process, as a
  // plain copy does); otherwise blocks are read and written. Either way progress and Cancel
  // are seen after every block.
  constexpr size_t kBlockSize = 1u << 20;
  std::vector<char> buffer;
  bool kernelCopy = true, complete = false, failed = false;
  uint64_t fileBytes = 0;
  for (;;) {
    ssize_t n = 0;
    if (kernelCopy) {
      n = ::copy_file_range(in, nullptr, out, nullptr, kBlockSize, 0);
      // Unsupported here, or a file system that reports no data this way: read and write.
      if (n < 0 || (n == 0 && fileBytes == 0 && st.st_size > 0)) {
        if (n == 0 || errno != EINTR) kernelCopy = false;
        continue;
      }
    } else {
      if (buffer.empty())
        buffer.resize(std::min<size_t>(kBlockSize, size_t(std::max<off_t>(st.st_size, 8192))));
      n = ::read(in, buffer.data(), buffer.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        failed = true;
        break;
      }
      if (n > 0 && !WriteAll(out, buffer.data(), size_t(n))) {
        failed = true;
        break;
      }
    }
    if (n == 0) {
      complete = true;
      break;
    }
    fileBytes += uint64_t(n);
    m_nBytesCopied += uint64_t(n);
    if (m_pProgress)
      SetJobGaugePos(m_pProgress, m_nTotalBytes ? int(m_nBytesCopied * 100 / m_nTotalBytes) : 0);
    PumpOneMessage();
    if (Aborted()) break;
  }
  ::close(in);
  if (complete && !failed) {
    ::fchmod(out, st.st_mode & 07777);
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out, times);
  }
  if (::close(out) != 0) failed = true;
  if (complete && !failed && (!replace || ::rename(tmpl.c_str(), dest.c_str()) == 0)) return true;
  ::unlink(tmpl.c_str());
  return false;
}

void CFileCopyJob::RemoveEmptiedFolder(const std::string& folder) {
  if (folder.empty() || EqualNoCase(RemoveTrailingSeparators(folder),
                                    RemoveTrailingSeparators(m_strSourceFolder)))
    return;
  ::rmdir(folder.c_str());  // fails, as it should, while the folder holds anything
}

void CFileCopyJob::PumpOneMessage() {
  IShellServices* shell = GetShellServices();
  if (shell && shell->HasWaitingMessage()) shell->PumpMessage();
}

// ---------------------------------------------------------------------------------------------

bool CFileDeleteJob::CheckSource() {
  const std::string& s = m_strSource;
  const char* fail = nullptr;
  if (s.empty())
    fail = "Source was empty";
  else if (s.size() < 4)
    fail = "Source was less than 4 characters";
  else if (EndsWithSeparator(s))
    fail = "Source ends with a slash";
  else if (!IsAbsolutePath(s))
    fail = "Source did not have drive specifier";
  else if (s.find_first_of("\"<>|") != std::string::npos)
    fail = "Source contains invalid character";
  if (fail) OnProgressText(fail);
  return fail == nullptr;
}

int CFileDeleteJob::CountFiles() const {
  int n = 0;
  for (int i = 0; i < m_fileArray.GetSize(); ++i) n += !CountsAsFolder(m_fileArray.GetAt(i));
  return n;
}

int CFileDeleteJob::Run(int pumpMessages) {
  m_bPumpMessages = pumpMessages;
  m_fileArray.m_bNoPump = !pumpMessages;
  OnProgressText("Start deleting files");
  if (m_pProgress) {
    SetJobGaugeRange(m_pProgress, 100);
    SetJobGaugePos(m_pProgress, 0);
  }
  int rc = 0;
  if (!CheckSource()) {
    OnProgressText("Invalid source");
    m_strErrorPath = m_strSource;
    rc = 1;
  } else {
    const std::string source = StoredToNativePath(m_strSource);
    m_strSourceFolder = FolderOfPath(source);
    const std::string name = NameOfPath(source);
    if (!HasWildcards(name))
      m_fileArray.AddFile(source, 0);
    else
      m_fileArray.AddDirectory(m_strSourceFolder, name, m_bIncludeSubFolders != 0, 0,
                               m_bIncludeSubFolders != 0, nullptr, nullptr);
    if (!DeleteAll()) {
      OnProgressText("Failed to delete one or more files");
      rc = 2;
    }
  }
  OnProgressText("End deleting files");
  return rc;
}

bool CFileDeleteJob::DeleteAll() {
  bool ok = true, stopped = false;
  m_nEntries = m_fileArray.GetSize();
  for (int i = 0; i < m_fileArray.GetSize() && !stopped; ++i) {
    const CFileEntry& e = m_fileArray.GetAt(i);
    if (CountsAsFolder(e)) continue;
    const std::string& path = e.m_strPath;
    OnProgressText(path);
    if (m_pText) SetJobWindowText(m_pText, CompactPathForDisplay(path, m_nPathDisplayLength));
    ++m_nProcessed;
    if (m_pProgress && m_nEntries > 0) SetJobGaugePos(m_pProgress, m_nProcessed * 100 / m_nEntries);
    if (m_bPumpMessages) {
      CFileEntryArray pump;
      pump.PumpMessages();
    }
    if (Aborted()) {
      ok = false;
      stopped = true;
      break;
    }
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) {
      OnProgressText("Delete failed");
      ok = false;
      stopped = true;
      break;
    }
    if (!m_bIncludeHiddenSystem && IsHiddenOrSystem(path)) {
      --m_nEntries;
      continue;
    }
    if (!SetAttributesNormal(path)) {
      ok = false;
      if (!m_bContinueOnError) {
        OnProgressText("Delete failed");
        stopped = true;
        break;
      }
    }
    if (::unlink(path.c_str()) == 0) {
      OnProgressText("Delete successful");
      if (m_bRemoveEmptiedFolders) {
        const std::string folder = FolderOfPath(path);
        if (!EqualNoCase(folder, RemoveTrailingSeparators(m_strSourceFolder)))
          ::rmdir(folder.c_str());
      }
    } else {
      OnProgressText("Delete failed");
      ok = false;
      m_strErrorPath += "," + path;
      if (!m_bContinueOnError) stopped = true;
    }
  }
  if (!stopped) {
    for (int i = 0; i < m_fileArray.GetSize(); ++i) {
      const CFileEntry& e = m_fileArray.GetAt(i);
      if (CountsAsFolder(e) && !e.m_strPath.empty()) RemoveFolderEntry(e.m_strPath);
    }
  }
  if (!m_strErrorPath.empty() && m_strErrorPath[0] == ',') m_strErrorPath.erase(0, 1);
  if (ok) {
    if (m_pProgress) SetJobGaugePos(m_pProgress, 100);
    if (m_pText) SetJobWindowText(m_pText, "Done");
  } else if (m_pText) {
    SetJobWindowText(m_pText, "Error");
  }
  return ok;
}

void CFileDeleteJob::RemoveFolderEntry(const std::string& folder) {
  ::rmdir(folder.c_str());
  const std::string stop = RemoveTrailingSeparators(m_strSourceFolder);
  std::string parent = FolderOfPath(RemoveTrailingSeparators(folder));
  while (!parent.empty() && parent.size() > stop.size() && !EqualNoCase(parent, stop)) {
    ::rmdir(parent.c_str());
    parent = FolderOfPath(parent);
  }
}
