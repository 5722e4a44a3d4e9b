/*
 * Works out, without a window, what the file picker shows and accepts: its tabs, title, patterns,
 * profile entry names, start folder, and the reading of selected or typed paths. The functions
 * stand alone and keep no state between calls. Those that judge a path ask the disk through the
 * error_code overloads, so a path that cannot be read yields an answer instead of a filesystem
 * exception.
 */
#include "resources/pickers/SelectFileModel.h"

#include <cstdlib>
#include <filesystem>

namespace {

// The part of folder below base, with its leading separator; false when folder is neither
// base nor inside it (whole components compare: /g/Imagesx is not inside /g/Images).
bool BelowBase(const std::string& folder, const std::string& base, std::string* rest) {
  if (base.empty() || folder.compare(0, base.size(), base) != 0) return false;
  if (folder.size() > base.size() && folder[base.size()] != '/' && base.back() != '/')
    return false;
  *rest = folder.substr(base.size());
  return true;
}

}  // namespace

std::vector<SelectFileTab> SelectFileTabs(bool hideGallery) {
  if (hideGallery) return {SelectFileTab::System, SelectFileTab::Project};
  return {SelectFileTab::Gallery, SelectFileTab::System, SelectFileTab::Project};
}

int SelectFileStartTab(int stored, int tabCount) {
  // An index of 2, stored while the Gallery was shown, is out of range when there are two tabs, so
  // the dialog starts at 0.
  return stored >= 0 && stored < tabCount ? stored : 0;
}

std::string SelectFileTitle(SelectFileTab tab, const std::string& folder,
                            const std::string& galleryBase, const std::string& projectBase) {
  if (folder.empty()) return "Select File";
  std::string shown = folder, rest;
  // With the base /g/Images, the folder /g/Images/Cars gives "Gallery/Cars" and the base itself
  // gives "Gallery". When BelowBase fails, shown still holds the whole folder.
  if (tab == SelectFileTab::Gallery && BelowBase(folder, galleryBase, &rest))
    shown = "Gallery" + rest;
  else if (tab == SelectFileTab::Project && BelowBase(folder, projectBase, &rest))
    shown = "CD_ROOT" + rest;
  return "Select File - " + shown;
}

std::vector<std::string> SelectFilePatterns(const std::vector<std::string>& typePatterns,
                                            const std::vector<std::string>& extra) {
  std::vector<std::string> patterns;
  for (const auto* list : {&typePatterns, &extra})
    for (const std::string& p : *list) patterns.push_back(p == "*.*" ? "*" : p);
  if (patterns.empty()) patterns.push_back("*");
  return patterns;
}

std::string SelectFileGalleryEntry(const std::string& type, const std::string& subFolder) {
  return subFolder.empty() ? type : type + "-" + subFolder;
}

std::string SelectFileSubFolder(const std::string& parent, const std::string& subFolder) {
  std::string folder = parent;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return subFolder.empty() ? folder : folder + "/" + subFolder;
}

SelectFileCheck CheckSelectedFiles(const std::vector<std::string>& selected, bool multiple,
                                   std::vector<std::string>* files) {
  files->clear();
  std::error_code ec;
  // Folders are dropped before counting, so one file selected together with two folders is
  // accepted even without multiple selection. On TooMany the list stays filled.
  for (const std::string& path : selected)
    if (!path.empty() && !std::filesystem::is_directory(path, ec)) files->push_back(path);
  if (files->empty()) return SelectFileCheck::NothingSelected;
  if (files->size() > 1 && !multiple) return SelectFileCheck::TooMany;
  return SelectFileCheck::Accepted;
}

std::string JoinSelectedPaths(const std::vector<std::string>& paths) {
  std::string joined;
  for (const std::string& p : paths) {
    if (!joined.empty()) joined += '|';
    joined += p;
  }
  while (!joined.empty() && joined.back() == '|') joined.pop_back();
  return joined;
}

TypedPathKind ResolveTypedPath(const std::string& typed, const std::string& listFolder,
                               std::string* path) {
  path->clear();
  const auto first = typed.find_first_not_of(" \t");
  if (first == std::string::npos) return TypedPathKind::Empty;
  std::string text = typed.substr(first, typed.find_last_not_of(" \t") - first + 1);
  // Only a lone "~" or a leading "~/" is expanded; a name such as "~old" stays an ordinary
  // relative path.
  if (text == "~" || text.rfind("~/", 0) == 0) {
    const char* home = std::getenv("HOME");
    text = std::string(home ? home : "") + text.substr(1);
  }
  std::filesystem::path p(text);
  // The Computer root has an empty folder, so "/" stands in for it. From /g/Images, "../b" becomes
  // /g/b; the ".." is resolved in the text alone, without following links.
  if (p.is_relative()) p = std::filesystem::path(listFolder.empty() ? "/" : listFolder) / p;
  *path = p.lexically_normal().string();
  while (path->size() > 1 && path->back() == '/') path->pop_back();
  std::error_code ec;
  // Folders must be tested first, because exists() is true for them as well.
  if (std::filesystem::is_directory(*path, ec)) return TypedPathKind::Folder;
  if (std::filesystem::exists(*path, ec)) return TypedPathKind::File;
  return TypedPathKind::Missing;
}

std::string SelectFileSystemStart(const std::string& typeFolder, const std::string& lastFolder,
                                  const std::string& home) {
  std::error_code ec;
  // The order of this list is the order of preference; when no candidate is a folder on disk the
  // result is empty.
  for (const std::string* folder : {&typeFolder, &lastFolder, &home})
    if (!folder->empty() && std::filesystem::is_directory(*folder, ec)) return *folder;
  return {};
}
