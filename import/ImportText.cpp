/*
 * Compares, parses and decodes text from older project files. The converters use these helpers to
 * match event names regardless of case and to turn file bytes into model text before the XML is
 * parsed.
 */
#include "import/ImportText.h"

#include <wx/strconv.h>
#include <wx/string.h>

#include <cstdint>

#include "foundation/StringUtil.h"
#include "foundation/TextCodec.h"

namespace kwimport {

bool SameTextNoCase(std::string_view a, std::string_view b) {
  if (a == b) return true;
  const wxString wa = wxString::FromUTF8(a.data(), a.size());
  const wxString wb = wxString::FromUTF8(b.data(), b.size());
  // An empty result from non-empty bytes marks invalid UTF-8, which sends both strings to the
  // ASCII comparison.
  if ((wa.empty() && !a.empty()) || (wb.empty() && !b.empty()))
    return AsciiUpper(std::string(a)) == AsciiUpper(std::string(b));
  return wa.CmpNoCase(wb) == 0;
}

int32_t ParseOldInt(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  // Unsigned arithmetic: an overlong number wraps instead of overflowing.
  uint32_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = value * 10u + uint32_t(text[i] - '0');
  // "-12abc" gives -12, text without digits gives 0, and "4294967297" wraps to 1.
  return static_cast<int32_t>(negative ? 0u - value : value);
}

}  // namespace kwimport

namespace kwimport {

std::string DecodeOldText(std::string text) { return textcodec::ToModelText(std::move(text)); }

}  // namespace kwimport
