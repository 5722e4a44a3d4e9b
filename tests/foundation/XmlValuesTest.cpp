// Typed values as child elements: their text forms and round trips.
#include "foundation/XmlValues.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <functional>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/XmlDocument.h"

namespace {

// A document whose root "V" is the current element, ready for values to be added under it.
CXmlDocument NewValueDoc() {
  CXmlDocument doc;
  doc.AddElement("V");
  return doc;
}

// The text of the document after its root's start tag line, i.e. the value lines written.
std::string Written(const CXmlDocument& doc) {
  // Relies on the root's start tag being followed by a line break: "<V>\r\n<n>7</n>\r\n</V>" gives
  // "<n>7</n>\r\n". The last "</V>" is sought from the end.
  const std::string& t = doc.DocText();
  const size_t from = t.find("\r\n") + 2;
  return t.substr(from, t.rfind("</V>") - from);
}

// Floats always get six decimals and no exponent, so 1e10f is written out in full. A colour holds
// red in its lowest byte, while the hex form puts red first: 0x563412 becomes "123456". The
// decimal form writes the number unchanged. The smallest int is spelled as a difference because
// 2147483648 does not fit an int.
TEST(XmlValues, NumbersAreWrittenInTheirCForms) {
  struct Case {
    std::function<bool(CXmlDocument&)> write;
    const char* text;
  };
  const std::vector<Case> cases = {
      {[](CXmlDocument& d) { return XmlWriteDword(d, "n", 0xFFFFFFFFu); }, "<n>4294967295</n>\r\n"},
      {[](CXmlDocument& d) { return XmlWriteInt(d, "n", -2147483647 - 1); },
       "<n>-2147483648</n>\r\n"},
      {[](CXmlDocument& d) { return XmlWriteLong(d, "n", -7); }, "<n>-7</n>\r\n"},
      {[](CXmlDocument& d) { return XmlWriteUInt(d, "n", 7u); }, "<n>7</n>\r\n"},
      {[](CXmlDocument& d) { return XmlWriteFloat(d, "n", 1.5f); }, "<n>1.500000</n>\r\n"},
      {[](CXmlDocument& d) { return XmlWriteFloat(d, "n", -0.1f); }, "<n>-0.100000</n>\r\n"},
      {[](CXmlDocument& d) { return XmlWriteFloat(d, "n", 1e10f); },
       "<n>10000000000.000000</n>\r\n"},
      {[](CXmlDocument& d) { return XmlWriteByte(d, "n", 255); }, "<n>255</n>\r\n"},
      {[](CXmlDocument& d) { return XmlWriteBool(d, "n", true); }, "<n>1</n>\r\n"},
      {[](CXmlDocument& d) { return XmlWriteBool(d, "n", false); }, "<n>0</n>\r\n"},
      {[](CXmlDocument& d) { return XmlWriteString(d, "n", "a<b"); }, "<n>a&lt;b</n>\r\n"},
      {[](CXmlDocument& d) { return XmlWriteString(d, "n", ""); }, "<n/>\r\n"},
      {[](CXmlDocument& d) { return XmlWriteColor(d, "n", 0x0000FF, 'h'); },
       "<n format=\"hex\">ff0000</n>\r\n"},
      {[](CXmlDocument& d) { return XmlWriteColor(d, "n", 0x563412, 'h'); },
       "<n format=\"hex\">123456</n>\r\n"},
      {[](CXmlDocument& d) { return XmlWriteColor(d, "n", 255, 'd'); },
       "<n format=\"dec\">255</n>\r\n"},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    CXmlDocument doc = NewValueDoc();
    ASSERT_TRUE(cases[i].write(doc)) << i;
    EXPECT_EQ(Written(doc), cases[i].text) << i;
  }
}

// Without a current element a value has no place to go. The writers return false and leave the
// document empty instead of creating a root.
TEST(XmlValues, WritersNeedACurrentElement) {
  CXmlDocument doc;
  EXPECT_FALSE(XmlWriteInt(doc, "n", 1));
  EXPECT_FALSE(XmlWriteColor(doc, "c", 1));
  const std::vector<std::string> list = {"a"};
  EXPECT_FALSE(XmlWriteStringList(doc, &list, "L", "I"));
  EXPECT_EQ(doc.GetDocText(), "");
}

// Numbers are reduced modulo 2 to the power 32: 99999999999 less 23 times 4294967296 is
// 1215752191. Leading whitespace and a sign are accepted, and reading stops at the first other
// character. Text without digits reads as 0 and still succeeds, because success only means that
// the child was found.
TEST(XmlValues, ReadingWrapsAround32Bits) {
  struct Case {
    const char* text;
    uint32_t bits;
  };
  const std::vector<Case> cases = {
      {"4294967295", 0xFFFFFFFFu}, {"-1", 0xFFFFFFFFu},         {"4294967296", 0u},
      {"  +42xyz", 42u},           {"-2147483648", 0x80000000u}, {"99999999999", 1215752191u},
      {"abc", 0u},                 {"", 0u},                     {"\t\r\n 7", 7u},
  };
  for (const auto& c : cases) {
    CXmlDocument doc;
    ASSERT_TRUE(doc.SetDocText(std::string("<V><n>") + c.text + "</n></V>"));
    doc.FindElement("V");
    // The numbers start at 1, a result that no row expects, so a reader that reports success
    // without storing anything is caught.
    uint32_t dw = 1;
    int i = 1;
    int32_t l = 1;
    unsigned u = 1;
    uint32_t ul = 1;
    uint8_t b = 1;
    int16_t s = 1;
    bool flag = false;
    ASSERT_TRUE(XmlReadDword(doc, "n", dw));
    ASSERT_TRUE(XmlReadInt(doc, "n", i));
    ASSERT_TRUE(XmlReadLong(doc, "n", l));
    ASSERT_TRUE(XmlReadUInt(doc, "n", u));
    ASSERT_TRUE(XmlReadULong(doc, "n", ul));
    ASSERT_TRUE(XmlReadByte(doc, "n", b));
    ASSERT_TRUE(XmlReadShort(doc, "n", s));
    ASSERT_TRUE(XmlReadBool(doc, "n", flag));
    EXPECT_EQ(dw, c.bits) << c.text;
    EXPECT_EQ(i, static_cast<int32_t>(c.bits)) << c.text;
    EXPECT_EQ(l, static_cast<int32_t>(c.bits)) << c.text;
    EXPECT_EQ(u, c.bits) << c.text;
    EXPECT_EQ(ul, c.bits) << c.text;
    // The narrow types keep the low bits: 1215752191 is 0x4876E7FF, so the byte is 0xFF and the
    // short is 0xE7FF, or -6145.
    EXPECT_EQ(b, c.bits & 0xFF) << c.text;
    EXPECT_EQ(s, static_cast<int16_t>(c.bits & 0xFFFF)) << c.text;
    // The flag looks at all 32 bits. For "-2147483648" the byte and the short are both 0 while the
    // flag is true.
    EXPECT_EQ(flag, c.bits != 0) << c.text;
  }
}

// A failed read leaves the variable alone, so callers can put their default in it beforehand.
TEST(XmlValues, MissingValueKeepsTheDefaultAndLookupStartsAtFirstChild) {
  CXmlDocument doc;
  ASSERT_TRUE(doc.SetDocText("<V><a>1</a><b>2</b><a>3</a></V>"));
  doc.FindElement("V");
  int v = 99;
  std::string s = "keep";
  uint32_t c = 5;
  float f = 2.5f;
  EXPECT_FALSE(XmlReadInt(doc, "missing", v));
  EXPECT_FALSE(XmlReadString(doc, "missing", s));
  EXPECT_FALSE(XmlReadColor(doc, "missing", c));
  EXPECT_FALSE(XmlReadFloat(doc, "missing", f));
  EXPECT_EQ(v, 99);
  EXPECT_EQ(s, "keep");
  EXPECT_EQ(c, 5u);
  EXPECT_EQ(f, 2.5f);
  ASSERT_TRUE(XmlReadInt(doc, "b", v));
  // "a" stands before "b", which is the current child by now. It is found because each read starts
  // at the first child, unlike FindChildElement, which goes on from the current one. Reading "a"
  // twice gives the first one both times.
  ASSERT_TRUE(XmlReadInt(doc, "a", v));
  EXPECT_EQ(v, 1);
  ASSERT_TRUE(XmlReadInt(doc, "a", v));
  EXPECT_EQ(v, 1);
  EXPECT_EQ(doc.GetCurrentTag(), "a");
}

TEST(XmlValues, RoundTrips) {
  CXmlDocument doc = NewValueDoc();
  const std::vector<std::string> list = {"one", "", "x&y<z>"};
  // Bytes that are not valid text, a control character and a lone 0xFF, to show why such strings
  // go through Base64.
  std::string binary = "bin\x01\xFF";
  ASSERT_TRUE(XmlWriteDword(doc, "dw", 0xFFFFFFFFu));
  ASSERT_TRUE(XmlWriteInt(doc, "i", -123456));
  ASSERT_TRUE(XmlWriteFloat(doc, "f", 3.25f));
  ASSERT_TRUE(XmlWriteString(doc, "s", "caf\xC3\xA9 & <tea>"));
  ASSERT_TRUE(XmlWriteString(doc, "e", ""));
  ASSERT_TRUE(XmlWriteColor(doc, "c", 0x00336699, 'h'));
  // A format letter other than 'h' and 'd' must still give a value that reads back as the same
  // colour.
  ASSERT_TRUE(XmlWriteColor(doc, "d", 0x00336699, 'x'));
  ASSERT_TRUE(XmlWriteBase64String(doc, "b", binary));
  ASSERT_TRUE(XmlWriteStringList(doc, &list, "List", "Item"));
  EXPECT_FALSE(XmlWriteStringList(doc, nullptr, "None", "Item"));

  CXmlDocument back;
  // The values are read from a fresh parse of the text, so they must have survived escaping and
  // cannot come from the writer's records.
  ASSERT_TRUE(back.SetDocText(doc.GetDocText()));
  back.FindElement("V");
  uint32_t dw = 0, c = 0, d = 0;
  int i = 0;
  float f = 0;
  std::string s, e = "x", b;
  // The old entry must be gone after the read, which replaces the list and does not append to it.
  // The empty string in the middle must come back as an item of its own.
  std::vector<std::string> got = {"stale"};
  EXPECT_TRUE(XmlReadDword(back, "dw", dw));
  // The same text serves both types: 4294967295 read as an int wraps to -1.
  EXPECT_TRUE(XmlReadInt(back, "dw", i));
  EXPECT_EQ(i, -1);
  EXPECT_TRUE(XmlReadInt(back, "i", i));
  EXPECT_TRUE(XmlReadFloat(back, "f", f));
  EXPECT_TRUE(XmlReadString(back, "s", s));
  EXPECT_TRUE(XmlReadString(back, "e", e));
  EXPECT_TRUE(XmlReadColor(back, "c", c));
  EXPECT_TRUE(XmlReadColor(back, "d", d));
  EXPECT_TRUE(XmlReadBase64String(back, "b", b));
  EXPECT_TRUE(XmlReadStringList(back, &got, "List", "Item"));
  EXPECT_FALSE(XmlReadStringList(back, nullptr, "List", "Item"));
  EXPECT_EQ(dw, 0xFFFFFFFFu);
  EXPECT_EQ(i, -123456);
  EXPECT_EQ(f, 3.25f);
  EXPECT_EQ(s, "caf\xC3\xA9 & <tea>");
  EXPECT_EQ(e, "");
  EXPECT_EQ(c, 0x00336699u);
  EXPECT_EQ(d, 0x00336699u);
  EXPECT_EQ(b, binary);
  EXPECT_EQ(got, list);
  // After the list the document stands at the level it was read from.
  EXPECT_EQ(back.GetTagName(), "V");
  EXPECT_EQ(back.GetCurrentTag(), "List");
}

// The word "hex" is matched without regard to case; a missing or unknown format means decimal. Hex
// digits are read up to the first other character and then red and blue change places: "12345g"
// gives 0x012345, that is red 01, green 23, blue 45, stored as 0x452301. "zz" has no digits and
// gives 0, but the read succeeds.
TEST(XmlValues, ColourFormats) {
  struct Case {
    const char* xml;
    uint32_t colour;
  };
  const std::vector<Case> cases = {
      {"<c format=\"hex\">ff0000</c>", 0x0000FF},  {"<c format=\"HEX\">00ff00</c>", 0x00FF00},
      {"<c format='Hex'> 0x0000ff</c>", 0xFF0000}, {"<c>255</c>", 0x0000FF},
      {"<c format=\"dec\">65280</c>", 0x00FF00},  {"<c format=\"rgb\">16711680</c>", 0xFF0000},
      {"<c format=\"hex\">12345g</c>", 0x452301},  {"<c format=\"hex\">zz</c>", 0},
  };
  for (const auto& c : cases) {
    CXmlDocument doc;
    ASSERT_TRUE(doc.SetDocText(std::string("<V>") + c.xml + "</V>"));
    doc.FindElement("V");
    uint32_t colour = 0xDEADBEEF;
    ASSERT_TRUE(XmlReadColor(doc, "c", colour)) << c.xml;
    EXPECT_EQ(colour, c.colour) << c.xml;
  }
}

TEST(XmlValues, Base64StringStopsAtZeroByteAndListSkipsOtherChildren) {
  CXmlDocument doc = NewValueDoc();
  // The length is passed because a string built from the literal alone would end at the zero byte.
  const std::string withZero("ab\0cd", 5);
  ASSERT_TRUE(XmlWriteBase64String(doc, "b", withZero));
  // The writer encodes all five bytes, and the part after the zero is there in "Y2Q=". It is the
  // reader that cuts the result at the zero, so such data does not survive the round trip.
  EXPECT_EQ(Written(doc), "<b>\r\nYWIAY2Q=\r\n</b>\r\n");
  std::string back;
  ASSERT_TRUE(XmlReadBase64String(doc, "b", back));
  EXPECT_EQ(back, "ab");

  ASSERT_TRUE(doc.SetDocText("<V><L><I>1</I><X>no</X><I>2</I></L></V>"));
  doc.FindElement("V");
  std::vector<std::string> list;
  ASSERT_TRUE(XmlReadStringList(doc, &list, "L", "I"));
  EXPECT_EQ(list, (std::vector<std::string>{"1", "2"}));
  list = {"stale"};
  // Unlike the single values, a list that is not found is emptied, so a default put in beforehand
  // is lost.
  EXPECT_FALSE(XmlReadStringList(doc, &list, "Missing", "I"));
  EXPECT_TRUE(list.empty());
}

TEST(XmlValues, SeekChildKeepsAMatchingCurrentChild) {
  CXmlDocument doc;
  ASSERT_TRUE(doc.SetDocText("<V><S>1</S><T/><S>2</S></V>"));
  doc.FindElement("V");
  ASSERT_TRUE(doc.FindChildElement("S"));
  ASSERT_TRUE(doc.FindChildElement("S"));
  // The second "S" is already current and matches, so it is kept. A search from the first child
  // would return "1" and one that goes on from here would find nothing.
  ASSERT_TRUE(XmlSeekChildElement(doc, "S"));
  EXPECT_EQ(doc.GetData(), "2");
  ASSERT_TRUE(XmlSeekChildElement(doc, "T"));
  // "T" is current and does not match, so the search starts again at the first child and finds
  // "1"; going on behind "T" would give "2".
  ASSERT_TRUE(XmlSeekChildElement(doc, "S"));
  EXPECT_EQ(doc.GetData(), "1");
  EXPECT_FALSE(XmlSeekChildElement(doc, "s"));
}

// Switches LC_NUMERIC to a locale with a decimal comma for the life of the object: an installed
// one, or one compiled into a private folder when the system has only the C locales.
class DecimalCommaLocale {
 public:
  DecimalCommaLocale() {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8"}) {
      if (std::setlocale(LC_NUMERIC, name)) {
        m_active = true;
        return;
      }
    }
    // Only LC_NUMERIC is defined; localedef warns about the rest and still writes it.
    char tmpl[] = "/tmp/kw_locale_XXXXXX";
    // mkdtemp fills in the X characters in place and creates the folder. If it fails, the object
    // stays inactive and the test is skipped.
    if (!mkdtemp(tmpl)) return;
    m_dir = tmpl;
    if (FILE* f = std::fopen((m_dir + "/src").c_str(), "w")) {
      std::fputs("LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\ngrouping 3;3\n"
                 "END LC_NUMERIC\n", f);
      std::fclose(f);
    }
    const std::string cmd =
        "localedef -c -i " + m_dir + "/src " + m_dir + "/xx_XX >/dev/null 2>&1";
    (void)std::system(cmd.c_str());
    // LOCPATH must be set before setlocale, which looks for the compiled locale there. The result
    // of localedef is not examined; whether setlocale accepts the name decides.
    setenv("LOCPATH", m_dir.c_str(), 1);
    m_active = std::setlocale(LC_NUMERIC, "xx_XX") != nullptr;
  }
  // The locale belongs to the whole process, so it is set back for the tests that follow. An empty
  // m_dir means that no folder was made, and then neither the variable nor any files are touched.
  ~DecimalCommaLocale() {
    std::setlocale(LC_NUMERIC, "C");
    if (!m_dir.empty()) {
      unsetenv("LOCPATH");
      std::system(("rm -rf " + m_dir).c_str());
    }
  }
  // Asks the locale in effect for its decimal point as well, since a name that was accepted does
  // not prove that the point is a comma.
  bool Active() const { return m_active && std::localeconv()->decimal_point[0] == ','; }

 private:
  bool m_active = false;
  std::string m_dir;
};

TEST(XmlValues, FloatsIgnoreTheUserLocale) {
  DecimalCommaLocale locale;
  if (!locale.Active()) GTEST_SKIP() << "no locale with a decimal comma can be made here";
  char probe[32];
  std::snprintf(probe, sizeof probe, "%f", 1.5);
  ASSERT_STREQ(probe, "1,500000");  // the locale is really in effect

  CXmlDocument doc = NewValueDoc();
  // Written and read while the comma locale is in effect, so a conversion that followed the locale
  // would write "1,500000" and fail here.
  ASSERT_TRUE(XmlWriteFloat(doc, "f", 1.5f));
  EXPECT_EQ(Written(doc), "<f>1.500000</f>\r\n");
  float f = 0;
  ASSERT_TRUE(XmlReadFloat(doc, "f", f));
  EXPECT_EQ(f, 1.5f);
  ASSERT_TRUE(doc.SetDocText("<V><f>2,75</f><g>-1e3</g></V>"));
  doc.FindElement("V");
  ASSERT_TRUE(XmlReadFloat(doc, "f", f));
  EXPECT_EQ(f, 2.0f);  // a comma ends the number, as in the C locale
  ASSERT_TRUE(XmlReadFloat(doc, "g", f));
  EXPECT_EQ(f, -1000.0f);
}

}  // namespace
