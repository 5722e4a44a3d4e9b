#pragma once
// Text handed to the Windows runtime engine ("_proj.dat", "_detect.dat", "autorun.inf") is in
// the runtime's code page, not UTF-8. The code page is the setting "RuntimeCodePage" (section
// "Settings"), default 1252.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kwbuild {

inline constexpr int kDefaultRuntimeCodePage = 1252;
int GetRuntimeCodePage();

// Converts UTF-8 text (text that is not valid UTF-8 is taken as already in the code page) into
// a Windows code page. Characters the code page cannot hold become '?' and are counted.
class CRuntimeTextConverter {
 public:
  explicit CRuntimeTextConverter(int codePage = GetRuntimeCodePage());
  ~CRuntimeTextConverter();
  CRuntimeTextConverter(const CRuntimeTextConverter&) = delete;
  CRuntimeTextConverter& operator=(const CRuntimeTextConverter&) = delete;

  int GetCodePage() const { return m_codePage; }
  // False when the system knows no converter for the code page (every text then passes as is).
  bool IsAvailable() const { return m_cd != reinterpret_cast<void*>(-1); }
  // lost: set when at least one character could not be held.
  std::string Convert(std::string_view utf8, bool& lost) const;

 private:
  int m_codePage;
  void* m_cd;
};

}  // namespace kwbuild
