/*
 * Checks an input validator through tables of values and exact error texts, and a version
 * comparison through pairs of strings. Most validator tests fill a plain settings struct, from
 * which a helper builds a fresh validator per value, runs it and returns its error text, so no
 * state carries over between rows. A subclass captures the failure message, which lets failing
 * values run without a dialog. One test needs real windows, because it checks keyboard focus and
 * text selection.
 */
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

#include "foundation/Validation.h"
#include "tests/common/GuiTest.h"

namespace {

// Records the message instead of showing a box.
class RecordingValidator : public CInputValidator {
 public:
  // Caption and text of each reported failure, in order; its size shows how often a message was
  // raised.
  std::vector<std::pair<std::string, std::string>> shown;

 protected:
  void ShowFailureMessage(const std::string& caption, const std::string& text) override {
    shown.emplace_back(caption, text);
  }
};

// Settings for one validator. The defaults accept any string, so a test sets only what it is
// about. The limits have separate flags because 0 and negative numbers are valid limits and cannot
// mean "none".
struct Rule {
  int kind = CInputValidator::kString;
  bool allowVariables = true;
  bool allowEmpty = true;
  bool hasMin = false;
  int min = 0;
  bool hasMax = false;
  int max = 0;
  std::string invalidChars;
  std::string tag = "%";
};

// "" when the value passes, else the error text.
std::string Outcome(const Rule& rule, const std::string& value) {
  RecordingValidator v;
  v.SetKind(rule.kind);
  v.SetAllowVariables(rule.allowVariables);
  v.SetAllowEmpty(rule.allowEmpty);
  if (rule.hasMin) v.SetMinimum(rule.min);
  if (rule.hasMax) v.SetMaximum(rule.max);
  v.SetInvalidChars(rule.invalidChars);
  v.SetVariableTag(rule.tag);
  v.SetValue(value);
  const bool ok = v.Validate();
  // Three signals must agree for each value: the return result, the error text and the number of
  // messages. A pass leaves no text and no message; a failure leaves a text and exactly one
  // message.
  EXPECT_EQ(ok, v.GetErrorText().empty()) << value;
  EXPECT_EQ(v.shown.size(), ok ? 0u : 1u) << value;
  return v.GetErrorText();
}

// One table row; an empty error means that the value must pass.
struct Case {
  const char* value;
  const char* error;
};

void ExpectAll(const Rule& rule, std::initializer_list<Case> cases) {
  // The value is printed in quotes so that an empty one or a leading space stays visible in a
  // failure report.
  for (const Case& c : cases) EXPECT_EQ(Outcome(rule, c.value), c.error) << '"' << c.value << '"';
}

// The empty check comes before the number checks: with a minimum of 5, "" passes when allowed, and
// otherwise gets its own message rather than a range or format error.
TEST(InputValidator, EmptyValuePassesOnlyWhenAllowed) {
  Rule rule;
  rule.kind = CInputValidator::kNumber;
  rule.hasMin = true;
  rule.min = 5;
  EXPECT_EQ(Outcome(rule, ""), "");
  rule.allowEmpty = false;
  EXPECT_EQ(Outcome(rule, ""), "Field cannot be empty");
}

TEST(InputValidator, NumberRangeAndForm) {
  Rule rule;
  rule.kind = CInputValidator::kNumber;
  rule.allowVariables = false;
  rule.hasMin = true;
  rule.min = 1;
  rule.hasMax = true;
  rule.max = 10;
  // Both limits are inclusive and compared with the fraction kept: 10.0 passes a maximum of 10,
  // while 0.5 falls below a minimum of 1. A decimal point needs a digit after it, so "5." fails.
  ExpectAll(rule, {
                      {"1", ""},
                      {"10", ""},
                      {"5.5", ""},
                      {"+7", ""},
                      {"10.0", ""},
                      {"0.5", "Number is less then specified Minimum 1"},
                      {"11", "Number is greater then specified Maximum 10"},
                      {"-3", "Number is less then specified Minimum 1"},
                      {"1.2.3", "Numeric string contains non-numeric characters."},
                      {"5.", "Numeric string contains non-numeric characters."},
                      {"5a", "Numeric string contains non-numeric characters."},
                      {" 5", "Numeric string contains non-numeric characters."},
                      {"%Width%", "Numeric string contains non-numeric characters."},
                  });
  // A lone sign is a number (of value 0).
  rule.min = -1;
  // The minimum had to drop below 0 first, since the earlier 1 would have rejected both the lone
  // signs and .5 by range.
  ExpectAll(rule, {{"-", ""}, {"+", ""}, {".5", ""}});
}

TEST(InputValidator, NumbersBuiltFromVariables) {
  Rule rule;
  rule.kind = CInputValidator::kNumber;
  rule.hasMax = true;
  rule.max = 10;
  // What stands outside the variables must still form one number. "2%Scale%.5" leaves one decimal
  // point and passes, but "1%A%.5%B%.5" has two, counted across the whole text. With variables
  // allowed, "1.2.3" also gets the decimal place message instead of the general one.
  ExpectAll(
      rule,
      {
          {"%Width%", ""},
          {"-%Width%", ""},
          {"%A%%B%", ""},
          {"2%Scale%.5", ""},
          {"999", "Number is greater then specified Maximum 10"},  // plain numbers keep the range
          {"%My Var%", "Variables cannot contain spaces"},
          {"%Width", "Numeric string contains a malformed variable"},
          {"1%A%.5%B%.5", "Numeric string contains more then one decimal place"},
          {"1.2.3", "Numeric string contains more then one decimal place"},
          {"%A%x",
           "Numeric string contains one or more non-numeric \r\n"
           "characters outside known variables."},
          {"%%",
           "A variable name must contain more then variable tags\r\n"
           "'%%' is not a valid variable name."},
      });
  // The tag may be longer than one character. The digit after the closing tag is accepted, the
  // asterisk is not.
  rule.tag = "$$";
  ExpectAll(rule, {{"$$Width$$*2",
                    "Numeric string contains one or more non-numeric \r\n"
                    "characters outside known variables."},
                   {"$$Width$$2", ""}});
}

// The same limits are used twice, first with variables allowed, then without. "a" is below the
// minimum and "a/b" holds a forbidden character, yet both pass in the first half.
TEST(InputValidator, StringLengthsAndForbiddenCharacters) {
  Rule rule;
  rule.hasMin = true;
  rule.min = 2;
  rule.hasMax = true;
  rule.max = 4;
  rule.invalidChars = "\\/:";
  // With variables allowed only the maximum applies.
  ExpectAll(rule, {{"a", ""},
                   {"a/b", ""},
                   {"abcde", "String length is greater then the allowed maximum: 4"},
                   {"äöüß", ""}});  // lengths count characters, not bytes
  rule.allowVariables = false;
  ExpectAll(rule, {
                      {"ab", ""},
                      {"a", "String length is less then the allowed minimum: 2"},
                      {"abcde", "String length is greater then the allowed maximum: 4"},
                      // Every forbidden character is named, not only the one found.
                      {"a:b",
                       "String contains one of the following invalid characters: \r\n"
                       "(\\,/,:)"},
                  });
  // In UTF-8 both characters start with the byte C2, so a search byte by byte would wrongly match
  // the lone C2 in the last row. Forbidden characters are therefore compared whole.
  rule.invalidChars = "«»";
  ExpectAll(rule, {{"a»", "String contains one of the following invalid characters: \r\n(«,»)"},
                   {"a\xc2", ""}});  // a lone lead byte of "«" is no forbidden character
}

TEST(InputValidator, VariableNames) {
  Rule rule;
  rule.kind = CInputValidator::kVariableName;
  // The value must start and end with the tag, with a name between them that has neither spaces
  // nor another tag.
  ExpectAll(rule, {
                      {"%Name%", ""},
                      {"Name", "Variable contains an incorrect variable tag."},
                      {"%Name", "Variable contains an incorrect variable tag."},
                      {"%Na me%", "Variables cannot contain spaces"},
                      {"%Na%me%",
                       "Variable tags (%) can only surround a variable name\r\n"
                       " (e.g. %VarName%) and cannot be included in the variable "
                       "name itself."},
                      {"%%",
                       "A variable name must contain more then variable tags\r\n"
                       "'%%' is not a valid variable name."},
                      // A lone tag is opening and closing at once but names nothing.
                      {"%",
                       "A variable name must contain more then variable tags\r\n"
                       "'%%' is not a valid variable name."},
                  });
  rule.tag = "##";
  // "###" begins and ends with "##", but the two overlap: three characters cannot hold two tags of
  // two. The message prints the tag twice, hence "####" rather than the value entered.
  ExpectAll(rule, {{"##Name##", ""},
                   {"###",
                    "A variable name must contain more then variable tags\r\n"
                    "'####' is not a valid variable name."},
                   {"#Name#", "Variable contains an incorrect variable tag."}});
}

TEST(InputValidator, FailureMessageNamesFieldAndResetRestoresDefaults) {
  RecordingValidator v;
  v.SetFieldName("Width");
  v.SetKind(CInputValidator::kNumber);
  v.SetAllowVariables(false);
  v.SetValue("abc");
  EXPECT_FALSE(v.Validate());
  // Stops the test here if nothing was recorded, because the next lines index the first entry.
  ASSERT_EQ(v.shown.size(), 1u);
  EXPECT_EQ(v.shown[0].first, "Data validation failed - Width");
  EXPECT_EQ(v.shown[0].second, "\"Width\" - Numeric string contains non-numeric characters.");

  v.Reset();
  EXPECT_EQ(v.GetErrorText(), "");
  // The same value that failed as a number now passes, which shows that the kind was reset too.
  v.SetValue("abc");
  EXPECT_TRUE(v.Validate());  // a plain string with no limits
  v.SetKind(CInputValidator::kVariableName);
  v.SetValue("%abc%");
  EXPECT_TRUE(v.Validate());  // the default tag is back
}

TEST(InputValidator, FailureFocusesControlWithTextSelected) {
  KW_REQUIRE_DISPLAY();
  auto* frame = new wxFrame(nullptr, wxID_ANY, "Validation");
  auto* other = new wxTextCtrl(frame, wxID_ANY, "other", wxPoint(0, 0));
  auto* edit = new wxTextCtrl(frame, wxID_ANY, "12x", wxPoint(0, 40));
  frame->Show();
  other->SetFocus();
  // Focus must first rest on the other control; otherwise finding it on the edit box later would
  // prove nothing. Focus changes arrive through window events, hence the wait.
  ASSERT_TRUE(kwtest::WaitFor([&] { return wxWindow::FindFocus() == other; }));

  RecordingValidator v;
  v.SetKind(CInputValidator::kNumber);
  v.SetAllowVariables(false);
  // The validator receives the text as a copy; the control is handed over separately, as the place
  // to send focus on failure.
  v.SetValue(edit->GetValue().utf8_string());
  v.SetFocusControl(edit);
  EXPECT_FALSE(v.Validate());
  EXPECT_TRUE(kwtest::WaitFor([&] { return wxWindow::FindFocus() == edit; }));
  long from = 0, to = 0;
  edit->GetSelection(&from, &to);
  EXPECT_EQ(from, 0);
  // The selection 0 to 3 spans all of "12x", so typing replaces the bad value.
  EXPECT_EQ(to, 3);
  // The frame owns both text controls, so destroying it releases them as well.
  frame->Destroy();
}

TEST(CompareVersionStrings, Table) {
  struct VersionCase {
    const char* first;
    const char* second;
    int expected;
  };
  // Missing and empty parts count as 0, and one leading v or V is skipped. A part with a letter
  // counts as 0 as a whole: "2.1a" equals "2.0", not "2.1". Signs are honoured, so -2 sorts below
  // 0. 4294967296 is 2^32, which would wrap to 0 in 32 bits and lose against 1.
  const VersionCase cases[] = {
      {"1.2", "1.2.0", 0},
      {"1.2.0.0", "1.2", 0},
      {"1.10", "1.9", 1},
      {"1.9", "1.10", -1},
      {"v1.2", "1.2", 0},
      {"V2.0", "v1.9", 1},
      {"2.a", "2.0", 0},
      {"2.1a", "2.0", 0},
      {"", "0", 0},
      {"0.0.0.0", "6.0.0.0", -1},
      {"6.0.79.0", "6.0.0.0", 1},
      {"1..2", "1.0.2", 0},
      {"1.+2", "1.2", 0},
      {"1.-2", "1.0", -1},
      // Parts too large for 32 bits still compare by value.
      {"1.4294967296", "1.1", 1},
      {"99999999999999999999999", "1", 1},
  };
  for (const VersionCase& c : cases) {
    EXPECT_EQ(CompareVersionStrings(c.first, c.second), c.expected)
        << c.first << " vs " << c.second;
    // Swapping the arguments must flip the sign, so each row tests both directions.
    EXPECT_EQ(CompareVersionStrings(c.second, c.first), -c.expected)
        << c.second << " vs " << c.first;
  }
}

TEST(CompareVersionStrings, PartsBeyondTheLimitAreIgnored) {
  std::string a = "1", b = "1";
  // Adds 199 parts to the first, giving 200 in each string.
  for (int i = 1; i < 200; ++i) {
    a += ".0";
    b += ".0";
  }
  // The .5 is part 201 and is ignored, so the strings compare equal.
  EXPECT_EQ(CompareVersionStrings(a + ".5", b), 0);
  // Replacing the final 0 puts the 5 in part 200, which still counts. Together the two checks fix
  // the limit at exactly 200 parts.
  EXPECT_EQ(CompareVersionStrings(a.substr(0, a.size() - 1) + "5", b), 1);
}

}  // namespace
