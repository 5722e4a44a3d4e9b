#pragma once
// The installed action plug-ins (".lmd" files of the action plug-in folder and its
// sub-folders), listed once when the document is constructed. The document looks a project's
// action plug-ins up here when a build collects them; only listed files are ever loaded.
#include <memory>
#include <string>
#include <vector>

class CActionPlugin {
 public:
  virtual ~CActionPlugin() = default;

  std::string FullPath;      // native path of the library
  std::string RelativePath;  // relative to the action plug-in folder, stored form
};

class CActionPluginList {
 public:
  CActionPluginList() = default;
  virtual ~CActionPluginList() = default;
  CActionPluginList(const CActionPluginList&) = delete;
  CActionPluginList& operator=(const CActionPluginList&) = delete;

  // Rebuilds the list; a missing folder gives an empty one.
  virtual void Scan(const std::string& folder);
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
