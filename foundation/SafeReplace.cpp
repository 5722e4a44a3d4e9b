#include "foundation/SafeReplace.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>
#include <vector>

#include "foundation/Paths.h"
#include "platform/shell/TemporaryNames.h"

namespace fs = std::filesystem;

namespace safereplace {
namespace {

namespace tmpnames = platform::temporary;

constexpr int kMaxLinkDepth = 40;

FaultHook& Hook() {
  static FaultHook hook;
  return hook;
}

int Fault(Step step, const std::string& path) { return Hook() ? Hook()(step, path) : 0; }

// The mode a file created now gets from open(..., 0666): read once, as umask() can only be
// read by setting it.
mode_t NewFileMode() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0) return mode_t(0666 & ~std::stoul(line.substr(6), nullptr, 8));
  }
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mode_t(0666 & ~mask);
}

int OpenToSync(const std::string& path, bool folder) {
  return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | (folder ? O_DIRECTORY : 0));
}

int SyncOpened(int fd, bool folder) {
  int rc = ::fsync(fd) == 0 ? 0 : errno;
  // Some file systems cannot sync a folder; what they hold is then as safe as it gets.
  if (folder && rc == EINVAL) rc = 0;
  return rc;
}

int SyncPath(const std::string& path, bool folder) {
  const int fd = OpenToSync(path, folder);
  if (fd < 0) return errno;
  const int rc = SyncOpened(fd, folder);
  ::close(fd);
  return rc;
}

void SyncParentFolder(const std::string& path) {
  const std::string parent = FolderOfPath(path);
  (void)SyncPath(parent.empty() ? "." : parent, true);
}

// Flushes every file and folder of a tree that is about to be swapped in, the root last. The
// writes of a batch of files all start before the first flush waits: flushed one after the
// other, each file's writes waited alone for the disk.
int SyncTree(const std::string& root) {
  std::vector<std::pair<std::string, bool>> entries;  // path, is a folder
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::file_status st = it->symlink_status(ec);
    if (ec) break;
    if (fs::is_regular_file(st) || fs::is_directory(st))
      entries.emplace_back(it->path().string(), fs::is_directory(st));
  }
  if (ec) return ec.value();
  entries.emplace_back(root, true);
  constexpr size_t kBatch = 64;
  std::vector<int> fds;
  const auto closeAll = [&fds] {
    for (int fd : fds) ::close(fd);
    fds.clear();
  };
  for (size_t first = 0; first < entries.size(); first += kBatch) {
    const size_t last = std::min(entries.size(), first + kBatch);
    for (size_t i = first; i < last; ++i) {
      const int fd = OpenToSync(entries[i].first, entries[i].second);
      if (fd < 0) {
        const int rc = errno;
        closeAll();
        return rc;
      }
#ifdef SYNC_FILE_RANGE_WRITE
      if (!entries[i].second) (void)::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
      fds.push_back(fd);
    }
    for (size_t i = first; i < last; ++i) {
      if (const int rc = SyncOpened(fds[i - first], entries[i].second)) {
        closeAll();
        return rc;
      }
    }
    closeAll();
  }
  return 0;
}

void RemoveQuietly(const std::string& path) {
  std::error_code ec;
  fs::remove_all(path, ec);
}

}  // namespace

Result Result::Failure(int error) { return Failure(error, ReasonForError(error ? error : EIO)); }

Result Result::Failure(int error, std::string reason) {
  Result r;
  r.error = error ? error : EIO;
  r.reason = std::move(reason);
  return r;
}

std::string ReasonForError(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return "The disk is full.";
    default:
      break;
  }
  // The untranslated text: every other message of the program is English too.
  const char* text = ::strerrordesc_np(error);
  if (!text) return "Error " + std::to_string(error) + ".";
  return std::string(text) + ".";
}

bool IsReadOnlyFile(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  if (S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0) return true;
  return ::access(path.c_str(), W_OK) != 0 && errno != ENOENT;
}

namespace {

// Why an existing file must not be replaced; an empty result lets the replace go on.
Result WriteRefusal(const std::string& path, const struct stat& st) {
  if ((st.st_mode & 0222) == 0) return Result::Failure(EACCES, kReadOnlyReason);
  // An immutable file or a read-only file system says so in its own words.
  if (::access(path.c_str(), W_OK) != 0 && errno != ENOENT)
    return errno == EACCES ? Result::Failure(EACCES, kReadOnlyReason) : Result::Failure(errno);
  return {};
}

}  // namespace

std::string ResolveTarget(const std::string& path) {
  std::string current = path;
  for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
    struct stat st;
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    std::string link(size_t(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(current.c_str(), link.data(), link.size());
    if (n < 0) return current;
    link.resize(size_t(n));
    fs::path next(link);
    if (next.is_relative()) next = fs::path(current).parent_path() / next;
    current = next.lexically_normal().string();
  }
  return current;
}

std::string TemporaryPathFor(const std::string& target) {
  return tmpnames::PathBeside(RemoveTrailingSeparators(target));
}

bool IsTemporaryName(std::string_view name, int* pid) {
  return tmpnames::IsTemporaryName(name, pid);
}

namespace {

// Writes data into a new file at temp; Replace flushes it, once, when its mode is set.
Result WriteNewFile(const std::string& temp, std::string_view data) {
  if (int e = Fault(Step::Create, temp)) return Result::Failure(e);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return Result::Failure(errno);
  int error = Fault(Step::Write, temp);
  for (size_t done = 0; !error && done < data.size();) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : EIO;
      break;
    }
    done += size_t(n);
  }
  if (::close(fd) != 0 && !error && errno != EINTR) error = errno;
  return error ? Result::Failure(error) : Result{};
}

// Copies the whole file at from over the existing file at to (through its descriptor, so the
// file keeps its inode, its other names and its owner), flushed: 0, or an errno.
int CopyInto(const std::string& from, const std::string& to, int flags) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (in < 0) return errno;
  const int out = ::open(to.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | flags, 0600);
  if (out < 0) {
    const int e = errno;
    ::close(in);
    return e;
  }
  int error = 0;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n < 0) error = errno;
      break;
    }
    for (ssize_t done = 0; !error && done < n;) {
      const ssize_t w = ::write(out, buffer + done, size_t(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) error = w < 0 ? errno : EIO;
      else done += w;
    }
    if (error) break;
  }
  if (!error && ::fsync(out) != 0) error = errno;
  if (::close(out) != 0 && !error && errno != EINTR) error = errno;
  ::close(in);
  return error;
}

// A file with other names, or one whose owner a new file could not keep, is written in place,
// as editors do: first a whole backup copy beside it, then the new text into the file itself,
// then the backup goes. Should the file itself fail half way, the backup is put back into it;
// one that could not be put back stays beside it, where a sweep never takes it.
Result WriteInPlace(const std::string& target, const std::string& temp) {
  const std::string backup = tmpnames::PathBeside(target, ".kwbak");
  RemoveQuietly(backup);
  if (int e = CopyInto(target, backup, O_CREAT | O_EXCL)) {
    RemoveQuietly(backup);
    return Result::Failure(e);
  }
  int e = Fault(Step::Write, target);
  if (!e) e = CopyInto(temp, target, O_TRUNC);
  if (e) {
    if (CopyInto(backup, target, O_TRUNC) == 0) RemoveQuietly(backup);
    return Result::Failure(e);
  }
  RemoveQuietly(backup);
  return {};
}

// output: the name is replaced whatever lies there (see ReplaceOutputFile); otherwise the
// author's file (see ReplaceFile). flush: the new file and the folder's entry reach the disk
// before this returns.
Result Replace(const std::string& path,
               const std::function<Result(const std::string& tempPath)>& write, bool output,
               bool flush = true) {
  const std::string native = StoredToNativePath(path);
  const std::string target = output ? native : ResolveTarget(native);
  struct stat old {};
  bool existed = ::stat(target.c_str(), &old) == 0;
  if (output) {
    struct stat link {};
    if (::lstat(target.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
      existed = false;  // what the link leads to is none of the new file's business
  }
  if (existed && S_ISDIR(old.st_mode)) return Result::Failure(EISDIR);
  if (existed && !output)
    if (Result refusal = WriteRefusal(target, old); !refusal) return refusal;

  const std::string temp = TemporaryPathFor(target);
  RemoveQuietly(temp);  // a leftover of a process that had our id before
  Result result = write(temp);
  struct stat made {};
  if (result && (::lstat(temp.c_str(), &made) != 0 || !S_ISREG(made.st_mode)))
    result = Result::Failure(ENOENT);
  bool inPlace = false;
  if (result) {
    if (existed && !output) {
      // The owner first: a change of owner may clear the set-id bits that chmod then restores.
      if ((old.st_uid != made.st_uid || old.st_gid != made.st_gid) &&
          ::chown(temp.c_str(), old.st_uid, old.st_gid) != 0)
        inPlace = true;  // a new file would change the file's owner
      ::chmod(temp.c_str(), old.st_mode & 07777);
      if (old.st_nlink > 1) inPlace = true;  // a rename would split its names
    } else {
      ::chmod(temp.c_str(), NewFileMode());
    }
    if (flush) {
      int e = Fault(Step::Sync, temp);
      if (!e) e = SyncPath(temp, false);
      if (e) result = Result::Failure(e);
    }
  }
  if (result && inPlace) {
    result = WriteInPlace(target, temp);
    RemoveQuietly(temp);
    return result;
  }
  if (result) {
    int e = Fault(Step::Rename, target);
    if (!e && ::rename(temp.c_str(), target.c_str()) != 0) e = errno;
    if (e) result = Result::Failure(e);
  }
  if (!result) {
    RemoveQuietly(temp);
    return result;
  }
  if (flush) SyncParentFolder(target);
  return result;
}

}  // namespace

Result WriteUnflushedFile(const std::string& path, std::string_view data) {
  return Replace(path, [&data](const std::string& temp) { return WriteNewFile(temp, data); },
                 false, false);
}

Result WriteFile(const std::string& path, std::string_view data) {
  return ReplaceFile(path, [&data](const std::string& temp) { return WriteNewFile(temp, data); });
}

Result ReplaceFile(const std::string& path,
                   const std::function<Result(const std::string& tempPath)>& write) {
  return Replace(path, write, false);
}

Result WriteOutputFile(const std::string& path, std::string_view data) {
  return ReplaceOutputFile(path,
                           [&data](const std::string& temp) { return WriteNewFile(temp, data); });
}

Result ReplaceOutputFile(const std::string& path,
                         const std::function<Result(const std::string& tempPath)>& write) {
  return Replace(path, write, true);
}

Result ReplaceFolder(const std::string& path,
                     const std::function<Result(const std::string& newFolder)>& fill) {
  const std::string target = ResolveTarget(RemoveTrailingSeparators(StoredToNativePath(path)));
  struct stat old {};
  const bool existed = ::stat(target.c_str(), &old) == 0;
  if (existed && !S_ISDIR(old.st_mode)) return Result::Failure(ENOTDIR);

  const std::string staged = TemporaryPathFor(target);
  if (!existed) {
    // A new folder may be several levels below the last existing one.
    std::error_code ec;
    const fs::path parent = fs::path(target).parent_path();
    if (!parent.empty() && !fs::is_directory(parent, ec) &&
        (fs::create_directories(parent, ec), ec))
      return Result::Failure(ec.value());
  }
  RemoveQuietly(staged);
  if (int e = Fault(Step::Create, staged)) return Result::Failure(e);
  if (::mkdir(staged.c_str(), 0777) != 0) return Result::Failure(errno);
  const auto fail = [&staged](Result r) {
    RemoveQuietly(staged);
    return r;
  };

  Result result = fill(staged);
  if (!result) return fail(result);
  if (existed) ::chmod(staged.c_str(), old.st_mode & 07777);
  int e = Fault(Step::Sync, staged);
  if (!e) e = SyncTree(staged);
  if (e) return fail(Result::Failure(e));

  if (!existed) {
    if ((e = Fault(Step::Swap, target)) != 0) return fail(Result::Failure(e));
    if (::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0 &&
        (errno != EINVAL || ::rename(staged.c_str(), target.c_str()) != 0))
      return fail(Result::Failure(errno));
    SyncParentFolder(target);
    return result;
  }
  // One atomic exchange where the file system offers it; the old folder then lies at the
  // staging name.
  std::string oldAt = staged;
  e = Fault(Step::Swap, target);
  if (!e && ::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0)
    e = errno;
  if (e) {
    // Without the exchange (vfat, some network file systems) the old folder is moved aside
    // first and moved back should the new one not follow.
    if (e != EINVAL && e != ENOSYS) return fail(Result::Failure(e));
    oldAt = tmpnames::PathBeside(target, tmpnames::kAsideMark);
    RemoveQuietly(oldAt);
    if (::rename(target.c_str(), oldAt.c_str()) != 0) return fail(Result::Failure(errno));
    if (::rename(staged.c_str(), target.c_str()) != 0) {
      const int err = errno;
      (void)::rename(oldAt.c_str(), target.c_str());
      return fail(Result::Failure(err));
    }
  }
  SyncParentFolder(target);
  // Whatever of the old folder cannot go keeps its temporary name for the stale clean-up.
  RemoveQuietly(oldAt);
  return result;
}

int RemoveStaleTemporaries(const std::string& folder) {
  return tmpnames::RemoveStale(StoredToNativePath(folder));
}

void SetFaultHookForTests(FaultHook hook) { Hook() = std::move(hook); }

int StepFault(Step step, const std::string& path) { return Fault(step, path); }

}  // namespace safereplace
