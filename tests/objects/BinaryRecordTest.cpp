/*
 * Checks the binary record of the design objects against hand-made hex fixtures. The parameterised
 * tests take a type code and a fixture from kKindSamples, store or load an object through an
 * archive, and compare the bytes as hex text. The plain tests start from objects that already hold
 * default events and pin down what loading replaces, what it leaves alone, and how it fails on a
 * false item count.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "objects/DesignObjectFactory.h"
#include "tests/objects/KindSamples.h"
#include "tests/objects/ObjectTestSupport.h"

namespace {

using kwtest::Hex;
using kwtest::kKindSamples;
using kwtest::LoadHexFixture;
using kwtest::MakeSample;
using kwtest::StoreRecord;

class BinaryRecord : public ::testing::TestWithParam<kwtest::SKindSample> {};

TEST_P(BinaryRecord, StoresTheHandMadeRecordAndLoadsItBack) {
  const auto& sample = GetParam();
  const std::vector<uint8_t> golden = LoadHexFixture(sample.fixture);
  ASSERT_FALSE(golden.empty());

  auto object = MakeSample(sample.code);
  EXPECT_EQ(Hex(StoreRecord(*object)), Hex(golden));

  // A fresh object loads every field; storing it again gives the same bytes.
  auto loaded = CreateObjectOfType(sample.code);
  // The kind's default events go first, so the events stored again below can only come from the
  // record.
  loaded->Events.clear();
  platform::Archive in(golden);
  loaded->Serialize(in);
  ASSERT_TRUE(in.IsOk()) << in.GetErrorText();
  // IsOk alone would not notice a load that stops before the last byte.
  EXPECT_TRUE(in.IsAtEnd());
  EXPECT_EQ(Hex(StoreRecord(*loaded)), Hex(golden));
}

TEST_P(BinaryRecord, EveryTruncationFailsTheArchive) {
  const std::vector<uint8_t> golden = LoadHexFixture(GetParam().fixture);
  // The loop covers the empty input and stops one byte short of the full record: a 3-byte record
  // is tried at 0, 1 and 2 bytes.
  for (size_t size = 0; size < golden.size(); ++size) {
    auto loaded = CreateObjectOfType(GetParam().code);
    platform::Archive in(std::span<const uint8_t>(golden.data(), size));
    loaded->Serialize(in);
    EXPECT_FALSE(in.IsOk()) << "record cut to " << size << " bytes";
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, BinaryRecord, ::testing::ValuesIn(kKindSamples),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in a
                           // parameter name, so the fixture name is cut at its first dot:
                           // "listbox.hex" becomes "listbox".
                           std::string name = info.param.fixture;
                           return name.substr(0, name.find('.'));
                         });

}  // namespace

namespace {

TEST(BinaryRecordBase, LoadingKeepsExactlyTheStoredEventsAndLeavesTheRestAlone) {
  auto object = MakeSample(DOT_BUTTON);  // events "On Click" (script) and "On Enter"
  const std::vector<uint8_t> bytes = StoreRecord(*object);

  CKivraButtonObject loaded;  // four default events
  // These two values are markers: finding them unchanged after Serialize shows that loading did
  // not write to them.
  loaded.WidthRatio = 3.0f;
  loaded.OriginalLeft = 9;
  platform::Archive in(bytes);
  loaded.Serialize(in);
  ASSERT_TRUE(in.IsOk());
  ASSERT_EQ(loaded.Events.size(), 2u);
  EXPECT_EQ(loaded.Events[0]->Name, "On Click");
  EXPECT_EQ(loaded.Events[0]->Script, "go();");
  EXPECT_EQ(loaded.Events[1]->Name, "On Enter");
  EXPECT_EQ(loaded.Events[1]->Args, "a,b");
  EXPECT_EQ(loaded.Name, "N");
  EXPECT_EQ(loaded.Group, 6u);
  EXPECT_EQ(loaded.TabIndex, 7);
  // Ratios and the spare rectangle are not part of the record.
  EXPECT_FLOAT_EQ(loaded.WidthRatio, 3.0f);
  EXPECT_EQ(loaded.OriginalLeft, 9);
}

// An object the class registry creates (as an object list does) starts with its kind's default
// events; what it holds after loading is the record's events in the kind's order.
TEST(BinaryRecordBase, ObjectsCreatedByClassNameHoldTheRecordsEventsInTheKindsOrder) {
  struct Case {
    const char* className;
    std::vector<std::string> stored;    // names, in record order
    std::vector<std::string> expected;  // after loading
  };
  // The cases cover stored order against kind order, a repeated name kept once, an unknown name
  // dropped, and an empty record that must leave no default events behind.
  const Case cases[] = {
      {"CKivraButtonObject",
       {"On Click", "On Right-Click", "On Enter", "On Leave"},
       {"On Click", "On Right-Click", "On Enter", "On Leave"}},
      {"CKivraButtonObject", {"On Leave", "On Click"}, {"On Click", "On Leave"}},
      {"CKivraButtonObject", {"On Click", "On Click", "On Unknown"}, {"On Click"}},
      {"CKivraButtonObject", {}, {}},
      {"CKivraListBoxObject",
       {"On Select", "On Double-Click", "On Key", "On Focus"},
       {"On Double-Click", "On Select", "On Key", "On Focus"}},
  };
  RegisterDesignObjectClasses();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.className) + " with " + std::to_string(c.stored.size()));
    auto source = platform::RuntimeClassRegistry::Global().CreateObject(c.className);
    auto* object = dynamic_cast<CKivraBaseObject*>(source.get());
    ASSERT_TRUE(object);
    object->Events.clear();
    // The script is derived from the name, so the check after loading notices a script that ended
    // up with another event.
    for (const std::string& name : c.stored)
      object->Events.push_back(std::make_unique<CQXEvent>(name, "", "-- " + name));
    std::vector<std::unique_ptr<CKivraBaseObject>> list;
    // Ownership moves to the list's pointer type. The static_cast is valid because the
    // dynamic_cast above has already succeeded on this object.
    list.push_back(std::unique_ptr<CKivraBaseObject>(
        static_cast<CKivraBaseObject*>(source.release())));
    platform::Archive out;
    out.WriteObjectList(list);
    ASSERT_TRUE(out.IsOk());

    std::vector<std::unique_ptr<CKivraBaseObject>> read;
    const std::vector<uint8_t> bytes = out.TakeBuffer();
    platform::Archive in(bytes);
    in.ReadObjectList(read);
    ASSERT_TRUE(in.IsOk()) << in.GetErrorText();
    ASSERT_EQ(read.size(), 1u);
    std::vector<std::string> names;
    for (const auto& event : read[0]->Events) {
      names.push_back(event->Name);
      EXPECT_EQ(event->Script, "-- " + event->Name);
    }
    EXPECT_EQ(names, c.expected);
  }
}

TEST(BinaryRecordBase, AListWhoseCountExceedsTheDataFailsBeforeReadingItems) {
  std::vector<uint8_t> bytes = LoadHexFixture("listbox.hex");
  // The item count sits right after the reserved value; claim 60000 items.
  const std::vector<uint8_t> tag = {0xFF, 0xFF, 0x01, 0x00, 0x0C, 0x00};
  // Without the check that the tag was found, the negative indexes would change the last two bytes
  // of the record instead of the count.
  auto at = std::search(bytes.begin(), bytes.end(), tag.begin(), tag.end());
  ASSERT_NE(at, bytes.end());
  // The count is the two bytes before the tag, low byte first: 0x60 then 0xEA reads as 0xEA60,
  // which is 60000.
  at[-2] = 0x60;
  at[-1] = 0xEA;
  CKivraListBoxObject loaded;
  platform::Archive in(bytes);
  loaded.Serialize(in);
  EXPECT_FALSE(in.IsOk());
  EXPECT_TRUE(loaded.Items.empty());
}

}  // namespace
