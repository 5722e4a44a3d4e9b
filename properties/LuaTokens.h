#pragma once
// A small Lua 5.1 tokenizer for the tools that rewrite scripts: it tells names (dotted names
// such as "Page.Jump" come as one token), strings of both quote kinds, long strings, comments
// and punctuation apart, with their byte ranges, so that a rewrite never lands inside a
// comment or another string. Unterminated strings and comments run to the end of their line
// or of the text, as Lua would refuse them anyway.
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
  // String: the characters between the quotes, escapes left as written.
  std::string_view Inner(std::string_view text) const {
    return kind == LuaTokenKind::String && length >= 2 ? text.substr(offset + 1, length - 2)
                                                       : std::string_view();
  }
};

std::vector<SLuaToken> TokenizeLua(std::string_view text);
