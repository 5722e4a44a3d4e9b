/*
 * Checks typed project names, turns a name into a folder directly below its parent, detects
 * overlapping folders and swaps a newly filled folder into the place of an old one. The name
 * checks work on the text alone, while the location checks compare paths that went through
 * Resolved, so that different spellings of one folder match. ReplaceFolderWith checks no name
 * rules itself; the new-project manager passes it a folder obtained from ProjectFolderBelow.
 */
#include "settings/ProjectLocation.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "foundation/Paths.h"
#include "foundation/SafeReplace.h"

namespace fs = std::filesystem;

// An empty name passes here; CheckProjectName rejects it beforehand.
bool IsValidProjectName(std::string_view name) {
  return name.find_first_of("\\/:*?\"<>|") == std::string_view::npos;
}

NameCheck CheckProjectName(std::string_view name) {
  if (name.empty()) return NameCheck::Empty;
  if (!IsValidProjectName(name)) return NameCheck::ReservedCharacter;
  if (name.find_first_not_of(". ") == std::string_view::npos) return NameCheck::DotsOrBlanks;
  return NameCheck::Ok;
}

namespace {

fs::path Resolved(const std::string& path) {
  std::error_code ec;
  // weakly_canonical accepts a path whose last parts do not exist yet, as with a new project's
  // folder. On an error the path is merely normalized as text, with links not followed.
  fs::path p = fs::weakly_canonical(fs::path(StoredToNativePath(path)), ec);
  if (ec) p = fs::path(StoredToNativePath(path)).lexically_normal();
  // "a/b/" and "a/b" are one folder.
  if (!p.has_filename() && p.has_parent_path() && p != p.root_path()) p = p.parent_path();
  return p;
}

// Compares whole path components, so /p/Kit2 is not inside /p/Kit although the text begins alike.
// Equal paths count as inside.
bool IsInside(const fs::path& inner, const fs::path& outer) {
  auto i = inner.begin();
  for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
    if (o->empty()) continue;
    if (i == inner.end() || *i != *o) return false;
  }
  return true;
}

}  // namespace

bool ProjectFolderBelow(const std::string& parentFolder, const std::string& name,
                        std::string& folder) {
  folder.clear();
  if (CheckProjectName(name) != NameCheck::Ok) return false;
  const std::string parent = RemoveTrailingSeparators(StoredToNativePath(parentFolder));
  if (parent.empty()) return false;
  // With the root as parent this gives "/Kit" instead of "//Kit".
  const std::string candidate = (parent == "/" ? std::string() : parent) + "/" + name;
  // A link named like the project may lead anywhere; only a real child of the parent counts.
  if (Resolved(candidate).parent_path() != Resolved(parent)) return false;
  folder = candidate;
  return true;
}

bool FoldersOverlap(const std::string& first, const std::string& second) {
  if (first.empty() || second.empty()) return false;
  const fs::path a = Resolved(first), b = Resolved(second);
  return IsInside(a, b) || IsInside(b, a);
}

bool ReplaceFolderWith(const std::string& target,
                       const std::function<bool(const std::string& tempParent)>& fill) {
  const std::string native = RemoveTrailingSeparators(StoredToNativePath(target));
  const std::string parent = FolderOfPath(native), name = NameOfPath(native);
  if (parent.empty() || name.empty()) return false;
  // The new folder is made beside its place under a name of this process, so that what a
  // killed run left there is removed by the next one.
  safereplace::RemoveStaleTemporaries(parent);
  const std::string temp = safereplace::TemporaryPathFor(native);
  std::error_code ec;
  fs::remove_all(temp, ec);  // a leftover of a process that had this id before
  // mkdir also fails when the folder still exists, so fill does not start among leftovers.
  if (::mkdir(temp.c_str(), 0700) != 0) return false;
  const auto cleanUp = [&temp] {
    std::error_code ignored;
    fs::remove_all(temp, ignored);
  };
  const std::string staged = temp + "/" + name;
  if (!fill(temp) || !fs::is_directory(fs::symlink_status(staged, ec))) {
    cleanUp();
    return false;
  }
  // For the target /p/Kit and a temporary folder T, /p/Kit moves to T/.old and then T/Kit to
  // /p/Kit. The old folder now lies inside T, so the last cleanUp deletes it as well.
  const std::string aside = temp + "/.old";
  const bool hadTarget = fs::exists(fs::symlink_status(native, ec));
  // The old folder has to move first, because a rename onto a folder that is not empty fails.
  if (hadTarget) {
    fs::rename(native, aside, ec);
    if (ec) {
      cleanUp();
      return false;
    }
  }
  fs::rename(staged, native, ec);
  if (ec) {
    std::error_code back;
    if (hadTarget) fs::rename(aside, native, back);
    cleanUp();
    return false;
  }
  cleanUp();
  return true;
}
