#pragma once
// Font fixtures made from an installed TrueType font: a copy whose family is renamed (same
// length, so every offset stays valid), optionally with other embedding flags or without its
// Macintosh name records. FreeType and fontconfig do not check table checksums.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "objects/EmbeddedFontSystem.h"

namespace kwtest {

// The regular DejaVu Sans file, or "" when it is not installed.
inline std::string DejaVuSansFile() {
  kwfonts::SSystemFont font;
  return kwfonts::FindFaceFile("DejaVu Sans", 400, false, font) ? font.File : std::string();
}

struct SFontPatch {
  // Six characters that replace "DejaVu" in every name.
  std::string family = "KwTest";
  int fsType = -1;                 // -1 keeps the flags
  bool withoutMacNames = false;    // Macintosh records become Windows records
};

inline uint16_t Be16(const std::vector<uint8_t>& d, size_t at) {
  return static_cast<uint16_t>(d[at] << 8 | d[at + 1]);
}
inline uint32_t Be32(const std::vector<uint8_t>& d, size_t at) {
  return uint32_t(d[at]) << 24 | uint32_t(d[at + 1]) << 16 | uint32_t(d[at + 2]) << 8 | d[at + 3];
}

inline size_t FindTable(const std::vector<uint8_t>& d, const char* tag) {
  const uint16_t count = Be16(d, 4);
  for (uint16_t i = 0; i < count; ++i)
    if (std::memcmp(&d[12 + 16 * i], tag, 4) == 0) return Be32(d, 12 + 16 * i + 8);
  return 0;
}

inline std::vector<uint8_t> PatchedFont(const std::string& source, const SFontPatch& patch) {
  std::ifstream in(source, std::ios::binary);
  std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string from = "DejaVu";
  std::string wideFrom, wideTo;
  for (size_t i = 0; i < from.size(); ++i) {
    wideFrom += '\0', wideFrom += from[i];
    wideTo += '\0', wideTo += patch.family[i];
  }
  auto replaceAll = [&d](const std::string& a, const std::string& b) {
    for (size_t i = 0; i + a.size() <= d.size(); ++i)
      if (std::memcmp(&d[i], a.data(), a.size()) == 0) std::memcpy(&d[i], b.data(), b.size());
  };
  replaceAll(from, patch.family);
  replaceAll(wideFrom, wideTo);
  if (patch.fsType >= 0) {
    const size_t os2 = FindTable(d, "OS/2");
    d[os2 + 8] = static_cast<uint8_t>(patch.fsType >> 8);
    d[os2 + 9] = static_cast<uint8_t>(patch.fsType);
  }
  if (patch.withoutMacNames) {
    const size_t name = FindTable(d, "name");
    const uint16_t count = Be16(d, name + 2);
    for (uint16_t i = 0; i < count; ++i) {
      const size_t rec = name + 6 + 12 * i;
      if (Be16(d, rec) == 1) d[rec + 1] = 3;
    }
  }
  return d;
}

inline bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return out.good();
}

}  // namespace kwtest

#define KW_REQUIRE_DEJAVU()                                                  \
  const std::string dejaVu = ::kwtest::DejaVuSansFile();                     \
  if (dejaVu.empty()) GTEST_SKIP() << "needs the DejaVu fonts (fonts-dejavu-core)"
