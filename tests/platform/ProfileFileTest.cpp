// The toolkit-free reader of the profile file sees what platform::profile wrote.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "platform/profile/Profile.h"
#include "platform/profile/ProfileFile.h"
#include "platform/profile/Registry.h"
#include "tests/common/TempConfigHome.h"

namespace {

class ProfileFile : public kwtest::TempConfigHome {
 protected:
  // Replaces the whole profile with the given text. The stores are closed first because the file
  // changes behind their back, and one still open could go on using what it had read before.
  void WriteProfile(const std::string& text) {
    namespace reg = platform::registry;
    reg::CloseAll();
    std::filesystem::create_directories(reg::StoreFolder());
    std::ofstream(reg::StoreFolder() + "/profile.ini", std::ios::binary) << text;
  }
};

TEST_F(ProfileFile, ReadsTheStringsTheProfileWrites) {
  using platform::profile::ReadStringFromFile;
  // Nothing has been written yet, so the reader has to cope with a profile that does not hold the
  // entry and return the default.
  EXPECT_EQ(ReadStringFromFile("Settings", "DataArchivePassword", "dflt"), "dflt");
  // Each value holds something a line-based format could lose or misread: blanks at the ends,
  // quotes, comment and separator characters, text that looks like a type prefix, line breaks. The
  // empty string must come back empty and not as the default.
  const std::string values[] = {"plain",
                                " spaced ",
                                "with \"quotes\"",
                                "back\\slash",
                                "a=b;c#d",
                                "tab\there",
                                "sz:prefixed",
                                "dword:1",
                                "caf\xC3\xA9",
                                "",
                                "a% ",
                                "trailing \t ",
                                "\"",
                                "x\r\ny"};
  for (const std::string& value : values) {
    ASSERT_TRUE(platform::profile::WriteString("Settings", "DataArchivePassword", value));
    // The same name in another section catches a reader that ignores section headers, as it would
    // return "other".
    ASSERT_TRUE(platform::profile::WriteString("Other", "DataArchivePassword", "other"));
    // Read before Restart, so a written value must be visible to the file reader while the store
    // is still in use.
    EXPECT_EQ(ReadStringFromFile("Settings", "DataArchivePassword", "dflt"), value);
    EXPECT_EQ(ReadStringFromFile("settings", "dataarchivepassword", "dflt"), value);
    Restart();
    EXPECT_EQ(platform::profile::GetString("Settings", "DataArchivePassword", "dflt"), value);
  }
  ASSERT_TRUE(platform::profile::WriteInt("Settings", "Number", 7));
  // The entry exists but holds a number, and the string reader gives the default for it, not "7".
  EXPECT_EQ(ReadStringFromFile("Settings", "Number", "dflt"), "dflt");
  EXPECT_EQ(ReadStringFromFile("Settings", "Missing", "dflt"), "dflt");
}

// Names are stored escaped ('%', '/' and '@'); the reader undoes it, and a name never meets
// another's escaped form or the key's default value ("@").
TEST_F(ProfileFile, ReadsTheNamesTheProfileWrites) {
  using platform::profile::ReadStringFromFile;
  // "%40" and "%25" are names that look like escapes themselves. Undoing the escapes twice would
  // turn "%40" into "@", which is also in the list.
  const std::string names[] = {"a%b",  "a/b",    "a@b", "@",   "%40",        "%25",
                               "100%", "sp ace", "x=y", "[g]", "semi;colon", "caf\xC3\xA9"};
  // All names are written before the first is read, so two that shared one stored form would
  // overwrite each other and show the wrong value.
  for (const std::string& name : names)
    ASSERT_TRUE(platform::profile::WriteString("Settings", name, "value of " + name)) << name;
  ASSERT_TRUE(platform::profile::WriteString("Sec/tion%", "n", "in an escaped section"));
  for (const std::string& name : names)
    EXPECT_EQ(ReadStringFromFile("Settings", name, "dflt"), "value of " + name) << name;
  // An empty name must not reach the entry stored for the name "@".
  EXPECT_EQ(ReadStringFromFile("Settings", "", "dflt"), "dflt");
  EXPECT_EQ(ReadStringFromFile("Sec/tion%", "n", "dflt"), "in an escaped section");
  Restart();
  for (const std::string& name : names)
    EXPECT_EQ(platform::profile::GetString("Settings", name, "dflt"), "value of " + name) << name;
}

// A file written by hand or by an older store: every name the store lists can be read, and
// neither the store nor the stand-in's reader trips over a line without a name.
TEST_F(ProfileFile, HandWrittenLinesAreReadAsTheyAreListed) {
  namespace reg = platform::registry;
  // The lines are, in order, one without a name, one with an unescaped "@" and a trailing blank in
  // its value, one escaped as the store would do it, and a plain one.
  WriteProfile("[Settings]\n=x\nraw@name=raw value \na%40b=escaped\nplain=p\n");
  const std::string key = std::string(reg::kProfileKey) + "\\Settings";
  std::vector<std::string> listed = reg::ValueNames(reg::CurrentUser, key);
  for (const std::string& name :
       {std::string("raw@name"), std::string("a@b"), std::string("plain")})
    EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end()) << name;
  // The loop covers whatever the store lists, including anything it makes of the nameless line.
  for (const std::string& name : listed) {
    const auto v = reg::GetValue(reg::CurrentUser, key, name);
    EXPECT_TRUE(v) << "listed but not found: \"" << name << "\"";
  }
  const auto raw = reg::GetValue(reg::CurrentUser, key, "raw@name");
  ASSERT_TRUE(raw);
  EXPECT_EQ(raw->text, "raw value ");
  EXPECT_EQ(platform::profile::ReadStringFromFile("Settings", "raw@name", "dflt"), "raw value ");
  EXPECT_EQ(platform::profile::ReadStringFromFile("Settings", "plain", "dflt"), "p");
  EXPECT_EQ(platform::profile::GetString("Settings", "plain", "dflt"), "p");

  // The store keeps working on such a file: a write goes to the entry that was read.
  ASSERT_TRUE(reg::SetValue(reg::CurrentUser, key, "raw@name", reg::Value::FromString("new")));
  Restart();
  EXPECT_EQ(reg::GetValue(reg::CurrentUser, key, "raw@name")->text, "new");
  EXPECT_EQ(platform::profile::GetString("Settings", "plain", "dflt"), "p");
  // Had the write added a second, escaped line beside the raw one, deleting the name could leave
  // one of them behind, and the next lookup would find it.
  ASSERT_TRUE(reg::DeleteValue(reg::CurrentUser, key, "raw@name"));
  EXPECT_FALSE(reg::GetValue(reg::CurrentUser, key, "raw@name"));
}

}  // namespace
