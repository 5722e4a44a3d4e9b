#pragma once
// A temporary plug-in folder that the tests fill with copies of the fixture libraries.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace kwtest {

class PluginFolder {
 public:
  explicit PluginFolder(const std::string& tag)
      : m_root(std::filesystem::temp_directory_path() /
               ("kw_plugins_" + tag + "_" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(m_root);
    std::filesystem::create_directories(m_root);
  }
  ~PluginFolder() { std::filesystem::remove_all(m_root); }

  // Copies a library to the relative path (forward slashes), creating its folders.
  std::string Add(const std::string& relative, const std::string& library) {
    const auto target = m_root / relative;
    std::filesystem::create_directories(target.parent_path());
    std::filesystem::copy_file(library, target, std::filesystem::copy_options::overwrite_existing);
    return target.string();
  }
  std::string Write(const std::string& relative, const std::string& bytes) {
    const auto target = m_root / relative;
    std::filesystem::create_directories(target.parent_path());
    std::ofstream(target, std::ios::binary) << bytes;
    return target.string();
  }
  std::string Path() const { return m_root.string(); }
  std::string Path(const std::string& relative) const { return (m_root / relative).string(); }

 private:
  std::filesystem::path m_root;
};

}  // namespace kwtest
