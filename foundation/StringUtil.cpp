#include "foundation/StringUtil.h"

#include <algorithm>

namespace {

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string AsciiUpperCopy(const std::string& s) {
  std::string out(s);
  for (char& c : out) c = AsciiUpper(c);
  return out;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the UTF-8 sequence starting at s (at least 1, never past the end); a stray or
// truncated byte counts as a character of its own.
std::size_t SequenceLength(const char* s, std::size_t left) {
  const auto lead = static_cast<unsigned char>(s[0]);
  std::size_t n = 1;
  if (lead >= 0xF0 && lead < 0xF8)
    n = 4;
  else if (lead >= 0xE0)
    n = 3;
  else if (lead >= 0xC0)
    n = 2;
  if (n > left) return 1;
  for (std::size_t i = 1; i < n; ++i)
    if (!IsContinuation(static_cast<unsigned char>(s[i]))) return 1;
  return n;
}

std::vector<uint32_t> Occurrences(const std::string& text, const std::string& searched,
                                  bool matchCase) {
  CSubstringFinder finder;
  if (matchCase)
    finder.FindAll(text, searched);
  else
    finder.FindAllNoCase(text, searched);
  return finder.GetPositions();
}

}  // namespace

// --- CSubstringFinder -------------------------------------------------------------------------

void CSubstringFinder::FindAll(const std::string& text, const std::string& searched, int maxCount) {
  m_positions.clear();
  if (searched.empty()) return;
  std::size_t pos = text.find(searched);
  while (pos != std::string::npos) {
    m_positions.push_back(static_cast<uint32_t>(pos));
    if (maxCount > 0 && static_cast<int>(m_positions.size()) >= maxCount) break;
    pos = text.find(searched, pos + searched.size());
  }
}

void CSubstringFinder::FindAllNoCase(const std::string& text, const std::string& searched,
                                     int maxCount) {
  FindAll(AsciiUpperCopy(text), AsciiUpperCopy(searched), maxCount);
}

// --- CStringUtil ------------------------------------------------------------------------------

int CStringUtil::FindNearest(const std::string& text, const std::string& searched, int start,
                             bool backwards, bool matchCase) const {
  const int length = static_cast<int>(text.size());
  if (start < 0 || start >= length) start = length - 1;
  const std::vector<uint32_t> found = Occurrences(text, searched, matchCase);
  if (backwards) {
    for (auto it = found.rbegin(); it != found.rend(); ++it)
      if (static_cast<int>(*it) <= start) return static_cast<int>(*it);
  } else {
    for (uint32_t pos : found)
      if (static_cast<int>(pos) >= start) return static_cast<int>(pos);
  }
  return -1;
}

std::string CStringUtil::ReplaceAll(const std::string& text, const std::string& searched,
                                    const std::string& replacement, bool matchCase) const {
  if (searched.empty()) return text;
  const std::vector<uint32_t> found = Occurrences(text, searched, matchCase);
  if (found.empty()) return text;
  std::string out;
  out.reserve(text.size() + found.size() * replacement.size());
  std::size_t from = 0;
  for (uint32_t pos : found) {
    out.append(text, from, pos - from);
    out += replacement;
    from = pos + searched.size();
  }
  out.append(text, from, std::string::npos);
  return out;
}

void CStringUtil::ReplaceAllInPlace(std::string& text, const std::string& searched,
                                    const std::string& replacement, bool matchCase) const {
  if (searched.empty()) return;
  text = ReplaceAll(text, searched, replacement, matchCase);
}

std::string CStringUtil::ReplaceSpans(const std::string& text, const std::string& pattern,
                                      const std::string& replacement) const {
  const std::size_t star = pattern.find('*');
  if (pattern.empty() || star == std::string::npos) return text;
  const std::string prefix = pattern.substr(0, star);
  const std::string suffix = pattern.substr(star + 1);
  if (prefix.empty() && suffix.empty()) return text;

  std::string out(text);
  std::size_t from = 0;
  while (from <= out.size()) {
    const std::size_t begin = prefix.empty() ? from : out.find(prefix, from);
    if (begin == std::string::npos) break;
    // The suffix is looked for after the prefix, so that a pattern such as "%*%" spans from one
    // tag to the next instead of matching the opening tag alone.
    std::size_t end = out.size();
    if (!suffix.empty()) {
      const std::size_t at = out.find(suffix, begin + prefix.size());
      if (at == std::string::npos) break;
      end = at + suffix.size();
    }
    out.replace(begin, end - begin, replacement);
    from = begin + replacement.size();
    // A span that ends at the end of the text leaves nothing to search.
    if (suffix.empty() || (prefix.empty() && from >= out.size())) break;
  }
  return out;
}

// --- CDelimitedStringList ---------------------------------------------------------------------

void CDelimitedStringList::SetText(const std::string& text, const std::string& delimiter,
                                   bool keepEmpty) {
  m_tokens.clear();
  m_strText = text;
  m_strDelimiter = delimiter;
  m_bKeepEmpty = keepEmpty;

  if (EqualNoCase(text, delimiter)) return;
  std::string copy(text);

  if (!keepEmpty && !delimiter.empty()) {
    // The delimiter acts as a set of characters here, taken whole as UTF-8 sequences.
    std::size_t begin = 0;
    while (begin < copy.size()) {
      const std::size_t n = SequenceLength(copy.data() + begin, copy.size() - begin);
      if (delimiter.find(copy.substr(begin, n)) == std::string::npos) break;
      begin += n;
    }
    std::size_t end = copy.size();
    while (end > begin) {
      std::size_t lead = end - 1;
      while (lead > begin && IsContinuation(static_cast<unsigned char>(copy[lead]))) --lead;
      if (SequenceLength(copy.data() + lead, end - lead) != end - lead) lead = end - 1;
      if (delimiter.find(copy.substr(lead, end - lead)) == std::string::npos) break;
      end = lead;
    }
    copy = copy.substr(begin, end - begin);
  }

  if (delimiter.empty()) {
    if (ShouldStop()) return;
    m_tokens.push_back(copy);
    OnToken(m_tokens.back());
    return;
  }

  copy += delimiter;
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = copy.find(delimiter, from);
    if (at == std::string::npos) break;
    if (ShouldStop()) break;
    if (at > from || keepEmpty) {
      m_tokens.push_back(copy.substr(from, at - from));
      OnToken(m_tokens.back());
    }
    from = at + delimiter.size();
  }
}

std::string CDelimitedStringList::GetAt(int index) const {
  if (index < 0 || index >= GetCount()) return std::string();
  return m_tokens[static_cast<std::size_t>(index)];
}

int CDelimitedStringList::Find(const std::string& str, bool caseSensitive) const {
  for (std::size_t i = 0; i < m_tokens.size(); ++i) {
    if (caseSensitive ? m_tokens[i] == str : EqualNoCase(m_tokens[i], str))
      return static_cast<int>(i);
  }
  return -1;
}

// --- Free functions ---------------------------------------------------------------------------

std::optional<std::size_t> FindSortedInsertPosition(const std::vector<std::string>* list,
                                                    const std::string& key) {
  if (list == nullptr) return std::nullopt;
  // std::string compares as unsigned bytes (char_traits<char>::compare uses memcmp semantics).
  const auto it = std::upper_bound(list->begin(), list->end(), key);
  if (it == list->end()) return std::nullopt;
  return static_cast<std::size_t>(it - list->begin());
}

namespace {

// One character of text or pattern: a code point, or a stray byte taken as itself.
uint32_t NextChar(const char*& s) {
  // A terminating zero is no continuation byte, so the sequence check never reads past it.
  const std::size_t n = SequenceLength(s, 4);
  const auto* u = reinterpret_cast<const unsigned char*>(s);
  uint32_t c = u[0];
  if (n == 2)
    c = ((u[0] & 0x1Fu) << 6) | (u[1] & 0x3Fu);
  else if (n == 3)
    c = ((u[0] & 0x0Fu) << 12) | ((u[1] & 0x3Fu) << 6) | (u[2] & 0x3Fu);
  else if (n == 4)
    c = ((u[0] & 0x07u) << 18) | ((u[1] & 0x3Fu) << 12) | ((u[2] & 0x3Fu) << 6) | (u[3] & 0x3Fu);
  s += n;
  return c;
}

uint32_t FoldUpper(uint32_t c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }
uint32_t FoldLower(uint32_t c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; }

bool InRange(uint32_t c, uint32_t lo, uint32_t hi) {
  return (c >= lo && c <= hi) || (FoldUpper(c) >= lo && FoldUpper(c) <= hi) ||
         (FoldLower(c) >= lo && FoldLower(c) <= hi);
}

// Matches text character c against the set starting after "[" at p. Returns whether it matched
// and leaves p after the closing "]"; a malformed set never matches.
bool MatchSet(uint32_t c, const char*& p) {
  bool matched = false;
  uint32_t previous = 0;  // a "-" right after "[" ranges from 0
  bool first = true;
  while (*p != '\0' && *p != ']') {
    if (*p == '-' && !matched) {
      ++p;
      if (*p == '\0' || *p == ']') return false;
      const uint32_t hi = NextChar(p);
      if (InRange(c, first ? 0 : previous, hi)) matched = true;
      previous = hi;
    } else {
      const uint32_t member = NextChar(p);
      if (!matched && InRange(c, member, member)) matched = true;
      previous = member;
    }
    first = false;
  }
  if (*p != ']') return false;
  ++p;
  return matched;
}

}  // namespace

// Iterative: on a mismatch the last "*" takes one more character, so the work stays
// proportional to text length times pattern length whatever the number of stars.
bool WildcardMatch(const char* text, const char* pattern) {
  if (text == nullptr || pattern == nullptr) return false;
  const char* t = text;
  const char* p = pattern;
  const char* starPattern = nullptr;  // the pattern just after the last "*" seen
  const char* starText = nullptr;     // where that "*"'s run currently ends
  for (;;) {
    if (*p == '*') {
      while (*p == '*') ++p;
      starPattern = p;
      starText = t;
      continue;
    }
    if (*t == '\0') {
      if (*p == '\0') return true;
      return false;  // only stars could match the empty rest, and they were consumed above
    }
    bool step = false;
    const char* nextP = p;
    const char* nextT = t;
    if (*p != '\0') {
      const uint32_t c = NextChar(nextT);
      if (*nextP == '?') {
        ++nextP;
        step = true;
      } else if (*nextP == '[') {
        ++nextP;
        step = MatchSet(c, nextP);
      } else {
        step = FoldUpper(NextChar(nextP)) == FoldUpper(c);
      }
    }
    if (step) {
      p = nextP;
      t = nextT;
      continue;
    }
    if (starPattern == nullptr) return false;
    NextChar(starText);
    t = starText;
    p = starPattern;
  }
}

bool WildcardMatchString(const std::string& text, const std::string& pattern) {
  return WildcardMatch(text.c_str(), pattern.c_str());
}

std::string AsciiUpper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

std::string AsciiLower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}
