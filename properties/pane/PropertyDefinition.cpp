/*
 * Turns a short constraint text into a kind and a list of tokens, and later holds committed values
 * to it. Parse comes first and resets all state; the getters and Validate only read what it left.
 * The kind decides how the tokens are read, for instance as two bounds or as a keyword with an
 * argument. Validate returns the value to store, not a verdict, and reports a name in use through
 * one reporter shared by all definitions.
 */
#include "properties/pane/PropertyDefinition.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>

#include "document/DesignDoc.h"
#include "platform/framework/Prompt.h"

namespace {

// Matched exactly, case included. The first two are the unique-name rules; IsResourceKeyword takes
// every other entry as a resource folder, so one added here counts as a folder at once.
constexpr const char* kKeywords[] = {"object_name", "page_name", "Images",  "Buttons",
                                     "Audio",       "Videos",    "Flash",   "Docs",
                                     "Scripts",     "Icons",     "Plugins"};

std::vector<std::string> SplitKeepEmpty(std::string_view text, char delimiter) {
  std::vector<std::string> parts;
  // A text made of delimiters alone gives no parts.
  if (std::all_of(text.begin(), text.end(), [&](char c) { return c == delimiter; })) {
    if (text.empty()) parts.emplace_back();
    return parts;
  }
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(delimiter, start);
    parts.emplace_back(text.substr(start, at == std::string_view::npos ? at : at - start));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return parts;
}

// A minus is accepted only in front. An empty part passes too and ReadInt reads it as 0, so ",5"
// becomes the range 0 to 5.
bool IsBound(const std::string& part) {
  if (part == "*") return true;
  for (std::size_t i = 0; i < part.size(); ++i) {
    const char c = part[i];
    if (c == '-' && i == 0) continue;
    if (c < '0' || c > '9') return false;
  }
  return true;
}

int32_t ReadInt(const std::string& text) {
  errno = 0;
  // strtoll stops at the first character that does not belong to the number and saturates on
  // overflow; the clamp below then brings "99999999999" to 2147483647.
  const long long v = std::strtoll(text.c_str(), nullptr, 10);
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return int32_t(v);
}

CPropertyDefinition::Reporter& CurrentReporter() {
  static CPropertyDefinition::Reporter reporter = [](const std::string& message) {
    platform::ShowMessageBox(message, platform::MessageButtons::Ok,
                             platform::MessageIcon::Warning, "Error");
  };
  return reporter;
}

}  // namespace

// Validate calls the reporter without a test, and an empty std::function throws when called, so
// the one set here must be callable.
void CPropertyDefinition::SetReporter(Reporter reporter) { CurrentReporter() = std::move(reporter); }

bool CPropertyDefinition::Parse(std::string_view text, std::string baseFolder, EEditKind editKind) {
  // Starting from no tokens and kInvalid means that each early false below leaves a definition
  // under which Validate returns every value unchanged.
  m_tokens.clear();
  m_kind = EDefinitionKind::kInvalid;
  m_text = std::string(text);
  m_baseFolder = std::move(baseFolder);
  m_editKind = editKind;
  if (text.empty()) {
    m_kind = EDefinitionKind::kNone;
    return true;
  }
  std::vector<std::string> parts = SplitKeepEmpty(text, ',');
  if (parts.empty()) return false;
  if (parts.size() == 1) {
    // "Images:Logos" becomes the keyword "Images" with the subfolder "Logos". A single entry that
    // is no keyword is refused, so a choice list needs a comma.
    std::vector<std::string> args = SplitKeepEmpty(parts[0], ':');
    if (args.empty() || std::find(std::begin(kKeywords), std::end(kKeywords), args[0]) ==
                            std::end(kKeywords))
      return false;
    m_tokens = std::move(args);
    m_kind = EDefinitionKind::kKeyword;
    return true;
  }
  // "0,100" and "*,50" are ranges; "Small,2" and "1,2,3" are choices. Two plain numbers are thus a
  // range, never two choices.
  m_kind = parts.size() == 2 && IsBound(parts[0]) && IsBound(parts[1]) ? EDefinitionKind::kRange
                                                                       : EDefinitionKind::kChoices;
  m_tokens = std::move(parts);
  return true;
}

std::string CPropertyDefinition::Keyword() const {
  return m_kind == EDefinitionKind::kKeyword && !m_tokens.empty() ? m_tokens[0] : std::string();
}

std::string CPropertyDefinition::Subfolder() const {
  return m_kind == EDefinitionKind::kKeyword && m_tokens.size() > 1 ? m_tokens[1] : std::string();
}

bool CPropertyDefinition::IsResourceKeyword() const {
  const std::string k = Keyword();
  return !k.empty() && k != "object_name" && k != "page_name";
}

int32_t CPropertyDefinition::Minimum() const {
  if (m_kind != EDefinitionKind::kRange || m_tokens[0] == "*")
    return std::numeric_limits<int32_t>::min();
  return ReadInt(m_tokens[0]);
}

int32_t CPropertyDefinition::Maximum() const {
  if (m_kind != EDefinitionKind::kRange || m_tokens[1] == "*")
    return std::numeric_limits<int32_t>::max();
  return ReadInt(m_tokens[1]);
}

std::string CPropertyDefinition::Validate(const CDesignDoc* doc, const std::string& newValue,
                                          const std::string& currentValue) const {
  if (m_kind == EDefinitionKind::kInvalid) return newValue;
  if (m_tokens.empty() && m_kind != EDefinitionKind::kNone) return newValue;
  if (m_kind == EDefinitionKind::kRange) {
    if (m_editKind == EEditKind::kNumber) {
      // Raised to the minimum first, so an inverted range ends at its maximum.
      int64_t v = ReadInt(newValue);
      v = std::max<int64_t>(v, Minimum());
      v = std::min<int64_t>(v, Maximum());
      return std::to_string(v);
    }
    if (m_editKind == EEditKind::kText) {
      // For text the bounds are lengths: with "2,5", "abcdefg" is cut to "abcde" and "a" is
      // refused. A negative maximum is raised to 0 for substr and gives an empty text.
      const int64_t max = Maximum(), min = Minimum();
      if (int64_t(newValue.size()) > max) return newValue.substr(0, std::size_t(std::max<int64_t>(max, 0)));
      if (int64_t(newValue.size()) < min) return currentValue;
    }
    return newValue;
  }
  if (m_kind != EDefinitionKind::kKeyword) return newValue;
  const std::string keyword = m_tokens[0];
  if (keyword != "object_name" && keyword != "page_name") return newValue;
  if (newValue.empty()) return currentValue;
  if (keyword == "object_name") {
    auto lower = [](std::string s) {
      for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
      return s;
    };
    // A change of case alone skips the lookup, so "Logo" can become "LOGO". Page names, further
    // down, are compared exactly, so there such a change does go through the lookup.
    if (lower(newValue) == lower(currentValue)) return newValue;
    if (doc && doc->ObjectNameExists(newValue)) {
      CurrentReporter()(kObjectNameInUse);
      return currentValue;
    }
    return newValue;
  }
  if (newValue == currentValue) return newValue;
  if (doc && doc->PageNameExists(newValue)) {
    CurrentReporter()(kPageNameInUse);
    return currentValue;
  }
  return newValue;
}
