/*
 * Turns the version resource of a PE image into a VersionInfo. The resource tree is read from the
 * file, the first version leaf is taken as raw bytes, and those bytes are walked as nested blocks.
 * ReadBlock decodes one block and holds it within its parent, ForChildren steps from sibling to
 * sibling, and ParseVersionInfo nests the two to reach tables and strings. A child block that
 * cannot be read fails the whole parse, so callers get no partly filled result.
 */
#include "platform/resedit/PeVersion.h"

#include "platform/resedit/PeResources.h"

#include <cstdio>
#include <algorithm>
#include <strings.h>


namespace platform::resedit {
namespace {

constexpr uint32_t kFixedSignature = 0xFEEF04BD;

// A bounded view of bytes; every read checks its range.
struct Bytes {
  const uint8_t* data;
  std::size_t size;
  // Subtracts instead of adding, so a huge n cannot wrap around: with size 10 and off 8, n = 2
  // fits and n = 3 does not.
  bool Has(std::size_t off, std::size_t n) const { return off <= size && n <= size - off; }
  // Little-endian reads; the caller must already have established that the bytes are in range.
  uint16_t U16(std::size_t off) const { return static_cast<uint16_t>(data[off] | (data[off + 1] << 8)); }
  uint32_t U32(std::size_t off) const {
    return static_cast<uint32_t>(data[off]) | (static_cast<uint32_t>(data[off + 1]) << 8) |
           (static_cast<uint32_t>(data[off + 2]) << 16) | (static_cast<uint32_t>(data[off + 3]) << 24);
  }
};

// The caller must have checked that chars * 2 bytes are present at off. Characters above 0xFFFF
// come as two units: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written as four
// bytes.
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

// Rounds up to a multiple of four: 5 becomes 8, and 8 stays 8. Offsets count from the start of the
// root block, so padding is relative to that.
std::size_t Align4(std::size_t n) { return (n + 3) & ~static_cast<std::size_t>(3); }

// One block of the version tree: its key, value and children's range.
struct Block {
  std::size_t start = 0, end = 0;
  uint16_t valueLength = 0, type = 0;
  std::string key;
  std::size_t valueOff = 0, childrenOff = 0;
};

// Decodes three 16-bit header fields, a zero-terminated UTF-16 key, padding and the value. The
// limit is the parent's end, so a child cannot reach into what follows its parent.
std::optional<Block> ReadBlock(const Bytes& b, std::size_t off, std::size_t limit) {
  if (off + 6 > limit || !b.Has(off, 6)) return std::nullopt;
  Block blk;
  blk.start = off;
  const uint16_t length = b.U16(off);
  // The length includes the header itself. Refusing less than 6 also guarantees that ForChildren
  // moves forward on each step.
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
  // Type 1 counts the value in UTF-16 units, so a length of 5 means 10 bytes; other types count
  // bytes.
  const std::size_t valueBytes = blk.type == 1 ? static_cast<std::size_t>(blk.valueLength) * 2 : blk.valueLength;
  if (p > blk.end || valueBytes > blk.end - p) {
    // Some writers count text values in bytes; accept what fits.
    if (p > blk.end) return std::nullopt;
    // The value takes the whole rest of the block, leaving no children. A text of 20 bytes whose
    // length says 20 units would need 40, so it is cut to 10 units.
    blk.childrenOff = blk.end;
    blk.valueLength = static_cast<uint16_t>(blk.type == 1 ? (blk.end - p) / 2 : blk.end - p);
    return blk;
  }
  blk.childrenOff = Align4(p + valueBytes);
  // The padding after the value may lie outside the block's length; clamping keeps the start of
  // the children within the block.
  if (blk.childrenOff > blk.end) blk.childrenOff = blk.end;
  return blk;
}

// Calls f for the children in order and stops with false at the first one that is damaged or that
// f rejects. Fewer than 6 bytes left over cannot hold a header and are ignored.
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
  // Must match the lower-case keys stored by ParseVersionInfo: language 0x0409 with code page 1200
  // gives "040904b0".
  std::snprintf(key, sizeof key, "%04x%04x", language, codePage);
  const auto table = strings.find(key);
  if (table == strings.end()) return std::nullopt;
  // Names keep their stored case in the map, so a lookup that ignores case has to scan.
  for (const auto& [n, v] : table->second)
    if (strcasecmp(n.c_str(), name.c_str()) == 0) return v;
  return std::nullopt;
}

std::optional<std::vector<uint8_t>> ReadVersionResource(const std::string& path) {
  ResourceTree tree;
  std::string error;
  // The message is dropped: an unreadable file and one without a version look the same to the
  // caller.
  if (!ReadResourceTree(path, tree, error)) return std::nullopt;
  const auto type = tree.find(ResourceKey{{}, kResourceTypeVersion});
  if (type == tree.end() || type->second.empty() || type->second.begin()->second.empty())
    return std::nullopt;
  // The first name, then its first language, as the resource directories order them.
  return type->second.begin()->second.begin()->second.data;
}

std::optional<VersionInfo> ParseVersionInfo(const std::vector<uint8_t>& block) {
  const Bytes b{block.data(), block.size()};
  const auto root = ReadBlock(b, 0, block.size());
  if (!root || root->key != "VS_VERSION_INFO") return std::nullopt;
  VersionInfo info;
  // Without valid fixed information the field stays unset, but the strings and translations are
  // still parsed.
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
        // Tables whose keys differ only in case merge here, and a repeated string name keeps its
        // last value.
        auto& strings = info.strings[Lower(table.key)];
        return ForChildren(b, table, [&](const Block& s) {
          // Converts the length to UTF-16 units, since a value not marked as text is counted in
          // bytes.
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
        // Creates the list even when the value is empty, which sets an empty list apart from a
        // missing block. Bytes 09 04 B0 04 become the pair (0x0409, 0x04B0).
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
