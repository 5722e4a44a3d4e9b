/*
 * Opens, reads and copies regular files. OpenRegularFile is the single gate for sources: it opens
 * the name, checks the type on the descriptor and hands back a blocking one, and the stream,
 * check, read and copy functions build on it. The read and copy functions keep theirs in a
 * CFileDescriptor, so an early return closes it. The openers give -1 or null with the reason in
 * errno, while check, read and copy return 0 or the errno value itself.
 */
#include "platform/file/ReadFile.h"

#include <cerrno>
#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The buffer starts one byte larger than the reported size, so a 100-byte file is read into 101
// bytes and the next read finds the end without growing it. A file that reports size 0 but holds
// data still works, as the buffer doubles when full.
template <typename Buffer>
int ReadAll(const std::string& path, Buffer& out, std::uint64_t maxBytes) {
  out.clear();
  CFileDescriptor fd(OpenRegularFile(path));
  if (!fd.IsOpen()) return errno ? errno : EIO;
  struct stat st;
  if (::fstat(fd.Get(), &st) != 0) return errno;
  if (std::uint64_t(st.st_size) > maxBytes) return EFBIG;
  // The size may change under the reader: what is there when the end is reached counts.
  out.resize(std::size_t(st.st_size) + 1);
  std::size_t done = 0;
  for (;;) {
    if (done == out.size()) {
      // Growth stops at maxBytes + 1: the one extra byte is enough to tell a file that is too
      // large from one that just fits.
      if (done > maxBytes) break;
      out.resize(std::size_t(std::min<std::uint64_t>(maxBytes + 1, out.size() * 2)));
    }
    const ssize_t n =
        ::read(fd.Get(), reinterpret_cast<char*>(out.data()) + done, out.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      out.clear();
      return error;
    }
    if (n == 0) break;
    done += std::size_t(n);
  }
  if (done > maxBytes) {
    out.clear();
    return EFBIG;
  }
  out.resize(done);
  return 0;
}

}  // namespace

int NotRegularFileError(unsigned mode) { return S_ISDIR(mode) ? EISDIR : ENXIO; }

int OpenRegularFile(const std::string& path) {
  if (path.empty()) {
    errno = ENOENT;
    return -1;
  }
  // Without O_NONBLOCK the open of a FIFO waits for a writer, and a device may wait for its
  // medium; a regular file reads the same either way.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat st;
  int error = 0;
  if (::fstat(fd, &st) != 0)
    error = errno;
  else if (!S_ISREG(st.st_mode))
    error = NotRegularFileError(st.st_mode);
  // close() may overwrite errno, so the reason is kept aside and put back after it.
  if (error) {
    ::close(fd);
    errno = error;
    return -1;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags != -1) (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

std::FILE* OpenRegularFileStream(const std::string& path) {
  const int fd = OpenRegularFile(path);
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, "rb");
  if (!f) {
    const int error = errno;
    ::close(fd);
    errno = error;
  }
  return f;
}

int CheckRegularFile(const std::string& path) {
  const int fd = OpenRegularFile(path);
  if (fd < 0) return errno ? errno : EIO;
  ::close(fd);
  return 0;
}

// Works only while the descriptor stays open in this process; descriptor 7 gives /proc/self/fd/7.
std::string DescriptorPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

int ReadRegularFile(const std::string& path, std::vector<std::uint8_t>& out,
                    std::uint64_t maxBytes) {
  return ReadAll(path, out, maxBytes);
}

int ReadRegularFile(const std::string& path, std::string& out, std::uint64_t maxBytes) {
  return ReadAll(path, out, maxBytes);
}

int CopyRegularFile(const std::string& source, const std::string& target, bool overwrite) {
  CFileDescriptor in(OpenRegularFile(source));
  if (!in.IsOpen()) return errno ? errno : EIO;
  struct stat st;
  if (::fstat(in.Get(), &st) != 0) return errno;
  bool made = true;
  // O_EXCL tells a target made here from one that existed, which decides below whether a failed
  // copy may remove it.
  int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
  if (fd < 0 && errno == EEXIST && overwrite) {
    made = false;
    // O_TRUNC is left out because the target must first be shown to be another file than the
    // source.
    fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
  }
  if (fd < 0) return errno;
  CFileDescriptor out(fd);
  if (!made) {
    // A file copied onto itself would be emptied first.
    struct stat existing;
    if (::fstat(out.Get(), &existing) != 0) return errno;
    if (existing.st_dev == st.st_dev && existing.st_ino == st.st_ino) return EEXIST;
    if (::ftruncate(out.Get(), 0) != 0) return errno;
  }
  int error = 0;
  std::vector<char> buffer(std::size_t(1) << 16);
  for (;;) {
    const ssize_t n = ::read(in.Get(), buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n < 0) error = errno;
      break;
    }
    for (ssize_t done = 0; done < n && !error;) {
      const ssize_t w = ::write(out.Get(), buffer.data() + done, std::size_t(n - done));
      if (w < 0 && errno != EINTR) error = errno;
      if (w > 0) done += w;
    }
    if (error) break;
  }
  // close() can report a write error that was held back until now. Release keeps the destructor
  // from closing the same number twice.
  if (::close(out.Release()) != 0 && !error) error = errno;
  if (error && made) ::unlink(target.c_str());
  return error;
}

CFileDescriptor::~CFileDescriptor() {
  if (m_fd >= 0) ::close(m_fd);
}

int CFileDescriptor::Release() {
  const int fd = m_fd;
  m_fd = -1;
  return fd;
}

}  // namespace platform
