/*
 * Converts UTF-8 text to the code page the runtime uses, through iconv. Convert returns plain
 * ASCII and invalid UTF-8 unchanged; other text goes through in pieces, with "?" for what the code
 * page cannot hold.
 */
#include "build/RuntimeText.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

#include "platform/profile/Profile.h"

namespace kwbuild {

int GetRuntimeCodePage() {
  const int cp = platform::profile::GetInt("Settings", "RuntimeCodePage", kDefaultRuntimeCodePage);
  // Zero and negative settings fall back to the default.
  return cp > 0 ? cp : kDefaultRuntimeCodePage;
}

namespace {
bool IsValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The number of continuation bytes after this lead byte; 9 marks a byte that cannot start a
    // sequence.
    const size_t n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 9;
    // Also refuses the overlong leads 0xC0 and 0xC1 and a sequence cut off by the end.
    if (n == 9 || (n && c < 0xC2) || i + n >= s.size() + (n == 0 ? 1 : 0)) {
      if (n != 0) return false;
    }
    for (size_t k = 1; k <= n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n + 1;
  }
  return true;
}

size_t Utf8SequenceLength(unsigned char c) {
  // A stray byte counts as 1, so skipping always moves forward.
  return c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
}
}  // namespace

CRuntimeTextConverter::CRuntimeTextConverter(int codePage) : m_codePage(codePage) {
  const std::string name = "CP" + std::to_string(codePage);
  m_cd = reinterpret_cast<void*>(iconv_open(name.c_str(), "UTF-8"));
}

CRuntimeTextConverter::~CRuntimeTextConverter() {
  if (IsAvailable()) iconv_close(static_cast<iconv_t>(m_cd));
}

std::string CRuntimeTextConverter::Convert(std::string_view utf8, bool& lost) const {
  bool ascii = true;
  for (char c : utf8)
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
  if (ascii || !IsAvailable() || !IsValidUtf8(utf8)) return std::string(utf8);

  const auto cd = static_cast<iconv_t>(m_cd);
  // The descriptor is reused between calls, so its state is reset first.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  std::string out;
  out.reserve(utf8.size());
  char buffer[256];
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size();
  while (inLeft > 0) {
    char* o = buffer;
    size_t oLeft = sizeof buffer;
    const size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
    out.append(buffer, size_t(o - buffer));
    if (r == size_t(-1)) {
      // The buffer is full, not the text bad: iconv has advanced the input, and the loop goes on
      // with an empty buffer.
      if (errno == E2BIG) continue;
      // A character the code page cannot hold (or a broken tail): one '?' for the sequence.
      const size_t skip = std::min(inLeft, Utf8SequenceLength(static_cast<unsigned char>(*in)));
      in += skip;
      inLeft -= skip;
      out += '?';
      lost = true;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  return out;
}

}  // namespace kwbuild
