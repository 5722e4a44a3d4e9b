#pragma once
// The one way the program opens a file from outside (media, project files, copies, archives):
// a name that is no regular file (a folder, a FIFO, a socket, a device) is refused before
// anything waits on it. The name is opened without blocking and its type checked on the
// descriptor opened, so a FIFO without a writer never holds the caller and nothing swapped in
// between the check and the read gets through.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace platform {

// What a refused name gives as errno: EISDIR for a folder, ENXIO (what the system itself says
// for a socket) for a FIFO, a socket or a device.
int NotRegularFileError(unsigned mode);

// A descriptor open for reading (close-on-exec, blocking reads), or -1 with errno set: the
// system's reason, or NotRegularFileError's for a name that is not a regular file. Links are
// followed, as any open does.
[[nodiscard]] int OpenRegularFile(const std::string& path);

// The same as a stdio stream ("rb"), or null with errno set.
[[nodiscard]] std::FILE* OpenRegularFileStream(const std::string& path);

// 0 when the name opens as a regular file, else the errno OpenRegularFile gives.
[[nodiscard]] int CheckRegularFile(const std::string& path);

// A name that reaches the open descriptor's file itself, for a library that opens files by
// name only: whatever is at the original name later, this one leads to the file checked.
std::string DescriptorPath(int fd);

// Reads the whole regular file of at most maxBytes: 0, or an errno (EFBIG when larger).
[[nodiscard]] int ReadRegularFile(const std::string& path, std::vector<std::uint8_t>& out,
                                  std::uint64_t maxBytes);
[[nodiscard]] int ReadRegularFile(const std::string& path, std::string& out,
                                  std::uint64_t maxBytes);

// Copies the whole regular file at source to target, made with the source's permission bits
// (less the umask), or truncated when overwrite is set and it exists: 0, or an errno. A
// target this call made is removed again when the copy fails.
[[nodiscard]] int CopyRegularFile(const std::string& source, const std::string& target,
                                  bool overwrite);

// A descriptor that closes itself.
class CFileDescriptor {
 public:
  CFileDescriptor() = default;
  explicit CFileDescriptor(int fd) : m_fd(fd) {}
  CFileDescriptor(const CFileDescriptor&) = delete;
  CFileDescriptor& operator=(const CFileDescriptor&) = delete;
  ~CFileDescriptor();
  int Get() const { return m_fd; }
  bool IsOpen() const { return m_fd >= 0; }
  // Gives the descriptor up without closing it.
  int Release();

 private:
  int m_fd = -1;
};

}  // namespace platform
