/*
 * Reads, edits and rewrites the resource section of a Windows executable held wholly in memory.
 * Parsing checks the headers first and records their offsets in a PeImage, then turns the resource
 * directory into a ResourceTree keyed by type, name and language. Writing picks the section's
 * address, serialises the tree for that address, rebuilds the file around it and patches the
 * headers. The icon and version functions are edits of that tree between one parse and one write.
 * Failures return false, with a message in error where the function takes one, and the executable
 * on disk changes only at the final rename.
 */
#include "platform/resedit/PeResources.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/resedit/PeVersion.h"
#include "platform/shell/TemporaryNames.h"

namespace platform::resedit {
namespace {

constexpr uint16_t kLanguageUsEnglish = 0x0409;
constexpr uint32_t kSectionHeaderSize = 40;
// Bounds against hostile files: the tree of an executable holds far fewer entries.
constexpr uint32_t kMaxResourceLeaves = 65536;

// Reads little-endian, so the bytes 09 04 give 0x0409. Neither this nor U32 checks the range;
// callers first prove it with Has or an equivalent limit test.
uint16_t U16(const std::vector<uint8_t>& b, std::size_t off) {
  return static_cast<uint16_t>(b[off] | (b[off + 1] << 8));
}
uint32_t U32(const std::vector<uint8_t>& b, std::size_t off) {
  return static_cast<uint32_t>(b[off]) | (static_cast<uint32_t>(b[off + 1]) << 8) |
         (static_cast<uint32_t>(b[off + 2]) << 16) | (static_cast<uint32_t>(b[off + 3]) << 24);
}
// Put16 and Put32 overwrite bytes that must already exist, which suits patching headers and
// filling a presized buffer. The Append functions grow the vector instead.
void Put16(std::vector<uint8_t>& b, std::size_t off, uint16_t v) {
  b[off] = static_cast<uint8_t>(v);
  b[off + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(std::vector<uint8_t>& b, std::size_t off, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[off + i] = static_cast<uint8_t>(v >> (8 * i));
}
void Append16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void Append32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Alignment counts from the start of this vector, so it is also right in the finished file only
// when the vector itself lands on an aligned position there.
void PadTo(std::vector<uint8_t>& b, std::size_t alignment) {
  while (b.size() % alignment) b.push_back(0);
}
// Aligns without wrapping: false when the aligned value does not fit 32 bits.
bool AlignUpChecked(uint64_t value, uint32_t alignment, uint32_t& out) {
  // The sum is made in 64 bits so that it cannot wrap before the range test. For example 0x1234
  // aligned to 0x200 becomes 0x1400, and an alignment of 0 leaves the value as it is.
  const uint64_t aligned = alignment ? (value + alignment - 1) / alignment * alignment : value;
  if (aligned > 0xFFFFFFFFu) return false;
  out = uint32_t(aligned);
  return true;
}
// Compares n with the bytes left after off instead of adding the two, because off + n could wrap
// around for large values read from a file and pass the test.
bool Has(const std::vector<uint8_t>& b, std::size_t off, std::size_t n) {
  return off <= b.size() && n <= b.size() - off;
}

// Used for the names and texts of version blocks. A byte that cannot start a sequence, or a
// sequence cut short by the end of the text, yields U+FFFD and consumes one byte, so the loop
// moves on at each turn.
std::u16string Utf8ToUtf16(const std::string& text) {
  std::u16string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    uint32_t cp = 0xFFFD;
    std::size_t n = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0 && i + 1 < text.size()) {
      cp = ((c & 0x1Fu) << 6) | (text[i + 1] & 0x3F);
      n = 2;
    } else if ((c & 0xF0) == 0xE0 && i + 2 < text.size()) {
      cp = ((c & 0x0Fu) << 12) | ((text[i + 1] & 0x3Fu) << 6) | (text[i + 2] & 0x3F);
      n = 3;
    } else if ((c & 0xF8) == 0xF0 && i + 3 < text.size()) {
      cp = ((c & 0x07u) << 18) | ((text[i + 1] & 0x3Fu) << 12) | ((text[i + 2] & 0x3Fu) << 6) |
           (text[i + 3] & 0x3F);
      n = 4;
    }
    i += n;
    // Code points above the 16-bit range become a surrogate pair. U+1F600 leaves 0xF600 after the
    // subtraction, which splits into 0xD83D and 0xDE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

struct SectionHeader {
  // File offset of this section's 40-byte header, kept so that WriteTree can patch the header in
  // place.
  std::size_t tableOffset = 0;
  uint32_t virtualAddress = 0, virtualSize = 0, rawSize = 0, rawOffset = 0;
  // Takes the larger of the two sizes, since either may exceed the other, and adds in 64 bits so
  // that a section near the 4 GB limit does not wrap.
  uint64_t VirtualEnd() const { return uint64_t(virtualAddress) + std::max(virtualSize, rawSize); }
};

// The headers of a PE image that a resource rewrite reads and changes.
struct PeImage {
  // The whole file. The offsets below index into it and hold only as long as the headers are not
  // moved.
  std::vector<uint8_t> bytes;
  std::size_t coffOffset = 0, optionalOffset = 0, dataDirOffset = 0, sectionTable = 0;
  uint32_t dataDirCount = 0, fileAlignment = 0, sectionAlignment = 0, sizeOfHeaders = 0;
  std::vector<SectionHeader> sections;

  // Each directory entry is 8 bytes, an address followed by a size. Parsing guarantees entries 0
  // to 2; a higher index must be checked against dataDirCount first.
  std::size_t DataDir(int index) const { return dataDirOffset + std::size_t(index) * 8; }
  // Maps an address in the loaded image to a file offset. With a section at address 0x3000 and
  // file offset 0x1200, address 0x3010 gives 0x1210. The whole range of length bytes must be
  // backed by the file, so a range reaching into the zero-filled tail of a section gives nullopt.
  std::optional<std::size_t> RvaToOffset(uint32_t rva, uint32_t length) const {
    for (const SectionHeader& s : sections) {
      if (rva < s.virtualAddress || rva - s.virtualAddress >= std::max(s.virtualSize, s.rawSize))
        continue;
      const uint64_t inSection = rva - s.virtualAddress;
      if (inSection + length > s.rawSize) return std::nullopt;
      const uint64_t off = s.rawOffset + inSection;
      if (off + length > bytes.size()) return std::nullopt;
      return std::size_t(off);
    }
    return std::nullopt;
  }
};

// Refuses anything but a regular file, since a pipe or device has no meaningful size and reading
// it might never end. The size limit is tested before memory is taken, and it holds for icon files
// as well as executables.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& out) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
      std::size_t(st.st_size) > kMaxPeFileSize)
    return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), {});
  return true;
}

// The headers of the image's bytes; path names the file in messages.
bool ParseImageBytes(const std::string& path, PeImage& image, std::string& error) {
  image.sections.clear();
  const std::vector<uint8_t>& b = image.bytes;
  const std::string notPe = "\"" + path + "\" is not a Windows executable.";
  // 64 bytes is the size of the DOS header, whose last field, at 0x3C, holds the offset of the PE
  // signature.
  if (!Has(b, 0, 64) || b[0] != 'M' || b[1] != 'Z') {
    error = notPe;
    return false;
  }
  const uint32_t pe = U32(b, 0x3C);
  // 24 bytes cover the 4-byte signature and the 20-byte COFF header, so the two COFF fields read
  // next are within the file.
  if (!Has(b, pe, 24) || std::memcmp(&b[pe], "PE\0\0", 4) != 0) {
    error = notPe;
    return false;
  }
  image.coffOffset = pe + 4;
  const uint16_t sectionCount = U16(b, image.coffOffset + 2);
  const uint16_t optionalSize = U16(b, image.coffOffset + 16);
  image.optionalOffset = image.coffOffset + 20;
  if (!Has(b, image.optionalOffset, optionalSize) || optionalSize < 2) {
    error = notPe;
    return false;
  }
  const uint16_t magic = U16(b, image.optionalOffset);
  // Offset of the directory count within the optional header. The 64-bit form puts it 16 bytes
  // later because its four stack and heap sizes are 8 bytes each instead of 4.
  std::size_t countOffset = 0;
  if (magic == 0x10B) countOffset = 92;
  else if (magic == 0x20B) countOffset = 108;
  else {
    error = notPe;
    return false;
  }
  // This also proves that the fixed fields read or patched at offsets 32 to 64 lie inside the
  // optional header, as the smallest size accepted here is 96.
  if (optionalSize < countOffset + 4) {
    error = notPe;
    return false;
  }
  // These three fields have the same offsets in the 32-bit and 64-bit headers, so no case split is
  // needed. The same holds for the image size at 56 and the checksum at 64.
  image.sectionAlignment = U32(b, image.optionalOffset + 32);
  image.fileAlignment = U32(b, image.optionalOffset + 36);
  image.sizeOfHeaders = U32(b, image.optionalOffset + 60);
  // The loader's own rules: powers of two, the file alignment at most 64 KB and not above the
  // section alignment. A crafted value would make the rewrite pad gigabytes or wrap.
  const auto powerOfTwo = [](uint32_t v) { return v != 0 && (v & (v - 1)) == 0; };
  if (!powerOfTwo(image.fileAlignment) || !powerOfTwo(image.sectionAlignment) ||
      image.fileAlignment > 0x10000 || image.fileAlignment > image.sectionAlignment ||
      image.sizeOfHeaders > b.size()) {
    error = "\"" + path + "\" is damaged (its alignment or header size is not valid).";
    return false;
  }
  image.dataDirCount = U32(b, image.optionalOffset + countOffset);
  image.dataDirOffset = image.optionalOffset + countOffset + 4;
  // The resource directory is entry 2, so at least three entries are needed, and the whole table
  // must fit in the declared optional header.
  if (image.dataDirCount < 3 || image.dataDirOffset + std::size_t(image.dataDirCount) * 8 >
                                    image.optionalOffset + optionalSize) {
    error = "\"" + path + "\" has no resource directory.";
    return false;
  }
  image.sectionTable = image.optionalOffset + optionalSize;
  if (!Has(b, image.sectionTable, std::size_t(sectionCount) * kSectionHeaderSize)) {
    error = notPe;
    return false;
  }
  for (uint16_t i = 0; i < sectionCount; ++i) {
    const std::size_t h = image.sectionTable + std::size_t(i) * kSectionHeaderSize;
    SectionHeader s;
    s.tableOffset = h;
    s.virtualSize = U32(b, h + 8);
    s.virtualAddress = U32(b, h + 12);
    s.rawSize = U32(b, h + 16);
    s.rawOffset = U32(b, h + 20);
    // A section without raw data, such as one for uninitialised variables, takes no space in the
    // file, so its file offset is not checked.
    if (s.rawSize && uint64_t(s.rawOffset) + s.rawSize > b.size()) {
      error = "\"" + path + "\" is damaged (a section lies past its end).";
      return false;
    }
    image.sections.push_back(s);
  }
  return true;
}

bool ParseImage(const std::string& path, PeImage& image, std::string& error) {
  if (!ReadFileBytes(path, image.bytes)) {
    error = "Cannot read \"" + path + "\".";
    return false;
  }
  return ParseImageBytes(path, image, error);
}

// Reads a name stored as a 16-bit count of UTF-16 units followed by the units, without a
// terminator. The offset counts from the start of the resource directory, and nullopt means that
// the name would run past limit.
std::optional<std::u16string> ReadName(const std::vector<uint8_t>& b, std::size_t base,
                                       std::size_t limit, uint32_t offset) {
  const std::size_t off = base + offset;
  if (off + 2 > limit) return std::nullopt;
  const uint16_t length = U16(b, off);
  if (off + 2 + std::size_t(length) * 2 > limit) return std::nullopt;
  std::u16string name;
  for (uint16_t i = 0; i < length; ++i) name += static_cast<char16_t>(U16(b, off + 2 + i * 2u));
  return name;
}

// The entries of one directory: (key, target offset, is subdirectory).
struct DirEntry {
  ResourceKey key;
  uint32_t target;
  bool subdirectory;
};
// Appends the entries of the directory at offset, counted from base, to out; callers pass an empty
// vector. The 16-byte header holds the count of named entries at 12 and of numbered ones at 14,
// and 8-byte entries follow.
bool ReadDirectory(const std::vector<uint8_t>& b, std::size_t base, std::size_t limit,
                   uint32_t offset, std::vector<DirEntry>& out) {
  const std::size_t off = base + offset;
  if (off + 16 > limit) return false;
  const uint32_t count = uint32_t(U16(b, off + 12)) + U16(b, off + 14);
  if (off + 16 + std::size_t(count) * 8 > limit) return false;
  for (uint32_t i = 0; i < count; ++i) {
    const std::size_t e = off + 16 + std::size_t(i) * 8;
    const uint32_t name = U32(b, e), target = U32(b, e + 4);
    // The top bit marks a subdirectory and the rest is an offset from base: 0x80000030 is a
    // directory at 0x30, while 0x00000030 is a data entry there.
    DirEntry entry{{}, target & 0x7FFFFFFFu, (target & 0x80000000u) != 0};
    if (name & 0x80000000u) {
      std::optional<std::u16string> text = ReadName(b, base, limit, name & 0x7FFFFFFFu);
      // An empty name is refused because an empty ResourceKey name means a numbered key; accepting
      // it would turn the entry into id 0.
      if (!text || text->empty()) return false;
      entry.key.name = *text;
    } else {
      entry.key.id = static_cast<uint16_t>(name);
    }
    out.push_back(std::move(entry));
  }
  return true;
}

// Fills tree from the image. An executable without resources gives an empty tree and success.
// After a failure the tree may hold the leaves read so far, so callers must not use it.
bool ReadTree(const PeImage& image, ResourceTree& tree, std::string& error) {
  tree.clear();
  const std::vector<uint8_t>& b = image.bytes;
  const uint32_t rva = U32(b, image.DataDir(2)), size = U32(b, image.DataDir(2) + 4);
  if (rva == 0 || size == 0) return true;
  const SectionHeader* section = nullptr;
  for (const SectionHeader& s : image.sections)
    if (rva >= s.virtualAddress && rva - s.virtualAddress < s.rawSize) section = &s;
  const std::string damaged = "The resources of the executable are damaged.";
  if (!section) {
    error = damaged;
    return false;
  }
  // The offsets inside the directory count from here. The section chosen has raw data, and parsing
  // has checked that it ends within the file, so limit is a valid bound for reads.
  const std::size_t base = section->rawOffset + (rva - section->virtualAddress);
  const std::size_t limit = std::size_t(section->rawOffset) + section->rawSize;
  uint32_t leaves = 0;
  std::vector<DirEntry> types;
  if (!ReadDirectory(b, base, limit, 0, types)) {
    error = damaged;
    return false;
  }
  // The format is read as exactly three levels: type, name, language. The first two must lead to
  // subdirectories and the third to data, so a directory that points back to itself cannot cause
  // endless descent.
  for (const DirEntry& type : types) {
    std::vector<DirEntry> names;
    if (!type.subdirectory || !ReadDirectory(b, base, limit, type.target, names)) {
      error = damaged;
      return false;
    }
    for (const DirEntry& name : names) {
      std::vector<DirEntry> languages;
      if (!name.subdirectory || !ReadDirectory(b, base, limit, name.target, languages)) {
        error = damaged;
        return false;
      }
      for (const DirEntry& language : languages) {
        const std::size_t d = base + language.target;
        // The leaf count runs over the whole tree, not one directory, because many entries may
        // point at the same subdirectory and multiply the work.
        if (language.subdirectory || d + 16 > limit || ++leaves > kMaxResourceLeaves) {
          error = damaged;
          return false;
        }
        const uint32_t dataRva = U32(b, d), dataSize = U32(b, d + 4);
        // Unlike the offsets in the directories, a leaf's data position is an address in the
        // loaded image, so it goes through the section table.
        const std::optional<std::size_t> at = image.RvaToOffset(dataRva, dataSize);
        if (!at) {
          error = damaged;
          return false;
        }
        // A repeated type, name and language overwrites the earlier leaf, so the tree keeps the
        // last one.
        ResourceLeaf& leaf = tree[type.key][name.key][language.key];
        leaf.data.assign(b.begin() + std::ptrdiff_t(*at),
                         b.begin() + std::ptrdiff_t(*at + dataSize));
        leaf.codePage = U32(b, d + 8);
      }
    }
  }
  return true;
}

// The resource section's bytes for a section placed at sectionRva.
std::vector<uint8_t> SerializeTree(const ResourceTree& tree, uint32_t sectionRva) {
  auto dirSize = [](std::size_t entries) { return 16 + entries * 8; };
  // Directories first, then names, then data entries, then the data.
  std::size_t directories = dirSize(tree.size());
  // The first pass only measures, and the second writes into space reserved by it. Both must count
  // directories, names and entries alike, or the parts would overlap.
  std::size_t leaves = 0, namesSize = 0;
  auto nameBytes = [](const ResourceKey& k) { return k.name.empty() ? 0 : 2 + k.name.size() * 2; };
  for (const auto& [type, names] : tree) {
    namesSize += nameBytes(type);
    directories += dirSize(names.size());
    for (const auto& [name, languages] : names) {
      namesSize += nameBytes(name);
      directories += dirSize(languages.size());
      leaves += languages.size();
      for (const auto& language : languages) namesSize += nameBytes(language.first);
    }
  }
  const std::size_t namesStart = directories;
  const std::size_t entriesStart = (namesStart + namesSize + 3) & ~std::size_t(3);
  // For one numbered leaf of 10 bytes, three directories of 24 bytes end at 72, the 16-byte data
  // entry ends at 88, and the data starts there. Padding to 8 then brings the total to 104.
  std::size_t dataStart = (entriesStart + leaves * 16 + 7) & ~std::size_t(7);

  std::vector<uint8_t> out(dataStart, 0);
  std::size_t nextDir = 0, nextName = namesStart, nextEntry = entriesStart;
  // Returns the first word of a directory entry: the id itself, or the name's offset with the top
  // bit set. Equal names are stored once for each use, just as the measuring pass counted them.
  auto writeName = [&](const ResourceKey& key) -> uint32_t {
    if (key.name.empty()) return key.id;
    const std::size_t at = nextName;
    Put16(out, at, static_cast<uint16_t>(key.name.size()));
    for (std::size_t i = 0; i < key.name.size(); ++i)
      Put16(out, at + 2 + i * 2, static_cast<uint16_t>(key.name[i]));
    nextName += 2 + key.name.size() * 2;
    return 0x80000000u | uint32_t(at);
  };
  auto openDirectory = [&](const auto& children) {
    const std::size_t at = nextDir;
    uint16_t named = 0;
    // The header stores the two counts but entries carry no group of their own, so named children
    // must come first. ResourceKey's ordering provides that.
    for (const auto& child : children) named += child.first.name.empty() ? 0 : 1;
    Put16(out, at + 12, named);
    Put16(out, at + 14, static_cast<uint16_t>(children.size() - named));
    nextDir += dirSize(children.size());
    return at;
  };
  auto putEntry = [&](std::size_t& slot, const ResourceKey& key, uint32_t target) {
    Put32(out, slot, writeName(key));
    Put32(out, slot + 4, target);
    slot += 8;
  };
  constexpr uint32_t kSubdirectory = 0x80000000u;
  const std::size_t root = openDirectory(tree);
  std::size_t typeSlot = root + 16;
  for (const auto& [type, names] : tree) {
    const std::size_t typeDir = openDirectory(names);
    putEntry(typeSlot, type, kSubdirectory | uint32_t(typeDir));
    std::size_t nameSlot = typeDir + 16;
    for (const auto& [name, languages] : names) {
      const std::size_t nameDir = openDirectory(languages);
      putEntry(nameSlot, name, kSubdirectory | uint32_t(nameDir));
      std::size_t languageSlot = nameDir + 16;
      for (const auto& [language, leaf] : languages) {
        putEntry(languageSlot, language, uint32_t(nextEntry));
        // Taken before the data is appended, while the size of out is still the position where the
        // data will start. The result is an absolute image address, so these bytes are valid only
        // at sectionRva.
        Put32(out, nextEntry, sectionRva + uint32_t(out.size()));
        Put32(out, nextEntry + 4, uint32_t(leaf.data.size()));
        Put32(out, nextEntry + 8, leaf.codePage);
        nextEntry += 16;
        out.insert(out.end(), leaf.data.begin(), leaf.data.end());
        PadTo(out, 8);
      }
    }
  }
  return out;
}

// The checksum of a PE header: 16-bit words summed with the carry folded back in, plus the file
// length. The field itself is skipped, since it cannot count its own value. The bytes 01 02 03
// give 0x0201 + 0x0003 + 3 = 0x0207, the odd last byte counting as a word.
uint32_t PeChecksum(const std::vector<uint8_t>& b, std::size_t checksumOffset) {
  uint64_t sum = 0;
  for (std::size_t i = 0; i < b.size(); i += 2) {
    if (i == checksumOffset || i == checksumOffset + 2) continue;
    sum += i + 1 < b.size() ? U16(b, i) : b[i];
    sum = (sum & 0xFFFF) + (sum >> 16);
  }
  // The last fold in the loop can still leave 0x10000, so one more brings the sum within 16 bits
  // before the length is added.
  sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<uint32_t>(sum + b.size());
}

// Writes a temporary file and renames it over path, so a reader finds either the old contents or
// the new ones. On failure the temporary file is removed and the file at path stays as it was.
bool WriteFileReplacing(const std::string& path, const std::vector<uint8_t>& bytes,
                        std::string& error) {
  struct stat st {};
  const bool haveMode = ::stat(path.c_str(), &st) == 0;
  const std::string temp = platform::temporary::PathBeside(path);
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Closing before the test matters: buffered bytes may reach the disk only now, and a full disk
    // would otherwise go unnoticed.
    out.close();
    if (!out) {
      std::remove(temp.c_str());
      error = "Cannot write \"" + path + "\".";
      return false;
    }
  }
  // The new file would otherwise get default permissions, and an executable could lose its execute
  // bits.
  if (haveMode) ::chmod(temp.c_str(), st.st_mode & 07777);
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    error = "Cannot replace \"" + path + "\".";
    return false;
  }
  return true;
}

// Puts tree in place of the image's resources and saves the result to path. The image must already
// have been parsed, since its offsets and section list steer the patches here.
bool WriteTree(PeImage& image, const std::string& path, const ResourceTree& tree,
               std::string& error) {
  std::vector<uint8_t>& b = image.bytes;
  const uint32_t oldRva = U32(b, image.DataDir(2));
  uint32_t rawEnd = 0;
  uint64_t virtualEnd = 0;
  std::size_t firstRaw = b.size();
  for (const SectionHeader& s : image.sections) {
    // Sections without raw data are left out of the file bounds but still count for the end in
    // memory.
    if (s.rawSize) {
      rawEnd = std::max(rawEnd, s.rawOffset + s.rawSize);
      firstRaw = std::min<std::size_t>(firstRaw, s.rawOffset);
    }
    virtualEnd = std::max(virtualEnd, s.VirtualEnd());
  }
  // The resource section can grow in place when it is the last one both in the file and in
  // memory; otherwise a new last section takes the tree.
  SectionHeader target;
  bool inPlace = false;
  // The directory must also begin exactly at the section's start, because SerializeTree puts the
  // root directory at offset 0 of what it builds and the whole section is replaced.
  for (const SectionHeader& s : image.sections) {
    if (oldRva && oldRva >= s.virtualAddress && oldRva - s.virtualAddress < s.rawSize &&
        s.VirtualEnd() == virtualEnd && s.rawOffset + s.rawSize == rawEnd &&
        oldRva == s.virtualAddress) {
      target = s;
      inPlace = true;
    }
  }
  // Bytes after the last section's raw data, such as an installer's payload or a signature, belong
  // to no section. They are carried over behind the new resource section.
  const std::size_t overlayStart = rawEnd;
  if (!inPlace) {
    const std::size_t tableEnd =
        image.sectionTable + image.sections.size() * kSectionHeaderSize;
    // One more 40-byte header must fit after the section table, before both the declared end of
    // the headers and the first section's data; otherwise it would overwrite that data.
    if (tableEnd + kSectionHeaderSize > std::min<std::size_t>(image.sizeOfHeaders, firstRaw)) {
      error = "There is no room in the executable's headers for a resource section.";
      return false;
    }
    target.tableOffset = tableEnd;
    // A new section goes after every section and never into the headers.
    if (!AlignUpChecked(std::max<uint64_t>(virtualEnd, image.sizeOfHeaders),
                        image.sectionAlignment, target.virtualAddress) ||
        !AlignUpChecked(std::max<uint64_t>(rawEnd, image.sizeOfHeaders), image.fileAlignment,
                        target.rawOffset)) {
      error = "The executable's sections leave no room for a resource section.";
      return false;
    }
  }
  // The address has to be settled before this call, as it is written into each data entry.
  const std::vector<uint8_t> section = SerializeTree(tree, target.virtualAddress);
  // rawSize is the section's size in the file, rounded up to the file alignment; imageEnd becomes
  // the image size in the header. The test below also keeps the result within kMaxPeFileSize, so
  // that ReadFileBytes accepts it again.
  uint32_t rawSize = 0, imageEnd = 0;
  if (target.rawOffset < image.sizeOfHeaders || target.rawOffset > b.size() ||
      !AlignUpChecked(section.size(), image.fileAlignment, rawSize) ||
      uint64_t(target.rawOffset) + rawSize + (b.size() - overlayStart) > kMaxPeFileSize ||
      !AlignUpChecked(uint64_t(target.virtualAddress) + section.size(), image.sectionAlignment,
                      imageEnd)) {
    error = "The executable's sections leave no room for a resource section.";
    return false;
  }

  // The new file is built in order: the bytes before the section, the section, zeros up to
  // rawSize, then the overlay. When the section is replaced in place, its old bytes are left out.
  std::vector<uint8_t> out(b.begin(), b.begin() + std::min<std::size_t>(target.rawOffset, b.size()));
  out.resize(target.rawOffset, 0);
  out.insert(out.end(), section.begin(), section.end());
  out.resize(std::size_t(target.rawOffset) + rawSize, 0);
  const std::size_t newOverlayStart = out.size();
  out.insert(out.end(), b.begin() + std::ptrdiff_t(overlayStart), b.end());

  const std::size_t h = target.tableOffset;
  // Only a new section needs a name, flags and a higher section count. A replaced one keeps its
  // own name and flags, and just its sizes and position are set below.
  if (!inPlace) {
    std::memset(&out[h], 0, kSectionHeaderSize);
    std::memcpy(&out[h], ".rsrc", 5);
    Put32(out, h + 36, 0x40000040u);  // initialised data, readable
    Put16(out, image.coffOffset + 2, static_cast<uint16_t>(image.sections.size() + 1));
  }
  // The size in memory is the exact length, while the size in the file is the padded one.
  Put32(out, h + 8, uint32_t(section.size()));
  Put32(out, h + 12, target.virtualAddress);
  Put32(out, h + 16, rawSize);
  Put32(out, h + 20, target.rawOffset);
  Put32(out, image.DataDir(2), target.virtualAddress);
  Put32(out, image.DataDir(2) + 4, uint32_t(section.size()));
  Put32(out, image.optionalOffset + 56, imageEnd);
  // The certificate table is addressed by file offset: it moves with the overlay.
  if (image.dataDirCount > 4) {
    // With an overlay moved from 0x5000 to 0x5400, a certificate table at 0x5010 is now found at
    // 0x5410. A value of 0, meaning no table, lies below the overlay and stays 0.
    const uint32_t certificate = U32(out, image.DataDir(4));
    if (certificate >= overlayStart)
      Put32(out, image.DataDir(4), uint32_t(certificate - overlayStart + newOverlayStart));
  }
  const std::size_t checksum = image.optionalOffset + 64;
  // Comes after every other patch, since the sum covers the whole file.
  Put32(out, checksum, PeChecksum(out, checksum));
  // What is written must read back as an image with this very tree.
  PeImage written;
  // The finished bytes are parsed again from a copy before anything is written to disk. This
  // checks the headers, the section bounds and the resource directory's address.
  written.bytes = out;
  std::string ignored;
  if (!ParseImageBytes(path, written, ignored) || U32(out, written.DataDir(2)) != target.virtualAddress) {
    error = "The executable's resources could not be rewritten.";
    return false;
  }
  return WriteFileReplacing(path, out, error);
}

// A block of the version tree: header, key, value, children, each 32-bit aligned.
std::vector<uint8_t> VersionBlock(const std::u16string& key, uint16_t type,
                                  const std::vector<uint8_t>& value, uint16_t valueLength,
                                  const std::vector<std::vector<uint8_t>>& children) {
  // The 6-byte header holds the total length, the value length and the type. It stays zero until
  // the end because the length is known only then.
  std::vector<uint8_t> b(6, 0);
  for (char16_t c : key) Append16(b, static_cast<uint16_t>(c));
  Append16(b, 0);
  PadTo(b, 4);
  b.insert(b.end(), value.begin(), value.end());
  for (const auto& child : children) {
    // Padding goes before each child and not after the last, so a block's length excludes trailing
    // padding. Children built separately stay aligned because each starts on a multiple of 4 in
    // its parent.
    PadTo(b, 4);
    b.insert(b.end(), child.begin(), child.end());
  }
  Put16(b, 0, static_cast<uint16_t>(b.size()));
  Put16(b, 2, valueLength);
  Put16(b, 4, type);
  return b;
}

// Gives the text as UTF-16 with a terminator. chars counts units and not bytes, terminator
// included, as text values in a version block require: "1.0" gives 4 units in 8 bytes.
std::vector<uint8_t> TextValue(const std::string& text, uint16_t& chars) {
  std::vector<uint8_t> value;
  const std::u16string wide = Utf8ToUtf16(text);
  for (char16_t c : wide) Append16(value, static_cast<uint16_t>(c));
  Append16(value, 0);
  chars = static_cast<uint16_t>(wide.size() + 1);
  return value;
}

}  // namespace

// The trees are kept in this order, and SerializeTree writes it out unchanged. Windows expects
// directories sorted this way, so "ZED" precedes id 1, and id 2 precedes id 10.
bool ResourceKey::operator<(const ResourceKey& other) const {
  // Named entries come before numbered ones, each group in ascending order.
  if (name.empty() != other.name.empty()) return !name.empty();
  if (!name.empty()) return name < other.name;
  return id < other.id;
}

// Asks for more than a valid header: the resources must be readable too, so a true result means
// that ReadResourceTree can load the same file.
bool IsPeImage(const std::string& path) {
  PeImage image;
  std::string error;
  ResourceTree tree;
  return ParseImage(path, image, error) && ReadTree(image, tree, error);
}

bool ReadResourceTree(const std::string& path, ResourceTree& tree, std::string& error) {
  PeImage image;
  return ParseImage(path, image, error) && ReadTree(image, tree, error);
}

// Replaces the resources as a whole. Whatever is not in tree is gone afterwards, so callers that
// change one entry should start from the tree they read.
bool WriteResourceTree(const std::string& path, const ResourceTree& tree, std::string& error) {
  PeImage image;
  return ParseImage(path, image, error) && WriteTree(image, path, tree, error);
}

// Puts the images of an icon file into the executable as group groupId. The icon file is checked
// completely before the executable is parsed, and the executable is written only by the last call.
bool ReplaceIconGroup(const std::string& exePath, const std::string& icoPath, uint16_t groupId,
                      std::string& error) {
  std::vector<uint8_t> ico;
  if (!ReadFileBytes(icoPath, ico)) {
    error = "Cannot read the icon file \"" + icoPath + "\".";
    return false;
  }
  const std::string badIcon = "\"" + icoPath + "\" is not a valid icon file.";
  // An icon file starts with a zero word, type 1 and the number of images, followed by one 16-byte
  // entry per image.
  if (!Has(ico, 0, 6) || U16(ico, 0) != 0 || U16(ico, 2) != 1 || U16(ico, 4) == 0 ||
      !Has(ico, 6, std::size_t(U16(ico, 4)) * 16)) {
    error = badIcon;
    return false;
  }
  const uint16_t count = U16(ico, 4);
  for (uint16_t i = 0; i < count; ++i) {
    const std::size_t e = 6 + std::size_t(i) * 16;
    // An entry holds the image's byte count at 8 and its file offset at 12. Checking both for each
    // image here lets the copying further down go without tests.
    if (U32(ico, e + 8) == 0 || !Has(ico, U32(ico, e + 12), U32(ico, e + 8))) {
      error = badIcon;
      return false;
    }
  }

  PeImage image;
  ResourceTree tree;
  if (!ParseImage(exePath, image, error) || !ReadTree(image, tree, error)) return false;
  const ResourceKey iconType{{}, kResourceTypeIcon}, groupType{{}, kResourceTypeGroupIcon};
  const ResourceKey group{{}, groupId};
  // Used only when there is no earlier group whose language could be kept.
  ResourceKey language{{}, kLanguageUsEnglish};
  // The old group goes with the icons it named; the new one keeps its language.
  auto& groups = tree[groupType];
  if (auto old = groups.find(group); old != groups.end()) {
    if (!old->second.empty()) language = old->second.begin()->first;
    for (const auto& [lang, leaf] : old->second) {
      const std::vector<uint8_t>& g = leaf.data;
      if (!Has(g, 0, 6)) continue;
      // A group entry in an executable is 14 bytes, with the icon's id at 12. The loop stops at
      // the end of the data even if the stored count promises more.
      for (uint16_t i = 0; i < U16(g, 4) && Has(g, 6 + i * 14u, 14); ++i)
        tree[iconType].erase(ResourceKey{{}, U16(g, 6 + i * 14u + 12)});
    }
    groups.erase(old);
  }
  auto& icons = tree[iconType];
  uint16_t nextId = 1;
  // New ids start above the highest number still in use, so remaining icons of other groups are
  // not overwritten. With icons 1, 2 and 5 left, the new ones begin at 6.
  for (const auto& entry : icons)
    if (entry.first.name.empty()) nextId = std::max<uint16_t>(nextId, entry.first.id + 1);
  if (uint32_t(nextId) + count > 0xFFFF) {
    error = "The executable holds too many icons.";
    return false;
  }
  std::vector<uint8_t> directory;
  Append16(directory, 0);
  Append16(directory, 1);
  Append16(directory, count);
  for (uint16_t i = 0; i < count; ++i) {
    const std::size_t e = 6 + std::size_t(i) * 16;
    const uint32_t size = U32(ico, e + 8), offset = U32(ico, e + 12);
    const uint16_t id = static_cast<uint16_t>(nextId + i);
    icons[ResourceKey{{}, id}][language].data.assign(ico.begin() + offset,
                                                     ico.begin() + offset + size);
    // The first 12 bytes are the same in both formats. The 4-byte file offset that ends the entry
    // in the icon file gives way to the 2-byte id of the icon resource, turning 16 bytes into 14.
    directory.insert(directory.end(), ico.begin() + std::ptrdiff_t(e),
                     ico.begin() + std::ptrdiff_t(e + 12));
    Append16(directory, id);
  }
  groups[group][language].data = std::move(directory);
  return WriteTree(image, exePath, tree, error);
}

// Builds the version resource from the inside out, because a parent block copies its finished
// children and needs their sizes for its own length.
std::vector<uint8_t> BuildVersionInfoBlock(const VersionValues& values) {
  std::vector<uint8_t> fixed;
  // The fixed part is 13 words of 32 bits, 52 bytes in all, and starts with the signature and
  // structure version that Windows looks for.
  for (uint32_t v : {0xFEEF04BDu, 0x00010000u, values.fileVersionMS, values.fileVersionLS,
                     values.productVersionMS, values.productVersionLS, 0x3Fu, 0u,
                     0x00040004u /* Windows NT, 32 bits */, 1u /* application */, 0u, 0u, 0u})
    Append32(fixed, v);
  std::vector<std::vector<uint8_t>> strings;
  for (const auto& [name, text] : values.strings) {
    uint16_t chars = 0;
    std::vector<uint8_t> value = TextValue(text, chars);
    strings.push_back(VersionBlock(Utf8ToUtf16(name), 1, value, chars, {}));
  }
  // The key is the language and code page in hexadecimal: 0409 is US English and 04b0 is 1200,
  // Unicode. It must name the same pair as the Translation value below, which readers use to find
  // this table.
  const std::vector<uint8_t> table = VersionBlock(u"040904b0", 1, {}, 0, strings);
  const std::vector<uint8_t> stringInfo = VersionBlock(u"StringFileInfo", 1, {}, 0, {table});
  std::vector<uint8_t> translation;
  Append16(translation, kLanguageUsEnglish);
  Append16(translation, 1200);
  // This value is binary, so its length counts bytes: two 16-bit words make 4.
  const std::vector<uint8_t> var = VersionBlock(u"Translation", 0, translation, 4, {});
  const std::vector<uint8_t> varInfo = VersionBlock(u"VarFileInfo", 1, {}, 0, {var});
  return VersionBlock(u"VS_VERSION_INFO", 0, fixed, uint16_t(fixed.size()),
                      {stringInfo, varInfo});
}

// Replaces the version information of the executable and leaves its other resources in the tree
// untouched.
bool ReplaceVersionResource(const std::string& exePath, const VersionValues& values,
                            std::string& error) {
  PeImage image;
  ResourceTree tree;
  if (!ParseImage(exePath, image, error) || !ReadTree(image, tree, error)) return false;
  auto& versions = tree[ResourceKey{{}, kResourceTypeVersion}];
  ResourceKey name{{}, 1}, language{{}, kLanguageUsEnglish};
  // The first existing entry lends its name and language to the new one, so it is found where the
  // old one was. Without one, id 1 and US English apply.
  if (!versions.empty()) {
    name = versions.begin()->first;
    if (!versions.begin()->second.empty()) language = versions.begin()->second.begin()->first;
  }
  // Removes the version entries under other names and languages too, so no old version text
  // remains beside the new block.
  versions.clear();
  versions[name][language].data = BuildVersionInfoBlock(values);
  return WriteTree(image, exePath, tree, error);
}

}  // namespace platform::resedit
