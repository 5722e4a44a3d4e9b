/*
 * Converts text to and from its form inside quoted Lua strings, byte by byte, with no state
 * between calls. The two switches mirror each other, so an escape added to one needs its
 * counterpart in the other.
 */
#include "foundation/ScriptString.h"

#include <cstdio>

std::string EscapeScriptString(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\'': out += "\\'"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case 7: out += "\\a"; break;
      case 8: out += "\\b"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char buf[8];
          // Lua reads up to three digits after the backslash, so the padding matters: byte 1
          // followed by the character 2 becomes \0012, while \12 would read back as byte 12.
          std::snprintf(buf, sizeof buf, "\\%03u", static_cast<unsigned>(c));
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out;
}

std::string ScriptCommentText(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c == '\r' || c == '\n') c = ' ';
  return out;
}

std::string UnescapeScriptString(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept.
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char n = text[++i];
    switch (n) {
      case '\\': out += '\\'; break;
      case '"': out += '"'; break;
      case '\'': out += '\''; break;
      case 'r': out += '\r'; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'a': out += '\a'; break;
      case 'b': out += '\b'; break;
      default:
        if (n >= '0' && n <= '9') {
          unsigned v = 0;
          size_t k = i;
          for (; k < text.size() && k < i + 3 && text[k] >= '0' && text[k] <= '9'; ++k)
            v = v * 10 + (text[k] - '0');
          // \65B gives A and goes on at B; \300 does not fit a byte, so it stays as written.
          if (v <= 255) {
            out += static_cast<char>(v);
            i = k - 1;
            break;
          }
        }
        out += '\\';
        out += n;
    }
  }
  return out;
}
