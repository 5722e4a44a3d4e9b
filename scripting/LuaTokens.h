#pragma once
// A small Lua 5.1 tokenizer for the tools that read or rewrite scripts (the script reference
// renamer, code completion): it tells names (dotted names such as "Page.Jump" come as one
// token), strings of both quote kinds, long strings, comments, numbers and punctuation apart,
// with their byte ranges, so that a rewrite never lands inside a comment or another string.
// Its rules are Lua's own: CR, LF, CR LF and LF CR are each one line break; a backslash before
// a line break continues a string; a number takes one signed exponent ("1e-5"). An unterminated
// string stops at its line's end, and an unterminated long string or comment at the text's end,
// as Lua would refuse them anyway.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

enum class LuaTokenKind { Name, String, LongString, Comment, Number, Symbol };

struct SLuaToken {
  LuaTokenKind kind;
  std::size_t offset;  // into the text
  std::size_t length;
  char quote = 0;  // String: '"' or '\''
  // A string or long comment whose closing delimiter was found (a line comment has none).
  bool closed = true;
  // String: the characters between the quotes, escapes left as written.
  std::string_view Inner(std::string_view text) const {
    return kind == LuaTokenKind::String && closed && length >= 2
               ? text.substr(offset + 1, length - 2)
               : std::string_view();
  }
  std::size_t End() const { return offset + length; }
};

// The length of the line break at i: 2 for CR LF and LF CR, 1 for a lone CR or LF, else 0.
std::size_t LuaLineBreakLength(std::string_view text, std::size_t i);

// A comment or string (short or long) that starts at i: true and its token; false when
// something else starts there.
bool ScanLuaCommentOrString(std::string_view text, std::size_t i, SLuaToken& token);

// The end (one past) of the number that starts at i (a digit, or "." before a digit): digits and
// dots, an exponent mark with its optional sign, then letters, digits and "_", as Lua reads one.
std::size_t LuaNumberEnd(std::string_view text, std::size_t i);

std::vector<SLuaToken> TokenizeLua(std::string_view text);
