#pragma once
// What the desktop knows about a file by its name (GIO's shared MIME database) and its trash.
// Both are safe to call from worker threads.
#include <string>
#include <vector>

namespace platform::shell {

struct FileType {
  std::string contentType;             // "image/png"; "inode/directory" for folders
  std::string description;             // "PNG image"
  std::vector<std::string> iconNames;  // theme icon names, most specific first
};

// Looks the type up from the name alone (no file is read), so that a whole folder is typed
// quickly; folders are "inode/directory".
FileType LookupFileType(const std::string& fileName, bool isFolder);

// Moves a file or folder to the user's trash; false with the desktop's reason in error.
[[nodiscard]] bool MoveToTrash(const std::string& path, std::string* error);

}  // namespace platform::shell
