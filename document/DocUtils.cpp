/*
 * Finds the user's folders, checks script identifiers, reads version strings from executables and
 * clears preview output from a build root. The cleanup builds on the version reading: an
 * executable is deleted by the internal name that ReadFileVersionStrings reports, so a reader
 * installed through SetFileVersionReader also decides which executables go. That reader is one
 * object shared by the whole process.
 */
#include "document/DocUtils.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "foundation/Paths.h"
#include "foundation/StringUtil.h"
#include "platform/resedit/PeVersion.h"
#include "platform/shell/Shell.h"

namespace fs = std::filesystem;

namespace {

// An empty folder would turn into "/", the root of the file system, which is why UserFolder
// replaces an empty result before calling this.
std::string WithTrailingSeparator(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// A result shorter than three characters, such as "" or "/", counts as no folder: the home folder
// is tried next, and /tmp stands in when that is empty too.
std::string UserFolder(platform::shell::Folder which) {
  std::string folder = platform::shell::SpecialFolder(which);
  if (folder.size() < 3) folder = platform::shell::SpecialFolder(platform::shell::Folder::Home);
  if (folder.empty()) folder = "/tmp";
  return WithTrailingSeparator(folder);
}

FileVersionReader& Reader() {
  static FileVersionReader reader;
  return reader;
}

// A UTF-8 sequence at text[i]: its code point and length (1 for a stray byte).
char32_t DecodeAt(std::string_view text, size_t i, size_t& length) {
  const unsigned char c = static_cast<unsigned char>(text[i]);
  length = 1;
  if (c < 0x80) return c;
  // The lead byte tells how many continuation bytes follow. A byte from 0x80 to 0xBF cannot start
  // a sequence and becomes U+FFFD with length 1, so the caller still moves forward.
  const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  if (extra == 0) return 0xFFFD;
  // The mask keeps the payload bits of the lead byte. For the bytes C3 A9, extra is 1 and the mask
  // 0x1F, which leaves 3; the loop then gives (3 << 6) | 0x29 = 0xE9.
  char32_t cp = c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    if (i + k >= text.size()) return 0xFFFD;
    const unsigned char n = static_cast<unsigned char>(text[i + k]);
    if ((n & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (n & 0x3F);
  }
  // Set only after every continuation byte has passed, so a broken sequence keeps length 1 and
  // decoding resumes at the very next byte.
  length = extra + 1;
  return cp;
}

// Letters of Windows-1252: ASCII letters, the Latin-1 letters and the few the code page adds.
bool IsCodePageLetter(char32_t cp) {
  if ((cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z')) return true;
  if (cp == 0xAA || cp == 0xB5 || cp == 0xBA) return true;
  // 0xD7 and 0xF7 are the multiplication and division signs, which sit among the Latin-1 letters.
  if (cp >= 0xC0 && cp <= 0xFF && cp != 0xD7 && cp != 0xF7) return true;
  switch (cp) {
    case 0x0152: case 0x0153: case 0x0160: case 0x0161: case 0x0178: case 0x017D:
    case 0x017E: case 0x0192:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string GetMyDocumentsFolder() { return UserFolder(platform::shell::Folder::Documents); }

std::string GetAppDataFolder() { return UserFolder(platform::shell::Folder::AppData); }

int IsValidScriptIdentifier(std::string_view text) {
  if (text.empty()) return 1;
  bool firstIsDigit = false;
  for (size_t i = 0; i < text.size();) {
    size_t length = 1;
    const char32_t cp = DecodeAt(text, i, length);
    const bool letter = cp == '_' || IsCodePageLetter(cp);
    const bool digit = cp >= '0' && cp <= '9';
    if (i == 0) {
      // A leading digit is remembered rather than returned at once, because a bad character
      // further on must win: "1ab" gives -1, but "1a-b" gives -2.
      if (digit) firstIsDigit = true;
      else if (!letter) return -2;
    } else if (!letter && !digit) {
      return -2;
    }
    i += length;
  }
  return firstIsDigit ? -1 : 1;
}

// An empty reader brings the PE reader back, since ReadFileVersionStrings tests it before each
// use.
void SetFileVersionReader(FileVersionReader reader) { Reader() = std::move(reader); }

bool ReadFileVersionStrings(const std::string& path, SFileVersionStrings& out) {
  out = {};
  // An installed reader replaces the PE reader completely: its false is returned as it is, with no
  // second attempt below.
  if (Reader()) return Reader()(path, out);
  namespace re = platform::resedit;
  const std::optional<re::VersionInfo> info = re::ReadVersionInfo(StoredToNativePath(path));
  if (!info) return false;
  if (info->fixed) {
    out.FileVersion = re::VersionText(info->fixed->fileVersionMS, info->fixed->fileVersionLS);
    out.ProductVersion =
        re::VersionText(info->fixed->productVersionMS, info->fixed->productVersionLS);
  }
  // Only the first translation is consulted. Its ProductVersion text, when present, overrides the
  // number taken from the fixed block above.
  if (info->translations && !info->translations->empty()) {
    const auto [language, codePage] = info->translations->front();
    if (auto product = info->String(language, codePage, "ProductVersion")) out.ProductVersion = *product;
    if (auto internal = info->String(language, codePage, "InternalName")) out.InternalName = *internal;
  }
  return true;
}

std::string GetFileVersionStrings(const std::string& path) {
  SFileVersionStrings strings;
  if (!ReadFileVersionStrings(path, strings)) return {};
  return strings.InternalName;
}

namespace {
// ext must be lower case and include the dot, since only the file's own extension is lowered.
bool HasExtensionNoCase(const fs::path& p, std::string_view ext) {
  return AsciiLower(p.extension().string()) == ext;
}
}  // namespace

void DeletePreviewLeftovers(const std::string& folder, const std::string& keepArchive) {
  // Every step takes an error code: a folder that vanishes or cannot be read mid-walk ends
  // that walk, never the build that asked for it.
  const fs::path root = StoredToNativePath(RemoveTrailingSeparators(folder));
  std::error_code ec;
  const std::string data = FindExistingPathNoCase((root / "Kivra").string());
  if (!data.empty()) {
    for (fs::directory_iterator it(data, ec), end; !ec && it != end; it.increment(ec)) {
      std::error_code fileEc;
      const fs::path path = it->path();
      // File checks report into fileEc, so a file that cannot be examined is skipped while ec,
      // which controls the loop, stays untouched.
      if (!it->is_regular_file(fileEc) || !HasExtensionNoCase(path, ".cdd")) continue;
      // The comparison is with the bare file name and is case-sensitive, so a keepArchive holding
      // a path would match nothing.
      if (!keepArchive.empty() && path.filename().string() == keepArchive) continue;
      fs::remove(path, fileEc);
    }
  }
  ec.clear();
  for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code fileEc;
    const fs::path path = it->path();
    if (!it->is_regular_file(fileEc) || !HasExtensionNoCase(path, ".exe")) continue;
    const std::string name = AsciiLower(GetFileVersionStrings(path.string()));
    // An executable without an internal name cannot be recognised as a preview and stays.
    if (name.empty()) continue;
    // Only the exact launcher name is spared: "kws60_launcher" would still be removed.
    const bool previewStub = name.find("kws60_") != std::string::npos && name != "kws60_launch";
    if (previewStub || name.find("kws50_") != std::string::npos) fs::remove(path, fileEc);
  }
}
