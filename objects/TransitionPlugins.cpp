/*
 * Finds page-transition libraries and asks them for texts or new settings. Scan loads each
 * candidate, checks its exports, copies its path and name into the list and lets the library go;
 * the free functions later load a library again by path for a single call. No function pointer may
 * outlive the Library object it came from, so results are returned as strings of their own.
 */
#include "objects/TransitionPlugins.h"

#include <sys/stat.h>
#include <wx/app.h>
#include <wx/window.h>

#include "foundation/FileEntry.h"
#include "foundation/Paths.h"
#include "platform/plugin/Library.h"
#include "plugins/sdk/QXPluginObject.h"

namespace {

// Shared by the name, version and author queries, which differ only in the export they ask for.
// The local Library stays loaded until the text has been copied into the result.
std::string QueryText(const std::string& path, const char* exportName) {
  platform::Library library;
  if (!library.Load(StoredToNativePath(path))) return {};
  const auto fn = library.GetFunction<PluginTextFn>(exportName);
  if (!fn) return {};
  return PluginSizeProtocol::Query(CTransitionPluginList::kTextBufferSize,
                                   [fn](char* buf, int32_t* size) { return fn(buf, size); });
}

// Only a GUI application has a main window; a console one is no wxApp.
wxWindow* MainWindow() {
  wxAppConsole* app = wxAppConsole::GetInstance();
  return app && app->IsGUI() ? static_cast<wxApp*>(app)->GetTopWindow() : nullptr;
}

}  // namespace

void CTransitionPluginList::Scan(const std::string& folder) {
  // Clearing first means that every early return leaves an empty list. It also ends the life of
  // all entries handed out by FindByName or GetAt.
  RemoveAll();
  // Trailing separators are removed so that exactly one can be added for the search below.
  const std::string base = RemoveTrailingSeparators(StoredToNativePath(folder));
  struct stat st;
  if (base.empty() || ::stat(base.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
  CFileEntryArray found;
  found.m_bNoPump = 1;  // the document is still being built: nothing may run in between
  found.AddDirectory(base + "/", "*.tns", true, 0, false, nullptr, nullptr);
  for (int i = 0; i < found.GetSize(); ++i) {
    const std::string path = found.GetAt(i).GetFilePath();
    platform::Library library;
    // The path needs no conversion here, as it was built from the already converted folder. A file
    // that does not load is passed over and the scan goes on.
    if (!library.Load(path)) continue;
    // A transition that the designer cannot name or set up, or the engine cannot run, is
    // not offered.
    const auto nameFn = library.GetFunction<PluginTextFn>(PluginExport::kGetPluginName);
    // The settings and transition exports are only looked up, not called; their presence is enough
    // for listing.
    if (!nameFn || !library.GetSymbol(PluginExport::kTransitionGetSettings) ||
        !library.GetSymbol(PluginExport::kTransitionDoPageTransition))
      continue;
    auto plugin = std::make_unique<CTransitionPlugin>();
    plugin->Path = path;
    // The name has to be fetched now, while this pass of the loop still holds the library.
    plugin->Name = PluginSizeProtocol::Query(
        kTextBufferSize, [nameFn](char* buf, int32_t* size) { return nameFn(buf, size); });
    m_plugins.push_back(std::move(plugin));
  }
}

int CTransitionPluginList::RemoveAll() {
  m_plugins.clear();
  return 0;
}

const CTransitionPlugin* CTransitionPluginList::FindByName(const std::string& name) const {
  // Equal names are all kept in the list, in which case the entry scanned first wins. The result
  // belongs to the list and must not be kept across a Scan or RemoveAll.
  for (const auto& plugin : m_plugins)
    if (plugin->Name == name) return plugin.get();
  return nullptr;
}

std::string GetTransitionPluginName(const std::string& path) {
  return QueryText(path, PluginExport::kGetPluginName);
}

std::string GetTransitionPluginVersion(const std::string& path) {
  return QueryText(path, PluginExport::kGetPluginVersion);
}

std::string GetTransitionPluginAuthorInfo(const std::string& path) {
  return QueryText(path, PluginExport::kGetAuthorInfo);
}

std::string GetTransitionSettings(const std::string& path, const std::string& currentSettings,
                                  wxWindow* mainWindow) {
  // Must stay in scope until Query has returned, because the plug-in's dialog runs code from this
  // library.
  platform::Library library;
  if (!library.Load(StoredToNativePath(path))) return {};
  const auto fn =
      library.GetFunction<PluginTransitionGetSettingsFn>(PluginExport::kTransitionGetSettings);
  if (!fn) return {};
  // The parent can still be null, as in a console program or before a main window exists.
  wxWindow* parent = mainWindow ? mainWindow : MainWindow();
  return PluginSizeProtocol::Query(
      CTransitionPluginList::kTextBufferSize,
      [&](char* buf, int32_t* size) { return fn(currentSettings.c_str(), parent, buf, size); });
}
