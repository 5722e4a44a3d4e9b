/*
 * Checks how text with HTML-like tags is laid out into positioned runs and link rectangles,
 * without a window or real fonts. Lay passes the markup to CMarkupLayout::Layout together with a
 * fake measurer and a fake colour lookup, so that every position can be worked out by hand. Tests
 * that care only about how the text is split compare the string made by Joined; the others look at
 * the position, font and colours of single runs.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/StaticControls.h"

namespace {

// Every character is 6 pixels wide (7 in bold); a line is as high as the font.
class FakeMeasurer : public IMarkupMeasurer {
 public:
  wxSize Measure(const std::string& text, const MarkupFont& font) override {
    // Font heights are negative here, as in Lay's base font, so the sign is turned to get a line
    // height: -12 gives 12.
    return wxSize(static_cast<int>(text.size()) * (font.weight >= 700 ? 7 : 6), -font.height);
  }
};

// Colours hold red in the lowest byte. A name other than these two gives a value that no test
// expects.
MarkupColor FakeColors(const std::string& text) {
  if (text == "red") return 0x0000FF;
  if (text == "blue") return 0xFF0000;
  return 0x123456;
}

constexpr MarkupColor kFore = 0x000000;
constexpr MarkupColor kBack = 0xFFFFFF;

MarkupLayoutResult Lay(const std::string& markup, int width = 300, int height = 200) {
  FakeMeasurer measurer;
  MarkupFont base;
  base.height = -12;
  return CMarkupLayout::Layout(markup, wxRect(0, 0, width, height), base, kFore, kBack, measurer,
                               &FakeColors);
}

std::string Joined(const MarkupLayoutResult& r) {
  std::string s;
  // The bar after each run makes the splits visible, so "a|b|" is two runs and "ab|" is one.
  for (const auto& run : r.runs) s += run.text + "|";
  return s;
}

TEST(MarkupLayout, BoldRunContinuesOnTheSameLineAndRepaintsAlike) {
  const auto first = Lay("plain <b>bold</b> tail");
  ASSERT_EQ(first.runs.size(), 3u);
  EXPECT_EQ(first.runs[0].text, "plain ");
  EXPECT_EQ(first.runs[0].font.weight, 400);
  EXPECT_EQ(first.runs[1].text, "bold");
  EXPECT_EQ(first.runs[1].font.weight, 700);
  // "plain " is 6 characters of 6 pixels, hence 36; "bold" adds 4 of 7, hence 28 more.
  EXPECT_EQ(first.runs[1].x, 36);
  EXPECT_EQ(first.runs[1].y, 0);
  EXPECT_EQ(first.runs[2].x, 36 + 28);
  EXPECT_EQ(first.runs[2].font.weight, 400);
  // Laying the same markup out again must give the same result, so no bold state may carry over
  // from one call to the next.
  const auto second = Lay("plain <b>bold</b> tail");
  ASSERT_EQ(second.runs.size(), first.runs.size());
  for (size_t i = 0; i < first.runs.size(); ++i) {
    EXPECT_EQ(second.runs[i].x, first.runs[i].x);
    EXPECT_EQ(second.runs[i].font, first.runs[i].font);
  }
}

TEST(MarkupLayout, LineBreaksStartNewLines) {
  const auto r = Lay("one<br>two<BR>three<br><br>five");
  ASSERT_EQ(r.runs.size(), 4u);
  // The empty line between the two breaks takes up 36 to 48 but yields no run.
  const int ys[] = {0, 12, 24, 48};
  const char* texts[] = {"one", "two", "three", "five"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(r.runs[i].text, texts[i]);
    EXPECT_EQ(r.runs[i].y, ys[i]);
    EXPECT_EQ(r.runs[i].x, 0);
  }
}

TEST(MarkupLayout, FontTagSetsColourAndSizeUntilClosed) {
  const auto r = Lay("<font color=\"red\" bgcolor=\"blue\" size=\"2\" face=\"Serif\">big</font> after");
  ASSERT_EQ(r.runs.size(), 2u);
  EXPECT_EQ(r.runs[0].fore, 0x0000FFu);
  EXPECT_EQ(r.runs[0].back, 0xFF0000u);
  // The size is added to the base height: 12 and 2 make 14, still negative.
  EXPECT_EQ(r.runs[0].font.height, -14);
  EXPECT_EQ(r.runs[0].font.face, "Serif");
  EXPECT_EQ(r.runs[1].fore, kFore);
  EXPECT_EQ(r.runs[1].back, kBack);
  EXPECT_EQ(r.runs[1].font.height, -12);
  EXPECT_EQ(r.runs[1].font.face, "");
}

TEST(MarkupLayout, UnknownOrMixedCaseTagsAreText) {
  // A "<" that opens no known tag becomes a run of its own, and what follows is plain text. "B"
  // and "BR" are accepted in capitals, but "Font" is not.
  struct Case {
    const char* markup;
    const char* joined;
  } cases[] = {
      {"a < b", "a |<| b|"},
      {"<Font color=\"red\">x", "<|Font color=\"red\">x|"},
      {"<B>up</B><b>low</b><Bx>", "up|low|<|Bx>|"},
      {"<strike>s</strike><u>u</u><i>i</i>", "s|u|i|"},
  };
  for (const Case& c : cases) EXPECT_EQ(Joined(Lay(c.markup)), c.joined) << c.markup;
  const auto styled = Lay("<strike><u><i>x</i></u></strike></b>y");
  EXPECT_TRUE(styled.runs[0].font.strikeOut);
  EXPECT_TRUE(styled.runs[0].font.underline);
  EXPECT_TRUE(styled.runs[0].font.italic);
  EXPECT_EQ(styled.runs[1].font.weight, 400);  // a stray close leaves the depth at 0
}

TEST(MarkupLayout, LinkRectangleIsWhereItsTextIsDrawn) {
  const auto r = Lay("go <a href=\"http://example.org\">here</a> now");
  ASSERT_EQ(r.links.size(), 1u);
  // The target keeps the quotes it was written with.
  EXPECT_EQ(r.links[0].target, "\"http://example.org\"");
  // "go " is 3 characters of 6 pixels, so the link starts at 18; "here" is 24 wide.
  EXPECT_EQ(r.links[0].rect, wxRect(18, 0, 24, 12));
  EXPECT_EQ(Joined(r), "go |here| now|");
}

TEST(MarkupLayout, WordsWrapAtTheRightEdge) {
  // 60 pixels leave 55 for a line: "aaaa bbbb" (54) fits, a third word does not.
  const auto r = Lay("aaaa bbbb cccc dd", 60);
  ASSERT_EQ(r.runs.size(), 2u);
  EXPECT_EQ(r.runs[0].text, "aaaa bbbb");
  // The space at the break belongs to neither line.
  EXPECT_EQ(r.runs[1].text, "cccc dd");
  EXPECT_EQ(r.runs[1].y, 12);
  EXPECT_EQ(r.runs[1].x, 0);
}

TEST(MarkupLayout, PieceThatDoesNotFitAfterEarlierTextMovesToTheNextLine) {
  // The first piece takes 42 of the 55 usable pixels and the bold one needs 28, so it moves down
  // whole.
  const auto r = Lay("aaaaaaa<b>bbbb</b>", 60);
  ASSERT_EQ(r.runs.size(), 2u);
  EXPECT_EQ(r.runs[1].text, "bbbb");
  EXPECT_EQ(r.runs[1].x, 0);
  EXPECT_EQ(r.runs[1].y, 12);
}

TEST(MarkupLayout, OverlongWordStandsAloneWithoutLooping) {
  // Twenty characters need 120 pixels. The word is neither cut nor dropped, and the layout must
  // still move on to the next one.
  const auto r = Lay("xxxxxxxxxxxxxxxxxxxx yy", 60);
  ASSERT_EQ(r.runs.size(), 2u);
  EXPECT_EQ(r.runs[0].text, "xxxxxxxxxxxxxxxxxxxx");
  EXPECT_EQ(r.runs[1].text, "yy");
  EXPECT_EQ(r.runs[1].y, 12);
}

TEST(MarkupLayout, TextBelowTheBottomIsNotDrawn) {
  // The third line would run from 24 to 36, past the bottom at 30, so it and the rest are left
  // out.
  const auto r = Lay("a<br>b<br>c<br>d", 100, 30);
  EXPECT_EQ(Joined(r), "a|b|");
}

TEST(MarkupLayout, UnclosedTagsEndTheText) {
  EXPECT_EQ(Joined(Lay("x<font color=\"red\"")), "x|");
  const auto link = Lay("x<a href=\"http://a");
  EXPECT_EQ(Joined(link), "x|");
  EXPECT_TRUE(link.links.empty());
  // A value without its closing quote is skipped; the tag still ends at its ">".
  const auto open = Lay("<font color=\"red>y</font>z");
  EXPECT_EQ(Joined(open), "y|z|");
  EXPECT_EQ(open.runs[0].fore, kFore);
}

}  // namespace
