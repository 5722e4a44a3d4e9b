/*
 * Converts text between the bytes of a file and the UTF-8 held in memory, and back on saving.
 * Plain text goes through DecodeFileText and EncodeFileText, which work with a code page; XML goes
 * through DecodeXmlFileText and EncodeXmlFileText, which follow the declared encoding and carry
 * what they found in an SXmlFileEncoding. The result of decoding has to be kept and handed to the
 * matching encoder, or the file is saved in another encoding than it had. A UTF-8 mark at the
 * front is set aside during conversion and kept as it is. Conversion uses built-in tables for
 * Windows-1252 and Latin-1 and iconv for other charsets.
 */
#include "foundation/TextCodec.h"

#include <iconv.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "foundation/XmlDocument.h"
#include "platform/file/ReadFile.h"
#include "platform/profile/Profile.h"

namespace textcodec {

namespace {

// Windows-1252's upper control range; the bytes it leaves undefined map to the C1 controls.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Does not check cp: callers must not pass surrogates or values above 0x10FFFF. U+20AC takes the
// three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

// One well-formed sequence at i: its length and code point; 0 when the bytes are not one.
size_t NextUtf8(std::string_view s, size_t i, char32_t& cp) {
  // The caller guarantees i < s.size(), since the first byte is read without a check.
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const unsigned char c = b(0);
  if (c < 0x80) {
    cp = c;
    return 1;
  }
  size_t n;
  char32_t min;
  // C0 and C1 could only start overlong forms and F5 upward would exceed U+10FFFF, so these lead
  // bytes are refused, as are stray continuation bytes 80 to BF.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2, cp = c & 0x1F, min = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3, cp = c & 0x0F, min = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4, cp = c & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is malformed. Written as a subtraction, the test
  // keeps the reads below in range.
  if (s.size() - i < n) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((b(k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(k) & 0x3F);
  }
  // min catches overlong forms the lead byte lets through: E0 80 80 decodes to 0, below 0x800.
  // Surrogates encoded as UTF-8 are refused too.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

// Cannot fail, as each of the 256 byte values maps to one character: 0x80 becomes U+20AC through
// the table, while 0xE9 is U+00E9 directly.
std::string DecodeCp1252(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    AppendUtf8(out, c >= 0x80 && c < 0xA0 ? char32_t(kCp1252High[c - 0x80]) : char32_t(c));
  }
  return out;
}

// Returns false on malformed UTF-8 or on a character outside the code page; out then holds a
// partial result that must not be used.
bool EncodeCp1252(std::string_view utf8, std::string& out) {
  out.clear();
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    char32_t cp;
    const size_t n = NextUtf8(utf8, i, cp);
    if (n == 0) return false;
    i += n;
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
      out += char(cp);
      continue;
    }
    // Searches the table backwards: U+20AC is entry 0 and gives byte 0x80. U+0081 is entry 1 and
    // gives 0x81, so bytes the code page leaves undefined survive a round trip. U+0080 is not in
    // the table and fails.
    int found = -1;
    for (int k = 0; k < 32 && found < 0; ++k)
      if (kCp1252High[k] == cp) found = k;
    if (found < 0) return false;
    out += char(0x80 + found);
  }
  return true;
}

// iconv between UTF-8 and a Windows code page. Returns false when the system has no converter.
// Decoding puts U+FFFD for a sequence the code page does not define; encoding gives up
// (lost = true) at the first character the code page cannot hold.
bool ConvertWithIconv(std::string_view in, int codePage, bool toUtf8, std::string& out,
                      bool& lost) {
  const std::string name = "CP" + std::to_string(codePage);
  const iconv_t cd = toUtf8 ? iconv_open("UTF-8", name.c_str()) : iconv_open(name.c_str(), "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  lost = false;
  out.clear();
  char buffer[1024];
  // iconv takes a non-const pointer but does not write to the input.
  char* src = const_cast<char*>(in.data());
  size_t left = in.size();
  while (left > 0) {
    char* dst = buffer;
    size_t room = sizeof buffer;
    const size_t r = iconv(cd, &src, &left, &dst, &room);
    out.append(buffer, size_t(dst - buffer));
    // E2BIG means just that the buffer is full. It has been emptied into out, and src and left
    // already point past the converted part, so the loop resumes from there.
    if (r != size_t(-1) || errno == E2BIG) continue;
    if (!toUtf8) {
      lost = true;
      break;
    }
    // Skips one byte, not a whole sequence, so that a good character right after a bad lead byte
    // is still read. A sequence cut off at the end lands here too, and left counts down to 0. The
    // null call resets the converter's state.
    out += "\xEF\xBF\xBD";
    ++src;
    --left;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  // A stateful encoding may need closing bytes to return to its initial state; calling iconv with
  // no input writes them.
  char* dst = buffer;
  size_t room = sizeof buffer;
  iconv(cd, nullptr, nullptr, &dst, &room);
  out.append(buffer, size_t(dst - buffer));
  iconv_close(cd);
  return true;
}

// The UTF-8 byte-order mark. Before any text it is a mark, never text: the model keeps it as
// these bytes and every encoding writes it back as they are, so a file that had one keeps it.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// Gives 3 or 0. substr clamps to the text, so one shorter than the mark compares unequal.
size_t MarkLength(std::string_view text) {
  return text.substr(0, kUtf8Mark.size()) == kUtf8Mark ? kUtf8Mark.size() : 0;
}

// Callers use this as a shortcut: ASCII bytes mean the same in the encodings handled by table, so
// such text passes through unchanged. Empty text counts as ASCII.
bool IsAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// ---- XML declarations

std::string Lower(std::string_view s) {
  // Changes A to Z alone, so the result does not depend on the locale.
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The value of the declaration's encoding pseudo-attribute: its offset and length.
bool FindDeclaredEncoding(std::string_view text, size_t& at, size_t& length) {
  size_t i = MarkLength(text);
  while (i < text.size() && IsXmlSpace(text[i])) ++i;
  // Requires a space or "?" after the name, so "<?xml-stylesheet" is not taken for a declaration.
  if (text.substr(i, 5) != "<?xml" || i + 5 >= text.size() ||
      !(IsXmlSpace(text[i + 5]) || text[i + 5] == '?'))
    return false;
  const size_t end = text.find("?>", i + 5);
  if (end == std::string_view::npos) return false;
  // The view starts at offset 0 of text, not at the declaration, so offsets found in it are valid
  // in text. In <?xml version="1.0" encoding="UTF-8"?> the name is at 20, and the result is at =
  // 30, length = 5.
  const std::string_view decl = text.substr(0, end);
  for (size_t k = decl.find("encoding", i + 5); k != std::string_view::npos;
       k = decl.find("encoding", k + 8)) {
    // k is at least i + 5, so k - 1 stays in range. The whitespace test rejects a longer name that
    // merely ends in "encoding".
    if (!IsXmlSpace(decl[k - 1])) continue;
    size_t j = k + 8;
    while (j < decl.size() && IsXmlSpace(decl[j])) ++j;
    if (j >= decl.size() || decl[j] != '=') continue;
    ++j;
    while (j < decl.size() && IsXmlSpace(decl[j])) ++j;
    if (j >= decl.size() || (decl[j] != '"' && decl[j] != '\'')) continue;
    const size_t close = decl.find(decl[j], j + 1);
    if (close == std::string_view::npos) return false;
    at = j + 1;
    length = close - at;
    return true;
  }
  return false;
}

enum class XmlCharset { Utf8, Cp1252, Latin1, Wide, Other };

// An undeclared encoding counts as UTF-8. Latin-1 is kept apart from Windows-1252 because they
// differ from 0x80 to 0x9F: byte 0x80 is U+0080 in one and U+20AC in the other.
XmlCharset ClassifyCharset(std::string_view name) {
  const std::string n = Lower(name);
  if (n.empty() || n == "utf-8" || n == "utf8" || n == "us-ascii" || n == "ascii" ||
      n == "ansi_x3.4-1968" || n == "iso646-us")
    return XmlCharset::Utf8;
  if (n == "windows-1252" || n == "cp1252" || n == "x-cp1252" || n == "cp-1252")
    return XmlCharset::Cp1252;
  if (n == "iso-8859-1" || n == "iso8859-1" || n == "iso_8859-1" || n == "iso_8859-1:1987" ||
      n == "latin1" || n == "latin-1" || n == "l1" || n == "iso-ir-100" || n == "cp819" ||
      n == "ibm819" || n == "csisolatin1")
    return XmlCharset::Latin1;
  // Compares prefixes, so variants such as "utf-16le" match as well.
  for (const char* wide : {"utf-16", "utf16", "utf-32", "utf32", "ucs-2", "ucs2", "ucs-4", "ucs4",
                           "iso-10646-ucs"})
    if (n.rfind(wide, 0) == 0) return XmlCharset::Wide;
  return XmlCharset::Other;
}

std::string DecodeLatin1(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (char c : bytes) AppendUtf8(out, char32_t(static_cast<unsigned char>(c)));
  return out;
}

bool EncodeLatin1(std::string_view utf8, std::string& out) {
  out.clear();
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    char32_t cp;
    const size_t n = NextUtf8(utf8, i, cp);
    if (n == 0 || cp > 0xFF) return false;
    out += char(cp);
    i += n;
  }
  return true;
}

// A strict iconv conversion: false when there is no converter or any byte does not convert.
bool Iconv(std::string_view in, const std::string& from, const std::string& to, std::string& out,
           bool& known) {
  // known separates a missing converter from bytes that do not convert; DecodeXmlAfterMark reports
  // the two differently.
  const iconv_t cd = iconv_open(to.c_str(), from.c_str());
  known = cd != reinterpret_cast<iconv_t>(-1);
  if (!known) return false;
  out.clear();
  char buffer[4096];
  char* src = const_cast<char*>(in.data());
  size_t left = in.size();
  bool ok = true;
  bool flushed = false;
  while (!flushed) {
    char* dst = buffer;
    size_t room = sizeof buffer;
    // Once the input is used up, one more call ends a stateful encoding's shift sequence.
    flushed = left == 0;
    const size_t r = flushed ? iconv(cd, nullptr, nullptr, &dst, &room)
                             : iconv(cd, &src, &left, &dst, &room);
    out.append(buffer, size_t(dst - buffer));
    if (r != size_t(-1)) continue;
    // The closing call can fill the buffer too, so flushed is taken back to make the loop run
    // again. Other errors mean an invalid or cut-off sequence and end the conversion.
    if (errno == E2BIG) {
      flushed = false;
      continue;
    }
    ok = false;
    break;
  }
  iconv_close(cd);
  return ok;
}

// The charset text is written in, for a declared name (empty: UTF-8 as it is).
std::string CharsetOf(std::string_view declared) {
  switch (ClassifyCharset(declared)) {
    case XmlCharset::Cp1252: return "windows-1252";
    case XmlCharset::Latin1: return "ISO-8859-1";
    case XmlCharset::Other: return std::string(declared);
    // Wide names land here together with UTF-8: text that declares 16 bits is still written as
    // UTF-8 bytes.
    default: return {};
  }
}

bool EncodeCharset(std::string_view text, const std::string& charset, std::string& out) {
  switch (ClassifyCharset(charset)) {
    case XmlCharset::Cp1252: return EncodeCp1252(text, out);
    case XmlCharset::Latin1: return EncodeLatin1(text, out);
    default: {
      // known is dropped here: a missing converter and a character that does not fit both return
      // false, and the caller falls back to UTF-8.
      bool known = false;
      return IsValidUtf8(text) && Iconv(text, "UTF-8", charset, out, known);
    }
  }
}

}  // namespace

int GetAnsiCodePage() {
  // A zero or negative setting is replaced by the default.
  const int cp = platform::profile::GetInt("Settings", "RuntimeCodePage", kDefaultAnsiCodePage);
  return cp > 0 ? cp : kDefaultAnsiCodePage;
}

bool IsValidUtf8(std::string_view text) {
  const char* p = text.data();
  const size_t size = text.size();
  char32_t cp;
  for (size_t i = 0; i < size;) {
    // Most text is ASCII: eight bytes at a time until one has its high bit set.
    uint64_t word;
    // The length test runs before memcpy, which keeps the read in range; memcpy also avoids an
    // unaligned access. The mask picks the high bit of each of the eight bytes.
    while (i + 8 <= size && (std::memcpy(&word, p + i, 8), (word & 0x8080808080808080ull) == 0))
      i += 8;
    while (i < size && static_cast<unsigned char>(p[i]) < 0x80) ++i;
    if (i == size) break;
    const size_t n = NextUtf8(text, i, cp);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string DecodeCodePage(std::string_view bytes, int codePage) {
  if (IsAscii(bytes)) return std::string(bytes);
  if (codePage == kUtf8CodePage) {
    // Only reached for text that claims to be UTF-8 but is not: keep what is well formed.
    std::string out;
    char32_t cp;
    for (size_t i = 0; i < bytes.size();) {
      const size_t n = NextUtf8(bytes, i, cp);
      if (n == 0) {
        out += "\xEF\xBF\xBD";
        ++i;
      } else {
        out.append(bytes.substr(i, n));
        i += n;
      }
    }
    return out;
  }
  // A page without an iconv converter falls through to Windows-1252. EncodeFileText makes the same
  // choice, so such a file still gets its bytes back on saving.
  if (codePage != kDefaultAnsiCodePage) {
    std::string out;
    bool lost = false;
    if (ConvertWithIconv(bytes, codePage, true, out, lost)) return out;
  }
  return DecodeCp1252(bytes);
}

// Validity decides before codePage does: valid UTF-8 is left alone and reported as such whatever
// page was passed. "caf" followed by byte E9 is not valid, since E9 announces three bytes and one
// is there, so it is decoded with codePage and that page is returned.
int DecodeFileText(std::string& text, int codePage) {
  if (IsValidUtf8(text)) return kUtf8CodePage;
  const size_t mark = MarkLength(text);
  std::string decoded = DecodeCodePage(std::string_view(text).substr(mark), codePage);
  // Replaces what follows the mark and leaves the mark's bytes in place.
  text.replace(mark, std::string::npos, decoded);
  return codePage;
}

std::string ToModelText(std::string text) {
  DecodeFileText(text);
  return text;
}

// On false the text is unchanged, because the result is built in out and copied back at the end.
// The caller can then still save the UTF-8.
bool EncodeFileText(std::string& text, int codePage) {
  if (codePage == kUtf8CodePage) return true;
  const size_t mark = MarkLength(text);
  const std::string_view rest = std::string_view(text).substr(mark);
  if (IsAscii(rest)) return true;
  if (!IsValidUtf8(rest)) return false;
  std::string out;
  bool lost = false;
  // lost counts only if a converter existed; without one, the Windows-1252 table decides whether
  // the text fits.
  if (codePage == kDefaultAnsiCodePage || !ConvertWithIconv(rest, codePage, false, out, lost)) {
    if (!EncodeCp1252(rest, out)) return false;
  } else if (lost) {
    return false;
  }
  text.replace(mark, std::string::npos, out);
  return true;
}

std::string DisplayText(std::string_view text) {
  if (IsAscii(text) || IsValidUtf8(text)) return std::string(text);
  return DecodeCodePage(text, GetAnsiCodePage());
}

std::string Utf16LeToUtf8(const unsigned char* bytes, std::size_t unitCount) {
  std::string out;
  out.reserve(unitCount);
  // Puts a unit together from two bytes, low byte first, so neither the alignment of the buffer
  // nor the byte order of the machine matters. bytes must hold 2 * unitCount bytes.
  const auto unit = [&](size_t i) { return char32_t(bytes[2 * i] | (bytes[2 * i + 1] << 8)); };
  for (size_t i = 0; i < unitCount; ++i) {
    char32_t u = unit(i);
    // Joins a high and a low surrogate: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
    // The extra ++i skips the low half. An unpaired half becomes U+FFFD below.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < unitCount && unit(i + 1) >= 0xDC00 &&
        unit(i + 1) <= 0xDFFF) {
      u = 0x10000 + ((u - 0xD800) << 10) + (unit(i + 1) - 0xDC00);
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      u = 0xFFFD;
    }
    AppendUtf8(out, u);
  }
  return out;
}

bool ReadXmlFileBytes(const std::string& path, std::string& bytes) {
  // Read in one block sized from the file, so that a large project does not grow its text
  // step by step.
  // The type is checked on the stream opened, and a FIFO never holds the open.
  std::unique_ptr<FILE, int (*)(FILE*)> f(platform::OpenRegularFileStream(path), &std::fclose);
  struct stat st {};
  if (!f || ::fstat(fileno(f.get()), &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<uint64_t>(st.st_size) > CXmlDocument::kMaxTextSize)
    return false;
  bytes.assign(static_cast<size_t>(st.st_size), '\0');
  const size_t read = std::fread(bytes.data(), 1, bytes.size(), f.get());
  // A file that shrank after fstat gives a short read and fails, so truncated XML is not passed
  // on. An empty file succeeds with empty bytes.
  return read == bytes.size() && !std::ferror(f.get());
}

// Goes by the validity of the bytes, not by the declared encoding, which DecodeXmlFileText follows
// instead. codePage may be null and is left unwritten when the text is refused as wide.
bool LoadXmlBytes(std::string text, CXmlDocument& doc, int* codePage) {
  if (const std::string wide = WideXmlEncoding(text); !wide.empty()) {
    doc.SetDocText(nullptr);
    doc.m_errorText = "Encoding not supported: " + wide;
    return false;
  }
  const int had = DecodeFileText(text);
  if (codePage) *codePage = had;
  return doc.SetDocText(std::move(text));
}

bool LoadXmlFile(const std::string& path, CXmlDocument& doc, int* codePage) {
  std::string text;
  // If reading fails, doc is not touched and keeps its former content.
  return ReadXmlFileBytes(path, text) && LoadXmlBytes(std::move(text), doc, codePage);
}

std::string XmlDeclaredEncoding(std::string_view text) {
  size_t at = 0, length = 0;
  return FindDeclaredEncoding(text, at, length) ? std::string(text.substr(at, length))
                                                : std::string();
}

std::string WideXmlEncoding(std::string_view b) {
  const auto starts = [&](std::string_view prefix) { return b.substr(0, prefix.size()) == prefix; };
  using namespace std::string_view_literals;
  // UTF-32 has to be tested first: its little-endian mark FF FE 00 00 begins with the UTF-16 mark
  // FF FE, and "<" with three zeros begins like UTF-16 "<". The sv suffix keeps the zero bytes, at
  // which a plain C string would end.
  if (starts("\xFF\xFE\0\0"sv) || starts("\0\0\xFE\xFF"sv) || starts("<\0\0\0"sv) ||
      starts("\0\0\0<"sv))
    return "UTF-32";
  if (starts("\xFF\xFE"sv) || starts("\xFE\xFF"sv) || starts("<\0"sv) || starts("\0<"sv))
    return "UTF-16";
  return {};
}

namespace {

// Expects text without the mark. On failure text is unchanged, though how.declared may already be
// set.
bool DecodeXmlAfterMark(std::string& text, SXmlFileEncoding& how, std::string& error) {
  if (const std::string wide = WideXmlEncoding(text); !wide.empty()) {
    error = "Encoding not supported: " + wide;
    return false;
  }
  how.declared = XmlDeclaredEncoding(text);
  switch (ClassifyCharset(how.declared)) {
    case XmlCharset::Cp1252:
      how.charset = "windows-1252";
      // A declared single-byte charset wins even if the bytes happen to be valid UTF-8. No
      // round-trip check is needed here, since each byte has its own character.
      if (!IsAscii(text)) text = DecodeCp1252(text);
      return true;
    case XmlCharset::Latin1:
      how.charset = "ISO-8859-1";
      if (!IsAscii(text)) text = DecodeLatin1(text);
      return true;
    case XmlCharset::Other: {
      std::string decoded, back;
      bool known = false;
      const bool ok = Iconv(text, how.declared, "UTF-8", decoded, known);
      if (!known) {
        error = "Encoding not supported: " + how.declared;
        return false;
      }
      if (!ok) {
        error = "Text not valid in encoding " + how.declared;
        return false;
      }
      // Only an encoding that gives the same bytes back can be saved unchanged.
      if (!Iconv(decoded, "UTF-8", how.declared, back, known) || back != text) {
        error = "Encoding not supported: " + how.declared;
        return false;
      }
      how.charset = how.declared;
      text = std::move(decoded);
      return true;
    }
    default:
      // UTF-8 (ASCII, or 16 bits declared over bytes of 8) as every file: kept when valid.
      how.codePage = DecodeFileText(text);
      return true;
  }
}

std::string EncodeXmlAfterMark(std::string_view text, const SXmlFileEncoding& how) {
  size_t at = 0, length = 0;
  const bool declares = FindDeclaredEncoding(text, at, length);
  const std::string_view declared = declares ? text.substr(at, length) : std::string_view();
  SXmlFileEncoding target;
  // While the declaration still names what the file was read with, the file's own encoding is
  // reused. Once it has been edited, the new name decides the charset.
  if (Lower(declared) == Lower(how.declared)) {
    target = how;
  } else {
    target.charset = CharsetOf(declared);
  }
  if (target.charset.empty()) {
    if (target.codePage != kUtf8CodePage) {
      std::string bytes(text);
      // If a character does not fit the old code page, the text is saved as UTF-8 instead.
      if (EncodeFileText(bytes, target.codePage)) return bytes;
    }
    return std::string(text);
  }
  std::string bytes;
  // ASCII text has the same bytes in Windows-1252 and Latin-1. Other charsets are excluded because
  // they need not contain ASCII unchanged.
  if (IsAscii(text) && ClassifyCharset(target.charset) != XmlCharset::Other)
    return std::string(text);
  if (EncodeCharset(text, target.charset, bytes)) return bytes;
  std::string utf8(text);
  // The text stays UTF-8, so the declaration must say so or a reader would misread it. Adding
  // U+0416 to a windows-1252 file, for instance, changes its declared name to "UTF-8".
  if (declares) utf8.replace(at, length, "UTF-8");
  return utf8;
}

}  // namespace

// The mark says UTF-8, but the declaration decides what the bytes after it are, as libxml2
// reads them; the mark itself stays as it was.
bool DecodeXmlFileText(std::string& text, SXmlFileEncoding& how, std::string& error) {
  // Clears results left from an earlier file, since the steps below fill in just the fields that
  // apply.
  how = SXmlFileEncoding{};
  const size_t mark = MarkLength(text);
  if (!mark) return DecodeXmlAfterMark(text, how, error);
  std::string rest = text.substr(mark);
  if (!DecodeXmlAfterMark(rest, how, error)) return false;
  text.replace(mark, std::string::npos, rest);
  return true;
}

std::string EncodeXmlFileText(std::string_view text, const SXmlFileEncoding& how) {
  // Cuts the mark off first so that it is not put through a charset conversion, then writes it
  // back in front.
  const size_t mark = MarkLength(text);
  return std::string(text.substr(0, mark)) + EncodeXmlAfterMark(text.substr(mark), how);
}

}  // namespace textcodec
