#include "platform/resedit/PeVersion.h"

#include <cstdio>
#include <algorithm>
#include <fstream>
#include <strings.h>

#include <sys/stat.h>

namespace platform::resedit {
namespace {

constexpr uint16_t kResourceTypeVersion = 16;
constexpr uint32_t kFixedSignature = 0xFEEF04BD;

// A bounded view of bytes; every read checks its range.
struct Bytes {
  const uint8_t* data;
  std::size_t size;
  bool Has(std::size_t off, std::size_t n) const { return off <= size && n <= size - off; }
  uint16_t U16(std::size_t off) const { return static_cast<uint16_t>(data[off] | (data[off + 1] << 8)); }
  uint32_t U32(std::size_t off) const {
    return static_cast<uint32_t>(data[off]) | (static_cast<uint32_t>(data[off + 1]) << 8) |
           (static_cast<uint32_t>(data[off + 2]) << 16) | (static_cast<uint32_t>(data[off + 3]) << 24);
  }
};

struct Section {
  uint32_t virtualAddress, virtualSize, rawSize, rawOffset;
};

std::optional<std::size_t> RvaToOffset(const std::vector<Section>& sections, uint32_t rva, uint32_t length) {
  for (const Section& s : sections) {
    const uint32_t span = std::max(s.virtualSize, s.rawSize);
    if (rva >= s.virtualAddress && rva - s.virtualAddress < span) {
      const uint64_t inSection = rva - s.virtualAddress;
      if (inSection + length > s.rawSize) return std::nullopt;
      return static_cast<std::size_t>(s.rawOffset + inSection);
    }
  }
  return std::nullopt;
}

// The first entry's target of a resource directory at dirOff (relative to the resource base),
// or of the entry with the given id when id is set.
std::optional<uint32_t> DirectoryEntry(const Bytes& b, std::size_t base, uint32_t dirOff,
                                       std::optional<uint16_t> id, bool wantSubdirectory) {
  const std::size_t off = base + dirOff;
  if (!b.Has(off, 16)) return std::nullopt;
  const uint32_t count = static_cast<uint32_t>(b.U16(off + 12)) + b.U16(off + 14);
  for (uint32_t i = 0; i < count; ++i) {
    const std::size_t e = off + 16 + static_cast<std::size_t>(i) * 8;
    if (!b.Has(e, 8)) return std::nullopt;
    const uint32_t name = b.U32(e);
    const uint32_t target = b.U32(e + 4);
    if (id && ((name & 0x80000000u) || (name & 0xFFFF) != *id)) continue;
    const bool sub = (target & 0x80000000u) != 0;
    if (sub != wantSubdirectory) return std::nullopt;
    return target & 0x7FFFFFFFu;
  }
  return std::nullopt;
}

std::string Utf16ToUtf8(const Bytes& b, std::size_t off, std::size_t chars) {
  std::string out;
  for (std::size_t i = 0; i < chars; ++i) {
    uint32_t c = b.U16(off + i * 2);
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < chars) {
      const uint32_t lo = b.U16(off + (i + 1) * 2);
      if (lo >= 0xDC00 && lo < 0xE000) {
        c = 0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00);
        ++i;
      }
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::size_t Align4(std::size_t n) { return (n + 3) & ~static_cast<std::size_t>(3); }

// One block of the version tree: its key, value and children's range.
struct Block {
  std::size_t start = 0, end = 0;
  uint16_t valueLength = 0, type = 0;
  std::string key;
  std::size_t valueOff = 0, childrenOff = 0;
};

std::optional<Block> ReadBlock(const Bytes& b, std::size_t off, std::size_t limit) {
  if (off + 6 > limit || !b.Has(off, 6)) return std::nullopt;
  Block blk;
  blk.start = off;
  const uint16_t length = b.U16(off);
  if (length < 6 || off + length > limit) return std::nullopt;
  blk.end = off + length;
  blk.valueLength = b.U16(off + 2);
  blk.type = b.U16(off + 4);
  std::size_t p = off + 6;
  std::size_t chars = 0;
  while (true) {
    if (p + 2 > blk.end) return std::nullopt;
    if (b.U16(p) == 0) break;
    p += 2;
    ++chars;
  }
  blk.key = Utf16ToUtf8(b, off + 6, chars);
  p = Align4(p + 2);
  blk.valueOff = p;
  const std::size_t valueBytes = blk.type == 1 ? static_cast<std::size_t>(blk.valueLength) * 2 : blk.valueLength;
  if (p > blk.end || valueBytes > blk.end - p) {
    // Some writers count text values in bytes; accept what fits.
    if (p > blk.end) return std::nullopt;
    blk.childrenOff = blk.end;
    blk.valueLength = static_cast<uint16_t>(blk.type == 1 ? (blk.end - p) / 2 : blk.end - p);
    return blk;
  }
  blk.childrenOff = Align4(p + valueBytes);
  if (blk.childrenOff > blk.end) blk.childrenOff = blk.end;
  return blk;
}

template <class F>
bool ForChildren(const Bytes& b, const Block& parent, F&& f) {
  std::size_t p = parent.childrenOff;
  while (p + 6 <= parent.end) {
    const auto child = ReadBlock(b, p, parent.end);
    if (!child) return false;
    if (!f(*child)) return false;
    p = Align4(child->end);
  }
  return true;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::optional<std::string> VersionInfo::String(uint16_t language, uint16_t codePage,
                                               const std::string& name) const {
  char key[16];
  std::snprintf(key, sizeof key, "%04x%04x", language, codePage);
  const auto table = strings.find(key);
  if (table == strings.end()) return std::nullopt;
  for (const auto& [n, v] : table->second)
    if (strcasecmp(n.c_str(), name.c_str()) == 0) return v;
  return std::nullopt;
}

std::optional<std::vector<uint8_t>> ReadVersionResource(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<uint64_t>(st.st_size) > kMaxPeFileSize)
    return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> file(static_cast<std::size_t>(st.st_size));
  if (!in.read(reinterpret_cast<char*>(file.data()), static_cast<std::streamsize>(file.size())))
    return std::nullopt;
  const Bytes b{file.data(), file.size()};

  if (!b.Has(0, 64) || b.data[0] != 'M' || b.data[1] != 'Z') return std::nullopt;
  const std::size_t pe = b.U32(0x3C);
  if (!b.Has(pe, 24) || b.U32(pe) != 0x00004550) return std::nullopt;
  const uint16_t sectionCount = b.U16(pe + 6);
  const uint16_t optionalSize = b.U16(pe + 20);
  const std::size_t opt = pe + 24;
  if (!b.Has(opt, optionalSize) || optionalSize < 2) return std::nullopt;
  const uint16_t magic = b.U16(opt);
  std::size_t dirs = 0, countOff = 0;
  if (magic == 0x10B) dirs = 96, countOff = 92;
  else if (magic == 0x20B) dirs = 112, countOff = 108;
  else return std::nullopt;
  if (optionalSize < dirs) return std::nullopt;
  const uint32_t dirCount = b.U32(opt + countOff);
  if (dirCount < 3 || optionalSize < dirs + 3 * 8) return std::nullopt;
  const uint32_t resRva = b.U32(opt + dirs + 16);
  const uint32_t resSize = b.U32(opt + dirs + 20);
  if (resRva == 0 || resSize == 0) return std::nullopt;

  std::vector<Section> sections;
  const std::size_t table = opt + optionalSize;
  for (uint16_t i = 0; i < sectionCount; ++i) {
    const std::size_t s = table + static_cast<std::size_t>(i) * 40;
    if (!b.Has(s, 40)) return std::nullopt;
    sections.push_back({b.U32(s + 12), b.U32(s + 8), b.U32(s + 16), b.U32(s + 20)});
  }
  for (const Section& s : sections)
    if (!b.Has(s.rawOffset, s.rawSize)) return std::nullopt;
  const auto base = RvaToOffset(sections, resRva, 16);
  if (!base) return std::nullopt;

  const auto names = DirectoryEntry(b, *base, 0, kResourceTypeVersion, true);
  if (!names) return std::nullopt;
  const auto languages = DirectoryEntry(b, *base, *names, std::nullopt, true);
  if (!languages) return std::nullopt;
  const auto dataEntry = DirectoryEntry(b, *base, *languages, std::nullopt, false);
  if (!dataEntry || !b.Has(*base + *dataEntry, 16)) return std::nullopt;
  const uint32_t dataRva = b.U32(*base + *dataEntry);
  const uint32_t dataSize = b.U32(*base + *dataEntry + 4);
  const auto dataOff = RvaToOffset(sections, dataRva, dataSize);
  if (!dataOff || !b.Has(*dataOff, dataSize)) return std::nullopt;
  return std::vector<uint8_t>(file.begin() + static_cast<long>(*dataOff),
                              file.begin() + static_cast<long>(*dataOff + dataSize));
}

std::optional<VersionInfo> ParseVersionInfo(const std::vector<uint8_t>& block) {
  const Bytes b{block.data(), block.size()};
  const auto root = ReadBlock(b, 0, block.size());
  if (!root || root->key != "VS_VERSION_INFO") return std::nullopt;
  VersionInfo info;
  if (root->valueLength >= 52 && b.Has(root->valueOff, 52) && b.U32(root->valueOff) == kFixedSignature) {
    FixedFileInfo f;
    f.fileVersionMS = b.U32(root->valueOff + 8);
    f.fileVersionLS = b.U32(root->valueOff + 12);
    f.productVersionMS = b.U32(root->valueOff + 16);
    f.productVersionLS = b.U32(root->valueOff + 20);
    info.fixed = f;
  }
  const bool ok = ForChildren(b, *root, [&](const Block& child) {
    if (strcasecmp(child.key.c_str(), "StringFileInfo") == 0) {
      return ForChildren(b, child, [&](const Block& table) {
        auto& strings = info.strings[Lower(table.key)];
        return ForChildren(b, table, [&](const Block& s) {
          std::size_t chars = s.type == 1 ? s.valueLength : s.valueLength / 2;
          if (!b.Has(s.valueOff, chars * 2)) return false;
          // The stored length counts the terminating zero.
          while (chars > 0 && b.U16(s.valueOff + (chars - 1) * 2) == 0) --chars;
          strings[s.key] = Utf16ToUtf8(b, s.valueOff, chars);
          return true;
        });
      });
    }
    if (strcasecmp(child.key.c_str(), "VarFileInfo") == 0) {
      return ForChildren(b, child, [&](const Block& var) {
        if (strcasecmp(var.key.c_str(), "Translation") != 0) return true;
        auto& list = info.translations.emplace();
        for (std::size_t i = 0; i + 4 <= var.valueLength && b.Has(var.valueOff + i, 4); i += 4)
          list.emplace_back(b.U16(var.valueOff + i), b.U16(var.valueOff + i + 2));
        return true;
      });
    }
    return true;
  });
  if (!ok) return std::nullopt;
  return info;
}

std::optional<VersionInfo> ReadVersionInfo(const std::string& path) {
  const auto block = ReadVersionResource(path);
  if (!block) return std::nullopt;
  return ParseVersionInfo(*block);
}

std::string VersionText(uint32_t ms, uint32_t ls) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%d.%d.%d.%d", static_cast<int>(ms >> 16), static_cast<int>(ms & 0xFFFF),
                static_cast<int>(ls >> 16), static_cast<int>(ls & 0xFFFF));
  return buf;
}

}  // namespace platform::resedit
