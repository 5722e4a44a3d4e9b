#pragma once
// The quick action of an object's click: the record lives in the scripting subsystem, which
// derives its quick actions from CQuickAction and installs a factory for them at start-up.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CXmlDocument;

class CQuickAction {
 public:
  virtual ~CQuickAction() = default;
  // The Lua text the action generates for its settings; empty for the "None" action.
  virtual std::string GetScript() const = 0;
  // Adds the "Action" element under the current element.
  [[nodiscard]] virtual bool WriteXml(CXmlDocument& doc) const = 0;
  // Reads the "Action" element, which the caller has entered (it is the current element).
  virtual bool ReadXml(CXmlDocument& doc) = 0;
};

// An object's quick actions (none or one); the list owns them.
using CQuickActionList = std::vector<std::unique_ptr<CQuickAction>>;

// Creates the quick action of a type code, or null for a code that names none.
using QuickActionFactory = std::function<std::unique_ptr<CQuickAction>(int32_t type)>;
void SetQuickActionFactory(QuickActionFactory factory);
// Null while no factory is installed or for an unknown code.
std::unique_ptr<CQuickAction> CreateQuickActionOfType(int32_t type);

// Adds "Actions" (always, even for an empty list) with each action's "Action" element;
// false at the first failure.
[[nodiscard]] bool WriteActionList(const CQuickActionList* list, CXmlDocument& doc);
// Replaces the list by the "Action" children of the child "Actions" (sought from the first
// child; false when missing). An "Action" without "Type", with a type the factory does not
// know, or that fails to read is skipped.
bool ReadActionList(CQuickActionList* list, CXmlDocument& doc);
