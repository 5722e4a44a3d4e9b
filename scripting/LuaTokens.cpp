/*
 * Cuts Lua text into tokens that record their kind and byte range. TokenizeLua walks the text once
 * and at each position tries white space, then comments and strings, then names and numbers, and
 * takes what is left as symbols. ScanLuaCommentOrString, LuaNumberEnd and LuaLineBreakLength keep
 * no state, so they can also be used alone at a known position.
 */
#include "scripting/LuaTokens.h"

#include <algorithm>
#include <cctype>

namespace {

bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLineBreak(char c) { return c == '\n' || c == '\r'; }

// The level of a long bracket "[[", "[=[" ... starting at i; -1 when there is none.
int LongBracketLevel(std::string_view text, std::size_t i) {
  // "[==[" has its second "[" three places on, which gives level 2; "[=" without a second "["
  // gives -1 and is an ordinary symbol.
  if (i >= text.size() || text[i] != '[') return -1;
  std::size_t j = i + 1;
  while (j < text.size() && text[j] == '=') ++j;
  return j < text.size() && text[j] == '[' ? static_cast<int>(j - i - 1) : -1;
}

// The end (one past) of the long bracket opened at i with that level, or the text's end.
std::size_t LongBracketEnd(std::string_view text, std::size_t i, int level, bool& closed) {
  const std::string close = "]" + std::string(static_cast<std::size_t>(level), '=') + "]";
  // The search starts behind the opening bracket, which is level + 2 characters long. The closing
  // one must have the same level, so "]]" inside "[=[" is plain content.
  const std::size_t found = text.find(close, i + static_cast<std::size_t>(level) + 2);
  closed = found != std::string_view::npos;
  return closed ? found + close.size() : text.size();
}

}  // namespace

// Two different break characters form one break, two equal ones do not: "\r\n" gives 2, while
// "\n\n" gives 1 for the first of two breaks.
std::size_t LuaLineBreakLength(std::string_view text, std::size_t i) {
  if (i >= text.size() || !IsLineBreak(text[i])) return 0;
  return i + 1 < text.size() && IsLineBreak(text[i + 1]) && text[i + 1] != text[i] ? 2 : 1;
}

bool ScanLuaCommentOrString(std::string_view text, std::size_t i, SLuaToken& token) {
  const std::size_t n = text.size();
  if (i >= n) return false;
  const char c = text[i];
  bool closed = true;
  std::size_t end;
  if (c == '-' && i + 1 < n && text[i + 1] == '-') {
    // "--[[" and "--[=[" open a long comment; "--[=" followed by something else has level -1 and
    // is a line comment.
    if (const int level = LongBracketLevel(text, i + 2); level >= 0) {
      end = LongBracketEnd(text, i + 2, level, closed);
    } else {
      end = i + 2;
      while (end < n && !IsLineBreak(text[end])) ++end;
      closed = false;
    }
    token = {LuaTokenKind::Comment, i, end - i, 0, closed};
    return true;
  }
  if (c == '"' || c == '\'') {
    std::size_t j = i + 1;
    closed = false;
    while (j < n) {
      const char d = text[j];
      if (d == c) {
        closed = true;
        ++j;
        break;
      }
      if (IsLineBreak(d)) break;  // unfinished: the line break is not the string's
      if (d == '\\' && j + 1 < n) {
        // An escaped line break, of whichever form, continues the string on the next line.
        const std::size_t lineBreak = LuaLineBreakLength(text, j + 1);
        // Steps over the backslash and what it escapes, so an escaped quote does not end the
        // string: 2 characters for \" and 3 for a backslash before CR LF.
        j += 1 + (lineBreak ? lineBreak : 1);
        continue;
      }
      ++j;
    }
    token = {LuaTokenKind::String, i, std::min(j, n) - i, c, closed};
    return true;
  }
  if (const int level = LongBracketLevel(text, i); level >= 0) {
    end = LongBracketEnd(text, i, level, closed);
    token = {LuaTokenKind::LongString, i, end - i, 0, closed};
    return true;
  }
  return false;
}

std::size_t LuaNumberEnd(std::string_view text, std::size_t i) {
  const std::size_t n = text.size();
  // In "1e-5" this loop takes "1", the next step "e-" and the last loop "5". "0x1F" stops here
  // after "0", has no exponent mark, and the last loop takes "x1F".
  std::size_t j = i;
  while (j < n && (IsDigit(text[j]) || text[j] == '.')) ++j;
  if (j < n && (text[j] == 'e' || text[j] == 'E')) {
    ++j;
    if (j < n && (text[j] == '+' || text[j] == '-')) ++j;
  }
  while (j < n && IsNameChar(text[j])) ++j;
  return j;
}

std::vector<SLuaToken> TokenizeLua(std::string_view text) {
  std::vector<SLuaToken> tokens;
  std::size_t i = 0;
  const std::size_t n = text.size();
  // Stores the token and moves i to its end. The other branches move i forward as well, which is
  // what ends the main loop.
  auto add = [&](LuaTokenKind kind, std::size_t start, std::size_t end) {
    tokens.push_back({kind, start, end - start});
    i = end;
  };
  while (i < n) {
    const char c = text[i];
    SLuaToken token;
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (ScanLuaCommentOrString(text, i, token)) {
      tokens.push_back(token);
      i = token.End();
    } else if (IsNameStart(c)) {
      // Dotted names are one token: "Page.Jump", "tbl.x.y".
      std::size_t j = i;
      while (true) {
        while (j < n && IsNameChar(text[j])) ++j;
        // A dot joins two names only when a name can start behind it: "a.b" is one token, while
        // "a..b" gives "a", ".." and "b".
        if (j + 1 < n && text[j] == '.' && IsNameStart(text[j + 1])) {
          ++j;
          continue;
        }
        break;
      }
      add(LuaTokenKind::Name, i, j);
    } else if (IsDigit(c) || (c == '.' && i + 1 < n && IsDigit(text[i + 1]))) {
      add(LuaTokenKind::Number, i, LuaNumberEnd(text, i));
    } else if (c == '.' && i + 1 < n && text[i + 1] == '.') {
      // ".." and "..." are operators of their own, not a field access.
      add(LuaTokenKind::Symbol, i, i + 2 < n && text[i + 2] == '.' ? i + 3 : i + 2);
    } else {
      // Other operators come one character at a time, so "==" is two tokens.
      add(LuaTokenKind::Symbol, i, i + 1);
    }
  }
  return tokens;
}
