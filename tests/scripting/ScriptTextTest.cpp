// The texts the editor puts into scripts: escaping, the syntax check's error parse, the
// menu-bar handler and the code templates' line arithmetic.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "foundation/ScriptString.h"
#include "scripting/CodeTemplates.h"
#include "scripting/LuaSyntax.h"

namespace {

// If quotes were escaped before backslashes, a quote would first become \" and then \\", and Lua
// would read an escaped backslash followed by the end of the string. Control characters without a
// letter escape get three digits, since Lua reads up to three: a shorter \1 before a "2" would
// become \12.
TEST(EscapeLuaString, BackslashesGoFirstSoLaterEscapesAreNotDoubled) {
  struct Case {
    const char* text;
    const char* escaped;
  } cases[] = {
      {"C:\\Temp", "C:\\\\Temp"},
      {"say \"hi\"", "say \\\"hi\\\""},
      {"it's", "it\\'s"},
      {"a\\\"b", "a\\\\\\\"b"},  // a backslash before a quote: both escaped, once each
      {"one\r\ntwo", "one\\r\\ntwo"},
      {"lone\nbreak\rhere", "lone\\nbreak\\rhere"},
      {"tab\there", "tab\\there"},
      {"\a\b", "\\a\\b"},
      {"\x01", "\\001"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},  // UTF-8 passes unchanged
  };
  for (const Case& c : cases) EXPECT_EQ(EscapeLuaString(c.text), c.escaped) << c.text;
}

TEST(EscapeLuaString, EscapedTextAlwaysCompilesBackToItselfInsideEitherQuote) {
  // The text holds both kinds of quote, a backslash, a line break and a closing long bracket. If
  // the quote that matches the delimiter got through unescaped, the string would end there and the
  // rest would not compile.
  const std::string nasty = "x\"); os.exit(1) --'\\\r\n]]";
  // Both quote characters are escaped whichever one surrounds the text, so callers needn't tell
  // the function which they use.
  for (const char* quote : {"\"", "'"}) {
    const std::string script = std::string("local s = ") + quote + EscapeLuaString(nasty) + quote;
    EXPECT_TRUE(CheckLuaSyntax(script).ok) << script;
  }
}

TEST(LuaSyntax, ErrorNamesTheLineAndTheMessageAfterIt) {
  const CLuaSyntaxResult third = CheckLuaSyntax("a = 1\r\nb = 2\r\nc = = 3\r\nd = 4");
  EXPECT_FALSE(third.ok);
  EXPECT_EQ(third.line, 3);
  EXPECT_EQ(third.detail, "unexpected symbol near '='");
  EXPECT_TRUE(CheckLuaSyntax("").ok);
  EXPECT_TRUE(CheckLuaSyntax("-- only a comment").ok);
}

TEST(LuaSyntax, MessagesWithoutALocationKeepTheirText) {
  // Starting at -1 shows that the function itself writes the 0, its mark for a message that names
  // no line.
  int line = -1;
  std::string detail;
  ParseLuaError("not enough memory", line, detail);
  EXPECT_EQ(line, 0);
  EXPECT_EQ(detail, "not enough memory");
  ParseLuaError("[string \"Syntax Check\"]:7: 'end' expected", line, detail);
  EXPECT_EQ(line, 7);
  EXPECT_EQ(detail, "'end' expected");
}

// Leading dashes are dropped and the id is taken from the last pair of parentheses, so "--Save
// (As) (13)" keeps "(As)" in its caption. A line break in the caption becomes a space: the caption
// ends up in a "--" comment, and whatever followed a break would be read as code.
TEST(MenuHandlerScript, SplitsCaptionAndIdAtTheLastParenthesis) {
  struct Case {
    const char* entry;
    const char* caption;
    const char* id;
  } cases[] = {
      {"Open (12)", "Open", "12"},
      {"--Save (As) (13)", "Save (As)", "13"},
      {"-Line\nbreak (14)", "Line break", "14"},
  };
  for (const Case& c : cases) {
    std::string script;
    ASSERT_TRUE(MenuHandlerScript(c.entry, script)) << c.entry;
    EXPECT_EQ(script, std::string("-- Menu handler for item \"") + c.caption +
                          "\"\r\nif (e_ID == " + c.id +
                          ") then\r\n\t-- Handle command here\r\nend\r\n");
    EXPECT_TRUE(CheckLuaSyntax(script).ok) << script;
  }
  // An entry without an id is refused, and the text already in the output stays as it was.
  std::string script = "unchanged";
  EXPECT_FALSE(MenuHandlerScript("File", script));
  EXPECT_EQ(script, "unchanged");
}

CCodeTemplate Template(bool wrap, const char* top, const char* bottom = "") {
  CCodeTemplate t;
  t.Name = "t";
  t.m_bWrap = wrap;
  t.Top = top;
  t.Bottom = bottom;
  return t;
}

// Without a selection the template goes in at the caret, followed by a line break. With a
// selection a wrapping template encloses the whole lines from start to end and ignores the column,
// while a plain one goes in where the selection starts.
TEST(InsertCodeTemplate, InsertsAtTheCaretOrWrapsTheSelectedLines) {
  const std::string script = "a = 1\r\nb = 2\r\nc = 3";
  struct Case {
    const char* name;
    CCodeTemplate t;
    int start, column, end;
    bool selection;
    const char* expected;
  } cases[] = {
      {"non-wrapping, caret at a line's start", Template(false, "x()"), 1, 0, 1, false,
       "a = 1\r\nx()\r\nb = 2\r\nc = 3"},
      {"non-wrapping, caret mid-line", Template(false, "x()"), 1, 5, 1, false,
       "a = 1\r\nb = 2x()\r\n\r\nc = 3"},
      {"non-wrapping goes in at the selection's start", Template(false, "x()"), 0, 4, 2, true,
       "a = x()\r\n1\r\nb = 2\r\nc = 3"},
      {"wrapping without selection, at the caret", Template(true, "for i=1,2 do", "end"), 1, 0, 1,
       false, "a = 1\r\nfor i=1,2 do\r\nend\r\nb = 2\r\nc = 3"},
      {"wrapping without selection, caret mid-line", Template(true, "do", "end"), 0, 2, 0, false,
       "a do\r\nend\r\n= 1\r\nb = 2\r\nc = 3"},
      {"wrapping two lines from mid-line", Template(true, "for i=1,2 do", "end"), 0, 2, 1, true,
       "for i=1,2 do\r\na = 1\r\nb = 2\r\nend\r\nc = 3"},
      {"two-line top shifts the bottom", Template(true, "if x then\r\n-- yes", "end"), 1, 0, 2,
       true, "a = 1\r\nif x then\r\n-- yes\r\nb = 2\r\nc = 3\r\nend"},
  };
  for (const Case& c : cases) {
    CStringCodeText text(script);
    InsertCodeTemplate(text, c.t, c.start, c.column, c.end, c.selection);
    EXPECT_EQ(text.Text(), c.expected) << c.name;
  }
}

// The bottom is placed behind the text of the last selected line and before its line break. That
// is why a final line without a break gets one before "end" and none after it, and why in the LF
// script the old "\n" ends up behind "end" while the inserted breaks are CR LF. An empty script
// counts as one empty line, which a selection can wrap.
TEST(InsertCodeTemplate, EdgesOfTheScript) {
  struct Case {
    const char* name;
    const char* script;
    CCodeTemplate t;
    int start, end;
    bool selection;
    const char* expected;
  } cases[] = {
      {"wrapping the last line, which has no line break", "a = 1\r\nb = 2",
       Template(true, "for i=1,2 do", "end"), 1, 1, true, "a = 1\r\nfor i=1,2 do\r\nb = 2\r\nend"},
      {"two-line top on the last line", "a = 1\r\nb = 2", Template(false, "x()\r\ny()"), 1, 1,
       false, "a = 1\r\nx()\r\ny()\r\nb = 2"},
      {"two-line bottom", "a = 1\r\nb = 2", Template(true, "do", "end\r\n-- done"), 0, 0, true,
       "do\r\na = 1\r\nend\r\n-- done\r\nb = 2"},
      {"empty script, wrapping", "", Template(true, "do", "end"), 0, 0, false, "do\r\nend\r\n"},
      {"empty script, wrapping a selection", "", Template(true, "do", "end"), 0, 0, true,
       "do\r\n\r\nend"},
      {"empty script, plain", "", Template(false, "x()"), 0, 0, false, "x()\r\n"},
      {"lines broken by LF alone", "a = 1\nb = 2\nc = 3", Template(true, "do", "end"), 1, 1, true,
       "a = 1\ndo\r\nb = 2\r\nend\nc = 3"},
  };
  for (const Case& c : cases) {
    CStringCodeText text(c.script);
    InsertCodeTemplate(text, c.t, c.start, 0, c.end, c.selection);
    EXPECT_EQ(text.Text(), c.expected) << c.name;
  }
}

class CodeTemplateListTest : public ::testing::Test {
 protected:
  // The name depends on the process alone, so a second Write in one test replaces the first file.
  // The same path may then be listed twice, which does no harm: removing a file that is already
  // gone is no error.
  std::string Write(const std::string& xml) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("kw-templates-" + std::to_string(::getpid()) + ".xml"))
                                 .string();
    std::ofstream(path, std::ios::binary) << xml;
    paths_.push_back(path);
    return path;
  }
  void TearDown() override {
    for (const auto& p : paths_) std::filesystem::remove(p);
  }
  std::vector<std::string> paths_;
};

// A template needs both a name and a top, so two of the five are dropped and the others keep their
// order. The type is compared with regard to case, a missing bottom is empty, and the CR LF inside
// a top is kept.
TEST_F(CodeTemplateListTest, ReadsChildrenInAnyOrderAndDropsIncompleteTemplates) {
  CCodeTemplateList list;
  list.LoadFile(
      Write("<QXCodeTemplates>"
            "<Template><Top>for i=1,3 "
            "do</Top><Type>wrap</Type><Name>Loop</Name><Bottom>end</Bottom></Template>"
            "<Template><Name>No top</Name></Template>"
            "<Template><Name>Case</Name><Type>Wrap</Type><Top>x()</Top></Template>"
            "<Template><Top>no name</Top></Template>"
            "<Template><Name>Two lines</Name><Top>a()\r\nb()</Top></Template>"
            "</QXCodeTemplates>"));
  ASSERT_EQ(list.GetCount(), 3u);
  EXPECT_EQ(list.GetAt(0).Name, "Loop");
  EXPECT_TRUE(list.GetAt(0).m_bWrap);
  EXPECT_EQ(list.GetAt(0).Top, "for i=1,3 do");
  EXPECT_EQ(list.GetAt(0).Bottom, "end");
  EXPECT_FALSE(list.GetAt(1).m_bWrap) << "\"Wrap\" is not \"wrap\"";
  EXPECT_EQ(list.GetAt(1).Bottom, "");
  EXPECT_EQ(list.GetAt(2).Top, "a()\r\nb()");
  // Command ids are assigned after loading. The lookup returns a pointer to the list's own entry,
  // not to a copy, and null for an unknown id.
  list.GetAt(2).m_nCommandId = 1802;
  EXPECT_EQ(list.FindByCommand(1802), &list.GetAt(2));
  EXPECT_EQ(list.FindByCommand(1803), nullptr);
}

TEST_F(CodeTemplateListTest, MissingOrForeignFilesGiveAnEmptyList) {
  CCodeTemplateList list;
  // A good file comes first so that the next load has an entry to clear: a failed load must leave
  // the list empty instead of keeping the old templates.
  list.LoadFile(
      Write("<QXCodeTemplates><Template><Name>a</Name><Top>b</Top></Template></QXCodeTemplates>"));
  ASSERT_EQ(list.GetCount(), 1u);
  for (const std::string& xml :
       {std::string("<Other><Template><Name>a</Name><Top>b</Top></Template></Other>"),
        std::string("<QXCodeTemplates><Template><Name>a</Name>"),
        std::string("<QXCodeTemplates/>")}) {
    list.LoadFile(Write(xml));
    EXPECT_EQ(list.GetCount(), 0u) << xml;
  }
  list.LoadFile("/nonexistent/_code_templates.xml");
  EXPECT_EQ(list.GetCount(), 0u);
}

TEST_F(CodeTemplateListTest, ShippedTemplatesLoadAndCompile) {
  CCodeTemplateList list;
  list.LoadFile(std::string(KW_APP_DIR) + "/Data/_code_templates.xml");
  // The lower limit also keeps the loop from passing without having checked a template.
  ASSERT_GE(list.GetCount(), 5u);
  for (size_t i = 0; i < list.GetCount(); ++i) {
    const CCodeTemplate& t = list.GetAt(i);
    CStringCodeText text("x = 1");
    InsertCodeTemplate(text, t, 0, 0, 0, true);
    EXPECT_TRUE(CheckLuaSyntax(text.Text()).ok) << t.Name << ":\n" << text.Text();
  }
}

}  // namespace
