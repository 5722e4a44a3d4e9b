#pragma once
// The small language of a template item's constraints as the property pane reads it: a keyword
// (a name that must stay unique, or the resource folder a file item browses), a choice list, or
// a numeric range. The pane configures a new grid item from it and validates a committed value
// through it. Headless; the name-in-use message goes through a replaceable reporter.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CDesignDoc;

enum class EDefinitionKind { kInvalid = -1, kNone = 0, kKeyword = 1, kChoices = 2,
                             kSortedChoices = 3, kRange = 4 };
// How the item edits its value: as a number, as text, or not in place.
enum class EEditKind { kNone = -1, kNumber = 0, kText = 1 };

inline constexpr const char* kObjectNameInUse =
    "That object name is already in use on this page. Choose a unique name.";
inline constexpr const char* kPageNameInUse = "That page name is already in use. Choose a unique name.";

class CPropertyDefinition {
 public:
  // Shows a refusal (caption "Error", exclamation icon); the default is a message box.
  using Reporter = std::function<void(const std::string& message)>;
  static void SetReporter(Reporter reporter);

  CPropertyDefinition() = default;
  virtual ~CPropertyDefinition() = default;

  // True for a valid definition (none, keyword, choices, range).
  bool Parse(std::string_view text, std::string baseFolder, EEditKind editKind);

  EDefinitionKind Kind() const { return m_kind; }
  EEditKind EditKind() const { return m_editKind; }
  const std::vector<std::string>& Tokens() const { return m_tokens; }
  const std::string& BaseFolder() const { return m_baseFolder; }
  // The keyword of a keyword definition ("" otherwise) and its optional subfolder argument.
  std::string Keyword() const;
  std::string Subfolder() const;
  bool IsResourceKeyword() const;
  // The bounds of a range; "*" gives the 32-bit limits.
  int32_t Minimum() const;
  int32_t Maximum() const;
  bool HasUpperBound() const { return m_kind == EDefinitionKind::kRange && m_tokens[1] != "*"; }

  // The value to store for a committed newValue: clamped or cut to the range, or currentValue
  // when the value is refused (a name empty or in use, a text shorter than the minimum).
  // doc: where names are looked up (null: no uniqueness check).
  std::string Validate(const CDesignDoc* doc, const std::string& newValue,
                       const std::string& currentValue) const;

 private:
  std::string m_baseFolder;
  std::string m_text;
  std::vector<std::string> m_tokens;
  EDefinitionKind m_kind = EDefinitionKind::kInvalid;
  EEditKind m_editKind = EEditKind::kNone;
};
