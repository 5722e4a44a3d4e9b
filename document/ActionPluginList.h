#pragma once
// The installed action plug-ins (".lmd" files of the action plug-in folder and its
// sub-folders), listed once when the document is constructed. The document looks a project's
// action plug-ins up here when a build collects them and when the action library reads their
// actions; only listed files are ever loaded, and never kept loaded: every operation loads the
// library, calls one export and unloads it again.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class wxWindow;

class CActionPlugin {
 public:
  virtual ~CActionPlugin() = default;

  // Fills the entry from a file below the action plug-in folder (native form, no trailing
  // separator); false, with nothing stored, when the file is missing or lies elsewhere.
  bool Init(const std::string& fullPath, const std::string& pluginFolder);

  // The plug-in's texts through the size protocol; "" when it cannot be loaded, lacks the
  // export or asks twice for a bigger buffer.
  std::string GetPluginName() const;
  std::string GetPluginVersion() const;
  std::string GetAuthorInfo() const;
  std::string GetPluginActionXml() const;
  // The plug-in's help with its folder and the main window; 0 when it shows none.
  uint8_t ShowHelpForPlugin(wxWindow* mainWindow) const;
  uint8_t ShowHelpForAction(const std::string& actionName, wxWindow* mainWindow) const;

  std::string FullPath;      // native path of the library
  std::string RelativePath;  // relative to the action plug-in folder, stored form

 private:
  std::string QueryText(const char* exportName, int32_t firstSize) const;
};

class CActionPluginList {
 public:
  CActionPluginList() = default;
  virtual ~CActionPluginList() = default;
  CActionPluginList(const CActionPluginList&) = delete;
  CActionPluginList& operator=(const CActionPluginList&) = delete;

  // Rebuilds the list; a missing folder gives an empty one.
  virtual void Scan(const std::string& folder);
  int RemoveAll();
  // The plug-in with that relative path (either separator, any letter case); absolute names
  // and ".." parts find nothing.
  virtual const CActionPlugin* FindByPath(const std::string& relativePath) const;

  std::size_t GetCount() const { return m_plugins.size(); }
  const CActionPlugin& GetAt(std::size_t index) const { return *m_plugins[index]; }
  const std::string& GetFolder() const { return m_folder; }

 private:
  std::vector<std::unique_ptr<CActionPlugin>> m_plugins;
  std::string m_folder;
};
