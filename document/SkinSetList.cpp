/*
 * Builds a list of skin images from a folder tree and answers lookups from that list without
 * reading the disk again. Scan takes the files of a folder before those of its sub-folders, each
 * group in name order. That order is also the order of the names handed out, and it decides which
 * of two skins with the same name a lookup finds.
 */
#include "document/SkinSetList.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "foundation/Paths.h"
#include "foundation/StringUtil.h"

namespace fs = std::filesystem;

namespace {

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && AsciiLower(text.substr(0, prefix.size())) == AsciiLower(prefix);
}

// The suffix must be given in lower case, since only the text is lowered.
bool EndsWithNoCase(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() && AsciiLower(text.substr(text.size() - suffix.size())) == suffix;
}

}  // namespace

void CSkinSetList::Scan(const std::string& folder, const std::string& prefix) {
  m_skins.clear();
  m_folder.clear();
  m_prefix.clear();
  const std::string native = FindExistingPathNoCase(StoredToNativePath(folder));
  std::error_code ec;
  if (native.empty() || !fs::is_directory(native, ec)) return;
  m_folder = RemoveTrailingSeparators(native);
  m_prefix = prefix;

  // Directory order is arbitrary here; name order keeps the list the same from run to run.
  std::vector<fs::path> folders{m_folder};
  while (!folders.empty()) {
    const fs::path current = folders.front();
    folders.erase(folders.begin());
    std::vector<fs::path> files, subFolders;
    for (fs::directory_iterator it(current, ec), end; !ec && it != end; it.increment(ec)) {
      if (it->is_directory(ec))
        subFolders.push_back(it->path());
      else if (it->is_regular_file(ec))
        files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    std::sort(subFolders.begin(), subFolders.end());
    for (const fs::path& file : files) {
      const std::string name = file.filename().string();
      if (!StartsWithNoCase(name, prefix) || !EndsWithNoCase(name, ".png")) continue;
      auto skin = std::make_unique<CSkinSet>();
      skin->File = file.string();
      const std::string title = file.stem().string();
      // With the prefix sb_, a file sb_.png has nothing left after the prefix and keeps the name
      // sb_.
      skin->Name = title.size() > prefix.size() ? title.substr(prefix.size()) : title;
      m_skins.push_back(std::move(skin));
    }
    // Inserting at the front makes the walk depth-first: everything below folder a is listed
    // before its sibling b.
    folders.insert(folders.begin(), subFolders.begin(), subFolders.end());
  }
}

void CSkinSetList::GetSkinNames(std::vector<std::string>* names) const {
  if (!names) return;
  names->clear();
  for (const auto& skin : m_skins) names->push_back(skin->Name);
}

std::string CSkinSetList::GetSkinFile(const std::string& name) const {
  const std::string wanted = AsciiLower(name);
  for (const auto& skin : m_skins)
    if (AsciiLower(skin->Name) == wanted) return skin->File;
  return {};
}
