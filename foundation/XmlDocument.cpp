/*
 * Keeps an XML text in one gap buffer and beside it a table of element records linked by parent,
 * first child and next sibling, with record 0 for the document itself. Parsing fills the table. A
 * record's start counts from its parent's start and its other offsets from its own, so that a
 * moved subtree costs one changed record. Calls work at a current position of parent, element and
 * child, or at a node between elements. An edit replaces a range of the text and must then shift
 * the records behind it by the change in length, or they point at the wrong bytes.
 */
#include "foundation/XmlDocument.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "foundation/SafeReplace.h"
#include "foundation/TextCodec.h"
#include "platform/file/ReadFile.h"

namespace {

// What the gap grows by at least: a share of the text, so that a run of insertions seldom moves
// the text behind it.
inline int GapSlack(int size) { return size / 32 + 256; }

inline bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A zero byte ends every scan of the text: written into the document it would cut off all that
// follows it, so the writing calls refuse text that holds one.
inline bool HoldsZeroByte(std::string_view s) { return s.find('\0') != std::string_view::npos; }

// The bytes that end an unquoted token, as a table: the scanner asks for every byte of a name.
struct SDelimiters {
  // Indexed by the unsigned byte value: a plain char may be negative from 0x80 up, so filling and
  // lookup both cast first. The bytes of multi-byte UTF-8 characters are no delimiters and stay
  // part of a name.
  bool is[256] = {};
  constexpr SDelimiters() {
    for (const char c : {' ', '\t', '\n', '\r', '<', '>', '=', '\\', '/', '?', '!'})
      is[static_cast<unsigned char>(c)] = true;
  }
};
constexpr SDelimiters kDelimiters;

inline bool IsDelimiter(char c) { return kDelimiters.is[static_cast<unsigned char>(c)]; }

// A name may carry a trailing part after one of these; it plays no part in matching.
inline bool EndsName(char c) { return c == ' ' || c == '=' || c == '/' || c == '['; }

// Appends one code point in one to four bytes. 0x20AC takes the three-byte branch and gives E2 82
// AC. The range is not tested here: UnescapeRange lets neither surrogates nor values above
// 0x10FFFF through.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Reads the digit as hexadecimal first and then tests it against the base: 'a' gives 10 in base 16
// but -1 in base 10, which ends the number for the caller.
int DigitValue(char c, int base) {
  int d;
  if (c >= '0' && c <= '9') {
    d = c - '0';
  } else if (c >= 'a' && c <= 'f') {
    d = c - 'a' + 10;
  } else if (c >= 'A' && c <= 'F') {
    d = c - 'A' + 10;
  } else {
    return -1;
  }
  return d < base ? d : -1;
}

const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

// Parsing the empty text gives even a new document its record 0, which navigation and editing read
// without asking whether the table is empty.
CXmlDocument::CXmlDocument() { SetDocText(nullptr); }

// Delegates first, so that the assignment finds a document that is already set up.
CXmlDocument::CXmlDocument(const CXmlDocument& other) : CXmlDocument() { *this = other; }

// The text is copied without its gap. Records hold logical offsets, which do not count the gap, so
// they can be taken over unchanged, and only those below m_nextFree are in use.
CXmlDocument& CXmlDocument::operator=(const CXmlDocument& other) {
  if (this == &other) return *this;
  m_text = other.GetDocText();
  m_gap = static_cast<int>(m_text.size());
  m_gapLength = 0;
  m_end = other.m_end;
  m_fileEncoding = other.m_fileEncoding;
  // The remembered start belongs to the records that are about to be replaced.
  ForgetBase();
  m_elements.CopyFrom(other.m_elements, other.m_nextFree);
  m_nextFree = other.m_nextFree;
  m_parent = other.m_parent;
  m_element = other.m_element;
  m_child = other.m_child;
  m_nodeType = other.m_nodeType;
  m_nodeOffset = other.m_nodeOffset;
  m_nodeLength = other.m_nodeLength;
  return *this;
}

CXmlDocument::~CXmlDocument() = default;

// The block comes from realloc in resize, so it goes back through free. Records are also moved and
// copied as raw bytes, so SRecord must stay trivially copyable.
CXmlDocument::CTable::~CTable() { std::free(m_records); }

// ---------------------------------------------------------------------------------------------
// Document as a whole

void CXmlDocument::UpdateEnd(bool recompute) {
  // Without recompute the caller vouches that the text holds no zero byte, and all of it counts.
  // With it, the first zero byte before or behind the gap ends what the scanner sees. The gap
  // itself is left out, as its bytes are only leftovers.
  const int size = TextSize();
  m_end = size;
  if (!recompute) return;
  const char* d = m_text.data();
  if (m_gap > 0) {
    if (const void* nul = std::memchr(d, 0, m_gap)) {
      m_end = static_cast<int>(static_cast<const char*>(nul) - d);
      return;
    }
  }
  const char* after = d + m_gap + m_gapLength;
  if (size > m_gap) {
    // A hit behind the gap is turned back into a logical offset: with m_gap at 10 and the zero
    // byte three bytes into the tail, m_end becomes 13.
    if (const void* nul = std::memchr(after, 0, size - m_gap))
      m_end = m_gap + static_cast<int>(static_cast<const char*>(nul) - after);
  }
}

void CXmlDocument::ResetTable() {
  // Record 0 is the parent of the root element, and 0 also stands for "none" in every link, so
  // elements are numbered from 1. The table keeps its memory for the next parse.
  ForgetBase();
  m_elements[0] = SRecord{};
  m_nextFree = 1;
}

std::string CXmlDocument::Substr(int offset, int length) const {
  // Takes logical offsets and clamps them, so a range outside the text gives an empty string. A
  // negative offset becomes 0 without shortening the length.
  const int size = TextSize();
  if (offset < 0) offset = 0;
  if (offset > size) offset = size;
  if (length > size - offset) length = size - offset;
  if (length <= 0) return {};
  const char* d = m_text.data();
  if (offset + length <= m_gap) return std::string(d + offset, length);
  if (offset >= m_gap) return std::string(d + offset + m_gapLength, length);
  // The range spans the gap and is joined from both halves: with the gap at 10, offset 8 and
  // length 5 take two bytes before it and three behind it.
  std::string out;
  out.reserve(length);
  out.append(d + offset, m_gap - offset);
  out.append(d + m_gap + m_gapLength, offset + length - m_gap);
  return out;
}

std::string_view CXmlDocument::View(int offset, int length, std::string& scratch) const {
  // Clamps nothing, so the range must lie within the text. The view points into m_text, or into
  // scratch when the range spans the gap; an edit, a move of the gap or a change of scratch ends
  // its life.
  if (length <= 0) return {};
  if (offset + length <= m_gap) return std::string_view(m_text.data() + offset, length);
  if (offset >= m_gap) return std::string_view(m_text.data() + offset + m_gapLength, length);
  scratch = Substr(offset, length);
  return scratch;
}

bool CXmlDocument::Matches(int offset, std::string_view s) const {
  // A string that would reach past the end of the text simply does not match, so callers need not
  // test how much text is left. The sum is formed as size_t, where it cannot overflow an int.
  if (offset < 0 || static_cast<size_t>(offset) + s.size() > static_cast<size_t>(TextSize()))
    return false;
  const char* d = m_text.data();
  if (offset + static_cast<int>(s.size()) <= m_gap)
    return std::memcmp(d + offset, s.data(), s.size()) == 0;
  if (offset >= m_gap) return std::memcmp(d + offset + m_gapLength, s.data(), s.size()) == 0;
  for (size_t i = 0; i < s.size(); ++i)
    if (Ch(offset + static_cast<int>(i)) != s[i]) return false;
  return true;
}

void CXmlDocument::MoveGap(int offset) const {
  // Only the bytes between the old and the new place move: taking a gap of 3 from 10 to 4 moves
  // bytes 4 to 9 up to 7 to 12. Source and target may overlap, hence memmove. The logical text
  // stays the same, but pointers into m_text no longer fit.
  char* d = m_text.data();
  if (m_gapLength > 0) {
    if (offset < m_gap) {
      std::memmove(d + offset + m_gapLength, d + offset, m_gap - offset);
    } else if (offset > m_gap) {
      std::memmove(d + m_gap, d + m_gap + m_gapLength, offset - m_gap);
    }
  }
  m_gap = offset;
}

void CXmlDocument::CloseGap() const {
  // Moves the gap behind the last byte and cuts it off there, which leaves m_text equal to the
  // logical text.
  if (m_gapLength == 0) return;
  const int size = TextSize();
  MoveGap(size);
  m_text.resize(size);
  m_gapLength = 0;
}

std::string CXmlDocument::GetDocText() const {
  if (m_gapLength == 0) return m_text;
  return Substr(0, TextSize());
}

// Copies nothing, unlike GetDocText, but closes the gap, so the next insertion has to open one
// again. The reference must not be kept over an edit: the buffer would then show the gap's bytes
// too.
const std::string& CXmlDocument::DocText() const {
  CloseGap();
  return m_text;
}

int CXmlDocument::Base(int index) const {
  // Adds up the starts along the parent chain: starts of 5, 20 and 7 from the root element down
  // make 32. The last result is remembered, so whatever changes a start or a parent link must call
  // ForgetBase, or old sums come back.
  if (index == m_baseIndex) return m_baseValue;
  int base = 0;
  for (int e = index; e; e = m_elements[e].parent) {
    // An element below the one known keeps that one: it is their common ancestor.
    if (e == m_baseIndex) return base + m_baseValue;
    base += m_elements[e].start;
  }
  m_baseIndex = index;
  m_baseValue = base;
  return base;
}

CXmlDocument::SElement CXmlDocument::Abs(int index) const {
  // The other three offsets count from the element's own start, so adding the one base makes them
  // absolute.
  const SRecord& r = m_elements[index];
  const int base = Base(index);
  return SElement{base, base + r.tagEnd, base + r.endStart, base + r.endEnd,
                  r.parent, r.firstChild, r.nextSibling};
}

CXmlDocument::SElement CXmlDocument::ElementAt(int index) const { return Abs(index); }

void CXmlDocument::CTable::resize(std::size_t n) {
  // The table never shrinks. When realloc fails the old block is still owned and intact, because
  // m_records is replaced only after the check.
  if (n <= m_size) return;
  void* grown = std::realloc(m_records, n * sizeof(SRecord));
  if (!grown) throw std::bad_alloc();
  // Records are zeroed as they are taken (NewRecord): untouched capacity costs no page faults.
  m_records = static_cast<SRecord*>(grown);
  m_size = n;
}

void CXmlDocument::CTable::CopyFrom(const CTable& other, int count) {
  // Does nothing when this table is already the larger one, so the copy below always has room for
  // the records counted.
  resize(other.m_size);
  if (count > 0) std::memcpy(m_records, other.m_records, count * sizeof(SRecord));
}

bool CXmlDocument::SetDocText(const char* text) {
  return SetDocText(std::string_view(text ? text : ""));
}

bool CXmlDocument::SetDocText(std::string_view text) {
  // A new buffer leaves room for the first edits' gap.
  const size_t wanted = text.size() + GapSlack(static_cast<int>(std::min(text.size(), kMaxTextSize)));
  // When the buffer must grow, the new one is filled before the swap, so the text passed in may be
  // a view of the old one.
  if (m_text.capacity() < wanted) {
    std::string fresh;
    fresh.reserve(wanted);
    fresh.assign(text.data(), text.size());
    m_text.swap(fresh);
  } else {
    m_text.assign(text.data(), text.size());
  }
  return ParseText();
}

bool CXmlDocument::SetDocText(std::string&& text) {
  // Takes over the caller's buffer instead of copying it. No room for a gap is set aside, so the
  // first insertion may have to build a larger buffer.
  m_text = std::move(text);
  return ParseText();
}

bool CXmlDocument::ParseText() {
  // Position, saved positions and error line are reset before the first return, so nothing refers
  // to the former table. True means that a root element was parsed. After a failure the text
  // stays, but the table holds record 0 alone. An empty text returns false and leaves m_errorText
  // untouched, which LoadFromFile relies on.
  m_fileEncoding = {};
  m_gap = static_cast<int>(m_text.size());
  m_gapLength = 0;
  MoveTo(0, 0, 0);
  m_nextFree = 1;
  m_savedPositions.clear();
  m_errorLine = 0;
  if (m_text.size() > kMaxTextSize) {
    // Offsets are 32-bit; such a text is kept as it was passed in but not parsed.
    m_end = 0;
    if (m_elements.empty()) m_elements.resize(8);
    ResetTable();
    m_errorText = "Document too large";
    return false;
  }
  UpdateEnd(true);
  // A first estimate of one record for 64 bytes, so 6400 bytes get 108 records. NewRecord grows
  // the table when the elements are denser.
  const size_t wanted = m_text.size() / 64 + 8;
  if (m_elements.size() < wanted) m_elements.resize(wanted);
  ResetTable();
  if (m_text.empty()) return false;
  int cursor = 0;
  // 0, when an end tag comes before any element, counts as a failure just as -1 does. What follows
  // the root element is not parsed.
  const int root = ParseElement(0, 0, cursor, 0);
  bool ok = false;
  if (root > 0) {
    m_elements[0].endStart = cursor;
    m_elements[0].firstChild = root;
    ok = true;
  } else {
    ResetTable();
  }
  MoveTo(0, 0, 0);
  return ok;
}

bool CXmlDocument::LoadFromFile(const std::string& path) {
  // A FIFO or a device is refused as a folder is, before anything waits on it.
  std::unique_ptr<FILE, int (*)(FILE*)> f(platform::OpenRegularFileStream(path), &std::fclose);
  if (!f) return false;
  struct stat st {};
  // The size is tested before anything is read and again in the loop, since the file may grow
  // meanwhile or fstat may fail.
  if (fstat(fileno(f.get()), &st) == 0 && static_cast<uint64_t>(st.st_size) > kMaxTextSize) {
    // The message outlives the next call, because parsing an empty text leaves m_errorText alone.
    m_errorText = "File too large";
    SetDocText(nullptr);
    return false;
  }
  std::string text;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) {
    text.append(buf, n);
    if (text.size() > kMaxTextSize) {
      m_errorText = "File too large";
      SetDocText(nullptr);
      return false;
    }
  }
  // fread returns 0 after an error as it does at the end of the file; without this test a
  // half-read file would be parsed.
  if (std::ferror(f.get())) {
    m_errorText = "File could not be read";
    SetDocText(nullptr);
    return false;
  }
  textcodec::SXmlFileEncoding how;
  std::string error;
  if (!textcodec::DecodeXmlFileText(text, how, error)) {
    SetDocText(nullptr);
    m_errorText = std::move(error);
    return false;
  }
  const bool parsed = SetDocText(std::move(text));
  // Stored only now, because SetDocText clears the encoding. SaveToFile writes the text back with
  // it.
  m_fileEncoding = std::move(how);
  return parsed;
}

bool CXmlDocument::SaveToFile(const std::string& path, std::string* reason) const {
  // What the program writes has no declaration and is UTF-8: it goes out as it stands.
  std::string bytes;
  const bool asItStands = m_fileEncoding == textcodec::SXmlFileEncoding{} &&
                          textcodec::XmlDeclaredEncoding(Substr(0, 1024)).empty();
  if (!asItStands) bytes = textcodec::EncodeXmlFileText(GetDocText(), m_fileEncoding);
  // Written beside the file and renamed over it, so that a failed save leaves the old file.
  const safereplace::Result r = safereplace::ReplaceFile(path, [&](const std::string& temp) {
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return safereplace::Result::Failure(errno);
    bool written;
    if (asItStands) {
      // The two halves are written one after the other around the gap, so that a large text needs
      // no copy and the gap's bytes never reach the file.
      const char* d = m_text.data();
      const size_t before = static_cast<size_t>(m_gap);
      const size_t after = static_cast<size_t>(TextSize() - m_gap);
      written = std::fwrite(d, 1, before, f) == before &&
                std::fwrite(d + m_gap + m_gapLength, 1, after, f) == after;
    } else {
      written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    }
    // Taken before fclose, which may overwrite errno.
    const int writeError = written ? 0 : errno;
    // fclose writes out what is still buffered, so a full disk may show only here. An earlier
    // write error is the one reported.
    if (std::fclose(f) != 0 && written) return safereplace::Result::Failure(errno);
    return written ? safereplace::Result{} : safereplace::Result::Failure(writeError);
  });
  if (reason) *reason = r.reason;
  return r.ok();
}

bool CXmlDocument::HasRootElement() const {
  return !m_elements.empty() && m_elements[0].firstChild != 0;
}

std::string CXmlDocument::GetElementXmlAt(int index) const {
  if (index <= 0 || index >= m_nextFree) return {};
  const SElement e = Abs(index);
  // Whitespace behind the element is included when a tag or the end of the text follows it: an
  // element and its line break come out together, while the blank before further text is left out.
  int end = e.endTagEnd + 1;
  int o = end;
  SkipWhitespace(o);
  if (o >= m_end || Ch(o) == '<') end = o;
  return Substr(e.startTagStart, end - e.startTagStart);
}

// ---------------------------------------------------------------------------------------------
// Scanner

bool CXmlDocument::FindChar(int& offset, char c) const {
  // Searches the half before the gap and then the one behind it, both only as far as m_end. On
  // failure the offset is left at m_end, which ClassifyNode uses as the end of a text that no tag
  // follows.
  if (offset < 0) offset = 0;
  const char* d = m_text.data();
  if (offset < m_gap && offset < m_end) {
    const int stop = std::min(m_gap, m_end);
    if (const void* p = std::memchr(d + offset, c, stop - offset)) {
      offset = static_cast<int>(static_cast<const char*>(p) - d);
      return true;
    }
    offset = stop;
  }
  if (offset < m_end) {
    const char* after = d + m_gapLength;  // logical offset o is after[o] behind the gap
    if (const void* p = std::memchr(after + offset, c, m_end - offset)) {
      offset = static_cast<int>(static_cast<const char*>(p) - after);
      return true;
    }
  }
  offset = m_end;
  return false;
}

int CXmlDocument::FindString(int from, std::string_view s) const {
  // Returns the logical offset of the first hit at or behind from, or -1. It looks in turn at the
  // part before the gap, at the places that span it and at the part behind it, so the earliest hit
  // wins.
  if (from < 0) from = 0;
  if (from >= m_end) return -1;
  const char* d = m_text.data();
  if (from < m_gap) {
    const int stop = std::min(m_gap, m_end);
    const size_t at = std::string_view(d + from, stop - from).find(s);
    if (at != std::string_view::npos) return from + static_cast<int>(at);
    if (stop == m_end) return -1;
    const int n = static_cast<int>(s.size());
    // Only the last n - 1 places before the gap can hold a hit that runs across it: with the gap
    // at 10 and three bytes to find, these are 8 and 9.
    for (int p = std::max(from, m_gap - n + 1); p < m_gap; ++p)
      if (p + n <= m_end && Matches(p, s)) return p;
    from = m_gap;
  }
  const size_t at = std::string_view(d + m_gapLength + from, m_end - from).find(s);
  return at == std::string_view::npos ? -1 : from + static_cast<int>(at);
}

bool CXmlDocument::SkipWhitespace(int& offset) const {
  while (offset < m_end && IsSpace(Ch(offset))) ++offset;
  // False means that only whitespace was left; the offset is then at m_end.
  return offset < m_end;
}

bool CXmlDocument::NextToken(SToken& t) const {
  // Reads on from t.next, so repeated calls with one token walk through the text. The source a="x
  // y"/> gives a, =, the quoted x y, / and >. First and last are both inside the token and leave
  // out the quotes; an empty quoted value has last one below first.
  int o = t.next;
  if (!SkipWhitespace(o)) {
    t.first = t.last = t.next = m_end;
    t.quoted = false;
    return false;
  }
  const char c = Ch(o);
  if (c == '"' || c == '\'') {
    t.quoted = true;
    t.first = o + 1;
    int q = o + 1;
    if (FindChar(q, c)) {
      t.last = q - 1;
      t.next = q + 1;
    } else {
      // A quote that is never closed takes all the rest of the text.
      t.last = m_end - 1;
      t.next = m_end;
    }
    return true;
  }
  t.quoted = false;
  t.first = o;
  if (IsDelimiter(c)) {
    t.last = o;
    t.next = o + 1;
    return true;
  }
  int e = o + 1;
  while (e < m_end && !IsDelimiter(Ch(e))) ++e;
  t.last = e - 1;
  t.next = e;
  return true;
}

bool CXmlDocument::TokenIs(const SToken& t, char c) const {
  // A quoted "=" is a value and not the sign, so quoted tokens never match.
  return !t.quoted && t.first == t.last && Ch(t.first) == c;
}

bool CXmlDocument::TokenMatches(const SToken& t, std::string_view name) const {
  // The wanted name may be longer than the token when its next character ends a name: "item/name"
  // matches the token item, because "/" follows, but "items" does not. This lets PathSearch pass
  // the whole remaining path.
  const size_t len = static_cast<size_t>(t.last - t.first + 1);
  if (len > name.size()) return false;
  if (!Matches(t.first, name.substr(0, len))) return false;
  return len == name.size() || EndsName(name[len]);
}

std::string CXmlDocument::TokenText(const SToken& t) const {
  // An empty quoted value has its last byte before its first.
  if (t.last < t.first) return {};
  return Substr(t.first, t.last - t.first + 1);
}

int CXmlDocument::ClassifyNode(int offset, int& end) const {
  // Returns the kind of node at the offset and sets end just behind it. 0 stands for the end of
  // the text, an end tag or a node that is never closed. An element is only recognised, not
  // measured: end stays at the offset, and callers take its extent from the record.
  end = offset;
  if (offset >= m_end) return 0;
  if (Ch(offset) == '<') {
    // The tests below read the two bytes behind the "<".
    if (m_end - (offset + 1) < 2) return 0;
    const char c = Ch(offset + 1);
    if (c == '?') {
      const int at = FindString(offset, "?>");
      if (at < 0) return 0;
      end = at + 2;
      return NODE_PI;
    }
    if (c == '!') {
      if (Ch(offset + 2) == '[') {
        const int at = FindString(offset, "]]>");
        if (at < 0) return 0;
        end = at + 3;
        return NODE_CDATA;
      }
      if (Ch(offset + 2) == '-') {
        const int at = FindString(offset, "-->");
        if (at < 0) return 0;
        end = at + 3;
        return NODE_COMMENT;
      }
      SToken t;
      t.next = offset;
      // An internal subset in brackets holds declarations with a ">" of their own, so only a ">"
      // met after as many "]" as "[" ends the node. Each token is judged by its first byte, and
      // quoted ones are skipped as they may hold any of these characters.
      int open = 0, close = 0;
      while (NextToken(t)) {
        if (t.quoted) continue;
        const char f = Ch(t.first);
        if (f == '[') {
          ++open;
        } else if (f == ']') {
          ++close;
        } else if (f == '>' && open == close) {
          end = t.first + 1;
          return NODE_DOCTYPE;
        }
      }
      return 0;
    }
    if (c == '/') return 0;
    return NODE_ELEMENT;
  }
  int o = offset;
  SkipWhitespace(o);
  // Whitespace up to the next tag is a node of its own. When other characters follow, it belongs
  // to the text node, which starts at the offset and not at the first visible character.
  if (o >= m_end || Ch(o) == '<') {
    end = o;
    return NODE_WHITESPACE;
  }
  FindChar(o, '<');
  end = o;
  return NODE_TEXT;
}

// The ">" that ends a start tag: quoted attribute values may hold ">" and "/>".
bool CXmlDocument::FindTagEnd(int& o) const {
  while (o < m_end) {
    const char c = Ch(o);
    if (c == '>') return true;
    if (c == '"' || c == '\'') {
      int q = o + 1;
      if (!FindChar(q, c)) break;
      o = q + 1;
      continue;
    }
    ++o;
  }
  o = m_end;
  return false;
}

uint32_t CXmlDocument::NameOfTag(std::string_view tag) {
  // Packs the name as its distance from the "<", its first byte and its length. For item a="1"
  // that is 1, 'i' and 4; the 1 counts the "<", which is not part of the text passed in. 0 means
  // that no name was packed, and readers then go by the tokens.
  size_t skip = 0;
  while (skip < tag.size() && IsSpace(tag[skip])) ++skip;
  if (skip == tag.size() || tag[skip] == '"' || tag[skip] == '\'') return 0;
  size_t end = skip + 1;
  if (!IsDelimiter(tag[skip]))
    while (end < tag.size() && !IsDelimiter(tag[end])) ++end;
  return PackName(static_cast<int>(skip) + 1, tag[skip], static_cast<int>(end - skip));
}

bool CXmlDocument::TagNameIs(int index, int base, std::string_view path, int& length) const {
  // Length and first byte come from the record, so most elements with another name are turned down
  // without a look at the text. On a match, length tells PathSearch where the path goes on.
  const uint32_t packed = m_elements[index].name;
  const int tag = base + m_elements[index].start;
  if (!packed) {
    SToken t;
    t.next = tag + 1;
    if (!NextToken(t) || t.quoted || !TokenMatches(t, path)) return false;
    length = t.last - t.first + 1;
    return true;
  }
  const size_t n = packed >> 16;
  if (n > path.size() || (n < path.size() && !EndsName(path[n])) ||
      static_cast<char>(packed >> 8) != path[0])
    return false;
  // The first byte was already compared, so only the other n - 1 are read from the text.
  if (n > 1 && !Matches(tag + static_cast<int>(packed & 0xFF) + 1, path.substr(1, n - 1)))
    return false;
  length = static_cast<int>(n);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Records

int CXmlDocument::NewRecord() {
  // Grows by half, from 8 to 12 for example, so that the cost of copying stays small over many
  // elements. Growing may move the table: a reference to a record taken before this call must not
  // be used after it.
  if (m_nextFree >= static_cast<int>(m_elements.size())) {
    const size_t size = m_elements.size();
    m_elements.resize(size + std::max<size_t>(size / 2, 1));
  }
  ForgetBase();  // the record may be one dropped, whose start was known
  m_elements[m_nextFree] = SRecord{};
  return m_nextFree++;
}

bool CXmlDocument::IsEmptyTag(int index) const {
  // In "<a/>" the slash at 2 is stored as endStart and the ">" at 3 as tagEnd. In a pair such as
  // "<a></a>" endStart is at least tagEnd + 1, so the two forms cannot be confused.
  const SRecord& e = m_elements[index];
  return e.tagEnd == e.endStart + 1;
}

int CXmlDocument::LastChild(int parent) const {
  // A record links only to its first child, so the whole chain of siblings is walked.
  int c = m_elements[parent].firstChild;
  if (!c) return 0;
  while (m_elements[c].nextSibling) c = m_elements[c].nextSibling;
  return c;
}

int CXmlDocument::PreviousSibling(int index) const {
  // Siblings are linked forward only, so the search begins at the parent's first child. 0 means
  // that the element is itself the first.
  int c = m_elements[m_elements[index].parent].firstChild;
  int prev = 0;
  while (c && c != index) {
    prev = c;
    c = m_elements[c].nextSibling;
  }
  return prev;
}

int CXmlDocument::Depth(int index) const {
  // The root element has depth 1. That is also the depth ParseElement gives to its children, so
  // InsertElementXml can pass the parent's depth as it is.
  int d = 0;
  while (index) {
    ++d;
    index = m_elements[index].parent;
  }
  return d;
}

void CXmlDocument::MoveTo(int parent, int element, int child) {
  // Moving always gives up a selected node: the type becomes that of an element, or 0 when there
  // is none. The indices are taken unchecked.
  m_parent = parent;
  m_element = element;
  m_child = child;
  m_nodeType = element ? NODE_ELEMENT : 0;
  m_nodeOffset = 0;
  m_nodeLength = 0;
}

void CXmlDocument::LinkAfter(int parent, int previous, int index) {
  // Changes links only; start and the other offsets are the caller's task. A previous of 0 makes
  // the element the first child. The remembered start is dropped because a new parent changes the
  // sum.
  ForgetBase();
  m_elements[index].parent = parent;
  if (previous) {
    m_elements[index].nextSibling = m_elements[previous].nextSibling;
    m_elements[previous].nextSibling = index;
  } else {
    m_elements[index].nextSibling = m_elements[parent].firstChild;
    m_elements[parent].firstChild = index;
  }
}

int CXmlDocument::Unlink(int index) {
  // The record keeps its parent and its start, so Base still finds the element's text;
  // RemoveElementAt and DeleteNode depend on that. Its children stay linked to it, and the number
  // is not given out again before the next parse.
  const int parent = m_elements[index].parent;
  const int prev = PreviousSibling(index);
  if (prev) {
    m_elements[prev].nextSibling = m_elements[index].nextSibling;
  } else {
    m_elements[parent].firstChild = m_elements[index].nextSibling;
  }
  m_elements[index].nextSibling = 0;
  return prev;
}

// ---------------------------------------------------------------------------------------------
// Parser

int CXmlDocument::ParseError(const char* message, const char* tag, int tagLength, int offset) {
  // Puts the tag's name in place of "%s" and counts the line breaks before the offset, so an error
  // on the first line reports 1.
  std::string text = message;
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, std::string(tag, tagLength));
  m_errorText = std::move(text);
  m_errorLine = 1;
  for (int i = 0; i < offset && i < m_end; ++i)
    if (Ch(i) == '\n') ++m_errorLine;
  // Gives back only the record of the call that failed. Those of the elements around it stay
  // taken, so ParseText and InsertElementXml reset m_nextFree themselves.
  --m_nextFree;
  return -1;
}

// Parses the next element under the parent (whose start is parentBase), from the cursor, which
// is left at the last "<" met. Returns the record, 0 when the parent's end tag comes first, -1
// on an error.
int CXmlDocument::ParseElement(int parent, int parentBase, int& cursor, int depth) {
  // The record is taken before it is known whether an element follows, so a parse numbers elements
  // in document order, each parent before its children. It is given back when an end tag is met
  // instead.
  const int index = NewRecord();
  m_elements[index].parent = parent;
  const int end = m_end;
  // The parse changes no text. Below `flat` (before the gap, as all of it is in a fresh parse)
  // an offset is its byte's index, which the scans below read directly.
  const char* const d = m_text.data();
  const int flat = std::min(m_gap, end);
  const auto ch = [&](int o) { return o < flat ? d[o] : Ch(o); };
  // Most runs between tags are a line break and an indent, or a short value: a call to memchr
  // costs more than reading them.
  const auto findLt = [&](int& o) {
    for (const int stop = std::min(o + 32, flat); o < stop; ++o)
      if (d[o] == '<') return true;
    return FindChar(o, '<');
  };
  // Passes over comments, processing instructions and the like until a start or an end tag is met.
  int scan = cursor;
  int lt;
  int nameFirst, nameEnd;
  for (;;) {
    lt = scan;
    if (!findLt(lt)) return ParseError("Element tag not found", nullptr, 0, scan);
    cursor = lt;
    int o = lt + 1;
    while (o < end && IsSpace(ch(o))) ++o;
    if (o >= end) return ParseError("Abrupt end within tag", nullptr, 0, lt);
    const char c = ch(o);
    if (c == '"' || c == '\'') return ParseError("Tag starts with quote", nullptr, 0, o);
    if (c == '!' || c == '?') {
      // Whitespace may stand between "<" and "!" or "?", but the node is classified at the
      // "<": there it is no node that can be skipped, and scanning on would never move.
      int after;
      const int type = ClassifyNode(lt, after);
      if (type == 0 || type == NODE_ELEMENT || after <= lt)
        return ParseError("Invalid node", nullptr, 0, lt);
      // Goes on behind the whole node, so that a "<" inside a comment is not taken for a tag.
      scan = after;
      continue;
    }
    if (c == '/') {
      // The end tag belongs to the caller's element. The cursor stays at its "<", where the caller
      // reads it.
      --m_nextFree;
      return 0;
    }
    nameFirst = o;
    nameEnd = o + 1;
    if (!IsDelimiter(c)) {
      while (nameEnd < flat && !IsDelimiter(d[nameEnd])) ++nameEnd;
      if (nameEnd >= flat)
        while (nameEnd < end && !IsDelimiter(Ch(nameEnd))) ++nameEnd;
    }
    break;
  }
  std::string scratch;
  const std::string_view tagName = nameEnd <= flat
                                       ? std::string_view(d + nameFirst, nameEnd - nameFirst)
                                       : View(nameFirst, nameEnd - nameFirst, scratch);
  const char* name = tagName.data();
  const int nameLength = static_cast<int>(tagName.size());
  // Runs to the first ">" or quote. Only when a quote or the end of the flat part comes first does
  // FindTagEnd carry on from there, stepping over quoted values.
  int gt = nameEnd;
  while (gt < flat && d[gt] != '>' && d[gt] != '"' && d[gt] != '\'') ++gt;
  if (!(gt < flat && d[gt] == '>') && !FindTagEnd(gt))
    return ParseError("End of tag not found", name, nameLength, lt);
  // In "<a><b>x</b></a>" the element b gets start 3, counted from a, and tagEnd 2, endStart 4 and
  // endEnd 7, counted from its own "<". The ends of a are 11 and 14.
  m_elements[index].start = lt - parentBase;
  m_elements[index].tagEnd = gt - lt;
  m_elements[index].name = PackName(nameFirst - lt, ch(nameFirst), nameLength);
  if (ch(gt - 1) == '/') {
    m_elements[index].endStart = gt - 1 - lt;
    m_elements[index].endEnd = gt - lt;
    return index;
  }
  // Each level of nesting is one recursive call, so this limit bounds the use of the stack. Empty
  // tags have returned before and need no further level.
  if (depth >= kMaxDepth) return ParseError("Element %s nested too deeply", name, nameLength, lt);

  int childCursor = gt + 1;
  int previous = 0;
  for (;;) {
    // The call may grow and so move the table. That is why this method reaches its record by index
    // each time and holds no reference.
    const int child = ParseElement(index, lt, childCursor, depth + 1);
    if (child < 0) return -1;
    if (child == 0) break;
    if (previous) {
      m_elements[previous].nextSibling = child;
    } else {
      m_elements[index].firstChild = child;
    }
    previous = child;
    // endEnd is the offset of the last byte, hence the 1. In the example above, b leads to 0 + 3 +
    // 7 + 1 = 11, the "<" of the end tag of a.
    childCursor = lt + m_elements[child].start + m_elements[child].endEnd + 1;
  }

  int etStart = childCursor;
  if (!findLt(etStart)) return ParseError("End tag of %s element not found", name, nameLength, childCursor);
  // The usual end tag, "</name>", in one comparison; any other form is read token by token.
  const int close = etStart + 2 + nameLength;
  const bool usual =
      close < flat ? d[etStart + 1] == '/' && d[close] == '>' &&
                         std::memcmp(d + etStart + 2, name, static_cast<size_t>(nameLength)) == 0
                   : At(etStart + 1) == '/' && At(close) == '>' && Matches(etStart + 2, tagName);
  if (usual) {
    m_elements[index].endStart = etStart - lt;
    m_elements[index].endEnd = close - lt;
    return index;
  }
  // Handles forms such as "</name >": the first token must be the slash, the second the name, and
  // the next ">" closes the tag.
  SToken t;
  t.next = etStart + 1;
  int count = 0;
  while (NextToken(t)) {
    ++count;
    if (t.quoted) continue;
    if (count == 1) {
      if (!TokenIs(t, '/')) return ParseError("Expecting end tag of element %s", name, nameLength, etStart);
    } else if (count == 2) {
      if (!TokenMatches(t, tagName))
        return ParseError("End tag does not correspond to %s", name, nameLength, etStart);
    } else if (TokenIs(t, '>')) {
      m_elements[index].endStart = etStart - lt;
      m_elements[index].endEnd = t.first - lt;
      return index;
    }
  }
  return ParseError("End tag not completed for element %s", name, nameLength, etStart);
}

// ---------------------------------------------------------------------------------------------
// Navigation

int CXmlDocument::PathSearch(int parent, int after, std::string_view path) const {
  // A leading "/" starts at the root element; otherwise the search begins behind after, or at the
  // parent's first child. Each step takes the first sibling that fits, "*" fitting any, and goes
  // down from there. It does not come back: "a/b" looks for b only in the first a found. An empty
  // path gives the first candidate.
  int candidate;
  if (!path.empty() && path[0] == '/') {
    candidate = m_elements[0].firstChild;
    path.remove_prefix(1);
  } else {
    candidate = after ? m_elements[after].nextSibling : m_elements[parent].firstChild;
  }
  if (path.empty()) return candidate;
  // The start of the candidates' parent.
  int base = candidate ? Base(m_elements[candidate].parent) : 0;
  while (candidate) {
    if (path.empty()) return candidate;
    if (path[0] == '*') {
      if (path.size() < 2 || path[1] != '/') return candidate;
      path.remove_prefix(2);
      // The children's starts count from this element, so the base must go down along with the
      // candidate.
      base += m_elements[candidate].start;
      candidate = m_elements[candidate].firstChild;
      continue;
    }
    int length = 0;
    if (TagNameIs(candidate, base, path, length)) {
      const size_t len = static_cast<size_t>(length);
      if (len < path.size() && path[len] == '/') {
        path.remove_prefix(len + 1);
        base += m_elements[candidate].start;
        candidate = m_elements[candidate].firstChild;
        continue;
      }
      return candidate;
    }
    candidate = m_elements[candidate].nextSibling;
  }
  return 0;
}

bool CXmlDocument::FindElement(std::string_view path) {
  // The search starts behind the current element, so repeated calls step through all matching
  // siblings. A path may lead further down, so the parent is taken from the element found. Without
  // a match the position stays as it was.
  const int found = PathSearch(m_parent, m_element, path);
  if (!found) return false;
  MoveTo(m_elements[found].parent, found, 0);
  return true;
}

bool CXmlDocument::FindChildElement(std::string_view path) {
  // Without a current element the first one under the parent is taken, as the search needs one to
  // look into.
  if (!m_element) FindElement({});
  const int found = PathSearch(m_element, m_child, path);
  if (!found) return false;
  // With a path of several steps the element found may lie deeper; its parent then becomes the
  // current element.
  const int element = m_elements[found].parent;
  MoveTo(m_elements[element].parent, element, found);
  return true;
}

bool CXmlDocument::EnterElement() {
  // The current child becomes the current element: the position (0, 1, 4) turns into (1, 4, 0),
  // and LeaveElement turns it back. Without a child, the next FindElement starts at the first
  // child of the element entered.
  if (!m_element || m_nodeType != NODE_ELEMENT) return false;
  MoveTo(m_element, m_child, 0);
  return true;
}

bool CXmlDocument::LeaveElement() {
  if (!m_parent) return false;
  MoveTo(m_elements[m_parent].parent, m_parent, m_element);
  return true;
}

void CXmlDocument::SetPosition(int parent, int element, int child) {
  MoveTo(parent, element, child);
}

void CXmlDocument::GetPosition(int& parent, int& element, int& child) const {
  parent = m_parent;
  element = m_element;
  child = m_child;
}

void CXmlDocument::ResetChildPosition() { MoveTo(m_parent, m_element, 0); }

bool CXmlDocument::SavePosition(const std::string& name) {
  // Keeps record numbers, not offsets, so text that grows elsewhere does not upset it. A second
  // save under the same name replaces the first. A selected node that is not an element is not
  // remembered, and a new parse forgets all names.
  m_savedPositions[name] = SSavedPosition{m_parent, m_element, m_child};
  return true;
}

bool CXmlDocument::RestorePosition(const std::string& name) {
  const auto it = m_savedPositions.find(name);
  if (it == m_savedPositions.end()) return false;
  MoveTo(it->second.parent, it->second.element, it->second.child);
  return true;
}

int CXmlDocument::FindNode(int mask) {
  int start;
  // The search goes on behind the selected node, else behind the current element, else behind the
  // parent's start tag, else at the beginning of the text. A mask of 0 accepts every kind. When
  // nothing is found the position does not change.
  if (m_nodeType >= NODE_TEXT) {
    start = m_nodeOffset + m_nodeLength;
  } else if (m_element) {
    start = Base(m_element) + m_elements[m_element].endEnd + 1;
  } else if (m_parent) {
    // An empty tag has no content, and behind its ">" the scan would leave the parent.
    if (IsEmptyTag(m_parent)) return 0;
    start = Base(m_parent) + m_elements[m_parent].tagEnd + 1;
  } else {
    start = 0;
  }
  int last = m_element;
  for (;;) {
    int end;
    const int type = ClassifyNode(start, end);
    // The parent's end tag or the end of the text has been reached.
    if (type == 0) return 0;
    if (type == NODE_ELEMENT) {
      // ClassifyNode only says that an element starts here; which one it is follows from the
      // sibling links, so last must keep step with the offset.
      const int next = last ? m_elements[last].nextSibling : m_elements[m_parent].firstChild;
      if (!next) return 0;
      if (mask == 0 || (mask & NODE_ELEMENT)) {
        MoveTo(m_parent, next, 0);
        return NODE_ELEMENT;
      }
      last = next;
      // Steps over the element with all its content at once, so nodes inside it are never reported
      // as the parent's.
      start = Base(next) + m_elements[next].endEnd + 1;
      continue;
    }
    if (mask == 0 || (mask & type)) {
      // Nodes other than elements have no record. For them m_element names the element before the
      // node, 0 when there is none, and the edits use it to tell which records lie behind.
      m_element = last;
      m_child = 0;
      m_nodeType = type;
      m_nodeOffset = start;
      m_nodeLength = end - start;
      return type;
    }
    start = end;
  }
}

// ---------------------------------------------------------------------------------------------
// Reading

std::string CXmlDocument::GetTagName() const {
  if (m_nodeType >= NODE_TEXT) {
    switch (m_nodeType) {
      case NODE_TEXT:
      case NODE_WHITESPACE:
        return "#text";
      case NODE_CDATA:
        return "#cdata-section";
      case NODE_COMMENT:
        return "#comment";
      case NODE_PI: {
        SToken t;
        // Skips the "<?", so the first token is the target's name.
        t.next = m_nodeOffset + 2;
        return NextToken(t) ? TokenText(t) : std::string();
      }
      case NODE_DOCTYPE: {
        SToken t;
        t.next = m_nodeOffset + 2;
        // Behind the "<!" the first token is the keyword and the second the name.
        if (!NextToken(t) || !NextToken(t)) return {};
        return TokenText(t);
      }
      default:
        return {};
    }
  }
  return GetTagNameAt(m_element);
}

std::string CXmlDocument::GetCurrentTag() const { return GetTagNameAt(m_child); }

std::string CXmlDocument::GetTagNameAt(int index) const {
  // The packed record gives the place and length of the name directly; the tokens are read only
  // when nothing was packed.
  if (index <= 0 || index >= m_nextFree) return {};
  if (const uint32_t packed = m_elements[index].name)
    return Substr(Base(index) + static_cast<int>(packed & 0xFF), static_cast<int>(packed >> 16));
  SToken t;
  t.next = Base(index) + 1;
  return NextToken(t) ? TokenText(t) : std::string();
}

std::string CXmlDocument::GetElementText() const { return GetElementDataAt(m_element); }

std::string CXmlDocument::GetData() const {
  if (!m_child) return {};
  return GetElementDataAt(m_child);
}

std::string CXmlDocument::GetElementDataAt(int index) const {
  // While a node is selected, m_element is only the element before it, so asking for that index
  // means the node.
  if (index == m_element && m_nodeType >= NODE_TEXT) {
    const int o = m_nodeOffset, n = m_nodeLength;
    // The cut-off delimiters can overlap in a very short node such as "<!-->", where from is 4 and
    // to is 2; that gives an empty string.
    auto raw = [&](int from, int to) { return to > from ? Substr(from, to - from) : std::string(); };
    switch (m_nodeType) {
      case NODE_COMMENT:
        return raw(o + 4, o + n - 3);
      case NODE_PI:
        return raw(o + 2, o + n - 2);
      case NODE_CDATA:
        return raw(o + 9, o + n - 3);
      case NODE_TEXT:
        return UnescapeRange(o, o + n - 1);
      default:
        return raw(o, o + n);
    }
  }
  if (index <= 0 || index >= m_nextFree) return {};
  // An element with child elements gives an empty string, even when there is text between them.
  if (m_elements[index].firstChild || IsEmptyTag(index)) return {};
  const SElement e = Abs(index);
  const int contentStart = e.startTagEnd + 1;
  const int contentEnd = e.endTagStart;
  // Text and CDATA sections joined as XML readers join them: text around a section is kept and
  // a "]]>" split over two sections is whole again.
  std::string scratch;
  const std::string_view content =
      View(contentStart, std::max(0, contentEnd - contentStart), scratch);
  constexpr std::string_view kOpen = "<![CDATA[", kClose = "]]>";
  size_t open = content.find(kOpen);
  // Without a section the whole content is ordinary escaped text.
  if (open == std::string_view::npos) return UnescapeRange(contentStart, contentEnd - 1);
  std::string out;
  size_t from = 0;
  // Text between sections is unescaped, the sections themselves are copied as they stand:
  // a<![CDATA[<]]>b gives a<b. A section that is not closed ends the loop, and the rest is treated
  // as text.
  while (open != std::string_view::npos) {
    const size_t close = content.find(kClose, open + kOpen.size());
    if (close == std::string_view::npos) break;
    out += UnescapeRange(contentStart + int(from), contentStart + int(open) - 1);
    out.append(content.substr(open + kOpen.size(), close - open - kOpen.size()));
    from = close + kClose.size();
    open = content.find(kOpen, from);
  }
  out += UnescapeRange(contentStart + int(from), contentEnd - 1);
  return out;
}

std::string CXmlDocument::FindElementData(std::string_view name) {
  // Also moves the position to the element found, so a second call with the same name reads the
  // next one.
  if (!FindElement(name)) return {};
  return GetElementDataAt(m_element);
}

int CXmlDocument::AttributeScanStart(int index) const {
  // A selected processing instruction is scanned from behind its "<?", an element from behind its
  // "<". While a node of any other kind is selected, -1 tells the callers that there is nothing to
  // scan.
  if (index == m_element && m_nodeType == NODE_PI) return m_nodeOffset + 2;
  if (index > 0 && index < m_nextFree && m_nodeType <= NODE_ELEMENT) return Base(index) + 1;
  return -1;
}

// One step of the attribute scan. With an empty name it stops at the next attribute name;
// otherwise at the quoted value two tokens after the wanted name.
bool CXmlDocument::ScanAttribute(SToken& t, int& count, std::string_view name,
                                 SAttribute& found) const {
  // The token and the count belong to the caller, so the next call goes on where this one stopped.
  // In a x="1" the tokens are numbered 0 to 3: token 0 is the tag's name and never an attribute, x
  // is 1 and its value 3, two behind it.
  int remembered = -1;
  while (NextToken(t)) {
    const int n = count++;
    if (!t.quoted) {
      const char c = Ch(t.first);
      // The end of the tag or of the processing instruction, unless the character stands in
      // quotes.
      if (c == '/' || c == '>' || c == '?') return false;
      if (TokenIs(t, '=')) continue;
      if (n > 0 && remembered < 0) {
        if (name.empty()) {
          found.name = t;
          return true;
        }
        if (TokenMatches(t, name)) {
          remembered = n;
          found.name = t;
        }
      }
    } else if (remembered >= 0 && n == remembered + 2) {
      found.value = t;
      return true;
    }
  }
  return false;
}

bool CXmlDocument::FindAttribute(int index, std::string_view name, SAttribute& found) const {
  // For ScanAttribute an empty name means "the next attribute", so it must not get through from
  // here.
  if (name.empty()) return false;
  const int start = AttributeScanStart(index);
  if (start < 0) return false;
  SToken t;
  t.next = start;
  int count = 0;
  return ScanAttribute(t, count, name, found);
}

std::string CXmlDocument::GetAttributeAt(int index, std::string_view name) const {
  SAttribute a;
  // An attribute that is missing and one that is empty both give an empty string;
  // FindAttributeRange can tell them apart.
  if (!FindAttribute(index, name, a)) return {};
  return UnescapeRange(a.value.first, a.value.last);
}

std::string CXmlDocument::GetAttribute(std::string_view name) const {
  if (!m_child) return {};
  return GetAttributeAt(m_child, name);
}

std::string CXmlDocument::GetNthAttributeName(int n) const {
  if (n < 0) return {};
  const int start = AttributeScanStart(m_element);
  if (start < 0) return {};
  SToken t;
  t.next = start;
  int count = 0;
  SAttribute a;
  // Counts from 0, and each scan resumes behind the name found last, so n = 2 takes three steps.
  for (int i = 0; i <= n; ++i) {
    if (!ScanAttribute(t, count, {}, a)) return {};
  }
  return TokenText(a.name);
}

bool CXmlDocument::GetElementRange(int& start, int& length, int* contentStart,
                                   int* contentLength) const {
  if (!m_element) return false;
  const SElement e = Abs(m_element);
  start = e.startTagStart;
  // endTagEnd is the offset of the closing ">" itself, which the length includes.
  length = e.endTagEnd - e.startTagStart + 1;
  if (contentStart) *contentStart = e.startTagEnd + 1;
  // An empty-tag element has no content; report an empty range just behind it.
  if (contentLength) *contentLength = IsEmptyTag(m_element) ? 0 : e.endTagStart - e.startTagEnd - 1;
  return true;
}

bool CXmlDocument::FindAttributeRange(std::string_view name, int& nameOffset, int& length,
                                      int* valueOffset, int* valueLength) const {
  SAttribute a;
  if (!FindAttribute(m_element, name, a)) return false;
  nameOffset = a.name.first;
  // Reaches over the closing quote: for x="ab" at offset 10 the value ends at 14, and 14 + 2 - 10
  // gives the 6 bytes of the whole attribute.
  length = a.value.last + 2 - a.name.first;
  if (valueOffset) *valueOffset = a.value.first;
  if (valueLength) *valueLength = a.value.last - a.value.first + 1;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Text helpers

std::string CXmlDocument::EscapeText(std::string_view text, bool forAttribute) {
  // One pass over the bytes, so the "&" of a reference just written is not escaped again. Quotes
  // are escaped only for attributes, and there both kinds, so that the value fits whichever quotes
  // surround it.
  std::string out;
  out.reserve(text.size() + text.size() / 10 + 7);
  for (const char c : text) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '\'':
        if (forAttribute) {
          out += "&apos;";
        } else {
          out += c;
        }
        break;
      case '"':
        if (forAttribute) {
          out += "&quot;";
        } else {
          out += c;
        }
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string CXmlDocument::UnescapeRange(int first, int last) const {
  std::string out;
  // Both ends are part of the range, and they are clamped to the text the scanner sees. A
  // reference that cannot be decoded is no error: its "&" is copied and reading goes on behind it.
  if (first < 0) first = 0;
  if (last >= m_end) last = m_end - 1;
  if (last < first) return out;
  std::string scratch;
  const std::string_view range = View(first, last - first + 1, scratch);
  const char* s = range.data();
  last -= first;
  out.reserve(last + 1);
  int i = 0;
  while (i <= last) {
    const char* amp = static_cast<const char*>(std::memchr(s + i, '&', last - i + 1));
    if (!amp) {
      out.append(s + i, last - i + 1);
      break;
    }
    const int a = static_cast<int>(amp - s);
    out.append(s + i, a - i);
    i = a;
    if (a + 1 <= last && s[a + 1] == '#') {
      const bool hex = a + 2 <= last && s[a + 2] == 'x';
      const int digits = a + (hex ? 3 : 2);
      int semi = -1;
      // The ";" must follow within seven characters. That is enough for 1114111, the highest code
      // point in decimal, and keeps the value far below what 32 bits can hold.
      for (int k = digits; k <= digits + 7 && k <= last; ++k) {
        if (s[k] == ';') {
          semi = k;
          break;
        }
      }
      if (semi >= 0) {
        const int base = hex ? 16 : 10;
        int k = digits;
        while (k < semi && IsSpace(s[k])) ++k;
        bool negative = false;
        if (k < semi && (s[k] == '+' || s[k] == '-')) negative = s[k++] == '-';
        uint32_t value = 0;
        int d;
        while (k < semi && (d = DigitValue(s[k], base)) >= 0) {
          value = value * base + d;
          ++k;
        }
        // Text is UTF-8: a reference stands for a code point and is emitted in its UTF-8 form.
        if (!negative && value >= 1 && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF)) {
          AppendUtf8(out, value);
          i = semi + 1;
          continue;
        }
      }
      // No valid number, as in "&#0;" or "&#-5;": the source is kept as it stands.
      out += '&';
      ++i;
      continue;
    }
    static const struct {
      const char* name;
      char c;
    } kNamed[] = {{"lt;", '<'}, {"amp;", '&'}, {"gt;", '>'}, {"apos;", '\''}, {"quot;", '"'}};
    bool decoded = false;
    for (const auto& e : kNamed) {
      const int n = static_cast<int>(std::strlen(e.name));
      // All of the name and its ";" must lie within the range, or the comparison would read beyond
      // it.
      if (a + n <= last && std::memcmp(s + a + 1, e.name, n) == 0) {
        out += e.c;
        i = a + 1 + n;
        decoded = true;
        break;
      }
    }
    if (!decoded) {
      out += '&';
      ++i;
    }
  }
  return out;
}

void CXmlDocument::ReplaceDocRange(int offset, int length, std::string_view text) {
  // Changes the text only; shifting the records is left to the caller, which alone knows which of
  // them lie behind the change. Offset and length are logical and are clamped to the text.
  const int size = TextSize();
  if (offset < 0) offset = 0;
  if (offset > size) offset = size;
  if (length < 0) length = 0;
  if (length > size - offset) length = size - offset;
  // The new bytes may be a view of this text, which the gap's moves would overwrite.
  std::string own;
  if (!text.empty() && text.data() >= m_text.data() && text.data() < m_text.data() + m_text.size()) {
    own.assign(text);
    text = own;
  }
  // With a zero byte in the old text, its end has to be searched for anew, as the edit may have
  // removed or moved that byte.
  const bool hadZero = m_end < size;
  MoveGap(offset);
  // Removing bytes only widens the gap over them. New bytes then fill the gap from its front.
  m_gapLength += length;
  const int n = static_cast<int>(text.size());
  if (n > m_gapLength) {
    // Grows by a share of the text, so that a run of insertions moves the tail seldom.
    const size_t tail = m_text.size() - static_cast<size_t>(m_gap + m_gapLength);
    // For a text of 6400 bytes the slack is 456. Replacing 3 bytes by 5 with no gap open widens it
    // from 3 to 459 bytes and leaves 454 after the copy.
    const int more = std::max(n - m_gapLength, GapSlack(size));
    if (m_text.size() + more <= m_text.capacity()) {
      m_text.resize(m_text.size() + static_cast<size_t>(more));
      char* d = m_text.data();
      // The added room lies behind the tail, so the tail moves back by it and the gap gets longer.
      // The two ranges may overlap.
      std::memmove(d + m_gap + m_gapLength + more, d + m_gap + m_gapLength, tail);
    } else {
      // Of the exact size: the string's own growth would double a large text, and fresh pages
      // are slow to touch on some machines.
      std::string grown;
      grown.reserve(m_text.size() + static_cast<size_t>(more) + GapSlack(size));
      grown.append(m_text.data(), m_gap);
      grown.append(static_cast<size_t>(m_gapLength + more), '\0');
      grown.append(m_text.data() + m_gap + m_gapLength, tail);
      m_text.swap(grown);
    }
    m_gapLength += more;
  }
  if (n > 0) std::memcpy(m_text.data() + m_gap, text.data(), text.size());
  m_gap += n;
  // The bytes just written have left the gap and belong to the text before it.
  m_gapLength -= n;
  // An empty view may have no data pointer, which memchr must not be given.
  UpdateEnd(hadZero || (!text.empty() && std::memchr(text.data(), 0, text.size()) != nullptr));
}

// ---------------------------------------------------------------------------------------------
// Offset adjustment: a subtree moves with its root's start, so shifting one costs one record.

void CXmlDocument::ShiftSubtree(int root, int delta) {
  ForgetBase();
  m_elements[root].start += delta;
}

// Shifts every offset behind the element, whose own fields the caller has corrected.
void CXmlDocument::AdjustOffsets(int element, int delta, bool skipChildren) {
  // Climbs from the element to the top. On each level the later siblings move, and the parent's
  // end tag moves with them, while the parent's own start and start tag lie before the change.
  // When b grows by 4 in "<a><b/><c/></a>", the start of c goes from 7 to 11 and endStart of a
  // from 11 to 15.
  if (delta == 0) return;
  if (element && !skipChildren) {
    // Needed only when the element's start tag changed its length: the children's starts count
    // from the element's start, so they would otherwise be off by the delta.
    for (int c = m_elements[element].firstChild; c; c = m_elements[c].nextSibling)
      ShiftSubtree(c, delta);
  }
  int e = element;
  while (e) {
    for (int s = m_elements[e].nextSibling; s; s = m_elements[s].nextSibling) ShiftSubtree(s, delta);
    const int p = m_elements[e].parent;
    if (p) {
      m_elements[p].endStart += delta;
      m_elements[p].endEnd += delta;
    }
    e = p;
  }
  // Record 0 is not reached by the loop, which ends at it, so its end is moved here.
  m_elements[0].endStart += delta;
  m_elements[0].endEnd += delta;
}

void CXmlDocument::AdjustAfterNodeChange(int parent, int elementBefore, int delta) {
  if (delta == 0) return;
  // For a change in the text between elements. Behind an element, only what follows that element
  // moves; the element itself stays.
  if (elementBefore) {
    AdjustOffsets(elementBefore, delta, true);
    return;
  }
  const int first = m_elements[parent].firstChild;
  if (first) {
    // The change lies before the first child, so that child moves as well. AdjustOffsets shifts
    // only what is behind it.
    ShiftSubtree(first, delta);
    AdjustOffsets(first, delta, true);
    return;
  }
  if (parent) {
    // Without children only the parent's end tag lies behind the change within the parent.
    m_elements[parent].endStart += delta;
    m_elements[parent].endEnd += delta;
    AdjustOffsets(parent, delta, true);
  } else {
    m_elements[0].endStart += delta;
    m_elements[0].endEnd += delta;
  }
}

// ---------------------------------------------------------------------------------------------
// Writing

int CXmlDocument::SkipLineBreak(int offset) const {
  // Moves on over whitespace only when a tag or the end of the text follows it. Before other
  // characters the offset stays, so that an insertion does not part the blank from its text.
  int o = offset;
  SkipWhitespace(o);
  return (o >= m_end || Ch(o) == '<') ? o : offset;
}

void CXmlDocument::LocateInsertPoint(int parent, int& relative, int& offset, bool atNode,
                                     int flags) const {
  // Flag 1 asks for the place before, flag 2 for the exact offset without stepping over
  // whitespace. On return relative is no longer the element asked about but the one the new record
  // is linked behind, 0 for the first place.
  const bool before = flags & 1;
  const bool parentEmptyTag = parent && IsEmptyTag(parent);
  if (atNode) {
    offset = before ? m_nodeOffset : m_nodeOffset + m_nodeLength;
  } else if (relative) {
    const int base = Base(relative);
    offset = before ? base : base + m_elements[relative].endEnd + 1;
  } else if (!parent) {
    offset = before ? 0 : TextSize();
  } else if (parentEmptyTag) {
    // There is no content yet to insert into. The callers open the tag into a pair and work out
    // the place themselves.
    offset = Base(parent) + m_elements[parent].tagEnd;
  } else {
    offset = Base(parent) + (before ? m_elements[parent].tagEnd + 1 : m_elements[parent].endStart);
  }
  if (!(flags & 2) && !parentEmptyTag) offset = SkipLineBreak(offset);
  // At a node the new item follows the element before that node, before or after it alike.
  if (atNode) return;
  // Before a given element means behind its previous sibling; before none means first of all.
  // Behind none means behind the last child.
  if (before) {
    relative = relative ? PreviousSibling(relative) : 0;
  } else if (!relative) {
    relative = LastChild(parent);
  }
}

bool CXmlDocument::AddElement(std::string_view name, std::string_view text, bool insertBefore,
                              bool asChild) {
  if (name.empty() || HoldsZeroByte(name) || HoldsZeroByte(text)) return false;
  int parent, relative;
  bool atNode = false;
  if (asChild) {
    if (!m_element) return false;
    parent = m_element;
    relative = m_child;
  } else {
    parent = m_parent;
    relative = m_element;
    atNode = m_nodeType >= NODE_TEXT;
    if (!parent) {
      // A document has one root element, so a second one at the top is refused.
      if (m_elements[0].firstChild) return false;
      m_elements[0].endStart = TextSize();
    }
  }
  int offset;
  LocateInsertPoint(parent, relative, offset, atNode, insertBefore ? 1 : 0);
  const bool parentEmptyTag = parent && IsEmptyTag(parent);
  const bool parentEmptyPair =
      parent && !parentEmptyTag && m_elements[parent].tagEnd + 1 == m_elements[parent].endStart;
  const int parentBase = Base(parent);

  const int nameLength = static_cast<int>(name.size());
  std::string element;
  element.reserve(2 * name.size() + text.size() + 8);
  element += '<';
  element += name;
  int escapedLength = 0;
  if (!text.empty()) {
    const std::string escaped = EscapeText(text, false);
    escapedLength = static_cast<int>(escaped.size());
    element += '>';
    element += escaped;
    element += "</";
    element += name;
    element += ">\r\n";
  } else {
    element += "/>\r\n";
  }

  // Into an empty parent a line break is written first. For "<p/>" the offset is 3, and the new
  // element starts at 5, behind the opened tag and the break.
  const int start = (parentEmptyTag || parentEmptyPair) ? offset + 2 : offset;
  const int index = NewRecord();
  // Taken only after NewRecord, which may move the table; nothing below adds a record.
  SRecord& e = m_elements[index];
  e.start = start - parentBase;
  e.name = NameOfTag(name);
  if (!text.empty()) {
    // For the name ab and the text x, the source <ab>x</ab> gives tagEnd 3, endStart 5 and endEnd
    // 9. The line break written behind the element does not count as part of it.
    e.tagEnd = nameLength + 1;
    e.endStart = e.tagEnd + escapedLength + 1;
    e.endEnd = e.endStart + nameLength + 2;
  } else {
    e.tagEnd = nameLength + 2;
    e.endStart = e.tagEnd - 1;
    e.endEnd = e.tagEnd;
  }
  LinkAfter(parent, relative, index);

  int delta;
  if (parentEmptyTag) {
    // Only the slash is replaced; the ">" behind it stays and closes the new end tag, which is why
    // the replacement ends with the bare name.
    const int slash = parentBase + m_elements[parent].tagEnd - 1;
    const std::string parentName = GetTagNameAt(parent);
    std::string replacement = ">\r\n";
    replacement += element;
    replacement += "</";
    replacement += parentName;
    ReplaceDocRange(slash, 1, replacement);
    delta = static_cast<int>(replacement.size()) - 1;
    // Set the parent's end tag so that the general shift below lands it right.
    const int endTagStart = slash + static_cast<int>(replacement.size()) - 2 -
                            static_cast<int>(parentName.size());
    SRecord& q = m_elements[parent];
    q.tagEnd = slash - parentBase;
    // Adding b to "<p/>" puts the end tag at 11 with a delta of 11, so 0 is stored here and
    // AdjustOffsets brings it to 11. Storing the final value would count the shift twice.
    q.endStart = endTagStart - delta - parentBase;
    q.endEnd = endTagStart + static_cast<int>(parentName.size()) + 2 - delta - parentBase;
  } else if (parentEmptyPair) {
    ReplaceDocRange(parentBase + m_elements[parent].tagEnd + 1, 0, "\r\n" + element);
    delta = static_cast<int>(element.size()) + 2;
  } else {
    ReplaceDocRange(start, 0, element);
    delta = static_cast<int>(element.size());
  }
  // The new element's own offsets are already right, so only its later siblings and its ancestors
  // are shifted.
  AdjustOffsets(index, delta, true);

  if (asChild) {
    MoveTo(m_parent, m_element, index);
  } else {
    MoveTo(parent, index, 0);
  }
  return true;
}

bool CXmlDocument::FormatNodeText(int type, std::string_view text, std::string& out) {
  // Only text is escaped. An element's text is written as it stands, so it may hold attributes,
  // and a doctype's text must bring its own delimiters.
  switch (type) {
    case NODE_ELEMENT:
      out = "<" + std::string(text) + "/>";
      return true;
    case NODE_TEXT:
    case NODE_WHITESPACE:
      out = EscapeText(text, false);
      return true;
    case NODE_CDATA:
      // The sequence would end the section early and leave the rest outside it.
      if (text.find("]]>") != std::string_view::npos) return false;
      out = "<![CDATA[" + std::string(text) + "]]>";
      return true;
    case NODE_PI:
      out = "<?" + std::string(text) + "?>";
      return true;
    case NODE_COMMENT:
      out = "<!--" + std::string(text) + "-->";
      return true;
    case NODE_DOCTYPE:
      out = std::string(text);
      return true;
    default:
      out.clear();
      return false;
  }
}

bool CXmlDocument::SetElementDataAt(int index, std::string_view text, bool cdata) {
  if (HoldsZeroByte(text)) return false;
  if (index == m_element && m_nodeType >= NODE_TEXT) {
    std::string node;
    if (!FormatNodeText(m_nodeType, text, node)) return false;
    ReplaceDocRange(m_nodeOffset, m_nodeLength, node);
    // m_element is the element before the node, so the shift begins with what follows the node.
    AdjustAfterNodeChange(m_parent, m_element, static_cast<int>(node.size()) - m_nodeLength);
    m_nodeLength = static_cast<int>(node.size());
    return true;
  }
  // An element with child elements is refused: replacing its content would leave their records
  // without text.
  if (index <= 0 || index >= m_nextFree || m_elements[index].firstChild) return false;
  std::string content;
  // Text that holds "]]>" cannot stand in one section and is written escaped instead;
  // GetElementDataAt gives back the same text either way.
  if (cdata && text.find("]]>") == std::string_view::npos) {
    content = "<![CDATA[" + std::string(text) + "]]>";
  } else {
    content = EscapeText(text, false);
  }
  const int contentLength = static_cast<int>(content.size());
  int delta;
  const int base = Base(index);
  SRecord& e = m_elements[index];
  // The empty tag is opened into a pair, even for an empty text. "<a/>" with hi becomes <a>hi</a>:
  // the slash at 2 gives way to 6 bytes, delta is 5, and the offsets become 2, 5 and 8.
  if (IsEmptyTag(index)) {
    const std::string name = GetTagNameAt(index);
    const int slash = e.tagEnd - 1;
    std::string replacement = ">";
    replacement += content;
    replacement += "</";
    replacement += name;
    ReplaceDocRange(base + slash, 1, replacement);
    delta = static_cast<int>(replacement.size()) - 1;
    e.tagEnd = slash;
    e.endStart = slash + 1 + contentLength;
    e.endEnd = e.endStart + static_cast<int>(name.size()) + 2;
  } else {
    const int oldLength = e.endStart - e.tagEnd - 1;
    ReplaceDocRange(base + e.tagEnd + 1, oldLength, content);
    delta = contentLength - oldLength;
    e.endStart += delta;
    e.endEnd += delta;
  }
  // Here the element's own fields hold their final values already, since AdjustOffsets leaves
  // those of the element it is given alone.
  AdjustOffsets(index, delta, true);
  return true;
}

bool CXmlDocument::FindAndSetElementData(std::string_view name, std::string_view text, bool cdata) {
  return FindElement(name) && SetElementDataAt(m_element, text, cdata);
}

bool CXmlDocument::SetAttributeAt(int index, std::string_view name, std::string_view value) {
  if (name.empty() || HoldsZeroByte(name) || HoldsZeroByte(value)) return false;
  const int start = AttributeScanStart(index);
  if (start < 0) return false;
  const bool isPi = m_nodeType == NODE_PI && index == m_element;
  const std::string escaped = EscapeText(value, true);
  SAttribute a;
  SToken t;
  t.next = start;
  int count = 0;
  int delta;
  // Only the value between the quotes is replaced. The quotes stay as they are, which works
  // because both kinds are escaped.
  if (ScanAttribute(t, count, name, a)) {
    const int oldLength = a.value.last - a.value.first + 1;
    ReplaceDocRange(a.value.first, oldLength, escaped);
    delta = static_cast<int>(escaped.size()) - oldLength;
  } else {
    int at;
    if (isPi) {
      // Before the closing "?>".
      at = m_nodeOffset + m_nodeLength - 2;
    } else {
      // Before the ">", or before the slash of an empty tag: in "<a/>" that is 3 - 1 = 2, so the
      // attribute lands between the name and the slash.
      at = Base(index) + m_elements[index].tagEnd - (IsEmptyTag(index) ? 1 : 0);
    }
    std::string insert = " ";
    insert += name;
    insert += "=\"";
    insert += escaped;
    insert += '"';
    ReplaceDocRange(at, 0, insert);
    delta = static_cast<int>(insert.size());
  }
  if (isPi) {
    m_nodeLength += delta;
    AdjustAfterNodeChange(m_parent, m_element, delta);
  } else {
    // The start tag itself changed, so tagEnd moves along with the end tag, and the children must
    // be shifted too.
    SRecord& e = m_elements[index];
    e.tagEnd += delta;
    e.endStart += delta;
    e.endEnd += delta;
    AdjustOffsets(index, delta, false);
  }
  return true;
}

bool CXmlDocument::SetAttributeIntAt(int index, std::string_view name, int value) {
  return SetAttributeAt(index, name, std::to_string(value));
}

bool CXmlDocument::RemoveAttributeAt(int index, std::string_view name) {
  if (name.empty()) return false;
  const int start = AttributeScanStart(index);
  if (start < 0) return false;
  const bool isPi = m_nodeType == NODE_PI && index == m_element;
  SToken t;
  t.next = start;
  int count = 0;
  SAttribute a;
  while (ScanAttribute(t, count, {}, a)) {
    if (!TokenMatches(a.name, name)) continue;
    // Looks ahead on copies of the token. When no "=" and quoted value follow, t still stands
    // behind the name and the scan goes on from there.
    SToken eq = t;
    if (!NextToken(eq) || !TokenIs(eq, '=')) continue;
    SToken value = eq;
    if (!NextToken(value) || !value.quoted) continue;
    // Starts one byte before the name, so the blank that parts it from what stands before goes as
    // well. In <a x="1"> the bytes 2 to 7 are removed, and tagEnd goes from 8 to 2.
    const int from = a.name.first - 1;
    const int length = value.last + 2 - from;
    ReplaceDocRange(from, length, {});
    const int delta = -length;
    if (isPi) {
      m_nodeLength += delta;
      AdjustAfterNodeChange(m_parent, m_element, delta);
    } else {
      SRecord& e = m_elements[index];
      e.tagEnd += delta;
      e.endStart += delta;
      e.endEnd += delta;
      AdjustOffsets(index, delta, false);
    }
    return true;
  }
  return false;
}

int CXmlDocument::RemoveElementAt(int index) {
  const int parent = m_elements[index].parent;
  // Unlinked first, so that the shift below no longer meets the element. Its start can still be
  // asked for, as the record keeps its parent.
  const int previous = Unlink(index);
  const int start = Base(index);
  // The whitespace behind goes too when a tag follows it; that removes the line break AddElement
  // writes.
  const int end = SkipLineBreak(start + m_elements[index].endEnd + 1);
  ReplaceDocRange(start, end - start, {});
  if (previous) {
    AdjustOffsets(previous, start - end, true);
  } else {
    AdjustAfterNodeChange(parent, 0, start - end);
  }
  return previous;
}

bool CXmlDocument::RemoveElement() {
  if (!m_element || m_nodeType != NODE_ELEMENT) return false;
  const int previous = RemoveElementAt(m_element);
  // The previous sibling becomes current, so the next FindElement goes on with the element that
  // followed the removed one.
  MoveTo(m_parent, previous, 0);
  return true;
}

bool CXmlDocument::RemoveChildElement() {
  if (!m_child) return false;
  const int previous = RemoveElementAt(m_child);
  MoveTo(m_parent, m_element, previous);
  return true;
}

bool CXmlDocument::InsertNode(int type, std::string_view text, bool insertBefore) {
  std::string node;
  if (!FormatNodeText(type, text, node) || node.empty()) return false;
  const int parent = m_parent;
  if (type == NODE_ELEMENT && !parent && m_elements[0].firstChild) return false;
  // These kinds get a line of their own. For the others a line break would change the content, so
  // they are put at the exact offset.
  const bool line = type == NODE_PI || type == NODE_COMMENT || type == NODE_DOCTYPE;
  int relative = m_element;
  int offset;
  LocateInsertPoint(parent, relative, offset, m_nodeType >= NODE_TEXT,
                    (insertBefore ? 1 : 0) | (line ? 0 : 2));
  std::string insert = node;
  if (line) insert += "\r\n";
  const int nodeLength = static_cast<int>(node.size());

  int nodeStart;
  int delta;
  int parentEndTagStart = 0, parentNameLength = 0;
  const bool parentEmptyTag = parent && IsEmptyTag(parent);
  if (parentEmptyTag) {
    const std::string parentName = GetTagNameAt(parent);
    parentNameLength = static_cast<int>(parentName.size());
    // Opens the empty parent as AddElement does: the slash is replaced and the old ">" closes the
    // new end tag.
    const int slash = Base(parent) + m_elements[parent].tagEnd - 1;
    std::string replacement = ">";
    if (line) replacement += "\r\n";
    replacement += insert;
    replacement += "</";
    replacement += parentName;
    ReplaceDocRange(slash, 1, replacement);
    nodeStart = slash + 1 + (line ? 2 : 0);
    delta = static_cast<int>(replacement.size()) - 1;
    parentEndTagStart = nodeStart + static_cast<int>(insert.size());
    m_elements[parent].tagEnd = slash - Base(parent);
  } else {
    nodeStart = offset;
    ReplaceDocRange(offset, 0, insert);
    delta = static_cast<int>(insert.size());
  }
  const int parentBase = Base(parent);
  // Stores the parent's end tag less the delta, because the shift that follows adds it again.
  // Needed only where the pair was just made.
  auto presetParent = [&]() {
    if (!parentEmptyTag) return;
    SRecord& p = m_elements[parent];
    p.endStart = parentEndTagStart - delta - parentBase;
    p.endEnd = parentEndTagStart + parentNameLength + 2 - delta - parentBase;
  };

  if (type == NODE_ELEMENT) {
    const int index = NewRecord();
    SRecord& e = m_elements[index];
    e.start = nodeStart - parentBase;
    e.name = NameOfTag(text);
    // The node is "<", the text and "/>": for ab that is 5 bytes, so tagEnd is 4 and endStart 3.
    e.tagEnd = nodeLength - 1;
    e.endStart = e.tagEnd - 1;
    e.endEnd = e.tagEnd;
    LinkAfter(parent, relative, index);
    presetParent();
    AdjustOffsets(index, delta, true);
    MoveTo(parent, index, 0);
    return true;
  }
  if (parentEmptyTag) {
    // The parent has no children: its end tag takes the whole shift.
    presetParent();
  }
  AdjustAfterNodeChange(parent, relative, delta);
  // The new node becomes the current one, with the element before it as m_element.
  m_element = relative;
  m_child = 0;
  m_nodeType = type;
  m_nodeOffset = nodeStart;
  m_nodeLength = nodeLength;
  return true;
}

void CXmlDocument::SelectLastNodeBefore(int parent, int previous, int limit) {
  // Finds the node to select after a deletion. Nodes between elements have no records, so they are
  // walked from behind the previous element, or from the parent's start tag, and the last one that
  // begins before the limit is taken.
  int o;
  if (previous) {
    o = Base(previous) + m_elements[previous].endEnd + 1;
  } else if (parent) {
    o = Base(parent) + m_elements[parent].tagEnd + 1;
  } else {
    o = 0;
  }
  int foundType = 0, foundOffset = 0, foundLength = 0;
  while (o < limit) {
    int end;
    const int type = ClassifyNode(o, end);
    // Stops where no further node can be stepped over; an end that did not advance would keep the
    // loop running for ever.
    if (type == 0 || type == NODE_ELEMENT || end <= o) break;
    foundType = type;
    foundOffset = o;
    foundLength = end - o;
    o = end;
  }
  if (foundType) {
    m_element = previous;
    m_child = 0;
    m_nodeType = foundType;
    m_nodeOffset = foundOffset;
    m_nodeLength = foundLength;
  } else {
    // No such node: the previous element itself becomes current.
    MoveTo(m_parent, previous, 0);
  }
}

bool CXmlDocument::DeleteNode() {
  if (m_nodeType == NODE_ELEMENT && m_element) {
    const int index = m_element;
    const int parent = m_parent;
    const int previous = Unlink(index);
    const int start = Base(index);
    // Only the element itself goes. The whitespace behind it is a node of its own here and stays,
    // unlike in RemoveElementAt.
    const int length = m_elements[index].endEnd + 1;
    ReplaceDocRange(start, length, {});
    if (previous) {
      AdjustOffsets(previous, -length, true);
    } else {
      AdjustAfterNodeChange(parent, 0, -length);
    }
    SelectLastNodeBefore(parent, previous, start);
    return true;
  }
  if (m_nodeType >= NODE_TEXT) {
    const int start = m_nodeOffset;
    ReplaceDocRange(start, m_nodeLength, {});
    AdjustAfterNodeChange(m_parent, m_element, -m_nodeLength);
    SelectLastNodeBefore(m_parent, m_element, start);
    return true;
  }
  return false;
}

bool CXmlDocument::InsertElementXml(std::string_view xml, bool insertBefore, bool asChild) {
  // Returns false before the text or the table is changed, or puts both back, so that a failed
  // insertion leaves the document and the position as they were.
  if (HoldsZeroByte(xml)) return false;
  int parent, relative;
  if (asChild) {
    if (!m_element) return false;
    parent = m_element;
    relative = m_child;
  } else {
    if (!m_parent) return false;
    parent = m_parent;
    relative = m_element;
  }
  // The element must be complete within the given text: parsed in place alone, an unfinished
  // one would run on into the document and take its end tags.
  CXmlDocument probe;
  if (!probe.SetDocText(std::string(xml))) {
    m_errorText = probe.m_errorText;
    return false;
  }
  // Leaves out what stands before the element, such as a declaration or a comment.
  const std::string_view rest = xml.substr(probe.Base(probe.m_elements[0].firstChild));

  int offset;
  LocateInsertPoint(parent, relative, offset, !asChild && m_nodeType >= NODE_TEXT,
                    insertBefore ? 1 : 0);
  const bool parentEmptyTag = IsEmptyTag(parent);
  const int savedFree = m_nextFree;
  const int parentBase = Base(parent);
  std::string parentName;
  int insertAt, replaced, inserted, cursor;
  if (parentEmptyTag) {
    parentName = GetTagNameAt(parent);
    insertAt = parentBase + m_elements[parent].tagEnd - 1;
    std::string replacement = ">\r\n";
    replacement += rest;
    replacement += "</";
    replacement += parentName;
    ReplaceDocRange(insertAt, 1, replacement);
    replaced = 1;
    inserted = static_cast<int>(replacement.size());
    // Behind the ">" and the line break just written.
    cursor = insertAt + 3;
  } else {
    insertAt = offset;
    ReplaceDocRange(insertAt, 0, rest);
    replaced = 0;
    inserted = static_cast<int>(rest.size());
    cursor = insertAt;
  }
  // Parsed from the document's own text, so that the new records get their offsets in place,
  // counted from the parent. They are not linked until the parse has succeeded.
  const int index = ParseElement(parent, parentBase, cursor, Depth(parent));
  // The probe started at depth 0, so an element that passed there can still be nested too deeply
  // here. No record has been shifted yet, so taking the text back is enough.
  if (index <= 0) {
    ReplaceDocRange(insertAt, inserted, parentEmptyTag ? "/" : "");
    m_nextFree = savedFree;
    return false;
  }
  LinkAfter(parent, relative, index);
  const int delta = inserted - replaced;
  if (parentEmptyTag) {
    SRecord& p = m_elements[parent];
    const int endTagStart = insertAt + inserted - static_cast<int>(parentName.size()) - 2;
    p.tagEnd = insertAt - parentBase;
    // Less the delta, as in AddElement, because AdjustOffsets adds it below.
    p.endStart = endTagStart - delta - parentBase;
    p.endEnd = endTagStart + static_cast<int>(parentName.size()) + 2 - delta - parentBase;
  }
  AdjustOffsets(index, delta, true);
  if (asChild) {
    MoveTo(m_parent, m_element, index);
  } else {
    MoveTo(parent, index, 0);
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Base64

std::string CXmlDocument::EncodeBase64(const void* bytes, std::size_t length) {
  const unsigned char* in = static_cast<const unsigned char*>(bytes);
  // The leading break belongs to the format and makes the count below come out: 2 + 64 is 66, and
  // each further line adds 64 digits and a break, another 66.
  std::string out = "\r\n";
  out.reserve(2 + (length + 2) / 3 * 4 + (length / 48 + 2) * 2);
  for (std::size_t i = 0; i < length; i += 3) {
    const std::size_t n = std::min<std::size_t>(3, length - i);
    const uint32_t v = (uint32_t{in[i]} << 16) | (n > 1 ? uint32_t{in[i + 1]} << 8 : 0u) |
                       (n > 2 ? uint32_t{in[i + 2]} : 0u);
    out += kBase64[(v >> 18) & 63];
    out += kBase64[(v >> 12) & 63];
    // A last group of one or two bytes is filled up with "=": the single byte 0x41 gives QQ==.
    out += n > 1 ? kBase64[(v >> 6) & 63] : '=';
    out += n > 2 ? kBase64[v & 63] : '=';
    // Breaks the line after 64 digits, which is 48 bytes, and closes a padded last group.
    if (out.size() % 66 == 0 || n < 3) out += "\r\n";
  }
  return out;
}

int CXmlDocument::DecodeBase64(std::string_view text, unsigned char* out, int size) {
  // A size of 0 only asks for the room needed. The answer is an upper bound: 8 characters give 9,
  // though they hold at most 6 bytes.
  if (size == 0) return static_cast<int>(text.size() / 4 * 3 + 3);
  if (!out || size < 0) return 0;
  int written = 0;
  int padding = 0;
  int group = 0;
  uint32_t bits = 0;
  for (const char c : text) {
    int d;
    if (c >= 'A' && c <= 'Z') {
      d = c - 'A';
    } else if (c >= 'a' && c <= 'z') {
      d = c - 'a' + 26;
    } else if (c >= '0' && c <= '9') {
      d = c - '0' + 52;
    } else if (c == '+') {
      d = 62;
    } else if (c == '/') {
      d = 63;
    } else if (c == '=') {
      // Padding takes part as a zero digit so that the group fills up, and is counted to drop the
      // bytes it stands for: QQ== has two and yields one byte.
      d = 0;
      ++padding;
    } else {
      // Line breaks, and anything else that is not a digit, are passed over.
      continue;
    }
    bits = (bits << 6) | static_cast<uint32_t>(d);
    // Four digits of 6 bits make three bytes. A last group that stays incomplete is dropped.
    if (++group < 4) continue;
    const int n = std::max(0, 3 - padding);
    // Tested before the group is written, so nothing goes beyond size. The 0 reports a buffer that
    // is too small, though earlier groups are already in it.
    if (written + 3 - padding > size) return 0;
    const unsigned char b[3] = {static_cast<unsigned char>(bits >> 16),
                                static_cast<unsigned char>(bits >> 8),
                                static_cast<unsigned char>(bits)};
    for (int k = 0; k < n; ++k) out[written++] = b[k];
    group = 0;
    bits = 0;
  }
  return written;
}
