/*
 * Extracts texts from the metadata of a JPEG held in memory. One shared walker steps through the
 * marker segments and hands each payload to a callback. The Exif path passes the first matching
 * payload to the TIFF directory reader, while the IPTC path joins the matching payloads and
 * searches the resource blocks in them for the dataset stream. Both paths deliver UTF-8 and keep
 * no state between calls.
 */
#include "platform/image/ImageMetadata.h"

#include <vector>

namespace platform {
namespace {

constexpr std::uint8_t kApp1 = 0xE1;
constexpr std::uint8_t kApp13 = 0xED;
// The array holds 7 bytes, because the literal adds its own terminator, so the comparison passes 6
// instead of sizeof.
constexpr char kExifSignature[] = "Exif\0\0";                  // 6 bytes
constexpr char kPhotoshopSignature[] = "Photoshop 3.0";        // and a zero byte
constexpr std::uint16_t kIptcResource = 0x0404;
constexpr std::uint16_t kTiffAscii = 2;

// A bounded view of the bytes; reads outside it fail.
struct Bytes {
  const std::uint8_t* data;
  std::size_t size;
  bool bigEndian = false;
  // Subtracting only after offset is known to lie within size keeps the test from wrapping: offset
  // 10 and count 0xFFFFFFFF in 20 bytes compares the count with 10 and fails.
  bool Has(std::size_t offset, std::size_t count) const {
    return offset <= size && count <= size - offset;
  }
  // U16 and U32 do no checking of their own; the caller must have passed Has for the range first.
  std::uint16_t U16(std::size_t at) const {
    return bigEndian ? std::uint16_t(data[at] << 8 | data[at + 1])
                     : std::uint16_t(data[at + 1] << 8 | data[at]);
  }
  std::uint32_t U32(std::size_t at) const {
    return bigEndian ? std::uint32_t(data[at]) << 24 | std::uint32_t(data[at + 1]) << 16 |
                           std::uint32_t(data[at + 2]) << 8 | data[at + 3]
                     : std::uint32_t(data[at + 3]) << 24 | std::uint32_t(data[at + 2]) << 16 |
                           std::uint32_t(data[at + 1]) << 8 | data[at];
  }
};

bool ValidUtf8(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<std::uint8_t>(s[i]);
    const std::size_t n = c < 0x80            ? 0
                          : (c & 0xE0) == 0xC0 ? 1
                          : (c & 0xF0) == 0xE0 ? 2
                          : (c & 0xF8) == 0xF0 ? 3
                                               : 4;
    // A sequence cut off by the end is rejected here, before the loop below reads its bytes; 4
    // marks a byte that cannot start a sequence, such as a stray 0x80.
    if (n == 4 || n > s.size() - i - 1) return false;
    for (std::size_t k = 1; k <= n; ++k)
      if ((static_cast<std::uint8_t>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n + 1;
  }
  return true;
}

// Three bytes are enough for ToUtf8, whose largest code point is 0x2122. For example 0x20AC
// becomes E2 82 AC.
void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | cp >> 6));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | cp >> 12));
    out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Metadata texts are often in the writer's code page: what is not UTF-8 is read as
// Windows-1252.
std::string ToUtf8(const std::string& raw) {
  if (ValidUtf8(raw)) return raw;
  // Only 0x80 to 0x9F need a table, as the other bytes equal their code points. The five positions
  // that Windows-1252 leaves unassigned map to themselves.
  static const std::uint16_t k80[32] = {
      0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
  std::string out;
  for (char ch : raw) {
    // Where char is signed, bytes from 0x80 up would be negative and miss the range test without
    // this cast.
    const auto c = static_cast<std::uint8_t>(ch);
    AppendUtf8(out, c >= 0x80 && c < 0xA0 ? k80[c - 0x80] : c);
  }
  return out;
}

// Cuts a stored text at its first zero byte.
std::string TrimText(const std::uint8_t* p, std::size_t n) {
  // A text that fills its field without a terminator is kept whole.
  std::size_t len = 0;
  while (len < n && p[len] != 0) ++len;
  return std::string(reinterpret_cast<const char*>(p), len);
}

// Calls segment(marker, payload, length) for every marker segment before the image data; stops
// at the start of scan, the end marker, or damage. False when the data is not a JPEG.
template <typename F>
bool WalkJpegSegments(const std::uint8_t* data, std::size_t size, F segment) {
  if (!data || size < 4 || data[0] != 0xFF || data[1] != 0xD8) return false;
  std::size_t pos = 2;
  while (pos + 1 < size) {
    if (data[pos] != 0xFF) return true;  // damaged: what was found so far stands
    while (pos + 1 < size && data[pos + 1] == 0xFF) ++pos;  // fill bytes
    if (pos + 1 >= size) return true;
    const std::uint8_t marker = data[pos + 1];
    pos += 2;
    if (marker == 0xD9 || marker == 0xDA) return true;
    // These markers stand alone without a length field, so the next marker follows at once.
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
    if (pos + 2 > size) return true;
    const std::size_t length = std::size_t(data[pos]) << 8 | data[pos + 1];
    // The length counts its own two bytes: a stored 16 means 14 bytes of payload. Anything under 2
    // would make the subtraction below wrap.
    if (length < 2 || length > size - pos) return true;
    if (!segment(marker, data + pos + 2, length - 2)) return true;
    pos += length;
  }
  return true;
}

// 0 means an unknown key, which ReadExifText refuses before it looks at the data.
std::uint16_t TagOfKey(int key) {
  switch (key) {
    case kExifImageDescription: return 270;
    case kExifMake: return 271;
    case kExifModel: return 272;
    case kExifDateTime: return 306;
    case kExifCopyright: return 33432;
    default: return 0;
  }
}

// Null makes ParseIptcDatasets leave the dataset out of its result.
const char* IptcName(std::uint8_t dataset) {
  switch (dataset) {
    case 5: return "Object Name";
    case 7: return "Edit Status";
    case 10: return "Urgency";
    case 15: return "Category";
    case 20: return "Supplemental Category";
    case 25: return "Keywords";
    case 40: return "Special Instructions";
    case 55: return "Date Created";
    case 60: return "Time Created";
    case 80: return "By-line";
    case 85: return "By-line Title";
    case 90: return "City";
    case 92: return "Sub-location";
    case 95: return "Province/State";
    case 100: return "Country Code";
    case 101: return "Country Name";
    case 103: return "Original Transmission Reference";
    case 105: return "Headline";
    case 110: return "Credit";
    case 115: return "Source";
    case 116: return "Copyright Notice";
    case 118: return "Contact";
    case 120: return "Caption/Abstract";
    case 122: return "Writer/Editor";
    default: return nullptr;
  }
}

}  // namespace

bool ReadTiffText(const std::uint8_t* tiff, std::size_t size, std::uint16_t tag,
                  std::string& text) {
  Bytes b{tiff, size};
  if (!tiff || !b.Has(0, 8)) return false;
  // The byte order must be settled before the first U16 or U32 call.
  if (tiff[0] == 'M' && tiff[1] == 'M') b.bigEndian = true;
  else if (tiff[0] != 'I' || tiff[1] != 'I') return false;
  if (b.U16(2) != 42) return false;
  const std::uint32_t ifd = b.U32(4);
  // The directory cannot start inside the 8-byte header; all offsets count from the byte-order
  // mark.
  if (ifd < 8 || !b.Has(ifd, 2)) return false;
  const std::uint16_t count = b.U16(ifd);
  if (!b.Has(ifd + 2, std::size_t(count) * 12)) return false;
  for (std::uint16_t i = 0; i < count; ++i) {
    const std::size_t entry = ifd + 2 + std::size_t(i) * 12;
    if (b.U16(entry) != tag) continue;
    // The first entry with the tag decides; a later one is not tried when this one has another
    // type.
    if (b.U16(entry + 2) != kTiffAscii) return false;
    const std::uint32_t length = b.U32(entry + 4);
    const std::uint8_t* value;
    // A value of up to four bytes sits in the entry itself, where a longer one has its offset:
    // "abc" with its zero byte has length 4 and is read in place.
    if (length <= 4) {
      value = tiff + entry + 8;
    } else {
      const std::uint32_t offset = b.U32(entry + 8);
      if (!b.Has(offset, length)) return false;
      value = tiff + offset;
    }
    // The caller's string is overwritten even when the result is empty and the call returns false.
    text = ToUtf8(TrimText(value, length));
    return !text.empty();
  }
  return false;
}

bool ReadExifText(const std::uint8_t* data, std::size_t size, int key, std::string& text) {
  const std::uint16_t tag = TagOfKey(key);
  if (!tag) return false;
  bool found = false;
  WalkJpegSegments(data, size, [&](std::uint8_t marker, const std::uint8_t* p, std::size_t n) {
    if (marker != kApp1 || n < 6 || std::char_traits<char>::compare(
                                        reinterpret_cast<const char*>(p), kExifSignature, 6) != 0)
      return true;
    // The view starts after the signature so that the offsets stored in the block hold as they
    // are.
    found = ReadTiffText(p + 6, n - 6, tag, text);
    return false;  // the first Exif block is the one
  });
  return found;
}

bool ParseIptcDatasets(const std::uint8_t* data, std::size_t size, std::string& text) {
  std::string out;
  bool utf8 = false;
  std::size_t pos = 0;
  // The bytes 1C 02 05 00 03 61 62 63 give "Object Name: abc". Another lead byte or a short tail
  // ends the loop and keeps the lines so far, while a bad length below rejects the whole stream.
  while (pos + 5 <= size && data[pos] == 0x1C) {
    const std::uint8_t record = data[pos + 1], dataset = data[pos + 2];
    std::size_t length = std::size_t(data[pos + 3]) << 8 | data[pos + 4];
    pos += 5;
    if (length & 0x8000) {
      // Extended dataset: the low bits give how many bytes hold the length.
      const std::size_t bytes = length & 0x7FFF;
      // Four bytes at most keep the length within 32 bits. A length field of 0x8002 followed by 01
      // 00 gives 256.
      if (bytes == 0 || bytes > 4 || bytes > size - pos) return false;
      length = 0;
      for (std::size_t k = 0; k < bytes; ++k) length = length << 8 | data[pos + k];
      pos += bytes;
    }
    if (length > size - pos) return false;
    const std::uint8_t* value = data + pos;
    // Advancing before the filters below matters: their continue would otherwise read the same
    // dataset forever.
    pos += length;
    // Coded character set ESC % G: the texts are UTF-8.
    if (record == 1 && dataset == 90 && length >= 3 && value[0] == 0x1B && value[1] == '%' &&
        value[2] == 'G')
      utf8 = true;
    if (record != 2) continue;
    const char* name = IptcName(dataset);
    if (!name) continue;
    std::string raw(reinterpret_cast<const char*>(value), length);
    const std::string v = utf8 && ValidUtf8(raw) ? raw : ToUtf8(raw);
    if (v.empty()) continue;
    // The separator goes before each line but the first, so the text has no trailing line break; a
    // repeated dataset gets a line for each value.
    if (!out.empty()) out += "\r\n";
    out += name;
    out += ": ";
    out += v;
  }
  if (out.empty()) return false;
  text = std::move(out);
  return true;
}

bool ReadIptcRecord(const std::uint8_t* data, std::size_t size, std::string& text) {
  // The image resources may continue over several APP13 segments.
  std::vector<std::uint8_t> resources;
  const std::size_t sigLength = sizeof(kPhotoshopSignature);  // with its zero byte
  // The signature is stripped from each segment, so that a resource block split between two
  // segments becomes contiguous again.
  WalkJpegSegments(data, size, [&](std::uint8_t marker, const std::uint8_t* p, std::size_t n) {
    if (marker == kApp13 && n >= sigLength &&
        std::char_traits<char>::compare(reinterpret_cast<const char*>(p), kPhotoshopSignature,
                                        sigLength) == 0)
      resources.insert(resources.end(), p + sigLength, p + n);
    return true;
  });
  // The view is taken only after the walk, since growing the vector can move its bytes.
  Bytes b{resources.data(), resources.size(), true};
  std::size_t pos = 0;
  // Seven bytes cover the type, the id and the name's length byte, which are read before the next
  // check.
  while (b.Has(pos, 4 + 2 + 1) && std::char_traits<char>::compare(
                                      reinterpret_cast<const char*>(b.data + pos), "8BIM", 4) == 0) {
    const std::uint16_t id = b.U16(pos + 4);
    // The Pascal name, its length byte included, is padded to an even size.
    std::size_t nameLength = std::size_t(b.data[pos + 6]) + 1;
    // An empty name takes 1 byte and is padded to 2; a name of 3 characters takes 4 and needs no
    // padding.
    nameLength += nameLength & 1;
    pos += 6 + nameLength;
    // The name may have carried pos past the end, which Has rejects as well.
    if (!b.Has(pos, 4)) return false;
    const std::uint32_t length = b.U32(pos);
    pos += 4;
    if (!b.Has(pos, length)) return false;
    if (id == kIptcResource) return ParseIptcDatasets(b.data + pos, length, text);
    // The stored length leaves out the padding: 5 bytes of data occupy 6.
    pos += length + (length & 1);
  }
  return false;
}

}  // namespace platform
