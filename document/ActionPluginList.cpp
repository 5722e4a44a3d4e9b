/*
 * Scan lists the .lmd files below a folder, and FindByPath matches a project's relative path
 * against that list. An entry stores paths only; each text or help request loads the library,
 * looks up one export and calls it while the library is still in scope. The list owns its entries,
 * so pointers from FindByPath end with the next Scan or RemoveAll.
 */
#include "document/ActionPluginList.h"

#include <cctype>
#include <filesystem>

#include "foundation/FileEntry.h"
#include "foundation/Paths.h"
#include "platform/plugin/Library.h"
#include "plugins/sdk/QXPluginObject.h"

namespace {

// Stored form in lower case; "" when a part is "." or "..".
std::string PathKey(const std::string& path) {
  std::string key, part;
  // The added separator closes the last part, which would otherwise never reach the key. Empty
  // parts are dropped, so Sub\\A.LMD becomes sub\a.lmd.
  const std::string text = NativeToStoredPath(path) + "\\";
  for (char c : text) {
    if (c != '\\') {
      part += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      continue;
    }
    // An empty key means refusal: FindByPath stops on it before comparing, so it cannot match an
    // entry.
    if (part == "." || part == "..") return {};
    if (!part.empty()) key += (key.empty() ? "" : "\\") + part;
    part.clear();
  }
  return key;
}

}  // namespace

void CActionPluginList::Scan(const std::string& folder) {
  // Clearing comes first, so an early return leaves an empty list and not the previous folder's
  // plug-ins.
  m_plugins.clear();
  m_folder = RemoveTrailingSeparators(StoredToNativePath(folder));
  std::error_code ec;
  if (m_folder.empty() || !std::filesystem::is_directory(m_folder, ec)) return;
  CFileEntryArray found;
  found.m_bNoPump = 1;  // runs while the document is built
  found.AddDirectory(m_folder + "/", "*.lmd", true, 0, false, nullptr, nullptr);
  for (int i = 0; i < found.GetSize(); ++i) {
    auto plugin = std::make_unique<CActionPlugin>();
    if (plugin->Init(found.GetAt(i).GetFilePath(), m_folder)) m_plugins.push_back(std::move(plugin));
  }
}

int CActionPluginList::RemoveAll() {
  m_plugins.clear();
  return 0;
}

const CActionPlugin* CActionPluginList::FindByPath(const std::string& relativePath) const {
  if (IsAbsolutePath(relativePath)) return nullptr;
  const std::string wanted = PathKey(relativePath);
  if (wanted.empty()) return nullptr;
  for (const auto& plugin : m_plugins)
    if (PathKey(plugin->RelativePath) == wanted) return plugin.get();
  return nullptr;
}

bool CActionPlugin::Init(const std::string& fullPath, const std::string& pluginFolder) {
  std::error_code ec;
  if (!std::filesystem::exists(fullPath, ec)) return false;
  const std::string folder = RemoveTrailingSeparators(pluginFolder);
  // A sibling folder whose name merely starts with the plug-in folder's is not below it.
  if (folder.empty() || fullPath.size() <= folder.size() + 1 ||
      fullPath.compare(0, folder.size(), folder) != 0 || !IsPathSeparator(fullPath[folder.size()]))
    return false;
  // The cut keeps the leading separator, which the trimming below removes: with the folder /p, the
  // file /p/Sub/A.lmd is stored as Sub\A.lmd.
  std::string relative = NativeToStoredPath(fullPath.substr(folder.size()));
  const auto first = relative.find_first_not_of('\\');
  const auto last = relative.find_last_not_of('\\');
  if (first == std::string::npos) return false;
  FullPath = fullPath;
  RelativePath = relative.substr(first, last - first + 1);
  return true;
}

std::string CActionPlugin::QueryText(const char* exportName, int32_t firstSize) const {
  platform::Library library;
  if (!library.Load(FullPath)) return {};
  auto fn = library.GetFunction<PluginTextFn>(exportName);
  if (!fn) return {};
  // The function pointer leads into the loaded library, so the query has to finish and hand back
  // its own string before the library variable goes out of scope.
  return PluginSizeProtocol::Query(firstSize, [fn](char* buf, int32_t* size) { return fn(buf, size); });
}

std::string CActionPlugin::GetPluginName() const {
  return QueryText(PluginExport::kGetPluginName, 100);
}
std::string CActionPlugin::GetPluginVersion() const {
  return QueryText(PluginExport::kGetPluginVersion, 100);
}
std::string CActionPlugin::GetAuthorInfo() const {
  // Author details and action XML start with a larger buffer than name and version, since they are
  // longer texts.
  return QueryText(PluginExport::kGetAuthorInfo, 10000);
}
std::string CActionPlugin::GetPluginActionXml() const {
  return QueryText(PluginExport::kGetPluginActionXml, 10000);
}

uint8_t CActionPlugin::ShowHelpForPlugin(wxWindow* mainWindow) const {
  // This is the folder of the library itself, which may be a sub-folder of the one scanned.
  const std::string folder = RemoveTrailingSeparators(FolderOfPath(FullPath));
  platform::Library library;
  if (!library.Load(FullPath)) return 0;
  auto fn = library.GetFunction<PluginShowHelpForPluginFn>(PluginExport::kShowHelpForPlugin);
  return fn ? fn(folder.c_str(), mainWindow) : 0;
}

uint8_t CActionPlugin::ShowHelpForAction(const std::string& actionName,
                                         wxWindow* mainWindow) const {
  const std::string folder = RemoveTrailingSeparators(FolderOfPath(FullPath));
  platform::Library library;
  if (!library.Load(FullPath)) return 0;
  auto fn = library.GetFunction<PluginShowHelpForActionFn>(PluginExport::kShowHelpForAction);
  return fn ? fn(actionName.c_str(), folder.c_str(), mainWindow) : 0;
}
