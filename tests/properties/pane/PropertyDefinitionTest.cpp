/*
 * Checks how the definition text of a property is parsed into a kind and tokens, and how Validate
 * uses them to clamp, cut or refuse a new value. Parse has to come before Validate, because it
 * also takes the edit kind that decides whether a range limits a number or the length of a text.
 * Name checks additionally search a document and report a clash through a static reporter, which
 * NameCheckTest redirects into a list.
 */
#include <gtest/gtest.h>

#include "document/KivraMenuPage.h"
#include "properties/pane/PropertyDefinition.h"
#include "tests/properties/PropertyTestSupport.h"

namespace kwtest {
namespace {

TEST(PropertyDefinitionTest, ParsesEachKindOfText) {
  using K = EDefinitionKind;
  // Two parts around a comma form a range when they are numbers, "*" or, as in ",5", blank; "5-"
  // is no number, so "5-,7" is a list of choices. A comma alone is invalid. Empty choices between
  // others are kept. Keywords are matched with case, and a colon splits off the subfolder.
  struct Case {
    const char* text;
    bool valid;
    K kind;
    std::vector<std::string> tokens;
  } cases[] = {
      {"", true, K::kNone, {}},
      {",", false, K::kInvalid, {}},
      {"Arrow", false, K::kInvalid, {}},
      {"Left,Right", true, K::kChoices, {"Left", "Right"}},
      {"a,,b", true, K::kChoices, {"a", "", "b"}},
      {"10,5", true, K::kRange, {"10", "5"}},
      {"-5,5", true, K::kRange, {"-5", "5"}},
      {"5-,7", true, K::kChoices, {"5-", "7"}},
      {"*,*", true, K::kRange, {"*", "*"}},
      {",5", true, K::kRange, {"", "5"}},
      {"object_name", true, K::kKeyword, {"object_name"}},
      {"Images:Elements", true, K::kKeyword, {"Images", "Elements"}},
      {"images", false, K::kInvalid, {}},
  };
  for (const Case& c : cases) {
    CPropertyDefinition d;
    EXPECT_EQ(d.Parse(c.text, "", EEditKind::kText), c.valid) << c.text;
    EXPECT_EQ(d.Kind(), c.kind) << c.text;
    // Tokens are compared for valid texts only; what an invalid text leaves in them is not fixed
    // by this test.
    if (c.valid) { EXPECT_EQ(d.Tokens(), c.tokens) << c.text; }
  }
  CPropertyDefinition images;
  images.Parse("Images:Elements", "", EEditKind::kText);
  EXPECT_TRUE(images.IsResourceKeyword());
  EXPECT_EQ(images.Subfolder(), "Elements");
}

TEST(PropertyDefinitionTest, RangesClampNumbersAndLimitTexts) {
  // For numbers the range clamps: "10,5" turns 7 into 5 because the upper limit wins, and "abc"
  // gives 0, not the current 9. For texts it limits the length: ten letters are cut to 8, while a
  // single letter is below 2 and brings back the current text. Without an edit kind, and for
  // choices or an invalid definition, the value passes unchanged.
  struct Case {
    const char* text;
    EEditKind edit;
    const char* value;
    const char* current;
    const char* expected;
  } cases[] = {
      {"10,5", EEditKind::kNumber, "7", "0", "5"},
      {"0,100", EEditKind::kNumber, "-3", "0", "0"},
      {"0,100", EEditKind::kNumber, "250", "0", "100"},
      {"0,100", EEditKind::kNumber, "abc", "9", "0"},
      {"*,255", EEditKind::kNumber, "-99999", "0", "-99999"},
      {"2,8", EEditKind::kText, "abcdefghij", "old", "abcdefgh"},
      {"2,8", EEditKind::kText, "a", "old", "old"},
      {"2,8", EEditKind::kText, "abc", "old", "abc"},
      {"1,*", EEditKind::kText, "a long text of any length", "old", "a long text of any length"},
      {"0,100", EEditKind::kNone, "250", "0", "250"},
      {"Left,Right", EEditKind::kText, "Other", "Left", "Other"},
      {"Arrow", EEditKind::kText, "x", "y", "x"},
  };
  for (const Case& c : cases) {
    CPropertyDefinition d;
    d.Parse(c.text, "", c.edit);
    EXPECT_EQ(d.Validate(nullptr, c.value, c.current), c.expected) << c.text << " " << c.value;
  }
}

class NameCheckTest : public PropertyDocTest {
 protected:
  void SetUp() override {
    PropertyDocTest::SetUp();
    // The reporter is static and this one captures the fixture, so TearDown has to replace it
    // before the fixture is gone.
    CPropertyDefinition::SetReporter([this](const std::string& m) { messages.push_back(m); });
  }
  void TearDown() override {
    // Until it is replaced again, a report makes the running test fail, so an unexpected message
    // cannot go unnoticed.
    CPropertyDefinition::SetReporter([](const std::string& m) { ADD_FAILURE() << m; });
    PropertyDocTest::TearDown();
  }
  std::string Validate(const char* definition, const std::string& value, const std::string& current) {
    CPropertyDefinition d;
    d.Parse(definition, "", EEditKind::kText);
    return d.Validate(doc.get(), value, current);
  }
  std::vector<std::string> messages;
};

TEST_F(NameCheckTest, NamesInUseAreRefusedWithTheirMessageAndKeepTheOldName) {
  Add(DOT_BUTTON, "Button1");
  Add(DOT_BUTTON, "Button2");
  EXPECT_EQ(Validate("object_name", "BUTTON1", "Button1"), "BUTTON1");  // case only
  EXPECT_EQ(Validate("object_name", "button2", "Button1"), "Button1");
  EXPECT_EQ(Validate("object_name", "", "Button1"), "Button1");
  EXPECT_EQ(Validate("object_name", "Start", "Button1"), "Start");
  // Only the clash with Button2 is reported. The blank name also falls back to the old one, but
  // without a message.
  ASSERT_EQ(messages, std::vector<std::string>{kObjectNameInUse});
  EXPECT_EQ(messages[0], "That object name is already in use on this page. Choose a unique name.");

  messages.clear();
  const std::string first = doc->GetPage(0)->Name, second = doc->GetPage(1)->Name;
  EXPECT_EQ(Validate("page_name", second, first), first);
  EXPECT_EQ(Validate("page_name", "Fresh", first), "Fresh");
  EXPECT_EQ(Validate("page_name", "", first), first);
  EXPECT_EQ(messages, std::vector<std::string>{"That page name is already in use. Choose a unique name."});
}

}  // namespace
}  // namespace kwtest
