#include "foundation/TextCodec.h"

#include <iconv.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "foundation/XmlDocument.h"
#include "platform/profile/Profile.h"

namespace textcodec {

namespace {

// Windows-1252's upper control range; the bytes it leaves undefined map to the C1 controls.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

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
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const unsigned char c = b(0);
  if (c < 0x80) {
    cp = c;
    return 1;
  }
  size_t n;
  char32_t min;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2, cp = c & 0x1F, min = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3, cp = c & 0x0F, min = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4, cp = c & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (s.size() - i < n) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((b(k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(k) & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

std::string DecodeCp1252(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    AppendUtf8(out, c >= 0x80 && c < 0xA0 ? char32_t(kCp1252High[c - 0x80]) : char32_t(c));
  }
  return out;
}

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
  char* src = const_cast<char*>(in.data());
  size_t left = in.size();
  while (left > 0) {
    char* dst = buffer;
    size_t room = sizeof buffer;
    const size_t r = iconv(cd, &src, &left, &dst, &room);
    out.append(buffer, size_t(dst - buffer));
    if (r != size_t(-1) || errno == E2BIG) continue;
    if (!toUtf8) {
      lost = true;
      break;
    }
    out += "\xEF\xBF\xBD";
    ++src;
    --left;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  char* dst = buffer;
  size_t room = sizeof buffer;
  iconv(cd, nullptr, nullptr, &dst, &room);
  out.append(buffer, size_t(dst - buffer));
  iconv_close(cd);
  return true;
}

bool IsAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

int GetAnsiCodePage() {
  const int cp = platform::profile::GetInt("Settings", "RuntimeCodePage", kDefaultAnsiCodePage);
  return cp > 0 ? cp : kDefaultAnsiCodePage;
}

bool IsValidUtf8(std::string_view text) {
  char32_t cp;
  for (size_t i = 0; i < text.size();) {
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
  if (codePage != kDefaultAnsiCodePage) {
    std::string out;
    bool lost = false;
    if (ConvertWithIconv(bytes, codePage, true, out, lost)) return out;
  }
  return DecodeCp1252(bytes);
}

int DecodeFileText(std::string& text, int codePage) {
  if (IsValidUtf8(text)) return kUtf8CodePage;
  text = DecodeCodePage(text, codePage);
  return codePage;
}

std::string ToModelText(std::string text) {
  DecodeFileText(text);
  return text;
}

bool EncodeFileText(std::string& text, int codePage) {
  if (codePage == kUtf8CodePage) return true;
  if (IsAscii(text)) return true;
  if (!IsValidUtf8(text)) return false;
  std::string out;
  bool lost = false;
  if (codePage == kDefaultAnsiCodePage || !ConvertWithIconv(text, codePage, false, out, lost)) {
    if (!EncodeCp1252(text, out)) return false;
  } else if (lost) {
    return false;
  }
  text = std::move(out);
  return true;
}

std::string DisplayText(std::string_view text) {
  if (IsAscii(text) || IsValidUtf8(text)) return std::string(text);
  return DecodeCodePage(text, GetAnsiCodePage());
}

std::string Utf16LeToUtf8(const unsigned char* bytes, std::size_t unitCount) {
  std::string out;
  out.reserve(unitCount);
  const auto unit = [&](size_t i) { return char32_t(bytes[2 * i] | (bytes[2 * i + 1] << 8)); };
  for (size_t i = 0; i < unitCount; ++i) {
    char32_t u = unit(i);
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

bool LoadXmlFile(const std::string& path, CXmlDocument& doc, int* codePage) {
  // Read in one block sized from the file, so that a large project does not grow its text
  // step by step.
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
  struct stat st {};
  if (!f || ::fstat(fileno(f.get()), &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<uint64_t>(st.st_size) > CXmlDocument::kMaxTextSize)
    return false;
  std::string text(static_cast<size_t>(st.st_size), '\0');
  const size_t read = std::fread(text.data(), 1, text.size(), f.get());
  if (read != text.size() || std::ferror(f.get())) return false;
  const int had = DecodeFileText(text);
  if (codePage) *codePage = had;
  return doc.SetDocText(std::move(text));
}

}  // namespace textcodec
