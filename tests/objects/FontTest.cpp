/*
 * Checks that CQXFont carries its fields through XML and through SLogFont, and that the quality
 * and size helpers give the expected numbers. The XML tests place the font data under a parent
 * element, make that element current and let ReadXml look for the data from there.
 */
#include <gtest/gtest.h>

#include "foundation/XmlDocument.h"
#include "objects/QXFont.h"
#include "tests/objects/ObjectTestSupport.h"

namespace {

TEST(Font, XmlKeepsEveryStoredField) {
  CQXFont font;
  font.FontName = "Tahoma & Co";
  font.Height = -30;
  font.Weight = 700;
  font.Italic = 1;
  font.Underline = 1;
  font.StrikeOut = 1;
  font.CharacterSet = 204;
  font.AntiAlias = 0;
  font.Orientation = 900;
  CXmlDocument out;
  out.AddElement("Test");
  ASSERT_TRUE(font.WriteXml(out));
  EXPECT_NE(out.GetDocText().find("<CharacterSet>204</CharacterSet>"), std::string::npos);
  // Orientation is left out of the XML, so reading must not touch it: the 450 set on the target
  // below survives.
  EXPECT_EQ(out.GetDocText().find("Orientation"), std::string::npos);

  CXmlDocument in;
  ASSERT_TRUE(in.SetDocText(out.GetDocText()));
  in.FindElement("Test");
  CQXFont back;
  back.Orientation = 450;
  ASSERT_TRUE(back.ReadXml(in));  // sought among the children
  EXPECT_EQ(back.FontName, font.FontName);
  EXPECT_EQ(back.Height, -30);
  EXPECT_EQ(back.Weight, 700);
  EXPECT_EQ(back.Italic, 1);
  EXPECT_EQ(back.Underline, 1);
  EXPECT_EQ(back.StrikeOut, 1);
  EXPECT_EQ(back.CharacterSet, 204);
  EXPECT_EQ(back.AntiAlias, 0);
  EXPECT_EQ(back.Orientation, 450);
}

TEST(Font, XmlReaderKeepsWhatIsMissingAndFailsWithoutFontData) {
  CXmlDocument in;
  ASSERT_TRUE(in.SetDocText("<Test>\r\n<FontData><FontName>Only</FontName></FontData>\r\n</Test>\r\n"));
  in.FindElement("Test");
  in.FindChildElement("FontData");  // also read as the current child
  CQXFont font;
  ASSERT_TRUE(font.ReadXml(in));
  EXPECT_EQ(font.FontName, "Only");
  // This and the next two values are the defaults of a new font, kept because the XML holds
  // nothing but the name.
  EXPECT_EQ(font.Height, -16);
  EXPECT_EQ(font.Weight, 400);
  EXPECT_EQ(font.AntiAlias, 1);

  CXmlDocument none;
  ASSERT_TRUE(none.SetDocText("<Test>\r\n<Other/>\r\n</Test>\r\n"));
  none.FindElement("Test");
  // A failed read leaves the font as the earlier read made it.
  EXPECT_FALSE(font.ReadXml(none));
  EXPECT_EQ(font.FontName, "Only");
}

TEST(Font, LogFontConversions) {
  SLogFont lf;
  lf.lfHeight = -12;
  lf.lfWeight = 700;
  lf.lfItalic = 1;
  lf.lfCharSet = 238;
  lf.lfOrientation = 900;
  lf.lfFaceName = "Verdana";
  CQXFont font;
  // Set to 0 first to show that SetFromLogFont switches it back to 1.
  font.AntiAlias = 0;
  font.SetFromLogFont(&lf);
  EXPECT_EQ(font.AntiAlias, 1);
  EXPECT_EQ(font.Height, -12);
  EXPECT_EQ(font.Weight, 700);
  EXPECT_EQ(font.CharacterSet, 238);
  EXPECT_EQ(font.Orientation, 900);
  EXPECT_EQ(font.FontName, "Verdana");
  font.SetFromLogFont(nullptr);
  EXPECT_EQ(font.FontName, "Verdana");

  SLogFont out;
  EXPECT_GT(font.GetLogFont(&out), 0);
  // The escapement was not set in the source structure; it is filled from the font's Orientation.
  EXPECT_EQ(out.lfEscapement, 900);
  EXPECT_EQ(out.lfFaceName, "Verdana");
  EXPECT_EQ(font.GetLogFont(nullptr), 0);
}

TEST(Font, QualityAndSizeConversions) {
  EXPECT_EQ(FontQualityFor(true, 2), 5);
  EXPECT_EQ(FontQualityFor(true, 1), 4);
  // With the first argument false, the result is 0 even for the 2 that gave 5 above.
  EXPECT_EQ(FontQualityFor(false, 2), 0);
  // At 96 dots per inch 12 points are 16 pixels and back.
  EXPECT_EQ(-MulDiv(12, 96, 72), -16);
  EXPECT_EQ(-MulDiv(-16, 72, 96), 12);
  // 3 x 1 / 2 is 1.5, which becomes 2.
  EXPECT_EQ(MulDiv(3, 1, 2), 2);  // halves round away from zero
  EXPECT_EQ(MulDiv(-3, 1, 2), -2);
  // A zero divisor yields 0 instead of a division fault.
  EXPECT_EQ(MulDiv(1, 1, 0), 0);
  EXPECT_EQ(LogicalHeightToPointSize(PointSizeToLogicalHeight(12)), 12);
}

}  // namespace
