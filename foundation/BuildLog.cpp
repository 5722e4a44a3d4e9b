/*
 * Formats printf-style text and appends it to a log. AppendFormatV makes the text, converts its
 * line breaks, decides on a leading break and passes AppendRaw one finished string, while
 * AppendLine passes its text on unconverted.
 */
#include "foundation/BuildLog.h"

#include <cstdio>

std::string FormatLogTextV(const char* format, va_list args) {
  va_list copy;
  // The first vsnprintf uses up its va_list, so it gets the copy and args stays fresh for the
  // second pass, taken when the text needs 512 bytes or more.
  va_copy(copy, args);
  char small[512];
  const int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) return {};
  if (size_t(n) < sizeof small) return std::string(small, size_t(n));
  std::string out(size_t(n) + 1, '\0');
  std::vsnprintf(out.data(), out.size(), format, args);
  out.resize(size_t(n));
  return out;
}

std::string ToLogLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

void CBuildLogSink::AppendLine(std::string_view line) {
  std::string text;
  if (!IsEmpty()) text = "\r\n";
  text.append(line);
  AppendRaw(text);
}

void CBuildLogSink::AppendFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  AppendFormatV(format, args);
  va_end(args);
}

void CBuildLogSink::AppendFormatV(const char* format, va_list args) {
  std::string text = ToLogLineBreaks(FormatLogTextV(format, args));
  if (!IsEmpty() && !EndsWithNewline()) text.insert(0, "\r\n");
  AppendRaw(text);
}
