#pragma once
// Holds a flag set while a scope runs, such as "a command is changing the text": a nested scope
// on the same flag leaves it to the outermost one, which clears it on leaving.
//
//   const CScopedFlag inCommand(m_bInCommand);
//   return DoCommand(id);
class CScopedFlag {
 public:
  explicit CScopedFlag(bool& flag) : m_flag(flag), m_bOutermost(!flag) { flag = true; }
  ~CScopedFlag() {
    if (m_bOutermost) m_flag = false;
  }
  CScopedFlag(const CScopedFlag&) = delete;
  CScopedFlag& operator=(const CScopedFlag&) = delete;

 private:
  bool& m_flag;
  const bool m_bOutermost;
};
