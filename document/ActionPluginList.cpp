#include "document/ActionPluginList.h"

#include <cctype>
#include <filesystem>

#include "foundation/FileEntry.h"
#include "foundation/Paths.h"

namespace {

// Stored form in lower case; "" when a part is "." or "..".
std::string PathKey(const std::string& path) {
  std::string key, part;
  const std::string text = NativeToStoredPath(path) + "\\";
  for (char c : text) {
    if (c != '\\') {
      part += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      continue;
    }
    if (part == "." || part == "..") return {};
    if (!part.empty()) key += (key.empty() ? "" : "\\") + part;
    part.clear();
  }
  return key;
}

}  // namespace

void CActionPluginList::Scan(const std::string& folder) {
  m_plugins.clear();
  m_folder = RemoveTrailingSeparators(StoredToNativePath(folder));
  std::error_code ec;
  if (m_folder.empty() || !std::filesystem::is_directory(m_folder, ec)) return;
  CFileEntryArray found;
  found.m_bNoPump = 1;  // runs while the document is built
  found.AddDirectory(m_folder + "/", "*.lmd", true, 0, false, nullptr, nullptr);
  const std::string prefix = m_folder + "/";
  for (int i = 0; i < found.GetSize(); ++i) {
    auto plugin = std::make_unique<CActionPlugin>();
    plugin->FullPath = found.GetAt(i).GetFilePath();
    if (plugin->FullPath.compare(0, prefix.size(), prefix) != 0) continue;
    plugin->RelativePath = NativeToStoredPath(plugin->FullPath.substr(prefix.size()));
    m_plugins.push_back(std::move(plugin));
  }
}

const CActionPlugin* CActionPluginList::FindByPath(const std::string& relativePath) const {
  if (IsAbsolutePath(relativePath)) return nullptr;
  const std::string wanted = PathKey(relativePath);
  if (wanted.empty()) return nullptr;
  for (const auto& plugin : m_plugins)
    if (PathKey(plugin->RelativePath) == wanted) return plugin.get();
  return nullptr;
}
