#pragma once
// Whole-file text reading and writing with a size cap, and a text kept as a list of lines.
#include <cstdint>
#include <string>
#include <vector>

// Whole-file reads stop at this size; exactly this size is still read.
inline constexpr uint64_t kMaxTextFileSize = 10485760;

// 0: the whole file is in `text`; 1: the file does not exist; 2: it cannot be opened or read;
// 3: it is larger than kMaxTextFileSize. On 1 to 3 `text` is untouched. Every byte is kept,
// zero bytes included.
int ReadTextFile(const std::string& path, std::string& text);

// Replaces the file with the text's bytes (foundation/SafeReplace.h: written beside, flushed,
// renamed over it; a link's target is written, the mode kept, a read-only file refused). 0 on
// success, 1 when the file cannot be written: the old file is then intact and reason (when
// given) receives the system's reason.
[[nodiscard]] int WriteTextFile(const std::string& path, const std::string& text,
                                std::string* reason = nullptr);

// A text file held as one text and as its lines (split at carriage return and line feed).
class CTextLinesFile {
 public:
  CTextLinesFile();
  virtual ~CTextLinesFile() = default;

  // ReadTextFile's code; on failure the text becomes empty.
  int Load(const std::string& path);
  // Writes to path, or to the path last loaded when path is empty.
  [[nodiscard]] int Save(const std::string& path = std::string());

  // An empty text leaves one empty line, as a new object has.
  void SetText(const std::string& text);
  std::string GetText() const { return m_strText; }
  bool IsEmpty() const { return m_strText.empty(); }
  const std::string& GetPath() const { return m_strPath; }

  int GetLineCount() const { return static_cast<int>(m_lines.size()); }
  std::string GetLine(int index) const;
  // First line from `first` on that contains `searched`; -1 when none or `first` is out of
  // range. Without matchCase letters compare upper-cased.
  int FindLine(const std::string& searched, int first, bool matchCase) const;
  // index -1 appends; 0..count-1 inserts before that line. 1 for a bad index, else 0.
  int InsertLine(const std::string& text, int index);
  // 1 for a bad index, else 0.
  int RemoveLine(int index);

 private:
  void SetFromLines(const std::vector<std::string>& lines);

  std::string m_strPath;
  std::string m_strText;
  std::vector<std::string> m_lines;
};
