#pragma once
// Page-transition plug-ins (".tns"): the designer lists them, shows their names and lets each
// edit a page's transition settings in its own dialog; the runtime engine performs them. A
// transition library is never kept: every query loads it, calls one export and frees it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class wxWindow;

class CTransitionPlugin {
 public:
  virtual ~CTransitionPlugin() = default;

  std::string Path;  // full native path of the library
  std::string Name;  // the display name it reported
};

class CTransitionPluginList {
 public:
  static constexpr int32_t kTextBufferSize = 10000;

  CTransitionPluginList() = default;
  virtual ~CTransitionPluginList() { RemoveAll(); }
  CTransitionPluginList(const CTransitionPluginList&) = delete;
  CTransitionPluginList& operator=(const CTransitionPluginList&) = delete;

  // Rebuilds the list from the folder and its sub-folders; a missing folder gives an empty list
  // without a message. A library is listed only when it exports the name, settings and
  // transition functions.
  void Scan(const std::string& folder);
  int RemoveAll();
  // The first entry whose display name equals the name exactly (letter case counts), or null.
  const CTransitionPlugin* FindByName(const std::string& name) const;

  std::size_t GetCount() const { return m_plugins.size(); }
  const CTransitionPlugin& GetAt(std::size_t index) const { return *m_plugins[index]; }

 private:
  std::vector<std::unique_ptr<CTransitionPlugin>> m_plugins;
};

// Texts of a transition library, loaded and freed around the call; "" when it cannot be loaded
// or lacks the export.
std::string GetTransitionPluginName(const std::string& path);
std::string GetTransitionPluginVersion(const std::string& path);
std::string GetTransitionPluginAuthorInfo(const std::string& path);
// Runs the plug-in's own settings dialog over the current settings and returns the new
// settings text; "" when the library cannot be loaded, lacks the export or gives no text.
// The dialog's parent is the main window unless one is given.
std::string GetTransitionSettings(const std::string& path, const std::string& currentSettings,
                                  wxWindow* mainWindow = nullptr);
