/*
 * Completes names, lists members, builds hints and finds the call around the caret for Lua scripts
 * being edited. CCodeCompletion owns copies of the action templates plus named constants and
 * globals; the Add methods fill it, and BuildWordLists must follow them before UniqueCompletion
 * can see the new words. The remaining lookups read the stored items directly. The free functions
 * below work on plain text and byte offsets: they skip comments and strings through one shared
 * helper, and FindOpenCall asks the word store whether a name is a listed action.
 */
#include "scripting/CodeCompletion.h"

#include <algorithm>
#include <cctype>

#include "scripting/LuaTokens.h"

namespace {

bool IsAsciiLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
// Bytes from 0x80 up count as letters, so a UTF-8 name stays in one piece. The parameter is
// unsigned because a plain char may be negative and would then fail that test.
bool IsWordStart(unsigned char c) { return IsAsciiLetter(c) || c == '_' || c >= 0x80; }
bool IsNameChar(unsigned char c) { return IsWordStart(c) || IsDigit(c); }

std::string Upper(std::string_view text) {
  std::string s(text);
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The prefix must already be in upper case, since only the text is converted here. An empty prefix
// matches every text.
bool StartsWithUpper(std::string_view text, const std::string& upperPrefix) {
  if (text.size() < upperPrefix.size()) return false;
  for (size_t i = 0; i < upperPrefix.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(text[i])) !=
        static_cast<unsigned char>(upperPrefix[i]))
      return false;
  return true;
}

// The first of the words that begins with the prefix, when it is the only one.
std::string OnlyMatch(const std::vector<std::string>& words, const std::string& upperPrefix) {
  const std::string* found = nullptr;
  for (const std::string& w : words) {
    if (!StartsWithUpper(w, upperPrefix)) continue;
    // A second match makes the answer ambiguous, and so does the same word listed twice; the
    // result is then empty, just as for no match.
    if (found) return {};
    found = &w;
  }
  return found ? *found : std::string();
}

// When a comment or a string starts at i: its kind, the offset just after it (an unterminated
// short string stops at the end of its line) and whether its closing delimiter was seen (a line
// comment never has one: it takes in whatever is typed at its end). Lua's own rules decide, as
// for every other reader of scripts (scripting/LuaTokens.h).
bool SkipNonCode(std::string_view text, size_t i, size_t& end, ScriptContext& kind,
                 bool* closed = nullptr) {
  SLuaToken token;
  // On false the outputs are left unset, so callers step on by one byte themselves.
  if (!ScanLuaCommentOrString(text, i, token)) return false;
  kind = token.kind == LuaTokenKind::Comment ? ScriptContext::Comment : ScriptContext::String;
  end = token.End();
  if (closed) *closed = token.closed;
  return true;
}

// The dotted name that ends at `end` (spaces before it skipped), for the name of a call.
std::string_view NameBefore(std::string_view text, size_t end, size_t& start) {
  while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  size_t s = end;
  while (s > 0 && (IsNameChar(static_cast<unsigned char>(text[s - 1])) || text[s - 1] == '.'))
    --s;
  while (s < end && !IsWordStart(static_cast<unsigned char>(text[s]))) ++s;
  // Leading dots and digits have been trimmed by now: in "a"..Foo( the backward scan collects
  // ..Foo and the name becomes Foo. The returned view points into the caller's text and lives no
  // longer than it.
  start = s;
  return text.substr(s, end - s);
}

}  // namespace

std::string TruncateHint(std::string text) {
  if (text.size() > kMaxHintLength) {
    // Three bytes are kept back for the dots. text[cut] is the first byte to go, so while it is a
    // continuation byte the cut moves back to the start of that character, which is dropped whole.
    size_t cut = kMaxHintLength - 3;
    // Never split a UTF-8 sequence.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text = text.substr(0, cut) + "...";
  }
  return text;
}

// A deep copy, with each argument allocated anew, so the result does not depend on the source's
// lifetime. Null arguments are dropped, which lets PrototypeArgumentRange dereference every
// argument of a stored template. A field added to CActionTemplate has to be copied here too.
std::unique_ptr<CActionTemplate> CopyActionTemplate(const CActionTemplate& source) {
  auto copy = std::make_unique<CActionTemplate>();
  copy->Name = source.Name;
  copy->Description = source.Description;
  copy->ReturnValueType = source.ReturnValueType;
  copy->ListedInEditor = source.ListedInEditor;
  copy->ListedInWizard = source.ListedInWizard;
  copy->Source = source.Source;
  copy->PluginPath = source.PluginPath;
  for (const auto& arg : source.Arguments)
    if (arg) copy->Arguments.push_back(std::make_unique<CActionArgument>(*arg));
  return copy;
}

// For "number Foo.Bar(string Text" the first argument starts at 7 + 7 + 1 = 15 and covers 6 + 1 +
// 4 = 11 bytes, giving 15 to 26; the next one starts two bytes later, at 28. An index outside the
// list, such as the -1 of ArgumentIndex, gives a default range.
STextRange PrototypeArgumentRange(const CActionTemplate& action, int index) {
  // Mirrors CActionTemplate::GetPrototype.
  size_t at = (action.ReturnValueType.empty() ? 0 : action.ReturnValueType.size() + 1) +
              action.Name.size() + 1;
  for (int i = 0; i < static_cast<int>(action.Arguments.size()); ++i) {
    const CActionArgument& arg = *action.Arguments[static_cast<size_t>(i)];
    size_t length = arg.Type.size() + 1 + arg.Name.size();
    if (!arg.Default.empty()) length += 3 + arg.Default.size();
    if (i == index) return {at, at + length};
    at += length + 2;
  }
  return {};
}

// ---- CCodeCompletion ------------------------------------------------------------------------

void CCodeCompletion::AddTemplates(const CActionLibrary& library) {
  for (const auto& t : library.GetTemplates())
    if (t) AddTemplate(*t);
}

void CCodeCompletion::AddTemplate(const CActionTemplate& action) {
  m_templates.push_back(CopyActionTemplate(action));
}

void CCodeCompletion::AddConstant(std::string name, std::string text) {
  m_constants.emplace_back(std::move(name), std::move(text));
}

void CCodeCompletion::AddGlobalVariable(std::string name, std::string text) {
  m_globals.emplace_back(std::move(name), std::move(text));
}

// Starts from empty lists, so it can be run again after more items are added. Templates not listed
// in the editor add neither a word nor a prefix.
void CCodeCompletion::BuildWordLists() {
  m_allWords.clear();
  m_prefixes.clear();
  for (const CCompletionItem& g : m_globals) m_allWords.push_back(g.Name);
  for (const CCompletionItem& c : m_constants) m_allWords.push_back(c.Name);
  for (const auto& t : m_templates)
    if (t->ListedInEditor) m_allWords.push_back(t->Name);
  for (const auto& t : m_templates) {
    if (!t->ListedInEditor) continue;
    const size_t dot = t->Name.find('.');
    if (dot == std::string::npos) continue;
    std::string prefix = t->Name.substr(0, dot);
    // Each prefix is kept once, because OnlyMatch would take a repeated one for an ambiguity.
    if (std::find(m_prefixes.begin(), m_prefixes.end(), prefix) == m_prefixes.end())
      m_prefixes.push_back(std::move(prefix));
  }
}

// Case-sensitive, and the first of several equal names wins. The store keeps ownership of the
// result.
const CActionTemplate* CCodeCompletion::FindTemplate(std::string_view name) const {
  for (const auto& t : m_templates)
    if (t->Name == name) return t.get();
  return nullptr;
}

const CActionTemplate* CCodeCompletion::FindListedTemplate(std::string_view name) const {
  for (const auto& t : m_templates)
    if (t->ListedInEditor && t->Name == name) return t.get();
  return nullptr;
}

// Ignores case. With Application.Exit and Application.Sleep stored, "appl" matches two full words
// and so none uniquely; the second pass over the prefixes then yields "Application".
std::string CCodeCompletion::UniqueCompletion(std::string_view word) const {
  if (word.empty()) return {};
  const std::string upper = Upper(word);
  std::string found = OnlyMatch(m_allWords, upper);
  if (found.empty()) found = OnlyMatch(m_prefixes, upper);
  return found;
}

std::vector<std::string> CCodeCompletion::MemberList(std::string_view word) const {
  std::vector<std::string> members;
  if (!word.empty() && word.back() == '.') word.remove_suffix(1);
  if (word.empty()) return members;
  for (const auto& t : m_templates) {
    const std::string& name = t->Name;
    // The length test comes first: it rules out names with nothing after the dot and keeps the
    // index of the dot in range. Without the dot test, "App" would also accept "Application.Exit".
    if (!t->ListedInEditor || name.size() <= word.size() + 1 || name.compare(0, word.size(), word) ||
        name[word.size()] != '.')
      continue;
    std::string rest = name.substr(word.size() + 1);
    // Inserting at the upper bound keeps the list sorted by byte value as it grows; equal names
    // stay side by side.
    members.insert(std::upper_bound(members.begin(), members.end(), rest), std::move(rest));
  }
  return members;
}

std::vector<SCompletionEntry> CCodeCompletion::AllEntries() const {
  std::vector<SCompletionEntry> entries;
  entries.reserve(m_templates.size() + m_constants.size() + m_globals.size());
  for (const auto& t : m_templates)
    if (t->ListedInEditor) entries.push_back({t->Name, kImageAction});
  for (const CCompletionItem& c : m_constants) entries.push_back({c.Name, kImageConstant});
  for (const CCompletionItem& g : m_globals) entries.push_back({g.Name, kImageGlobalVariable});
  return entries;
}

// An action that is not found gives an empty hint, whereas an unknown constant or global gives the
// word itself. A global whose text is "Count=5" shows "5".
std::string CCodeCompletion::EntryHint(std::string_view word, int image,
                                       std::string_view object) const {
  std::string hint;
  if (image == kImageAction) {
    std::string name(word);
    if (!object.empty()) name = std::string(object) + "." + name;
    if (const CActionTemplate* t = FindListedTemplate(name)) hint = t->GetPrototype();
  } else {
    // Matched by name: a text that merely begins with it may be another item's ("MB_OKCANCEL").
    const auto& items = image == kImageConstant ? m_constants : m_globals;
    hint = std::string(word);
    for (const CCompletionItem& item : items) {
      if (item.Name != word) continue;
      if (image == kImageConstant)
        hint = item.Text;
      else if (item.Text.size() > word.size() && item.Text.compare(0, word.size(), word) == 0 &&
               item.Text[word.size()] == '=')
        hint = item.Text.substr(word.size() + 1);
      break;
    }
  }
  return TruncateHint(std::move(hint));
}

// ---- Positions ------------------------------------------------------------------------------

bool IsIdentifierChar(unsigned char c) { return IsNameChar(c) || c == '.'; }

// Allows one dot on each side of the column. In "a.b.c" column 5 gives "b.c", as the second dot to
// the left stops the scan, while column 3 gives all of "a.b.c". Leading digits and dots are then
// trimmed, possibly down to an empty range.
STextRange IdentifierAround(std::string_view line, std::size_t column) {
  column = std::min(column, line.size());
  size_t start = column, end = column;
  bool dot = false;
  while (start > 0 && IsIdentifierChar(static_cast<unsigned char>(line[start - 1]))) {
    if (line[start - 1] == '.') {
      if (dot) break;
      dot = true;
    }
    --start;
  }
  dot = false;
  while (end < line.size() && IsIdentifierChar(static_cast<unsigned char>(line[end]))) {
    if (line[end] == '.') {
      if (dot) break;
      dot = true;
    }
    ++end;
  }
  while (start < end && !IsWordStart(static_cast<unsigned char>(line[start]))) ++start;
  return {start, end};
}

STextRange IdentifierBefore(std::string_view line, std::size_t column) {
  // Cutting the line at the column leaves the scan to the right nothing to read, so the range ends
  // at the caret.
  const STextRange around = IdentifierAround(line.substr(0, std::min(column, line.size())), column);
  return around;
}

ScriptContext ContextAtEnd(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    size_t end = 0;
    ScriptContext kind;
    bool closed = false;
    if (!SkipNonCode(text, i, end, kind, &closed)) {
      ++i;
      continue;
    }
    // Only a token that reaches the end of the text decides. After a closed string the caret is
    // back in code; in an open string or a line comment it is still inside.
    if (end >= text.size()) return closed ? ScriptContext::Code : kind;
    i = end;
  }
  return ScriptContext::Code;
}

ScriptContext ContextFromLuaStyle(int style) {
  // The style numbers of Scintilla's Lua lexer (SCE_LUA_*).
  switch (style) {
    case 1:   // COMMENT
    case 2:   // COMMENTLINE
    case 3:   // COMMENTDOC
      return ScriptContext::Comment;
    case 6:   // STRING
    case 7:   // CHARACTER
    case 8:   // LITERALSTRING
    case 12:  // STRINGEOL
      return ScriptContext::String;
    default:
      return ScriptContext::Code;
  }
}

// Counts the commas outside nested brackets, from text that starts just after the call's "(". "a,
// f(b, c), " gives 2, since the comma inside f is at depth 1. A ")" at depth 0 ends the call
// itself and returns -1.
int ArgumentIndex(std::string_view text) {
  int index = 0, depth = 0;
  for (size_t i = 0; i < text.size();) {
    size_t end = 0;
    ScriptContext kind;
    if (SkipNonCode(text, i, end, kind)) {
      i = end;
      continue;
    }
    switch (text[i]) {
      case '(':
      case '{':
      case '[':
        ++depth;
        break;
      case ')':
        if (depth == 0) return -1;
        --depth;
        break;
      case '}':
      case ']':
        if (depth > 0) --depth;
        break;
      case ',':
        if (depth == 0) ++index;
        break;
      default:
        break;
    }
    ++i;
  }
  return index;
}

SOpenCall FindOpenCall(std::string_view text, std::size_t caret, const CCodeCompletion& words) {
  caret = std::min(caret, text.size());
  // Open brackets and blocks; an unclosed "(" never outlives the block it was opened in, so a
  // broken line does not capture every later caret.
  struct SOpen {
    char kind;  // '(', '{', '[' or 'b' for a block
    size_t nameStart, argsStart;
    std::string_view name;
  };
  std::vector<SOpen> open;
  auto dropToBlock = [&] {
    while (!open.empty() && open.back().kind != 'b') open.pop_back();
  };
  // Tokens are read from the whole text, not just up to the caret. A string around the caret
  // therefore moves i past it and ends the loop with the enclosing call still open.
  for (size_t i = 0; i < caret;) {
    size_t end = 0;
    ScriptContext kind;
    if (SkipNonCode(text, i, end, kind)) {
      i = end;
      continue;
    }
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (IsWordStart(c)) {
      size_t j = i;
      while (j < text.size() && IsNameChar(static_cast<unsigned char>(text[j]))) ++j;
      const std::string_view word = text.substr(i, j - i);
      // A keyword the caret stands inside does not count yet. "while" and "for" are left out
      // because their "do" opens the block; counting both would need two "end"s.
      if (j <= caret) {
        if (word == "function" || word == "do" || word == "if" || word == "repeat") {
          open.push_back({'b', 0, 0, {}});
        } else if (word == "end" || word == "until") {
          dropToBlock();
          if (!open.empty()) open.pop_back();
        } else if (word == "local" || word == "return" || word == "then" || word == "else" ||
                   word == "elseif") {
          dropToBlock();
        }
      }
      i = j;
      continue;
    }
    switch (c) {
      case '(': {
        size_t start = 0;
        const std::string_view name = NameBefore(text, i, start);
        open.push_back({'(', start, i + 1, name});
        break;
      }
      case '{':
      case '[':
        open.push_back({static_cast<char>(c), 0, i + 1, {}});
        break;
      case ')':
      case '}':
      case ']': {
        const char want = c == ')' ? '(' : c == '}' ? '{' : '[';
        // A stray closer is ignored rather than closing a block.
        auto it = std::find_if(open.rbegin(), open.rend(),
                               [&](const SOpen& o) { return o.kind == want || o.kind == 'b'; });
        // Erases the matching opener and everything opened after it, so in "f(a[1)" the unclosed
        // "[" goes along with the "(".
        if (it != open.rend() && it->kind == want) open.erase(std::next(it).base(), open.end());
        break;
      }
      default:
        if (IsDigit(c)) {
          // A number is skipped whole so that letters in it, as in 0xFF, are not read as a word.
          i = std::min(LuaNumberEnd(text, i), caret);
          continue;
        }
        break;
    }
    ++i;
  }
  // Searches from the innermost bracket outwards, passing tables, indexes and calls that are not
  // listed actions, so an outer action can still be found. A block ends the search: inside the
  // body of a function passed to Foo, Foo is not reported, but after its "end" it is again.
  for (auto it = open.rbegin(); it != open.rend(); ++it) {
    if (it->kind == 'b') break;
    if (it->kind != '(' || it->name.empty()) continue;
    if (words.FindListedTemplate(it->name))
      return {std::string(it->name), it->nameStart, it->argsStart};
  }
  return {};
}
