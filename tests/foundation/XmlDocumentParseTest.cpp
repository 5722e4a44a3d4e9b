// Parsing, navigation and reading of CXmlDocument.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/XmlDocument.h"

namespace {

// One text that must be refused, paired with the exact message GetErrorText must then give.
struct ParseErrorCase {
  const char* text;
  const char* error;
};

// Each row breaks off at a different stage of the parse. An element that is still open when the
// text runs out reports "Element tag not found", just like a text without markup, while a text
// that stops inside a tag gets a message of its own. Names are compared with case and in full, so
// "</Root>" does not close "root" and "</a>" does not close "ab".
TEST(XmlDocumentParse, StructuralErrorsGiveTheirMessage) {
  const std::vector<ParseErrorCase> cases = {
      {"   \r\n\t", "Element tag not found"},
      {"no markup at all", "Element tag not found"},
      {"<root>", "Element tag not found"},
      {"<root><child>text</child>", "Element tag not found"},
      {"<", "Abrupt end within tag"},
      {"<root>< \r\n", "Abrupt end within tag"},
      {"<\"root\">", "Tag starts with quote"},
      {"<root><'x'/></root>", "Tag starts with quote"},
      {"<!-- never closed <root/>", "Invalid node"},
      {"<?xml version=\"1.0\" <root/>", "Invalid node"},
      {"<root><![CDATA[ open </root>", "Invalid node"},
      {"<!DOCTYPE root [ <!ENTITY a \"b\"> <root/>", "Invalid node"},
      {"<root attr=\"1\"", "End of tag not found"},
      {"<root><child></root>", "End tag does not correspond to child"},
      {"<root></Root>", "End tag does not correspond to root"},
      {"<ab></a>", "End tag does not correspond to ab"},
      {"<root></root", "End tag not completed for element root"},
      {"<root><a/></", "End tag not completed for element root"},
  };
  for (const auto& c : cases) {
    CXmlDocument doc;
    // The same four promises hold for every row: the call returns false, there is no root, the
    // refused text can still be read back, and the record table falls back to its single starting
    // entry.
    EXPECT_FALSE(doc.SetDocText(c.text)) << c.text;
    EXPECT_EQ(doc.GetErrorText(), c.error) << c.text;
    EXPECT_FALSE(doc.HasRootElement()) << c.text;
    EXPECT_EQ(doc.GetDocText(), c.text) << "the text stays as it was passed in";
    // Record 0 stands for the document itself and outlives a failed parse, so the count is 1 and
    // not 0. Records made before the error, such as those of "root" and "child" in the mismatch
    // row, must not be left behind.
    EXPECT_EQ(doc.GetElementCount(), 1) << c.text;
  }
}

// A null pointer is taken as an empty text. Both calls return false yet set no message, so a
// caller has to test the return value and cannot rely on the error text to notice the failure.
TEST(XmlDocumentParse, EmptyTextFailsWithoutMessage) {
  CXmlDocument doc;
  EXPECT_FALSE(doc.SetDocText(""));
  EXPECT_FALSE(doc.SetDocText(nullptr));
  EXPECT_EQ(doc.GetErrorText(), "");
  EXPECT_FALSE(doc.HasRootElement());
}

// A later success does not clear the message of an earlier failure. A non-empty GetErrorText
// therefore says nothing about the last call; only the return value does.
TEST(XmlDocumentParse, ErrorTextSurvivesLaterSuccess) {
  CXmlDocument doc;
  EXPECT_FALSE(doc.SetDocText("<a"));
  EXPECT_TRUE(doc.SetDocText("<a/>"));
  EXPECT_EQ(doc.GetErrorText(), "End of tag not found");
}

// The first text opens 200000 elements and closes none. The depth check has to fire on the way
// down, because a parse that reached the end of the text would report the missing tag instead, as
// for "<root>" above.
TEST(XmlDocumentParse, DeepNestingIsRefusedAsParseError) {
  std::string deep;
  for (int i = 0; i < 200000; ++i) deep += "<e>";
  CXmlDocument doc;
  EXPECT_FALSE(doc.SetDocText(deep));
  EXPECT_EQ(doc.GetErrorText(), "Element e nested too deeply");

  std::string ok;
  // Exactly kMaxDepth levels, the root included, must still be accepted, which fixes the limit as
  // inclusive. The same object is used again to show that a refused text does not spoil the next
  // parse.
  for (int i = 0; i < CXmlDocument::kMaxDepth; ++i) ok += "<e>";
  for (int i = 0; i < CXmlDocument::kMaxDepth; ++i) ok += "</e>";
  EXPECT_TRUE(doc.SetDocText(ok)) << doc.GetErrorText();
}

// The DOCTYPE is the hard part of the prolog: the ">" inside the quoted entity value and those
// ending the inner declarations must not end it; only the one after "]" does. Parsing stops at
// "</root>", so the unclosed elements behind it cause no error and get no records.
TEST(XmlDocumentParse, SkipsPrologAndIgnoresWhatFollowsTheRoot) {
  const std::string text =
      "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<!-- a comment -->\r\n"
      "<!DOCTYPE root [ <!ENTITY e \"x>y\"> <!ELEMENT root ANY> ]>\r\n"
      "<root><child/></root>\r\n<!-- after --> text <other><unclosed>";
  CXmlDocument doc;
  ASSERT_TRUE(doc.SetDocText(text)) << doc.GetErrorText();
  ASSERT_TRUE(doc.FindElement("root"));
  const int root = doc.GetCurrentElementIndex();
  // Offsets count bytes from the very start of the text, with the three bytes of the byte order
  // mark included, so they can be used directly on the string that was passed in.
  EXPECT_EQ(doc.ElementAt(root).startTagStart, static_cast<int>(text.find("<root>")));
  ASSERT_TRUE(doc.FindChildElement("child"));
  EXPECT_EQ(doc.ElementAt(root).firstChild, doc.GetCurrentChildIndex());
  // Index 0 means "none" in the links between records. It can serve as that mark because record 0
  // is the document, which is never a child or a sibling of anything.
  EXPECT_EQ(doc.ElementAt(doc.GetCurrentChildIndex()).nextSibling, 0);
  EXPECT_FALSE(doc.FindElement("other"));
}

// All four offsets are inclusive: a tag's end is the position of its ">", so the start tag of r
// spans 0 to 8 and is 9 bytes long. The end tag "</ r x >" shows that a space before the name and
// extra words after it are tolerated, and that its end is still the ">" at 27.
TEST(XmlDocumentParse, RecordsHoldTagOffsets) {
  //                 0         1         2
  //                 0123456789012345678901234567
  const char* text = "<r a='1'><e/><f></f></ r x >";
  CXmlDocument doc;
  ASSERT_TRUE(doc.SetDocText(text)) << doc.GetErrorText();
  // Record 0 is the parent of the root, so its firstChild leads to the root element without moving
  // the document's position.
  const auto& r = doc.ElementAt(doc.ElementAt(0).firstChild);
  EXPECT_EQ(r.startTagStart, 0);
  EXPECT_EQ(r.startTagEnd, 8);
  EXPECT_EQ(r.endTagStart, 20);
  EXPECT_EQ(r.endTagEnd, 27);
  const auto& e = doc.ElementAt(r.firstChild);
  EXPECT_EQ(e.startTagStart, 9);
  EXPECT_EQ(e.startTagEnd, 12);
  EXPECT_EQ(e.endTagStart, 11);  // an empty tag: its "/"
  EXPECT_EQ(e.endTagEnd, 12);
  const auto& f = doc.ElementAt(e.nextSibling);
  EXPECT_EQ(f.startTagStart, 13);
  EXPECT_EQ(f.startTagEnd, 15);
  EXPECT_EQ(f.endTagStart, 16);
  EXPECT_EQ(f.endTagEnd, 19);
}

// 5002 records are 5000 "i" elements, the root and record 0. The loop then follows the sibling
// links through the whole table, so a link lost while the table grew would change the count.
TEST(XmlDocumentParse, TableGrowsForLargeTexts) {
  std::string text = "<r>";
  for (int i = 0; i < 5000; ++i) text += "<i/>";
  text += "</r>";
  CXmlDocument doc;
  ASSERT_TRUE(doc.SetDocText(text));
  EXPECT_EQ(doc.GetElementCount(), 5002);
  doc.FindElement("r");
  int n = 0;
  while (doc.FindChildElement("i")) ++n;
  EXPECT_EQ(n, 5000);
}

// References that cannot be decoded stay in the text letter by letter and are no error. That
// covers zero, values above 0x10FFFF, surrogates such as 0xD800, a sign, missing digits, unknown
// names, a missing ";" and names in the wrong case. At most seven digits are taken in either base:
// "&#x0000041;" gives "A", while one more zero leaves the reference as it stands. Spaces and line
// breaks at the ends are kept.
TEST(XmlDocumentRead, EntityAndCharacterReferences) {
  struct Case {
    const char* content;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"&lt;&amp;&gt;&apos;&quot;", "<&>'\""},
      {"&#65;&#x42;&#x6a;", "ABj"},
      {"&#233;", "\xC3\xA9"},                    // code points are written as UTF-8
      {"&#xE9;", "\xC3\xA9"},
      {"&#x20AC;&#8364;", "\xE2\x82\xAC\xE2\x82\xAC"},
      {"&#x1F600;", "\xF0\x9F\x98\x80"},
      {"&#1114111;", "\xF4\x8F\xBF\xBF"},        // ";" seven characters after "#"
      {"&#00000065;", "&#00000065;"},            // ";" too far away
      {"&#x0000041;", "A"},
      {"&#x00000041;", "&#x00000041;"},
      {"&#0;&#x110000;&#xD800;&#-5;&#;", "&#0;&#x110000;&#xD800;&#-5;&#;"},
      {"&bogus; & &amp &LT;", "&bogus; & &amp &LT;"},
      {"  spaced\r\n", "  spaced\r\n"},
  };
  for (const auto& c : cases) {
    CXmlDocument doc;
    ASSERT_TRUE(doc.SetDocText(std::string("<a>") + c.content + "</a>"));
    ASSERT_TRUE(doc.FindElement("a"));
    EXPECT_EQ(doc.GetElementText(), c.expected) << c.content;
  }
}

// Text and CDATA sections read as lxml reads an element's text: joined, with the text around a
// section kept and a "]]>" split over two sections whole again.
TEST(XmlDocumentRead, CdataAndMixedContent) {
  struct Case {
    const char* xml;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"<a>\n  <![CDATA[x<y &amp;]]>tail</a>", "\n  x<y &amp;tail"},
      {"<a><![CDATA[]]></a>", ""},
      {"<a>t<![CDATA[x]]></a>", "tx"},
      {"<a><![CDATA[one]]]]><![CDATA[>two]]></a>", "one]]>two"},
      {"<a> <![CDATA[x]]> </a>", " x "},
      {"<a>&lt;<![CDATA[&lt;]]>&gt;</a>", "<&lt;>"},
      {"<a><![CDATA[a]]><![CDATA[b]]>c<![CDATA[]]></a>", "abc"},
      {"<a><![CDATA[<![CDATA[]]></a>", "<![CDATA["},
      {"<a><b>x</b></a>", ""},
      {"<a/>", ""},
      {"<a></a>", ""},
  };
  for (const auto& c : cases) {
    CXmlDocument doc;
    ASSERT_TRUE(doc.SetDocText(c.xml)) << c.xml;
    ASSERT_TRUE(doc.FindElement("a"));
    EXPECT_EQ(doc.GetElementText(), c.expected) << c.xml;
  }
}

// Only quoted values count. In "bare=4" the scan finds no value for "bare" and goes on to take "4"
// as a name of its own, which is why both appear in the list of names below.
TEST(XmlDocumentRead, AttributeScan) {
  CXmlDocument doc;
  ASSERT_TRUE(doc.SetDocText(
      "<r><e one=\"1\" two = '2' Three=\"3\" bare=4 amp=\"a&amp;b&quot;\" empty=\"\"/></r>"));
  ASSERT_TRUE(doc.FindChildElement("e"));
  struct Case {
    const char* name;
    const char* value;
  };
  const std::vector<Case> cases = {
      {"one", "1"},   {"two", "2"},      {"Three", "3"}, {"three", ""}, {"bare", ""},
      {"amp", "a&b\""}, {"empty", ""},   {"on", ""},     {"e", ""},     {"", ""},
  };
  // An empty result has two meanings, an attribute that is missing or one that is empty, and
  // GetAttribute does not tell them apart. Names must match in full and in case: "on" does not
  // find "one", "three" does not find "Three", and the tag name "e" is no attribute.
  for (const auto& c : cases) EXPECT_EQ(doc.GetAttribute(c.name), c.value) << c.name;

  // Until here e was the current child, which GetAttribute reads. Entering it makes it the current
  // element, and the calls below are asked from that position.
  doc.EnterElement();
  const std::vector<std::string> names = {"one", "two", "Three", "bare", "4", "amp", "empty"};
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(doc.GetNthAttributeName(int(i)), names[i]);
  // The first index past the last attribute gives an empty name, which lets a caller loop until
  // the name is empty without knowing the count.
  EXPECT_EQ(doc.GetNthAttributeName(int(names.size())), "");

  int nameOffset, length, valueOffset, valueLength;
  // The attribute's range runs from the first letter of its name through the closing quote, 9
  // bytes for "two = '2'", while the value's range leaves the quotes out and is 1 byte long.
  ASSERT_TRUE(doc.FindAttributeRange("two", nameOffset, length, &valueOffset, &valueLength));
  const std::string text = doc.GetDocText();
  EXPECT_EQ(text.substr(nameOffset, length), "two = '2'");
  EXPECT_EQ(text.substr(valueOffset, valueLength), "2");
  // Without a quoted value there is no range to give, so the lookup fails although
  // GetNthAttributeName lists the name.
  EXPECT_FALSE(doc.FindAttributeRange("bare", nameOffset, length));
}

// Quoted attribute values may hold ">" and "/>"; each row reads as xmllint and python's
// ElementTree read it: the root's text, its attribute "a", its first child and that child's "a".
TEST(XmlDocumentRead, QuotedAttributeValuesHoldMarkup) {
  struct Case {
    const char* text;
    const char* rootText;
    const char* rootA;
    const char* child;
    const char* childA;
  } cases[] = {
      {"<r a=\"a > b\">t</r>", "t", "a > b", "", ""},
      {"<r a=\"x/>y\"><c/></r>", "", "x/>y", "c", ""},
      {"<r><c a=\"1>2\"/></r>", "", "", "c", "1>2"},
      {"<r a='>' b=\"'/>'\"><c a='\"/>'/></r>", "", ">", "c", "\"/>"},
  };
  for (const Case& c : cases) {
    CXmlDocument doc;
    ASSERT_TRUE(doc.SetDocText(c.text)) << c.text << ": " << doc.GetErrorText();
    ASSERT_TRUE(doc.FindElement("r")) << c.text;
    EXPECT_EQ(doc.GetElementText(), c.rootText) << c.text;
    // The root's attribute is read by record index, since GetAttribute looks at the current child
    // and not at the current element.
    EXPECT_EQ(doc.GetAttributeAt(doc.GetCurrentElementIndex(), "a"), c.rootA) << c.text;
    EXPECT_EQ(doc.FindChildElement("*"), *c.child != 0) << c.text;
    EXPECT_EQ(doc.GetCurrentTag(), c.child) << c.text;
    // In the row without a child this must be empty even though the root has an "a" of its own:
    // GetAttribute does not fall back to the current element.
    EXPECT_EQ(doc.GetAttribute("a"), c.childA) << c.text;
  }
  // A value that never closes leaves the tag without an end, as the other readers find.
  CXmlDocument doc;
  EXPECT_FALSE(doc.SetDocText("<r a=\"x>t</r>"));
  EXPECT_EQ(doc.GetErrorText(), "End of tag not found");
}

// Paths start at the current element, and each step takes the first child that matches. "a/c"
// fails because the first "a" has no "c", although the second one has. "*" matches any name, and a
// leading "/" starts over at the top, so the root's own name comes first in "/r/d".
TEST(XmlDocumentNavigate, PathSearch) {
  const char* text =
      "<r><a><b id='1'/></a><a><c/><b id='2'/></a><d><a><b id='3'/></a></d><x.y/></r>";
  struct Case {
    const char* path;
    bool found;
    const char* tag;
    const char* id;
  };
  const std::vector<Case> cases = {
      {"a", true, "a", ""},
      {"a/b", true, "b", "1"},
      {"a/c", false, "", ""},  // no backtracking into the second "a"
      {"*", true, "a", ""},
      {"*/b", true, "b", "1"},
      {"d/a/b", true, "b", "3"},
      {"d/*/b", true, "b", "3"},
      {"b", false, "", ""},
      {"A", false, "", ""},
      {"x.y", true, "x.y", ""},
      {"d[1]", true, "d", ""},  // a trailing part after "[" plays no part
      {"/r/d", true, "d", ""},
  };
  for (const auto& c : cases) {
    CXmlDocument doc;
    ASSERT_TRUE(doc.SetDocText(text));
    ASSERT_TRUE(doc.FindElement("r"));
    const int r = doc.GetCurrentElementIndex();
    EXPECT_EQ(doc.FindChildElement(c.path), c.found) << c.path;
    // A failed search must leave the position untouched, even when its first steps matched, as "a"
    // does in "a/c".
    if (!c.found) {
      EXPECT_EQ(doc.GetCurrentElementIndex(), r) << c.path;
      EXPECT_EQ(doc.GetCurrentChildIndex(), 0) << c.path;
      continue;
    }
    EXPECT_EQ(doc.GetCurrentTag(), c.tag) << c.path;
    EXPECT_EQ(doc.GetAttribute("id"), c.id) << c.path;
    // The match is the current child; its parent the current element.
    EXPECT_EQ(doc.ElementAt(doc.GetCurrentChildIndex()).parent, doc.GetCurrentElementIndex());
    // The position is a chain of three records: parent, current element and current child. A
    // search over several levels has to move all three together, or leaving the element later
    // would lead to the wrong place.
    EXPECT_EQ(doc.ElementAt(doc.GetCurrentElementIndex()).parent, doc.GetParentIndex());
  }
}

// Repeated searches walk through the matches, skipping other names such as "w". A search that
// finds nothing more keeps the last match as the current child, so the data still reads "2" until
// ResetChildPosition makes the next search start at the first child.
TEST(XmlDocumentNavigate, ChildSearchContinuesAfterCurrentChild) {
  CXmlDocument doc;
  ASSERT_TRUE(doc.SetDocText("<r><v>1</v><w>x</w><v>2</v></r>"));
  EXPECT_TRUE(doc.FindChildElement("v"));  // from the top: the root becomes current first
  EXPECT_EQ(doc.GetTagName(), "r");
  EXPECT_EQ(doc.GetData(), "1");
  EXPECT_TRUE(doc.FindChildElement("v"));
  EXPECT_EQ(doc.GetData(), "2");
  EXPECT_FALSE(doc.FindChildElement("v"));
  EXPECT_EQ(doc.GetData(), "2");
  doc.ResetChildPosition();
  EXPECT_TRUE(doc.FindChildElement("v"));
  EXPECT_EQ(doc.GetData(), "1");
}

// EnterElement needs a current child and LeaveElement needs a parent, so both fail at the top.
// Entering shifts the chain down: parent r, current a, no child. Leaving shifts it up and makes
// the element just left the current child, so a search can go on behind it.
TEST(XmlDocumentNavigate, EnterLeaveAndSavedPositions) {
  CXmlDocument doc;
  ASSERT_TRUE(doc.SetDocText("<r><a><b/></a></r>"));
  EXPECT_FALSE(doc.EnterElement());
  EXPECT_FALSE(doc.LeaveElement());
  ASSERT_TRUE(doc.FindChildElement("a"));
  const int r = doc.GetCurrentElementIndex(), a = doc.GetCurrentChildIndex();
  ASSERT_TRUE(doc.EnterElement());
  EXPECT_EQ(doc.GetParentIndex(), r);
  EXPECT_EQ(doc.GetCurrentElementIndex(), a);
  EXPECT_EQ(doc.GetCurrentChildIndex(), 0);
  ASSERT_TRUE(doc.SavePosition("in a"));
  ASSERT_TRUE(doc.FindChildElement("b"));
  // The empty string is an ordinary name for a saved position, kept apart from "in a". Names are
  // told apart by case, and setting a new text discards them all, since the records they point to
  // are gone.
  ASSERT_TRUE(doc.SavePosition(""));
  ASSERT_TRUE(doc.LeaveElement());
  EXPECT_EQ(doc.GetCurrentElementIndex(), r);
  EXPECT_EQ(doc.GetCurrentChildIndex(), a);
  EXPECT_EQ(doc.GetParentIndex(), 0);
  EXPECT_FALSE(doc.LeaveElement());

  ASSERT_TRUE(doc.RestorePosition("in a"));
  EXPECT_EQ(doc.GetCurrentElementIndex(), a);
  EXPECT_EQ(doc.GetNodeType(), CXmlDocument::NODE_ELEMENT);
  ASSERT_TRUE(doc.RestorePosition(""));
  EXPECT_EQ(doc.GetCurrentTag(), "b");
  EXPECT_FALSE(doc.RestorePosition("In a"));
  doc.SetDocText("<r/>");
  EXPECT_FALSE(doc.RestorePosition("in a"));
}

// FindNode(0) accepts every kind of node and moves one node further with each call, returning 0
// after the last. An instruction's data includes its name, while comments and CDATA sections come
// without their delimiters.
TEST(XmlDocumentNavigate, FindNodeVisitsEveryKindOfNode) {
  CXmlDocument doc;
  ASSERT_TRUE(doc.SetDocText(
      "<?xml version=\"1.0\"?>\r\n<r><!--note--> text <?pi a=\"1\"?><x/>\r\n<![CDATA[d<]]></r>"));
  struct Step {
    int type;
    const char* name;
    const char* data;
  };
  const std::vector<Step> top = {{CXmlDocument::NODE_PI, "xml", "xml version=\"1.0\""},
                                 {CXmlDocument::NODE_WHITESPACE, "#text", "\r\n"},
                                 {CXmlDocument::NODE_ELEMENT, "r", ""}};
  for (const auto& s : top) {
    EXPECT_EQ(doc.FindNode(0), s.type);
    EXPECT_EQ(doc.GetTagName(), s.name);
    EXPECT_EQ(doc.GetElementText(), s.data);
  }
  EXPECT_EQ(doc.FindNode(0), 0);

  // The root becomes the current element with no child chosen, so the walk begins with the first
  // node inside it. firstChild skips the declaration before the root because only elements have
  // records.
  doc.SetPosition(doc.ElementAt(0).firstChild, 0, 0);
  const std::vector<Step> inner = {{CXmlDocument::NODE_COMMENT, "#comment", "note"},
                                   {CXmlDocument::NODE_TEXT, "#text", " text "},
                                   {CXmlDocument::NODE_PI, "pi", "pi a=\"1\""},
                                   {CXmlDocument::NODE_ELEMENT, "x", ""},
                                   {CXmlDocument::NODE_WHITESPACE, "#text", "\r\n"},
                                   {CXmlDocument::NODE_CDATA, "#cdata-section", "d<"}};
  for (const auto& s : inner) {
    EXPECT_EQ(doc.FindNode(0), s.type);
    EXPECT_EQ(doc.GetTagName(), s.name);
    EXPECT_EQ(doc.GetElementText(), s.data);
    if (s.type == CXmlDocument::NODE_PI) {
      EXPECT_EQ(doc.GetAttributeAt(doc.GetCurrentElementIndex(), "a"), "1");
    }
  }
  EXPECT_EQ(doc.FindNode(0), 0);

  doc.SetPosition(doc.ElementAt(0).firstChild, 0, 0);
  // The node types are bits that can be joined into a mask. The second call goes on after the
  // comment and passes text, instruction, element and whitespace before it stops at the CDATA
  // section.
  EXPECT_EQ(doc.FindNode(CXmlDocument::NODE_CDATA | CXmlDocument::NODE_COMMENT),
            CXmlDocument::NODE_COMMENT);
  EXPECT_EQ(doc.FindNode(CXmlDocument::NODE_CDATA | CXmlDocument::NODE_COMMENT),
            CXmlDocument::NODE_CDATA);
  EXPECT_EQ(doc.GetTagNameAt(doc.GetCurrentElementIndex()), "x");  // the element before it
}

// An element's own XML takes the whitespace behind its end tag along, as the result for "p" shows.
// Other text is not included: "q" is followed by "tail" and ends at its "/>". Record 0 is no
// element and gives an empty string.
TEST(XmlDocumentNavigate, DoctypeNameAndElementXml) {
  CXmlDocument doc;
  ASSERT_TRUE(doc.SetDocText("<!DOCTYPE book>\r\n<book><p>1</p>\r\n  <q/>tail</book>"));
  EXPECT_EQ(doc.FindNode(CXmlDocument::NODE_DOCTYPE), CXmlDocument::NODE_DOCTYPE);
  EXPECT_EQ(doc.GetTagName(), "book");
  doc.SetPosition(0, 0, 0);
  ASSERT_TRUE(doc.FindChildElement("p"));
  EXPECT_EQ(doc.GetElementXmlAt(doc.GetCurrentChildIndex()), "<p>1</p>\r\n  ");
  ASSERT_TRUE(doc.FindChildElement("q"));
  EXPECT_EQ(doc.GetElementXmlAt(doc.GetCurrentChildIndex()), "<q/>");
  EXPECT_EQ(doc.GetElementXmlAt(0), "");

  int start, length, contentStart, contentLength;
  doc.SetPosition(0, 0, 0);
  ASSERT_TRUE(doc.FindElement("book"));
  ASSERT_TRUE(doc.GetElementRange(start, length, &contentStart, &contentLength));
  // "<!DOCTYPE book>" has 15 bytes and the line break 2, so the element starts at 17 and runs to
  // the end of the text.
  EXPECT_EQ(doc.GetDocText().substr(start, length), doc.GetDocText().substr(17));
  EXPECT_EQ(doc.GetDocText().substr(contentStart, contentLength), "<p>1</p>\r\n  <q/>tail");
}

TEST(XmlDocumentNavigate, CopyKeepsTreeButNotSavedPositionsOrError) {
  CXmlDocument doc;
  // The failed parse comes first on purpose. Its message survives the good parse that follows, so
  // the empty message of the copy shows that copying leaves it out.
  doc.SetDocText("<a");
  ASSERT_TRUE(doc.SetDocText("<r><a>1</a></r>"));
  ASSERT_TRUE(doc.FindChildElement("a"));
  doc.SavePosition("p");
  CXmlDocument copy(doc);
  EXPECT_EQ(copy.GetDocText(), doc.GetDocText());
  // The current position is copied along with the tree: the copy reads the data of "a" without any
  // search of its own.
  EXPECT_EQ(copy.GetData(), "1");
  EXPECT_EQ(copy.GetErrorText(), "");
  EXPECT_FALSE(copy.RestorePosition("p"));
}

}  // namespace
