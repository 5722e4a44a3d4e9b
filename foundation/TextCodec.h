#pragma once
// The one text codec of the file boundary. The model holds UTF-8 only; a file (or clipboard
// text) that is valid UTF-8 is taken as it is, any other is decoded as a whole from the ANSI
// code page, the setting "RuntimeCodePage" (section "Settings", default Windows-1252), which
// is also the code page the runtime engine reads. Windows-1252 decodes every byte and encodes
// back to the same bytes, the five bytes it leaves undefined included (as U+0081... like
// Windows), so that a file read from it can be written back byte for byte.
#include <cstddef>
#include <string>
#include <string_view>

class CXmlDocument;

namespace textcodec {

// The code page number that stands for UTF-8, as on Windows.
inline constexpr int kUtf8CodePage = 65001;
inline constexpr int kDefaultAnsiCodePage = 1252;

// The setting; a value that is not positive gives the default.
int GetAnsiCodePage();

// Well-formed UTF-8: no overlong forms, no surrogates, nothing beyond U+10FFFF.
bool IsValidUtf8(std::string_view text);

// Text of a file into UTF-8: kept when it is valid UTF-8 (returns kUtf8CodePage), otherwise the
// whole text is decoded from codePage (returns codePage). A code page the system cannot decode
// is read as Windows-1252; a byte sequence a multi-byte code page does not define becomes
// U+FFFD.
int DecodeFileText(std::string& text, int codePage = GetAnsiCodePage());

// The same rule for a text that arrives from outside in memory (clipboard, an archive member):
// the text in UTF-8.
std::string ToModelText(std::string text);

// Decodes bytes of a code page into UTF-8 whatever they look like.
std::string DecodeCodePage(std::string_view bytes, int codePage);

// UTF-8 text into the code page the file had. False, with the text untouched, when the text is
// not valid UTF-8 or holds a character the code page cannot hold. kUtf8CodePage keeps the text.
bool EncodeFileText(std::string& text, int codePage);

// Model text for a widget or drawing: UTF-8 as it is; bytes that are not UTF-8 (which the file
// boundary should never let through) decoded from the ANSI code page instead of shown as nothing.
std::string DisplayText(std::string_view text);

// UTF-16 code units (little-endian bytes) into UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf16LeToUtf8(const unsigned char* bytes, std::size_t unitCount);

// Reads an XML file through the codec. codePage (may be null) receives what the file had.
// False when the file cannot be read, is larger than CXmlDocument::kMaxTextSize, is in an
// encoding of 16 or 32 bits, or does not parse (the document's error text says why).
[[nodiscard]] bool LoadXmlFile(const std::string& path, CXmlDocument& doc, int* codePage = nullptr);
// The two halves of LoadXmlFile: the file's bytes as they are (false when it cannot be read or
// is larger than CXmlDocument::kMaxTextSize), and those bytes taken in through the codec.
[[nodiscard]] bool ReadXmlFileBytes(const std::string& path, std::string& bytes);
[[nodiscard]] bool LoadXmlBytes(std::string bytes, CXmlDocument& doc, int* codePage = nullptr);

// ---- XML data files: their declaration decides ---------------------------------------------

// How an XML data file's bytes became model text, so that it can be written back in them.
struct SXmlFileEncoding {
  std::string declared;  // the name the declaration gave when the file was read ("": none)
  std::string charset;   // what the bytes were decoded from ("": UTF-8, kept as it was)
  int codePage = kUtf8CodePage;  // for a file without a usable declaration: the general rule's
  bool operator==(const SXmlFileEncoding&) const = default;
};

// The encoding an XML declaration at the start of the text names (after a UTF-8 byte-order
// mark and whitespace); empty when there is no declaration or it names none.
std::string XmlDeclaredEncoding(std::string_view text);

// The name of an encoding of 16 or 32 bits that the bytes begin in (by their byte-order mark or
// by a first "<" in such units), which no reader here takes; empty for 8-bit text.
std::string WideXmlEncoding(std::string_view bytes);

// The bytes of an XML data file into UTF-8. The declaration decides: windows-1252 and
// ISO-8859-1 (and any other the system converts both ways) are decoded from it; without one,
// or with UTF-8 (or ASCII) declared over bytes that are not, the general rule of DecodeFileText
// holds. False, with the message in error, for an encoding no reader here takes (16 or 32 bits,
// a name the system does not know) or bytes the declared encoding does not define.
bool DecodeXmlFileText(std::string& text, SXmlFileEncoding& how, std::string& error);

// Model text into the bytes of its file. The declaration the text carries now decides; while it
// is the one the file was read with, the file's own charset is used. A text holding a character
// that encoding cannot hold is written as UTF-8 with its declaration saying so, so that every
// reader still reads what it holds.
std::string EncodeXmlFileText(std::string_view text, const SXmlFileEncoding& how);

}  // namespace textcodec
