/*
 * Holds an action call as editable text, turns it into a script line and moves it through an
 * archive. A template can seed the name, default arguments and result variable. Argument texts are
 * pasted into the line as they are, so a plain string has to go through MakeStringArgument first.
 * Both record classes share one archive layout.
 */
#include "scripting/ZUBAction.h"

#include "foundation/ScriptString.h"
#include "platform/framework/Archive.h"
#include "scripting/ActionLibrary.h"

namespace {

constexpr char kNoAction[] = "-- None --";

// Reading has to mirror the writing field by field; the leading number is read only to reach the
// name behind it.
void TransferCall(platform::Archive& ar, std::string& name, std::vector<std::string>& arguments,
                  std::vector<std::string>& variables) {
  if (ar.IsStoring()) {
    ar.WriteInt32(1);
    ar.WriteString(name);
    ar.WriteStringList(arguments);
    ar.WriteStringList(variables);
  } else {
    ar.ReadInt32();
    name = ar.ReadString();
    ar.ReadStringList(arguments);
    ar.ReadStringList(variables);
  }
}

}  // namespace

// A null template leaves the call untouched, while the "None" template empties both lists.
void CZUBAction::InitFromTemplate(const CActionTemplate* t) {
  if (!t) return;
  Arguments.clear();
  ReturnVariables.clear();
  Name = t->Name;
  if (Name == kNoAction) return;
  for (const auto& arg : t->Arguments) Arguments.push_back(arg->EasyModeDefault);
  if (!t->ReturnValueType.empty()) ReturnVariables.push_back("result");
}

// Variables "a", "", "b" with arguments "1", "x" give "a,b = Name(1, x)". Trimming the last
// separator also drops empty arguments at the end: "1", "" gives "Name(1)".
std::string CZUBAction::BuildText(const std::vector<std::string>& arguments) const {
  std::string text;
  for (const std::string& variable : ReturnVariables)
    if (!variable.empty()) text += variable + ",";
  while (!text.empty() && text.back() == ',') text.pop_back();
  if (!text.empty()) text += " = ";
  text += Name + "(";
  for (const std::string& argument : arguments) text += argument + ", ";
  while (!text.empty() && (text.back() == ',' || text.back() == ' ')) text.pop_back();
  return text + ")";
}

std::string CZUBAction::GetScriptText() const {
  if (Name == kNoAction) return {};
  if (Name == "Script") return Arguments.empty() ? std::string() : Arguments.front();
  return BuildText(Arguments);
}

std::string CZUBAction::GetScriptText(const CActionTemplate* t) const {
  if (!t) return GetScriptText();
  if (Name == kNoAction) return {};
  if (Name == "Script") return Arguments.empty() ? std::string() : Arguments.front();
  std::vector<std::string> arguments;
  // Stops at the shorter list. An empty string argument becomes a pair of quotes here, because
  // BuildText would trim it away at the end of the call.
  for (std::size_t i = 0; i < t->Arguments.size() && i < Arguments.size(); ++i)
    arguments.push_back(t->Arguments[i]->Type == "string" && Arguments[i].empty() ? "\"\""
                                                                                  : Arguments[i]);
  return BuildText(arguments);
}

std::string CZUBAction::GetArgument(int index) const {
  return index >= 0 && static_cast<std::size_t>(index) < Arguments.size() ? Arguments[index]
                                                                          : std::string();
}

std::string CZUBAction::GetReturnVariable(int index) const {
  return index >= 0 && static_cast<std::size_t>(index) < ReturnVariables.size()
             ? ReturnVariables[index]
             : std::string();
}

void CZUBAction::Serialize(platform::Archive& ar) { TransferCall(ar, Name, Arguments, ReturnVariables); }

std::string CZUBAction::MakeStringArgument(std::string_view value) {
  return "\"" + EscapeScriptString(value) + "\"";
}

void CAction::Serialize(platform::Archive& ar) { TransferCall(ar, Name, Arguments, ReturnVariables); }
