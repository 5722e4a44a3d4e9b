/*
 * Cuts Lua text into tokens in one pass from left to right. Whitespace between tokens yields
 * nothing, and a character that no other branch takes becomes a Symbol of its own. The order of
 * the tests matters: a comment must be tried before its dashes, and a long bracket before a lone
 * "[", could pass as symbols.
 */
#include "properties/LuaTokens.h"

#include <algorithm>
#include <cctype>

namespace {

bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The level of a long bracket "[[", "[=[" ... starting at i; -1 when there is none.
int LongBracketLevel(std::string_view text, std::size_t i) {
  if (i >= text.size() || text[i] != '[') return -1;
  std::size_t j = i + 1;
  while (j < text.size() && text[j] == '=') ++j;
  // "[==[" gives 2. "[=x" gives -1, and its "[" then becomes a Symbol.
  return j < text.size() && text[j] == '[' ? static_cast<int>(j - i - 1) : -1;
}

// The end (one past) of the long bracket opened at i with that level.
std::size_t LongBracketEnd(std::string_view text, std::size_t i, int level) {
  // Level 1 closes only with "]=]". The search starts behind the opening bracket, which is level +
  // 2 characters long.
  const std::string close = "]" + std::string(static_cast<std::size_t>(level), '=') + "]";
  const std::size_t found = text.find(close, i + static_cast<std::size_t>(level) + 2);
  return found == std::string_view::npos ? text.size() : found + close.size();
}

}  // namespace

std::vector<SLuaToken> TokenizeLua(std::string_view text) {
  std::vector<SLuaToken> tokens;
  std::size_t i = 0;
  const std::size_t n = text.size();
  auto add = [&](LuaTokenKind kind, std::size_t start, std::size_t end, char quote = 0) {
    tokens.push_back({kind, start, end - start, quote});
    // Moves the main loop on, so each branch must pass an end beyond its start.
    i = end;
  };
  while (i < n) {
    const char c = text[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '-' && i + 1 < n && text[i + 1] == '-') {
      const int level = LongBracketLevel(text, i + 2);
      std::size_t end;
      if (level >= 0) {
        end = LongBracketEnd(text, i + 2, level);
      } else {
        // A line comment stops before the newline, which is then skipped as whitespace.
        end = text.find('\n', i);
        if (end == std::string_view::npos) end = n;
      }
      add(LuaTokenKind::Comment, i, end);
    } else if (c == '"' || c == '\'') {
      // A backslash steps over two characters, so an escaped quote does not end the string. As the
      // text's last character it takes j to n + 1, hence the min below.
      std::size_t j = i + 1;
      while (j < n && text[j] != c && text[j] != '\n') j += text[j] == '\\' ? 2 : 1;
      add(LuaTokenKind::String, i, j < n && text[j] == c ? j + 1 : std::min(j, n), c);
    } else if (LongBracketLevel(text, i) >= 0) {
      add(LuaTokenKind::LongString, i, LongBracketEnd(text, i, LongBracketLevel(text, i)));
    } else if (IsNameStart(c)) {
      // Dotted names are one token: "Page.Jump", "tbl.x.y".
      std::size_t j = i;
      while (true) {
        while (j < n && IsNameChar(text[j])) ++j;
        // A dot joins only when a name follows: "a..b" gives a name, two symbols and a name.
        if (j + 1 < n && text[j] == '.' && IsNameStart(text[j + 1])) {
          ++j;
          continue;
        }
        break;
      }
      add(LuaTokenKind::Name, i, j);
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      // Letters and dots are taken too, so 0xFF and 1.5e3 stay whole.
      std::size_t j = i;
      while (j < n && (IsNameChar(text[j]) || text[j] == '.')) ++j;
      add(LuaTokenKind::Number, i, j);
    } else {
      add(LuaTokenKind::Symbol, i, i + 1);
    }
  }
  return tokens;
}
