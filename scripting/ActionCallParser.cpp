/*
 * Finds an action's call around a caret in one line of Lua and cuts it into name, assignment
 * target and arguments. ClassifyLine first marks the bytes as code, string or comment; SLine then
 * walks names and parentheses over code bytes, so quoted commas and brackets cannot mislead it.
 * FindActionCallAt locates the call, and ParseActionCallAt widens it to the left by a target and
 * hands the text from the name on to SplitCallArguments. Nothing is kept between calls: the text
 * is classified again where it is needed.
 */
#include "scripting/ActionCallParser.h"

#include <cctype>

#include "scripting/ActionLibrary.h"
#include "scripting/ZUBAction.h"

namespace {

// What each byte of the line is: script, or inside a string or a comment (delimiters included).
enum class ByteKind : char { Code, String, Comment };

// "[[", "[=[", ... at i: the number of "=" of the opening, or -1.
int LongBracketLevel(std::string_view s, std::size_t i) {
  // At "[=[" j stops on the second bracket, two past i, which gives level 1; "[[" gives 0, and a
  // plain index such as "[1]" gives -1.
  if (i >= s.size() || s[i] != '[') return -1;
  std::size_t j = i + 1;
  while (j < s.size() && s[j] == '=') ++j;
  return j < s.size() && s[j] == '[' ? static_cast<int>(j - i - 1) : -1;
}

// The end (one past) of the long bracket opened at i with that level, or the line's length.
std::size_t LongBracketEnd(std::string_view s, std::size_t i, int level) {
  const std::string close = "]" + std::string(static_cast<std::size_t>(level), '=') + "]";
  // The search starts past the opening's level + 2 bytes. A closing bracket of another level does
  // not match, so "[=[ a ]] b ]=]" runs to the last one.
  const std::size_t at = s.find(close, i + static_cast<std::size_t>(level) + 2);
  return at == std::string_view::npos ? s.size() : at + close.size();
}

std::vector<ByteKind> ClassifyLine(std::string_view s) {
  std::vector<ByteKind> kinds(s.size(), ByteKind::Code);
  std::size_t i = 0;
  auto mark = [&](std::size_t from, std::size_t to, ByteKind kind) {
    for (std::size_t k = from; k < to && k < s.size(); ++k) kinds[k] = kind;
  };
  while (i < s.size()) {
    const char c = s[i];
    if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
      // A long bracket right after the dashes makes a comment that can end within the line; any
      // other comment takes the rest of it.
      const int level = LongBracketLevel(s, i + 2);
      const std::size_t end = level >= 0 ? LongBracketEnd(s, i + 2, level) : s.size();
      mark(i, end, ByteKind::Comment);
      i = end;
    } else if (c == '"' || c == '\'') {
      // A backslash skips the byte after it, so an escaped quote does not end the string. The skip
      // may carry j past the end, which then counts as an unclosed string reaching to the line's
      // end.
      std::size_t j = i + 1;
      while (j < s.size() && s[j] != c) j += s[j] == '\\' ? 2 : 1;
      const std::size_t end = j < s.size() ? j + 1 : s.size();
      mark(i, end, ByteKind::String);
      i = end;
    } else if (const int level = LongBracketLevel(s, i); level >= 0) {
      const std::size_t end = LongBracketEnd(s, i, level);
      mark(i, end, ByteKind::String);
      i = end;
    } else {
      ++i;
    }
  }
  return kinds;
}

bool IsNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
}

bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }

// The script of one line with its byte kinds.
struct SLine {
  // A view, not a copy: the text must outlive the SLine.
  std::string_view text;
  std::vector<ByteKind> kinds;
  // False past the end too, which lets callers test a position before they index it.
  bool IsCode(std::size_t i) const { return i < text.size() && kinds[i] == ByteKind::Code; }

  // The dotted name [start, end) that holds position i (or ends right at i), or false.
  bool NameAround(std::size_t i, std::size_t& start, std::size_t& end) const {
    std::size_t p = i;
    // The caret stands between bytes, so right after a name's last character it is on the byte
    // behind the name; the name is then looked for one to the left.
    if (!(IsCode(p) && IsNameChar(text[p]))) {
      if (p == 0 || !(IsCode(p - 1) && IsNameChar(text[p - 1]))) return false;
      --p;
    }
    start = p;
    while (start > 0 && IsCode(start - 1) && IsNameChar(text[start - 1])) --start;
    end = p;
    while (IsCode(end) && IsNameChar(text[end])) ++end;
    // Digits and dots before the first letter belong to a number, not to the name.
    while (start < end && !IsNameStart(text[start])) ++start;
    return start < end;
  }

  // The name that ends right before position p, blanks between them allowed.
  bool NameBefore(std::size_t p, std::size_t& start, std::size_t& end) const {
    while (p > 0 && IsCode(p - 1) && (text[p - 1] == ' ' || text[p - 1] == '\t')) --p;
    if (p == 0 || !(IsCode(p - 1) && IsNameChar(text[p - 1]))) return false;
    return NameAround(p - 1, start, end) && end == p;
  }

  // The ")" that closes the "(" at p, or npos.
  std::size_t MatchingParen(std::size_t p) const {
    int depth = 0;
    // The "(" at p itself raises the depth to 1, so the first return to 0 is its partner.
    for (std::size_t i = p; i < text.size(); ++i) {
      if (!IsCode(i)) continue;
      if (text[i] == '(') ++depth;
      if (text[i] == ')' && --depth == 0) return i;
    }
    return std::string_view::npos;
  }

  // The first "(" after the name's end, blanks between them allowed, or npos.
  std::size_t OpeningAfter(std::size_t end) const {
    while (IsCode(end) && (text[end] == ' ' || text[end] == '\t')) ++end;
    return IsCode(end) && text[end] == '(' ? end : std::string_view::npos;
  }
};

SLine MakeLine(std::string_view text) { return {text, ClassifyLine(text)}; }

std::string Trim(std::string_view s) {
  std::size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
  return std::string(s.substr(a, b - a));
}

}  // namespace

ActionNameTest ActionNamesOf(const CActionLibrary* library) {
  // The test keeps the bare pointer and searches the templates anew each time: the library must
  // outlive it, and reloaded templates are seen at once.
  return [library](std::string_view name) {
    if (!library) return false;
    for (const auto& t : library->GetTemplates())
      if (t->ListedInEditor && t->Name == name) return true;
    return false;
  };
}

SActionCallSpan FindActionCallAt(std::string_view text, int caret, const ActionNameTest& isAction) {
  SActionCallSpan span;
  if (!isAction || caret < 0 || static_cast<std::size_t>(caret) > text.size()) return span;
  const SLine line = MakeLine(text);
  const std::size_t c = static_cast<std::size_t>(caret);
  auto closing = [&](std::size_t open) {
    const std::size_t close = line.MatchingParen(open);
    return close == std::string_view::npos ? -1 : static_cast<int>(close);
  };

  // The caret in the name.
  std::size_t start = 0, end = 0;
  // NameAround drops leading digits, so the name may begin after the caret: in "12Foo" a caret at
  // 0 gets a name starting at 2, which start <= c refuses.
  if (line.NameAround(c, start, end) && start <= c &&
      isAction(text.substr(start, end - start))) {
    span.name = std::string(text.substr(start, end - start));
    span.start = static_cast<int>(start);
    const std::size_t open = line.OpeningAfter(end);
    span.end = open == std::string_view::npos ? -1 : closing(open);
    return span;
  }
  // The caret inside the parentheses: the innermost call around it.
  for (std::size_t p = text.size(); p-- > 0;) {
    // Going from right to left meets the innermost opening first. In "Foo(Bar(1), 2)" with the
    // caret at 11, Bar's call closes at 9 and is passed over, so Foo's "(" at 3 wins. An unclosed
    // call still counts, with an end of -1.
    if (!line.IsCode(p) || text[p] != '(' || p > c) continue;
    if (!line.NameBefore(p, start, end) || !isAction(text.substr(start, end - start))) continue;
    const int close = closing(p);
    if (close >= 0 && static_cast<std::size_t>(close) < c) continue;
    span.name = std::string(text.substr(start, end - start));
    span.start = static_cast<int>(start);
    span.end = close;
    return span;
  }
  return span;
}

std::string ActionNameAt(std::string_view line, int caret, const ActionNameTest& isAction) {
  return FindActionCallAt(line, caret, isAction).name;
}

bool ParseActionCallAt(std::string_view text, int caret, const ActionNameTest& isAction,
                       CZUBAction* record, SParsedActionCall& call) {
  const SActionCallSpan span = FindActionCallAt(text, caret, isAction);
  if (span.name.empty() || span.end < 0) return false;
  const SLine line = MakeLine(text);

  // The assignment target: "name = Action(...)", not "a == Action(...)".
  std::size_t start = static_cast<std::size_t>(span.start);
  std::string target;
  std::size_t p = start;
  while (p > 0 && (text[p - 1] == ' ' || text[p - 1] == '\t')) --p;
  // In "result = Foo(1)" p - 1 is 7, the "=", and q becomes 6, just past "result". For "==" the
  // byte before is another "=", which fails the test of last and leaves no target.
  if (p > 0 && line.IsCode(p - 1) && text[p - 1] == '=') {
    std::size_t q = p - 1;
    while (q > 0 && (text[q - 1] == ' ' || text[q - 1] == '\t')) --q;
    auto inTarget = [&](char ch) {
      return std::isalnum(static_cast<unsigned char>(ch)) || ch == '.' || ch == '[' || ch == ']' ||
             ch == '_';
    };
    const char last = q > 0 ? text[q - 1] : '\0';
    if (q > 0 && line.IsCode(q - 1) &&
        (std::isalnum(static_cast<unsigned char>(last)) || last == ']' || last == '_')) {
      // The walk stops at a blank, so of "local x = Foo()" only "x" becomes the target and the
      // start of the call.
      std::size_t t = q;
      while (t > 0 && line.IsCode(t - 1) && inTarget(text[t - 1])) --t;
      while (t < q && !IsNameStart(text[t])) ++t;
      if (t < q) {
        target = std::string(text.substr(t, q - t));
        start = t;
      }
    }
  }

  const std::size_t end = static_cast<std::size_t>(span.end) + 1;
  call.name = span.name;
  call.start = static_cast<int>(start);
  call.end = static_cast<int>(end);
  call.text = std::string(text.substr(start, end - start));
  if (record) {
    // The lists are added to, not cleared: variables and arguments the record already holds stay
    // in front.
    record->Name = span.name;
    if (!target.empty()) record->ReturnVariables.push_back(target);
    const std::size_t nameAt = static_cast<std::size_t>(span.start);
    for (std::string& a : SplitCallArguments(text.substr(nameAt, end - nameAt)))
      record->Arguments.push_back(std::move(a));
  }
  return true;
}

std::vector<std::string> SplitCallArguments(std::string_view callText) {
  const SLine line = MakeLine(callText);
  std::size_t open = 0;
  while (open < callText.size() && !(line.IsCode(open) && callText[open] == '(')) ++open;
  std::vector<std::string> arguments;
  if (open >= callText.size()) return arguments;

  int depth = 0;  // parentheses, braces and brackets inside the call
  std::size_t from = open + 1;
  for (std::size_t i = open + 1; i < callText.size(); ++i) {
    if (!line.IsCode(i)) continue;
    const char ch = callText[i];
    // The three kinds share one depth. In "Foo({1, 2}, 3)" the first comma is at depth 1 and does
    // not split, the second is at 0 and does.
    if (ch == '(' || ch == '{' || ch == '[') {
      ++depth;
    } else if ((ch == ')' || ch == '}' || ch == ']') && depth > 0) {
      --depth;
    } else if (ch == ')' || (ch == ',' && depth == 0)) {
      const std::string argument = Trim(callText.substr(from, i - from));
      // "Foo()" holds no argument; "Foo(a, )" keeps the empty place.
      if (ch == ',' || !argument.empty() || !arguments.empty()) arguments.push_back(argument);
      if (ch == ')') return arguments;
      from = i + 1;
    }
  }
  // An unclosed call: what is left is its last argument.
  const std::string rest = Trim(callText.substr(from));
  // "Foo(a, b" ends here with two arguments, while "Foo(" alone gives none.
  if (!rest.empty() || !arguments.empty()) arguments.push_back(rest);
  return arguments;
}
