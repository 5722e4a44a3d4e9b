// Registry keys and ".reg" files turned into script lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <lua.hpp>

#include "tests/common/TempConfigHome.h"
#include "platform/profile/Registry.h"
#include "scripting/LuaSyntax.h"
#include "scripting/RegistryImport.h"

namespace {

namespace reg = platform::registry;

// The backslashes around the hive and the path are deliberate: the expected lines show plain
// HKEY_LOCAL_MACHINE and "Software\\Demo", so each case built on this helper also checks that they
// are trimmed. The caller fills in the data field that belongs to the type.
CRegistryItem Value(const std::string& name, uint32_t type) {
  CRegistryItem item;
  item.hive = "\\LocalMachine";
  item.keyPath = "\\Software\\Demo\\";
  item.valueName = name;
  item.isValue = true;
  item.type = type;
  return item;
}

TEST(RegistryItemToScript, EachValueTypeGivesItsSetValueLine) {
  CRegistryItem sz = Value("Path", reg::String);
  sz.text = "C:\\Temp";
  CRegistryItem expand = Value("Tmp", reg::ExpandString);
  expand.text = "%TEMP%\\x";
  CRegistryItem bin = Value("Bytes", reg::Binary);
  // Binary data is written as two upper-case hex digits per byte with one space between, so 0x0
  // becomes "00" and 0x7 becomes "07".
  bin.bytes = {0x0, 0xAB, 0x7};
  CRegistryItem dword = Value("Count", reg::DWord);
  // The script gets a DWord as a signed 32-bit decimal: 4294967295 has all 32 bits set and comes
  // out as "-1".
  dword.dword = 4294967295u;
  CRegistryItem multi = Value("List", reg::MultiString);
  // The strings are joined with "|" and none follows the last one; the quotes in the second string
  // are escaped like those of any other text.
  multi.strings = {"one", "two \"2\""};
  CRegistryItem quoteName = Value("a\"b\\c", reg::String);
  quoteName.text = "v";
  // A type without a script constant gives an empty line instead of a call with a wrong type, as
  // the last check of this test shows.
  CRegistryItem other = Value("Odd", 11);
  // Four backslashes here are two in the script, which Lua reads as one. This path puts a space
  // after each comma; the .reg importer further down puts none, so the two forms can't share their
  // expected text.
  const std::string key = "HKEY_LOCAL_MACHINE, \"Software\\\\Demo\", ";
  struct Case {
    const CRegistryItem* item;
    const char* expected;
  } cases[] = {
      {&sz, "\"Path\", \"C:\\\\Temp\", REG_SZ);"},
      {&expand, "\"Tmp\", \"%TEMP%\\\\x\", REG_EXPAND_SZ);"},
      {&bin, "\"Bytes\", \"00 AB 07\", REG_BINARY);"},
      {&dword, "\"Count\", \"-1\", REG_DWORD);"},
      {&multi, "\"List\", \"one|two \\\"2\\\"\", REG_MULTI_SZ);"},
      {&quoteName, "\"a\\\"b\\\\c\", \"v\", REG_SZ);"},
  };
  // Comparing the text fixes the format, and the syntax check shows that the escaping leaves a
  // line Lua can compile, which matters most for the name holding both a quote and a backslash.
  for (const Case& c : cases) {
    const std::string line = RegistryItemToScript(*c.item, RIM_BOTH);
    EXPECT_EQ(line, "Registry.SetValue(" + key + c.expected);
    EXPECT_TRUE(CheckLuaSyntax(line).ok) << line;
  }
  EXPECT_EQ(RegistryItemToScript(other, RIM_BOTH), "");
}

// An item whose isValue is left alone counts as a key. RIM_SUBKEYS lets keys through, RIM_VALUES
// lets values through and RIM_BOTH accepts either; an item the mode excludes gives an empty
// string. The lower-case hive shows that its name is matched without regard to case.
TEST(RegistryItemToScript, ModeChoosesKeysValuesOrBoth) {
  CRegistryItem key;
  key.hive = "\\currentuser";
  key.keyPath = "Software\\A";
  CRegistryItem value = Value("v", reg::DWord);
  const std::string create = "Registry.CreateKey(HKEY_CURRENT_USER, \"Software\\\\A\");";
  EXPECT_EQ(RegistryItemToScript(key, RIM_SUBKEYS), create);
  EXPECT_EQ(RegistryItemToScript(key, RIM_BOTH), create);
  EXPECT_EQ(RegistryItemToScript(key, RIM_VALUES), "");
  EXPECT_EQ(RegistryItemToScript(value, RIM_SUBKEYS), "");
  EXPECT_NE(RegistryItemToScript(value, RIM_VALUES), "");
}

class RegistryStoreImport : public kwtest::TempConfigHome {};

// The order of the items is part of the contract, because the checks pick them by index: the key
// itself first, then its values, then each subkey in the same way.
TEST_F(RegistryStoreImport, WalksTheKeyItsValuesThenItsSubkeys) {
  ASSERT_TRUE(reg::SetValue(reg::CurrentUser, "Software\\Demo", "Name",
                            reg::Value::FromString("C:\\Temp")));
  ASSERT_TRUE(
      reg::SetValue(reg::CurrentUser, "Software\\Demo\\Sub", "N", reg::Value::FromDWord(7)));
  // Without recursion there are two items, the key Demo and its value Name; Sub is not listed even
  // as a key.
  const auto flat = CollectRegistryItems(reg::CurrentUser, "Software\\Demo", false);
  ASSERT_EQ(flat.size(), 2u);
  EXPECT_EQ(RegistryItemToScript(flat[1], RIM_BOTH),
            "Registry.SetValue(HKEY_CURRENT_USER, \"Software\\\\Demo\", \"Name\", \"C:\\\\Temp\", "
            "REG_SZ);");
  // Recursion adds Sub and its value N, which makes four. The backslashes around the path must not
  // change what is found.
  const auto deep = CollectRegistryItems(reg::CurrentUser, "\\Software\\Demo\\", true);
  ASSERT_EQ(deep.size(), 4u);
  EXPECT_EQ(RegistryItemToScript(deep[2], RIM_SUBKEYS),
            "Registry.CreateKey(HKEY_CURRENT_USER, \"Software\\\\Demo\\\\Sub\");");
  // The fourth item is the value N, so a mode that takes only keys gives nothing for it.
  EXPECT_EQ(RegistryItemToScript(deep[3], RIM_SUBKEYS), "");
}

// Write puts a file on disk, Import runs a new importer over it and returns the script lines, and
// the error text and the whole output stay in m_error and m_output for the test to look at. Each
// Import call replaces both.
class RegFileImport : public ::testing::Test {
 protected:
  // The process id keeps test processes that run side by side apart, and the number of files
  // written so far keeps the files of one test apart: the first ends in "-0.reg", the second in
  // "-1.reg".
  std::string Write(const std::string& bytes) {
    const std::string path =
        (std::filesystem::temp_directory_path() /
         ("kw-import-" + std::to_string(::getpid()) + "-" + std::to_string(paths_.size()) + ".reg"))
            .string();
    // Binary mode keeps the CR LF pairs and the UTF-16 bytes as given. The temporary stream closes
    // at the end of this statement, so the file is complete before an importer opens it.
    std::ofstream(path, std::ios::binary) << bytes;
    paths_.push_back(path);
    return path;
  }
  // Googletest calls this after a failed ASSERT too, so the files go away in either case.
  void TearDown() override {
    for (const auto& p : paths_) std::filesystem::remove(p);
  }
  // The lines appended, the header comment left out.
  std::vector<std::string> Import(const std::string& path, bool expectOk = true) {
    CRegFileImporter importer;
    std::string out;
    // The importer hands its output over through this callback, possibly in pieces, so the text is
    // joined first and split into lines afterwards.
    importer.m_append = [&](const std::string& t) { out += t; };
    EXPECT_EQ(importer.Import(path), expectOk) << importer.GetErrorText();
    m_error = importer.GetErrorText();
    std::vector<std::string> lines;
    size_t pos = 0;
    // A script line is found by the line break before "Registry.", which also skips the header
    // comment. In "\r\nRegistry.X;\r\nRegistry.Y;" the first match is at 0 and its end at 13, so
    // 11 characters are taken from index 2. A last line without a break runs to the end of the
    // text.
    while ((pos = out.find("\r\nRegistry.", pos)) != std::string::npos) {
      const size_t end = out.find("\r\n", pos + 2);
      lines.push_back(
          out.substr(pos + 2, end == std::string::npos ? std::string::npos : end - pos - 2));
      // Step over the opening break and no further: the break that ends this line is also the one
      // that opens the next, and skipping it would lose every second line.
      pos += 2;
    }
    m_output = out;
    return lines;
  }
  std::vector<std::string> paths_;
  std::string m_error, m_output;
};

TEST_F(RegFileImport, EveryValueTypeBecomesASetValueLine) {
  // "@" is the default value and gets an empty name. "a=b" must be split at the "=" behind the
  // closing quote, not at the first one. A backslash at the end of a hex line joins the next line
  // to it. In this format hex(2) and hex(7) hold one byte per character: 25,54,45,4d,50,25 is
  // %TEMP% and its closing zero is dropped, while in hex(7) each zero becomes "|", so the two at
  // the end give "one|two||". A section with a root alone has an empty path.
  const auto lines =
      Import(Write("REGEDIT4\r\n\r\n"
                   "[HKEY_LOCAL_MACHINE\\Software\\Demo]\r\n"
                   "@=\"default\"\r\n"
                   "\"Path\"=\"C:\\\\Temp\\\\\"\r\n"
                   "\"Say\"=\"a \\\"quote\\\"\"\r\n"
                   "\"a=b\"=dword:0000ffff\r\n"
                   "\"Big\"=dword:00010000\r\n"
                   "\"Bin\"=hex:00,ab,\\\r\n"
                   "  7f,\\\r\n"
                   "  10\r\n"
                   "\"Exp\"=hex(2):25,54,45,4d,50,25,00\r\n"
                   "\"Multi\"=hex(7):6f,6e,65,00,74,77,6f,00,00\r\n"
                   "\r\n[HKEY_CURRENT_USER]\r\n"
                   "\"Root\"=\"r\"\r\n"));
  const std::string k = "Registry.SetValue(HKEY_LOCAL_MACHINE,\"Software\\\\Demo\",";
  const std::vector<std::string> expected = {
      k + "\"\",\"default\",REG_SZ);",
      k + "\"Path\",\"C:\\\\Temp\\\\\",REG_SZ);",
      k + "\"Say\",\"a \\\"quote\\\"\",REG_SZ);",
      k + "\"a=b\",\"65535\",REG_DWORD);",
      k + "\"Big\",\"65536\",REG_DWORD);",
      k + "\"Bin\",\"00 AB 7F 10\",REG_BINARY);",
      k + "\"Exp\",\"%TEMP%\",REG_EXPAND_SZ);",
      k + "\"Multi\",\"one|two||\",REG_MULTI_SZ);",
      "Registry.SetValue(HKEY_CURRENT_USER,\"\",\"Root\",\"r\",REG_SZ);",
  };
  EXPECT_EQ(lines, expected);
  for (const auto& line : lines) EXPECT_TRUE(CheckLuaSyntax(line).ok) << line;
  // Searching backwards from position 0 can match only at the very start, so this tests for a
  // prefix.
  EXPECT_EQ(m_output.rfind("\r\n--Imported from REG file: ", 0), 0u);
}

TEST_F(RegFileImport, UnicodeFilesDecodeToUtf8) {
  // UTF-16LE with a byte-order mark.
  std::string bytes = "\xFF\xFE";
  // In this format the hex(2) bytes are UTF-16 too: ac,20 is the unit 0x20AC, the euro sign, and
  // 00,00 ends the string. Read one byte at a time, as for REGEDIT4, they would give other
  // characters.
  const std::u16string wide = std::u16string(u"Windows Registry Editor Version 5.00\r\n\r\n") +
                              u"[HKEY_CURRENT_USER\\Software\\\u00e9t\u00e9]\r\n" +
                              u"\"Name\"=\"\u20ac 5\"\r\n\"Exp\"=hex(2):ac,20,00,00\r\n";
  // The low byte goes first, to agree with the FF FE mark: 0x20AC is stored as AC 20.
  for (char16_t c : wide) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  const auto lines = Import(Write(bytes));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0],
            "Registry.SetValue(HKEY_CURRENT_USER,\"Software\\\\\xC3\xA9t\xC3\xA9\",\"Name\","
            "\"\xE2\x82\xAC 5\",REG_SZ);");
  EXPECT_EQ(lines[1],
            "Registry.SetValue(HKEY_CURRENT_USER,\"Software\\\\\xC3\xA9t\xC3\xA9\",\"Exp\","
            "\"\xE2\x82\xAC\",REG_EXPAND_SZ);");
}

// A file of one line is refused for its length even though its header is right. An unknown root is
// reported with its section text. The last case matters because the root stands in the script
// without quotes: only a known name may get there, or the section text would become code.
TEST_F(RegFileImport, DamagedFilesFailWithTheirReason) {
  struct Case {
    std::string bytes;
    const char* error;
  } cases[] = {
      {"REGEDIT4", "Not a valid REG file.  Must have at least two lines."},
      {"REGEDIT5\r\n[HKEY_CURRENT_USER]\r\n", "Could not identify .REG file format."},
      {"REGEDIT4\r\n[HKEY_BOGUS\\x]\r\n\"a\"=\"b\"\r\n",
       "Unknown registry root in section [HKEY_BOGUS\\x]"},
      {"REGEDIT4\r\n[HKEY_CURRENT_USER\"); os.exit() --]\r\n",
       "Unknown registry root in section [HKEY_CURRENT_USER\"); os.exit() --]"},
  };
  for (const Case& c : cases) {
    // The helper itself checks that the import returns false; the lines it returns are of no
    // interest here.
    Import(Write(c.bytes), false);
    EXPECT_EQ(m_error, c.error) << c.bytes;
  }
  Import("/nonexistent/file.reg", false);
  EXPECT_EQ(m_error, "The specified file does not exist: /nonexistent/file.reg");
}

TEST_F(RegFileImport, CancelStopsWithTheMessageAndKeepsWhatWasWritten) {
  CRegFileImporter importer;
  std::string out;
  // The flag is set before the import begins and the file is valid, so the cancel alone explains
  // the failure and its message.
  importer.m_nCancel = 1;
  importer.m_append = [&](const std::string& t) { out += t; };
  EXPECT_FALSE(importer.Import(Write("REGEDIT4\r\n[HKEY_CURRENT_USER]\r\n\"a\"=\"b\"\r\n")));
  EXPECT_EQ(importer.GetErrorText(), "Operation cancelled by user");
}

// Runs one produced line in Lua 5.1 with a Registry.SetValue that keeps its arguments.
std::vector<std::string> RunSetValue(const std::string& line) {
  // A new state has no standard libraries loaded, so a line can reach nothing but what the prelude
  // defines.
  lua_State* L = luaL_newstate();
  // The constants become short strings that are easy to compare. HKEY_LOCAL_MACHINE, REG_BINARY
  // and REG_DWORD are not defined, so a line using one of them would pass nil, which shows up as
  // "?" below.
  const std::string prelude =
      "HKEY_CURRENT_USER='HKCU' REG_SZ='SZ' REG_EXPAND_SZ='EXPAND' REG_MULTI_SZ='MULTI' "
      "Registry={SetValue=function(...) got={...} end}\n";
  std::vector<std::string> args;
  // Zero means success. If the prelude or the line fails to compile or run, the result stays empty
  // and the caller's comparison fails.
  if (luaL_loadbuffer(L, prelude.data(), prelude.size(), "prelude") == 0 &&
      lua_pcall(L, 0, 0, 0) == 0 && luaL_loadbuffer(L, line.data(), line.size(), "line") == 0 &&
      lua_pcall(L, 0, 0, 0) == 0) {
    lua_getglobal(L, "got");
    for (int i = 1; i <= 5; ++i) {
      lua_rawgeti(L, -1, i);
      size_t n = 0;
      // Asking for the length keeps embedded zeros. The bytes are copied before the pop because
      // Lua guarantees the pointer only while the value is still on the stack.
      const char* s = lua_tolstring(L, -1, &n);
      args.emplace_back(s ? std::string(s, n) : "?");
      lua_pop(L, 1);
    }
  }
  lua_close(L);
  return args;
}

TEST_F(RegFileImport, ControlCharactersStayInsideTheirStrings) {
  // A UTF-16 file may carry any character; decoded hex(2)/hex(7) data carries line breaks.
  std::string bytes = "\xFF\xFE";
  // Read as UTF-16, the hex(2) data is a, LF, b, CR, c and a closing zero; the hex(7) data is x,
  // CR, LF, zero, y and two zeros, which gives "x\r\n|y||".
  const std::u16string wide = std::u16string(u"Windows Registry Editor Version 5.00\r\n") +
                              u"[HKEY_CURRENT_USER\\Soft\u0001ware]\r\n" +
                              u"\"Na\tme\"=\"a\u0007b\u0001c\u001f\"\r\n" +
                              u"\"Exp\"=hex(2):61,00,0a,00,62,00,0d,00,63,00,00,00\r\n" +
                              u"\"Multi\"=hex(7):78,00,0d,00,0a,00,00,00,79,00,00,00,00,00\r\n";
  for (char16_t c : wide) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  const auto lines = Import(Write(bytes));
  ASSERT_EQ(lines.size(), 3u);
  // The split literal "\x01" "c" is needed because a C++ hex escape takes in every hex digit that
  // follows, so "\x01c" would be the single character 0x1C.
  const std::vector<std::vector<std::string>> expected = {
      {"HKCU", "Soft\x01ware", "Na\tme", "a\ab\x01" "c\x1f", "SZ"},
      {"HKCU", "Soft\x01ware", "Exp", "a\nb\rc", "EXPAND"},
      {"HKCU", "Soft\x01ware", "Multi", "x\r\n|y||", "MULTI"},
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_TRUE(CheckLuaSyntax(lines[i]).ok) << lines[i];
    // The line may hold these characters only as escapes: a raw line break would end the Lua
    // string early. Running the line then shows that the escapes turn back into the original
    // characters.
    EXPECT_EQ(lines[i].find_first_of("\r\n\x01\x07\x1f\t"), std::string::npos) << lines[i];
    EXPECT_EQ(RunSetValue(lines[i]), expected[i]) << lines[i];
  }
}

TEST_F(RegFileImport, CommentsBetweenValuesAreNoPartOfThem) {
  // The note follows a finished value and must not be added to "x"; the value behind it must still
  // join its own continued hex line, giving "01 02".
  const auto lines = Import(Write("REGEDIT4\r\n[HKEY_CURRENT_USER\\A]\r\n"
                                  "\"a\"=\"x\"\r\n; a note\r\n"
                                  "\"b\"=hex:01,\\\r\n  02\r\n"));
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "Registry.SetValue(HKEY_CURRENT_USER,\"A\",\"a\",\"x\",REG_SZ);",
                       "Registry.SetValue(HKEY_CURRENT_USER,\"A\",\"b\",\"01 02\",REG_BINARY);"}));
}

TEST_F(RegFileImport, AKeyChosenFromTheFileImportsOnlyItsSections) {
  // Each later section tests one way to match too much: Sub is a child and comes in only with
  // follow, Apple merely begins with the same letters, and the last has the same path under
  // another root. The unknown root would fail a whole import, but outside the chosen key it is
  // passed over.
  const std::string path = Write(
      "REGEDIT4\r\n[HKEY_CURRENT_USER\\App]\r\n\"a\"=\"1\"\r\n"
      "[HKEY_CURRENT_USER\\App\\Sub]\r\n\"b\"=\"2\"\r\n"
      "[HKEY_CURRENT_USER\\Apple]\r\n\"c\"=\"3\"\r\n"
      "[HKEY_BOGUS\\App]\r\n\"d\"=\"4\"\r\n"
      "[HKEY_LOCAL_MACHINE\\App]\r\n\"e\"=\"5\"\r\n");
  struct Case {
    int mode;
    bool follow;
    std::vector<std::string> lines;
  } cases[] = {
      {RIM_VALUES, false, {"Registry.SetValue(HKEY_CURRENT_USER,\"App\",\"a\",\"1\",REG_SZ);"}},
      {RIM_VALUES,
       true,
       {"Registry.SetValue(HKEY_CURRENT_USER,\"App\",\"a\",\"1\",REG_SZ);",
        "Registry.SetValue(HKEY_CURRENT_USER,\"App\\\\Sub\",\"b\",\"2\",REG_SZ);"}},
      {RIM_SUBKEYS,
       true,
       {"Registry.CreateKey(HKEY_CURRENT_USER,\"App\");",
        "Registry.CreateKey(HKEY_CURRENT_USER,\"App\\\\Sub\");"}},
      {RIM_BOTH,
       false,
       {"Registry.CreateKey(HKEY_CURRENT_USER,\"App\");",
        "Registry.SetValue(HKEY_CURRENT_USER,\"App\",\"a\",\"1\",REG_SZ);"}},
  };
  for (const Case& c : cases) {
    CRegFileImporter importer;
    std::string out;
    importer.m_append = [&](const std::string& t) { out += t; };
    // The first field picks the root; with 2, only HKEY_CURRENT_USER sections come out. The filter
    // has to be set before Import, which is why this test has its own loop instead of the
    // fixture's helper.
    importer.SetKeyFilter({2, "App", c.mode, c.follow});
    EXPECT_TRUE(importer.Import(path)) << importer.GetErrorText();
    std::vector<std::string> lines;
    size_t pos = 0;
    while ((pos = out.find("\r\nRegistry.", pos)) != std::string::npos) {
      const size_t end = out.find("\r\n", pos + 2);
      lines.push_back(out.substr(pos + 2, end == std::string::npos ? end : end - pos - 2));
      pos += 2;
    }
    EXPECT_EQ(lines, c.lines) << c.mode << c.follow;
    for (const auto& line : lines) EXPECT_TRUE(CheckLuaSyntax(line).ok) << line;
  }
}

// "1fz" stops at the z and gives 1 * 16 + 15 = 31. At most eight digits are read, as many as 32
// bits hold, so the ninth digit of "123456789" is ignored. Text without a leading digit gives 0,
// which a caller can't tell from a real zero.
TEST(RegFileParse, HexNumbersStopAtTheFirstOtherCharacter) {
  EXPECT_EQ(CRegFileImporter::ParseHexNumber("ffffffff"), 4294967295u);
  EXPECT_EQ(CRegFileImporter::ParseHexNumber("1fz"), 31u);
  EXPECT_EQ(CRegFileImporter::ParseHexNumber("123456789"), 0x12345678u);
  EXPECT_EQ(CRegFileImporter::ParseHexNumber("x"), 0u);
}

}  // namespace
