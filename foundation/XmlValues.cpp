/*
 * Converts typed values to and from the text of child elements under the document's current
 * element. The writers format their value and pass it to WriteText, which adds the child, while
 * the readers go through FindValue, which moves the document's child cursor, and then convert the
 * text found. Integer readers share ReadBits and one 32-bit parser, then narrow or reinterpret the
 * bits for their own type. Reads therefore do not depend on the order of the children, but each
 * one leaves the cursor on the child it found. The list functions also step into the list element
 * and must step out again.
 */
#include "foundation/XmlValues.h"

#include <locale.h>
#include <stdlib.h>

#include <charconv>
#include <cstring>

#include "foundation/XmlDocument.h"

namespace {

// Compares byte values instead of calling isspace, so the locale has no say and the bytes of UTF-8
// sequences, negative where char is signed, simply fail both tests.
bool IsCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The C locale, for conversions that must not follow the user's decimal separator.
locale_t CLocale() {
  // Created on the first call and kept for the life of the process, so callers must not free it.
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

bool WriteText(CXmlDocument& doc, std::string_view name, std::string_view text) {
  return doc.AddElement(name, text, false, true);
}

bool FindValue(CXmlDocument& doc, std::string_view name) {
  // Without the reset the search would go on behind the current child and miss a value stored
  // before it.
  doc.ResetChildPosition();
  return doc.FindChildElement(name);
}

// Finds the named child and reads its text as a wrapping 32-bit decimal.
bool ReadBits(CXmlDocument& doc, std::string_view name, uint32_t& bits) {
  if (!FindValue(doc, name)) return false;
  bits = XmlParseUInt32(doc.GetData());
  return true;
}

uint32_t ParseHex(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsCSpace(text[i])) ++i;
  // The prefix is skipped only when both of its characters are present; a lone "0" stays a digit.
  if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) i += 2;
  uint32_t v = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    uint32_t d;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      d = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      d = c - 'A' + 10;
    } else {
      break;
    }
    // Past eight digits the high bits drop out, so "123456789" gives 0x23456789.
    v = v * 16u + d;
  }
  return v;
}

}  // namespace

// Accepts leading white space and one sign, then stops at the first non-digit. The sign is applied
// in unsigned arithmetic: "-1" gives 4294967295, which the signed readers cast back to -1, and
// "4294967296" wraps to 0.
uint32_t XmlParseUInt32(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsCSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  uint32_t v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) v = v * 10u + (text[i] - '0');
  return negative ? 0u - v : v;
}

double XmlParseDouble(std::string_view text) {
  // strtod_l needs a terminating zero, which a string_view does not promise.
  std::string copy(text);
  return strtod_l(copy.c_str(), nullptr, CLocale());
}

std::string XmlFormatFloat(double value) {
  // The largest double has 309 digits before the point; with sign, point and six decimals that is
  // 317 characters, so the buffer holds every finite value.
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
  if (r.ec != std::errc()) return "0.000000";
  return std::string(buf, r.ptr);
}

bool XmlWriteDword(CXmlDocument& doc, std::string_view name, uint32_t value) {
  return WriteText(doc, name, std::to_string(value));
}
bool XmlReadDword(CXmlDocument& doc, std::string_view name, uint32_t& value) {
  return ReadBits(doc, name, value);
}
bool XmlWriteInt(CXmlDocument& doc, std::string_view name, int value) {
  return WriteText(doc, name, std::to_string(value));
}
bool XmlReadInt(CXmlDocument& doc, std::string_view name, int& value) {
  uint32_t bits;
  if (!ReadBits(doc, name, bits)) return false;
  value = static_cast<int32_t>(bits);
  return true;
}
bool XmlWriteLong(CXmlDocument& doc, std::string_view name, int32_t value) {
  return WriteText(doc, name, std::to_string(value));
}
bool XmlReadLong(CXmlDocument& doc, std::string_view name, int32_t& value) {
  uint32_t bits;
  if (!ReadBits(doc, name, bits)) return false;
  value = static_cast<int32_t>(bits);
  return true;
}
bool XmlWriteUInt(CXmlDocument& doc, std::string_view name, unsigned int value) {
  return WriteText(doc, name, std::to_string(value));
}
bool XmlReadUInt(CXmlDocument& doc, std::string_view name, unsigned int& value) {
  uint32_t bits;
  if (!ReadBits(doc, name, bits)) return false;
  value = bits;
  return true;
}
// Six decimals are kept whatever the magnitude: 1.5 is stored as "1.500000", and 0.0000001 as
// "0.000000", which reads back as 0.
bool XmlWriteFloat(CXmlDocument& doc, std::string_view name, float value) {
  return WriteText(doc, name, XmlFormatFloat(static_cast<double>(value)));
}
bool XmlReadFloat(CXmlDocument& doc, std::string_view name, float& value) {
  if (!FindValue(doc, name)) return false;
  value = static_cast<float>(XmlParseDouble(doc.GetData()));
  return true;
}
bool XmlWriteByte(CXmlDocument& doc, std::string_view name, uint8_t value) {
  return WriteText(doc, name, std::to_string(static_cast<unsigned>(value)));
}
bool XmlWriteBool(CXmlDocument& doc, std::string_view name, bool value) {
  return WriteText(doc, name, value ? "1" : "0");
}
bool XmlReadByte(CXmlDocument& doc, std::string_view name, uint8_t& value) {
  uint32_t bits;
  if (!ReadBits(doc, name, bits)) return false;
  // Keeps the low byte instead of clamping: 300 reads as 44 and -1 as 255.
  value = static_cast<uint8_t>(bits & 0xFFu);
  return true;
}
bool XmlReadBool(CXmlDocument& doc, std::string_view name, bool& value) {
  uint32_t bits;
  if (!ReadBits(doc, name, bits)) return false;
  // Only the number counts, so "2" and "-1" are true, while the word "true" parses as 0 and reads
  // as false.
  value = bits != 0;
  return true;
}
bool XmlReadShort(CXmlDocument& doc, std::string_view name, int16_t& value) {
  uint32_t bits;
  if (!ReadBits(doc, name, bits)) return false;
  // The low 16 bits are taken as signed, so 65535 reads as -1 and 40000 as -25536.
  value = static_cast<int16_t>(bits & 0xFFFFu);
  return true;
}
bool XmlReadULong(CXmlDocument& doc, std::string_view name, uint32_t& value) {
  return ReadBits(doc, name, value);
}
bool XmlWriteString(CXmlDocument& doc, std::string_view name, std::string_view value) {
  return WriteText(doc, name, value);
}
bool XmlReadString(CXmlDocument& doc, std::string_view name, std::string& value) {
  if (!FindValue(doc, name)) return false;
  value = doc.GetData();
  return true;
}

bool XmlWriteColor(CXmlDocument& doc, std::string_view name, uint32_t colour, char format) {
  const bool hex = format == 'h';
  char buf[16];
  if (hex) {
    // The hex form swaps red and blue and drops the top byte: 0x000080FF has red ff, green 80 and
    // blue 00, and is written "ff8000". The decimal form keeps all 32 bits unswapped.
    const uint32_t r = colour & 0xFFu, g = (colour >> 8) & 0xFFu, b = (colour >> 16) & 0xFFu;
    const uint32_t rgb = r * 65536u + g * 256u + b;
    static const char digits[] = "0123456789abcdef";
    for (int i = 0; i < 6; ++i) buf[i] = digits[(rgb >> (20 - 4 * i)) & 0xFu];
    buf[6] = 0;
  } else {
    // A 32-bit value has at most ten digits, so the conversion fits; the size is one short to
    // leave room for the zero.
    auto r = std::to_chars(buf, buf + sizeof buf - 1, colour);
    *r.ptr = 0;
  }
  if (!WriteText(doc, name, buf)) return false;
  // Relies on the element just added being the current child, so nothing may move the cursor
  // between the two calls.
  doc.SetAttributeAt(doc.GetCurrentChildIndex(), "format", hex ? "hex" : "dec");
  return true;
}

bool XmlReadColor(CXmlDocument& doc, std::string_view name, uint32_t& colour) {
  if (!FindValue(doc, name)) return false;
  const std::string format = doc.GetAttribute("format");
  const std::string text = doc.GetData();
  if (strcasecmp(format.c_str(), "hex") == 0) {
    const uint32_t v = ParseHex(text);
    // Undoes the swap of the writer: "ff8000" gives 0xFF + 0x8000 + 0, which is 0x000080FF. Any
    // format other than "hex", compared without case, takes the decimal branch.
    colour = (v / 65536u % 256u) + (v % 65536u & 0xFF00u) + (v % 256u) * 65536u;
  } else {
    colour = XmlParseUInt32(text);
  }
  return true;
}

bool XmlWriteBase64String(CXmlDocument& doc, std::string_view name, std::string_view value) {
  return WriteText(doc, name, CXmlDocument::EncodeBase64(value.data(), value.size()));
}

bool XmlReadBase64String(CXmlDocument& doc, std::string_view name, std::string& value) {
  if (!FindValue(doc, name)) return false;
  const std::string text = doc.GetData();
  // The first call only measures; the second decodes into a buffer of that size plus ten zeroed
  // bytes, so strnlen finds an end even when the data holds no zero byte.
  const int needed = CXmlDocument::DecodeBase64(text, nullptr, 0);
  std::vector<unsigned char> buf(static_cast<size_t>(needed) + 10, 0);
  CXmlDocument::DecodeBase64(text, buf.data(), static_cast<int>(buf.size()));
  const char* bytes = reinterpret_cast<const char*>(buf.data());
  value.assign(bytes, strnlen(bytes, buf.size()));
  return true;
}

bool XmlWriteStringList(CXmlDocument& doc, const std::vector<std::string>* list,
                        std::string_view listName, std::string_view itemName) {
  if (!list) return false;
  if (!doc.AddElement(listName, {}, false, true)) return false;
  // The new list element is the current child, and entering it makes the items its children;
  // LeaveElement restores the caller's level for the next value.
  doc.EnterElement();
  for (const std::string& s : *list) doc.AddElement(itemName, s, false, true);
  doc.LeaveElement();
  return true;
}

bool XmlReadStringList(CXmlDocument& doc, std::vector<std::string>* list,
                       std::string_view listName, std::string_view itemName) {
  if (!list) return false;
  // Emptied before the search, so a missing list element returns false with an empty vector, where
  // the scalar readers keep the old value.
  list->clear();
  if (!FindValue(doc, listName)) return false;
  // Each search goes on from the current child. FindValue would not do here, since its reset would
  // return the first item again and the loop would not end.
  doc.EnterElement();
  while (doc.FindChildElement(itemName)) list->push_back(doc.GetData());
  doc.LeaveElement();
  return true;
}

bool XmlSeekChildElement(CXmlDocument& doc, std::string_view name) {
  // Index 0 means no current child. Testing the current one first matters when several siblings
  // share the name, as FindValue would jump back to the first.
  if (doc.GetCurrentChildIndex() != 0 && doc.GetCurrentTag() == name) return true;
  return FindValue(doc, name);
}
