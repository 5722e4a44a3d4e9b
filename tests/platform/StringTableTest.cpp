/*
 * Loads numbered lines into string tables, from memory and from a file, and looks them up by
 * number. The malformed cases check that a load fails as a whole: the bad line's number is
 * reported, earlier good lines of the same text are dropped, and entries the table already held
 * stay.
 */
#include <cstdio>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/framework/StringTable.h"

namespace {

TEST(StringTable, LoadsNumberedLinesWithEscapes) {
  platform::StringTable table;
  const char* text =
      "\xEF\xBB\xBF# start-up messages\r\n"
      "100 OLE initialization failed.\\nMake sure that the OLE libraries are the correct version.\r\n"
      "\n"
      "9337\tAll Commands\n"
      "57345 Ready\n"
      "7 C:\\\\Data\\x\n"
      "8\n"
      "100 Replaced";
  ASSERT_TRUE(table.LoadText(text));
  EXPECT_EQ(table.Get(100), "Replaced");
  EXPECT_EQ(table.Get(9337), "All Commands");
  EXPECT_EQ(table.Get(57345), "Ready");
  EXPECT_EQ(table.Get(7), "C:\\Data\\x");
  EXPECT_TRUE(table.Has(8));
  EXPECT_EQ(table.Get(8), "");
  EXPECT_FALSE(table.Has(9));
  EXPECT_EQ(table.Get(9), "");

  platform::StringTable escaped;
  ASSERT_TRUE(escaped.LoadText("1 a\\nb\\tc\\\\d"));
  EXPECT_EQ(escaped.Get(1), "a\nb\tc\\d");
}

TEST(StringTable, MalformedTextAddsNothing) {
  const char* cases[] = {"1 ok\nx bad", "1 ok\n12abc text", "1 ok\n-5 negative",
                         "1 ok\n99999999999 too big"};
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    platform::StringTable table;
    table.Set(5, "before");
    // Lines count from 1, so the bad second line gives 2.
    int line = 0;
    EXPECT_FALSE(table.LoadText(text, &line));
    EXPECT_EQ(line, 2);
    EXPECT_FALSE(table.Has(1));
    EXPECT_EQ(table.Get(5), "before");
  }
}

TEST(StringTable, LoadFileReportsMissingAndMalformedFiles) {
  platform::StringTable table;
  std::string error;
  EXPECT_FALSE(table.LoadFile("/nonexistent/strings.txt", &error));
  EXPECT_NE(error.find("/nonexistent/strings.txt"), std::string::npos);

  const std::string path = ::testing::TempDir() + "kw_strings_test.txt";
  {
    // The unnamed stream closes at the semicolon, so the text is on disk before LoadFile.
    std::ofstream(path) << "1 one\n2 two\nbad\n";
  }
  EXPECT_FALSE(table.LoadFile(path, &error));
  EXPECT_NE(error.find("line 3"), std::string::npos) << error;
  {
    std::ofstream(path) << "1 one\n2 two\n";
  }
  EXPECT_TRUE(table.LoadFile(path, &error));
  EXPECT_EQ(table.Get(2), "two");
  std::remove(path.c_str());
}

}  // namespace
