/*
 * Checks a colour class that converts between a packed integer, a name, an HTML form and free
 * text. Reading never reports failure: text that cannot be understood gives 0, which is black, and
 * a colour without a name is called "Black". The tests look up chosen names, walk the whole table
 * there and back, and run the text forms through both the setter and the constructor.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "foundation/NamedColors.h"

namespace {

// Red sits in the lowest byte, so Rgb(0x12, 0x34, 0x56) is 0x563412, the reverse of the HTML
// order.
constexpr CNamedColor::Color Rgb(uint8_t r, uint8_t g, uint8_t b) {
  return CNamedColor::Color{r} | (CNamedColor::Color{g} << 8) | (CNamedColor::Color{b} << 16);
}

TEST(NamedColor, NamesReadWithoutRegardToCase) {
  for (const char* name : {"AliceBlue", "aliceblue", "aLiCeBlUe", "ALICEBLUE"}) {
    CNamedColor c;
    c.SetFromName(name);
    EXPECT_EQ(c.GetColor(), Rgb(0xF0, 0xF8, 0xFF)) << name;
  }
  // Starting from another colour shows that a failed lookup overwrites it with 0 and does not
  // leave it alone.
  CNamedColor c(Rgb(1, 2, 3));
  c.SetFromName("NoSuchColour");
  EXPECT_EQ(c.GetColor(), 0u);
  // The whole name has to match; a known name at the start is not enough.
  c.SetFromName("AliceBlueX");
  EXPECT_EQ(c.GetColor(), 0u);
}

TEST(NamedColor, TableKeepsItsOwnValuesAndSpellings) {
  struct Case {
    const char* name;
    CNamedColor::Color color;
  };
  // BlanchedAlmond, Gray and YellowGreen differ from the CSS colours of the same names.
  const Case cases[] = {
      {"BlanchedAlmond", Rgb(0xFF, 0xFF, 0xCD)},
      {"Gray", Rgb(0x7F, 0x7F, 0x7F)},
      {"YellowGreen", Rgb(0x8B, 0xCD, 0x32)},
      {"Burlywood", Rgb(0xDE, 0xB8, 0x87)},
      {"Lawngreen", Rgb(0x7C, 0xFC, 0x00)},
      {"LightGrey", Rgb(0xD3, 0xD3, 0xD3)},
      {"Red", Rgb(0xFF, 0, 0)},
      {"Navy", Rgb(0, 0, 0x80)},
  };
  for (const Case& c : cases) {
    CNamedColor named;
    named.SetFromName(c.name);
    EXPECT_EQ(named.GetColor(), c.color) << c.name;
  }
  int count = 0;
  const CNamedColor::Entry* table = CNamedColor::GetTable(&count);
  EXPECT_EQ(count, 140);
  EXPECT_STREQ(table[0].name, "AliceBlue");
  EXPECT_STREQ(table[count - 1].name, "YellowGreen");
}

TEST(NamedColor, EveryNameRoundTripsExceptSharedColours) {
  int count = 0;
  const CNamedColor::Entry* table = CNamedColor::GetTable(&count);
  std::set<std::string> names;
  for (int i = 0; i < count; ++i) {
    names.insert(table[i].name);
    // Where two names share a colour, GetName gives the first in the table, so the name may change
    // on the way while the colour may not.
    CNamedColor c(table[i].color);
    CNamedColor back(c.GetName());
    EXPECT_EQ(back.GetColor(), table[i].color) << table[i].name;
    const std::string name = c.GetName();
    if (name != table[i].name) {
      // Only the later name of a shared colour gives way to the first.
      EXPECT_TRUE((name == "Aqua" && std::string(table[i].name) == "Cyan") ||
                  (name == "Fuchsia" && std::string(table[i].name) == "Magenta"))
          << table[i].name << " gave " << name;
    }
  }
  // A set drops duplicates, so equal sizes prove that no spelling occurs twice.
  EXPECT_EQ(names.size(), static_cast<std::size_t>(count));
  EXPECT_EQ(CNamedColor(Rgb(0, 0xFF, 0xFF)).GetName(), "Aqua");
  EXPECT_EQ(CNamedColor(Rgb(0xFF, 0, 0xFF)).GetName(), "Fuchsia");
  EXPECT_EQ(CNamedColor(Rgb(1, 2, 3)).GetName(), "Black");
}

TEST(NamedColor, HtmlTextRoundTrips) {
  EXPECT_EQ(CNamedColor(Rgb(0xFF, 0, 0)).GetHtmlText(), "#FF0000");
  // Small values keep their leading zero: 0x0A is written "0A".
  EXPECT_EQ(CNamedColor(Rgb(0x0A, 0xB0, 0xCD)).GetHtmlText(), "#0AB0CD");
  for (CNamedColor::Color color : {Rgb(0xFF, 0, 0), Rgb(0x12, 0x34, 0x56), Rgb(0, 0, 0)}) {
    CNamedColor c;
    c.SetFromHtml(CNamedColor(color).GetHtmlText());
    EXPECT_EQ(c.GetColor(), color);
  }
  CNamedColor c;
  c.SetFromHtml("#0ab0cd");
  EXPECT_EQ(c.GetColor(), Rgb(0x0A, 0xB0, 0xCD));
}

TEST(NamedColor, TextForms) {
  struct Case {
    const char* text;
    CNamedColor::Color expected;
  };
  // Numbers may have spaces or a plus sign before them, and reading stops at the first character
  // that is no digit. A missing or unreadable part counts as 0, and only the low 8 bits stay: 266
  // becomes 10 and -1 becomes 255. The "#" form needs exactly six characters after it, with no
  // space in front.
  const Case cases[] = {
      {"10,20,30", Rgb(10, 20, 30)},
      {" 10, +20 ,30px", Rgb(10, 20, 30)},
      {"266,20,30", Rgb(10, 20, 30)},  // low 8 bits
      {"-1,0,0", Rgb(255, 0, 0)},
      {"10,20", Rgb(10, 20, 0)},
      {"x,20,30", Rgb(0, 20, 30)},
      {"#FF8000", Rgb(0xFF, 0x80, 0x00)},
      {"#1G2233", Rgb(0x01, 0x22, 0x33)},  // a pair stops at its first non-hex character
      {"FF8000", 0},                       // no "#": looked up as a name
      {"#FF800", 0},
      {"#FF80001", 0},
      {" #FF8000", 0},
      {"DarkOrange", Rgb(0xFF, 0x8C, 0x00)},
      {"darkorange", Rgb(0xFF, 0x8C, 0x00)},
      {"Unknown", 0},
      {"", 0},
  };
  for (const Case& c : cases) {
    // A start colour other than black makes the cases that expect 0 meaningful.
    CNamedColor color(Rgb(9, 9, 9));
    color.SetFromText(c.text);
    EXPECT_EQ(color.GetColor(), c.expected) << '"' << c.text << '"';
    EXPECT_EQ(CNamedColor(std::string(c.text)).GetColor(), c.expected) << '"' << c.text << '"';
  }
}

}  // namespace
