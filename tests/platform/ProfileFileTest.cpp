// The toolkit-free reader of the profile file sees what platform::profile wrote.
#include <gtest/gtest.h>

#include "platform/profile/Profile.h"
#include "platform/profile/ProfileFile.h"
#include "tests/common/TempConfigHome.h"

namespace {

class ProfileFile : public kwtest::TempConfigHome {};

TEST_F(ProfileFile, ReadsTheStringsTheProfileWrites) {
  using platform::profile::ReadStringFromFile;
  EXPECT_EQ(ReadStringFromFile("Settings", "DataArchivePassword", "dflt"), "dflt");
  const std::string values[] = {"plain",        " spaced ",     "with \"quotes\"", "back\\slash",
                                "a=b;c#d",      "tab\there",    "sz:prefixed",    "dword:1",
                                "caf\xC3\xA9", ""};
  for (const std::string& value : values) {
    ASSERT_TRUE(platform::profile::WriteString("Settings", "DataArchivePassword", value));
    ASSERT_TRUE(platform::profile::WriteString("Other", "DataArchivePassword", "other"));
    EXPECT_EQ(ReadStringFromFile("Settings", "DataArchivePassword", "dflt"), value);
    EXPECT_EQ(ReadStringFromFile("settings", "dataarchivepassword", "dflt"), value);
  }
  ASSERT_TRUE(platform::profile::WriteInt("Settings", "Number", 7));
  EXPECT_EQ(ReadStringFromFile("Settings", "Number", "dflt"), "dflt");
  EXPECT_EQ(ReadStringFromFile("Settings", "Missing", "dflt"), "dflt");
}

}  // namespace
