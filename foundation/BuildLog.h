#pragma once
// The log of long operations (build, checks, imports): lines only ever appended, problems
// prefixed "Error:", "ERROR:" or "WARNING:". CLogEdit shows one in a dialog; CStringBuildLog
// keeps one in memory for runs without a window and for tests.
#include <cstdarg>
#include <string>
#include <string_view>

class CBuildLogSink {
 public:
  virtual ~CBuildLogSink() = default;

  // Starts a new line whenever the log is not empty (so a line after a text that ended in a
  // line break leaves an empty line), then adds the line.
  void AppendLine(std::string_view line);
  // printf-style; every "\n" of the result becomes "\r\n". A new line is started only when the
  // log is not empty and does not already end in "\n". Texts of any length are kept whole.
  void AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void AppendFormatV(const char* format, va_list args);

  virtual std::string GetText() const = 0;

 protected:
  virtual bool IsEmpty() const = 0;
  virtual bool EndsWithNewline() const = 0;
  // Adds text at the end and lets the user interface catch up.
  virtual void AppendRaw(std::string_view text) = 0;
};

class CStringBuildLog : public CBuildLogSink {
 public:
  std::string GetText() const override { return m_text; }
  void Clear() { m_text.clear(); }

 protected:
  bool IsEmpty() const override { return m_text.empty(); }
  bool EndsWithNewline() const override { return !m_text.empty() && m_text.back() == '\n'; }
  void AppendRaw(std::string_view text) override { m_text.append(text); }

 private:
  std::string m_text;
};

// vsnprintf into a string of whatever length the text needs.
std::string FormatLogTextV(const char* format, va_list args);
// Every "\n" not already preceded by "\r" becomes "\r\n".
std::string ToLogLineBreaks(std::string_view text);
