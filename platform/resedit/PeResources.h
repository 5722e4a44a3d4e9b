#pragma once
// Replaces resources of a PE file (a Windows .exe or .dll) in place of the Windows resource
// update calls: the icon group with its icons and the version resource. The resource tree is
// read, changed and written back as a whole: into the resource section when it is the image's
// last section, else into a new last section. The file is rewritten through a temporary file
// and a rename, so a failure leaves it as it was.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace platform::resedit {

inline constexpr uint16_t kResourceTypeIcon = 3;
inline constexpr uint16_t kResourceTypeGroupIcon = 14;
inline constexpr uint16_t kResourceTypeVersion = 16;

// Whether the file is a PE image whose resources can be replaced.
bool IsPeImage(const std::string& path);

// Replaces the icon group `groupId` (and the icons it named) by the images of an ".ico" file.
// False with a message in error.
[[nodiscard]] bool ReplaceIconGroup(const std::string& exePath, const std::string& icoPath,
                                    uint16_t groupId, std::string& error);

// What a version resource holds: the fixed numbers and the strings of one table (names such as
// "CompanyName", UTF-8 texts), written for US English in Unicode (040904b0).
struct VersionValues {
  uint32_t fileVersionMS = 0, fileVersionLS = 0;
  uint32_t productVersionMS = 0, productVersionLS = 0;
  std::vector<std::pair<std::string, std::string>> strings;
};
// The VS_VERSIONINFO block of the values.
std::vector<uint8_t> BuildVersionInfoBlock(const VersionValues& values);
// Replaces the version resource (keeping the name and language of the one there, else id 1 of
// US English). False with a message in error.
[[nodiscard]] bool ReplaceVersionResource(const std::string& exePath, const VersionValues& values,
                                          std::string& error);

// The resources of an image as a tree of type, name and language; names that are texts are
// kept as UTF-16 code units. Exposed for tests.
struct ResourceKey {
  std::u16string name;  // empty: the numeric id
  uint16_t id = 0;
  bool operator<(const ResourceKey& other) const;
};
struct ResourceLeaf {
  std::vector<uint8_t> data;
  uint32_t codePage = 0;
};
using ResourceTree =
    std::map<ResourceKey, std::map<ResourceKey, std::map<ResourceKey, ResourceLeaf>>>;
// False with a message when the file is not a PE image or its resources are damaged.
bool ReadResourceTree(const std::string& path, ResourceTree& tree, std::string& error);
[[nodiscard]] bool WriteResourceTree(const std::string& path, const ResourceTree& tree,
                                     std::string& error);

}  // namespace platform::resedit
