/*
 * Checks the action library from its XML input to its reports. Tests write small template files
 * into a temporary folder, load them and look at the resulting templates, their order and the
 * errors named. Plug-in templates come from a fake source instead and are added behind those of
 * the data files. Further tests judge argument values and variable names without a library.
 * Template pointers come from the library's own list, so they are used only until the next load or
 * reload replaces them.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/framework/Prompt.h"
#include "scripting/ActionLibrary.h"

namespace kwtest {
namespace {

namespace fs = std::filesystem;

// A temporary Data/Actions folder filled by the test.
class ActionFolder {
 public:
  // The tag keeps the tests of one run apart, and the process id keeps runs at the same time
  // apart.
  explicit ActionFolder(const std::string& tag)
      : m_root(fs::temp_directory_path() / ("kw_actions_" + tag + "_" + std::to_string(::getpid()))) {
    // Process ids are reused, so a folder left by a run that ended early could still hold files
    // that would be loaded too.
    fs::remove_all(m_root);
    fs::create_directories(m_root);
  }
  ~ActionFolder() { fs::remove_all(m_root); }
  void Write(const std::string& name, const std::string& text) {
    // Binary mode keeps the text byte for byte. The temporary stream closes at the end of the
    // statement, so the file is complete before a load reads it.
    std::ofstream(m_root / name, std::ios::binary) << text;
  }
  std::string Path() const { return m_root.string(); }

 private:
  fs::path m_root;
};

std::string Templates(const std::string& actions) {
  return "<ActionTemplates>" + actions + "</ActionTemplates>";
}

// Loads one file's text and returns the library's first template (null when none).
const CActionTemplate* LoadOne(CActionLibrary& library, ActionFolder& folder,
                               const std::string& actions) {
  // The file name is the same on each call, so the previous case's text is overwritten and one
  // file at most comes from here.
  folder.Write("_at_Test.xml", Templates(actions));
  library.Load(folder.Path());
  // The library owns the template. The pointer is good until the next call, whose load replaces
  // the list.
  return library.GetTemplates().empty() ? nullptr : library.GetTemplates().front().get();
}

// An argument with only a name gets type string, data type string, constraints "none" and is
// required. Type and DataType are separate: the prototype shows Type, so an argument with Type
// number still has data type string, and one with DataType number is still printed as string X.
TEST(ActionTemplateXml, ElementsAreReadByTheFormatsRules) {
  ActionFolder folder("rules");
  CActionLibrary library;
  struct Case {
    const char* xml;
    const char* prototype;
    const char* dataType;
    const char* constraints;
    int32_t required;
  } cases[] = {
      // No ReturnValueType: "nil"; an empty one: none at all.
      {"<Action><Name>A.B</Name><Arguments><Arg><Name>X</Name></Arg></Arguments></Action>",
       "nil A.B(string X)", "string", "none", 1},
      {"<Action><Name>A.B</Name><ReturnValueType></ReturnValueType></Action>", "A.B()", nullptr,
       nullptr, 0},
      // Children of Action and Arg in any order; Default in the prototype.
      {"<Action><Arguments><Arg><Type>number</Type><Default>5</Default><Name>N</Name>"
       "<Required>0</Required></Arg></Arguments><ReturnValueType>table</ReturnValueType>"
       "<Name>A.B</Name></Action>",
       "table A.B(number N = 5)", "string", "none", 0},
      // EasyMode is read in sequence: Constraints before DataType is not seen.
      {"<Action><Name>A.B</Name><Arguments><Arg><Name>X</Name><EasyMode>"
       "<Constraints>0,5</Constraints><DataType>number</DataType></EasyMode></Arg></Arguments>"
       "</Action>",
       "nil A.B(string X)", "number", "none", 1},
      // A word where Required wants digits: not required.
      {"<Action><Name>A.B</Name><Arguments><Arg><Name>X</Name><Required>yes</Required></Arg>"
       "</Arguments></Action>",
       "nil A.B(string X)", "string", "none", 0},
      // Entities are decoded.
      {"<Action><Name>A.B</Name><Arguments><Arg><Name>X</Name><Default>&quot;a&amp;b&quot;"
       "</Default></Arg></Arguments></Action>",
       "nil A.B(string X = \"a&b\")", "string", "none", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    const CActionTemplate* t = LoadOne(library, folder, c.xml);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetPrototype(), c.prototype);
    // A null data type marks a case without arguments, where the prototype is all there is to
    // compare.
    if (!c.dataType) continue;
    ASSERT_EQ(t->Arguments.size(), 1u);
    EXPECT_EQ(t->Arguments[0]->DataType, c.dataType);
    EXPECT_EQ(t->Arguments[0]->Constraints, c.constraints);
    EXPECT_EQ(t->Arguments[0]->Required, c.required);
  }
}

TEST(ActionTemplateXml, ElementsWithoutNameAreLeftOutAndTheirSiblingsRead) {
  ActionFolder folder("names");
  CActionLibrary library;
  folder.Write("_at_Test.xml",
               Templates("<Action><Description>no name</Description></Action>"
                         "<Action><Name>A.First</Name><Arguments><Arg><Type>number</Type></Arg>"
                         "<Arg><Name>Kept</Name></Arg></Arguments></Action>"
                         "<Other><Name>Not.An.Action</Name></Other>"
                         "<Action><Name>A.Second</Name></Action>"));
  // Leaving out nameless elements is no load failure, so the result stays true.
  EXPECT_TRUE(library.Load(folder.Path()));
  ASSERT_EQ(library.GetTemplates().size(), 2u);
  // The nameless number argument is gone, and Kept has moved up to first place with the default
  // type string.
  EXPECT_EQ(library.GetTemplates()[0]->GetPrototype(), "nil A.First(string Kept)");
  EXPECT_EQ(library.GetTemplates()[1]->Name, "A.Second");
  EXPECT_EQ(library.GetTemplates()[1]->Source, FromDataFile);
}

TEST(ActionLibraryLoad, DamagedFilesAreSkippedAndNamedWhileTheOthersLoad) {
  ActionFolder folder("damaged");
  // This is well-formed XML under the wrong main tag, while _at_C.xml is not XML at all. Both
  // count as damaged, and the good action inside the wrong tag is not taken.
  folder.Write("_at_A.xml", "<Wrong><Action><Name>A.X</Name></Action></Wrong>");
  folder.Write("_at_B.xml", Templates("<Action><Name>B.X</Name></Action>"));
  folder.Write("_at_C.xml", "not xml at all");
  folder.Write("_at_D.xml", Templates(""));  // no actions: no failure
  // The content is valid, so T.X would show up in the list if files were read whatever their name.
  // It is not reported as an error either.
  folder.Write("notes.txt", Templates("<Action><Name>T.X</Name></Action>"));
  CActionLibrary library;
  // The result is false as soon as one file fails, even though B.X was loaded. A caller can't take
  // false to mean an empty library.
  EXPECT_FALSE(library.Load(folder.Path()));
  ASSERT_EQ(library.GetTemplates().size(), 1u);
  EXPECT_EQ(library.GetTemplates()[0]->Name, "B.X");
  std::vector<std::string> errors = library.GetLoadErrors();
  ASSERT_EQ(errors.size(), 2u);
  std::sort(errors.begin(), errors.end());  // named in the folder's order
  // A search with rfind from position 0 can match only at the start, so this tests for a prefix
  // and leaves the parser's own wording open.
  EXPECT_EQ(errors[0].rfind("_at_A.xml: ", 0), 0u);
  EXPECT_EQ(errors[1].rfind("_at_C.xml: ", 0), 0u);

  // Loading again replaces the list.
  EXPECT_FALSE(library.Load(folder.Path() + "/missing"));
  // Even a load that finds no folder drops the earlier templates, so B.X is gone.
  EXPECT_TRUE(library.GetTemplates().empty());
}

TEST(ActionLibraryLoad, FilesComeInTheFolderListingsOrderAndTheFirstOfTwoNamesWins) {
  ActionFolder folder("order");
  // The names are written out of alphabetical order, and there are eight of them, so that a
  // library that sorted them would be likely to differ from the folder's listing.
  const char* names[] = {"_at_Zeta.xml", "_at_Alpha.xml", "_at_Mid.xml", "_at_Beta.xml",
                         "_at_Omega.xml", "_at_Gamma.xml", "_at_Kappa.xml", "_at_Delta.xml"};
  for (const char* name : names)
    folder.Write(name, Templates("<Action><Name>Same.Name</Name><Description>" +
                                 std::string(name) + "</Description></Action>"));
  std::vector<std::string> listed;
  // The listing's order is up to the file system, so the expectation is taken from the folder
  // itself. Nothing is written between this listing and the load.
  for (const auto& entry : fs::directory_iterator(folder.Path()))
    listed.push_back(entry.path().filename().string());
  CActionLibrary library;
  ASSERT_TRUE(library.Load(folder.Path()));
  std::vector<std::string> read;
  // All actions have the same name, so the description, which holds the file name, tells which
  // file each one came from.
  for (const auto& t : library.GetTemplates()) read.push_back(t->Description);
  EXPECT_EQ(read, listed);
  // Duplicates stay in the list; only the lookup settles on the first.
  EXPECT_EQ(library.FindTemplate("Same.Name"), library.GetTemplates().front().get());
}

// Serves plug-in XML as the document would; counts nothing, just hands the texts out.
class FakePluginSource : public CActionPluginSource {
 public:
  // The lists are returned by value, so a test can change them between two reloads.
  std::vector<SPluginXml> GetObjectPluginXml() override { return objects; }
  std::vector<SPluginXml> GetActionPluginXml() override { return actions; }
  std::vector<SPluginXml> objects, actions;
};

TEST(ActionLibraryPlugins, ReloadReplacesOnlyPluginTemplatesAndReportsBadPlugins) {
  ActionFolder folder("plugins");
  folder.Write("_at_Page.xml", Templates("<Action><Name>Page.Jump</Name></Action>"));
  CActionLibrary library;
  ASSERT_TRUE(library.Load(folder.Path()));

  FakePluginSource source;
  // Each entry gives the plug-in's path, its display name and its XML. Slider also declares
  // Page.Jump, which the data file has already, to show what a duplicate does. The other two fail
  // in different ways: a wrong main tag and text that is no XML.
  source.objects = {{"Slider.kwo", "Slider", Templates("<Action><Name>Slider.SetRange</Name>"
                                                       "</Action><Action><Name>Page.Jump</Name>"
                                                       "</Action>")},
                    {"Bad.kwo", "Bad Plugin", "<NotTemplates/>"},
                    {"Broken.kwo", "Broken Plugin", "just text"}};
  // The false in the last entry marks a plug-in that was not found, which leads to the third
  // message below.
  source.actions = {{"Tools\\Crypto.lmd", "Crypto", Templates("<Action><Name>Crypto.Hash</Name>"
                                                              "</Action>")},
                    {"Gone.lmd", "", "", false}};
  platform::ScriptedPrompt prompt;
  // The scripted prompt has to be in place before the reload, because the failures are reported
  // through it as messages.
  platform::ScopedPrompt scoped{prompt};
  // Unlike Load, this returns true although three plug-ins failed.
  EXPECT_TRUE(library.ReloadPluginActions(source));

  std::vector<std::string> names;
  for (const auto& t : library.GetTemplates()) names.push_back(t->Name);
  // Data file templates come first, then object plug-ins, then action plug-ins. The second
  // Page.Jump is kept in the list.
  EXPECT_EQ(names, (std::vector<std::string>{"Page.Jump", "Slider.SetRange", "Page.Jump",
                                             "Crypto.Hash"}));
  const CActionTemplate* slider = library.FindTemplate("Slider.SetRange");
  EXPECT_EQ(slider->Source, FromObjectPlugin);
  EXPECT_EQ(slider->PluginPath, "Slider.kwo");
  EXPECT_EQ(library.FindTemplate("Crypto.Hash")->Source, FromActionPlugin);
  EXPECT_EQ(library.FindTemplate("Crypto.Hash")->PluginPath, "Tools\\Crypto.lmd");
  // The data file's action comes first and wins the lookup.
  EXPECT_EQ(library.FindTemplate("Page.Jump")->Source, FromDataFile);
  // Names are compared with case, so a lookup in small letters finds nothing.
  EXPECT_EQ(library.FindTemplate("page.jump"), nullptr);

  // One message for each failed plug-in, in the order of the lists. The one not found has an empty
  // display name, and its message gives the path.
  ASSERT_EQ(prompt.messages.size(), 3u);
  EXPECT_EQ(prompt.messages[0].text, "Failed to find main XML tag from plugin: Bad Plugin\n");
  EXPECT_EQ(prompt.messages[1].text, "Failed to read XML from plugin: Broken Plugin\n");
  EXPECT_EQ(prompt.messages[2].text, "Failed to locate action plugin: Gone.lmd\n");
  EXPECT_EQ(prompt.messages[2].caption, "Error Reading Plugin Actions");

  // The plug-in list changed: its templates go, the data file's stay.
  source.objects.clear();
  source.actions.clear();
  // This reload drops the templates of the one before, so the slider pointer must not be used
  // after it.
  library.ReloadPluginActions(source);
  ASSERT_EQ(library.GetTemplates().size(), 1u);
  EXPECT_EQ(library.GetTemplates()[0]->Source, FromDataFile);
}

// A constraint is a lower and an upper bound with a comma between them, and "*" leaves a side
// open. Both bounds are inclusive: 0 and 10 pass "0,10". A missing comma or an empty side is an
// error. Text that is not a plain decimal, such as x+1 or 1e9, passes without a comparison, and so
// do the combo and objectname values here.
TEST(ActionArgumentChecks, ValuesAreJudgedByDataTypeAndConstraints) {
  struct Case {
    const char* dataType;
    const char* constraints;
    const char* value;
    const char* error;  // null: passes
  } cases[] = {
      {"string", "none", "", nullptr},
      {"string", "NONE", "anything", nullptr},
      {"string", "3,*", "ab", "String must be at least 3 characters in length"},
      {"string", "3,*", "abcdefghij", nullptr},
      {"multiline", "0,5", "abcdef", "String must not exceed 5 characters in length"},
      {"string", "0,5", "abcde", nullptr},
      {"string", "1,", "a", "Invalid constraint specified."},
      // A required value: at least one character.
      {"string", "1,*", "", "String must be at least 1 characters in length"},
      {"number", "0,10", "10", nullptr},
      {"number", "0,10", "10.5", "Number must be less than 10.000000."},
      {"number", "0,10", "-1", "Number must be greater than 0.000000."},
      {"number", "0,10", "0", nullptr},
      {"number", "0,10", "x+1", nullptr},
      {"number", "0,10", "1.", nullptr},
      {"number", "0,10", "1e9", nullptr},
      {"number", "*,10", "-500", nullptr},
      {"number", "5,*", "4.99", "Number must be greater than 5.000000."},
      // The upper bound is read as a whole number, the lower one keeps its fraction.
      {"number", "0,2.5", "2", nullptr},
      {"number", "0,2.5", "2.4", "Number must be less than 2.000000."},
      {"number", "0.5,*", "0.4", "Number must be greater than 0.500000."},
      {"number", "10", "3", "Invalid constraint specified."},
      {"combo", "0,1", "whatever is typed", nullptr},
      {"objectname", "button", "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.dataType) + " " + c.constraints + " [" + c.value + "]");
    CActionArgument arg;
    arg.DataType = c.dataType;
    arg.Constraints = c.constraints;
    // The marker shows that a value that passes leaves the caller's error text alone.
    std::string error = "untouched";
    EXPECT_EQ(arg.ValidateValue(c.value, error), c.error == nullptr);
    EXPECT_EQ(error, c.error ? c.error : "untouched");
  }
}

// An empty name passes, as do letters outside ASCII. A leading digit has its own message; other
// bad characters are reported by position, counted from 1. In "ab c" the blank is at 3. In "ä-b"
// the hyphen is the third byte in UTF-8 but the second character, so 2 is expected.
TEST(ActionArgumentChecks, VariableNamesForResults) {
  const char* const kPosition =
      "Only alphanumeric characters and the following characters (. _ [ ]) are valid in "
      "variables.  The character at position %d is in error.";
  auto position = [&](int n) {
    // The filled message is under 200 characters, so it fits; snprintf would cut a longer one
    // without an error here.
    char text[300];
    std::snprintf(text, sizeof text, kPosition, n);
    return std::string(text);
  };
  struct Case {
    std::string name, error;
  } cases[] = {
      {"result", ""},
      {"tbl[1].x", ""},
      {"_private", ""},
      {"", ""},
      {"größe", ""},
      {"1abc", "The first character in a variable cannot be numeric."},
      {"ab c", position(3)},
      {"-x", position(1)},
      {"ä-b", position(2)},  // counted in characters, not bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_EQ(ValidateVariableName(c.name, error), c.error.empty());
    EXPECT_EQ(error, c.error);
  }
}

TEST(ActionReports, ThreeFormsOfASmallLibrary) {
  ActionFolder folder("report");
  // The first action has an empty return type and an argument with every detail filled in. The
  // second has markup characters in its name and an optional argument without description or
  // defaults, which shows what the reports print for empty parts.
  folder.Write("_at_Test.xml",
               Templates("<Action><Name>Page.Jump</Name><Description>Shows a page.</Description>"
                         "<ReturnValueType></ReturnValueType><Arguments><Arg><Name>PageName</Name>"
                         "<Description>The page.</Description><Default>Page1</Default>"
                         "<EasyMode><Default>\"Page1\"</Default></EasyMode></Arg></Arguments>"
                         "</Action>"
                         "<Action><Name>A&lt;b&gt;.C</Name><ReturnValueType>number</ReturnValueType>"
                         "<Arguments><Arg><Name>N</Name><Type>number</Type><Required>0</Required>"
                         "</Arg></Arguments></Action>"));
  CActionLibrary library;
  ASSERT_TRUE(library.Load(folder.Path()));

  // The name was decoded on loading, so the plain text forms show A<b>.C with its real brackets.
  EXPECT_EQ(library.GetActionNameList(), "Page.Jump\r\nA<b>.C\r\n\r\n\r\nTOTAL: 2\r\n");
  const std::string line(66, '-');
  // The rule of 66 hyphens follows every action, the last one too. An optional argument lacks the
  // "(Required)" mark, and without defaults its brackets stay empty, as in "number N:  ()".
  EXPECT_EQ(library.GetTextReport(),
            "Action: Page.Jump\r\n\r\nPage.Jump(string PageName = Page1)\r\n\r\n"
            "Description: Shows a page.\r\nArguments:\r\n"
            "string PageName (Required): The page. (* Default=Page1 * Easy Mode "
            "Default=\"Page1\")\r\n" +
                line + "\r\n" +
                "Action: A<b>.C\r\n\r\nnumber A<b>.C(number N)\r\n\r\nDescription: \r\n"
                "Arguments:\r\nnumber N:  ()\r\n" +
                line + "\r\n\r\n\r\nTOTAL: 2\r\n");
  // Here the decoded text is escaped again, in the heading, the prototype and the defaults alike:
  // A<b>.C becomes A&lt;b&gt;.C, and the quotes around Page1 become &quot;.
  EXPECT_EQ(library.GetHtmlReport(),
            "<!doctype html public \"-//W3C//DTD HTML 3.2 Final//EN\">\r\n<html>\r\n<head>\r\n"
            "<title>Corvana Corporation - KWS60 Actions Report</title>\r\n</head>\r\n<body>\r\n"
            "<h2>Page.Jump</h2>\r\n<code>Page.Jump(string PageName = Page1)</code><br>"
            "<b>Description:</b> Shows a page.<br>\r\n<b>Arguments:</b>\r\n<br>"
            "string <b>PageName </b> (Required): The page. (* Default=Page1 * Easy Mode "
            "Default=&quot;Page1&quot;)<br><hr>"
            "<h2>A&lt;b&gt;.C</h2>\r\n<code>number A&lt;b&gt;.C(number N)</code><br>"
            "<b>Description:</b> <br>\r\n<b>Arguments:</b>\r\n<br>"
            "number <b>N </b>:  ()<br><hr>"
            "<br><b>TOTAL: 2</b>\r\n</body></html>\r\n");

  // A library that was never loaded still gives the closing total, with no action or rule before
  // it.
  CActionLibrary empty;
  EXPECT_EQ(empty.GetActionNameList(), "\r\n\r\nTOTAL: 0\r\n");
  EXPECT_EQ(empty.GetTextReport(), "\r\n\r\nTOTAL: 0\r\n");
}

}  // namespace
}  // namespace kwtest
