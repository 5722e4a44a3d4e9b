#pragma once
// The typed resource folders of a project ("CD_Root\Kivra\<type>") or of the gallery
// ("Gallery\<type>"): sorts a file into a folder by its extension, copies it there settling name
// conflicts by the user's preference, and maps between full paths and the stored
// (backslash-separated, base-relative) paths that objects and settings keep.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One resource type of "_res_types.xml": its name is also its folder's name.
class CResourceType {
 public:
  std::string Name;
  // Non-zero: the catch-all type for extensions no type lists.
  int Default = 0;
  // Without the dot, in file order.
  std::vector<std::string> Extensions;
};

class CProjectResourceManager {
 public:
  CProjectResourceManager() = default;
  virtual ~CProjectResourceManager() = default;
  CProjectResourceManager(const CProjectResourceManager&) = delete;
  CProjectResourceManager& operator=(const CProjectResourceManager&) = delete;

  // Opens on a project file, or on "GLOBAL" for the gallery; reads the types and creates the
  // folders.
  [[nodiscard]] bool Open(const std::string& projectFileOrGlobal);
  bool IsOpen() const { return m_opened; }
  bool IsGallery() const;
  std::string GetLastErrorText() const { return m_lastError; }
  // "" for the gallery, "Kivra\\" for a project.
  std::string GetResourceRootPrefix() const;
  // The base folder (native form, no trailing separator).
  const std::string& GetBaseFolder() const { return m_baseFolder; }
  // The full folder of the type, created when missing.
  std::string GetResourceFolderPath(const std::string& typeName);
  // The type of a file by its extension as found on disk; the last default type for others.
  std::string GetResourceTypeForFile(const std::string& path) const;
  // Copies the file into its type's folder (unless it lies there already) and gives its stored
  // relative path.
  [[nodiscard]] bool AddFileToResources(const std::string& source, std::string& relativePath);
  bool IsInResourceFolders(const std::string& path);
  bool GetRelativePath(const std::string& fullPath, std::string& relativePath);
  // The stored relative path of any path below the base folder (it need not exist); always true.
  bool MakeRelativePath(const std::string& fullPath, std::string& relativePath) const;
  // The full native path of a stored relative path; "" for "".
  std::string GetAbsolutePath(const std::string& relativePath) const;
  void GetResourceFolders(std::vector<std::string>* folders) const;
  void GetTypeFilePatterns(const std::string& typeName, std::vector<std::string>* patterns) const;

  const std::vector<std::unique_ptr<CResourceType>>& GetResourceTypes() const { return m_types; }

 private:
  bool LoadResourceTypes();
  [[nodiscard]] bool CreateBaseFolders();
  // The target used, or "" when the copy failed.
  bool AskOverwrite(const std::string& source, std::string& target);
  [[nodiscard]] bool ReplaceIfNewer(const std::string& source, const std::string& target);
  [[nodiscard]] bool CopyResourceFile(const std::string& source, const std::string& target);
  void SetCopyError(const std::string& source, const std::string& target);

  std::string m_baseFolder;
  std::string m_name;
  bool m_opened = false;
  std::vector<std::unique_ptr<CResourceType>> m_types;
  std::string m_lastError;
};

// Same size and the same first 512 KB.
bool FilesAreIdentical(const std::string& first, const std::string& second);
// The path itself when nothing lies there, else "<folder>/<title>_<n>.<ext>" for the first free n.
std::string MakeUniqueFileName(const std::string& path);
// The product version of a file's version resource ("%d.%d.%d.%d"), "" when it has none.
std::string GetFileProductVersion(const std::string& path);
