#pragma once
// The rules of the File Layout window's lists that need no window: their size and date texts,
// the protected paths (the project's resource folders keep their names and places), where a
// drop lands, and the folder listing itself, which these lists read on the window's thread.
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "resources/ShellListModel.h"

// Size column: whole kilobytes rounded up, with thousands separators ("0 KB" for an empty
// file, "1 KB" up to 1024 bytes); "0 bytes" for a folder.
std::string LayoutSizeText(uint64_t bytes, bool folder);
// Modified column: local time "%m/%d/%y %I:%M %p"; empty for 0.
std::string LayoutTimeText(std::time_t time);

// Whether path is one of the protected paths (trailing separators ignored).
bool IsProtectedPath(const std::vector<std::string>& protectedPaths, const std::string& path);
// Protected paths lose rename, delete and move: true when every path may be changed.
bool MayChangeAll(const std::vector<std::string>& protectedPaths,
                  const std::vector<std::string>& paths);

// The folder a drop lands in: the highlighted row when it is an existing folder, else the
// folder shown. Empty when that does not exist: the drop is refused.
std::string LayoutDropDestination(const std::string& currentFolder,
                                  const std::string& highlightedPath);

// The folder's entries (not following links out), folders first, each group by name; files
// only when withFiles. Empty for a folder that cannot be read.
std::vector<std::unique_ptr<CShellListRecord>> ListLayoutFolder(const std::string& folder,
                                                                bool withFiles);
