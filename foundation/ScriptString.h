#pragma once
// Texts placed inside quoted strings of generated Lua scripts.
#include <string>
#include <string_view>

// A text made safe for use between quotes (single or double) in a Lua script: backslashes and
// both quotes are escaped, line breaks become \r and \n, tab, bell and backspace \t, \a and \b,
// and every other control character its three-digit decimal escape.
std::string EscapeScriptString(std::string_view text);
// The script editor's name for the same escaping; one implementation serves both.
inline std::string EscapeLuaString(std::string_view text) { return EscapeScriptString(text); }
// A text placed after "--" in a generated line comment: line breaks become blanks, so that
// nothing of it leaves the comment.
std::string ScriptCommentText(std::string_view text);
// The inverse of EscapeScriptString.
std::string UnescapeScriptString(std::string_view text);
