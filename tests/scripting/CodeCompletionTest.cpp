// The completion lists, the member list, the hints and the argument the caret is on, without the
// control.
#include <gtest/gtest.h>

#include "scripting/CodeCompletion.h"

namespace {

void AddAction(CCodeCompletion& c, const std::string& name,
               std::vector<std::pair<std::string, std::string>> args = {},
               const std::string& ret = "", int listed = 1) {
  CActionTemplate t;
  t.Name = name;
  t.ReturnValueType = ret;
  t.ListedInEditor = listed;
  for (auto& [type, argName] : args) {
    auto arg = std::make_unique<CActionArgument>();
    arg->Type = type;
    arg->Name = argName;
    t.Arguments.push_back(std::move(arg));
  }
  c.AddTemplate(t);
}

// A small library shaped like the installed one.
CCodeCompletion Words() {
  CCodeCompletion c;
  AddAction(c, "Page.Jump", {{"string", "PageName"}});
  AddAction(c, "Page.Navigate", {{"number", "Where"}});
  AddAction(c, "Page.GetName", {}, "string");
  AddAction(c, "Dialog.Message",
            {{"string", "Title"}, {"string", "Text"}, {"number", "Type"}}, "number");
  AddAction(c, "Dialog.Input", {{"string", "Title"}}, "string");
  AddAction(c, "Dialog.Secret", {}, "", 0);  // not listed: never offered
  AddAction(c, "Application.Exit");
  c.AddConstant("MB_OK", "MB_OK=0");
  c.AddConstant("MB_OKCANCEL", "MB_OKCANCEL=1");
  c.AddGlobalVariable("_SourceFolder", "_SourceFolder=The folder the program runs from");
  c.AddGlobalVariable("_CommandLine", "_CommandLine");
  c.BuildWordLists();
  return c;
}

TEST(CodeCompletion, WordListsHoldGlobalsConstantsThenListedActions) {
  const CCodeCompletion c = Words();
  EXPECT_EQ(c.AllWords(),
            (std::vector<std::string>{"_SourceFolder", "_CommandLine", "MB_OK", "MB_OKCANCEL",
                                      "Page.Jump", "Page.Navigate", "Page.GetName",
                                      "Dialog.Message", "Dialog.Input", "Application.Exit"}));
  EXPECT_EQ(c.ObjectPrefixes(), (std::vector<std::string>{"Page", "Dialog", "Application"}));
  // Rebuilding starts over rather than appending.
  CCodeCompletion again = Words();
  again.BuildWordLists();
  EXPECT_EQ(again.AllWords().size(), c.AllWords().size());
}

TEST(CodeCompletion, UniqueCompletionNeedsExactlyOneWordRegardlessOfCase) {
  const CCodeCompletion c = Words();
  const struct {
    const char* typed;
    const char* completion;
  } cases[] = {
      {"Dialo", "Dialog"},             // several Dialog actions, one prefix
      {"dialog.m", "Dialog.Message"},  // case ignored, the word's own case returned
      {"Page.J", "Page.Jump"},
      {"Page.", ""},   // three members
      {"MB_OK", ""},   // MB_OK and MB_OKCANCEL
      {"MB_OKC", "MB_OKCANCEL"},
      {"_S", "_SourceFolder"},
      {"_", ""},
      {"Appl", "Application.Exit"},  // the only word wins before the prefix list
      {"Dialog.S", ""},              // an unlisted action is not a word
      {"Zebra", ""},
      {"", ""},
  };
  for (const auto& k : cases) EXPECT_EQ(c.UniqueCompletion(k.typed), k.completion) << k.typed;
}

TEST(CodeCompletion, MemberListHoldsTheSortedRestOfEachListedName) {
  const CCodeCompletion c = Words();
  EXPECT_EQ(c.MemberList("Page."), (std::vector<std::string>{"GetName", "Jump", "Navigate"}));
  EXPECT_EQ(c.MemberList("Page"), c.MemberList("Page."));
  EXPECT_EQ(c.MemberList("Dialog."), (std::vector<std::string>{"Input", "Message"}));
  // Case-sensitive, a whole object name, and nothing for a non-object.
  EXPECT_TRUE(c.MemberList("page.").empty());
  EXPECT_TRUE(c.MemberList("Pag.").empty());
  EXPECT_TRUE(c.MemberList("MB_OK.").empty());
  EXPECT_TRUE(c.MemberList(".").empty());
  // Byte-wise order: upper case before lower case, duplicates kept.
  CCodeCompletion d;
  AddAction(d, "X.b");
  AddAction(d, "X.B");
  AddAction(d, "X.a");
  AddAction(d, "X.B");
  d.BuildWordLists();
  EXPECT_EQ(d.MemberList("X."), (std::vector<std::string>{"B", "B", "a", "b"}));
}

TEST(CodeCompletion, HintsOfListEntries) {
  const CCodeCompletion c = Words();
  EXPECT_EQ(c.EntryHint("Page.Jump", kImageAction), "Page.Jump(string PageName)");
  EXPECT_EQ(c.EntryHint("Message", kImageAction, "Dialog"),
            "number Dialog.Message(string Title, string Text, number Type)");
  EXPECT_EQ(c.EntryHint("Nothing", kImageAction), "");
  EXPECT_EQ(c.EntryHint("MB_OK", kImageConstant), "MB_OK=0");
  EXPECT_EQ(c.EntryHint("MB_OKCANCEL", kImageConstant), "MB_OKCANCEL=1");
  EXPECT_EQ(c.EntryHint("_SourceFolder", kImageGlobalVariable),
            "The folder the program runs from");
  EXPECT_EQ(c.EntryHint("_CommandLine", kImageGlobalVariable), "_CommandLine");
}

TEST(CodeCompletion, LongHintsAreCutTo125CharactersAndAnEllipsis) {
  const struct {
    size_t length;
    size_t shown;
    bool cut;
  } cases[] = {{0, 0, false}, {127, 127, false}, {128, 128, false}, {129, 128, true},
               {400, 128, true}};
  for (const auto& k : cases) {
    const std::string hint = TruncateHint(std::string(k.length, 'x'));
    EXPECT_EQ(hint.size(), k.shown) << k.length;
    EXPECT_EQ(hint.size() >= 3 && hint.substr(hint.size() - 3) == "...", k.cut) << k.length;
  }
  // A cut never splits a UTF-8 character.
  std::string text(124, 'x');
  for (int i = 0; i < 10; ++i) text += "\xC3\xA9";  // é
  const std::string hint = TruncateHint(text);
  EXPECT_EQ(hint, std::string(124, 'x') + "...");

  CCodeCompletion c;
  c.AddGlobalVariable("G", "G=" + std::string(200, 'h'));
  c.BuildWordLists();
  EXPECT_EQ(c.EntryHint("G", kImageGlobalVariable), std::string(125, 'h') + "...");
}

TEST(CodeCompletion, PrototypeRangeCoversOneArgument) {
  CActionTemplate t;
  t.Name = "Dialog.Message";
  t.ReturnValueType = "number";
  for (auto [type, name, def] : {std::tuple{"string", "Title", ""},
                                 std::tuple{"string", "Text", "\"a, b\""},
                                 std::tuple{"number", "Type", ""}}) {
    auto arg = std::make_unique<CActionArgument>();
    arg->Type = type;
    arg->Name = name;
    arg->Default = def;
    t.Arguments.push_back(std::move(arg));
  }
  const std::string proto = t.GetPrototype();
  const char* expected[] = {"string Title", "string Text = \"a, b\"", "number Type"};
  for (int i = 0; i < 3; ++i) {
    const STextRange r = PrototypeArgumentRange(t, i);
    EXPECT_EQ(proto.substr(r.start, r.end - r.start), expected[i]);
  }
  EXPECT_EQ(PrototypeArgumentRange(t, 3), STextRange{});
  EXPECT_EQ(PrototypeArgumentRange(t, -1), STextRange{});
}

TEST(CodeCompletion, IdentifiersTakeAtMostOneDotEachWay) {
  const struct {
    const char* line;
    size_t column;
    const char* around;
    const char* before;
  } cases[] = {
      {"Page.", 5, "Page.", "Page."},
      {"  Page.Jump(\"x\")", 9, "Page.Jump", "Page.Ju"},
      {"x = Dialog.Mes", 14, "Dialog.Mes", "Dialog.Mes"},
      {"a.b.c", 5, "b.c", "b.c"},
      {"t..Page", 7, "Page", "Page"},  // a concatenation is not part of the name
      {"9abc", 4, "abc", "abc"},       // a name starts at its first letter
      {"", 0, "", ""},
      {"x = ", 4, "", ""},
      {"Page.Jump", 99, "Page.Jump", "Page.Jump"},
  };
  for (const auto& k : cases) {
    const std::string_view line = k.line;
    const STextRange a = IdentifierAround(line, k.column);
    const STextRange b = IdentifierBefore(line, k.column);
    EXPECT_EQ(line.substr(a.start, a.end - a.start), k.around) << k.line;
    EXPECT_EQ(line.substr(b.start, b.end - b.start), k.before) << k.line;
  }
}

TEST(CodeCompletion, AidsStayQuietInCommentsAndStrings) {
  using C = ScriptContext;
  const struct {
    const char* text;  // the caret at the end
    C context;
  } cases[] = {
      {"Page.", C::Code},
      {"-- Page.", C::Comment},
      {"x = 1 -- Page.", C::Comment},
      {"--[[ a\r\nPage.", C::Comment},
      {"--[[ a ]] Page.", C::Code},
      {"--[==[ ]] still\r\nPage.", C::Comment},
      {"--[==[ ]==] Page.", C::Code},
      {"s = \"Page.", C::String},
      {"s = 'Page.", C::String},
      {"s = \"it's\" .. Page.", C::Code},
      {"s = \"a \\\" Page.", C::String},  // an escaped quote does not end it
      {"s = \"open\r\nPage.", C::Code},    // a short string ends with its line
      {"s = [[ Page.", C::String},
      {"s = [[ x ]] Page.", C::Code},
      {"t[1] = Page.", C::Code},
      {"x = 5 - -Page.", C::Code},
      // Just after a closing delimiter the caret is back in code; in an open one it is not.
      {"x = \"abc\"", C::Code},
      {"x = \"\"", C::Code},
      {"x = \"", C::String},
      {"x = ''", C::Code},
      {"--", C::Comment},
      {"--[[ x ]]", C::Code},
      {"--[[ x ]", C::Comment},
      {"[[ a ]]", C::Code},
      {"", C::Code},
      // Lua's line breaks: a lone CR ends a comment, and a backslash before CR LF, LF CR or a
      // lone CR continues the string on the next line.
      {"-- c\rPage.", C::Code},
      {"s = \"a\\\r\nPage.", C::String},
      {"s = 'a\\\n\rPage.", C::String},
      {"s = \"a\\\rPage.", C::String},
      {"s = \"a\rPage.", C::Code},
  };
  for (const auto& k : cases) EXPECT_EQ(ContextAtEnd(k.text), k.context) << k.text;
  // The control's Lua styles.
  for (int style : {1, 2, 3}) EXPECT_EQ(ContextFromLuaStyle(style), C::Comment);
  for (int style : {6, 7, 8, 12}) EXPECT_EQ(ContextFromLuaStyle(style), C::String);
  for (int style : {0, 5, 10, 11}) EXPECT_EQ(ContextFromLuaStyle(style), C::Code);
}

TEST(CodeCompletion, ArgumentIndexCountsOnlyTheCallsOwnCommas) {
  const struct {
    const char* args;  // from just after "(" to the caret
    int index;
  } cases[] = {
      {"", 0},
      {"\"Title\"", 0},
      {"\"Title\", ", 1},
      {"\"Title\", \"a, b\", ", 2},  // a comma in a string
      {"'a, b', ", 1},
      {"\"a \\\", b\", ", 1},  // an escaped quote keeps the string open
      {"[[a, b]], ", 1},
      {"x -- a, b\r\n, ", 1},  // commas in comments
      {"x --[[ , , ]], ", 1},
      {"String.Upper(a, b), ", 1},  // nested parentheses
      {"f(g(a, b), c), d, ", 2},
      {"f(a, ", 0},  // the caret inside a nested call: still the outer first argument
      {"{1, 2, 3}, t[a], ", 2},
      {"\"x\")", -1},  // the call is closed
      {"\"x\") .. f(", -1},
      {"\"x\",\r\n\t\"y\", ", 2},  // across lines
      {"\"a\\\r\n, b\", ", 1},      // a comma in a string continued over a line break
      {"x -- a\r, ", 1},             // a comment ended by a lone CR
      {"1e-5, ", 1},
  };
  for (const auto& k : cases) EXPECT_EQ(ArgumentIndex(k.args), k.index) << k.args;
}

TEST(CodeCompletion, OpenCallIsTheInnermostListedActionStillOpen) {
  const CCodeCompletion c = Words();
  const struct {
    const char* text;  // the caret at the end
    const char* name;
    int argument;
  } cases[] = {
      {"Page.Jump(", "Page.Jump", 0},
      {"Page.Jump (", "Page.Jump", 0},
      {"result = Dialog.Message(\"a\", ", "Dialog.Message", 1},
      {"Dialog.Message(\"a\", Page.Jump(", "Page.Jump", 0},
      {"Dialog.Message(\"a\", Page.Jump(\"p\"), ", "Dialog.Message", 2},
      {"Dialog.Message(\"a\", tostring(", "Dialog.Message", 1},
      {"Dialog.Message(\"a\",\r\n  \"b\", ", "Dialog.Message", 2},
      {"Dialog.Message(\"a\", \"b\")", "", 0},
      {"Page.Jump(\"(\", ", "Page.Jump", 1},    // a parenthesis in a string
      {"-- Page.Jump(", "", 0},                 // a call in a comment
      {"Unknown.Thing(", "", 0},
      {"Dialog.Secret(", "", 0},  // not listed
      {"Dialog.Message(function() return 1 end, ", "Dialog.Message", 1},
      // An unclosed call does not outlive its statement block.
      {"if Page.Jump(\"a\" then\r\n  x = 1\r\n  f(", "", 0},
      {"function F()\r\n Page.Jump(\"a\"\r\nend\r\nx(", "", 0},
      // A ")" in a string continued over a line break does not close the call; one after a
      // comment ended by a lone CR does.
      {"Page.Jump(\"a\\\r\n) b\", ", "Page.Jump", 1},
      {"Page.Jump(x -- c\r) y(", "", 0},
  };
  for (const auto& k : cases) {
    const std::string_view text = k.text;
    const SOpenCall call = FindOpenCall(text, text.size(), c);
    EXPECT_EQ(call.name, k.name) << k.text;
    if (!call.found()) continue;
    EXPECT_EQ(text.substr(call.nameStart, call.name.size()), call.name) << k.text;
    EXPECT_EQ(ArgumentIndex(text.substr(call.argsStart)), k.argument) << k.text;
  }
}

TEST(CodeCompletion, CopiedTemplatesOutliveTheLibrary) {
  CCodeCompletion c;
  {
    CActionTemplate t;
    t.Name = "Page.Jump";
    t.Arguments.push_back(std::make_unique<CActionArgument>());
    t.Arguments.back()->Name = "PageName";
    c.AddTemplate(t);
  }
  c.BuildWordLists();
  const CActionTemplate* t = c.FindTemplate("Page.Jump");
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->Arguments.size(), 1u);
  EXPECT_EQ(t->Arguments[0]->Name, "PageName");
  EXPECT_EQ(c.FindTemplate("page.jump"), nullptr);
}

}  // namespace
