/*
 * Converts paths between their backslash and slash forms, looks names up without regard to case,
 * and keeps a relative path inside a base folder. Both look-ups turn the path into native form
 * where it may be stored, split it into components and walk down from a start folder, listing a
 * directory only where the exact name is missing. The confined one also follows each link it meets
 * and checks the finished path once more. Failures come back as an empty string or false, and the
 * file system is only read. No state is kept between calls.
 */
#include "foundation/Paths.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include <wx/string.h>

namespace fs = std::filesystem;

namespace {

// Case folding for name comparison; non-ASCII names go through wx's Unicode tables.
std::string FoldName(std::string_view name) {
  // Pure ASCII names skip the wx conversion. Bytes that are not valid UTF-8 convert to an empty
  // string, and such a name falls through to the ASCII folding below, which leaves its high bytes
  // alone.
  bool ascii = true;
  for (unsigned char c : name) {
    if (c >= 0x80) {
      ascii = false;
      break;
    }
  }
  if (!ascii) {
    wxString w = wxString::FromUTF8(name.data(), name.size());
    if (!w.empty() || name.empty()) return std::string(w.Lower().utf8_str());
  }
  std::string out(name);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return out;
}

// Empty components vanish, so "/a//b\c" gives a, b, c. The leading separator is lost with them,
// and a caller that needs the root must test for it first.
std::vector<std::string> SplitComponents(std::string_view path) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : path) {
    if (IsPathSeparator(c)) {
      if (!cur.empty()) parts.push_back(std::move(cur));
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) parts.push_back(std::move(cur));
  return parts;
}

// Compares whole components, not characters: "/p/ab" is not within "/p/a", while a folder is
// within itself. Neither path is normalised here, so the callers pass canonical ones.
bool IsWithin(const fs::path& base, const fs::path& candidate) {
  auto b = base.begin(), c = candidate.begin();
  for (; b != base.end(); ++b, ++c) {
    if (b->empty()) continue;  // a trailing separator of the base
    if (c == candidate.end() || *b != *c) return false;
  }
  return true;
}

}  // namespace

std::string StoredToNativePath(std::string_view stored) {
  std::string out(stored);
  bool converted = false;
  for (char& c : out) {
    if (c == '\\') c = '/', converted = true;
  }
  // A Linux name may hold a backslash itself: an absolute path that exists as it is, and not
  // with slashes, is that name.
  if (converted && out[0] == '/') {
    const std::string literal(stored);
    struct stat st;
    if (::lstat(literal.c_str(), &st) == 0 && ::lstat(out.c_str(), &st) != 0) return literal;
  }
  return out;
}

std::string NativeToStoredPath(std::string_view native) {
  std::string out(native);
  for (char& c : out) {
    if (c == '/') c = '\\';
  }
  return out;
}

bool IsAbsolutePath(std::string_view path) {
  if (path.empty()) return false;
  if (IsPathSeparator(path[0])) return true;
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

std::string FindExistingPathNoCase(std::string_view path) {
  if (path.empty()) return {};
  std::string native = StoredToNativePath(path);
  std::error_code ec;
  // The status is that of a link itself, so a link whose target is missing still counts as
  // existing.
  if (fs::symlink_status(native, ec).type() != fs::file_type::not_found && !ec) return native;

  fs::path cur = native[0] == '/' ? fs::path("/") : fs::path(".");
  bool relative = native[0] != '/';
  for (const std::string& part : SplitComponents(native)) {
    fs::path exact = cur / part;
    ec.clear();
    // Dot components are appended unchecked, since a directory listing never yields them.
    if (part == "." || part == ".." ||
        (fs::symlink_status(exact, ec).type() != fs::file_type::not_found && !ec)) {
      cur = exact;
      continue;
    }
    const std::string folded = FoldName(part);
    bool found = false;
    ec.clear();
    for (fs::directory_iterator it(cur, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (FoldName(name) == folded) {
        cur /= name;
        found = true;
        break;
      }
    }
    if (!found) return {};
  }
  std::string out = cur.string();
  // Takes off the "." the walk started from: "Docs\a.txt" found as "./docs/A.txt" returns
  // "docs/A.txt".
  if (relative && out.rfind("./", 0) == 0) out.erase(0, 2);
  return out;
}

bool ResolveConfinedPath(std::string_view baseFolder, std::string_view relative,
                         std::string& out, std::string* linkRefusal) {
  if (linkRefusal) linkRefusal->clear();
  if (relative.empty() || IsAbsolutePath(relative) || baseFolder.empty()) return false;
  const std::vector<std::string> parts = SplitComponents(relative);
  if (parts.empty()) return false;
  // All components are checked before the disk is touched, so ".." is refused even where "a/../b"
  // would stay inside.
  for (const std::string& p : parts) {
    if (p == "..") return false;
    if (p.find(':') != std::string::npos) return false;  // drive letters and stream names
  }
  std::error_code ec;
  // The base need not exist yet. Its own links are resolved here, because the link targets
  // compared with it below are resolved too.
  const fs::path base = fs::weakly_canonical(fs::path(StoredToNativePath(baseFolder)), ec);
  if (ec) return false;
  // Each component as the caller will reach it: the exact name where it exists, else the name
  // the case-blind look-up finds, so that the path checked is the path used. A link among them
  // must lead inside the base, even one that leads nowhere yet (a write would create its
  // target).
  fs::path joined = base;
  std::string shown;
  // Turns false at the first component with no match. Nothing can exist below it, so the remaining
  // names are taken as given, without look-up or link check: with only "img" on disk,
  // "Img\New\a.png" becomes "img/New/a.png".
  bool existing = true;
  for (const std::string& p : parts) {
    if (p == ".") continue;
    std::string name = p;
    ec.clear();
    if (existing && fs::symlink_status(joined / p, ec).type() == fs::file_type::not_found) {
      existing = false;
      const std::string folded = FoldName(p);
      ec.clear();
      for (fs::directory_iterator it(joined, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string candidate = it->path().filename().string();
        if (FoldName(candidate) == folded) {
          name = candidate;
          existing = true;
          break;
        }
      }
    }
    joined /= name;
    shown += (shown.empty() ? "" : "/") + name;
    ec.clear();
    if (!existing || !fs::is_symlink(joined, ec)) continue;
    const fs::path target = fs::read_symlink(joined, ec);
    if (ec) return false;
    // A relative target counts from the folder that holds the link: "/p/sub/x" pointing to "../y"
    // lands on "/p/y".
    const fs::path lands =
        fs::weakly_canonical(target.is_absolute() ? target : joined.parent_path() / target, ec);
    if (ec) return false;
    if (!IsWithin(base, lands)) {
      if (linkRefusal) *linkRefusal = LinkOutOfFolderSentence(shown, lands.string());
      return false;
    }
  }
  fs::path resolved = fs::weakly_canonical(joined, ec);
  if (ec || !IsWithin(base, resolved)) return false;
  // The caller gets the path with its inner links unresolved; on every refusal `out` keeps its old
  // value.
  out = joined.string();
  return true;
}

std::string LinkOutOfFolderSentence(std::string_view link, std::string_view target) {
  return "The link \"" + std::string(link) + "\" points to \"" + std::string(target) +
         "\", outside the folder that is published. Copy that file or folder into the project, "
         "or remove the link.";
}

std::string DanglingLinkSentence(std::string_view link, std::string_view target) {
  return "The link \"" + std::string(link) + "\" points to \"" + std::string(target) +
         "\", which does not exist.";
}

// "a/b/" gives "a/b", and "/x" gives an empty string, just as a bare name does.
std::string FolderOfPath(std::string_view path) {
  for (size_t i = path.size(); i > 0; --i) {
    if (IsPathSeparator(path[i - 1])) return std::string(path.substr(0, i - 1));
  }
  return {};
}

// Empty when the path ends in a separator.
std::string NameOfPath(std::string_view path) {
  for (size_t i = path.size(); i > 0; --i) {
    if (IsPathSeparator(path[i - 1])) return std::string(path.substr(i));
  }
  return std::string(path);
}

std::string RemoveTrailingSeparators(std::string_view path) {
  size_t n = path.size();
  while (n > 1 && IsPathSeparator(path[n - 1])) --n;
  return std::string(path.substr(0, n));
}
