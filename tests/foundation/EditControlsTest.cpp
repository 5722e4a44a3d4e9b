/*
 * Checks which characters a number edit lets in, first as a pure rule and then with real key
 * presses. The table test hands text, selection and one character to the static Check, so it needs
 * no window. The fixture tests put a CNumberEdit in a frame on screen, give it the focus and type
 * into it through the action simulator, then wait for the events to arrive before they judge the
 * text. The warning is caught by swapping a static handler that every edit shares.
 */
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/uiaction.h>

#include "foundation/EditControls.h"
#include "tests/common/GuiTest.h"
#include "tests/common/OnScreen.h"

namespace {

using Verdict = CNumberEdit::Verdict;

// One character typed into a given text. selStart equal to selEnd is a bare caret; otherwise the
// character replaces the selected part. The minus and decimals fields are the raw rule values, so
// a case can show that a minus setting of 2 does not count as on.
struct CharCase {
  const char* name;
  int minus, decimals;
  bool range;
  const wchar_t* text;
  long selStart, selEnd;
  wchar_t ch;
  Verdict verdict;
};

TEST(NumberEdit, AdmitsOnlyTheCharactersOfANumber) {
  const CharCase cases[] = {
      {"digit", 0, 0, false, L"12", 2, 2, L'5', Verdict::kAdmit},
      {"backspace", 0, 0, false, L"12", 2, 2, 8, Verdict::kAdmit},
      {"letter", 0, 0, false, L"12", 2, 2, L'a', Verdict::kRefuse},
      {"minus off by default", 0, 0, false, L"", 0, 0, L'-', Verdict::kRefuse},
      {"point off by default", 0, 0, false, L"", 0, 0, L'.', Verdict::kRefuse},
      {"minus needs exactly 1", 2, 0, false, L"", 0, 0, L'-', Verdict::kRefuse},
      {"minus at start", 1, 0, false, L"12", 0, 0, L'-', Verdict::kAdmit},
      {"minus not at start", 1, 0, false, L"12", 1, 1, L'-', Verdict::kRefuse},
      {"second minus", 1, 0, false, L"-12", 0, 0, L'-', Verdict::kRefuse},
      {"third decimal refused", 0, 2, false, L"1.23", 4, 4, L'4', Verdict::kRefuse},
      {"second decimal admitted", 0, 2, false, L"1.2", 3, 3, L'3', Verdict::kAdmit},
      {"point at caret 0", 0, 2, false, L"12", 0, 0, L'.', Verdict::kRefuse},
      {"point into empty text", 0, 2, false, L"", 0, 0, L'.', Verdict::kAdmit},
      {"second point", 0, 2, false, L"1.2", 1, 1, L'.', Verdict::kRefuse},
      {"digit before the point", 0, 2, false, L"1.23", 1, 1, L'9', Verdict::kAdmit},
      {"digit inside full decimals", 0, 2, false, L"1.23", 3, 3, L'9', Verdict::kRefuse},
      {"range: 250 -> 2500", 0, 0, true, L"250", 3, 3, L'0', Verdict::kAdmit},
      {"range: 2500 -> 25000", 0, 0, true, L"2500", 4, 4, L'0', Verdict::kRefuseOutOfRange},
      // The value judged is the one with the digit at the caret: "9" before "25" is 925.
      {"range at caret", 0, 0, true, L"25", 0, 0, L'9', Verdict::kAdmit},
      {"range at caret too big", 0, 0, true, L"250", 0, 0, L'9', Verdict::kRefuseOutOfRange},
      {"range replaces selection", 0, 0, true, L"2500", 0, 4, L'7', Verdict::kAdmit},
      {"backspace skips range", 0, 0, true, L"9999", 4, 4, 8, Verdict::kAdmit},
  };
  for (const CharCase& c : cases) {
    NumberEditRules rules;
    rules.m_nAllowMinus = c.minus;
    rules.m_nDecimalPlaces = c.decimals;
    rules.m_bRangeCheck = c.range;
    EXPECT_EQ(CNumberEdit::Check(rules, c.text, c.selStart, c.selEnd, c.ch), c.verdict) << c.name;
  }
}

class UiNumberEdit : public ::testing::Test {
 protected:
  // The frame must be on screen before the edit can take the focus, and typed keys go to whatever
  // holds the focus, so both steps are asserted before a test body runs.
  void SetUp() override {
    KW_REQUIRE_DISPLAY();
    frame = new wxFrame(nullptr, wxID_ANY, "edit", wxPoint(kwtest::UiWindowLeft(), 520), wxSize(300, 120));
    number = new CNumberEdit(frame, wxID_ANY, "", wxPoint(10, 10), wxSize(200, -1));
    ASSERT_TRUE(kwtest::ShowOnScreen(frame));
    ASSERT_TRUE(kwtest::FocusOnScreen(number));
  }
  void TearDown() override {
    // The frame is still null when SetUp ended before making it. Destroying the frame takes its
    // child edit along, so the edit is not deleted here.
    if (frame) frame->Destroy();
  }
  wxFrame* frame = nullptr;
  CNumberEdit* number = nullptr;
};

TEST_F(UiNumberEdit, NumberEditRefusesLettersTyped) {
  wxUIActionSimulator sim;
  sim.Text("1a2b3");
  // Keys arrive in order: once the last digit is in, every letter before it has been judged.
  ASSERT_TRUE(kwtest::WaitFor([&] { return number->GetValue().EndsWith("3"); }));
  EXPECT_EQ(number->GetValue(), "123");
}

TEST_F(UiNumberEdit, NumberEditWarnsOnceOutOfRange) {
  number->m_bRangeCheck = true;
  number->m_bShowMessage = true;
  number->m_strMessageText = "Too big";
  int warnings = 0;
  wxString shown;
  // The handler is static and so outlives this test's edit; the old one is kept to be put back.
  auto saved = CNumberEdit::s_showWarning;
  CNumberEdit::s_showWarning = [&](wxWindow*, const wxString& text, const wxString&) {
    ++warnings;
    shown = text;
  };
  wxUIActionSimulator sim;
  sim.Text("25000");
  // The first four digits give 2500, which is admitted. The fifth would make 25000, so it is
  // refused and the warning comes.
  ASSERT_TRUE(kwtest::WaitFor([&] { return warnings == 1; }));
  CNumberEdit::s_showWarning = saved;
  EXPECT_EQ(number->GetValue(), "2500");
  EXPECT_EQ(shown, "Too big");
}

}  // namespace
