#include "foundation/FileJobs.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <unordered_set>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/gauge.h>
#include <wx/window.h>

#include "foundation/Paths.h"
#include "foundation/SafeReplace.h"
#include "foundation/ShellServices.h"
#include "platform/file/ReadFile.h"

namespace fs = std::filesystem;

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

int PercentOf(uint64_t done, uint64_t total) { return total ? int(done * 100 / total) : 0; }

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
      if ((m_bKeepLinks ? ::lstat(source.c_str(), &st) : ::stat(source.c_str(), &st)) == 0) {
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
      m_fileArray.m_bLinksAsLinks = m_bKeepLinks;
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

int CFileCopyJob::MakeFolder(const std::string& folder) {
  if (m_madeFolders.count(folder)) return 0;
  if (::mkdir(folder.c_str(), 0777) != 0) {
    if (errno != EEXIST) return errno;
    struct stat st;
    if (::lstat(folder.c_str(), &st) != 0) return errno;
    if (S_ISLNK(st.st_mode)) {
      if (::unlink(folder.c_str()) != 0 || ::mkdir(folder.c_str(), 0777) != 0) return errno;
    } else if (!S_ISDIR(st.st_mode)) {
      return ENOTDIR;
    }
  }
  m_madeFolders.insert(folder);
  return 0;
}

int CFileCopyJob::MakeFoldersAbove(const std::string& prefix, const std::string& rel) {
  for (size_t slash = rel.find('/'); slash != std::string::npos; slash = rel.find('/', slash + 1)) {
    if (const int error = MakeFolder(prefix + "/" + rel.substr(0, slash))) return error;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------

struct CFileCopyJob::SFileSettings {
  bool overwrite = false;
  bool includeHiddenSystem = true;
  bool stampTime = false;  // the copies take the start time instead of their sources' times
  std::time_t startTime = 0;
  bool keepLinks = false;
  std::string sourceFolder;  // where a kept link's absolute target counts as inside
};

struct CFileCopyJob::SFileSteps {
  std::function<void()> opened;                // the output is open, its data comes next
  std::function<bool(uint64_t bytes)> copied;  // after every block; false stops the copy
};

struct CFileCopyJob::SFileResult {
  bool ok = false;
  int error = 0;         // the system's error number of a failure; 0 when the copy was stopped
  bool skipped = false;  // nothing was copied: the file's bytes leave the job's total
};

CFileCopyJob::SFileSettings CFileCopyJob::FileSettings() const {
  // A single-file copy never stamps.
  return {m_bOverwrite != 0, m_bIncludeHiddenSystem != 0, m_bStampTime && !m_bDestIsFile,
          m_startTime, m_bKeepLinks != 0, m_strSourceFolder};
}

bool CFileCopyJob::TakeFileResult(const CFileEntry& source, const SFileResult& result) {
  if (result.skipped) m_nTotalBytes -= std::min(m_nTotalBytes, source.m_nSize);
  if (result.error) Fail(result.error);
  return result.ok;
}

void CFileCopyJob::ShowFilePair(const std::string& source, const std::string& dest) {
  if (m_pSourceText)
    SetJobWindowText(m_pSourceText, CompactPathForDisplay(source, m_nPathDisplayLength));
  if (m_pDestText) SetJobWindowText(m_pDestText, CompactPathForDisplay(dest, m_nPathDisplayLength));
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
    // A move, and a copy that stops at its first failure (nothing after it may be copied),
    // go one file after another.
    constexpr unsigned kMaxWorkers = 4;
    const unsigned workers =
        std::min({kMaxWorkers, std::thread::hardware_concurrency(), unsigned(CountFiles())});
    ok = m_bContinueOnError && !m_bMove && workers > 1 ? CopyTreeOnWorkers(prefix, workers)
                                                       : CopyTreeInOrder(prefix);
  }
  if (!m_strErrorPath.empty() && m_strErrorPath[0] == ',') m_strErrorPath.erase(0, 1);
  if (m_pProgress) SetJobGaugePos(m_pProgress, 100);
  PumpOneMessage();
  return ok;
}

bool CFileCopyJob::CopyTreeInOrder(const std::string& prefix) {
  bool ok = true;
  for (int i = 0; i < m_fileArray.GetSize(); ++i) {
    const CFileEntry& e = m_fileArray.GetAt(i);
    const std::string rel = MakeRelativePath(e.m_strPath, m_strSourceFolder);
    const std::string target = prefix + "/" + rel;
    bool fileOk = true;
    if (CountsAsFolder(e)) {
      // Folders come before what they hold, so each one's parent is made already.
      if (const int error = MakeFolder(target)) fileOk = Fail(error);
    } else {
      OnProgressText("Copying \"" + e.m_strPath + "\"");
      const int error = MakeFoldersAbove(prefix, rel);
      fileOk = error ? Fail(error) : CopyOneFile(e, target);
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
  return ok;
}

// The worker threads of a tree copy. The job's thread hands the files out in the list's order
// and takes their ends in that order; a worker copies a file and touches nothing of the job
// but the file's slot, under the lock.
struct CFileCopyJob::SWorkers {
  // An entry of the list from its hand-out to its report.
  struct SSlot {
    const CFileEntry* entry = nullptr;
    std::string target;
    int error = 0;          // its folder, or one above the file, could not be made
    bool onWorker = false;  // a file handed to the workers
    bool opened = false;    // under the lock
    bool done = false;      // under the lock; the result holds the end
    SFileResult result;
  };

  SWorkers(const SFileSettings& fileSettings, uint64_t counted)
      : settings(fileSettings), bytesBefore(counted) {}
  // Every way out of the copy, an exception too, ends the threads.
  ~SWorkers() { Join(true); }

  void Start(unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
      try {
        threads.emplace_back([this] { Work(); });
      } catch (const std::system_error&) {
        break;  // fewer workers; none, and the caller copies in order
      }
    }
  }
  void HandOut(SSlot& slot) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      queue.push_back(&slot);
    }
    work.notify_one();
  }
  // With stopNow a worker leaves its file at the next block, removing what it wrote.
  void Join(bool stopNow) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      closing = true;
      if (stopNow) stop = true;
    }
    work.notify_all();
    for (std::thread& t : threads) t.join();
    threads.clear();
  }
  uint64_t BytesCopied() const { return bytesBefore + bytes.load(std::memory_order_relaxed); }
  void Work();

  const SFileSettings settings;
  const uint64_t bytesBefore;
  // The job's thread adds at the back and removes at the front; the others stay where they are.
  std::deque<SSlot> slots;
  std::mutex mutex;
  std::condition_variable work;     // a file handed out, or the end
  std::condition_variable settled;  // a file opened or done
  std::deque<SSlot*> queue;         // handed out, taken by no worker yet
  bool closing = false;
  std::atomic<bool> stop{false};
  std::atomic<uint64_t> bytes{0};
  std::vector<std::thread> threads;
};

void CFileCopyJob::SWorkers::Work() {
  for (;;) {
    SSlot* slot = nullptr;
    {
      std::unique_lock<std::mutex> lock(mutex);
      work.wait(lock, [&] { return closing || !queue.empty(); });
      if (queue.empty() || stop) return;
      slot = queue.front();
      queue.pop_front();
    }
    const SFileSteps steps{[&] {
                             {
                               std::lock_guard<std::mutex> lock(mutex);
                               slot->opened = true;
                             }
                             settled.notify_one();
                           },
                           [&](uint64_t n) {
                             bytes.fetch_add(n, std::memory_order_relaxed);
                             return !stop.load(std::memory_order_relaxed);
                           }};
    SFileResult result;
    try {
      result = CopyFileTo(*slot->entry, slot->target, settings, steps);
    } catch (const std::bad_alloc&) {
      result.error = ENOMEM;
    }
    {
      std::lock_guard<std::mutex> lock(mutex);
      slot->result = result;
      slot->done = true;
    }
    settled.notify_one();
  }
}

bool CFileCopyJob::CopyTreeOnWorkers(const std::string& prefix, unsigned workerCount) {
  SWorkers workers(FileSettings(), m_nBytesCopied);
  workers.Start(workerCount);
  if (workers.threads.empty()) return CopyTreeInOrder(prefix);
  // How far the hand-out runs ahead of the report: enough to keep the workers busy, little
  // enough that a Cancel finds few files copied beyond the one it stops at.
  constexpr size_t kAheadFiles = 16;
  constexpr uint64_t kAheadBytes = 64u << 20;
  size_t aheadFiles = 0;
  uint64_t aheadBytes = 0;
  bool ok = true;
  const int count = m_fileArray.GetSize();
  for (int i = 0, next = 0; i < count; ++i) {
    // The hand-out makes the folders, so they exist before any file in them goes out.
    for (; next < count &&
           (aheadFiles == 0 || (aheadFiles < kAheadFiles && aheadBytes < kAheadBytes));
         ++next) {
      const CFileEntry& e = m_fileArray.GetAt(next);
      SWorkers::SSlot& slot = workers.slots.emplace_back();
      slot.entry = &e;
      const std::string rel = MakeRelativePath(e.m_strPath, m_strSourceFolder);
      slot.target = prefix + "/" + rel;
      if (CountsAsFolder(e)) {
        slot.error = MakeFolder(slot.target);
      } else if ((slot.error = MakeFoldersAbove(prefix, rel)) == 0) {
        slot.onWorker = true;
        ++aheadFiles;
        aheadBytes += e.m_nSize;
        workers.HandOut(slot);
      }
    }
    const SWorkers::SSlot& slot = workers.slots.front();
    const CFileEntry& e = *slot.entry;
    bool fileOk = true;
    if (CountsAsFolder(e)) {
      if (slot.error) fileOk = Fail(slot.error);
    } else {
      OnProgressText("Copying \"" + e.m_strPath + "\"");
      if (slot.onWorker) {
        fileOk = TakeFileResult(e, AwaitFile(workers));
        --aheadFiles;
        aheadBytes -= e.m_nSize;
      } else {
        fileOk = Fail(slot.error);
      }
      OnProgressText(fileOk ? "Copy successful" : "Copy failed");
    }
    if (!fileOk) {
      ok = false;
      m_strErrorPath += "," + e.m_strPath;
    }
    workers.slots.pop_front();
    // Once the workers are stopped no file is copied any more, should the flag clear again.
    if (Aborted() || workers.stop) {
      ok = false;
      break;
    }
  }
  // After a Cancel the files handed out beyond the last one reported stop where they are.
  workers.Join(true);
  m_nBytesCopied = workers.BytesCopied();
  return ok;
}

CFileCopyJob::SFileResult CFileCopyJob::AwaitFile(SWorkers& workers) {
  constexpr auto kTick = std::chrono::milliseconds(20);
  const SWorkers::SSlot& slot = workers.slots.front();
  bool shown = false;
  for (;;) {
    bool opened = false, done = false;
    {
      std::unique_lock<std::mutex> lock(workers.mutex);
      workers.settled.wait_for(lock, kTick, [&] { return slot.done || (slot.opened && !shown); });
      opened = slot.opened;
      done = slot.done;
    }
    if (opened && !shown) {
      ShowFilePair(slot.entry->m_strPath, slot.target);
      shown = true;
    }
    m_nBytesCopied = workers.BytesCopied();
    if (m_pProgress) SetJobGaugePos(m_pProgress, PercentOf(m_nBytesCopied, m_nTotalBytes));
    PumpOneMessage();
    if (done) return slot.result;
    if (Aborted()) {
      workers.Join(true);
      m_nBytesCopied = workers.BytesCopied();
      // A file no worker had taken yet ends as one stopped before its first block.
      return slot.done ? slot.result : SFileResult{};
    }
  }
}

bool CFileCopyJob::CopyOneFile(const CFileEntry& source, const std::string& dest) {
  const SFileSteps steps{[&] { ShowFilePair(source.m_strPath, dest); },
                         [&](uint64_t bytes) {
                           m_nBytesCopied += bytes;
                           if (m_pProgress)
                             SetJobGaugePos(m_pProgress, PercentOf(m_nBytesCopied, m_nTotalBytes));
                           PumpOneMessage();
                           return !Aborted();
                         }};
  const SFileResult result = CopyFileTo(source, dest, FileSettings(), steps);
  if (!TakeFileResult(source, result)) return false;
  if (m_bMove && !result.skipped) {
    const std::string& src = source.m_strPath;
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

CFileCopyJob::SFileResult CFileCopyJob::CopyFileTo(const CFileEntry& source,
                                                   const std::string& dest,
                                                   const SFileSettings& settings,
                                                   const SFileSteps& steps) {
  const std::string& src = source.m_strPath;
  const SFileResult skipped{true, 0, true};
  auto refused = [](int error) { return SFileResult{false, error, true}; };
  if (source.m_nAttributes == -1 || src.empty()) return {false, ENOENT, false};
  if (!settings.includeHiddenSystem && IsHiddenOrSystem(src)) return skipped;
  if (settings.keepLinks && S_ISLNK(source.m_nMode))
    return CopyLinkTo(source, dest, settings, steps);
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
    if (errno != EEXIST) return refused(errno);
    if (!settings.overwrite) return skipped;
    struct stat dst;
    if (::lstat(dest.c_str(), &dst) == 0 && S_ISDIR(dst.st_mode)) return refused(EISDIR);
    // The replace helper's temporary name, which its clean-up knows should this process die.
    written = safereplace::TemporaryPathFor(dest);
    ::unlink(written.c_str());
    out = ::open(written.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (out < 0) return refused(errno);
  }
  steps.opened();
  const SFileResult data = CopyFileData(source, out, settings, steps);
  if (!data.ok) {
    ::unlink(written.c_str());
    return data;
  }
  if (written != dest && ::rename(written.c_str(), dest.c_str()) != 0) {
    const int error = errno;
    ::unlink(written.c_str());
    return {false, error, false};
  }
  return {true, 0, false};
}

CFileCopyJob::SFileResult CFileCopyJob::CopyFileData(const CFileEntry& source, int out,
                                                     const SFileSettings& settings,
                                                     const SFileSteps& steps) {
  SFileResult result;
  // A FIFO, a socket or a device is refused before anything waits on it.
  const int in = platform::OpenRegularFile(source.m_strPath);
  if (in < 0) {
    result.error = errno;
    ::close(out);
    return result;
  }
  // The kernel copies the data itself where it can; otherwise blocks are read and written.
  // Either way progress and Cancel are seen after every block.
  constexpr size_t kBlockSize = 1u << 20;
  std::vector<char> buffer;
  bool kernelCopy = true, complete = false;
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
        result.error = errno;
        break;
      }
    } else {
      if (buffer.empty())
        buffer.resize(std::min<size_t>(kBlockSize, std::max<size_t>(size_t(source.m_nSize), 8192)));
      n = ::read(in, buffer.data(), buffer.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        result.error = errno;
        break;
      }
      if (n > 0 && !WriteAll(out, buffer.data(), size_t(n))) {
        result.error = errno;
        break;
      }
    }
    if (n == 0) {
      complete = true;
      break;
    }
    fileBytes += uint64_t(n);
    if (!steps.copied(uint64_t(n))) break;
  }
  ::close(in);
  if (complete && !result.error) {
    // The copy keeps the source's times, or takes the job's start time when stamping.
    if (settings.stampTime) {
      const struct timespec stamp[2] = {{settings.startTime, 0}, {settings.startTime, 0}};
      ::futimens(out, stamp);
    } else {
      const struct timespec times[2] = {source.m_tsLastAccess, source.m_tsLastWrite};
      ::futimens(out, times);
    }
  }
  if (::close(out) != 0 && !result.error) result.error = errno;
  result.ok = complete && !result.error;
  return result;
}

CFileCopyJob::SFileResult CFileCopyJob::CopyLinkTo(const CFileEntry& source,
                                                   const std::string& dest,
                                                   const SFileSettings& settings,
                                                   const SFileSteps& steps) {
  const std::string& src = source.m_strPath;
  std::error_code ec;
  fs::path target = fs::read_symlink(src, ec);
  if (ec) return {false, ec.value(), false};
  if (target.is_absolute() && !settings.sourceFolder.empty()) {
    // Into the source by an absolute name: the same place relative to the link.
    const fs::path normal = target.lexically_normal();
    const fs::path linkFolder =
        fs::path(src).parent_path().lexically_relative(settings.sourceFolder);
    for (const fs::path& root :
         {fs::path(settings.sourceFolder), fs::weakly_canonical(settings.sourceFolder, ec)}) {
      const fs::path inside = normal.lexically_relative(root);
      if (root.empty() || inside.empty() || *inside.begin() == "..") continue;
      target = inside.lexically_relative(linkFolder);
      break;
    }
  }
  struct stat dst;
  if (::lstat(dest.c_str(), &dst) == 0) {
    if (!settings.overwrite) return {true, 0, true};
    if (S_ISDIR(dst.st_mode)) return {false, EISDIR, true};
  }
  steps.opened();
  // Made beside and renamed over, so that a link or file at the name is replaced whole.
  const std::string written = safereplace::TemporaryPathFor(dest);
  ::unlink(written.c_str());
  if (::symlink(target.c_str(), written.c_str()) != 0) return {false, errno, false};
  if (::rename(written.c_str(), dest.c_str()) != 0) {
    const int error = errno;
    ::unlink(written.c_str());
    return {false, error, false};
  }
  (void)steps.copied(source.m_nSize);  // nothing is left to stop
  return {true, 0, false};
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

namespace {

// The links below were checked to lead inside and never into a folder that holds them, so
// following them ends.
std::string FindNotRegularBelow(const std::string& folder, const std::string& relative,
                                const std::string& excluded) {
  DIR* d = ::opendir(folder.c_str());
  if (!d) return {};
  std::vector<std::string> names;
  while (dirent* de = ::readdir(d)) {
    const std::string name = de->d_name;
    if (name != "." && name != ".." && (excluded.empty() || !MatchAnyFileMask(name, excluded)))
      names.push_back(name);
  }
  ::closedir(d);
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string path = folder + "/" + name;
    const std::string rel = relative.empty() ? name : relative + "/" + name;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      if (std::string found = FindNotRegularBelow(path, rel, excluded); !found.empty())
        return found;
    } else if (!S_ISREG(st.st_mode)) {
      return "\"" + rel + "\" is no file but a named pipe, a socket or a device, so it cannot be "
             "copied. Remove it from the project folder.";
    }
  }
  return {};
}

}  // namespace

std::string FindUncopyableEntry(const std::string& folder, const std::string& excludedNames) {
  if (std::string link = FindUnlistableLink(folder, excludedNames); !link.empty()) return link;
  return FindNotRegularBelow(RemoveTrailingSeparators(folder), {}, excludedNames);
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
