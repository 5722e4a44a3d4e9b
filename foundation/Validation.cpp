/*
 * Checks one typed text against rules set beforehand, and orders dotted version texts. A check
 * first settles empty input, then hands the text to the string, number or variable-name test; a
 * number holding variables is cut up and each variable goes through the variable-name test as
 * well. Every refusal records its reason in the error text and yields false, and the interactive
 * entry point shows that reason before moving the focus. Version comparison keeps no state and
 * shares just the plain-number test with the validator.
 */
#include "foundation/Validation.h"

#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/window.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <sstream>
#include <vector>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits with an optional leading sign and at most one "." in the whole text, not ending with
// "."; a lone sign counts.
bool IsPlainNumber(const std::string& s) {
  if (s.empty()) return false;
  const char first = s[0];
  if (!IsDigit(first) && first != '+' && first != '-' && first != '.') return false;
  // A leading point already counts as the one permitted, so ".5" passes while ".5.1" and "." do
  // not.
  int dots = first == '.' ? 1 : 0;
  for (std::size_t i = 1; i < s.size(); ++i) {
    if (s[i] == '.') {
      if (++dots > 1) return false;
    } else if (!IsDigit(s[i])) {
      return false;
    }
  }
  return s.back() != '.';
}

// Decimal value read in the C locale whatever the user's locale is.
double ReadNumber(const std::string& s) {
  std::istringstream in(s);
  in.imbue(std::locale::classic());
  double value = 0;
  in >> value;
  // A lone sign passes the plain-number test but yields no number here, so it is range-checked as
  // 0.
  return in.fail() ? 0.0 : value;
}

// The text cut into its characters (UTF-8 sequences; a stray byte stands alone).
std::vector<std::string> Characters(const std::string& s) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < s.size();) {
    std::size_t n = 1;
    // Only a lead byte (0xC0 or above) gathers continuation bytes, at most three, so "aé" gives
    // two entries: one of one byte and one of two.
    while (i + n < s.size() && n < 4 && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80 &&
           static_cast<unsigned char>(s[i]) >= 0xC0)
      ++n;
    out.push_back(s.substr(i, n));
    i += n;
  }
  return out;
}

std::string Format(const char* format, int value) {
  char buf[160];
  std::snprintf(buf, sizeof buf, format, value);
  return buf;
}

// Windows line breaks show as stray characters in a GTK message box.
wxString ForDisplay(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return wxString::FromUTF8(out);
}

}  // namespace

// Assigning a fresh object takes the defaults from the member initializers, so a field added later
// is covered too. The focus control and the error text are dropped as well.
void CInputValidator::Reset() { *this = CInputValidator(); }

bool CInputValidator::Fail(std::string text) {
  m_strErrorText = std::move(text);
  return false;
}

bool CInputValidator::Check() {
  m_strErrorText.clear();
  // Settled ahead of the kinds: CheckNumber reads the first character and relies on a non-empty
  // value.
  if (m_strValue.empty()) return m_bAllowEmpty ? true : Fail("Field cannot be empty");
  switch (m_nKind) {
    case kString:
      return CheckString(m_strValue);
    case kNumber:
      return CheckNumber(m_strValue);
    case kVariableName:
      return CheckVariableName(m_strValue);
    default:
      return true;
  }
}

bool CInputValidator::Validate() {
  if (Check()) return true;
  ShowFailureMessage("Data validation failed - " + m_strFieldName,
                     "\"" + m_strFieldName + "\" - " + m_strErrorText);
  if (m_pFocusControl != nullptr) {
    m_pFocusControl->SetFocus();
    if (auto* entry = dynamic_cast<wxTextEntry*>(m_pFocusControl)) entry->SelectAll();
    // A single-line entry scrolls to its selection by itself, and moving its position would
    // drop the selection.
    if (auto* edit = dynamic_cast<wxTextCtrl*>(m_pFocusControl); edit && edit->IsMultiLine())
      edit->ShowPosition(edit->GetLastPosition());
  }
  return false;
}

void CInputValidator::ShowFailureMessage(const std::string& caption, const std::string& text) {
  wxMessageBox(ForDisplay(text), ForDisplay(caption), wxOK | wxICON_EXCLAMATION, nullptr);
}

bool CInputValidator::CheckString(const std::string& value) {
  // Lengths count characters as the author sees them, not bytes.
  const std::vector<std::string> chars = Characters(value);
  const auto length = static_cast<int64_t>(chars.size());
  if (m_bHasMaximum && length > m_nMaximum)
    return Fail(Format("String length is greater then the allowed maximum: %d", m_nMaximum));
  // The maximum has already been applied to the text as typed, variables and tags included.
  if (m_bAllowVariables) return true;
  if (m_bHasMinimum && length < m_nMinimum)
    return Fail(Format("String length is less then the allowed minimum: %d", m_nMinimum));
  const std::vector<std::string> invalid = Characters(m_strInvalidChars);
  const bool found = std::any_of(invalid.begin(), invalid.end(), [&](const std::string& c) {
    return std::find(chars.begin(), chars.end(), c) != chars.end();
  });
  if (found) {
    std::string text = "String contains one of the following invalid characters: \r\n(";
    for (std::size_t i = 0; i < invalid.size(); ++i) {
      if (i > 0) text += ',';
      text += invalid[i];
    }
    return Fail(text + ")");
  }
  return true;
}

bool CInputValidator::CheckNumber(const std::string& value) {
  const bool plain = IsPlainNumber(value);
  // A plain number gets the range check even where variables are allowed. The limits are whole
  // numbers but the value is not rounded: 10.5 exceeds a maximum of 10.
  if (!m_bAllowVariables || plain) {
    if (!plain) return Fail("Numeric string contains non-numeric characters.");
    const double number = ReadNumber(value);
    if (m_bHasMaximum && number > m_nMaximum)
      return Fail(Format("Number is greater then specified Maximum %d", m_nMaximum));
    if (m_bHasMinimum && number < m_nMinimum)
      return Fail(Format("Number is less then specified Minimum %d", m_nMinimum));
    return true;
  }

  // Digits and variables, e.g. "-%Width%.5"; no range check is possible here.
  std::string rest = value;
  if (rest[0] == '+' || rest[0] == '-') rest.erase(0, 1);
  const std::string& tag = m_strVariableTag;
  // Counted across all literal pieces, so "1.%A%.5" fails at its second point although each piece
  // has just one.
  int dots = 0;
  auto checkLiteral = [&](const std::string& piece) {
    for (char c : piece) {
      if (c == '.') {
        if (++dots > 1) return Fail("Numeric string contains more then one decimal place");
      } else if (!IsDigit(c)) {
        return Fail(
            "Numeric string contains one or more non-numeric \r\ncharacters outside known "
            "variables.");
      }
    }
    return true;
  };
  std::size_t from = 0;
  // Each round checks the literal before the next tag, then the variable from its opening to its
  // closing tag. For "%Width%.5" the first round checks an empty literal and "%Width%" and moves
  // from to 7; the second checks ".5" and ends.
  while (from < rest.size()) {
    // An empty tag can delimit nothing, so the whole rest is then treated as one literal.
    const std::size_t open = tag.empty() ? std::string::npos : rest.find(tag, from);
    if (!checkLiteral(
            rest.substr(from, open == std::string::npos ? std::string::npos : open - from)))
      return false;
    if (open == std::string::npos) break;
    const std::size_t close = rest.find(tag, open + tag.size());
    if (close == std::string::npos) return Fail("Numeric string contains a malformed variable");
    const std::size_t end = close + tag.size();
    if (!CheckVariableName(rest.substr(open, end - open))) return false;
    from = end;
  }
  return true;
}

bool CInputValidator::CheckVariableName(const std::string& text) {
  const std::string& tag = m_strVariableTag;
  const std::size_t t = tag.size();
  const std::size_t n = text.size();
  // The length test comes first because n - t would wrap round for a text shorter than the tag.
  if (n < t || text.compare(0, t, tag) != 0 || text.compare(n - t, t, tag) != 0)
    return Fail("Variable contains an incorrect variable tag.");
  if (text.find(' ') != std::string::npos) return Fail("Variables cannot contain spaces");
  // A text no longer than two tags has no name at all (with "%", a lone "%" too).
  if (n <= 2 * t)
    return Fail("A variable name must contain more then variable tags\r\n'" + tag + tag +
                "' is not a valid variable name.");
  // The name between the outer tags is searched, so "%a%b%" is refused. An empty tag is left out
  // because find reports it in every text.
  if (!tag.empty() && text.substr(t, n - 2 * t).find(tag) != std::string::npos)
    return Fail("Variable tags (" + tag + ") can only surround a variable name\r\n (e.g. " + tag +
                "VarName" + tag + ") and cannot be included in the variable name itself.");
  return true;
}

// --- Version comparison -----------------------------------------------------------------------

namespace {

constexpr std::size_t kMaxVersionParts = 200;

// Parts can hold more digits than 32 bits; they saturate instead of wrapping round.
int64_t VersionPartValue(const std::string& part) {
  // Anything but digits with an optional sign gives 0: "1b" and an empty part alike.
  if (part.find('.') != std::string::npos || !IsPlainNumber(part)) return 0;
  std::size_t i = 0;
  bool negative = false;
  if (part[0] == '+' || part[0] == '-') negative = part[i++] == '-';
  int64_t value = 0;
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  for (; i < part.size(); ++i) {
    const int digit = part[i] - '0';
    // Tested before multiplying, so the product cannot overflow. Once at kMax the value stays
    // there whatever digits follow, and its negation still fits.
    value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
  }
  return negative ? -value : value;
}

std::vector<int64_t> VersionParts(const std::string& text) {
  std::size_t from = (!text.empty() && (text[0] == 'V' || text[0] == 'v')) ? 1 : 0;
  std::vector<int64_t> parts;
  for (;;) {
    // Parts past the 200th are dropped, so versions that differ only there compare as equal.
    if (parts.size() == kMaxVersionParts) break;
    const std::size_t dot = text.find('.', from);
    parts.push_back(VersionPartValue(
        text.substr(from, dot == std::string::npos ? std::string::npos : dot - from)));
    // Tested after the push, so even "" yields {0}, and "v1.2." yields {1, 2, 0}.
    if (dot == std::string::npos) break;
    from = dot + 1;
  }
  return parts;
}

}  // namespace

int CompareVersionStrings(const std::string& first, const std::string& second) {
  const std::vector<int64_t> a = VersionParts(first);
  const std::vector<int64_t> b = VersionParts(second);
  // The first differing part decides, as a number and not as text: "1.10" is greater than "1.9".
  // The shorter version is padded with 0, which makes "1.2" equal to "1.2.0".
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const int64_t x = i < a.size() ? a[i] : 0;
    const int64_t y = i < b.size() ? b[i] : 0;
    if (x != y) return x > y ? 1 : -1;
  }
  return 0;
}
