/*
 * Brings outside files into a project's resource folders, or into the shared gallery when opened
 * as "GLOBAL", and translates between full paths and stored paths relative to the base folder.
 * Open comes first: it loads the resource types from an XML file in the install folder, then makes
 * the base folder and the type folders. The other methods work from the m_types and m_baseFolder
 * it leaves. AddFileToResources picks a folder by the file's extension, copies the file or settles
 * a name conflict, and hands back the relative path. Error texts for the user collect in
 * m_lastError.
 */
#include "document/ProjectResourceManager.h"

#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include "document/DocUtils.h"
#include "document/DocumentServices.h"
#include "foundation/Paths.h"
#include "foundation/Validation.h"
#include "foundation/XmlDocument.h"
#include "foundation/XmlValues.h"
#include "platform/file/ReadFile.h"
#include "platform/framework/Prompt.h"
#include "platform/resedit/PeVersion.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kIdentityBlock = 524288;

// Only A to Z are folded, whatever the locale. The bytes of a UTF-8 letter outside ASCII pass
// unchanged, so names that differ in the case of such a letter count as different.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

// A full native path without "." and ".." parts, so that a prefix test means containment.
std::string Normalize(const std::string& path) {
  if (path.empty()) return {};
  std::error_code ec;
  fs::path p = fs::absolute(StoredToNativePath(path), ec);
  // Works on the text alone, without following links: "/p/a/../b" becomes "/p/b". With trailing
  // separators gone, IsBelow can expect the separator right after the folder.
  return RemoveTrailingSeparators(p.lexically_normal().string());
}

// Whether the path lies below the folder: a prefix that ends at a separator.
bool IsBelow(const std::string& path, const std::string& folder, bool ignoreCase) {
  // For the folder "/p/a", "/p/a/x" passes, "/p/ab/x" fails because the character after the prefix
  // is "b", and "/p/a" and "/p/a/" fail because nothing lies below the folder.
  if (folder.empty() || path.size() <= folder.size() + 1 || path[folder.size()] != '/') return false;
  const std::string head = path.substr(0, folder.size());
  return ignoreCase ? EqualNoCase(head, folder) : head == folder;
}

// The path as found on disk (case-insensitively), or "".
std::string OnDisk(const std::string& path) {
  if (path.empty()) return {};
  return FindExistingPathNoCase(StoredToNativePath(path));
}

// The text after the last dot: "a.tar.gz" gives "gz", and a name without a dot or ending in one
// gives "".
std::string ExtensionWithoutDots(const std::string& nativePath) {
  std::string name = NameOfPath(nativePath);
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return {};
  return name.substr(dot + 1);
}

std::string LastWriteText(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  std::tm local{};
  localtime_r(&st.st_mtime, &local);
  char buf[128];
  std::strftime(buf, sizeof buf, "%A, %B %d, %Y, %H:%M:%S", &local);
  return buf;
}

std::string Describe(const std::string& path) {
  std::string version = GetFileProductVersion(path);
  if (version.empty()) version = "Not Available";
  return "File: \"" + path + "\"\nVersion: " + version + ", Last Modified: " + LastWriteText(path);
}

}  // namespace

// A file that cannot be opened or measured counts as different, so AddFileToResources then treats
// the name as a conflict instead of taking the existing file for the new one.
bool FilesAreIdentical(const std::string& first, const std::string& second) {
  std::ifstream a(first, std::ios::binary), b(second, std::ios::binary);
  if (!a || !b) return false;
  std::error_code ec1, ec2;
  const uintmax_t sa = fs::file_size(first, ec1), sb = fs::file_size(second, ec2);
  if (ec1 || ec2 || sa != sb) return false;
  std::vector<char> ba(kIdentityBlock), bb(kIdentityBlock);
  a.read(ba.data(), kIdentityBlock);
  b.read(bb.data(), kIdentityBlock);
  const std::streamsize na = a.gcount(), nb = b.gcount();
  return na == nb && std::equal(ba.begin(), ba.begin() + na, bb.begin());
}

// Returns the path itself while it is free. Otherwise it counts up from 1 until a name is unused:
// with "logo.png" and "logo_1.png" present, the result is "logo_2.png". Nothing is created, so the
// name is free only at the moment of the check.
std::string MakeUniqueFileName(const std::string& path) {
  std::error_code ec;
  if (!fs::exists(path, ec)) return path;
  const std::string folder = RemoveTrailingSeparators(FolderOfPath(path));
  const std::string name = NameOfPath(path);
  const size_t dot = name.rfind('.');
  const std::string title = dot == std::string::npos ? name : name.substr(0, dot);
  std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
  for (int n = 1;; ++n) {
    const std::string candidate = folder + "/" + title + "_" + std::to_string(n) + "." + ext;
    if (!fs::exists(candidate, ec)) return candidate;
  }
}

std::string GetFileProductVersion(const std::string& path) {
  // The fixed product version: a "ProductVersion" string may hold any text.
  const std::optional<platform::resedit::VersionInfo> info =
      platform::resedit::ReadVersionInfo(StoredToNativePath(path));
  // A file without a fixed version gives "", which sends ReplaceIfNewer to the file times and
  // makes Describe show "Not Available".
  if (!info || !info->fixed) return {};
  return platform::resedit::VersionText(info->fixed->productVersionMS,
                                        info->fixed->productVersionLS);
}

bool CProjectResourceManager::IsGallery() const { return EqualNoCase(m_name, "GLOBAL"); }

// In stored form, with a backslash; callers pass it through StoredToNativePath before joining it
// to a native folder. Gallery type folders lie directly in the base folder.
std::string CProjectResourceManager::GetResourceRootPrefix() const {
  return IsGallery() ? std::string() : std::string("Kivra\\");
}

bool CProjectResourceManager::Open(const std::string& projectFileOrGlobal) {
  m_lastError.clear();
  m_name.clear();
  m_opened = false;
  m_types.clear();
  // The gallery has no project file, so only a real project must exist on disk.
  if (!EqualNoCase(projectFileOrGlobal, "GLOBAL") && OnDisk(projectFileOrGlobal).empty()) {
    m_lastError = "Project file " + projectFileOrGlobal + " does not exist.";
    return false;
  }
  // Set before the folders are made, because IsGallery and CreateBaseFolders read it. It stays set
  // when a later step fails; m_opened tells whether opening succeeded.
  m_name = projectFileOrGlobal;
  if (!LoadResourceTypes() || !CreateBaseFolders()) return false;
  m_opened = true;
  return true;
}

bool CProjectResourceManager::LoadResourceTypes() {
  const std::string path = DocServices().GetInstallFolder() + "/Data/_res_types.xml";
  std::error_code ec;
  const std::string found = OnDisk(path);
  if (found.empty()) {
    m_lastError = "Resource types file " + path + " does not exist.";
    return false;
  }
  CXmlDocument doc;
  if (!doc.LoadFromFile(found)) {
    m_lastError = "Failed to load XML file.";
    return false;
  }
  if (!doc.FindElement("ResourceTypes")) {
    m_lastError = "Failed to parse XML file (1).";
    return false;
  }
  while (doc.FindChildElement("Resource")) {
    if (!doc.EnterElement()) break;
    auto type = std::make_unique<CResourceType>();
    const bool named = XmlReadString(doc, "Name", type->Name);
    XmlReadInt(doc, "Default", type->Default);
    // The search for "Extensions" starts again from the first child, wherever the reads before it
    // left the position.
    doc.ResetChildPosition();
    if (doc.FindChildElement("Extensions") && doc.EnterElement()) {
      while (doc.FindChildElement("Ext")) type->Extensions.push_back(doc.GetData());
      doc.LeaveElement();
    }
    doc.LeaveElement();
    // A type without a name is dropped, since its name is also its folder's name. The element is
    // left before this, so the loop goes on with the next "Resource" either way.
    if (named) m_types.push_back(std::move(type));
  }
  return true;
}

bool CProjectResourceManager::CreateBaseFolders() {
  std::error_code ec;
  if (IsGallery()) {
    m_baseFolder = DocServices().GetInstallFolder() + "/Gallery";
  } else {
    const std::string project = OnDisk(m_name);
    // The resources live beside the project file: "/p/demo.x" gets the base folder "/p/CD_Root",
    // and a type "Images" the folder "/p/CD_Root/Kivra/Images".
    m_baseFolder = RemoveTrailingSeparators(FolderOfPath(project)) + "/CD_Root";
  }
  m_baseFolder = Normalize(m_baseFolder);
  fs::create_directories(m_baseFolder, ec);
  // The result is tested instead of the error code, so a folder that was already there is as good
  // as a new one.
  if (!fs::is_directory(m_baseFolder, ec)) {
    m_lastError = IsGallery() ? "Failed to create Global base folder."
                              : "Failed to create project base folder.";
    return false;
  }
  for (const auto& type : m_types) {
    if (IsGallery() && type->Name == "Docs") continue;
    // A failure here is not reported; GetResourceFolderPath tries again whenever the folder is
    // asked for.
    fs::create_directories(m_baseFolder + "/" + StoredToNativePath(GetResourceRootPrefix()) +
                               type->Name, ec);
  }
  return true;
}

// Makes the folder as a side effect, so a type folder deleted since Open is there again. Failure
// to make it shows only when something is copied into it.
std::string CProjectResourceManager::GetResourceFolderPath(const std::string& typeName) {
  const std::string folder =
      m_baseFolder + "/" + StoredToNativePath(GetResourceRootPrefix()) + typeName;
  std::error_code ec;
  fs::create_directories(folder, ec);
  return folder;
}

// The first type in file order that lists the extension wins, compared without case and without
// leading dots. With no match, or when the file is not on disk, the last type marked as default is
// taken, or "" when none is.
std::string CProjectResourceManager::GetResourceTypeForFile(const std::string& path) const {
  const std::string found = OnDisk(path);
  std::string ext = found.empty() ? std::string() : ExtensionWithoutDots(found);
  const CResourceType* lastDefault = nullptr;
  for (const auto& type : m_types) {
    for (const std::string& e : type->Extensions) {
      std::string bare = e;
      while (!bare.empty() && bare[0] == '.') bare.erase(0, 1);
      if (!ext.empty() && EqualNoCase(bare, ext)) return type->Name;
    }
    if (type->Default) lastDefault = type.get();
  }
  return lastDefault ? lastDefault->Name : std::string();
}

// Uses the path as found on disk, so the file must exist. m_lastError is set only when it does
// not; a file that merely lies elsewhere gives false without a message.
bool CProjectResourceManager::IsInResourceFolders(const std::string& path) {
  const std::string found = OnDisk(path);
  if (found.empty()) {
    m_lastError = "The file \"" + path + "\" does not exist.";
    return false;
  }
  const std::string full = Normalize(found);
  if (IsBelow(full, Normalize(GetResourceFolderPath("Docs")), false)) return true;
  if (IsBelow(full, m_baseFolder, false)) return true;
  const std::string type = GetResourceTypeForFile(full);
  // The last test ignores case, for a path that spells the type's folder differently from
  // m_baseFolder.
  return IsBelow(full, Normalize(GetResourceFolderPath(type)), true);
}

bool CProjectResourceManager::GetRelativePath(const std::string& fullPath,
                                              std::string& relativePath) {
  relativePath.clear();
  if (!IsInResourceFolders(fullPath)) {
    // Replaces the message IsInResourceFolders may have left.
    m_lastError = "File is not in proper location.";
    return false;
  }
  const std::string full = Normalize(OnDisk(fullPath));
  // The extra 1 skips the separator: with the base folder "/p/CD_Root", the file
  // "/p/CD_Root/Kivra/Images/a.png" leaves "Kivra/Images/a.png", which is then put in stored form.
  if (full.size() > m_baseFolder.size() + 1 && IsBelow(full, m_baseFolder, true))
    relativePath = NativeToStoredPath(full.substr(m_baseFolder.size() + 1));
  return true;
}

// Unlike GetRelativePath, this works on the text alone, so the file need not exist, and case
// matters. A path outside the base folder also returns true, with relativePath empty, so callers
// have to look at the string.
bool CProjectResourceManager::MakeRelativePath(const std::string& fullPath,
                                               std::string& relativePath) const {
  relativePath.clear();
  const std::string full = Normalize(fullPath);
  if (IsBelow(full, m_baseFolder, false))
    relativePath = NativeToStoredPath(full.substr(m_baseFolder.size() + 1));
  return true;
}

std::string CProjectResourceManager::GetAbsolutePath(const std::string& relativePath) const {
  if (relativePath.empty()) return {};
  const std::string joined = m_baseFolder + "/" + StoredToNativePath(relativePath);
  const std::string found = FindExistingPathNoCase(joined);
  // A file that is not there still gives the joined path, so the caller has a full path to name.
  return found.empty() ? joined : found;
}

// Appends to the list without clearing it: the base folder, the folder that holds the types, then
// one per type. Unlike GetResourceFolderPath, it creates nothing.
void CProjectResourceManager::GetResourceFolders(std::vector<std::string>* folders) const {
  if (!folders) return;
  folders->push_back(m_baseFolder);
  const std::string prefix = StoredToNativePath(GetResourceRootPrefix());
  folders->push_back(RemoveTrailingSeparators(m_baseFolder + "/" + prefix));
  for (const auto& type : m_types) folders->push_back(m_baseFolder + "/" + prefix + type->Name);
}

// Replaces the list's contents. A default type, a type without extensions and an unknown name all
// give "*.*", so the list never comes back empty.
void CProjectResourceManager::GetTypeFilePatterns(const std::string& typeName,
                                                  std::vector<std::string>* patterns) const {
  if (!patterns) return;
  patterns->clear();
  for (const auto& type : m_types) {
    if (!EqualNoCase(type->Name, typeName)) continue;
    if (type->Default) {
      patterns->push_back("*.*");
      return;
    }
    // Inserting at the front reverses the order: the extensions "png" and "jpg" give "*.jpg",
    // "*.png".
    for (const std::string& ext : type->Extensions) patterns->insert(patterns->begin(), "*." + ext);
    if (patterns->empty()) patterns->push_back("*.*");
    return;
  }
  patterns->push_back("*.*");
}

void CProjectResourceManager::SetCopyError(const std::string& source, const std::string& target) {
  m_lastError = "CopyFile failed:\n\n" + source + "\n\nto:\n\n" + target;
}

bool CProjectResourceManager::CopyResourceFile(const std::string& source,
                                               const std::string& target) {
  // The worker threads stand still during the copy. Nothing may return between here and the
  // restart, or they would stay stopped.
  DocServices().StopWorkerThreads();
  std::error_code ec;
  fs::create_directories(FolderOfPath(target), ec);
  // A FIFO or a device among the files added is refused, never waited on.
  const bool ok = platform::CopyRegularFile(source, target, true) == 0;
  DocServices().RestartWorkerThreads();
  return ok;
}

// True also when the target is kept, as that is no error; false only when the copy failed.
bool CProjectResourceManager::ReplaceIfNewer(const std::string& source, const std::string& target) {
  const std::string sourceVersion = GetFileProductVersion(source);
  const std::string targetVersion = GetFileProductVersion(target);
  bool replace = false;
  if (!sourceVersion.empty() && !targetVersion.empty()) {
    // Versions decide only when both files have one; otherwise the modification times do. On a
    // tie, or when a time cannot be read, the target stays.
    replace = CompareVersionStrings(sourceVersion, targetVersion) == 1;
  } else {
    std::error_code e1, e2;
    const auto ts = fs::last_write_time(source, e1), tt = fs::last_write_time(target, e2);
    replace = !e1 && !e2 && ts > tt;
  }
  if (!replace) return true;
  if (CopyResourceFile(source, target)) return true;
  SetCopyError(source, target);
  return false;
}

// The target is passed by reference because Cancel changes it: the caller then builds the relative
// path from the new name.
bool CProjectResourceManager::AskOverwrite(const std::string& source, std::string& target) {
  const std::string question = "Do you want to overwrite the existing file:\n\n" +
                               Describe(target) + "\n\nwith this one:\n\n" + Describe(source) +
                               "\n\n(Choose Cancel to add the file with a new name.)";
  const platform::MessageAnswer answer =
      platform::ShowMessageBox(question, platform::MessageButtons::YesNoCancel,
                               platform::MessageIcon::Question, "Confirm Overwrite");
  // Keeping the existing file counts as success, and the project then refers to that file.
  if (answer == platform::MessageAnswer::No) return true;
  // Each answer but Yes and No lands here, so no existing file is overwritten without a clear Yes.
  if (answer != platform::MessageAnswer::Yes) target = MakeUniqueFileName(target);
  if (CopyResourceFile(source, target)) return true;
  SetCopyError(source, target);
  return false;
}

bool CProjectResourceManager::AddFileToResources(const std::string& source,
                                                 std::string& relativePath) {
  relativePath.clear();
  // A file already in place is used where it is, without a copy.
  if (IsInResourceFolders(source)) return GetRelativePath(source, relativePath);
  const std::string found = OnDisk(source);
  // IsInResourceFolders has already put the message for a missing file into m_lastError.
  if (found.empty()) return false;
  std::string target =
      GetResourceFolderPath(GetResourceTypeForFile(found)) + "/" + NameOfPath(found);
  std::error_code ec;
  if (!fs::exists(target, ec)) {
    if (!CopyResourceFile(found, target)) {
      SetCopyError(found, target);
      return false;
    }
  } else if (!FilesAreIdentical(found, target)) {
    // Reached only when a different file has the target's name. 1 keeps the newer file, 2 asks the
    // user, and any other setting adds the file under a free name.
    switch (DocServices().GetResConflictAction()) {
      case 1:
        if (!ReplaceIfNewer(found, target)) return false;
        break;
      case 2:
        if (!AskOverwrite(found, target)) return false;
        break;
      default:
        target = MakeUniqueFileName(target);
        if (!CopyResourceFile(found, target)) {
          SetCopyError(found, target);
          return false;
        }
        break;
    }
  }
  // The target may have been renamed by now, so the path is taken from it and not from the
  // source's name.
  return GetRelativePath(target, relativePath);
}
