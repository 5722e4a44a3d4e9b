// The installed action templates against the one list of runtime functions, the scripts that
// the quick actions generate and the engine calls of the plug-in SDK.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include <lua.hpp>

#include "foundation/XmlDocument.h"
#include "scripting/ActionLibrary.h"
#include "scripting/AutorunAction.h"
#include "scripting/RuntimeFunctions.h"
#include "scripting/ZUBAction.h"
#include "scripting/scripthost/ScriptWordFiles.h"

namespace kwtest {
namespace {

namespace fs = std::filesystem;

// Holds the installed action templates, the scripts of the quick actions and the plug-in SDK
// header against the functions that RuntimeFunctions() lists. The template names must equal that
// list, while calls found in scripts and in the header only have to be members of it.
// QuickActionScripts supplies the generated text to two tests, and LuaCompileError checks syntax
// without running anything. The constants test does run its Lua text, then looks up the collected
// names as globals in the same state. The scanner that finds the calls has its own table of cases
// at the end.
const std::string kActionsFolder = std::string(KW_APP_DIR) + "/Data/Actions";

// A file that can't be opened gives an empty string, not an error, so a caller has to notice
// missing text itself; the SDK test does so with its minimum number of matches.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// An empty result means the text compiled. Nothing is executed, so a call to an undefined function
// passes. The message is copied into a std::string before lua_close, because the pointer from
// lua_tostring belongs to the state.
std::string LuaCompileError(const std::string& text) {
  lua_State* L = luaL_newstate();
  std::string error;
  if (luaL_loadbuffer(L, text.data(), text.size(), "line") != 0) error = lua_tostring(L, -1);
  lua_close(L);
  return error;
}

// Every script a quick action can generate: each kind, with and without the exit line, every
// page jump, and the folder variable.
std::vector<std::string> QuickActionScripts() {
  std::vector<std::string> scripts;
  for (int32_t type = AAT_NONE; type <= AAT_EXIT; ++type) {
    for (int32_t exit : {0, 1}) {
      auto action = CreateAutorunAction(type);
      // A number in the range for which the factory makes no action is skipped, so gaps between
      // the kinds do no harm.
      if (!action) continue;
      action->Exit = exit;
      scripts.push_back(action->BuildScript());
    }
  }
  // QuickActionTest.cpp shows why the range matters: 0 gives Page.Navigate, 6 writes TargetPage
  // into Page.Jump, and 7 gives the error check with no jump at all.
  for (int32_t jump = 0; jump <= 7; ++jump) {
    CAutorunActionJumpToPage action;
    action.JumpType = jump;
    action.TargetPage = "Page2";
    scripts.push_back(action.BuildScript());
  }
  CAutorunActionExploreFolder folder;
  folder.Folder = "_SourceFolder";
  scripts.push_back(folder.BuildScript());
  return scripts;
}

TEST(InstalledActions, TheTemplatesAreExactlyTheRuntimeFunctionsInTheirFiles) {
  CActionLibrary library;
  EXPECT_TRUE(library.Load(kActionsFolder));
  // front() is evaluated only when the expectation fails, which is when the list has an entry.
  EXPECT_TRUE(library.GetLoadErrors().empty()) << library.GetLoadErrors().front();

  std::set<std::string> templates;
  for (const auto& t : library.GetTemplates()) {
    // The set would swallow a repeated name and the comparison at the end would still hold, so
    // duplicates have to be caught at insertion.
    EXPECT_TRUE(templates.insert(t->Name).second) << "twice: " << t->Name;
    EXPECT_FALSE(t->Description.empty()) << t->Name;
  }
  std::set<std::string> listed;
  for (const SRuntimeFunction& f : RuntimeFunctions()) {
    listed.insert(std::string(f.name));
    // The renamer reads "_at_<Kind>.xml" by name: each function stands in its group's file.
    CXmlDocument xml;
    // ASSERT ends the test here, since searching a document that failed to load would only add
    // misleading failures.
    ASSERT_TRUE(xml.LoadFromFile(kActionsFolder + "/_at_" + std::string(f.group) + ".xml"))
        << f.group;
    bool found = false;
    xml.FindElement("ActionTemplates");
    while (!found && xml.FindChildElement("Action")) {
      // Enter and leave must pair up on each pass: the name is read one level down, and leaving
      // puts the position back on this Action so that the next search moves to the one after it.
      xml.EnterElement();
      found = xml.FindChildElement("Name") && xml.GetData() == f.name;
      xml.LeaveElement();
    }
    EXPECT_TRUE(found) << f.name << " is not in _at_" << f.group << ".xml";
  }
  // Equality works both ways: a template without a listed function fails, and so does a listed
  // function without a template.
  EXPECT_EQ(templates, listed);
}

TEST(InstalledActions, EveryTemplatesActionLineCompilesAsLua51) {
  CActionLibrary library;
  library.Load(kActionsFolder);
  // With no templates the loop below would pass without checking anything.
  ASSERT_FALSE(library.GetTemplates().empty());
  for (const auto& t : library.GetTemplates()) {
    CZUBAction call;
    call.InitFromTemplate(t.get());
    const std::string line = call.GetScriptText(t.get()) + ";";
    EXPECT_EQ(LuaCompileError(line), "") << line;
    // Numbers and choices need a default, or the wizard would write "f(, x)".
    for (const auto& arg : t->Arguments) {
      std::string error;
      if (arg->Type != "string") {
        EXPECT_FALSE(arg->EasyModeDefault.empty()) << t->Name << " " << arg->Name;
      }
      // Strings are checked here too, so a string argument may have an empty default only if its
      // own validation accepts one.
      EXPECT_TRUE(arg->ValidateValue(arg->EasyModeDefault, error))
          << t->Name << " " << arg->Name << ": " << error;
    }
  }
}

TEST(InstalledActions, GeneratedScriptsAndThePluginSdkCallOnlyListedFunctions) {
  std::set<std::string> called;
  for (const std::string& script : QuickActionScripts()) {
    EXPECT_EQ(LuaCompileError(script), "") << script;
    for (const std::string& call : FindRuntimeCalls(script)) called.insert(call);
  }
  // Proves that the scan finds calls at all; an empty set would satisfy the final loop. Page.Jump
  // comes from the jump to a named page, Dialog.Message from the error check, Shell.Execute from
  // Play Multimedia.
  EXPECT_TRUE(called.count("Page.Jump") && called.count("Dialog.Message") &&
              called.count("Shell.Execute"));

  // The engine functions a plug-in (the Slider among them) reaches through the SDK.
  const std::string sdk = ReadFile(std::string(KW_SOURCE_DIR) + "/plugins/sdk/QXPluginLua.h");
  // Only calls with two literal names and this exact spacing match. PushEngineFunction(L, "Page",
  // "Jump") would be joined to Page.Jump below.
  const std::regex push("PushEngineFunction\\(L, \"(\\w+)\", \"(\\w+)\"\\)");
  std::set<std::string> engine;
  for (std::sregex_iterator it(sdk.begin(), sdk.end(), push), end; it != end; ++it)
    engine.insert((*it)[1].str() + "." + (*it)[2].str());
  // Fails when the header could not be read or its calls are no longer spelled as the pattern
  // expects.
  EXPECT_GE(engine.size(), 7u);
  called.insert(engine.begin(), engine.end());

  for (const std::string& name : called) EXPECT_TRUE(IsRuntimeFunction(name)) << name;
}

// The runtime receives the constants file as "name = value;" lines: every upper-case name the
// templates offer and the quick actions write must be set by them.
TEST(InstalledActions, EveryConstantTheTemplatesAndQuickActionsNameIsSetForTheRuntime) {
  std::string script;
  // Text holds the name, one separator and the value: with the name A_B and the text A_B=5,
  // substr(4) gives 5. The min keeps substr from throwing when nothing follows the name.
  for (const CScriptWord& w : ReadScriptConstantsFile(std::string(KW_APP_DIR) + "/Data/_constants.xml"))
    script += w.Name + " = " + w.Text.substr(std::min(w.Text.size(), w.Name.size() + 1)) + ";\r\n";
  lua_State* L = luaL_newstate();
  ASSERT_EQ(luaL_loadbuffer(L, script.data(), script.size(), "constants"), 0) << lua_tostring(L, -1);
  // Running the chunk is what creates the globals. No standard library is opened in this state, so
  // a value that called one would fail here.
  ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0) << lua_tostring(L, -1);

  std::string named;
  CActionLibrary library;
  library.Load(kActionsFolder);
  for (const auto& t : library.GetTemplates())
    for (const auto& arg : t->Arguments)
      named += arg->Default + " " + arg->EasyModeDefault + " " + arg->Constraints + "\n";
  for (const std::string& s : QuickActionScripts()) named += s + "\n";
  // At least one underscore is required, so MB_OK and PAGE_FIRST match while a plain upper-case
  // word does not.
  const std::regex constant("\\b[A-Z][A-Z0-9]*_[A-Z0-9_]+\\b");
  std::set<std::string> names;
  for (std::sregex_iterator it(named.begin(), named.end(), constant), end; it != end; ++it)
    names.insert(it->str());
  EXPECT_TRUE(names.count("CHANNEL_BACKGROUND") && names.count("PAGE_FIRST") &&
              names.count("HKEY_CURRENT_USER"));
  for (const std::string& name : names) {
    lua_getglobal(L, name.c_str());
    // A name the constants file didn't set reads as nil and fails here.
    EXPECT_TRUE(lua_isnumber(L, -1)) << name;
    lua_pop(L, 1);
  }
  lua_close(L);
}

TEST(RuntimeCalls, ScriptsAreScannedOutsideCommentsAndStrings) {
  // calls keeps order and repeats, while unknown names a function once however often it is called.
  // Names behind a longer prefix, libraries such as MyLib or Slider, and a name without a
  // parenthesis count as no call.
  struct Case {
    std::string script;
    std::vector<std::string> calls, unknown;
  } cases[] = {
      {"Page.Jump(\"P\");\r\nDialog.Message(\"a\", \"b\")", {"Page.Jump", "Dialog.Message"}, {}},
      {"-- Page.Oops(1)\r\nPage.Jump ('P')", {"Page.Jump"}, {}},
      {"--[[ Page.Oops(1)\nPage.Oops(2) ]] x = \"Page.Oops(3)\" .. 'Dialog.Oops()'", {}, {}},
      {"local s = [[Page.Oops()]]; Page.Oops(); Page.Oops()", {"Page.Oops", "Page.Oops"},
       {"Page.Oops"}},
      {"t.Page.Jump(); obj:Page.Jump(); MyLib.Thing(); Slider.SetRange(\"S\", 0, 1)", {}, {}},
      {"if File.DoesExist(x) then File.Rum(x) end", {"File.DoesExist", "File.Rum"}, {"File.Rum"}},
      {"Page.Jump", {}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindRuntimeCalls(c.script), c.calls) << c.script;
    EXPECT_EQ(FindUnknownRuntimeCalls(c.script), c.unknown) << c.script;
  }
}

}  // namespace
}  // namespace kwtest
