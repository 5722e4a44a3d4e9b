#include <gtest/gtest.h>

#include "platform/framework/Archive.h"

namespace {

using platform::Archive;

TEST(Archive, ShortStringHasOneByteLength) {
  Archive ar;
  ar.WriteString("ab");
  EXPECT_EQ(ar.GetBuffer(), (std::vector<uint8_t>{2, 'a', 'b'}));
  Archive in(ar.GetBuffer());
  EXPECT_EQ(in.ReadString(), "ab");
  EXPECT_TRUE(in.IsOk());
}

}  // namespace
