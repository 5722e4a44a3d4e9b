/*
 * Exercises registry access through CRegistryUtil: hive names, tree deletion, values read back as
 * text, lists, key opening and the hex parser. Hives and value types are passed as plain numbers,
 * and the type numbers follow the Windows registry (1 string, 2 expandable string, 3 binary, 4
 * DWORD, 7 multi-string). Tests that touch the store share one fixture and first write the keys
 * they need, so none relies on keys left by another; the name and parser tests do without the
 * fixture.
 */
#include <gtest/gtest.h>

#include "foundation/RegistryHelpers.h"
#include "platform/profile/Registry.h"
#include "tests/common/TempConfigHome.h"

class RegistryHelpers : public kwtest::TempConfigHome {
 protected:
  CRegistryUtil reg;
  // The branch under test. Its sibling Keep must outlive the deletion of this one.
  const std::string base = "Software\\Corvana\\Kivra Workshop 6.0\\DockLayout";
};

TEST(RegistryHiveNames, TableAndUnknownCodes) {
  CRegistryUtil reg;
  EXPECT_EQ(GetRegistryHiveName(0), "ClassesRoot");
  EXPECT_EQ(GetRegistryHiveName(4), "Users");
  EXPECT_EQ(GetRegistryHiveName(5), "");
  EXPECT_EQ(GetRegistryHiveName(-1), "");
  EXPECT_EQ(reg.GetHiveName(3), "LocalMachine");
  EXPECT_EQ(reg.GetHiveKeyName(1), "HKEY_CURRENT_CONFIG");
  // The members fall back to the current user for an unknown code, where the free function answers
  // with an empty string.
  EXPECT_EQ(reg.GetHiveName(9), "CurrentUser");
  EXPECT_EQ(reg.GetHiveKeyName(9), "HKEY_CURRENT_USER");
}

TEST_F(RegistryHelpers, DeleteKeyTreeRemovesThreeLevelsThenTheKey) {
  ASSERT_TRUE(reg.SetValue(2, base + "\\Bar1\\Pane\\Deep", "x", "1", 4));
  ASSERT_TRUE(reg.SetValue(2, base + "\\Bar1", "y", "text", 1));
  ASSERT_TRUE(reg.CreateKey(2, base + "\\Bar2"));
  ASSERT_TRUE(reg.SetValue(2, base, "Version", "2", 4));
  ASSERT_TRUE(reg.SetValue(2, "Software\\Corvana\\Kivra Workshop 6.0\\Keep", "k", "1", 1));

  // An empty path would mean the whole hive, so it is refused and the tree stays.
  EXPECT_FALSE(reg.DeleteKeyTree(2, ""));
  EXPECT_TRUE(reg.KeyExists(2, base + "\\Bar1\\Pane\\Deep"));

  EXPECT_TRUE(reg.DeleteKeyTree(2, base));
  // The checks come after Restart(), so the deletion has to hold beyond the call itself.
  Restart();
  EXPECT_FALSE(reg.KeyExists(2, base));
  EXPECT_FALSE(reg.KeyExists(2, base + "\\Bar1\\Pane"));
  EXPECT_TRUE(reg.KeyExists(2, "Software\\Corvana\\Kivra Workshop 6.0\\Keep"));
  // Deleting what is no longer there fails.
  EXPECT_FALSE(reg.DeleteKeyTree(2, base));
}

TEST_F(RegistryHelpers, DeleteKeyTreeAndValueKeepsTheKeyWhenAValueIsNamed) {
  ASSERT_TRUE(reg.SetValue(2, base + "\\Sub", "a", "1", 4));
  ASSERT_TRUE(reg.SetValue(2, base, "v", "1", 4));
  ASSERT_TRUE(reg.SetValue(2, base, "w", "1", 4));
  // Naming a value removes the subkeys and that value but spares the key and its other values;
  // with an empty name the key itself goes too.
  EXPECT_TRUE(reg.DeleteKeyTreeAndValue(2, base, "v"));
  EXPECT_TRUE(reg.KeyExists(2, base));
  EXPECT_FALSE(reg.KeyExists(2, base + "\\Sub"));
  std::string names;
  EXPECT_TRUE(reg.JoinValueNames(2, base, ",", &names));
  EXPECT_EQ(names, "w");
  EXPECT_TRUE(reg.DeleteKeyTreeAndValue(2, base, ""));
  EXPECT_FALSE(reg.KeyExists(2, base));
}

TEST_F(RegistryHelpers, ValueTextForms) {
  struct Case {
    const char* name;
    const char* written;
    int type;
    bool ok;
    const char* text;
  } cases[] = {
      {"str", "hello", 1, true, "hello"},
      {"bin", "0a ff 10", 3, true, "0A FF 10"},
      {"bin0", "", 3, true, ""},
      {"num", "4294967295", 4, true, "4294967295"},
      {"neg", "-1", 4, true, "4294967295"},
      {"junk", "12abc", 4, true, "12"},
      {"multi", "a|b||c", 7, true, "a|b||c"},
      // The stand-by values read back as missing.
      {"standby", "***!!!***@@", 1, false, "dflt"},
      {"standbyCase", "***!!!***@@", 2, false, "dflt"},
      {"standbyNum", "99999999", 4, false, "dflt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // DWORD text is reduced to 32 bits, so -1 reads back as 4294967295, and 12abc keeps its
    // leading digits.
    ASSERT_TRUE(reg.SetValue(2, base, c.name, c.written, c.type));
    // Starting from garbage shows that a failed read still sets the output, to the default.
    std::string out = "garbage";
    EXPECT_EQ(reg.GetValueText(2, "\\" + base + "\\", c.name, "dflt", &out, false), c.ok);
    EXPECT_EQ(out, c.text);
    // The stand-by values are stored all the same: their type can be read though their text counts
    // as missing.
    int type = -1;
    EXPECT_TRUE(reg.GetValueType(2, base, c.name, &type));
    EXPECT_EQ(type, c.type);
  }
  std::string out;
  EXPECT_FALSE(reg.GetValueText(2, base, "missing", "dflt", &out, false));
  EXPECT_EQ(out, "dflt");
  EXPECT_FALSE(reg.GetValueText(2, base + "\\NoKey", "x", "d2", &out, false));
  EXPECT_EQ(out, "d2");
  int type = -1;
  EXPECT_FALSE(reg.GetValueType(2, base + "\\NoKey", "x", &type));
  EXPECT_EQ(type, 0);
  EXPECT_FALSE(reg.SetValue(2, base, "bad", "x", 5));
}

TEST_F(RegistryHelpers, ExpandableStringsExpandOnlyWhenAsked) {
  setenv("KW_TEST_FOLDER", "/opt/kw", 1);
  ASSERT_TRUE(reg.SetValue(2, base, "p", "%KW_TEST_FOLDER%\\x %NOPE_NOT_SET%", 2));
  std::string out;
  EXPECT_TRUE(reg.GetValueText(2, base, "p", "", &out, false));
  EXPECT_EQ(out, "%KW_TEST_FOLDER%\\x %NOPE_NOT_SET%");
  EXPECT_TRUE(reg.GetValueText(2, base, "p", "", &out, true));
  EXPECT_EQ(out, "/opt/kw\\x %NOPE_NOT_SET%");
}

TEST_F(RegistryHelpers, ListsNameTheDefaultValueAndSubkeys) {
  ASSERT_TRUE(reg.SetValue(2, base, "", "def", 1));
  ASSERT_TRUE(reg.SetValue(2, base, "Other", "1", 4));
  ASSERT_TRUE(reg.CreateKey(2, base + "\\One"));
  ASSERT_TRUE(reg.CreateKey(2, base + "\\Two"));
  std::vector<std::string> names;
  EXPECT_TRUE(reg.ListValueNames(2, base, &names));
  EXPECT_EQ(names, (std::vector<std::string>{"(Default)", "Other"}));
  std::string joined = "old";
  EXPECT_TRUE(reg.JoinSubkeys(2, base, ";", &joined));
  EXPECT_EQ(joined, "One;Two");
  EXPECT_FALSE(reg.ListSubkeys(2, base, nullptr));
  EXPECT_FALSE(reg.JoinValueNames(2, base, ";", nullptr));
  // A missing key counts as an empty list and succeeds, and the earlier text is cleared; a null
  // output fails.
  EXPECT_TRUE(reg.JoinSubkeys(2, base + "\\Missing", ";", &joined));
  EXPECT_EQ(joined, "");
}

TEST_F(RegistryHelpers, OpeningKeys) {
  // Probing must not create the key: the second check would find what the first had made.
  EXPECT_FALSE(reg.KeyExists(0, "CLSID\\{X}"));
  EXPECT_FALSE(reg.CanOpenKey(0, "CLSID\\{X}", CRegistryUtil::kKeyRead));
  EXPECT_TRUE(reg.CreateKey(0, "CLSID\\{X}"));
  EXPECT_TRUE(reg.KeyExists(0, "CLSID\\{X}"));
  EXPECT_TRUE(reg.CanOpenKey(0, "\\CLSID\\{X}\\", CRegistryUtil::kKeyAllAccess));
  EXPECT_FALSE(reg.KeyExists(2, "CLSID\\{X}"));
}

TEST(RegistryParseHexBytes, BlankSeparatedTokens) {
  std::vector<uint8_t> bytes{9, 9};
  CRegistryUtil::ParseHexBytes(" 1 a0 ff ", bytes);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0x01, 0xA0, 0xFF}));
  CRegistryUtil::ParseHexBytes("", bytes);
  EXPECT_TRUE(bytes.empty());
  // Two blanks in a row yield no extra byte between the tokens.
  CRegistryUtil::ParseHexBytes("0A  FF", bytes);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0x0A, 0xFF}));
}
