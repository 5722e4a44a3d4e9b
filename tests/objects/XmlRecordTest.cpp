// The "Object" element of every kind: round trips and the readers' rules.
#include <gtest/gtest.h>

#include "objects/DesignObjectFactory.h"
#include "tests/objects/KindSamples.h"
#include "tests/objects/ObjectTestSupport.h"

namespace {

using kwtest::ObjectXml;
using kwtest::ReadObjectXml;
using kwtest::WriteObjectXml;

// The tests run once per entry of kKindSamples; their bodies use the entry's code, while its
// fixture name just labels the test.
class XmlRecord : public ::testing::TestWithParam<kwtest::SKindSample> {
 protected:
  // As a fixture member it is built before the test body and destroyed after it, so it outlives
  // the objects that the body creates and reads back.
  kwtest::CFakeQuickActions actions;
};

// The sample with its kind's full event set, a script and a quick action.
std::unique_ptr<CKivraBaseObject> RoundTripSample(int32_t code) {
  auto object = kwtest::MakeSample(code);
  // Emptied first, so that the list comes from RebuildEvents and not from the sample.
  object->Events.clear();
  object->RebuildEvents();
  // A kind for which RebuildEvents yields nothing gets one event by hand, because front() on an
  // empty vector below would be undefined.
  if (object->Events.empty())
    object->Events.push_back(std::make_unique<CQXEvent>("On Slide", "number e_Pos", ""));
  // A raw "<" or "&" would make the XML malformed, so this script survives the round trip only if
  // the writer escapes it and the reader undoes that.
  object->Events.front()->Script = "if a < b and c > d then x = \"&\" end";
  // Three different non-zero values show a lost state as well as two swapped ones; an event that
  // was never given states writes zeros.
  object->Events.front()->TreeStates = {1, 2, 3};
  auto action = std::make_unique<kwtest::CFakeQuickAction>();
  action->Text = "jump";
  // The object takes over the action; the local pointer is null from here on.
  object->QuickActions.push_back(std::move(action));
  return object;
}

TEST_P(XmlRecord, WriteReadWriteGivesTheSameText) {
  auto object = RoundTripSample(GetParam().code);
  const std::string first = WriteObjectXml(*object);

  auto back = CreateObjectOfType(GetParam().code);
  ASSERT_TRUE(ReadObjectXml(*back, first));
  // Comparing texts covers the written fields without naming them: a value the reader drops makes
  // the second text differ. A value the writer itself left out would be missing from both texts,
  // hence the direct checks on the action and the tree states below.
  EXPECT_EQ(WriteObjectXml(*back), first);
  // Must stop the test on failure, since the next line calls front().
  ASSERT_EQ(back->QuickActions.size(), 1u);
  EXPECT_EQ(back->QuickActions.front()->GetScript(), "Fake(\"jump\");");
  EXPECT_EQ(back->Events.front()->TreeStates, (std::array<uint32_t, 3>{1, 2, 3}));
}

TEST_P(XmlRecord, ReaderEndsAtTheParentWithObjectAsCurrentChild) {
  // Two objects in a row: the reader of the first leaves the second to be found next.
  auto object = RoundTripSample(GetParam().code);
  CXmlDocument doc;
  doc.AddElement("Test");
  ASSERT_TRUE(object->WriteXml(doc));
  // Just the name changes between the two writes, so the names collected below tell which element
  // was read.
  object->Name = "Second";
  ASSERT_TRUE(object->WriteXml(doc));
  const std::string text = doc.GetDocText();

  CXmlDocument in;
  ASSERT_TRUE(in.SetDocText(text));
  in.FindElement("Test");
  std::vector<std::string> names;
  // The search goes on from the current child of "Test". A reader that stayed inside "Object"
  // would make it look one level too deep, and one that stepped past its element would lose
  // "Second".
  while (in.FindChildElement("Object")) {
    auto back = CreateObjectOfType(GetParam().code);
    EXPECT_TRUE(back->ReadXml(in));
    EXPECT_EQ(in.GetCurrentTag(), "Object");
    names.push_back(back->Name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"N", "Second"}));
}

TEST_P(XmlRecord, AnElementWithOnlyTypeKeepsTheDefaults) {
  const int32_t code = GetParam().code;
  // Never read into; its text is the reference for what the defaults look like when written.
  auto fresh = CreateObjectOfType(code);
  auto object = CreateObjectOfType(code);
  const bool read = ReadObjectXml(*object, ObjectXml("<Type>" + std::to_string(code) + "</Type>\r\n"));
  // The image kind refuses an element without "NormalImage".
  EXPECT_EQ(read, code != DOT_IMAGE);
  if (code == DOT_LISTBOX || code == DOT_COMBOBOX) return;  // items always replaced (none)
  // The image kind gets here too, so a refused element must leave the defaults as they were.
  EXPECT_EQ(WriteObjectXml(*object), WriteObjectXml(*fresh));
}

INSTANTIATE_TEST_SUITE_P(Kinds, XmlRecord, ::testing::ValuesIn(kwtest::kKindSamples),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in such
                           // names, so the fixture is cut at its first dot: "abc.xml" would give
                           // "abc". Without a dot, find returns npos and the whole name is kept.
                           std::string name = info.param.fixture;
                           return name.substr(0, name.find('.'));
                         });

TEST(XmlRecordBase, ElementLayoutOfTheCommonPart) {
  kwtest::CFakeQuickActions actions;
  auto object = CreateObjectOfType(DOT_HOTSPOT);
  // Cut to the first event, so the expected text holds a single "Event" element whatever the
  // kind's full set is.
  object->Events.resize(1);
  const std::string text = WriteObjectXml(*object);
  const std::string expected =
      "<Test>\r\n<Object>\r\n<Type>8</Type>\r\n<Name>Object1</Name>\r\n"
      "<VisibleAtDesignTime>1</VisibleAtDesignTime>\r\n<VisibleAtRunTime>1</VisibleAtRunTime>\r\n"
      "<Locked>0</Locked>\r\n<Enabled>1</Enabled>\r\n<ToolTip/>\r\n<Cursor>1</Cursor>\r\n"
      "<Group>0</Group>\r\n<MaintainAspectRatio>0</MaintainAspectRatio>\r\n<Pin>0</Pin>\r\n"
      "<TabIndex>-1</TabIndex>\r\n<Coordinates>\r\n<Top>0</Top>\r\n<Bottom>100</Bottom>\r\n"
      "<Left>0</Left>\r\n<Right>200</Right>\r\n</Coordinates>\r\n<Ratios>\r\n"
      "<WidthRatio>-1.000000</WidthRatio>\r\n<HeightRatio>-1.000000</HeightRatio>\r\n"
      "</Ratios>\r\n<Event>\r\n<Name>On Click</Name>\r\n<Args/>\r\n<Script/>\r\n<TreeStates>\r\n"
      "<TreeState>0</TreeState>\r\n<TreeState>0</TreeState>\r\n<TreeState>0</TreeState>\r\n"
      "</TreeStates>\r\n</Event>\r\n<Actions/>\r\n";
  // The expected text stops after "Actions", where the part common to the kinds ends, so only a
  // prefix is compared. If the output is shorter, substr returns what there is and the comparison
  // fails without throwing.
  EXPECT_EQ(text.substr(0, expected.size()), expected);
}

TEST(XmlRecordBase, ChildrenAreFoundInAnyOrderAndMissingOnesKeepTheirValues) {
  auto object = CreateObjectOfType(DOT_WEB);
  object->ToolTip = "kept";
  // "Cursor" stands before "Name" here, the reverse of the written order. The group is the largest
  // unsigned 32-bit number, which a signed 32-bit conversion could not hold.
  ASSERT_TRUE(ReadObjectXml(*object, ObjectXml("<Cursor>3</Cursor>\r\n<Name>Web9</Name>\r\n"
                                               "<Group>4294967295</Group>\r\n<Pin>x</Pin>\r\n")));
  EXPECT_EQ(object->Name, "Web9");
  EXPECT_EQ(object->Cursor, 3);
  EXPECT_EQ(object->Group, 0xFFFFFFFFu);
  EXPECT_EQ(object->Pin, 0);  // non-numeric text reads as 0
  EXPECT_EQ(object->ToolTip, "kept");
  // The element has no "Coordinates", so the right edge stays as a new web object has it.
  EXPECT_EQ(object->Right, 300);
}

TEST(XmlRecordBase, RectangleAndRatiosAreSoughtAfterTabIndex) {
  struct Case {
    const char* children;
    int32_t left;
    float widthRatio;
  };
  // An expected left of 0 or ratio of -1 means the part was missed and the default stayed. In the
  // third case the missed "Coordinates" does not stop "Ratios" from being found after "TabIndex".
  // In the fourth "Coordinates" is found at the very end, and "Ratios", standing before it, is
  // then missed.
  const Case cases[] = {
      // As written.
      {"<TabIndex>1</TabIndex><Coordinates><Left>5</Left></Coordinates>"
       "<Ratios><WidthRatio>2.5</WidthRatio></Ratios>",
       5, 2.5f},
      // "Ratios" before "Coordinates" is not found.
      {"<TabIndex>1</TabIndex><Ratios><WidthRatio>2.5</WidthRatio></Ratios>"
       "<Coordinates><Left>5</Left></Coordinates>",
       5, -1.0f},
      // "Coordinates" before "TabIndex" is not found.
      {"<Coordinates><Left>5</Left></Coordinates><TabIndex>1</TabIndex>"
       "<Ratios><WidthRatio>2.5</WidthRatio></Ratios>",
       0, 2.5f},
      // Without "TabIndex" they are found wherever they stand.
      {"<Ratios><WidthRatio>2.5</WidthRatio></Ratios><Name>x</Name>"
       "<Coordinates><Left>5</Left></Coordinates>",
       5, -1.0f},
  };
  for (const Case& c : cases) {
    // A new object per case, so that a value read in one case cannot pass for a default in the
    // next.
    auto object = CreateObjectOfType(DOT_HOTSPOT);
    ASSERT_TRUE(ReadObjectXml(*object, ObjectXml(c.children)));
    EXPECT_EQ(object->Left, c.left) << c.children;
    EXPECT_FLOAT_EQ(object->WidthRatio, c.widthRatio) << c.children;
  }
}

TEST(XmlRecordBase, ReadsObjectAsCurrentChildOrCurrentElementOnly) {
  auto object = CreateObjectOfType(DOT_HOTSPOT);
  CXmlDocument doc;
  ASSERT_TRUE(doc.SetDocText(ObjectXml("<Name>Inside</Name>")));
  doc.FindElement("Test");
  doc.FindChildElement("Object");
  // From here "Object" is the current element itself and no longer the current child of "Test";
  // the reader must accept both positions.
  doc.EnterElement();  // the page reader enters "Object" itself
  EXPECT_TRUE(object->ReadXml(doc));
  EXPECT_EQ(object->Name, "Inside");
  EXPECT_EQ(doc.GetCurrentTag(), "Object");

  CXmlDocument other;
  ASSERT_TRUE(other.SetDocText("<Test>\r\n<Thing>\r\n<Name>No</Name>\r\n</Thing>\r\n</Test>\r\n"));
  other.FindElement("Test");
  other.FindChildElement("Thing");
  // An element with another tag is refused before anything is taken from it: the name read above
  // stays, and the document still points at "Thing".
  EXPECT_FALSE(object->ReadXml(other));
  EXPECT_EQ(object->Name, "Inside");
  EXPECT_EQ(other.GetCurrentTag(), "Thing");
}

TEST(XmlRecordBase, EventsAreReducedCompletedAndOrderedOnReading) {
  auto object = CreateObjectOfType(DOT_WEB);
  // The two events are split by "Name", so the reader has to go on collecting past other children.
  // "On Strange" is no event of the web kind and is dropped, script and all.
  ASSERT_TRUE(ReadObjectXml(
      *object,
      ObjectXml("<Event><Name>On Loaded</Name><Args>string e_URL</Args><Script>b</Script></Event>"
                "<Name>W</Name>"
                "<Event><Name>On Strange</Name><Script>gone</Script></Event>")));
  ASSERT_EQ(object->Events.size(), 2u);
  // Absent from the element, so it is added with an empty script and the kind's own arguments, and
  // it comes first because the kind's order wins over the order in the file.
  EXPECT_EQ(object->Events[0]->Name, "On Navigate");
  EXPECT_EQ(object->Events[0]->Script, "");
  EXPECT_EQ(object->Events[0]->Args, "string e_URL");
  EXPECT_EQ(object->Events[1]->Name, "On Loaded");
  EXPECT_EQ(object->Events[1]->Script, "b");
}

// Readers' rules of the kinds, each shown on a small element.
TEST(XmlRecordKinds, ReaderRules) {
  {  // Button: a "BUTTON" element without "FontData" keeps the font.
    CKivraButtonObject b;
    // A name set by hand tells an untouched font from one put back to its default.
    b.Font.FontName = "Kept";
    ASSERT_TRUE(ReadObjectXml(b, ObjectXml("<BUTTON><Caption>C</Caption><Align>0</Align></BUTTON>")));
    EXPECT_EQ(b.Font.FontName, "Kept");
    EXPECT_EQ(b.Caption, "C");
    EXPECT_EQ(b.Align, 0);
  }
  {  // Label: "OriginalRect" is sought after "MouseClickSound"; missing parts become 0.
    CKivraTextObject l;
    // Non-zero beforehand, so the zero expected below proves that the rectangle is reset even when
    // its element is missed, while the text is kept.
    l.OriginalLeft = 9;
    l.Text = "kept";
    ASSERT_TRUE(ReadObjectXml(l, ObjectXml("<Text><OriginalRect><Top>1</Top></OriginalRect>"
                                           "<MouseClickSound>c</MouseClickSound></Text>")));
    EXPECT_EQ(l.OriginalTop, 0);
    EXPECT_EQ(l.OriginalLeft, 0);
    EXPECT_EQ(l.Text, "kept");
    // The same object again with the order turned round: now "Top" is read as 1, and the absent
    // "Right" still becomes 0.
    ASSERT_TRUE(ReadObjectXml(l, ObjectXml("<Text><MouseClickSound>c</MouseClickSound>"
                                           "<OriginalRect><Top>1</Top></OriginalRect></Text>")));
    EXPECT_EQ(l.OriginalTop, 1);
    EXPECT_EQ(l.OriginalRight, 0);
  }
  {  // Input: "Box" is sought after "Text", or anywhere without "Text".
    CKivraEditFieldObject e;
    ASSERT_TRUE(ReadObjectXml(e, ObjectXml("<Box><Style>1</Style></Box><Text><Body>t</Body></Text>")));
    EXPECT_EQ(e.Style, 0);
    EXPECT_EQ(e.Text, "t");
    ASSERT_TRUE(ReadObjectXml(e, ObjectXml("<Box><Style>1</Style></Box>")));
    EXPECT_EQ(e.Style, 1);
  }
  {  // Image: refused without "NormalImage", with the base fields read.
    CKivraImageObject i;
    CXmlDocument doc;
    ASSERT_TRUE(doc.SetDocText("<Test>\r\n<Object>\r\n<Name>I</Name>\r\n</Object>\r\n"
                               "<Object>\r\n<Name>J</Name>\r\n<NormalImage/>\r\n</Object>\r\n</Test>\r\n"));
    doc.FindElement("Test");
    doc.FindChildElement("Object");
    // The refusal comes after the common fields were read, so the caller gets false along with a
    // changed name.
    EXPECT_FALSE(i.ReadXml(doc));
    EXPECT_EQ(i.Name, "I");
    // A refused element still leaves the document on it, so the search moves on to the second one
    // and a caller can skip the bad object.
    ASSERT_TRUE(doc.FindChildElement("Object"));
    EXPECT_TRUE(i.ReadXml(doc));
    EXPECT_EQ(i.Name, "J");
  }
  {  // Hotspot: the sound modes have names of their own.
    CKivraHotspotObject h;
    // The hotspot reader does not look for the first of these names, so that mode stays 0; the
    // second is read.
    ASSERT_TRUE(ReadObjectXml(h, ObjectXml("<MouseOverSndMode>2</MouseOverSndMode>"
                                           "<MouseClickSoundMode>2</MouseClickSoundMode>")));
    EXPECT_EQ(h.MouseOverSoundMode, 0);
    EXPECT_EQ(h.MouseClickSoundMode, 2);
  }
  {  // List box: "Window" after "Text"; items always replaced.
    CKivraListBoxObject lb;
    // Filled beforehand, so the empty list below shows that items go even when the element has no
    // "ListBoxItems".
    kwtest::SetSampleItems(lb.Items);
    ASSERT_TRUE(ReadObjectXml(lb, ObjectXml("<Window><Sort>1</Sort></Window><Text/>")));
    EXPECT_EQ(lb.Sort, 0);
    EXPECT_TRUE(lb.Items.empty());
    // "Other" between the items is skipped without ending the list. There is no "Text" child of
    // the object here, so "Window" is found and the sort flag is read.
    ASSERT_TRUE(ReadObjectXml(lb, ObjectXml("<ListBoxItems><ListItem><Data>d</Data></ListItem>"
                                            "<Other/><ListItem><Text>t</Text></ListItem>"
                                            "</ListBoxItems><Window><Sort>1</Sort></Window>")));
    EXPECT_EQ(lb.Sort, 1);
    ASSERT_EQ(lb.Items.size(), 2u);
    EXPECT_EQ(lb.Items[0]->Text, "");
    EXPECT_EQ(lb.Items[0]->Data, "d");
    EXPECT_EQ(lb.Items[1]->Text, "t");
  }
  {  // Combo box: colours in the hex form; "Font" after "Options".
    CKivraComboBoxObject cb;
    cb.Font.FontName = "Kept";
    ASSERT_TRUE(ReadObjectXml(cb, ObjectXml("<Font><FontData><FontName>F</FontName></FontData></Font>"
                                            "<Options><TextColor format=\"hex\">ff0000</TextColor>"
                                            "</Options>")));
    // The text gives red first, while the value holds red in its lowest byte, so ff0000 becomes
    // 0x0000FF.
    EXPECT_EQ(cb.TextColor, 0x0000FFu);
    EXPECT_EQ(cb.Font.FontName, "Kept");
  }
  {  // Progress: "Font" after "Options".
    CKivraProgressObject pr;
    ASSERT_TRUE(ReadObjectXml(pr, ObjectXml("<Options><Maximum>70000</Maximum></Options>"
                                            "<Font><FontData><FontName>F</FontName></FontData></Font>")));
    // Above 65535, so a 16-bit field would show 4464 instead.
    EXPECT_EQ(pr.Maximum, 70000);
    EXPECT_EQ(pr.Font.FontName, "F");
  }
  {  // Flash, video and web: every child found by name; missing ones keep their values.
    CKivraFlashObject f;
    ASSERT_TRUE(ReadObjectXml(f, ObjectXml("<FLASH><DTFrameToShow>12</DTFrameToShow>"
                                           "<Filename>m.swf</Filename></FLASH>")));
    EXPECT_EQ(f.DTFrameToShow, 12);
    EXPECT_EQ(f.Filename, "m.swf");
    // Not in the element, so it keeps the value the constructor gave it.
    EXPECT_EQ(f.Quality, 3);
    CKivraVideoObject v;
    v.SkinFile = "kept";
    ASSERT_TRUE(ReadObjectXml(v, ObjectXml("<VIDEO><Loop>1</Loop></VIDEO>")));
    EXPECT_EQ(v.SkinFile, "kept");
    EXPECT_EQ(v.Loop, 1);
    CKivraWebObject w;
    ASSERT_TRUE(ReadObjectXml(w, ObjectXml("<WEB_BROWSER><AltMode>2</AltMode></WEB_BROWSER>")));
    EXPECT_EQ(w.InitialPage, CKivraWebObject::GetDefaultHomePage());
    EXPECT_EQ(w.AltMode, 2);
  }
}

}  // namespace
