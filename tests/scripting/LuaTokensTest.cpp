// The script tokenizer against Lua 5.1's own lexical rules: each row is a text and the tokens
// Lua reads in it (an unfinished string, which Lua refuses, stops at its line's end).
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "scripting/LuaTokens.h"

namespace {

// Each token as its kind's letter and its text: N name, S string, L long string, C comment,
// D number, Y symbol; an unclosed string or long comment gets a "~".
std::vector<std::string> Tokens(const std::string& text) {
  std::vector<std::string> out;
  for (const SLuaToken& t : TokenizeLua(text)) {
    std::string s(1, std::string_view("NSLCDY")[static_cast<std::size_t>(t.kind)]);
    if (!t.closed && t.kind != LuaTokenKind::Comment) s += '~';
    out.push_back(s + " " + text.substr(t.offset, t.length));
  }
  return out;
}

TEST(LuaTokens, StringsCommentsAndDottedNames) {
  EXPECT_EQ(Tokens("a.b('x\\'y', \"z\") --[==[ c ]] ]==] [[s]] -- end"),
            (std::vector<std::string>{"N a.b", "Y (", "S 'x\\'y'", "Y ,", "S \"z\"", "Y )",
                                      "C --[==[ c ]] ]==]", "L [[s]]", "C -- end"}));
}

TEST(LuaTokens, LineBreaksAreCrLfCrLfAndLfCr) {
  using V = std::vector<std::string>;
  const struct {
    const char* name;
    std::string text;
    V tokens;
  } cases[] = {
      {"comment ends at LF", "-- c\nx", {"C -- c", "N x"}},
      {"comment ends at a lone CR", "-- c\rx", {"C -- c", "N x"}},
      {"comment ends at CR LF", "-- c\r\nx", {"C -- c", "N x"}},
      {"escaped LF", "\"a\\\nb\" x", {"S \"a\\\nb\"", "N x"}},
      {"escaped CR LF", "\"a\\\r\nb\" x", {"S \"a\\\r\nb\"", "N x"}},
      {"escaped LF CR", "'a\\\n\rb' x", {"S 'a\\\n\rb'", "N x"}},
      {"escaped lone CR", "\"a\\\rb\" x", {"S \"a\\\rb\"", "N x"}},
      // CR CR is two line breaks: the second one is outside the escape and ends the string.
      {"escaped CR then CR", "\"a\\\r\rb\"", {"S~ \"a\\\r", "N b", "S~ \""}},
      {"unfinished at CR", "\"a\rb", {"S~ \"a", "N b"}},
      {"unfinished at LF", "'a\nb'", {"S~ 'a", "N b", "S~ '"}},
      {"long string spans lines", "[[a\r\nb\rc]] x", {"L [[a\r\nb\rc]]", "N x"}},
      {"long comment spans lines", "--[[a\rb]] x", {"C --[[a\rb]]", "N x"}},
      {"long comment never closed", "--[=[ a ]]", {"C --[=[ a ]]"}},
      {"backslash at the end", "\"a\\", {"S~ \"a\\"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Tokens(c.text), c.tokens) << c.name;
}

TEST(LuaTokens, NumbersTakeOneSignedExponent) {
  using V = std::vector<std::string>;
  const struct {
    std::string text;
    V tokens;
  } cases[] = {
      {"1e-5", {"D 1e-5"}},
      {"2E+10", {"D 2E+10"}},
      {"3.5e2", {"D 3.5e2"}},
      {".5e-3", {"D .5e-3"}},
      {"0x1F", {"D 0x1F"}},
      {"0x1e-5", {"D 0x1e", "Y -", "D 5"}},  // no exponent in a hexadecimal number
      {"1e5-2", {"D 1e5", "Y -", "D 2"}},
      {"x-1", {"N x", "Y -", "D 1"}},
      {"a..b", {"N a", "Y ..", "N b"}},
      {"1 ..2", {"D 1", "Y ..", "D 2"}},
      {"f(...)", {"N f", "Y (", "Y ...", "Y )"}},
      {"t.x", {"N t.x"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
}

}  // namespace
