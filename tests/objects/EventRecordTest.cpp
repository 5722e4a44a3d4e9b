// The event record in XML and in the binary stream, and event lists.
#include <gtest/gtest.h>

#include "foundation/XmlDocument.h"
#include "objects/EventList.h"
#include "objects/QXEvent.h"
#include "tests/objects/ObjectTestSupport.h"

namespace {

// A document positioned on the root "Test" of the text, with no current child.
void Load(CXmlDocument& doc, const std::string& children) {
  // A failed ASSERT returns from this helper only, so the calling test would go on with an
  // unpositioned document.
  ASSERT_TRUE(doc.SetDocText("<Test>\r\n" + children + "</Test>\r\n"));
  ASSERT_TRUE(doc.FindElement("Test"));
}

TEST(EventRecord, XmlKeepsEveryFieldAndEscapesTheScript) {
  CQXEvent event("On Key", "number e_Key, table e_Modifiers", "if a<b and c>d then s=\"&\" end");
  // The middle value is the largest 32-bit one and would not survive being read as a signed
  // number.
  event.TreeStates = {7, 0xFFFFFFFFu, 3};
  CXmlDocument doc;
  doc.AddElement("Test");
  ASSERT_TRUE(event.WriteXml(doc));
  // Writing leaves the new element as the current child, so a caller can go on adding siblings
  // after it.
  EXPECT_EQ(doc.GetCurrentTag(), "Event");

  CXmlDocument in;
  // Parsing the text anew, instead of reading the same document, sends the script through both
  // escaping and unescaping.
  ASSERT_TRUE(in.SetDocText(doc.GetDocText()));
  in.FindElement("Test");
  in.FindChildElement("Event");
  CQXEvent back;
  ASSERT_TRUE(back.ReadXml(in));
  EXPECT_EQ(back.Name, event.Name);
  EXPECT_EQ(back.Args, event.Args);
  EXPECT_EQ(back.Script, event.Script);
  EXPECT_EQ(back.TreeStates, event.TreeStates);
  EXPECT_EQ(in.GetCurrentTag(), "Event");
}

TEST(EventRecord, XmlReaderRules) {
  struct Case {
    const char* children;
    bool ok;
    const char* name;
    const char* args;
    const char* script;
    std::array<uint32_t, 3> states;
  };
  // Each row starts from "old" fields and states of 9, so what is left of them shows how far
  // reading got. The order of the children does not matter, and Args and TreeStates may be
  // missing. Of five states the first three count; after a single "x" all three are 0. Without a
  // Name nothing is stored, though Args is there; without a Script the name and arguments have
  // been stored already. So Name is read first and Script after Args.
  const Case cases[] = {
      {"<Script>s</Script><Name>n</Name>", true, "n", "old", "s", {9, 9, 9}},
      {"<Name>n</Name><Script>s</Script><TreeStates><TreeState>1</TreeState><TreeState>2"
       "</TreeState><TreeState>3</TreeState><TreeState>4</TreeState><TreeState>5</TreeState>"
       "</TreeStates>",
       true, "n", "old", "s", {1, 2, 3}},
      {"<Name>n</Name><Script>s</Script><TreeStates><TreeState>x</TreeState></TreeStates>", true,
       "n", "old", "s", {0, 0, 0}},
      {"<Args>a</Args><Script>s</Script>", false, "old", "old", "old", {9, 9, 9}},
      {"<Name>n</Name><Args>a</Args>", false, "n", "a", "old", {9, 9, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.children);
    CXmlDocument doc;
    Load(doc, std::string("<Event>") + c.children + "</Event>\r\n");
    doc.FindChildElement("Event");
    CQXEvent event("old", "old", "old");
    event.TreeStates = {9, 9, 9};
    EXPECT_EQ(event.ReadXml(doc), c.ok);
    EXPECT_EQ(event.Name, c.name);
    EXPECT_EQ(event.Args, c.args);
    EXPECT_EQ(event.Script, c.script);
    EXPECT_EQ(event.TreeStates, c.states);
    // Success or not, the document is where it was, with "Event" as the current child.
    EXPECT_EQ(doc.GetCurrentTag(), "Event");
    EXPECT_EQ(doc.GetTagNameAt(doc.GetCurrentElementIndex()), "Test");
  }
}

TEST(EventRecord, BinaryHoldsArgsBeforeName) {
  CQXEvent event("On Click", "a", "s");
  event.TreeStates = {1, 2, 3};
  const std::vector<uint8_t> bytes = kwtest::StoreRecord(event);
  // After four leading bytes each string is a length byte and its characters: 1 "a", 8 "On Click",
  // 1 "s". The tree states 1, 2, 3 are not in the stream, so they are lost in this form and come
  // back as 0.
  const std::vector<uint8_t> expected = {1, 0, 0, 0, 1, 'a', 8, 'O', 'n', ' ', 'C',
                                         'l', 'i', 'c', 'k', 1, 's'};
  EXPECT_EQ(bytes, expected);
  CQXEvent back;
  platform::Archive in(bytes);
  back.Serialize(in);
  EXPECT_TRUE(in.IsOk());
  EXPECT_EQ(back.Args, "a");
  EXPECT_EQ(back.Name, "On Click");
  EXPECT_EQ(back.TreeStates, (std::array<uint32_t, 3>{0, 0, 0}));
}

TEST(EventList, ReadingGoesOnPastAFailedEvent) {
  CXmlDocument doc;
  Load(doc,
       "<Event><Name>A</Name><Script>1</Script></Event>\r\n<Other/>\r\n"
       "<Event><Name>B</Name><Args>x</Args></Event>\r\n"
       "<Event><Name>C</Name><Script>3</Script></Event>\r\n");
  CEventList list;
  // This entry must be gone after reading, because the list is replaced and not extended.
  list.push_back(std::make_unique<CQXEvent>("Old", "", ""));
  // Event B has no Script, which makes the result false, yet it stays in the list with what was
  // read and C after it is still read. The foreign element between them is passed over and is no
  // error.
  EXPECT_FALSE(ReadEventList(&list, doc));
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0]->Script, "1");
  EXPECT_EQ(list[1]->Name, "B");
  EXPECT_EQ(list[1]->Args, "x");
  EXPECT_EQ(list[2]->Script, "3");

  CXmlDocument out;
  out.AddElement("Test");
  // The script of B is empty here but is written all the same. The reader insists on a Script, so
  // leaving out empty ones would make the next read fail.
  EXPECT_TRUE(WriteEventList(&list, out));
  CEventList again;
  CXmlDocument in;
  ASSERT_TRUE(in.SetDocText(out.GetDocText()));
  in.FindElement("Test");
  EXPECT_TRUE(ReadEventList(&again, in));
  EXPECT_EQ(again.size(), 3u);
}

TEST(EventList, TypedValueEvents) {
  CEventList list;
  list.push_back(std::make_unique<CQXEvent>("A", "", "1"));
  list.push_back(std::make_unique<CQXEvent>("B", "b", "2"));
  CXmlDocument out;
  out.AddElement("Test");
  // These two functions report 1 or 0 and not a bool, and a null list gives 0 in both directions.
  EXPECT_EQ(XmlWriteEvents(out, &list), 1);
  EXPECT_EQ(XmlWriteEvents(out, nullptr), 0);

  CXmlDocument in;
  ASSERT_TRUE(in.SetDocText(out.GetDocText()));
  in.FindElement("Test");
  CEventList back;
  back.push_back(std::make_unique<CQXEvent>("Old", "", ""));
  EXPECT_EQ(XmlReadEvents(in, &back), 1);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1]->Args, "b");
  EXPECT_EQ(XmlReadEvents(in, nullptr), 0);

  // Without "Events" the list ends empty and the read succeeds.
  CXmlDocument none;
  Load(none, "<Other/>\r\n");
  // The two events from the read before are still in the list, so this shows that it is cleared
  // even if there is nothing to read.
  EXPECT_EQ(XmlReadEvents(none, &back), 1);
  EXPECT_TRUE(back.empty());

  // A failed event is kept as read and fails the list.
  CXmlDocument bad;
  // A fails for want of a Script, and B is still read after it.
  Load(bad, "<Events><Event><Name>A</Name></Event><Event><Name>B</Name><Script/></Event></Events>\r\n");
  EXPECT_EQ(XmlReadEvents(bad, &back), 0);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0]->Name, "A");
  EXPECT_EQ(back[1]->Name, "B");
}

TEST(QuickActionList, ReadingSkipsWhatItCannotCreate) {
  // Has to stay alive during the first read, which relies on it to create actions.
  kwtest::CFakeQuickActions actions;
  CXmlDocument doc;
  Load(doc,
       "<Actions><Action><Type>7</Type></Action><Action><Text>no type</Text></Action>"
       "<Action><Text>t</Text><Type>1</Type></Action></Actions>\r\n");
  CQuickActionList list;
  // The fake cannot create type 7, and the second action has no type, so only the third is left.
  // Unlike a failed event, a skipped action does not make the result false. The type may also
  // stand after the other fields.
  EXPECT_TRUE(ReadActionList(&list, doc));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->GetScript(), "Fake(\"t\");");

  CXmlDocument none;
  Load(none, "<Other/>\r\n");
  // A missing "Actions" is reported as false, whereas a missing "Events" counts as success; the
  // list is emptied in both cases.
  EXPECT_FALSE(ReadActionList(&list, none));
  EXPECT_TRUE(list.empty());

  // Without an installed factory nothing can be created, and nothing crashes.
  SetQuickActionFactory(nullptr);
  // Reads the same document a second time, which works because the first read left its position
  // unchanged.
  EXPECT_TRUE(ReadActionList(&list, doc));
  EXPECT_TRUE(list.empty());
}

}  // namespace
