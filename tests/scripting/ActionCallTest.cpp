/*
 * Checks how an action record turns into a line of Lua and into archive bytes. A template is built
 * in memory, InitFromTemplate fills a record from it, an argument may be replaced by an escaped
 * string, and GetScriptText writes the call. Where the result must be real Lua, the interpreter
 * itself is asked. The tests share no state, since each one builds its own records and templates.
 */
#include <gtest/gtest.h>

#include <lua.hpp>

#include "platform/framework/Archive.h"
#include "scripting/ActionLibrary.h"
#include "scripting/ZUBAction.h"

namespace kwtest {
namespace {

// Each pair in args is an argument's type and its easy mode default, in call order. The caller
// owns the template and must keep it alive while a test uses the raw pointer.
std::unique_ptr<CActionTemplate> MakeTemplate(const std::string& name, const std::string& ret,
                                              std::vector<std::pair<std::string, std::string>> args) {
  auto t = std::make_unique<CActionTemplate>();
  t->Name = name;
  t->ReturnValueType = ret;
  for (auto& [type, easyDefault] : args) {
    auto arg = std::make_unique<CActionArgument>();
    arg->Type = type;
    arg->EasyModeDefault = easyDefault;
    t->Arguments.push_back(std::move(arg));
  }
  return t;
}

bool CompilesAsLua(const std::string& text) {
  lua_State* L = luaL_newstate();
  // Loading only compiles the chunk, so names such as Page need not exist. The function or error
  // message left on the stack goes with the state.
  const bool ok = luaL_loadbuffer(L, text.data(), text.size(), "call") == 0;
  lua_close(L);
  return ok;
}

// Without a template, empty arguments at the end are dropped, but one before a filled argument
// keeps its comma: "", "B" gives N(, B). Empty result variables are skipped. Blanks after the last
// argument are cut in a call, while Script returns its first argument unchanged.
TEST(ActionCallText, WithoutTemplate) {
  struct Case {
    std::string name;
    std::vector<std::string> args, vars;
    std::string text;
  } cases[] = {
      {"-- None --", {"A"}, {"R"}, ""},
      {"Script", {}, {}, ""},
      {"Script", {"x = 1  ", "ignored"}, {"R"}, "x = 1  "},
      {"N", {"A", "B"}, {}, "N(A, B)"},
      {"N", {"A", "B"}, {"R"}, "R = N(A, B)"},
      {"N", {"A", "B"}, {"P", "Q"}, "P,Q = N(A, B)"},
      {"N", {"A", "B"}, {"", "R"}, "R = N(A, B)"},
      {"N", {"A", ""}, {}, "N(A)"},
      {"N", {"", "B"}, {}, "N(, B)"},
      {"N", {"A", "B  "}, {}, "N(A, B)"},
      {"N", {}, {""}, "N()"},
  };
  for (const Case& c : cases) {
    CZUBAction action;
    action.Name = c.name;
    action.Arguments = c.args;
    action.ReturnVariables = c.vars;
    EXPECT_EQ(action.GetScriptText(), c.text) << c.text;
    // An explicit null template must give the same text as no template at all.
    EXPECT_EQ(action.GetScriptText(nullptr), c.text);
  }
  EXPECT_EQ(CZUBAction().GetScriptText(), "");
}

// The template sets the largest number of arguments, so "extra" is dropped. An empty string
// argument is written as "", even in last place, while an empty number at the end is left out. A
// missing argument is not filled from its easy mode default.
TEST(ActionCallText, WithTemplateOneArgumentPerTemplateArgument) {
  const auto t = MakeTemplate("Dialog.Message", "number",
                              {{"string", "\"Notice\""}, {"string", ""}, {"number", "MB_OK"}});
  struct Case {
    std::vector<std::string> args;
    std::string text;
  } cases[] = {
      {{"\"T\"", "\"M\""}, "Dialog.Message(\"T\", \"M\")"},
      {{"\"T\"", "\"M\"", "MB_OK", "extra"}, "Dialog.Message(\"T\", \"M\", MB_OK)"},
      {{"\"T\"", "", "MB_OK"}, "Dialog.Message(\"T\", \"\", MB_OK)"},
      {{"\"T\"", ""}, "Dialog.Message(\"T\", \"\")"},
      {{"\"T\"", "\"M\"", ""}, "Dialog.Message(\"T\", \"M\")"},
  };
  for (const Case& c : cases) {
    CZUBAction action;
    action.Name = "Dialog.Message";
    action.Arguments = c.args;
    EXPECT_EQ(action.GetScriptText(t.get()), c.text);
  }
}

TEST(ActionCallText, InitFromTemplateTakesEasyModeDefaultsAndAResult) {
  CZUBAction action;
  action.Arguments = {"old"};
  // A null template leaves the record as it was, so "old" survives.
  action.InitFromTemplate(nullptr);
  EXPECT_EQ(action.Arguments, std::vector<std::string>{"old"});

  const auto message =
      MakeTemplate("Dialog.Message", "number", {{"string", "\"Notice\""}, {"number", "MB_OK"}});
  action.InitFromTemplate(message.get());
  EXPECT_EQ(action.GetScriptText(message.get()), "result = Dialog.Message(\"Notice\", MB_OK)");

  // "nil" is what a template without ReturnValueType gets: it still takes a result.
  const auto nil = MakeTemplate("A.B", "nil", {});
  // The same record is filled again, so the two arguments of the message call must be gone.
  action.InitFromTemplate(nil.get());
  EXPECT_EQ(action.GetScriptText(nil.get()), "result = A.B()");

  const auto none = MakeTemplate("Page.Jump", "", {{"string", ""}});
  // An empty return type must also clear the "result" variable left by the previous template.
  action.InitFromTemplate(none.get());
  EXPECT_EQ(action.GetScriptText(none.get()), "Page.Jump(\"\")");
}

TEST(ActionCallText, TypedStringsAreEscapedIntoALuaLineThatCompiles) {
  const auto jump = MakeTemplate("Page.Jump", "", {{"string", ""}});
  CZUBAction action;
  action.InitFromTemplate(jump.get());
  // An unescaped quote here would end the literal early and leave os.exit( as code on the line.
  const std::string page = "Say \"hi\"\\\r\n\") os.exit(";
  action.Arguments[0] = CZUBAction::MakeStringArgument(page);
  const std::string line = action.GetScriptText(jump.get());
  EXPECT_EQ(line, "Page.Jump(\"Say \\\"hi\\\"\\\\\\r\\n\\\") os.exit(\")");
  EXPECT_TRUE(CompilesAsLua(line));

  // The string comes back as typed.
  lua_State* L = luaL_newstate();
  const std::string probe = "local s = " + action.Arguments[0] + "; return s";
  ASSERT_EQ(luaL_loadbuffer(L, probe.data(), probe.size(), "probe"), 0);
  ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0);
  // The text has no zero byte, so building a std::string from the C pointer compares all of it.
  // The pointer belongs to the Lua state, which is therefore closed afterwards.
  EXPECT_EQ(std::string(lua_tostring(L, -1)), page);
  lua_close(L);
}

TEST(ActionCallRecords, ArchiveFormHoldsVersionNameAndBothLists) {
  // Both record classes must write the same bytes, and CZUBAction must read either of them back.
  for (const bool old : {false, true}) {
    platform::Archive out;
    if (old) {
      CAction record;
      record.Name = "Page.Jump";
      record.Arguments = {"\"Page2\""};
      record.ReturnVariables = {"r"};
      record.Cond = "not stored";
      record.Serialize(out);
    } else {
      CZUBAction record;
      record.Name = "Page.Jump";
      record.Arguments = {"\"Page2\""};
      record.ReturnVariables = {"r"};
      record.Serialize(out);
    }
    // Cond is missing from these expected bytes, so writing it would break the comparison.
    platform::Archive expected;
    expected.WriteInt32(1);
    expected.WriteString("Page.Jump");
    expected.WriteStringList({"\"Page2\""});
    expected.WriteStringList({"r"});
    EXPECT_EQ(out.GetBuffer(), expected.GetBuffer());

    // An archive built over existing bytes reads, so the same Serialize call now fills the record.
    platform::Archive in(std::span<const uint8_t>(out.GetBuffer()));
    CZUBAction back;
    back.Serialize(in);
    EXPECT_TRUE(in.IsOk());
    EXPECT_EQ(back.GetScriptText(), "r = Page.Jump(\"Page2\")");
  }
}

}  // namespace
}  // namespace kwtest
