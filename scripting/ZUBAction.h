#pragma once
// One action call while the author builds or edits it: the action's name, its argument texts
// (each already a Lua expression: a string carries its quotes) and the variables that receive
// its result. GetScriptText turns it back into the line that goes into the script.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Archive;
}
class CActionTemplate;

class CZUBAction {
 public:
  virtual ~CZUBAction() = default;

  // Name, EasyMode defaults as arguments and "result" when the action returns something.
  void InitFromTemplate(const CActionTemplate* t);
  // "R = N(A, B)"; the name "Script" stands for its first argument as it is.
  std::string GetScriptText() const;
  // The same, with one argument per template argument ("" for an empty string argument).
  std::string GetScriptText(const CActionTemplate* t) const;
  std::string GetArgument(int index) const;
  std::string GetReturnVariable(int index) const;
  void Serialize(platform::Archive& ar);

  // A value typed as plain text, as the string literal that goes into the call.
  static std::string MakeStringArgument(std::string_view value);

  std::string Name = "-- None --";
  std::vector<std::string> Arguments;
  std::vector<std::string> ReturnVariables;

 private:
  std::string BuildText(const std::vector<std::string>& arguments) const;
};

// The action-call record of older project files.
class CAction {
 public:
  virtual ~CAction() = default;
  void Serialize(platform::Archive& ar);

  std::string Name = "-- None --";
  std::vector<std::string> Arguments;
  std::vector<std::string> ReturnVariables;
  std::string Cond;
  int32_t ErrMode = 0;
};
