#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Reads the version resource of a PE file (an .exe or .dll of Windows): the fixed file
// information, the translations and the version strings. Files are parsed here, with every
// offset and length checked against the file, so a damaged or hostile file reads as "no
// version" and never as garbage.
namespace platform::resedit {

// Files larger than this are not read.
inline constexpr std::size_t kMaxPeFileSize = 256u * 1024u * 1024u;

struct FixedFileInfo {
  uint32_t fileVersionMS = 0, fileVersionLS = 0;
  uint32_t productVersionMS = 0, productVersionLS = 0;
};

struct VersionInfo {
  std::optional<FixedFileInfo> fixed;
  // "\\VarFileInfo\\Translation": language and code page pairs; absent when the block is missing.
  std::optional<std::vector<std::pair<uint16_t, uint16_t>>> translations;
  // String tables by their key in lower case ("040904b0"), each mapping names to UTF-8 texts.
  std::map<std::string, std::map<std::string, std::string>> strings;

  // A string of a table, names compared without regard to case; nullopt when missing.
  std::optional<std::string> String(uint16_t language, uint16_t codePage,
                                    const std::string& name) const;
};

// The raw version resource (type 16, its first name and first language); nullopt when the file
// is not a PE image or has none.
std::optional<std::vector<uint8_t>> ReadVersionResource(const std::string& path);
// Parses a VS_VERSIONINFO block; nullopt when it is damaged.
std::optional<VersionInfo> ParseVersionInfo(const std::vector<uint8_t>& block);
std::optional<VersionInfo> ReadVersionInfo(const std::string& path);

// "%d.%d.%d.%d" of a most and least significant double word pair.
std::string VersionText(uint32_t ms, uint32_t ls);

}  // namespace platform::resedit
