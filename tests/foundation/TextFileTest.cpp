/*
 * Exercises reading and writing whole files through integer result codes, then a line-by-line view
 * of text. The file tests work on real files, each in its own temporary directory object. The line
 * tests go from splitting a text, through edits by index, to a save and reload in which the object
 * remembers its path.
 */
#include <filesystem>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "foundation/TextFile.h"
#include "tests/foundation/FileTestSupport.h"

namespace fs = std::filesystem;

TEST(TextFile, ReadCodesAndSizeCap) {
  kwtest::TempDir dir;
  const std::string exact = dir / "exact.txt";
  const std::string over = dir / "over.txt";
  { std::ofstream(exact).close(); }
  // Resizing sets the length without writing content. The two files straddle the limit: exactly
  // the cap loads, one byte more gives 3.
  fs::resize_file(exact, kMaxTextFileSize);
  { std::ofstream(over).close(); }
  fs::resize_file(over, kMaxTextFileSize + 1);

  std::string text = "untouched";
  EXPECT_EQ(ReadTextFile(over, text), 3);
  EXPECT_EQ(ReadTextFile(dir / "missing.txt", text), 1);
  EXPECT_EQ(text, "untouched");
  EXPECT_EQ(ReadTextFile(exact, text), 0);
  EXPECT_EQ(text.size(), kMaxTextFileSize);

  // Root bypasses permission bits, so mode 0 would not block the read and code 2 could not appear.
  if (!kwtest::RunningAsRoot()) {
    const std::string locked = dir.Write("locked.txt", "x");
    ::chmod(locked.c_str(), 0);
    text = "untouched";
    EXPECT_EQ(ReadTextFile(locked, text), 2);
    EXPECT_EQ(text, "untouched");
  }
}

TEST(TextFile, ZeroBytesInsideTheFileAreKept) {
  kwtest::TempDir dir;
  std::string data(20000, 'a');
  data[100] = '\0';
  data[9000] = '\0';
  std::string text;
  ASSERT_EQ(ReadTextFile(dir.Write("nul.bin", data), text), 0);
  EXPECT_EQ(text, data);
}

TEST(TextFile, WriteReplacesAndFailsCleanly) {
  kwtest::TempDir dir;
  const std::string path = dir.Write("a.txt", "old");
  EXPECT_EQ(WriteTextFile(path, "new\r\ntext"), 0);
  EXPECT_EQ(kwtest::TempDir::Read(path), "new\r\ntext");
  std::string reason;
  EXPECT_EQ(WriteTextFile(dir / "no/such/folder/a.txt", "x", &reason), 1);
  EXPECT_EQ(reason, "No such file or directory.");
  // Only the target is left: no temporary file beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(TextLinesFile, LinesFollowTheText) {
  // Only \r\n separates lines, so n separators give n + 1 lines, and empty text still has one
  // empty line.
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\r\nb", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b", ""}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\nb", {"a\nb"}},
      {"", {""}},
  };
  for (const Case& c : cases) {
    CTextLinesFile f;
    f.SetText(c.text);
    ASSERT_EQ(f.GetLineCount(), int(c.lines.size())) << c.text;
    for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(f.GetLine(int(i)), c.lines[i]);
    EXPECT_EQ(f.GetLine(-1), "");
    EXPECT_EQ(f.GetLine(int(c.lines.size())), "");
  }
}

TEST(TextLinesFile, LoadSaveAndLineEdits) {
  kwtest::TempDir dir;
  CTextLinesFile f;
  EXPECT_EQ(f.GetLineCount(), 1);
  EXPECT_EQ(f.InsertLine("first", -1), 0);
  // The first insert fills the single empty line instead of adding a second, so no separator
  // appears.
  EXPECT_EQ(f.GetText(), "first");
  EXPECT_EQ(f.InsertLine("zero", 0), 0);
  EXPECT_EQ(f.InsertLine("last", -1), 0);
  EXPECT_EQ(f.GetText(), "zero\r\nfirst\r\nlast");
  // With three lines, index 3 is already out of range; appending takes -1.
  EXPECT_EQ(f.InsertLine("x", 3), 1);
  EXPECT_EQ(f.InsertLine("x", -2), 1);
  EXPECT_EQ(f.RemoveLine(2), 0);
  EXPECT_EQ(f.GetText(), "zero\r\nfirst");
  EXPECT_EQ(f.RemoveLine(2), 1);
  // "first" contains "irs", so the search matches inside a line and ignores case unless the last
  // argument is true.
  EXPECT_EQ(f.FindLine("IRS", 0, false), 1);
  EXPECT_EQ(f.FindLine("IRS", 0, true), -1);
  EXPECT_EQ(f.FindLine("zero", 1, true), -1);
  EXPECT_EQ(f.FindLine("zero", 5, true), -1);

  const std::string path = dir / "lines.txt";
  EXPECT_EQ(f.Save(path), 0);
  CTextLinesFile g;
  EXPECT_EQ(g.Load(path), 0);
  EXPECT_EQ(g.GetLineCount(), 2);
  g.SetText("changed");
  EXPECT_EQ(g.Save(), 0);  // to the remembered path
  EXPECT_EQ(kwtest::TempDir::Read(path), "changed");
  // A failed load empties the text but keeps the earlier path.
  EXPECT_EQ(g.Load(dir / "missing"), 1);
  EXPECT_TRUE(g.IsEmpty());
  EXPECT_EQ(g.GetPath(), path);
}
