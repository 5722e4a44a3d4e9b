#pragma once
// Small text tools used across the program: finding and replacing occurrences, splitting a text
// into tokens, sorted insertion into string lists and wildcard matching of names. Text is UTF-8;
// "ignoring case" means ASCII letters only, so byte offsets stay valid between the two forms.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Collects the offsets of every occurrence of a string in a text, left to right, not
// overlapping. The offsets are emptied at the start of each search.
class CSubstringFinder {
 public:
  virtual ~CSubstringFinder() = default;

  // maxCount 0 means no limit. An empty searched string finds nothing.
  void FindAll(const std::string& text, const std::string& searched, int maxCount = 0);
  // As FindAll with ASCII letters compared without regard to case; offsets refer to the text.
  void FindAllNoCase(const std::string& text, const std::string& searched, int maxCount = 0);

  const std::vector<uint32_t>& GetPositions() const { return m_positions; }
  int GetCount() const { return static_cast<int>(m_positions.size()); }

 private:
  std::vector<uint32_t> m_positions;
};

// Search and replace helpers; callers build one on the stack around a single use.
class CStringUtil {
 public:
  virtual ~CStringUtil() = default;

  // Offset of the occurrence nearest to start (at or before it going backwards, at or after it
  // going forwards), or -1. A start outside the text becomes the offset of its last byte.
  int FindNearest(const std::string& text, const std::string& searched, int start, bool backwards,
                  bool matchCase) const;
  // Every occurrence replaced; the text between occurrences keeps its own case.
  std::string ReplaceAll(const std::string& text, const std::string& searched,
                         const std::string& replacement, bool matchCase) const;
  void ReplaceAllInPlace(std::string& text, const std::string& searched,
                         const std::string& replacement, bool matchCase) const;
  // Replaces each span "prefix ... suffix" given by a pattern "prefix*suffix" (case-sensitive,
  // shortest span). An empty prefix starts a span where the previous one ended (or at the start
  // of the text); an empty suffix ends it at the end of the text. A prefix with no suffix after
  // it ends the replacing.
  std::string ReplaceSpans(const std::string& text, const std::string& pattern,
                           const std::string& replacement) const;
};

// Splits a text into tokens at a delimiter string. Derived classes may stop the split early
// (ShouldStop) and see each token as it is added (OnToken).
class CDelimitedStringList {
 public:
  CDelimitedStringList() = default;
  virtual ~CDelimitedStringList() = default;

  // Empties the list, stores the values and splits the text. With keepEmpty, empty tokens stay
  // in the list; without it the delimiter's characters are first trimmed from both ends of the
  // text and empty tokens are dropped. A text equal to the delimiter (ignoring case) gives no
  // token.
  void SetText(const std::string& text, const std::string& delimiter, bool keepEmpty = true);

  int GetCount() const { return static_cast<int>(m_tokens.size()); }
  // Empty for an index outside the list.
  std::string GetAt(int index) const;
  // Index of the first token equal to str (ASCII case ignored without caseSensitive), or -1.
  int Find(const std::string& str, bool caseSensitive = true) const;

  const std::vector<std::string>& GetTokens() const { return m_tokens; }
  const std::string& GetText() const { return m_strText; }
  const std::string& GetDelimiter() const { return m_strDelimiter; }
  bool GetKeepEmpty() const { return m_bKeepEmpty; }

 protected:
  // Consulted before each token; true ends the split.
  virtual bool ShouldStop() { return false; }
  // Called with each token added to the list.
  virtual void OnToken(const std::string& token) {}

  std::string m_strText;
  std::string m_strDelimiter;
  std::vector<std::string> m_tokens;
  bool m_bKeepEmpty = true;
};

// Index of the first element that compares greater than key (byte-wise); none when every
// element is less or equal, when the list is empty or missing. Inserting the key there (or at
// the end for none) keeps the list sorted and puts it after equal strings.
std::optional<std::size_t> FindSortedInsertPosition(const std::vector<std::string>* list,
                                                    const std::string& key);

// Whether the whole text matches the pattern: "*" any run of characters, "?" any one
// character, "[set]" one character of the set (with ranges such as "a-z"), anything else one
// equal character. Letters compare without regard to ASCII case, in sets too. Characters are
// UTF-8 sequences.
bool WildcardMatch(const char* text, const char* pattern);
bool WildcardMatchString(const std::string& text, const std::string& pattern);

// Case mapping of ASCII letters only, so that UTF-8 texts keep their byte offsets.
std::string AsciiUpper(std::string text);
std::string AsciiLower(std::string text);
