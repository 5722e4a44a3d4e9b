// A ".reg" file of the Windows registry editor, imported as script lines. Whatever the file
// holds, each line the import appends must be one well-formed statement: a value that could
// close its string literal or start a new line would put the file's text into the script.
#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>

#include "scripting/RegistryImport.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

// A double-quoted script string with its escapes, at `at`; moves past it.
bool SkipQuoted(std::string_view s, size_t& at) {
  if (at >= s.size() || s[at] != '"') return false;
  for (++at; at < s.size(); ++at) {
    const char c = s[at];
    if (c == '\\') {
      ++at;
    } else if (c == '"') {
      ++at;
      return true;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      return false;
    }
  }
  return false;
}

bool IsWord(std::string_view s, size_t& at) {
  const size_t from = at;
  while (at < s.size() && (std::isalnum(static_cast<unsigned char>(s[at])) || s[at] == '_')) ++at;
  return at > from;
}

// "\r\nRegistry.SetValue(ROOT,"key","name","value",TYPE);" or the import's "--" comment line.
bool IsOneStatement(std::string_view line) {
  if (line.substr(0, 2) != "\r\n") return false;
  line.remove_prefix(2);
  if (line.find_first_of("\r\n") != std::string_view::npos) return false;
  if (line.substr(0, 2) == "--") return true;
  constexpr std::string_view kCall = "Registry.SetValue(";
  if (line.substr(0, kCall.size()) != kCall) return false;
  size_t at = kCall.size();
  if (!IsWord(line, at)) return false;
  for (int i = 0; i < 3; ++i) {
    if (at >= line.size() || line[at++] != ',' || !SkipQuoted(line, at)) return false;
  }
  if (at >= line.size() || line[at++] != ',' || !IsWord(line, at)) return false;
  return line.substr(at) == ");";
}

int FuzzReg(const uint8_t* data, size_t size) {
  CRegFileImporter importer;
  importer.m_append = [](const std::string& line) {
    if (!IsOneStatement(line)) std::abort();
  };
  // Most inputs are refused; only a crash or a broken statement is a finding.
  (void)importer.Import(kwfuzz::WriteTemp("fuzz.reg", data, size));
  return 0;
}

}  // namespace

KW_FUZZ_TARGET(reg, FuzzReg)
