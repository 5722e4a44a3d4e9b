/*
 * Formats list cells, guards protected paths, picks the folder a drop lands in and reads one
 * folder into records, all without a window. Path comparison goes through Trimmed, and
 * MayChangeAll rests on IsProtectedPath, so both treat a trailing slash alike. Nothing is cached:
 * a listing or a drop check reads the disk again on every call. File system errors show up as a
 * shorter or empty result.
 */
#include "resources/toolkit/LayoutShellModel.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Stops at one character so that the root "/" stays itself.
std::string Trimmed(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string WithSeparators(uint64_t n) {
  // For 1234567 the commas go in before the digits at 1 and 4, where six and three digits remain:
  // "1,234,567".
  std::string digits = std::to_string(n), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

}  // namespace

std::string LayoutSizeText(uint64_t bytes, bool folder) {
  if (folder) return "0 bytes";
  // Dividing first and adding one for a remainder cannot overflow, as adding 1023 to a huge size
  // could: 1536 gives 1 + 1, "2 KB".
  return WithSeparators(bytes / 1024 + (bytes % 1024 ? 1 : 0)) + " KB";
}

std::string LayoutTimeText(std::time_t time) {
  if (time == 0) return {};
  std::tm local{};
  localtime_r(&time, &local);
  char text[64];
  std::strftime(text, sizeof text, "%m/%d/%y %I:%M %p", &local);
  return text;
}

bool IsProtectedPath(const std::vector<std::string>& protectedPaths, const std::string& path) {
  const std::string p = Trimmed(path);
  return std::any_of(protectedPaths.begin(), protectedPaths.end(),
                     [&](const std::string& q) { return Trimmed(q) == p; });
}

bool MayChangeAll(const std::vector<std::string>& protectedPaths,
                  const std::vector<std::string>& paths) {
  return std::none_of(paths.begin(), paths.end(), [&](const std::string& p) {
    return IsProtectedPath(protectedPaths, p);
  });
}

std::string LayoutDropDestination(const std::string& currentFolder,
                                  const std::string& highlightedPath) {
  std::error_code ec;
  if (!highlightedPath.empty() && fs::is_directory(highlightedPath, ec)) return highlightedPath;
  if (!currentFolder.empty() && fs::is_directory(currentFolder, ec)) return currentFolder;
  return {};
}

std::vector<std::unique_ptr<CShellListRecord>> ListLayoutFolder(const std::string& folder,
                                                                bool withFiles) {
  std::vector<std::unique_ptr<CShellListRecord>> records;
  std::error_code ec;
  for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    struct stat st {};
    // stat reads a link's target, so a link to a folder is listed as a folder; an entry it fails
    // on, such as a dangling link, is left out.
    if (::stat(p.c_str(), &st) != 0) continue;
    const bool isFolder = S_ISDIR(st.st_mode);
    if (!isFolder && !withFiles) continue;
    auto r = std::make_unique<CShellListRecord>();
    r->m_strPath = p.string();
    r->m_strName = p.filename().string();
    r->m_bFolder = isFolder;
    r->m_bCanRename = true;
    r->m_nSize = isFolder ? 0 : uint64_t(st.st_size);
    r->m_tModified = st.st_mtime;
    records.push_back(std::move(r));
  }
  std::sort(records.begin(), records.end(), [](const auto& a, const auto& b) {
    if (a->m_bFolder != b->m_bFolder) return a->m_bFolder;
    return a->m_strName < b->m_strName;
  });
  return records;
}
