#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/StringUtil.h"

namespace {

std::vector<uint32_t> Offsets(std::initializer_list<uint32_t> l) { return l; }

TEST(SubstringFinder, FindsNonOverlappingOccurrencesUpToMaximum) {
  CSubstringFinder f;
  f.FindAll("aaaa", "aa");
  EXPECT_EQ(f.GetPositions(), Offsets({0, 2}));
  f.FindAll("aaaa", "aa", 1);
  EXPECT_EQ(f.GetPositions(), Offsets({0}));
  f.FindAll("aaaa", "");
  EXPECT_EQ(f.GetCount(), 0);
  // A new search empties the previous offsets.
  f.FindAll("xAx", "a");
  EXPECT_EQ(f.GetCount(), 0);
  f.FindAllNoCase("Ab ab AB äb", "aB");
  EXPECT_EQ(f.GetPositions(), Offsets({0, 3, 6}));
}

TEST(StringUtil, FindNearestClampsStartAndSearchesBothWays) {
  const CStringUtil u;
  struct Case {
    const char* text;
    const char* searched;
    int start;
    bool backwards;
    bool matchCase;
    int expected;
  };
  const Case cases[] = {
      {"ab ab ab", "ab", 3, false, true, 3},
      {"ab ab ab", "ab", 4, false, true, 6},
      {"ab ab ab", "ab", 4, true, true, 3},
      {"ab ab ab", "ab", 2, true, true, 0},
      {"ab ab ab", "AB", 4, false, true, -1},
      {"ab ab ab", "AB", 4, false, false, 6},
      // A start outside the text becomes the last character: forwards only an occurrence
      // starting there is found, backwards the last occurrence.
      {"ab ab ab", "ab", -1, false, true, -1},
      {"ab ab b", "b", -1, false, true, 6},
      {"ab ab ab", "ab", 100, true, true, 6},
      {"ab ab ab", "ab", -5, true, true, 6},
      {"", "ab", 0, true, true, -1},
      {"ab", "", 0, false, true, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(u.FindNearest(c.text, c.searched, c.start, c.backwards, c.matchCase), c.expected)
        << c.text << " / " << c.searched << " from " << c.start;
  }
}

TEST(StringUtil, ReplaceAllKeepsCaseOfTextBetweenOccurrences) {
  const CStringUtil u;
  EXPECT_EQ(u.ReplaceAll("One cat, CAT, Cat.", "cat", "dog", false), "One dog, dog, dog.");
  EXPECT_EQ(u.ReplaceAll("One cat, CAT, Cat.", "cat", "dog", true), "One dog, CAT, Cat.");
  EXPECT_EQ(u.ReplaceAll("aaaa", "aa", "b", true), "bb");
  EXPECT_EQ(u.ReplaceAll("abc", "", "x", true), "abc");
  EXPECT_EQ(u.ReplaceAll("abc", "z", "x", true), "abc");
  EXPECT_EQ(u.ReplaceAll("a\r\nb\r\n", "\r\n", "\n", true), "a\nb\n");

  std::string text = "Hello HELLO";
  u.ReplaceAllInPlace(text, "hello", "bye", false);
  EXPECT_EQ(text, "bye bye");
  u.ReplaceAllInPlace(text, "", "x", false);
  EXPECT_EQ(text, "bye bye");
}

TEST(StringUtil, ReplaceSpansReplacesEachPrefixToSuffixSpanAndTerminates) {
  const CStringUtil u;
  struct Case {
    const char* text;
    const char* pattern;
    const char* replacement;
    const char* expected;
  };
  const Case cases[] = {
      {"a<b>c<d>e", "<*>", "#", "a#c#e"},
      {"a<b>c", "*", "#", "a<b>c"},
      {"a<b>c", "", "#", "a<b>c"},
      {"a<b>c", "<>", "#", "a<b>c"},
      // The replacement is not searched again, even when it holds the prefix.
      {"<a><b>", "<*>", "<>", "<><>"},
      {"<a><b>", "<*>", "", ""},
      // Same prefix and suffix: a span runs from one tag to the next.
      {"x %Var% y %W%", "%*%", "0", "x 0 y 0"},
      // A prefix with no suffix after it leaves the rest unchanged.
      {"a<b>c<d", "<*>", "#", "a#c<d"},
      {"a<b", "<*>", "#", "a<b"},
      // An empty suffix runs to the end of the text, an empty prefix from where the last span
      // ended.
      {"keep // comment", "//*", "", "keep "},
      {"a>b>c", "*>", "#", "##c"},
      {"abc", "*>", "#", "abc"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(u.ReplaceSpans(c.text, c.pattern, c.replacement), c.expected) << c.pattern;
}

class RecordingList : public CDelimitedStringList {
 public:
  int stopAfter = -1;
  std::vector<std::string> seen;

 protected:
  bool ShouldStop() override {
    return stopAfter >= 0 && static_cast<int>(seen.size()) >= stopAfter;
  }
  void OnToken(const std::string& token) override { seen.push_back(token); }
};

TEST(DelimitedStringList, SplitRules) {
  using Tokens = std::vector<std::string>;
  struct Case {
    const char* text;
    const char* delimiter;
    bool keepEmpty;
    Tokens expected;
  };
  const Case cases[] = {
      {"a,,b", ",", true, {"a", "", "b"}},
      {"a,,b", ",", false, {"a", "b"}},
      {",a,b,", ",", true, {"", "a", "b", ""}},
      {",a,b,", ",", false, {"a", "b"}},
      // A text equal to the delimiter gives nothing, even with keep-empty; case is ignored.
      {",", ",", true, {}},
      {"AND", "and", true, {}},
      {"", ",", true, {""}},
      {"", ",", false, {}},
      {"", "", true, {}},
      // Without keep-empty the delimiter's characters are trimmed as a set first.
      {" ,a, b, ", ", ", false, {"a", "b"}},
      {" ,a, b, ", ", ", true, {" ,a", "b", ""}},
      {"line1\r\nline2\r\n", "\r\n", true, {"line1", "line2", ""}},
      {"\r\n\r\nline1\r\n\r\nline2\r\n", "\r\n", false, {"line1", "line2"}},
      {"a;;b::c;;d", ";;", true, {"a", "b::c", "d"}},
      {"abc", "", true, {"abc"}},
      {"1.2.3", ".", false, {"1", "2", "3"}},
      // Multi-byte characters in the set are trimmed whole, never cut apart.
      {"·a·b·", "·", false, {"a", "b"}},
      {"¢·a·÷", "·", false, {"¢", "a", "÷"}},
  };
  for (const Case& c : cases) {
    RecordingList list;
    list.SetText(c.text, c.delimiter, c.keepEmpty);
    EXPECT_EQ(list.GetTokens(), c.expected) << '"' << c.text << "\" at \"" << c.delimiter << '"';
    EXPECT_EQ(list.seen, c.expected);
  }
}

TEST(DelimitedStringList, StopCheckEndsSplitAndResplitEmptiesList) {
  RecordingList list;
  list.stopAfter = 2;
  list.SetText("a,b,c,d", ",", true);
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetAt(1), "b");

  CDelimitedStringList plain;
  plain.SetText("a,b,c", ",");
  plain.SetText("x", ",");
  EXPECT_EQ(plain.GetCount(), 1);
}

TEST(DelimitedStringList, GetAtAndFind) {
  CDelimitedStringList list;
  list.SetText("Alpha,beta,ALPHA", ",");
  EXPECT_EQ(list.GetAt(0), "Alpha");
  EXPECT_EQ(list.GetAt(-1), "");
  EXPECT_EQ(list.GetAt(3), "");
  EXPECT_EQ(list.Find("ALPHA", true), 2);
  EXPECT_EQ(list.Find("alpha", true), -1);
  EXPECT_EQ(list.Find("alpha", false), 0);
  EXPECT_EQ(list.Find("gamma", false), -1);
}

TEST(SortedInsertPosition, GoesAfterEqualKeysAndBeforeGreaterOnes) {
  const std::vector<std::string> list = {"apple", "b", "b", "b", "c", "é"};
  struct Case {
    const char* key;
    std::optional<std::size_t> expected;
  };
  const Case cases[] = {
      {"a", 0},
      {"b", 4},
      {"ba", 4},
      // Byte-wise: capitals sort before lower case, UTF-8 after ASCII.
      {"B", 0},
      {"z", 5},
      {"é", std::nullopt},
      {"ü", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindSortedInsertPosition(&list, c.key), c.expected) << c.key;

  const std::vector<std::string> empty;
  EXPECT_EQ(FindSortedInsertPosition(&empty, "a"), std::nullopt);
  EXPECT_EQ(FindSortedInsertPosition(nullptr, "a"), std::nullopt);
}

TEST(Wildcard, MatchTable) {
  struct Case {
    const char* text;
    const char* pattern;
    bool expected;
  };
  const Case cases[] = {
      {"PHOTO.JPG", "*.jpg", true},
      {"photo.jpg", "*.JPG", true},
      {"photo.jpeg", "*.jpg", false},
      {"anything", "*", true},
      {"", "*", true},
      {"", "**", true},
      {"", "?", false},
      {"", "", true},
      {"a", "", false},
      {"ab", "?", false},
      {"ab", "??", true},
      {"ab", "???", false},
      {"abc", "a*c", true},
      {"abc", "a*b", false},
      {"abcbc", "*bc", true},
      {"abcbd", "a*b?", true},
      {"mississippi", "m*iss*p*i", true},
      {"mississippi", "m*iss*x*i", false},
      {"C:\\Data\\img.png", "*\\*.png", true},
      // "?" and sets take whole UTF-8 characters.
      {"é.txt", "?.txt", true},
      {"日本.txt", "??.txt", true},
      {"日本.txt", "?.txt", false},
      {"b", "[abc]", true},
      {"d", "[abc]", false},
      {"m", "[a-z]", true},
      {"M", "[a-z]", true},
      {"m", "[A-Z]", true},
      {"5", "[a-z]", false},
      {"file7.txt", "file[0-9].txt", true},
      {"filex.txt", "file[0-9].txt", false},
      {"!", "[-0]", true},  // a leading "-" ranges from 0
      {"a", "[-0]", false},
      {"", "[a]", false},
      {"é", "[aé]", true},
      // Malformed sets never match.
      {"b", "[a-]", false},
      {"a", "[a", false},
      {"a", "[", false},
      {"a", "[a-]", true},  // matched before the dangling "-" is reached
      {"x]", "[x]]", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WildcardMatch(c.text, c.pattern), c.expected)
        << '"' << c.text << "\" against \"" << c.pattern << '"';
  }
  EXPECT_TRUE(WildcardMatchString(std::string("Readme.TXT"), std::string("readme.*")));
  EXPECT_FALSE(WildcardMatch(nullptr, "*"));
}

TEST(Wildcard, ManyStarsStayFast) {
  // Backtracking recursion would take exponential time here; the match must be immediate.
  const std::string text(200, 'a');
  EXPECT_FALSE(WildcardMatchString(text, "*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b"));
  EXPECT_TRUE(WildcardMatchString(text + "b", "*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b"));
}

}  // namespace
