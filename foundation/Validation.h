#pragma once
// Checks of texts typed into dialog fields (plain strings, numbers that may be built from
// variables, variable names between tags) and numeric comparison of dotted version texts.
#include <string>

class wxWindow;

class CInputValidator {
 public:
  enum Kind { kString = 0, kNumber = 1, kVariableName = 2 };

  CInputValidator() = default;
  virtual ~CInputValidator() = default;

  // All fields back to their defaults.
  void Reset();

  void SetVariableTag(const std::string& tag) { m_strVariableTag = tag; }
  void SetValue(const std::string& value) { m_strValue = value; }
  void SetKind(int kind) { m_nKind = kind; }
  // Numbers may be built from digits and variables; strings skip the minimum-length and
  // forbidden-character checks.
  void SetAllowVariables(bool allow) { m_bAllowVariables = allow; }
  void SetInvalidChars(const std::string& chars) { m_strInvalidChars = chars; }
  void SetAllowEmpty(bool allow) { m_bAllowEmpty = allow; }
  // The edit control (a wxTextEntry window) that gets the focus, with its text selected, after
  // a failure. It stays the caller's.
  void SetFocusControl(wxWindow* control) { m_pFocusControl = control; }
  void SetFieldName(const std::string& name) { m_strFieldName = name; }
  // Minimum/maximum length for strings, value for numbers.
  void SetMinimum(int minimum) {
    m_bHasMinimum = true;
    m_nMinimum = minimum;
  }
  void SetMaximum(int maximum) {
    m_bHasMaximum = true;
    m_nMaximum = maximum;
  }

  const std::string& GetErrorText() const { return m_strErrorText; }

  // True when the value passes. On failure shows the message and refocuses the focus control.
  bool Validate();
  // The check alone: true when the value passes, else false with the error text set.
  bool Check();

 protected:
  // Shows the failure message: an exclamation box with no owner window. Tests replace it.
  virtual void ShowFailureMessage(const std::string& caption, const std::string& text);

 private:
  bool CheckString(const std::string& value);
  bool CheckNumber(const std::string& value);
  bool CheckVariableName(const std::string& text);
  bool Fail(std::string text);

  std::string m_strVariableTag = "%";
  std::string m_strValue;
  int m_nKind = kString;
  bool m_bAllowVariables = true;
  bool m_bHasMinimum = false;
  int m_nMinimum = 0;
  bool m_bHasMaximum = false;
  int m_nMaximum = 0;
  std::string m_strInvalidChars;
  bool m_bAllowEmpty = true;
  wxWindow* m_pFocusControl = nullptr;
  std::string m_strFieldName;
  std::string m_strErrorText;
};

// 1 when the first version is greater, -1 when smaller, 0 when equal. Versions are dotted
// numbers with an optional leading "v"; parts that are not numbers and missing parts count as 0.
int CompareVersionStrings(const std::string& first, const std::string& second);
