/*
 * Checks the script text helpers and the clean-up of preview files. Escaping is tested together
 * with its inverse, so each sample must survive the round trip as well as match its escaped form.
 * The clean-up tests build a small tree in a temporary folder, run the deletion and look at what
 * is left on disk. One of them installs a substitute version reader, which has to be taken out
 * again before the test ends.
 */
#include <filesystem>
#include <fstream>
#include <map>

#include <gtest/gtest.h>

#include "document/DocUtils.h"
#include "tests/document/DocTestSupport.h"

namespace {

struct SEscapeCase {
  std::string text;
  std::string escaped;
};

TEST(EscapeScriptString, EscapesQuotesBackslashesAndEveryControlCharacter) {
  // Control characters without a short form become a backslash and three decimal digits, as Lua
  // reads them: 0x1B turns into \027 and 0x7F into \127. The NUL sample passes its length
  // explicitly, since a plain C string would end at the NUL.
  const SEscapeCase cases[] = {
      {"\\\"", "\\\\\\\""},  // one backslash and one double quote
      {"it's", "it\\'s"},
      {"a\r\nb", "a\\r\\nb"},
      {"lone\nfeed", "lone\\nfeed"},  // a lone LF would end the Lua string
      {"lone\rreturn", "lone\\rreturn"},
      {"\t\a\b", "\\t\\a\\b"},
      {std::string("nul\0x", 5), "nul\\000x"},
      {"\x1b[0m\x7f", "\\027[0m\\127"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},  // UTF-8 passes unchanged
      {"C:\\Kivra\\Images\\a.png", "C:\\\\Kivra\\\\Images\\\\a.png"},
  };
  for (const SEscapeCase& c : cases) {
    EXPECT_EQ(EscapeScriptString(c.text), c.escaped) << c.escaped;
    EXPECT_EQ(UnescapeScriptString(c.escaped), c.text) << c.escaped;
  }
}

TEST(EscapeScriptString, EscapedTextNeverHoldsARawLineBreakOrQuote) {
  std::string all;
  // Covers all of ASCII except NUL, which the table above handles.
  for (int c = 1; c < 128; ++c) all += static_cast<char>(c);
  const std::string escaped = EscapeScriptString(all);
  for (size_t i = 0; i < escaped.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(escaped[i]);
    EXPECT_FALSE(c < 0x20 || c == 0x7F) << "control character at " << i;
    if (c == '"' || c == '\'') {
      // Index i - 1 is valid here: the text starts with character 1, whose escape begins with a
      // backslash, so no quote can stand at index 0.
      EXPECT_EQ(escaped[i - 1], '\\') << i;
    }
  }
  EXPECT_EQ(UnescapeScriptString(escaped), all);
}

TEST(IsValidScriptIdentifier, FollowsLuaRulesWithCodePageLetters) {
  // 1 means valid, -1 a leading digit and -2 a character that is not allowed. The bad character
  // wins over the leading digit, so "1a-b" gives -2. An empty name counts as valid, and letters
  // beyond ASCII pass while the euro sign does not.
  const std::map<std::string, int> cases = {
      {"", 1},          {"_abc12", 1},   {"Page1", 1},    {"gr\xC3\xBC\xC3\x9F", 1},
      {"1abc", -1},     {"9", -1},       {"my-name", -2}, {"a b", -2},
      {"1a-b", -2},     {"-x", -2},      {"x.y", -2},     {"\xE2\x82\xAC", -2},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(IsValidScriptIdentifier(text), expected) << text;
}

TEST(DeletePreviewLeftovers, RemovesOnlyPreviewExecutablesAndDataArchives) {
  kwtest::TempFolder root;
  namespace fs = std::filesystem;
  fs::create_directories(root / "Kivra");
  const std::map<std::string, std::string> internalNames = {
      {"launch.exe", "KWS60_LAUNCH"}, {"preview.exe", "kws60_preview"},
      {"old.exe", "kws50_runtime"},   {"mine.exe", "MyTool"}, {"plain.exe", ""}};
  for (const auto& [name, internal] : internalNames) std::ofstream(root / name) << "MZ";
  std::ofstream(root / "Kivra/autorun.cdd") << "x";
  std::ofstream(root / "Kivra/keep.dat") << "x";
  // The reader answers from the map instead of from the files, which hold no version data. An
  // empty entry makes it return false, as for an executable without version strings. It refers to
  // the local map, so it must be reset before the map goes out of scope.
  SetFileVersionReader([&](const std::string& path, SFileVersionStrings& out) {
    auto it = internalNames.find(fs::path(path).filename().string());
    if (it == internalNames.end() || it->second.empty()) return false;
    out.InternalName = it->second;
    return true;
  });
  DeletePreviewLeftovers(root.Path() + "/");
  SetFileVersionReader(nullptr);

  // The launcher's internal name shares the KWS60 prefix with the preview's, yet it has to stay.
  EXPECT_TRUE(fs::exists(root / "launch.exe"));
  EXPECT_FALSE(fs::exists(root / "preview.exe"));
  EXPECT_FALSE(fs::exists(root / "old.exe"));
  EXPECT_TRUE(fs::exists(root / "mine.exe"));
  EXPECT_TRUE(fs::exists(root / "plain.exe"));
  EXPECT_FALSE(fs::exists(root / "Kivra/autorun.cdd"));
  EXPECT_TRUE(fs::exists(root / "Kivra/keep.dat"));
}

// The archive the build keeps is left; folders that are gone, files in a folder's place and
// links that lead nowhere end the walk quietly.
TEST(DeletePreviewLeftovers, KeepsTheNamedArchiveAndNeverThrows) {
  kwtest::TempFolder root;
  namespace fs = std::filesystem;
  // A folder with the archive extension must not be deleted as if it were an archive.
  fs::create_directories(root / "Kivra/folder.cdd");
  std::ofstream(root / "Kivra/menu.cdd") << "x";
  std::ofstream(root / "Kivra/old.cdd") << "x";
  EXPECT_NO_THROW(DeletePreviewLeftovers(root.Path(), "menu.cdd"));
  EXPECT_TRUE(fs::exists(root / "Kivra/menu.cdd"));
  EXPECT_FALSE(fs::exists(root / "Kivra/old.cdd"));
  EXPECT_TRUE(fs::is_directory(root / "Kivra/folder.cdd"));

  // The same name is now a plain file, then a link to nothing, and at last the root itself does
  // not exist; each step must end without an exception.
  fs::remove_all(root / "Kivra");
  std::ofstream(root / "Kivra") << "a file where the folder was";
  EXPECT_NO_THROW(DeletePreviewLeftovers(root.Path()));
  fs::remove(root / "Kivra");
  fs::create_symlink(root / "gone", root / "Kivra");
  fs::create_symlink(root / "gone.exe", root / "x.exe");
  EXPECT_NO_THROW(DeletePreviewLeftovers(root.Path()));
  EXPECT_NO_THROW(DeletePreviewLeftovers(root / "not there"));
}

}  // namespace
