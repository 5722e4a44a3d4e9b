#pragma once
// What the code editor offers while a script is typed, without the control: the word lists
// (actions, constants, global variables, object prefixes), the one-word completion, the member
// list after "Object.", the list's hints, the action call the caret is inside and which of its
// arguments the caret is on. Texts are UTF-8 and positions byte offsets, as the control counts.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "scripting/ActionLibrary.h"

// A constant or a global variable offered by the lists: its name and the hint shown for it
// ("name=value", or the name alone).
class CCompletionItem {
 public:
  CCompletionItem() = default;
  CCompletionItem(std::string name, std::string text)
      : Name(std::move(name)), Text(std::move(text)) {}
  std::string Name;
  std::string Text;
};

// The image (and the item data) of a list entry.
enum CompletionImage : int { kImageAction = 0, kImageConstant = 1, kImageGlobalVariable = 2 };

struct SCompletionEntry {
  std::string word;
  int image = kImageAction;
};

// Hints longer than this are cut to 125 characters and "...".
constexpr std::size_t kMaxHintLength = 128;
std::string TruncateHint(std::string text);

std::unique_ptr<CActionTemplate> CopyActionTemplate(const CActionTemplate& source);

// The byte range of argument `index` inside CActionTemplate::GetPrototype(), for the tip's
// highlight; start == end when there is no such argument.
struct STextRange {
  std::size_t start = 0, end = 0;
  bool operator==(const STextRange&) const = default;
};
STextRange PrototypeArgumentRange(const CActionTemplate& action, int index);

class CCodeCompletion {
 public:
  void AddTemplates(const CActionLibrary& library);
  void AddTemplate(const CActionTemplate& action);
  void AddConstant(std::string name, std::string text);
  void AddGlobalVariable(std::string name, std::string text);
  // Rebuilds all words (global variables, constants, listed actions) and the object prefixes
  // (the part before the first "." of each listed action, once each). After the lists change.
  void BuildWordLists();

  // The first template of exactly that name, listed or not.
  const CActionTemplate* FindTemplate(std::string_view name) const;
  // The same among the listed templates: the names the editor recognises as actions.
  const CActionTemplate* FindListedTemplate(std::string_view name) const;

  // The one word that begins with `word` regardless of case, among all words and else among
  // the object prefixes; empty when none or several do.
  std::string UniqueCompletion(std::string_view word) const;
  // The members of an object ("Page" or "Page."): the rest of each listed action's name after
  // "Page.", sorted byte-wise.
  std::vector<std::string> MemberList(std::string_view word) const;
  // The full list: listed actions, constants, global variables, in that order.
  std::vector<SCompletionEntry> AllEntries() const;
  // The hint of a list entry: an action's prototype, a constant's text, the part of a global
  // variable's text after "name="; truncated. `object` names the member list's object.
  std::string EntryHint(std::string_view word, int image, std::string_view object = {}) const;

  const std::vector<std::unique_ptr<CActionTemplate>>& Templates() const { return m_templates; }
  const std::vector<CCompletionItem>& Constants() const { return m_constants; }
  const std::vector<CCompletionItem>& GlobalVariables() const { return m_globals; }
  const std::vector<std::string>& AllWords() const { return m_allWords; }
  const std::vector<std::string>& ObjectPrefixes() const { return m_prefixes; }

 private:
  std::vector<std::unique_ptr<CActionTemplate>> m_templates;
  std::vector<CCompletionItem> m_constants;
  std::vector<CCompletionItem> m_globals;
  std::vector<std::string> m_allWords;
  std::vector<std::string> m_prefixes;
};

// ---- Positions in a script ------------------------------------------------------------------

// Identifier characters: letters, digits, "_", "." and the bytes of non-ASCII characters.
bool IsIdentifierChar(unsigned char c);
// The identifier around a column of a line: from the caret leftwards and rightwards over
// identifier characters, at most one "." each way, the start moved to the first letter or "_".
STextRange IdentifierAround(std::string_view line, std::size_t column);
// The identifier that ends at a column (nothing taken from its right).
STextRange IdentifierBefore(std::string_view line, std::size_t column);

// Where a position of a script stands for the aids.
enum class ScriptContext { Code, Comment, String };
// Where a caret at the end of `text` stands, by Lua's rules ("--" and "--[[ ]]" comments, both
// quote kinds with escapes, long strings): inside a comment or string still open there, else
// code (also just after a closing quote). `text` must start outside comments and strings.
ScriptContext ContextAtEnd(std::string_view text);
// The same from a style of the control's Lua lexer.
ScriptContext ContextFromLuaStyle(int style);

// The argument of a call the caret is on: `text` runs from just after the call's "(" to the
// caret. Commas inside strings, comments, and nested parentheses, braces and brackets do not
// count; -1 when a ")" closes the call before the caret.
int ArgumentIndex(std::string_view text);

// The innermost call of a listed action whose argument list is still open at `caret`.
struct SOpenCall {
  std::string name;
  std::size_t nameStart = 0;  // offset of the name's first character
  std::size_t argsStart = 0;  // offset just after its "("
  bool found() const { return !name.empty(); }
};
SOpenCall FindOpenCall(std::string_view text, std::size_t caret, const CCodeCompletion& words);
