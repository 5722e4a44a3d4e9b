#include <gtest/gtest.h>

#include "foundation/XmlDocument.h"
#include "import/V4ActionConverter.h"
#include "import/V4Xml.h"

namespace {

std::string Line(const std::string& actionXml) {
  CXmlDocument doc;
  EXPECT_TRUE(doc.SetDocText(actionXml));
  return CV4ActionConverter().FormatAction(FindV4Root(doc, "Action"));
}

TEST(V4Actions, ActionLinesNameTheCodeAndListTheArguments) {
  struct Case {
    const char* xml;
    const char* line;
  } cases[] = {
      {"<Action><Type>1</Type><Page>Page2</Page></Action>", "Page.Jump ( Page2 )"},
      {"<Action><Type>5</Type><name>x</name><Title>T</Title><Enabled>1</Enabled>"
       "<Text>Hello</Text><ErrorHandling>0</ErrorHandling><Function>f</Function></Action>",
       "Dialog.MessageBox ( T, Hello )"},
      // Trailing commas and blanks of the last argument go with the separator.
      {"<Action><Type>6</Type><A>x</A><B>y, </B></Action>", "Variable.SetValue ( x, y )"},
      {"<Action><Type>2</Type><DTIndentLevel>2</DTIndentLevel></Action>", "\t\tApplication.Exit"},
      {"<Action><Type>200</Type><dtindentlevel>1</dtindentlevel><C>a == 1</C></Action>",
       "\tIF  ( a == 1 )"},
      {"<Action><Type>150</Type><A>1</A><B>2</B></Action>", " ( 1, 2 )"},
      {"<Action><Type>-1</Type><A>1</A></Action>", ""},
      {"<Action><A>1</A></Action>", ""},
      // Only the children after Type are visited.
      {"<Action><A>before</A><Type>3</Type><B>after</B></Action>", "Window.Minimize ( after )"},
      {"<Action><Type>209</Type></Action>", "GOTO"},
      {"<Action><Type>147</Type></Action>", "ImageObject.SetText"},
  };
  for (const Case& c : cases) EXPECT_EQ(Line(c.xml), c.line) << c.xml;
}

TEST(V4Actions, EventBecomesOneLongCommentNamingTheOldEvent) {
  CXmlDocument doc;
  ASSERT_TRUE(
      doc.SetDocText("<Event><Name>On Mouse Click</Name>"
                     "<Action><Type>1</Type><Page>Page2</Page></Action>"
                     "<Action><Type>2</Type></Action></Event>"));
  std::string name;
  EXPECT_EQ(ConvertV4EventActions(FindV4Root(doc, "Event"), name),
            "--[[\r\n--Imported from the Kivra Workshop 4.0 event On Mouse Click\r\n\r\n"
            "Page.Jump ( Page2 )\r\nApplication.Exit\r\n--]]\r\n");
  EXPECT_EQ(name, "On Mouse Click");

  ASSERT_TRUE(doc.SetDocText("<Event><Name>On Show</Name></Event>"));
  EXPECT_EQ(ConvertV4EventActions(FindV4Root(doc, "Event"), name), "");
  EXPECT_EQ(name, "On Show");
}

TEST(V4Actions, ArgumentTextCannotCloseTheComment) {
  CXmlDocument doc;
  ASSERT_TRUE(doc.SetDocText(
      "<Event><Name>x]]</Name><Action><Type>6</Type><A>]]os.remove(\"f\")--[[</A></Action>"
      "</Event>"));
  std::string name;
  const std::string block = ConvertV4EventActions(FindV4Root(doc, "Event"), name);
  // The only "]]" left is the block's own end.
  EXPECT_EQ(block.find("]]"), block.size() - 4);
  EXPECT_EQ(block.find("[["), 2u);
  EXPECT_NE(block.find("] ]os.remove(\"f\")--[ ["), std::string::npos);
}

}  // namespace
