#include <gtest/gtest.h>

#include <set>

#include "scripting/ActionCallParser.h"
#include "scripting/ZUBAction.h"

namespace kwtest {
namespace {

ActionNameTest Known() {
  static const std::set<std::string, std::less<>> names{"Dialog.Message", "Page.Jump",
                                                        "String.Upper", "Application.Exit"};
  return [](std::string_view n) { return names.count(n) != 0; };
}

// The caret is where "|" stands; it is taken out of the line.
std::pair<std::string, int> At(std::string marked) {
  const std::size_t bar = marked.find('|');
  marked.erase(bar, 1);
  return {marked, static_cast<int>(bar)};
}

TEST(ActionCallParser, FindsTheCallUnderTheCaret) {
  struct Case {
    const char* line;
    const char* name;
    int start, end;
  } cases[] = {
      // The caret anywhere in the name, the closing ")" as the end.
      {"|Dialog.Message(\"a\", \"b\")", "Dialog.Message", 0, 23},
      {"  Dia|log.Message(\"a\", \"b\")", "Dialog.Message", 2, 25},
      {"Dialog.Mess|age (\"a\")", "Dialog.Message", 0, 19},
      {"Dialog.Message|(\"a\")", "Dialog.Message", 0, 18},
      // Inside the parentheses; the innermost known call wins.
      {"Dialog.Message(\"T\", |String.Upper(x))", "String.Upper", 20, 34},
      {"Dialog.Message(\"T\", String.Upper(|x))", "String.Upper", 20, 34},
      {"Dialog.Message(\"T\", String.Upper(x)|)", "Dialog.Message", 0, 35},
      {"Dialog.Message(\"T\", String.Upper(x), |y)", "Dialog.Message", 0, 38},
      {"Dialog.Message(\"T\", foo(|x))", "Dialog.Message", 0, 26},
      // A ")" in a string of either kind does not close the call.
      {"Page.Jump(\"a)b\", '|)')", "Page.Jump", 0, 20},
      // Unclosed on the line: found, without an end.
      {"Page.Jump(\"Ma|in\",", "Page.Jump", 0, -1},
      // Not calls: misspelled, in a string, in a comment, before the call, after it.
      {"Dialog.Mesage(\"|a\")", "", -1, -1},
      {"x = \"Page.Ju|mp(1)\"", "", -1, -1},
      {"x = 1 -- Page.Ju|mp(1)", "", -1, -1},
      {"x = 1 --[[ Page.Jump(|1) ]] y = 2", "", -1, -1},
      {"a|  = Page.Jump(\"x\")", "", -1, -1},
      {"Page.Jump(\"x\") |b()", "", -1, -1},
  };
  for (const Case& c : cases) {
    const auto [line, caret] = At(c.line);
    const SActionCallSpan span = FindActionCallAt(line, caret, Known());
    EXPECT_EQ(span.name, c.name) << c.line;
    EXPECT_EQ(span.start, c.start) << c.line;
    EXPECT_EQ(span.end, c.end) << c.line;
    EXPECT_EQ(ActionNameAt(line, caret, Known()), c.name) << c.line;
  }
}

TEST(ActionCallParser, ParsesTargetAndArgumentsIntoTheRecord) {
  struct Case {
    const char* line;
    const char* text;
    int start;
    std::vector<std::string> arguments;
    std::vector<std::string> variables;
  } cases[] = {
      {"  Page.|Jump(\"Main\");", "Page.Jump(\"Main\")", 2, {"\"Main\""}, {}},
      {"result = Dialog.Me|ssage(\"T\", \"x\")", "result = Dialog.Message(\"T\", \"x\")", 0,
       {"\"T\"", "\"x\""}, {"result"}},
      {"local t[1].v=Dialog.Message(|a)", "t[1].v=Dialog.Message(a)", 6, {"a"}, {"t[1].v"}},
      // A comparison is no assignment.
      {"if x == Dialog.Mes|sage(a) then", "Dialog.Message(a)", 8, {"a"}, {}},
      // Quoted commas, nested calls, tables and Lua escapes stay within their argument.
      {"Dialog.Message(\"a, b\", 'c\\', d', |x)", nullptr, 0, {"\"a, b\"", "'c\\', d'", "x"}, {}},
      {"Dialog.Message(String.Upper(x, y), |z)", nullptr, 0, {"String.Upper(x, y)", "z"}, {}},
      {"Dialog.Message(|{1, 2}, t[f(1, 2)])", nullptr, 0, {"{1, 2}", "t[f(1, 2)]"}, {}},
      // Empty parentheses: no argument; an empty place keeps its position.
      {"Application.Exit(|)", nullptr, 0, {}, {}},
      {"Dialog.Message( |, b)", nullptr, 0, {"", "b"}, {}},
  };
  for (const Case& c : cases) {
    const auto [line, caret] = At(c.line);
    CZUBAction record;
    SParsedActionCall call;
    ASSERT_TRUE(ParseActionCallAt(line, caret, Known(), &record, call)) << c.line;
    if (c.text) { EXPECT_EQ(call.text, c.text) << c.line; }
    EXPECT_EQ(call.start, c.start) << c.line;
    EXPECT_EQ(call.end, call.start + static_cast<int>(call.text.size())) << c.line;
    EXPECT_EQ(record.Arguments, c.arguments) << c.line;
    EXPECT_EQ(record.ReturnVariables, c.variables) << c.line;
  }
}

TEST(ActionCallParser, UnclosedCallIsNotParsed) {
  const auto [line, caret] = At("Page.Jump(\"Ma|in\",");
  CZUBAction record;
  SParsedActionCall call;
  EXPECT_FALSE(ParseActionCallAt(line, caret, Known(), &record, call));
  EXPECT_EQ(record.Name, "-- None --");
  EXPECT_TRUE(record.Arguments.empty());
}

}  // namespace
}  // namespace kwtest
