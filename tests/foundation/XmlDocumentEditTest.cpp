// Writing into a CXmlDocument: the text layout of what the program writes, and element records
// that stay right through every kind of edit.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/XmlDocument.h"
#include "tests/common/PeFixture.h"
#include "tests/foundation/XmlDocumentTestUtil.h"

namespace {

using kwtest::RecordsMatchReparse;

// The third argument of AddElement chooses before or after the current position, the fourth a
// child instead of a sibling. The first child turns the empty root tag into a start and end pair,
// with a CRLF after the start tag and after each child.
TEST(XmlDocumentWrite, AddElementPutsEachElementOnItsOwnLine) {
  CXmlDocument doc;
  ASSERT_TRUE(doc.AddElement("Root", {}, false, false));
  EXPECT_EQ(doc.GetDocText(), "<Root/>\r\n");
  ASSERT_TRUE(doc.AddElement("A", "1", false, true));
  ASSERT_TRUE(doc.AddElement("B", {}, false, true));
  ASSERT_TRUE(doc.EnterElement());
  // Element text has its angle brackets and ampersand escaped while both quote characters stay as
  // they are. Attribute values, tested further down, escape the quotes too.
  ASSERT_TRUE(doc.AddElement("C", "x<y&z>\"'", false, true));
  ASSERT_TRUE(doc.LeaveElement());
  // Leaving B makes Root current again with B as its current child, so D lands behind B. Empty
  // text gives an empty tag, just as no text does.
  ASSERT_TRUE(doc.AddElement("D", "", false, true));
  EXPECT_EQ(doc.GetDocText(),
            "<Root>\r\n"
            "<A>1</A>\r\n"
            "<B>\r\n"
            "<C>x&lt;y&amp;z&gt;\"'</C>\r\n"
            "</B>\r\n"
            "<D/>\r\n"
            "</Root>\r\n");
  // Comparing the text alone would not reveal a stale offset in the element records, so the
  // records are compared with those of a fresh parse as well.
  EXPECT_TRUE(RecordsMatchReparse(doc));
  EXPECT_EQ(doc.GetCurrentTag(), "D");

  // The second root is tried from two positions: with nothing current, and with Root itself
  // current, where the new element would become its sibling.
  doc.SetPosition(0, 0, 0);
  EXPECT_FALSE(doc.AddElement("Second"));  // one root only
  EXPECT_TRUE(doc.FindElement("Root"));
  EXPECT_FALSE(doc.AddElement("Sibling"));
}

// Covers the two shapes an element without children can have. An empty tag must first be opened
// into a start and end pair, while an existing pair just receives the child between its tags. Both
// end up with the child on a line of its own.
TEST(XmlDocumentWrite, InsertBeforeAndIntoEmptyElements) {
  CXmlDocument doc;
  ASSERT_TRUE(doc.SetDocText("<r><a/><b></b></r>"));
  ASSERT_TRUE(doc.FindChildElement("a"));
  ASSERT_TRUE(doc.AddElement("first", {}, true, true));  // before the current child
  // The new element became the current child, and the search moves on from there, so it still
  // reaches a.
  ASSERT_TRUE(doc.FindChildElement("a"));
  ASSERT_TRUE(doc.EnterElement());
  ASSERT_TRUE(doc.AddElement("in", "t", false, true));  // into an empty-tag element
  ASSERT_TRUE(doc.LeaveElement());
  ASSERT_TRUE(doc.FindChildElement("b"));
  ASSERT_TRUE(doc.EnterElement());
  ASSERT_TRUE(doc.AddElement("pair", {}, false, true));  // into a start and end tag pair
  EXPECT_EQ(doc.GetDocText(),
            "<r><first/>\r\n<a>\r\n<in>t</in>\r\n</a><b>\r\n<pair/>\r\n</b></r>");
  EXPECT_TRUE(RecordsMatchReparse(doc));
  doc.SetPosition(0, 0, 0);
  std::vector<std::string> order;
  // Each successful search moves the current child one further, so the loop visits the children in
  // document order and ends when none is left behind b.
  doc.FindElement("r");
  while (doc.FindChildElement("*")) order.push_back(doc.GetCurrentTag());
  EXPECT_EQ(order, (std::vector<std::string>{"first", "a", "b"}));
}

TEST(XmlDocumentWrite, RemoveChildElementTakesItsLineBreak) {
  CXmlDocument doc;
  doc.AddElement("r");
  for (const char* n : {"a", "b", "c"}) doc.AddElement(n, "v", false, true);
  // Adding left c as the current child. A search goes forward from the current child, so b would
  // not be found without this reset.
  doc.ResetChildPosition();
  ASSERT_TRUE(doc.FindChildElement("b"));
  // The child before the removed one becomes current. Taking b's line break along keeps a blank
  // line from staying behind.
  ASSERT_TRUE(doc.RemoveChildElement());
  EXPECT_EQ(doc.GetCurrentTag(), "a");
  EXPECT_EQ(doc.GetDocText(), "<r>\r\n<a>v</a>\r\n<c>v</c>\r\n</r>\r\n");
  // Nothing stands before a, so the child index falls to 0, which means no current child. That is
  // why the next removal has nothing to work on and fails, leaving the text alone.
  ASSERT_TRUE(doc.RemoveChildElement());
  EXPECT_EQ(doc.GetCurrentChildIndex(), 0);
  EXPECT_FALSE(doc.RemoveChildElement());
  EXPECT_EQ(doc.GetDocText(), "<r>\r\n<c>v</c>\r\n</r>\r\n");
  EXPECT_TRUE(RecordsMatchReparse(doc));
  ASSERT_TRUE(doc.FindChildElement("c"));
  ASSERT_TRUE(doc.EnterElement());  // c is now the current element
  // RemoveElement acts on the current element itself, where RemoveChildElement acts on the current
  // element's child. With no sibling before c, the current index becomes 0.
  ASSERT_TRUE(doc.RemoveElement());
  EXPECT_EQ(doc.GetCurrentElementIndex(), 0);
  EXPECT_EQ(doc.GetDocText(), "<r>\r\n</r>\r\n");
  EXPECT_TRUE(RecordsMatchReparse(doc));
}

// Edits three children through indexes taken once. An index names a record, not a place in the
// text, so e, f and g remain usable while the edits shift the text behind them.
TEST(XmlDocumentWrite, SetTextAndAttributes) {
  CXmlDocument doc;
  ASSERT_TRUE(doc.SetDocText("<r><e/><f a='1'>old</f><g><h/></g></r>"));
  ASSERT_TRUE(doc.FindChildElement("e"));
  const int e = doc.GetCurrentChildIndex();
  ASSERT_TRUE(doc.SetElementDataAt(e, "a<b", false));
  ASSERT_TRUE(doc.FindChildElement("f"));
  const int f = doc.GetCurrentChildIndex();
  ASSERT_TRUE(doc.SetElementDataAt(f, "x]]>y", true));  // cannot be CDATA: escaped instead
  // An existing attribute keeps the quote style it was written with, here single quotes, while a
  // newly added one gets double quotes. Both quote characters are escaped in the value, so it fits
  // either style.
  ASSERT_TRUE(doc.SetAttributeAt(f, "a", "q\"<>&'"));
  ASSERT_TRUE(doc.SetAttributeIntAt(f, "n", -12));
  ASSERT_TRUE(doc.FindChildElement("g"));
  const int g = doc.GetCurrentChildIndex();
  // Setting text would replace the content of g and with it the child h, so the call refuses.
  // Attributes live in the start tag and are still allowed.
  EXPECT_FALSE(doc.SetElementDataAt(g, "no", false));  // has child elements
  ASSERT_TRUE(doc.SetAttributeAt(g, "k", "v"));
  EXPECT_EQ(doc.GetDocText(),
            "<r><e>a&lt;b</e><f a='q&quot;&lt;&gt;&amp;&apos;' n=\"-12\">x]]&gt;y</f>"
            "<g k=\"v\"><h/></g></r>");
  EXPECT_TRUE(RecordsMatchReparse(doc));
  EXPECT_EQ(doc.GetAttributeAt(f, "a"), "q\"<>&'");
  EXPECT_EQ(doc.GetElementDataAt(f), "x]]>y");

  // The last argument asks for CDATA. This text has no terminator in it, so the section is
  // written, replacing the escaped text set before.
  ASSERT_TRUE(doc.SetElementDataAt(e, "c", true));
  EXPECT_EQ(doc.GetElementDataAt(e), "c");
  // The blank before the attribute goes with it, which leaves a single blank before n. A second
  // removal finds nothing and reports false.
  ASSERT_TRUE(doc.RemoveAttributeAt(f, "a"));
  EXPECT_FALSE(doc.RemoveAttributeAt(f, "a"));
  ASSERT_TRUE(doc.SetAttributeAt(e, "z", ""));
  EXPECT_EQ(doc.GetDocText(),
            "<r><e z=\"\"><![CDATA[c]]></e><f n=\"-12\">x]]&gt;y</f><g k=\"v\"><h/></g></r>");
  EXPECT_TRUE(RecordsMatchReparse(doc));
}

TEST(XmlDocumentWrite, AttributeOnEmptyTagGoesBeforeTheSlash) {
  CXmlDocument doc;
  ASSERT_TRUE(doc.SetDocText("<r><e/></r>"));
  ASSERT_TRUE(doc.FindChildElement("e"));
  ASSERT_TRUE(doc.SetAttributeAt(doc.GetCurrentChildIndex(), "format", "hex"));
  EXPECT_EQ(doc.GetDocText(), "<r><e format=\"hex\"/></r>");
  EXPECT_TRUE(RecordsMatchReparse(doc));
  // Index 0 stands for no element, so there is no start tag to write into.
  EXPECT_FALSE(doc.SetAttributeAt(0, "x", "y"));
}

// Walks one document through node inserts, a rewrite and deletions. The node just inserted becomes
// the current one, so each insert is placed relative to the one before it, and a deletion moves
// the position back to what stood before the deleted node.
TEST(XmlDocumentWrite, NodesInsertedDeletedAndRewritten) {
  CXmlDocument doc;
  ASSERT_TRUE(doc.SetDocText("<r>\r\n<a/>\r\n<b/>\r\n</r>"));
  ASSERT_TRUE(doc.FindChildElement("a"));
  ASSERT_TRUE(doc.EnterElement());
  ASSERT_TRUE(doc.LeaveElement());
  // The arguments are the parent, the current element and its current child. Here r becomes the
  // parent and a the current element, so the nodes inserted next become siblings of a instead of
  // its children.
  doc.SetPosition(doc.GetCurrentElementIndex(), doc.GetCurrentChildIndex(), 0);  // level of a
  ASSERT_TRUE(doc.InsertNode(CXmlDocument::NODE_COMMENT, " note ", false));
  EXPECT_EQ(doc.GetNodeType(), CXmlDocument::NODE_COMMENT);
  EXPECT_EQ(doc.GetElementText(), " note ");
  ASSERT_TRUE(doc.InsertNode(CXmlDocument::NODE_TEXT, "t&", false));
  ASSERT_TRUE(doc.InsertNode(CXmlDocument::NODE_ELEMENT, "n", false));
  EXPECT_EQ(doc.GetTagName(), "n");
  // A line node ends with a line break; text goes right after the node, before that break.
  EXPECT_EQ(doc.GetDocText(), "<r>\r\n<a/>\r\n<!-- note -->t&amp;<n/>\r\n<b/>\r\n</r>");
  EXPECT_TRUE(RecordsMatchReparse(doc));

  ASSERT_TRUE(doc.AddElement("y", "1"));  // after the current element, a sibling
  EXPECT_TRUE(RecordsMatchReparse(doc));
  // A CDATA section cannot hold its own terminator. InsertNode refuses such content, unlike
  // SetElementDataAt, which falls back to escaped text.
  EXPECT_FALSE(doc.InsertNode(CXmlDocument::NODE_CDATA, "a]]>b", false));
  // The last argument puts the section before y, between the line break that follows n and y
  // itself. The two deletions below depend on that order.
  ASSERT_TRUE(doc.InsertNode(CXmlDocument::NODE_CDATA, "raw<", true));
  // With a node current, this call rewrites the node's content. The new content differs in length
  // from the old, so the records behind it have to move.
  ASSERT_TRUE(doc.SetElementDataAt(doc.GetCurrentElementIndex(), "longer raw", false));
  EXPECT_EQ(doc.GetElementText(), "longer raw");
  EXPECT_TRUE(RecordsMatchReparse(doc));
  ASSERT_TRUE(doc.DeleteNode());  // the CDATA; the line break before it becomes current
  EXPECT_EQ(doc.GetNodeType(), CXmlDocument::NODE_WHITESPACE);
  EXPECT_EQ(doc.GetElementText(), "\r\n");
  ASSERT_TRUE(doc.DeleteNode());  // nothing left before it but the element n
  EXPECT_EQ(doc.GetNodeType(), CXmlDocument::NODE_ELEMENT);
  EXPECT_EQ(doc.GetTagName(), "n");
  EXPECT_TRUE(RecordsMatchReparse(doc));

  // Deleting an element leaves the whitespace after it.
  doc.SetPosition(doc.ElementAt(0).firstChild, 0, 0);
  // Record 0 stands for the document, so its first child is the root. With the root as parent and
  // nothing current, FindElement looks among the root's children.
  ASSERT_TRUE(doc.FindElement("b"));
  // Unlike RemoveChildElement, DeleteNode takes the element alone. The line breaks on both sides
  // of b remain and meet, which gives the blank line expected below.
  ASSERT_TRUE(doc.DeleteNode());
  EXPECT_TRUE(RecordsMatchReparse(doc));
  EXPECT_EQ(doc.GetDocText(), "<r>\r\n<a/>\r\n<!-- note -->t&amp;<n/><y>1</y>\r\n\r\n</r>");
  EXPECT_EQ(doc.GetNodeType(), CXmlDocument::NODE_WHITESPACE);
}

TEST(XmlDocumentWrite, InsertNodeIntoEmptyTagParent) {
  CXmlDocument doc;
  ASSERT_TRUE(doc.SetDocText("<r><e/><f/></r>"));
  ASSERT_TRUE(doc.FindChildElement("e"));
  // The first call makes e the current element. The second makes e the parent with nothing
  // current, so the comment goes inside e, and the empty tag has to be opened for it.
  ASSERT_TRUE(doc.EnterElement());
  ASSERT_TRUE(doc.EnterElement());  // the level of e's children
  ASSERT_TRUE(doc.InsertNode(CXmlDocument::NODE_COMMENT, "c", false));
  EXPECT_EQ(doc.GetDocText(), "<r><e>\r\n<!--c-->\r\n</e><f/></r>");
  EXPECT_TRUE(RecordsMatchReparse(doc));
  EXPECT_EQ(doc.GetElementText(), "c");
}

TEST(XmlDocumentWrite, InsertElementXml) {
  CXmlDocument doc;
  ASSERT_TRUE(doc.SetDocText("<r><a/><b/></r>"));
  ASSERT_TRUE(doc.FindChildElement("a"));
  // The declaration and the comment ahead of the first element are dropped, but the text behind
  // the element is kept. The new element becomes the current child.
  ASSERT_TRUE(doc.InsertElementXml("<?xml version='1.0'?><!--c--><x k='1'><y>t</y></x> extra", false,
                                   true));
  EXPECT_EQ(doc.GetCurrentTag(), "x");
  EXPECT_EQ(doc.GetDocText(), "<r><a/><x k='1'><y>t</y></x> extra<b/></r>");
  EXPECT_TRUE(RecordsMatchReparse(doc));
  ASSERT_TRUE(doc.FindChildElement("b"));
  ASSERT_TRUE(doc.EnterElement());
  // Opening the empty tag adds a line break after the start tag. The fragment goes in as given, so
  // none follows it, unlike with AddElement.
  ASSERT_TRUE(doc.InsertElementXml("<z/>", false, true));  // into an empty tag
  EXPECT_EQ(doc.GetDocText(), "<r><a/><x k='1'><y>t</y></x> extra<b>\r\n<z/></b></r>");
  EXPECT_TRUE(RecordsMatchReparse(doc));

  // Text and record count are both noted, because a refused fragment must leave neither a partial
  // insert nor leftover records from parsing it.
  const std::string before = doc.GetDocText();
  const int records = doc.GetElementCount();
  EXPECT_FALSE(doc.InsertElementXml("<open>", false, true));
  EXPECT_FALSE(doc.InsertElementXml("<b>", false, false));  // would take the parent's end tag
  EXPECT_FALSE(doc.InsertElementXml("no element", false, true));
  EXPECT_EQ(doc.GetDocText(), before);
  EXPECT_EQ(doc.GetElementCount(), records);
  doc.SetPosition(0, 0, 0);
  EXPECT_FALSE(doc.InsertElementXml("<second/>", false, false));  // no second root
}

// A zero byte ends every scan of the text, so a write holding one would cut the document off
// behind it: each writing call refuses it and leaves the document as it was.
TEST(XmlDocumentWrite, TextHoldingAZeroByteIsRefusedByEveryWrite) {
  using namespace std::string_literals;
  using Write = std::function<bool(CXmlDocument&, const std::string&)>;
  // Each row names a writing call for the failure messages and wraps it, so that one text can be
  // passed through all of them. The rows target the current child a or add beside it.
  const struct {
    const char* call;
    Write write;
  } cases[] = {
      {"AddElement name", [](CXmlDocument& d, const std::string& t) {
         return d.AddElement(t, "", false, true);
       }},
      {"AddElement text", [](CXmlDocument& d, const std::string& t) {
         return d.AddElement("n", t, false, true);
       }},
      {"SetElementDataAt", [](CXmlDocument& d, const std::string& t) {
         return d.SetElementDataAt(d.GetCurrentChildIndex(), t);
       }},
      {"SetAttributeAt", [](CXmlDocument& d, const std::string& t) {
         return d.SetAttributeAt(d.GetCurrentChildIndex(), "k", t);
       }},
      {"InsertElementXml", [](CXmlDocument& d, const std::string& t) {
         return d.InsertElementXml("<x>" + t + "</x>", false, true);
       }},
  };
  for (const auto& c : cases) {
    // The s suffix keeps the bytes behind the zero; a plain literal would become just a. The text
    // without a zero is the control: it must be accepted, which shows that the zero byte alone
    // causes the refusal.
    for (const std::string& text : {"ab"s, "a\0b"s}) {
      const bool zero = text.size() == 3;
      CXmlDocument doc;
      ASSERT_TRUE(doc.SetDocText("<r><a>t</a><b/></r>"));
      ASSERT_TRUE(doc.FindChildElement("a"));
      EXPECT_EQ(c.write(doc, text), !zero) << c.call;
      if (zero) { EXPECT_EQ(doc.GetDocText(), "<r><a>t</a><b/></r>") << c.call; }
      EXPECT_TRUE(RecordsMatchReparse(doc)) << c.call;
    }
  }
}

// A long series of mixed edits on a file-like document; after each one the records must match
// what a fresh parse of the text gives.
TEST(XmlDocumentWrite, OffsetsStayValidThroughMixedEdits) {
  const char* text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<DocumentData version=\"6\">\n"
      "\t<Page name='One'>\n\t\t<Object kind=\"1\"><Name>Button1</Name><Left>10</Left></Object>\n"
      "\t\t<Object kind=\"2\"><Name>Label</Name><Text><![CDATA[<b>]]></Text></Object>\n"
      "\t</Page>\n\t<!-- pages -->\n\t<Page name='Two'><Empty></Empty><Solo/></Page>\n"
      "</DocumentData>\n";
  CXmlDocument doc;
  ASSERT_TRUE(doc.SetDocText(text));
  // The steps share one document and run in this order, and later ones build on what earlier ones
  // left. Adding, removing or moving a step changes which elements the following searches find.
  const std::vector<std::pair<const char*, std::function<bool()>>> steps = {
      {"set text", [&] {
         // Each step starts from no position at all, so where the previous step left off does not
         // matter. From there a child search works on the root's children.
         doc.SetPosition(0, 0, 0);
         // Five digits replace two, so what follows moves by 3 and the ends of the enclosing
         // Object, Page and DocumentData move too.
         return doc.FindChildElement("Page/Object/Left") &&
                doc.SetElementDataAt(doc.GetCurrentChildIndex(), "12345", false);
       }},
      {"attribute on ancestor", [&] {
         doc.SetPosition(0, 0, 0);
         // The new attribute, with its leading blank, takes 15 characters in the root's start tag,
         // so the records of everything inside the root must shift by that much.
         return doc.FindElement("DocumentData") &&
                doc.SetAttributeAt(doc.GetCurrentElementIndex(), "modified", "yes");
       }},
      {"replace attribute", [&] {
         doc.SetPosition(0, 0, 0);
         return doc.FindChildElement("Page") &&
                doc.SetAttributeAt(doc.GetCurrentChildIndex(), "name", "First page");
       }},
      {"add child to pair", [&] {
         doc.SetPosition(0, 0, 0);
         // The absolute path finds the first Page and the relative search moves on to the second,
         // which is the one holding Empty and Solo.
         return doc.FindChildElement("/DocumentData/Page") && doc.FindChildElement("Page") &&
                doc.EnterElement() && doc.FindChildElement("Empty") && doc.EnterElement() &&
                doc.AddElement("Inside", "1", false, true);
       }},
      {"add child to empty tag", [&] {
         doc.SetPosition(0, 0, 0);
         return doc.FindChildElement("Page") && doc.FindChildElement("Page") &&
                doc.EnterElement() && doc.FindChildElement("Solo") && doc.EnterElement() &&
                doc.AddElement("Deep", {}, false, true) && doc.EnterElement() &&
                doc.AddElement("Deeper", "x", false, true);
       }},
      {"remove first object", [&] {
         doc.SetPosition(0, 0, 0);
         return doc.FindChildElement("Page") && doc.EnterElement() &&
                doc.FindChildElement("Object") && doc.RemoveChildElement();
       }},
      {"remove attribute", [&] {
         doc.SetPosition(0, 0, 0);
         // The first object is gone by now, so this search finds the one that had kind 2. It is
         // the Object without attributes in the final text.
         return doc.FindChildElement("Page") && doc.EnterElement() &&
                doc.FindChildElement("Object") &&
                doc.RemoveAttributeAt(doc.GetCurrentChildIndex(), "kind");
       }},
      {"insert xml", [&] {
         doc.SetPosition(0, 0, 0);
         // No child of Page is current, so inserting before means ahead of its first child
         // element. The fragment brings its own CRLF, which shows in the final text.
         return doc.FindChildElement("Page") && doc.EnterElement() &&
                doc.InsertElementXml("<Object kind=\"9\"><Name>New</Name></Object>\r\n", true,
                                     true);
       }},
      {"comment node", [&] {
         doc.SetPosition(0, 0, 0);
         // Page is the current element here, so the comment goes in front of it and takes over its
         // tab. Page then begins a new line without indentation.
         return doc.FindChildElement("Page") && doc.EnterElement() &&
                doc.InsertNode(CXmlDocument::NODE_COMMENT, "first page", true);
       }},
      {"cdata rewrite", [&] {
         doc.SetPosition(0, 0, 0);
         // The first object is now the inserted one with kind 9. Empty text written as CDATA still
         // leaves an empty section rather than an empty tag.
         return doc.FindChildElement("Page/Object") && doc.EnterElement() &&
                doc.FindChildElement("Name") &&
                doc.SetElementDataAt(doc.GetCurrentChildIndex(), "", true);
       }},
      {"remove last page", [&] {
         doc.SetPosition(0, 0, 0);
         // Searching twice reaches the second Page. Its removal also discards Inside, Deep and
         // Deeper, so the steps that added them leave no trace in the final text and are judged by
         // the check after each step.
         if (!doc.FindChildElement("Page") || !doc.FindChildElement("Page")) return false;
         return doc.RemoveChildElement();
       }},
      {"append page", [&] {
         doc.SetPosition(0, 0, 0);
         return doc.FindElement("DocumentData") && doc.AddElement("Page", {}, false, true);
       }},
  };
  // ASSERT ends the test at the first step that fails, since the later ones would run on a
  // document in the wrong state. The step name tells which edit broke the records.
  for (const auto& [name, step] : steps) {
    ASSERT_TRUE(step()) << name;
    ASSERT_TRUE(RecordsMatchReparse(doc)) << name;
  }
  // Untouched parts keep their own layout (tabs, LF); added ones are CRLF lines.
  EXPECT_EQ(doc.GetDocText(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<DocumentData version=\"6\" modified=\"yes\">\n"
            "\t<!--first page-->\r\n"
            "<Page name='First page'>\n"
            "\t\t<Object kind=\"9\"><Name><![CDATA[]]></Name></Object>\r\n"
            "<Object><Name>Label</Name><Text><![CDATA[<b>]]></Text></Object>\n"
            "\t</Page>\n"
            "\t<!-- pages -->\n"
            "\t<Page/>\r\n"
            "</DocumentData>\n");
}

// Gives each test a directory of its own under /tmp and removes it afterwards. Files have to be
// named through Path to be cleaned up.
class XmlDocumentFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/kw_xml_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    m_dir = tmpl;
  }
  void TearDown() override {
    // rmdir takes an empty directory only, so the files go first. A name listed twice or not
    // created just makes remove fail, which is ignored.
    for (const auto& f : m_files) std::remove(f.c_str());
    rmdir(m_dir.c_str());
  }
  // Records the name for cleanup and returns the full path; it does not create the file.
  std::string Path(const char* name) {
    m_files.push_back(m_dir + "/" + name);
    return m_files.back();
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void Write(const std::string& path, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // a test loads it.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  std::string m_dir;
  std::vector<std::string> m_files;
};

// The sample mixes a byte-order mark, LF and CRLF, odd blanks inside tags and a trailing comment.
// A save that rebuilt the text from the parsed elements would lose these details.
TEST_F(XmlDocumentFile, UneditedFileIsWrittenBackByteForByte) {
  const std::string bytes =
      "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<r  a = 'x' >\n\t<v>caf\xC3\xA9 &amp; &#233;</v>"
      "\r\n  <w/>\n</r >\n<!-- trailing -->";
  const std::string in = Path("in.xml"), out = Path("out.xml");
  Write(in, bytes);
  CXmlDocument doc;
  ASSERT_TRUE(doc.LoadFromFile(in)) << doc.GetErrorText();
  doc.FindChildElement("v");
  // Reading resolves both references, yet the save below must still write them in their original
  // spelling.
  EXPECT_EQ(doc.GetData(), "caf\xC3\xA9 & \xC3\xA9");
  ASSERT_TRUE(doc.SaveToFile(out));
  EXPECT_EQ(Read(out), bytes);

  ASSERT_TRUE(doc.SetElementDataAt(doc.GetCurrentChildIndex(), "tea", false));
  ASSERT_TRUE(doc.SaveToFile(out));
  // The expected file is the original with just the old content of v exchanged, so a change
  // anywhere else, the mark included, fails the comparison.
  std::string edited = bytes;
  const std::string old = "caf\xC3\xA9 &amp; &#233;";
  edited.replace(edited.find(old), old.size(), "tea");
  EXPECT_EQ(Read(out), edited);
}

// Each row is a file as another tool writes it; its text reads as python decodes those bytes
// with the declared encoding, and an unedited load and save gives the same bytes back.
TEST_F(XmlDocumentFile, DeclaredEncodingsAreReadAndSavedBackByteForByte) {
  // Byte 85 shows why the declared name matters: windows-1252 reads it as an ellipsis, U+2026,
  // while ISO-8859-1 keeps it as the control U+0085. The last row has no declaration and is not
  // valid UTF-8, so it is read like windows-1252.
  struct Case {
    const char* name;
    std::string bytes;
    const char* text;  // of <r>, in UTF-8
  } cases[] = {
      {"windows-1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<r>caf\xE9 \x85 \x80</r>",
       "caf\xC3\xA9 \xE2\x80\xA6 \xE2\x82\xAC"},
      {"ISO-8859-1 keeps C1 controls", "<?xml version='1.0' encoding='ISO-8859-1'?><r>\x85\xE9</r>",
       "\xC2\x85\xC3\xA9"},
      {"latin1 alias, BOM-less, spaces", "<?xml version = \"1.0\" encoding = 'latin1' ?>\n<r>\xFF</r>",
       "\xC3\xBF"},
      {"ISO-8859-15 through the system", "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?><r>\xA4</r>",
       "\xE2\x82\xAC"},
      {"UTF-8 declared", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><r>\xC3\xA9</r>",
       "\xC3\xA9"},
      {"no declaration, not UTF-8: the ANSI code page", "<r>\xE9\x80</r>", "\xC3\xA9\xE2\x82\xAC"},
  };
  for (const Case& c : cases) {
    const std::string in = Path("in.xml"), out = Path("out.xml");
    Write(in, c.bytes);
    CXmlDocument doc;
    ASSERT_TRUE(doc.LoadFromFile(in)) << c.name << ": " << doc.GetErrorText();
    EXPECT_EQ(doc.FindElementData("r"), c.text) << c.name;
    ASSERT_TRUE(doc.SaveToFile(out)) << c.name;
    EXPECT_EQ(Read(out), c.bytes) << c.name;
    // A copy writes the same file.
    CXmlDocument copy(doc);
    // The file's encoding has to travel with the copy. Otherwise the E9 of the first row would be
    // saved as the two bytes C3 A9.
    ASSERT_TRUE(copy.SaveToFile(out)) << c.name;
    EXPECT_EQ(Read(out), c.bytes) << c.name;
  }
}

TEST_F(XmlDocumentFile, EditsAreWrittenInTheDeclaredEncodingOrAsUtf8WhenItCannotHoldThem) {
  const std::string in = Path("in.xml"), out = Path("out.xml");
  Write(in, "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<r><a>x</a><b>y</b></r>");
  CXmlDocument doc;
  ASSERT_TRUE(doc.LoadFromFile(in));
  ASSERT_TRUE(doc.FindChildElement("a"));
  // The literal is split before the d because a hex escape takes in every hex digit that follows,
  // and d is one. The curly quotes become the single bytes 93 and 94 in windows-1252.
  ASSERT_TRUE(doc.SetElementDataAt(doc.GetCurrentChildIndex(), "\xE2\x80\x9C" "d\xC3\xA9j\xC3\xA0\xE2\x80\x9D"));
  ASSERT_TRUE(doc.SaveToFile(out));
  EXPECT_EQ(Read(out), "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<r><a>\x93" "d\xE9j\xE0\x94</a><b>y</b></r>");

  // A character windows-1252 has not: the file becomes UTF-8 and says so.
  ASSERT_TRUE(doc.FindChildElement("b"));
  // One character that does not fit changes the whole file: the accented letters in a are now
  // written as two bytes each, and the declaration is rewritten to match.
  ASSERT_TRUE(doc.SetElementDataAt(doc.GetCurrentChildIndex(), "\xE6\x97\xA5"));
  ASSERT_TRUE(doc.SaveToFile(out));
  const std::string utf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<r><a>\xE2\x80\x9C" "d\xC3\xA9j\xC3\xA0\xE2\x80\x9D</a><b>\xE6\x97\xA5</b></r>";
  EXPECT_EQ(Read(out), utf8);
  CXmlDocument reread;
  ASSERT_TRUE(reread.LoadFromFile(out));
  EXPECT_EQ(reread.FindElementData("r/b"), "\xE6\x97\xA5");

  // A text given whole follows its own declaration.
  CXmlDocument made;
  // The text handed over is UTF-8 in memory despite what it declares. The declaration takes effect
  // on saving, where C3 A9 becomes the single byte E9.
  ASSERT_TRUE(made.SetDocText("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>\xC3\xA9</r>"));
  ASSERT_TRUE(made.SaveToFile(out));
  EXPECT_EQ(Read(out), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>\xE9</r>");
}

// What xmllint reads as the text of <r> in a file; nullopt when it refuses the file.
std::optional<std::string> XmllintText(const std::string& path) {
  FILE* pipe = popen(("xmllint --xpath 'string(/r)' '" + path + "' 2>/dev/null").c_str(), "r");
  if (!pipe) return std::nullopt;
  std::string out;
  char buffer[256];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  // popen starts a shell, so a missing tool or a rejected file shows up in the exit status and not
  // as a null pipe. Output from a failed run is thrown away.
  if (pclose(pipe) != 0) return std::nullopt;
  // Drops the one line end that xmllint puts behind its result, so that it can be compared with
  // the document's text.
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// A UTF-8 byte-order mark is a mark whatever the declaration says: the text after it reads as
// xmllint reads it, an unedited save keeps the mark and every byte, and an edited save is a file
// xmllint reads as the document holds it.
TEST_F(XmlDocumentFile, AByteOrderMarkIsAMarkUnderEveryDeclaration) {
  if (!kwtest::HaveTool("xmllint")) GTEST_SKIP() << "xmllint (libxml2-utils) is not installed";
  const std::string mark = "\xEF\xBB\xBF";
  const char* declarations[] = {nullptr, "UTF-8", "windows-1252", "ISO-8859-1"};
  const std::string edit = "\xC3\xA0 la \xC3\xA9t\xC3\xA9";  // every encoding here holds it
  // Two states of the mark, four declarations and two contents give 16 files, each loaded, saved
  // unedited, edited, saved and read again.
  for (const bool marked : {false, true})
    for (const char* declared : declarations)
      for (const bool ascii : {true, false}) {
        const bool eightBit = declared && std::string(declared) != "UTF-8";
        std::string bytes = marked ? mark : "";
        if (declared)
          bytes += std::string("<?xml version=\"1.0\" encoding=\"") + declared + "\"?>\n";
        bytes += "<r><a>caf";
        // The accented e is one byte under the two eight-bit declarations and two bytes otherwise,
        // whether or not the file carries a mark.
        bytes += ascii ? "e" : eightBit ? "\xE9" : "\xC3\xA9";
        bytes += "</a><b>x</b></r>\n";
        const std::string name = std::string(marked ? "mark, " : "no mark, ") +
                                 (declared ? declared : "no declaration") +
                                 (ascii ? ", ASCII" : ", not ASCII");
        const std::string in = Path("in.xml"), out = Path("out.xml");
        Write(in, bytes);
        // The expected text comes from xmllint instead of a fixed string, since the reading of a
        // marked file with an eight-bit declaration is just what is in question.
        const std::optional<std::string> theirs = XmllintText(in);
        ASSERT_TRUE(theirs) << name << ": xmllint refuses the fixture";

        CXmlDocument doc;
        ASSERT_TRUE(doc.LoadFromFile(in)) << name << ": " << doc.GetErrorText();
        // The XPath string value of r joins the text of a and b, while this call reads a alone, so
        // the x from b is appended before comparing.
        EXPECT_EQ(doc.FindElementData("/r/a") + "x", *theirs) << name;
        ASSERT_TRUE(doc.SaveToFile(out)) << name;
        EXPECT_EQ(Read(out), bytes) << name;

        ASSERT_TRUE(doc.FindElement("/r/b"));
        ASSERT_TRUE(doc.SetElementDataAt(doc.GetCurrentElementIndex(), edit));
        ASSERT_TRUE(doc.SaveToFile(out)) << name;
        const std::string written = Read(out);
        // The first three bytes must be the mark exactly when the input had it: an edit may
        // neither drop a mark nor add one.
        EXPECT_EQ(written.compare(0, mark.size(), mark) == 0, marked) << name;
        EXPECT_EQ(XmllintText(out), doc.FindElementData("/r/a") + edit) << name;
        CXmlDocument reread;
        ASSERT_TRUE(reread.LoadFromFile(out)) << name << ": " << reread.GetErrorText();
        EXPECT_EQ(reread.FindElementData("/r/b"), edit) << name;
      }
}

TEST_F(XmlDocumentFile, EncodingsNoReaderHereTakesAreRefusedByName) {
  // Builds UTF-16 by putting a zero byte behind each character, which is right for ASCII input
  // only. The four characters of a bare empty r tag become 8 bytes, or 10 with the mark.
  const auto utf16le = [](const std::string& ascii, bool bom) {
    std::string bytes = bom ? "\xFF\xFE" : "";
    for (char ch : ascii) bytes += ch, bytes += '\0';
    return bytes;
  };
  std::string utf16be;
  for (char ch : std::string("<?xml version=\"1.0\"?><r/>")) utf16be += '\0', utf16be += ch;
  // The UTF-32 row needs its length given because the literal holds zeros: 4 bytes of mark and
  // four characters of 4 bytes make 20. Its mark begins with FF FE, the UTF-16 one, so the longer
  // mark has to be recognised first. In the Shift_JIS row, 81 opens a two-byte character and the
  // angle bracket behind it cannot complete one.
  struct Case {
    const char* name;
    std::string bytes;
    const char* error;
    bool wide;  // the project file's reader refuses it too
  } cases[] = {
      {"UTF-16 with BOM", utf16le("<?xml version=\"1.0\" encoding=\"UTF-16\"?><r/>", true),
       "Encoding not supported: UTF-16", true},
      {"UTF-16LE without BOM", utf16le("<r/>", false), "Encoding not supported: UTF-16", true},
      {"UTF-16BE without BOM", utf16be, "Encoding not supported: UTF-16", true},
      {"UTF-32 with BOM", std::string("\xFF\xFE\0\0<\0\0\0r\0\0\0/\0\0\0>\0\0\0", 20),
       "Encoding not supported: UTF-32", true},
      {"unknown name", "<?xml version=\"1.0\" encoding=\"x-no-such-set\"?><r/>",
       "Encoding not supported: x-no-such-set", false},
      {"bytes the encoding lacks", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><r>\x81</r>",
       "Text not valid in encoding Shift_JIS", false},
  };
  for (const Case& c : cases) {
    const std::string path = Path("wide.xml");
    Write(path, c.bytes);
    CXmlDocument doc;
    EXPECT_FALSE(doc.LoadFromFile(path)) << c.name;
    EXPECT_EQ(doc.GetErrorText(), c.error) << c.name;
    EXPECT_FALSE(doc.HasRootElement()) << c.name;
    int codePage = 0;
    CXmlDocument project;
    // For rows where wide is false nothing is claimed about the project reader. Where it is true,
    // both readers must give the same message.
    if (c.wide) {
      EXPECT_FALSE(textcodec::LoadXmlFile(path, project, &codePage)) << c.name;
      EXPECT_EQ(project.GetErrorText(), c.error) << c.name;
    }
  }
}

// A save that cannot complete leaves the file that was there, and says why.
TEST_F(XmlDocumentFile, AFailedSaveKeepsTheOldFileAndGivesTheReason) {
  const std::string path = Path("kept.xml");
  Write(path, "<old/>");
  CXmlDocument doc;
  ASSERT_TRUE(doc.SetDocText("<new/>"));
  // Taking away write permission makes the save fail while the old file is in place, so its
  // content can be compared afterwards.
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  std::string reason;
  EXPECT_FALSE(doc.SaveToFile(path, &reason));
  EXPECT_EQ(reason, "The file is read-only.");
  EXPECT_EQ(Read(path), "<old/>");
  ASSERT_EQ(chmod(path.c_str(), 0644), 0);
  // The same document saves once the file is writable again, so the refused attempt did not harm
  // what it holds.
  ASSERT_TRUE(doc.SaveToFile(path, &reason));
  EXPECT_EQ(Read(path), "<new/>");
}

TEST_F(XmlDocumentFile, MissingOrOversizedFilesAreRefused) {
  CXmlDocument doc;
  EXPECT_FALSE(doc.LoadFromFile(m_dir + "/missing.xml"));
  std::string reason;
  EXPECT_FALSE(doc.SaveToFile(m_dir + "/no/such/folder/x.xml", &reason));
  // The exact wording is left open here; the test asks just that some reason is given.
  EXPECT_FALSE(reason.empty());

  const std::string big = Path("big.xml");
  Write(big, "<r/>");
  // Extends the file to one byte over the limit without writing that much data. It still begins
  // with a well-formed element, so the refusal has to come from the size.
  ASSERT_EQ(truncate(big.c_str(), static_cast<off_t>(CXmlDocument::kMaxTextSize) + 1), 0);
  EXPECT_FALSE(doc.LoadFromFile(big));
  EXPECT_EQ(doc.GetErrorText(), "File too large");
  EXPECT_FALSE(doc.HasRootElement());

  const std::string bad = Path("bad.xml");
  Write(bad, "<r><x></r>");
  EXPECT_FALSE(doc.LoadFromFile(bad));
  EXPECT_EQ(doc.GetErrorText(), "End tag does not correspond to x");
  // A file that fails to parse keeps its text in the document even though the load returns false.
  // The oversized file above leaves no root element either, but is reported by size.
  EXPECT_EQ(doc.GetDocText(), "<r><x></r>");
}

// The text starts with a CRLF and holds 64 characters a line, which is 48 bytes. A CRLF follows a
// full line or a padded end, but not a short end without padding. So 49 bytes give one full line
// and a padded rest of four characters, while 51 bytes end in four characters with no line break.
TEST(XmlDocumentBase64, Layout) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  const std::string line(64, 'A');
  const std::vector<Case> cases = {
      {"", "\r\n"},
      {"abc", "\r\nYWJj"},
      {"a", "\r\nYQ==\r\n"},
      {"ab", "\r\nYWI=\r\n"},
      {std::string(48, '\0'), "\r\n" + line + "\r\n"},
      {std::string(49, '\0'), "\r\n" + line + "\r\nAA==\r\n"},
      {std::string(51, '\0'), "\r\n" + line + "\r\nAAAA"},
      {std::string(96, '\0'), "\r\n" + line + "\r\n" + line + "\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CXmlDocument::EncodeBase64(c.bytes.data(), c.bytes.size()), c.text)
        << c.bytes.size();
    // Without a buffer the call returns a size to allocate. It can exceed the real length, so the
    // second call's result decides how many bytes are compared.
    std::vector<unsigned char> buf(CXmlDocument::DecodeBase64(c.text, nullptr, 0));
    const int n = CXmlDocument::DecodeBase64(c.text, buf.data(), static_cast<int>(buf.size()));
    EXPECT_EQ(std::string(buf.begin(), buf.begin() + n), c.bytes) << c.bytes.size();
  }
}

TEST(XmlDocumentBase64, DecodeSizesAndShortBuffers) {
  // The size is an upper estimate from the text length: 10 characters round up to three groups of
  // four, and each group can give 3 bytes, hence 9.
  EXPECT_EQ(CXmlDocument::DecodeBase64("0123456789", nullptr, 0), 9);
  std::string all;
  // All 256 byte values, including zero and those above 127, have to survive the round trip.
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  const std::string text = CXmlDocument::EncodeBase64(all.data(), all.size());
  std::vector<unsigned char> buf(300);
  ASSERT_EQ(CXmlDocument::DecodeBase64(text, buf.data(), 300), 256);
  EXPECT_EQ(std::string(buf.begin(), buf.begin() + 256), all);
  // A buffer one byte short yields 0, not a partial count, so a caller can tell that the data did
  // not fit.
  EXPECT_EQ(CXmlDocument::DecodeBase64(text, buf.data(), 255), 0);
  unsigned char two[2];
  // Room is judged by the bytes really decoded. One padding character means this group gives 2
  // bytes, which fit, although the estimate for four characters is 3. The unpadded group below
  // needs all 3 and is refused.
  EXPECT_EQ(CXmlDocument::DecodeBase64("YWI=", two, 2), 2);
  EXPECT_EQ(CXmlDocument::DecodeBase64("YWJj", two, 2), 0);
}

}  // namespace
