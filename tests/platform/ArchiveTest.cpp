/*
 * Pins down the byte format of Archive: little-endian numbers, counted strings and lists, and
 * objects that refer to earlier classes and objects by index. An archive built without data stores
 * and one built on bytes loads, so a round trip writes into one, compares its buffer and hands the
 * bytes to a second. Small persistent classes, registered at file level, supply the records for
 * the object tests. The later tests feed hand-made or cut streams to the reader and expect a
 * definite error, of which the first is kept.
 */
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/framework/Archive.h"

namespace {

using platform::Archive;
using platform::ArchiveError;
using Bytes = std::vector<uint8_t>;

// Joins the parts in the order given, so an expected stream can be laid out piece by piece with a
// note beside each.
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The bare characters without length or terminator; a caller puts the length in front itself.
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

}  // namespace

// Persistent classes of the tests; registered in the global registry like the program's own.
class CArcItem : public platform::Object {
  KW_DECLARE_SERIAL(CArcItem)
 public:
  // The constructor below would suppress the implicit one, and a loaded item is created without a
  // value before Serialize fills it in.
  CArcItem() = default;
  explicit CArcItem(int32_t v) : value(v) {}
  // Both branches must handle the same fields in the same order and width: the stream holds
  // neither field names nor a record length, so a mismatch would shift whatever follows.
  void Serialize(Archive& ar) override {
    if (ar.IsStoring()) {
      ar.WriteInt32(value);
    } else {
      value = ar.ReadInt32();
    }
  }
  int32_t value = 0;
};
// The number is the schema, which goes into the class header; see the 0x01, 0x00 in kItemClass.
KW_IMPLEMENT_SERIAL(CArcItem, 1)

class CArcOther : public platform::Object {
  KW_DECLARE_SERIAL(CArcOther)
 public:
  void Serialize(Archive& ar) override {
    if (ar.IsStoring()) {
      ar.WriteString(text);
    } else {
      text = ar.ReadString();
    }
  }
  std::string text;
};
// A schema other than 1, so that the expected header shows the number really comes from here.
KW_IMPLEMENT_SERIAL(CArcOther, 3)

// A record holding a list of its own kind, as menu items and events inside objects do.
class CArcNode : public platform::Object {
  KW_DECLARE_SERIAL(CArcNode)
 public:
  void Serialize(Archive& ar) override {
    if (ar.IsStoring()) {
      ar.WriteInt32(id);
      // The children go into the same archive and call this method again for their own lists, so
      // all levels share one index counter.
      ar.WriteObjectList(children);
    } else {
      id = ar.ReadInt32();
      ar.ReadObjectList(children);
    }
  }
  int32_t id = 0;
  std::vector<std::unique_ptr<CArcNode>> children;
};
KW_IMPLEMENT_SERIAL(CArcNode, 1)

// Has a runtime class but no factory, like an abstract base.
class CArcAbstract : public platform::Object {
  KW_DECLARE_SERIAL(CArcAbstract)
};
// The class cannot be created by name, so a stream that holds it must fail with UnknownClass.
KW_IMPLEMENT_DYNAMIC(CArcAbstract, 1)

namespace {

// Header of a class on its first appearance: the tag 0xFFFF, the schema, the length of the name,
// then the name without a terminator. Here the schema is 1 and the name has 8 letters.
const Bytes kItemClass = Cat({{0xFF, 0xFF, 0x01, 0x00, 0x08, 0x00}, Text("CArcItem")});
const Bytes kOtherClass = Cat({{0xFF, 0xFF, 0x03, 0x00, 0x09, 0x00}, Text("CArcOther")});
const Bytes kNodeClass = Cat({{0xFF, 0xFF, 0x01, 0x00, 0x08, 0x00}, Text("CArcNode")});

Bytes Int32(int32_t v) {
  // Shifting the unsigned form picks the bytes without sign trouble: -2 becomes FE FF FF FF.
  const auto u = static_cast<uint32_t>(v);
  return {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
}

TEST(Archive, FixedWidthValuesAreLittleEndian) {
  Archive ar;
  ar.WriteInt8(-2);
  ar.WriteUInt8(0xAB);
  ar.WriteInt16(-2);
  ar.WriteUInt16(0x1234);
  ar.WriteInt32(-2);
  ar.WriteUInt32(0x89ABCDEF);
  ar.WriteFloat(1.5f);
  ar.WriteDouble(-2.0);
  ar.WriteBool(true);
  ar.WriteBool(false);
  // 1.5f is 0x3FC00000 and so ends in C0 3F; -2.0 is seven zero bytes and C0. A bool takes four
  // bytes, which makes 34 in all.
  const Bytes expected = {0xFE, 0xAB, 0xFE, 0xFF, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF,
                          0xEF, 0xCD, 0xAB, 0x89, 0x00, 0x00, 0xC0, 0x3F, 0, 0,
                          0, 0, 0, 0, 0, 0xC0, 1, 0, 0, 0, 0, 0, 0, 0};
  ASSERT_TRUE(ar.IsOk());
  EXPECT_EQ(ar.GetBuffer(), expected);

  Archive in(expected);
  // The bytes carry no type marks, so the reads must repeat the order of the writes exactly.
  EXPECT_EQ(in.ReadInt8(), -2);
  EXPECT_EQ(in.ReadUInt8(), 0xAB);
  EXPECT_EQ(in.ReadInt16(), -2);
  EXPECT_EQ(in.ReadUInt16(), 0x1234);
  EXPECT_EQ(in.ReadInt32(), -2);
  EXPECT_EQ(in.ReadUInt32(), 0x89ABCDEFu);
  EXPECT_EQ(in.ReadFloat(), 1.5f);
  EXPECT_EQ(in.ReadDouble(), -2.0);
  EXPECT_TRUE(in.ReadBool());
  EXPECT_FALSE(in.ReadBool());
  EXPECT_TRUE(in.IsOk());
  EXPECT_TRUE(in.IsAtEnd());
}

TEST(Archive, StoredBoolReadsAnyNonZeroAsTrue) {
  Archive in(Bytes{2, 0, 0, 0});
  EXPECT_TRUE(in.ReadBool());
}

struct StringCase {
  size_t length;
  // The length bytes expected in front of the characters.
  Bytes prefix;
};

TEST(Archive, CountedStringLengthForms) {
  // Up to 254 the length is one byte. From 255 it is FF and two bytes, from 65534 FF FF FF and
  // four bytes. 65534 cannot use the middle form, as FF FE FF would be the wide-character marker
  // that the reader refuses. 70000 is 0x11170, stored as 70 11 01 00.
  const StringCase cases[] = {
      {0, {0x00}},
      {1, {0x01}},
      {254, {0xFE}},
      {255, {0xFF, 0xFF, 0x00}},
      {65533, {0xFF, 0xFD, 0xFF}},
      {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
      {65535, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
      {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
  };
  for (const StringCase& c : cases) {
    SCOPED_TRACE("length " + std::to_string(c.length));
    std::string s(c.length, 'x');
    // A running alphabet instead of one letter, so that shifted or missing characters show.
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>('a' + i % 26);
    Archive ar;
    ar.WriteString(s);
    const Bytes& out = ar.GetBuffer();
    ASSERT_EQ(out.size(), c.prefix.size() + c.length);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + c.prefix.size()), c.prefix);
    EXPECT_EQ(std::memcmp(out.data() + c.prefix.size(), s.data(), s.size()), 0);

    Archive in(out);
    EXPECT_EQ(in.ReadString(), s);
    EXPECT_TRUE(in.IsOk());
    EXPECT_TRUE(in.IsAtEnd());
  }
}

TEST(Archive, CountsSwitchToFourBytesFrom0xFFFF) {
  Archive ar;
  ar.WriteCount(0xFFFE);
  ar.WriteCount(0xFFFF);
  // 0xFFFF cannot be written as a plain count because it announces the four-byte form, so it is
  // written as the marker followed by itself in 32 bits.
  EXPECT_EQ(ar.GetBuffer(), (Bytes{0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}));
  Archive in(ar.GetBuffer());
  // No elements follow these counts; with 0 as the argument the reader accepts them all the same.
  EXPECT_EQ(in.ReadCount(0), 0xFFFEu);
  EXPECT_EQ(in.ReadCount(0), 0xFFFFu);
  EXPECT_TRUE(in.IsOk());
}

TEST(Archive, StringListIsCountThenStrings) {
  Archive ar;
  ar.WriteStringList({"a", "", "bc"});
  EXPECT_EQ(ar.GetBuffer(), (Bytes{3, 0, 1, 'a', 0, 2, 'b', 'c'}));
  Archive in(ar.GetBuffer());
  // The entry already there must survive, since reading appends to the list.
  std::vector<std::string> list{"kept"};
  in.ReadStringList(list);
  EXPECT_TRUE(in.IsOk());
  EXPECT_EQ(list, (std::vector<std::string>{"kept", "a", "", "bc"}));
}

// Classes and objects share one index counter from 1: the first class is 1, its object 2.
TEST(Archive, ObjectListWritesClassOnceAndRepeatedObjectsByIndex) {
  CArcItem a(7), b(8);
  CArcOther c;
  c.text = "hi";
  // Two objects appear twice and one entry is null, which covers each kind of tag a list can hold.
  std::vector<const platform::Object*> list = {&a, &b, &a, &c, nullptr, &c};
  Archive ar;
  ar.WriteObjectList(list);
  ASSERT_TRUE(ar.IsOk());
  // A tag with the high bit set names a known class and a new record follows; without that bit it
  // names an object already written. Null is 0 and uses up no index, so the last tag is still 5.
  const Bytes expected = Cat({{0x06, 0x00},
                              kItemClass, Int32(7),          // class 1, object 2
                              {0x01, 0x80}, Int32(8),        // class 1 again, object 3
                              {0x02, 0x00},                  // object 2 again
                              kOtherClass, {2, 'h', 'i'},    // class 4, object 5
                              {0x00, 0x00},                  // null
                              {0x05, 0x00}});                // object 5 again
  EXPECT_EQ(ar.GetBuffer(), expected);
}

TEST(Archive, NestedListsRoundTripWithSharedIndexes) {
  CArcNode root;
  root.id = 1;
  for (int i = 0; i < 3; ++i) {
    auto child = std::make_unique<CArcNode>();
    child->id = 10 + i;
    // Child i gets i children of its own, so empty and filled lists are mixed. The last grandchild
    // has the id 100 + 10 * 2 + 1 = 121.
    for (int j = 0; j < i; ++j) {
      auto grandchild = std::make_unique<CArcNode>();
      grandchild->id = 100 + 10 * i + j;
      child->children.push_back(std::move(grandchild));
    }
    root.children.push_back(std::move(child));
  }
  // Another class and a string after the tree come back right only if the nested reading ended at
  // exactly the right byte.
  CArcItem trailing(5);
  Archive ar;
  ar.WriteObject(&root);
  ar.WriteObject(&trailing);
  ar.WriteString("end");
  ASSERT_TRUE(ar.IsOk());
  // The root's record starts right after its class: id, then the child count.
  EXPECT_EQ(Bytes(ar.GetBuffer().begin(), ar.GetBuffer().begin() + kNodeClass.size() + 6),
            Cat({kNodeClass, Int32(1), {3, 0}}));

  Archive in(ar.GetBuffer());
  std::unique_ptr<CArcNode> back = in.ReadObjectAs<CArcNode>();
  std::unique_ptr<CArcItem> item = in.ReadObjectAs<CArcItem>();
  EXPECT_EQ(in.ReadString(), "end");
  ASSERT_TRUE(in.IsOk()) << in.GetErrorText();
  ASSERT_TRUE(back && item);
  EXPECT_EQ(item->value, 5);
  ASSERT_EQ(back->children.size(), 3u);
  EXPECT_EQ(back->children[2]->id, 12);
  ASSERT_EQ(back->children[2]->children.size(), 2u);
  EXPECT_EQ(back->children[2]->children[1]->id, 121);
  EXPECT_TRUE(in.IsAtEnd());
}

TEST(Archive, ObjectListReadAppendsAndSkipsNulls) {
  CArcItem a(1), b(2);
  std::vector<const platform::Object*> list = {&a, nullptr, &b};
  Archive ar;
  ar.WriteObjectList(list);
  Archive in(ar.GetBuffer());
  std::vector<std::unique_ptr<CArcItem>> items;
  // One item beforehand plus two read makes three: the null is counted in the stream but adds no
  // entry.
  items.push_back(std::make_unique<CArcItem>(0));
  in.ReadObjectList(items);
  ASSERT_TRUE(in.IsOk()) << in.GetErrorText();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[1]->value, 1);
  EXPECT_EQ(items[2]->value, 2);
}

// From index 0x7FFF on, references take the escape 0x7FFF and a 32-bit value.
TEST(Archive, BigIndexesUseTheEscapeTag) {
  // Item i gets the index i + 2, so the last one, 0x7FFD, lands on 0x7FFF, the first index that no
  // longer fits the short form.
  constexpr int kItems = 0x7FFE;  // class 1, objects 2 .. 0x7FFF
  std::vector<std::unique_ptr<CArcItem>> items;
  for (int i = 0; i < kItems; ++i) items.push_back(std::make_unique<CArcItem>(i));
  CArcOther o1, o2;  // class 0x8000, objects 0x8001 and 0x8002
  o1.text = "x";
  o2.text = "y";

  Archive ar;
  ar.WriteObjectList(items);
  // Everything before this point is thousands of uniform records; the comparison looks at what
  // comes after them.
  const size_t afterItems = ar.GetBuffer().size();
  ar.WriteObject(&o1);
  ar.WriteObject(&o2);
  ar.WriteObject(items[kItems - 2].get());  // index 0x7FFE: still the short form
  ar.WriteObject(items[kItems - 1].get());  // index 0x7FFF
  ar.WriteObject(&o2);                      // index 0x8002
  ASSERT_TRUE(ar.IsOk());
  const Bytes tail(ar.GetBuffer().begin() + afterItems, ar.GetBuffer().end());
  // After the escape, the top bit of the 32-bit value marks a class, so class 0x8000 is stored as
  // 0x80008000. Object 0x7FFF needs the escape as well, because its short tag would be the escape
  // itself.
  const Bytes expected = Cat({kOtherClass, {1, 'x'},
                              {0xFF, 0x7F, 0x00, 0x80, 0x00, 0x80}, {1, 'y'},
                              {0xFE, 0x7F},
                              {0xFF, 0x7F, 0xFF, 0x7F, 0x00, 0x00},
                              {0xFF, 0x7F, 0x02, 0x80, 0x00, 0x00}});
  EXPECT_EQ(tail, expected);

  // The reader follows the big class reference (object references are refused, see below).
  const Bytes readable(ar.GetBuffer().begin(), ar.GetBuffer().begin() + afterItems +
                                                   kOtherClass.size() + 2 + 6 + 2);
  // The copy ends after the record of o2: two bytes of text for o1, six for the big class tag and
  // two of text for o2. The object references behind it would fail the reader.
  Archive in(readable);
  std::vector<std::unique_ptr<CArcItem>> back;
  in.ReadObjectList(back);
  auto r1 = in.ReadObjectAs<CArcOther>();
  auto r2 = in.ReadObjectAs<CArcOther>();
  ASSERT_TRUE(in.IsOk()) << in.GetErrorText();
  ASSERT_EQ(back.size(), static_cast<size_t>(kItems));
  EXPECT_EQ(back.back()->value, kItems - 1);
  EXPECT_EQ(r2->text, "y");
  EXPECT_TRUE(in.IsAtEnd());
}

TEST(Archive, TextConverterAppliesToEveryString) {
  Archive ar;
  ar.SetTextConverter([](std::string_view s) { return "<" + std::string(s) + ">"; });
  ar.WriteString("a");
  ar.WriteStringList({"b"});
  // The length counts the converted text: "a" becomes "<a>" and is stored with a length of 3.
  EXPECT_EQ(ar.GetBuffer(), (Bytes{3, '<', 'a', '>', 1, 0, 3, '<', 'b', '>'}));
  Archive in(Bytes{1, 'q'});
  // When loading, the converter gets the characters already taken from the stream, and its result
  // is what the caller sees.
  in.SetTextConverter([](std::string_view s) { return std::string(s) + "!"; });
  EXPECT_EQ(in.ReadString(), "q!");
}

TEST(Archive, WrongDirectionFailsInsteadOfMixingModes) {
  Archive in(Bytes{1, 2, 3, 4});
  in.WriteInt32(5);
  EXPECT_EQ(in.GetError(), ArchiveError::WrongMode);
  // The refused write must not touch the bytes being loaded.
  EXPECT_EQ(in.GetBuffer(), (Bytes{1, 2, 3, 4}));

  Archive out;
  EXPECT_EQ(out.ReadInt32(), 0);
  EXPECT_EQ(out.GetError(), ArchiveError::WrongMode);
}

TEST(Archive, FailureIsStickyAndReadsReturnNothing) {
  // The length says nine, but five bytes remain. The offset in the message is 1, just behind the
  // length byte.
  Archive in(Bytes{9, 'a', 1, 0, 0, 0});
  EXPECT_EQ(in.ReadString(), "");
  EXPECT_EQ(in.GetError(), ArchiveError::BadLength);
  EXPECT_NE(in.GetErrorText().find("offset 1"), std::string::npos) << in.GetErrorText();
  // There are still bytes left, beginning with 'a', so the 0 shows that reads stop after a failure
  // and do not carry on at a wrong place.
  EXPECT_EQ(in.ReadUInt8(), 0);
  EXPECT_EQ(in.ReadObject(), nullptr);
  in.SetError(ArchiveError::Damaged, "later");
  EXPECT_EQ(in.GetError(), ArchiveError::BadLength);  // the first failure is kept
}

TEST(Archive, SerializeCodeCanFailTheArchive) {
  Archive in(Bytes{1, 2});
  // Lets a Serialize method reject data that is well formed as bytes but wrong in meaning; its
  // text ends up in the message.
  in.SetError(ArchiveError::Damaged, "bad page");
  EXPECT_FALSE(in.IsOk());
  EXPECT_NE(in.GetErrorText().find("bad page"), std::string::npos);
}

struct DamageCase {
  // Names the case in the output when a check fails.
  const char* name;
  Bytes data;
  ArchiveError error;
};

// Every damaged stream is read as a list of CArcItem and must fail with the given error.
TEST(Archive, DamagedObjectStreamsFailCleanly) {
  auto abstractClass = Cat({{0xFF, 0xFF, 0x01, 0x00, 0x0C, 0x00}, Text("CArcAbstract")});
  // A leading {1, 0} or {2, 0} is the count of the list. The count beyond the data is 0x7FFFFFFF
  // with two bytes left. After one item, class 1 and object 2 exist, so 0x8002 wrongly uses an
  // object as a class. A plain 2 is a reference the writer does produce, but two unique_ptr
  // entries cannot own one object, so the reader refuses it.
  const DamageCase cases[] = {
      {"empty stream", {}, ArchiveError::EndOfData},
      {"half a count", {0x01}, ArchiveError::EndOfData},
      {"count beyond data", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x00}, ArchiveError::BadLength},
      {"truncated big count", {0xFF, 0xFF, 0x01}, ArchiveError::EndOfData},
      {"unknown class", Cat({{1, 0, 0xFF, 0xFF, 1, 0, 5, 0}, Text("CEvil")}), ArchiveError::UnknownClass},
      {"class name beyond data", Cat({{1, 0, 0xFF, 0xFF, 1, 0, 0x50, 0}, Text("CArcItem")}), ArchiveError::BadLength},
      {"empty class name", {1, 0, 0xFF, 0xFF, 1, 0, 0, 0}, ArchiveError::BadLength},
      {"abstract class", Cat({{1, 0}, abstractClass}), ArchiveError::UnknownClass},
      {"other class in the list", Cat({{1, 0}, kOtherClass, {0}}), ArchiveError::WrongClass},
      {"class index never assigned", {1, 0, 0x05, 0x80}, ArchiveError::BadIndex},
      {"class index zero", {1, 0, 0x00, 0x80}, ArchiveError::BadIndex},
      {"class index naming an object", Cat({{2, 0}, kItemClass, Int32(1), {0x02, 0x80}}), ArchiveError::BadIndex},
      {"object index never assigned", {1, 0, 0x07, 0x00}, ArchiveError::BadIndex},
      {"repeated object", Cat({{2, 0}, kItemClass, Int32(1), {0x02, 0x00}}), ArchiveError::BadIndex},
      {"big class index never assigned", {1, 0, 0xFF, 0x7F, 0x00, 0x90, 0x00, 0x80}, ArchiveError::BadIndex},
      {"truncated big tag", {1, 0, 0xFF, 0x7F, 0x01}, ArchiveError::EndOfData},
      {"truncated record", Cat({{1, 0}, kItemClass, {7, 0}}), ArchiveError::EndOfData},
      {"truncated class header", {1, 0, 0xFF, 0xFF, 1}, ArchiveError::EndOfData},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    Archive in(c.data);
    // The element type decides what is accepted: a well-formed CArcOther record fails here with
    // WrongClass.
    std::vector<std::unique_ptr<CArcItem>> items;
    in.ReadObjectList(items);
    EXPECT_EQ(in.GetError(), c.error) << in.GetErrorText();
    EXPECT_FALSE(in.GetErrorText().empty());
  }
}

TEST(Archive, DamagedStringsFailCleanly) {
  // A length that cannot be read in full is EndOfData, and one that exceeds the bytes left is
  // BadLength. 0xFFFFFFFF gets an error of its own, TooLarge.
  const DamageCase cases[] = {
      {"bytes missing", {5, 'a', 'b'}, ArchiveError::BadLength},
      {"two-byte length cut", {0xFF, 0x01}, ArchiveError::EndOfData},
      {"four-byte length beyond data", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, ArchiveError::BadLength},
      {"largest length", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, ArchiveError::TooLarge},
      {"wide-character marker", {0xFF, 0xFE, 0xFF, 0x01, 'a', 0}, ArchiveError::Damaged},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    Archive in(c.data);
    EXPECT_EQ(in.ReadString(), "");
    EXPECT_EQ(in.GetError(), c.error) << in.GetErrorText();
  }
  Archive list(Bytes{0x10, 0x00, 0x01, 'a'});  // sixteen strings announced, one byte each at least
  std::vector<std::string> strings;
  list.ReadStringList(strings);
  EXPECT_EQ(list.GetError(), ArchiveError::BadLength);
  // The count is checked against the two bytes left before any string is read, so not even the
  // complete "a" is added.
  EXPECT_TRUE(strings.empty());
}

// Whatever point a stream is cut at, reading it reports the damage.
TEST(Archive, EveryTruncationOfAStreamIsReported) {
  CArcNode root;
  for (int i = 0; i < 3; ++i) {
    auto child = std::make_unique<CArcNode>();
    child->id = i;
    child->children.push_back(std::make_unique<CArcNode>());
    root.children.push_back(std::move(child));
  }
  Archive ar;
  ar.WriteObject(&root);
  // Long enough for the three-byte length form, so some cuts fall inside the length as well as in
  // the text.
  ar.WriteString(std::string(300, 's'));
  const Bytes full = ar.GetBuffer();
  // Runs from the empty stream to one missing its last byte; the full stream is left out, as it
  // reads without error.
  for (size_t cut = 0; cut < full.size(); ++cut) {
    Archive in(Bytes(full.begin(), full.begin() + long(cut)));
    auto node = in.ReadObjectAs<CArcNode>();
    in.ReadString();
    // Checked after both reads, because a cut behind the tree leaves the node intact and only the
    // string fails.
    EXPECT_FALSE(in.IsOk()) << "cut at " << cut;
  }
}

TEST(Archive, ListKeepsElementsReadBeforeDamage) {
  // Three items are announced. The third has its class tag but a single byte of its value, so the
  // two complete ones stay in the list.
  Archive in(Cat({{3, 0}, kItemClass, Int32(4), {0x01, 0x80}, Int32(5), {0x01, 0x80, 0x09}}));
  std::vector<std::unique_ptr<CArcItem>> items;
  in.ReadObjectList(items);
  EXPECT_EQ(in.GetError(), ArchiveError::EndOfData);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1]->value, 5);
}

// Each level costs only a few bytes, so depth must be bounded by more than the stream's length.
TEST(Archive, DeeplyNestedRecordsAreRefused) {
  Bytes data = kNodeClass;
  // Goes past the limit by 50, so the depth error comes well before the data runs out. The
  // innermost record announces a child that is not there, which would otherwise be reported as a
  // different error.
  const int levels = Archive::kMaxObjectDepth + 50;
  for (int i = 0; i < levels; ++i) {
    // A level takes eight bytes: four for the id, two for a count of one child, and two for the
    // tag 0x8001 that starts the child as class 1.
    data = Cat({data, Int32(i), {1, 0}});
    if (i + 1 < levels) data = Cat({data, {0x01, 0x80}});
  }
  Archive in(data);
  EXPECT_EQ(in.ReadObject(), nullptr);
  EXPECT_EQ(in.GetError(), ArchiveError::TooDeep);
}

class CSchemaProbe : public CArcOther {
 public:
  // Reads no data, just notes the schema; the test's stream therefore ends right after the class
  // header.
  void Serialize(Archive& ar) override { seen = ar.GetObjectSchema(); }
  // Static, so the value is still there after the loaded object is gone.
  inline static uint16_t seen = 0;
};

TEST(Archive, SchemaOfTheStreamIsVisibleWhileLoading) {
  // A registry of its own lets the name "CArcOther" create the probe without changing the global
  // registry that the other tests use.
  platform::RuntimeClassRegistry registry;
  registry.Register("CArcOther", 1, [] { return std::make_unique<CSchemaProbe>(); });
  Archive in(Bytes{0xFF, 0xFF, 0x07, 0x00, 0x09, 0x00, 'C', 'A', 'r', 'c', 'O', 't', 'h', 'e', 'r'},
             registry);
  EXPECT_NE(in.ReadObject(), nullptr);
  EXPECT_TRUE(in.IsOk());
  // The class was registered with schema 1 and the header says 7, so the value seen must come from
  // the stream.
  EXPECT_EQ(CSchemaProbe::seen, 7);
}

}  // namespace
