#include <gtest/gtest.h>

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
  loaded->Events.clear();
  platform::Archive in(golden);
  loaded->Serialize(in);
  ASSERT_TRUE(in.IsOk()) << in.GetErrorText();
  EXPECT_TRUE(in.IsAtEnd());
  EXPECT_EQ(Hex(StoreRecord(*loaded)), Hex(golden));
}

TEST_P(BinaryRecord, EveryTruncationFailsTheArchive) {
  const std::vector<uint8_t> golden = LoadHexFixture(GetParam().fixture);
  for (size_t size = 0; size < golden.size(); ++size) {
    auto loaded = CreateObjectOfType(GetParam().code);
    platform::Archive in(std::span<const uint8_t>(golden.data(), size));
    loaded->Serialize(in);
    EXPECT_FALSE(in.IsOk()) << "record cut to " << size << " bytes";
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, BinaryRecord, ::testing::ValuesIn(kKindSamples),
                         [](const auto& info) {
                           std::string name = info.param.fixture;
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
