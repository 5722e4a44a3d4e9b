#include "foundation/XmlDocument.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "foundation/TextCodec.h"

namespace {

inline bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

inline bool IsDelimiter(char c) {
  switch (c) {
    case ' ':
    case '\t':
    case '\n':
    case '\r':
    case '<':
    case '>':
    case '=':
    case '\\':
    case '/':
    case '?':
    case '!':
      return true;
    default:
      return false;
  }
}

// A name may carry a trailing part after one of these; it plays no part in matching.
inline bool EndsName(char c) { return c == ' ' || c == '=' || c == '/' || c == '['; }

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

CXmlDocument::CXmlDocument() { SetDocText(nullptr); }

CXmlDocument::CXmlDocument(const CXmlDocument& other) : CXmlDocument() { *this = other; }

CXmlDocument& CXmlDocument::operator=(const CXmlDocument& other) {
  if (this == &other) return *this;
  m_text = other.m_text;
  m_end = other.m_end;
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

// ---------------------------------------------------------------------------------------------
// Document as a whole

void CXmlDocument::UpdateEnd(bool recompute) {
  if (!recompute) {
    m_end = static_cast<int>(m_text.size());
    return;
  }
  const void* nul = std::memchr(m_text.data(), 0, m_text.size());
  m_end = nul ? static_cast<int>(static_cast<const char*>(nul) - m_text.data())
              : static_cast<int>(m_text.size());
}

void CXmlDocument::ResetTable() {
  m_elements[0] = SElement{};
  m_nextFree = 1;
}

void CXmlDocument::CTable::resize(std::size_t n) {
  if (n <= m_size) return;
  void* grown = std::realloc(m_records, n * sizeof(SElement));
  if (!grown) throw std::bad_alloc();
  // Records are zeroed as they are taken (NewRecord): untouched capacity costs no page faults.
  m_records = static_cast<SElement*>(grown);
  m_size = n;
}

void CXmlDocument::CTable::CopyFrom(const CTable& other, int count) {
  resize(other.m_size);
  if (count > 0) std::memcpy(m_records, other.m_records, count * sizeof(SElement));
}

bool CXmlDocument::SetDocText(const char* text) {
  return SetDocText(std::string_view(text ? text : ""));
}

bool CXmlDocument::SetDocText(std::string_view text) {
  // Reuses the text buffer of an earlier parse.
  m_text.assign(text.data(), text.size());
  return ParseText();
}

bool CXmlDocument::SetDocText(std::string&& text) {
  m_text = std::move(text);
  return ParseText();
}

bool CXmlDocument::ParseText() {
  MoveTo(0, 0, 0);
  m_nextFree = 1;
  m_savedPositions.clear();
  if (m_text.size() > kMaxTextSize) {
    // Offsets are 32-bit; such a text is kept as it was passed in but not parsed.
    m_end = 0;
    if (m_elements.empty()) m_elements.resize(8);
    ResetTable();
    m_errorText = "Document too large";
    return false;
  }
  UpdateEnd(true);
  const size_t wanted = m_text.size() / 64 + 8;
  if (m_elements.size() < wanted) m_elements.resize(wanted);
  ResetTable();
  if (m_text.empty()) return false;
  const int root = ParseElement(0, 0);
  bool ok = false;
  if (root > 0) {
    m_elements[0].firstChild = root;
    ok = true;
  } else {
    ResetTable();
  }
  MoveTo(0, 0, 0);
  return ok;
}

bool CXmlDocument::LoadFromFile(const std::string& path) {
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!f) return false;
  struct stat st {};
  if (fstat(fileno(f.get()), &st) == 0 && static_cast<uint64_t>(st.st_size) > kMaxTextSize) {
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
  if (std::ferror(f.get())) {
    m_errorText = "File could not be read";
    SetDocText(nullptr);
    return false;
  }
  textcodec::DecodeFileText(text);
  return SetDocText(std::move(text));
}

bool CXmlDocument::SaveToFile(const std::string& path) const {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(m_text.data(), 1, m_text.size(), f) == m_text.size();
  const bool closed = std::fclose(f) == 0;
  return written && closed;
}

bool CXmlDocument::HasRootElement() const {
  return !m_elements.empty() && m_elements[0].firstChild != 0;
}

std::string CXmlDocument::GetElementXmlAt(int index) const {
  if (index <= 0 || index >= m_nextFree) return {};
  const SElement& e = m_elements[index];
  int end = e.endTagEnd + 1;
  int o = end;
  SkipWhitespace(o);
  if (o >= m_end || m_text[o] == '<') end = o;
  return m_text.substr(e.startTagStart, end - e.startTagStart);
}

// ---------------------------------------------------------------------------------------------
// Scanner

bool CXmlDocument::FindChar(int& offset, char c) const {
  if (offset < 0) offset = 0;
  if (offset >= m_end) {
    offset = m_end;
    return false;
  }
  const void* p = std::memchr(m_text.data() + offset, c, m_end - offset);
  if (!p) {
    offset = m_end;
    return false;
  }
  offset = static_cast<int>(static_cast<const char*>(p) - m_text.data());
  return true;
}

int CXmlDocument::FindString(int from, std::string_view s) const {
  if (from < 0) from = 0;
  if (from >= m_end) return -1;
  std::string_view hay(m_text.data() + from, m_end - from);
  const size_t at = hay.find(s);
  return at == std::string_view::npos ? -1 : from + static_cast<int>(at);
}

bool CXmlDocument::SkipWhitespace(int& offset) const {
  while (offset < m_end && IsSpace(m_text[offset])) ++offset;
  return offset < m_end;
}

bool CXmlDocument::NextToken(SToken& t) const {
  int o = t.next;
  if (!SkipWhitespace(o)) {
    t.first = t.last = t.next = m_end;
    t.quoted = false;
    return false;
  }
  const char* s = m_text.data();
  const char c = s[o];
  if (c == '"' || c == '\'') {
    t.quoted = true;
    t.first = o + 1;
    int q = o + 1;
    if (FindChar(q, c)) {
      t.last = q - 1;
      t.next = q + 1;
    } else {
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
  while (e < m_end && !IsDelimiter(s[e])) ++e;
  t.last = e - 1;
  t.next = e;
  return true;
}

bool CXmlDocument::TokenIs(const SToken& t, char c) const {
  return !t.quoted && t.first == t.last && m_text[t.first] == c;
}

bool CXmlDocument::TokenMatches(const SToken& t, std::string_view name) const {
  const size_t len = static_cast<size_t>(t.last - t.first + 1);
  if (len > name.size()) return false;
  if (std::memcmp(m_text.data() + t.first, name.data(), len) != 0) return false;
  return len == name.size() || EndsName(name[len]);
}

std::string CXmlDocument::TokenText(const SToken& t) const {
  if (t.last < t.first) return {};
  return m_text.substr(t.first, t.last - t.first + 1);
}

int CXmlDocument::ClassifyNode(int offset, int& end) const {
  end = offset;
  if (offset >= m_end) return 0;
  const char* s = m_text.data();
  if (s[offset] == '<') {
    if (m_end - (offset + 1) < 2) return 0;
    const char c = s[offset + 1];
    if (c == '?') {
      const int at = FindString(offset, "?>");
      if (at < 0) return 0;
      end = at + 2;
      return NODE_PI;
    }
    if (c == '!') {
      if (s[offset + 2] == '[') {
        const int at = FindString(offset, "]]>");
        if (at < 0) return 0;
        end = at + 3;
        return NODE_CDATA;
      }
      if (s[offset + 2] == '-') {
        const int at = FindString(offset, "-->");
        if (at < 0) return 0;
        end = at + 3;
        return NODE_COMMENT;
      }
      SToken t;
      t.next = offset;
      int open = 0, close = 0;
      while (NextToken(t)) {
        if (t.quoted) continue;
        const char f = s[t.first];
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
  if (o >= m_end || s[o] == '<') {
    end = o;
    return NODE_WHITESPACE;
  }
  FindChar(o, '<');
  end = o;
  return NODE_TEXT;
}

// ---------------------------------------------------------------------------------------------
// Records

int CXmlDocument::NewRecord() {
  if (m_nextFree >= static_cast<int>(m_elements.size())) {
    const size_t size = m_elements.size();
    m_elements.resize(size + std::max<size_t>(size / 2, 1));
  }
  m_elements[m_nextFree] = SElement{};
  return m_nextFree++;
}

bool CXmlDocument::IsEmptyTag(int index) const {
  const SElement& e = m_elements[index];
  return e.startTagEnd == e.endTagStart + 1;
}

int CXmlDocument::LastChild(int parent) const {
  int c = m_elements[parent].firstChild;
  if (!c) return 0;
  while (m_elements[c].nextSibling) c = m_elements[c].nextSibling;
  return c;
}

int CXmlDocument::PreviousSibling(int index) const {
  int c = m_elements[m_elements[index].parent].firstChild;
  int prev = 0;
  while (c && c != index) {
    prev = c;
    c = m_elements[c].nextSibling;
  }
  return prev;
}

int CXmlDocument::Depth(int index) const {
  int d = 0;
  while (index) {
    ++d;
    index = m_elements[index].parent;
  }
  return d;
}

void CXmlDocument::MoveTo(int parent, int element, int child) {
  m_parent = parent;
  m_element = element;
  m_child = child;
  m_nodeType = element ? NODE_ELEMENT : 0;
  m_nodeOffset = 0;
  m_nodeLength = 0;
}

void CXmlDocument::LinkAfter(int parent, int previous, int index) {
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

int CXmlDocument::ParseError(const char* message, const char* tag, int tagLength) {
  std::string text = message;
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, std::string(tag, tagLength));
  m_errorText = std::move(text);
  --m_nextFree;
  return -1;
}

// Parses the next element under the parent, starting at the parent's parse cursor (its end-tag
// start field). Returns the record, 0 when the parent's end tag comes first, -1 on an error.
int CXmlDocument::ParseElement(int parent, int depth) {
  const int index = NewRecord();
  m_elements[index].parent = parent;
  const char* s = m_text.data();
  const int end = m_end;
  int scan = m_elements[parent].endTagStart;
  int lt;
  int nameFirst, nameEnd;
  for (;;) {
    lt = scan;
    if (!FindChar(lt, '<')) return ParseError("Element tag not found", nullptr, 0);
    m_elements[parent].endTagStart = lt;
    int o = lt + 1;
    while (o < end && IsSpace(s[o])) ++o;
    if (o >= end) return ParseError("Abrupt end within tag", nullptr, 0);
    const char c = s[o];
    if (c == '"' || c == '\'') return ParseError("Tag starts with quote", nullptr, 0);
    if (c == '!' || c == '?') {
      // Whitespace may stand between "<" and "!" or "?", but the node is classified at the
      // "<": there it is no node that can be skipped, and scanning on would never move.
      int after;
      const int type = ClassifyNode(lt, after);
      if (type == 0 || type == NODE_ELEMENT || after <= lt)
        return ParseError("Invalid node", nullptr, 0);
      scan = after;
      continue;
    }
    if (c == '/') {
      --m_nextFree;
      return 0;
    }
    nameFirst = o;
    nameEnd = o + 1;
    if (!IsDelimiter(c)) {
      while (nameEnd < end && !IsDelimiter(s[nameEnd])) ++nameEnd;
    }
    break;
  }
  const char* name = s + nameFirst;
  const int nameLength = nameEnd - nameFirst;
  int gt = nameEnd;
  if (!FindChar(gt, '>')) return ParseError("End of tag not found", name, nameLength);
  m_elements[index].startTagStart = lt;
  m_elements[index].startTagEnd = gt;
  if (s[gt - 1] == '/') {
    m_elements[index].endTagStart = gt - 1;
    m_elements[index].endTagEnd = gt;
    return index;
  }
  if (depth >= kMaxDepth) return ParseError("Element %s nested too deeply", name, nameLength);

  m_elements[index].endTagStart = gt + 1;
  int previous = 0;
  for (;;) {
    const int child = ParseElement(index, depth + 1);
    if (child < 0) return -1;
    if (child == 0) break;
    if (previous) {
      m_elements[previous].nextSibling = child;
    } else {
      m_elements[index].firstChild = child;
    }
    previous = child;
    m_elements[index].endTagStart = m_elements[child].endTagEnd + 1;
  }

  int etStart = m_elements[index].endTagStart;
  if (!FindChar(etStart, '<')) return ParseError("End tag of %s element not found", name, nameLength);
  m_elements[index].endTagStart = etStart;
  SToken t;
  t.next = etStart + 1;
  int count = 0;
  const std::string_view tagName(name, nameLength);
  while (NextToken(t)) {
    ++count;
    if (t.quoted) continue;
    if (count == 1) {
      if (!TokenIs(t, '/')) return ParseError("Expecting end tag of element %s", name, nameLength);
    } else if (count == 2) {
      if (!TokenMatches(t, tagName))
        return ParseError("End tag does not correspond to %s", name, nameLength);
    } else if (TokenIs(t, '>')) {
      m_elements[index].endTagEnd = t.first;
      return index;
    }
  }
  return ParseError("End tag not completed for element %s", name, nameLength);
}

// ---------------------------------------------------------------------------------------------
// Navigation

int CXmlDocument::PathSearch(int parent, int after, std::string_view path) const {
  int candidate;
  if (!path.empty() && path[0] == '/') {
    candidate = m_elements[0].firstChild;
    path.remove_prefix(1);
  } else {
    candidate = after ? m_elements[after].nextSibling : m_elements[parent].firstChild;
  }
  if (path.empty()) return candidate;
  while (candidate) {
    if (path.empty()) return candidate;
    if (path[0] == '*') {
      if (path.size() < 2 || path[1] != '/') return candidate;
      path.remove_prefix(2);
      candidate = m_elements[candidate].firstChild;
      continue;
    }
    SToken t;
    t.next = m_elements[candidate].startTagStart + 1;
    if (NextToken(t) && !t.quoted && TokenMatches(t, path)) {
      const size_t len = static_cast<size_t>(t.last - t.first + 1);
      if (len < path.size() && path[len] == '/') {
        path.remove_prefix(len + 1);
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
  const int found = PathSearch(m_parent, m_element, path);
  if (!found) return false;
  MoveTo(m_elements[found].parent, found, 0);
  return true;
}

bool CXmlDocument::FindChildElement(std::string_view path) {
  if (!m_element) FindElement({});
  const int found = PathSearch(m_element, m_child, path);
  if (!found) return false;
  const int element = m_elements[found].parent;
  MoveTo(m_elements[element].parent, element, found);
  return true;
}

bool CXmlDocument::EnterElement() {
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
  if (m_nodeType >= NODE_TEXT) {
    start = m_nodeOffset + m_nodeLength;
  } else if (m_element) {
    start = m_elements[m_element].endTagEnd + 1;
  } else if (m_parent) {
    if (IsEmptyTag(m_parent)) return 0;
    start = m_elements[m_parent].startTagEnd + 1;
  } else {
    start = 0;
  }
  int last = m_element;
  for (;;) {
    int end;
    const int type = ClassifyNode(start, end);
    if (type == 0) return 0;
    if (type == NODE_ELEMENT) {
      const int next = last ? m_elements[last].nextSibling : m_elements[m_parent].firstChild;
      if (!next) return 0;
      if (mask == 0 || (mask & NODE_ELEMENT)) {
        MoveTo(m_parent, next, 0);
        return NODE_ELEMENT;
      }
      last = next;
      start = m_elements[next].endTagEnd + 1;
      continue;
    }
    if (mask == 0 || (mask & type)) {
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
        t.next = m_nodeOffset + 2;
        return NextToken(t) ? TokenText(t) : std::string();
      }
      case NODE_DOCTYPE: {
        SToken t;
        t.next = m_nodeOffset + 2;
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
  if (index <= 0 || index >= m_nextFree) return {};
  SToken t;
  t.next = m_elements[index].startTagStart + 1;
  return NextToken(t) ? TokenText(t) : std::string();
}

std::string CXmlDocument::GetElementText() const { return GetElementDataAt(m_element); }

std::string CXmlDocument::GetData() const {
  if (!m_child) return {};
  return GetElementDataAt(m_child);
}

std::string CXmlDocument::GetElementDataAt(int index) const {
  if (index == m_element && m_nodeType >= NODE_TEXT) {
    const int o = m_nodeOffset, n = m_nodeLength;
    auto raw = [&](int from, int to) {
      return to > from ? m_text.substr(from, to - from) : std::string();
    };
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
  const SElement& e = m_elements[index];
  if (e.firstChild || IsEmptyTag(index)) return {};
  const int contentStart = e.startTagEnd + 1;
  const int contentEnd = e.endTagStart;
  int p = contentStart;
  while (p < contentEnd && IsSpace(m_text[p])) ++p;
  if (contentEnd - p > 11 && m_text.compare(p, 9, "<![CDATA[") == 0) {
    const int close = FindString(p + 9, "]]>");
    if (close >= 0 && close + 3 <= contentEnd) return m_text.substr(p + 9, close - (p + 9));
  }
  return UnescapeRange(contentStart, contentEnd - 1);
}

std::string CXmlDocument::FindElementData(std::string_view name) {
  if (!FindElement(name)) return {};
  return GetElementDataAt(m_element);
}

int CXmlDocument::AttributeScanStart(int index) const {
  if (index == m_element && m_nodeType == NODE_PI) return m_nodeOffset + 2;
  if (index > 0 && index < m_nextFree && m_nodeType <= NODE_ELEMENT)
    return m_elements[index].startTagStart + 1;
  return -1;
}

// One step of the attribute scan. With an empty name it stops at the next attribute name;
// otherwise at the quoted value two tokens after the wanted name.
bool CXmlDocument::ScanAttribute(SToken& t, int& count, std::string_view name,
                                 SAttribute& found) const {
  int remembered = -1;
  while (NextToken(t)) {
    const int n = count++;
    if (!t.quoted) {
      const char c = m_text[t.first];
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
  for (int i = 0; i <= n; ++i) {
    if (!ScanAttribute(t, count, {}, a)) return {};
  }
  return TokenText(a.name);
}

bool CXmlDocument::GetElementRange(int& start, int& length, int* contentStart,
                                   int* contentLength) const {
  if (!m_element) return false;
  const SElement& e = m_elements[m_element];
  start = e.startTagStart;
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
  length = a.value.last + 2 - a.name.first;
  if (valueOffset) *valueOffset = a.value.first;
  if (valueLength) *valueLength = a.value.last - a.value.first + 1;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Text helpers

std::string CXmlDocument::EscapeText(std::string_view text, bool forAttribute) {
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
  if (first < 0) first = 0;
  if (last >= m_end) last = m_end - 1;
  if (last < first) return out;
  const char* s = m_text.data();
  out.reserve(last - first + 1);
  int i = first;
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
  const int size = static_cast<int>(m_text.size());
  if (offset < 0) offset = 0;
  if (offset > size) offset = size;
  if (length < 0) length = 0;
  if (length > size - offset) length = size - offset;
  const size_t newSize = m_text.size() - length + text.size();
  if (newSize > m_text.capacity()) {
    m_text.reserve(std::max({m_text.capacity() + m_text.capacity() / 2, newSize, size_t{200}}));
  }
  const bool hadZero = m_end < size;
  m_text.replace(offset, length, text.data(), text.size());
  // An empty view may have no data pointer, which memchr must not be given.
  UpdateEnd(hadZero || (!text.empty() && std::memchr(text.data(), 0, text.size()) != nullptr));
}

// ---------------------------------------------------------------------------------------------
// Offset adjustment

void CXmlDocument::ShiftSubtree(int root, int delta) {
  int e = root;
  for (;;) {
    SElement& r = m_elements[e];
    r.startTagStart += delta;
    r.startTagEnd += delta;
    r.endTagStart += delta;
    r.endTagEnd += delta;
    if (r.firstChild) {
      e = r.firstChild;
      continue;
    }
    while (e != root && !m_elements[e].nextSibling) e = m_elements[e].parent;
    if (e == root) return;
    e = m_elements[e].nextSibling;
  }
}

// Shifts every offset behind the element, whose own fields the caller has corrected.
void CXmlDocument::AdjustOffsets(int element, int delta, bool skipChildren) {
  if (delta == 0) return;
  if (element && !skipChildren) {
    for (int c = m_elements[element].firstChild; c; c = m_elements[c].nextSibling)
      ShiftSubtree(c, delta);
  }
  int e = element;
  while (e) {
    for (int s = m_elements[e].nextSibling; s; s = m_elements[s].nextSibling) ShiftSubtree(s, delta);
    const int p = m_elements[e].parent;
    if (p) {
      m_elements[p].endTagStart += delta;
      m_elements[p].endTagEnd += delta;
    }
    e = p;
  }
  m_elements[0].endTagStart += delta;
  m_elements[0].endTagEnd += delta;
}

void CXmlDocument::AdjustAfterNodeChange(int parent, int elementBefore, int delta) {
  if (delta == 0) return;
  if (elementBefore) {
    AdjustOffsets(elementBefore, delta, true);
    return;
  }
  const int first = m_elements[parent].firstChild;
  if (first) {
    ShiftSubtree(first, delta);
    AdjustOffsets(first, delta, true);
    return;
  }
  if (parent) {
    m_elements[parent].endTagStart += delta;
    m_elements[parent].endTagEnd += delta;
    AdjustOffsets(parent, delta, true);
  } else {
    m_elements[0].endTagStart += delta;
    m_elements[0].endTagEnd += delta;
  }
}

// ---------------------------------------------------------------------------------------------
// Writing

int CXmlDocument::SkipLineBreak(int offset) const {
  int o = offset;
  SkipWhitespace(o);
  return (o >= m_end || m_text[o] == '<') ? o : offset;
}

void CXmlDocument::LocateInsertPoint(int parent, int& relative, int& offset, bool atNode,
                                     int flags) const {
  const bool before = flags & 1;
  const bool parentEmptyTag = parent && IsEmptyTag(parent);
  if (atNode) {
    offset = before ? m_nodeOffset : m_nodeOffset + m_nodeLength;
  } else if (relative) {
    offset = before ? m_elements[relative].startTagStart : m_elements[relative].endTagEnd + 1;
  } else if (!parent) {
    offset = before ? 0 : static_cast<int>(m_text.size());
  } else if (parentEmptyTag) {
    offset = m_elements[parent].startTagEnd;
  } else {
    offset = before ? m_elements[parent].startTagEnd + 1 : m_elements[parent].endTagStart;
  }
  if (!(flags & 2) && !parentEmptyTag) offset = SkipLineBreak(offset);
  // At a node the new item follows the element before that node, before or after it alike.
  if (atNode) return;
  if (before) {
    relative = relative ? PreviousSibling(relative) : 0;
  } else if (!relative) {
    relative = LastChild(parent);
  }
}

bool CXmlDocument::AddElement(std::string_view name, std::string_view text, bool insertBefore,
                              bool asChild) {
  if (name.empty()) return false;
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
      if (m_elements[0].firstChild) return false;
      m_elements[0].endTagStart = static_cast<int>(m_text.size());
    }
  }
  int offset;
  LocateInsertPoint(parent, relative, offset, atNode, insertBefore ? 1 : 0);
  const bool parentEmptyTag = parent && IsEmptyTag(parent);
  const bool parentEmptyPair =
      parent && !parentEmptyTag && m_elements[parent].startTagEnd + 1 == m_elements[parent].endTagStart;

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

  const int start = (parentEmptyTag || parentEmptyPair) ? offset + 2 : offset;
  const int index = NewRecord();
  SElement& e = m_elements[index];
  e.startTagStart = start;
  if (!text.empty()) {
    e.startTagEnd = start + nameLength + 1;
    e.endTagStart = e.startTagEnd + escapedLength + 1;
    e.endTagEnd = e.endTagStart + nameLength + 2;
  } else {
    e.startTagEnd = start + nameLength + 2;
    e.endTagStart = e.startTagEnd - 1;
    e.endTagEnd = e.startTagEnd;
  }
  LinkAfter(parent, relative, index);

  int delta;
  if (parentEmptyTag) {
    const int slash = m_elements[parent].startTagEnd - 1;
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
    SElement& q = m_elements[parent];
    q.startTagEnd = slash;
    q.endTagStart = endTagStart - delta;
    q.endTagEnd = endTagStart + static_cast<int>(parentName.size()) + 2 - delta;
  } else if (parentEmptyPair) {
    ReplaceDocRange(m_elements[parent].startTagEnd + 1, 0, "\r\n" + element);
    delta = static_cast<int>(element.size()) + 2;
  } else {
    ReplaceDocRange(start, 0, element);
    delta = static_cast<int>(element.size());
  }
  AdjustOffsets(index, delta, true);

  if (asChild) {
    MoveTo(m_parent, m_element, index);
  } else {
    MoveTo(parent, index, 0);
  }
  return true;
}

bool CXmlDocument::FormatNodeText(int type, std::string_view text, std::string& out) {
  switch (type) {
    case NODE_ELEMENT:
      out = "<" + std::string(text) + "/>";
      return true;
    case NODE_TEXT:
    case NODE_WHITESPACE:
      out = EscapeText(text, false);
      return true;
    case NODE_CDATA:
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
  if (index == m_element && m_nodeType >= NODE_TEXT) {
    std::string node;
    if (!FormatNodeText(m_nodeType, text, node)) return false;
    ReplaceDocRange(m_nodeOffset, m_nodeLength, node);
    AdjustAfterNodeChange(m_parent, m_element, static_cast<int>(node.size()) - m_nodeLength);
    m_nodeLength = static_cast<int>(node.size());
    return true;
  }
  if (index <= 0 || index >= m_nextFree || m_elements[index].firstChild) return false;
  std::string content;
  if (cdata && text.find("]]>") == std::string_view::npos) {
    content = "<![CDATA[" + std::string(text) + "]]>";
  } else {
    content = EscapeText(text, false);
  }
  const int contentLength = static_cast<int>(content.size());
  int delta;
  if (IsEmptyTag(index)) {
    const std::string name = GetTagNameAt(index);
    const int slash = m_elements[index].startTagEnd - 1;
    std::string replacement = ">";
    replacement += content;
    replacement += "</";
    replacement += name;
    ReplaceDocRange(slash, 1, replacement);
    delta = static_cast<int>(replacement.size()) - 1;
    SElement& e = m_elements[index];
    e.startTagEnd = slash;
    e.endTagStart = slash + 1 + contentLength;
    e.endTagEnd = e.endTagStart + static_cast<int>(name.size()) + 2;
  } else {
    SElement& e = m_elements[index];
    const int oldLength = e.endTagStart - e.startTagEnd - 1;
    ReplaceDocRange(e.startTagEnd + 1, oldLength, content);
    delta = contentLength - oldLength;
    SElement& f = m_elements[index];
    f.endTagStart += delta;
    f.endTagEnd += delta;
  }
  AdjustOffsets(index, delta, true);
  return true;
}

bool CXmlDocument::FindAndSetElementData(std::string_view name, std::string_view text, bool cdata) {
  return FindElement(name) && SetElementDataAt(m_element, text, cdata);
}

bool CXmlDocument::SetAttributeAt(int index, std::string_view name, std::string_view value) {
  if (name.empty()) return false;
  const int start = AttributeScanStart(index);
  if (start < 0) return false;
  const bool isPi = m_nodeType == NODE_PI && index == m_element;
  const std::string escaped = EscapeText(value, true);
  SAttribute a;
  SToken t;
  t.next = start;
  int count = 0;
  int delta;
  if (ScanAttribute(t, count, name, a)) {
    const int oldLength = a.value.last - a.value.first + 1;
    ReplaceDocRange(a.value.first, oldLength, escaped);
    delta = static_cast<int>(escaped.size()) - oldLength;
  } else {
    int at;
    if (isPi) {
      at = m_nodeOffset + m_nodeLength - 2;
    } else {
      at = m_elements[index].startTagEnd - (IsEmptyTag(index) ? 1 : 0);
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
    SElement& e = m_elements[index];
    e.startTagEnd += delta;
    e.endTagStart += delta;
    e.endTagEnd += delta;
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
    SToken eq = t;
    if (!NextToken(eq) || !TokenIs(eq, '=')) continue;
    SToken value = eq;
    if (!NextToken(value) || !value.quoted) continue;
    const int from = a.name.first - 1;
    const int length = value.last + 2 - from;
    ReplaceDocRange(from, length, {});
    const int delta = -length;
    if (isPi) {
      m_nodeLength += delta;
      AdjustAfterNodeChange(m_parent, m_element, delta);
    } else {
      SElement& e = m_elements[index];
      e.startTagEnd += delta;
      e.endTagStart += delta;
      e.endTagEnd += delta;
      AdjustOffsets(index, delta, false);
    }
    return true;
  }
  return false;
}

int CXmlDocument::RemoveElementAt(int index) {
  const int parent = m_elements[index].parent;
  const int previous = Unlink(index);
  const int start = m_elements[index].startTagStart;
  const int end = SkipLineBreak(m_elements[index].endTagEnd + 1);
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
    const int slash = m_elements[parent].startTagEnd - 1;
    std::string replacement = ">";
    if (line) replacement += "\r\n";
    replacement += insert;
    replacement += "</";
    replacement += parentName;
    ReplaceDocRange(slash, 1, replacement);
    nodeStart = slash + 1 + (line ? 2 : 0);
    delta = static_cast<int>(replacement.size()) - 1;
    parentEndTagStart = nodeStart + static_cast<int>(insert.size());
    m_elements[parent].startTagEnd = slash;
  } else {
    nodeStart = offset;
    ReplaceDocRange(offset, 0, insert);
    delta = static_cast<int>(insert.size());
  }
  auto presetParent = [&]() {
    if (!parentEmptyTag) return;
    SElement& p = m_elements[parent];
    p.endTagStart = parentEndTagStart - delta;
    p.endTagEnd = parentEndTagStart + parentNameLength + 2 - delta;
  };

  if (type == NODE_ELEMENT) {
    const int index = NewRecord();
    SElement& e = m_elements[index];
    e.startTagStart = nodeStart;
    e.startTagEnd = nodeStart + nodeLength - 1;
    e.endTagStart = e.startTagEnd - 1;
    e.endTagEnd = e.startTagEnd;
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
  m_element = relative;
  m_child = 0;
  m_nodeType = type;
  m_nodeOffset = nodeStart;
  m_nodeLength = nodeLength;
  return true;
}

void CXmlDocument::SelectLastNodeBefore(int parent, int previous, int limit) {
  int o;
  if (previous) {
    o = m_elements[previous].endTagEnd + 1;
  } else if (parent) {
    o = m_elements[parent].startTagEnd + 1;
  } else {
    o = 0;
  }
  int foundType = 0, foundOffset = 0, foundLength = 0;
  while (o < limit) {
    int end;
    const int type = ClassifyNode(o, end);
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
    MoveTo(m_parent, previous, 0);
  }
}

bool CXmlDocument::DeleteNode() {
  if (m_nodeType == NODE_ELEMENT && m_element) {
    const int index = m_element;
    const int parent = m_parent;
    const int previous = Unlink(index);
    const int start = m_elements[index].startTagStart;
    const int length = m_elements[index].endTagEnd - start + 1;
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
  const std::string_view rest = xml.substr(probe.m_elements[probe.m_elements[0].firstChild].startTagStart);

  int offset;
  LocateInsertPoint(parent, relative, offset, !asChild && m_nodeType >= NODE_TEXT,
                    insertBefore ? 1 : 0);
  const bool parentEmptyTag = IsEmptyTag(parent);
  const int savedFree = m_nextFree;
  const int savedCursor = m_elements[parent].endTagStart;
  std::string parentName;
  int insertAt, replaced, inserted;
  if (parentEmptyTag) {
    parentName = GetTagNameAt(parent);
    insertAt = m_elements[parent].startTagEnd - 1;
    std::string replacement = ">\r\n";
    replacement += rest;
    replacement += "</";
    replacement += parentName;
    ReplaceDocRange(insertAt, 1, replacement);
    replaced = 1;
    inserted = static_cast<int>(replacement.size());
    m_elements[parent].endTagStart = insertAt + 3;
  } else {
    insertAt = offset;
    ReplaceDocRange(insertAt, 0, rest);
    replaced = 0;
    inserted = static_cast<int>(rest.size());
    m_elements[parent].endTagStart = insertAt;
  }
  const int index = ParseElement(parent, Depth(parent));
  m_elements[parent].endTagStart = savedCursor;
  if (index <= 0) {
    ReplaceDocRange(insertAt, inserted, parentEmptyTag ? "/" : "");
    m_nextFree = savedFree;
    return false;
  }
  LinkAfter(parent, relative, index);
  const int delta = inserted - replaced;
  if (parentEmptyTag) {
    SElement& p = m_elements[parent];
    const int endTagStart = insertAt + inserted - static_cast<int>(parentName.size()) - 2;
    p.startTagEnd = insertAt;
    p.endTagStart = endTagStart - delta;
    p.endTagEnd = endTagStart + static_cast<int>(parentName.size()) + 2 - delta;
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
  std::string out = "\r\n";
  out.reserve(2 + (length + 2) / 3 * 4 + (length / 48 + 2) * 2);
  for (std::size_t i = 0; i < length; i += 3) {
    const std::size_t n = std::min<std::size_t>(3, length - i);
    const uint32_t v = (uint32_t{in[i]} << 16) | (n > 1 ? uint32_t{in[i + 1]} << 8 : 0u) |
                       (n > 2 ? uint32_t{in[i + 2]} : 0u);
    out += kBase64[(v >> 18) & 63];
    out += kBase64[(v >> 12) & 63];
    out += n > 1 ? kBase64[(v >> 6) & 63] : '=';
    out += n > 2 ? kBase64[v & 63] : '=';
    if (out.size() % 66 == 0 || n < 3) out += "\r\n";
  }
  return out;
}

int CXmlDocument::DecodeBase64(std::string_view text, unsigned char* out, int size) {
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
      d = 0;
      ++padding;
    } else {
      // Line breaks, and anything else that is not a digit, are passed over.
      continue;
    }
    bits = (bits << 6) | static_cast<uint32_t>(d);
    if (++group < 4) continue;
    const int n = std::max(0, 3 - padding);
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
