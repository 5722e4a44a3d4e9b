#pragma once
// Finds the call of a library action under the caret on one line of a script and splits it into
// the action-call record, by Lua's rules: strings in both quote kinds (with their escapes) and
// long brackets hide what they hold, "--" starts a comment, and an argument ends only at a comma
// of the call's own depth (not inside nested parentheses, braces or brackets). Positions are byte
// columns of the line, as the code editor counts them. Headless: the editor, the embedded
// editor's Action Help button and the tests all use it.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CActionLibrary;
class CZUBAction;

// True when a name is that of an action (exact, case-sensitive).
using ActionNameTest = std::function<bool(std::string_view name)>;

// The templates of the library listed in the editor.
ActionNameTest ActionNamesOf(const CActionLibrary* library);

struct SActionCallSpan {
  std::string name;  // empty: no call under the caret
  int start = -1;    // column of the name's first character
  int end = -1;      // column of the closing ")"; -1 when the call is not closed on the line
};

// The action call under the caret: the caret in the action's name, or between its "(" and ")"
// (the innermost such call). A name in a string or a comment is no call.
SActionCallSpan FindActionCallAt(std::string_view line, int caret, const ActionNameTest& isAction);
// The action's name alone (the help, the quick help, Edit Action's enabling).
std::string ActionNameAt(std::string_view line, int caret, const ActionNameTest& isAction);

struct SParsedActionCall {
  std::string name;
  std::string text;  // from start to the ")" included
  int start = -1;    // the assignment target's start when there is one, else the name's
  int end = -1;      // one past the ")"
};

// The complete call under the caret (closed on its line). With a record: its name, the
// assignment target ("result = Foo(...)") as return variable, and the arguments. False
// (nothing changed) when there is no complete call.
bool ParseActionCallAt(std::string_view line, int caret, const ActionNameTest& isAction,
                       CZUBAction* record, SParsedActionCall& call);

// The arguments of a call text "Foo(a, B(x, y), "p,q")" trimmed of blanks: an empty
// parenthesis gives none, an empty place between commas an empty text.
std::vector<std::string> SplitCallArguments(std::string_view callText);
