/*
 * Converts UTF-8 text for the runtime through one iconv descriptor, opened by the constructor and
 * closed by the destructor. Calls of Convert on the same object share its conversion state, so
 * they must not overlap.
 */
#include "builder/RuntimeText.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

#include "foundation/TextCodec.h"

namespace kwbuild {

// The designer's files and the runtime share the one ANSI code page setting.
int GetRuntimeCodePage() { return textcodec::GetAnsiCodePage(); }

namespace {
// Judges by the lead byte alone: 0xE2 shifted right by 4 is 14, so 3 bytes. A stray continuation
// byte counts as 1, so Convert's skipping still advances.
size_t Utf8SequenceLength(unsigned char c) {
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

// lost is only ever set, not cleared, so the caller initializes it and can collect it over several
// texts.
std::string CRuntimeTextConverter::Convert(std::string_view utf8, bool& lost) const {
  bool ascii = true;
  for (char c : utf8)
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
  if (ascii || !IsAvailable() || !textcodec::IsValidUtf8(utf8)) return std::string(utf8);

  const auto cd = static_cast<iconv_t>(m_cd);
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
      // Only the 256-byte buffer is full; iconv has already advanced in and inLeft, so the loop
      // resumes there.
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
