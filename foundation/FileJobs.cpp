#include "foundation/FileJobs.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unordered_set>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/gauge.h>
#include <wx/window.h>

#include "foundation/Paths.h"
#include "foundation/SafeReplace.h"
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

// Native path parts: only '/' separates.
std::string NativeFolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NativeNameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The part of path after folder when folder is its case-insensitive prefix, without leading
// separators.
std::string MakeRelativePath(const std::string& path, const std::string& folder) {
  std::string rel = path;
  if (path.size() >= folder.size() && EqualNoCase(path.substr(0, folder.size()), folder))
    rel = path.substr(folder.size());
  size_t i = 0;
  while (i < rel.size() && rel[i] == '/') ++i;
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

// The copy's own data path: no round trip through this process where the kernel can copy.
bool KernelCopyUnsupported(int error) {
  return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP ||
         error == EBADF || error == EPERM;
}

// Paths are native; the stored form (backslashes between names) that older callers hand is
// still read as such when the path names nothing on disk as it is spelt and that form does.
std::string NativeUnlessStored(const std::string& path) {
  if (path.find('\\') == std::string::npos) return path;
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0) return path;
  const std::string folder = NativeFolderOf(path);
  if (NativeNameOf(path).find('\\') == std::string::npos && IsFolder(folder.empty() ? "/" : folder))
    return path;
  const std::string stored = StoredToNativePath(path);
  const std::string storedFolder = NativeFolderOf(stored);
  return IsAbsolutePath(stored) && IsFolder(storedFolder.empty() ? "/" : storedFolder) ? stored : path;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

// Every character a native name can hold passes: the characters Windows refuses in names are
// ordinary ones here, and projects that hold them publish as they are.
bool CFileCopyJob::CheckSource() {
  const std::string& s = m_strSource;
  const char* fail = nullptr;
  if (s.empty())
    fail = "Source was empty";
  else if (s.size() < 4)
    fail = "Source was less than 4 characters";
  else if (!IsAbsolutePath(s))
    fail = "Source did not have drive specifier";
  else if (s.back() == '/')
    fail = "Source ends with a slash";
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
  else if (!m_bLiteralSource && HasWildcards(NativeNameOf(m_strSource)) && m_bDestIsFile)
    fail = "Source includes wildcards but destination has a file name at the end";
  if (fail) OnProgressText(fail);
  return fail == nullptr;
}

bool CFileCopyJob::CheckDestination() {
  const std::string& native = m_strDestination;
  if (native.empty()) return false;
  if (native.back() == '/') return IsFolder(native);
  struct stat st;
  if (::stat(native.c_str(), &st) == 0) {
    m_bDestIsFile = S_ISDIR(st.st_mode) ? 0 : 1;
    return true;
  }
  const std::string folder = NativeFolderOf(native);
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
  if (!m_bLiteralSource) {
    m_strSource = NativeUnlessStored(m_strSource);
    m_strDestination = NativeUnlessStored(m_strDestination);
  }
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
  const std::string& source = m_strSource;
  m_strSourceFolder = NativeFolderOf(source);
  const std::string name = NativeNameOf(source);
  if (!m_strSourceFolder.empty() && !name.empty()) {
    if (m_bLiteralSource || !HasWildcards(name)) {
      CFileEntry entry;
      CFindData data;
      struct stat st;
      if (::stat(source.c_str(), &st) == 0) {
        data.name = name;
        data.attributes = S_ISDIR(st.st_mode) ? kFileAttrDirectory : kFileAttrNormal;
        data.size = S_ISDIR(st.st_mode) ? 0 : uint64_t(st.st_size);
        data.creationTime = data.writeTime = st.st_mtime;
        data.accessTime = st.st_atime;
        data.mode = st.st_mode;
        data.accessTimeExact = st.st_atim;
        data.writeTimeExact = st.st_mtim;
        entry.CreateFromFindData(data, m_strSourceFolder == "/" ? "/" : m_strSourceFolder + "/", 0);
      }
      m_fileArray.AddEntry(entry, 0);
    } else {
      // A whole tree keeps its empty folders; a mask copies matching files only.
      const bool everything = name == "*" || name == "*.*";
      m_fileArray.AddDirectory(m_strSourceFolder, name, m_bRecurse != 0, 0,
                               m_bRecurse && everything, m_pAbortFlag, nullptr);
    }
  }
  if (CountFiles() == 0) {
    OnProgressText("The source file(s) doesn't exist");
    m_strErrorPath = m_strSource;
    return finish(3);
  }
  return finish(CopyAll() ? 0 : 5);
}

bool CFileCopyJob::Fail(int error) {
  if (m_nErrorCode == 0) m_nErrorCode = error ? error : EIO;
  return false;
}

bool CFileCopyJob::MakeFolder(const std::string& folder) {
  if (m_madeFolders.count(folder)) return true;
  if (::mkdir(folder.c_str(), 0777) != 0) {
    if (errno != EEXIST) return Fail(errno);
    struct stat st;
    if (::lstat(folder.c_str(), &st) != 0) return Fail(errno);
    if (S_ISLNK(st.st_mode)) {
      if (::unlink(folder.c_str()) != 0 || ::mkdir(folder.c_str(), 0777) != 0) return Fail(errno);
    } else if (!S_ISDIR(st.st_mode)) {
      return Fail(ENOTDIR);
    }
  }
  m_madeFolders.insert(folder);
  return true;
}

bool CFileCopyJob::CopyAll() {
  bool ok = true;
  const std::string& dest = m_strDestination;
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
    const std::string base = WithoutTrailingSlashes(dest);
    const std::string prefix = base == "/" ? "" : base;
    m_madeFolders.insert(base);
    for (int i = 0; i < m_fileArray.GetSize(); ++i) {
      const CFileEntry& e = m_fileArray.GetAt(i);
      const std::string rel = MakeRelativePath(e.m_strPath, m_strSourceFolder);
      const std::string target = prefix + "/" + rel;
      bool fileOk = true;
      if (CountsAsFolder(e)) {
        // Folders come before what they hold, so each one's parent is made already.
        fileOk = MakeFolder(target);
      } else {
        OnProgressText("Copying \"" + e.m_strPath + "\"");
        // Without folder entries (a mask), the levels below the destination are made here.
        for (size_t slash = rel.find('/'); fileOk && slash != std::string::npos;
             slash = rel.find('/', slash + 1))
          fileOk = MakeFolder(prefix + "/" + rel.substr(0, slash));
        fileOk = fileOk && CopyOneFile(e, target);
        OnProgressText(fileOk ? "Copy successful" : "Copy failed");
      }
      if (!fileOk) {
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
  auto skip = [&] {
    m_nTotalBytes -= std::min(m_nTotalBytes, source.m_nSize);
    return true;
  };
  if (source.m_nAttributes == -1 || src.empty()) return Fail(ENOENT);
  if (!m_bIncludeHiddenSystem && IsHiddenOrSystem(src)) return skip();
  // The listing's mode, so the copy needs no second look at the source; the user's umask
  // applies as to any new file.
  const mode_t mode = (source.m_nMode & 07777) ? mode_t(source.m_nMode & 07777) : 0666;
  // A new name is written in place and removed again when the copy fails. An existing file,
  // or a link, is replaced only once its successor is whole: the data goes to a temporary
  // beside it that is renamed over it, so the old file stays as it was on any failure and a
  // link's target is never written.
  std::string written = dest;
  int out = ::open(dest.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (out < 0) {
    if (errno != EEXIST) {
      skip();
      return Fail(errno);
    }
    if (!m_bOverwrite) return skip();
    struct stat dst;
    if (::lstat(dest.c_str(), &dst) == 0 && S_ISDIR(dst.st_mode)) {
      skip();
      return Fail(EISDIR);
    }
    // The replace helper's temporary name, which its clean-up knows should this process die.
    written = safereplace::TemporaryPathFor(dest);
    ::unlink(written.c_str());
    out = ::open(written.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (out < 0) {
      skip();
      return Fail(errno);
    }
  }
  if (m_pSourceText) SetJobWindowText(m_pSourceText, CompactPathForDisplay(src, m_nPathDisplayLength));
  if (m_pDestText) SetJobWindowText(m_pDestText, CompactPathForDisplay(dest, m_nPathDisplayLength));
  if (!CopyFileData(source, out)) {
    ::unlink(written.c_str());
    return false;
  }
  if (written != dest && ::rename(written.c_str(), dest.c_str()) != 0) {
    Fail(errno);
    ::unlink(written.c_str());
    return false;
  }
  if (m_bMove) {
    if (!SetAttributesNormal(src)) {
      OnProgressText("Failed to set source file attribute to normal durign move");
      return Fail(errno);
    }
    if (::unlink(src.c_str()) != 0) {
      OnProgressText("Failed to delete file after copy");
      return Fail(errno);
    }
    RemoveEmptiedFolder(NativeFolderOf(src));
  }
  return true;
}

bool CFileCopyJob::CopyFileData(const CFileEntry& source, int out) {
  const int in = ::open(source.m_strPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    Fail(errno);
    ::close(out);
    return false;
  }
  // The kernel copies the data itself where it can; otherwise blocks are read and written.
  // Either way progress and Cancel are seen after every block.
  constexpr size_t kBlockSize = 1u << 20;
  std::vector<char> buffer;
  bool kernelCopy = true, complete = false, failed = false;
  uint64_t fileBytes = 0;
  for (;;) {
    ssize_t n = 0;
    if (kernelCopy) {
      n = ::copy_file_range(in, nullptr, out, nullptr, kBlockSize, 0);
      if (n < 0 && errno == EINTR) continue;
      // Unsupported between these two files, or a file system that reports no data this
      // way (some pseudo files): read and write from where the kernel stopped.
      if ((n < 0 && KernelCopyUnsupported(errno)) || (n == 0 && fileBytes == 0 && source.m_nSize > 0)) {
        kernelCopy = false;
        continue;
      }
      if (n < 0) {
        Fail(errno);
        failed = true;
        break;
      }
    } else {
      if (buffer.empty())
        buffer.resize(std::min<size_t>(kBlockSize, std::max<size_t>(size_t(source.m_nSize), 8192)));
      n = ::read(in, buffer.data(), buffer.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        Fail(errno);
        failed = true;
        break;
      }
      if (n > 0 && !WriteAll(out, buffer.data(), size_t(n))) {
        Fail(errno);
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
    // The copy keeps the source's times, or takes the job's start time when stamping (never
    // in a single-file copy).
    if (m_bStampTime && !m_bDestIsFile) {
      const struct timespec stamp[2] = {{m_startTime, 0}, {m_startTime, 0}};
      ::futimens(out, stamp);
    } else {
      const struct timespec times[2] = {source.m_tsLastAccess, source.m_tsLastWrite};
      ::futimens(out, times);
    }
  }
  if (::close(out) != 0 && !failed) {
    Fail(errno);
    failed = true;
  }
  return complete && !failed;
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
