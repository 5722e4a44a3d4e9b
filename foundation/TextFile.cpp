/*
 * Reads and replaces whole files under a size cap, and edits a text by line number. CTextLinesFile
 * keeps the text and its lines side by side, and SetText is where both are set together.
 * Insertions and removals therefore build a new text and pass it through SetText instead of
 * changing the line list in place. Loading and saving go through the two free functions, whose
 * codes are handed on to the caller.
 */
#include "foundation/TextFile.h"

#include <cstdio>

#include <sys/stat.h>

#include "foundation/Paths.h"
#include "foundation/SafeReplace.h"
#include "foundation/StringUtil.h"
#include "platform/file/ReadFile.h"

int ReadTextFile(const std::string& path, std::string& text) {
  const std::string native = StoredToNativePath(path);
  struct stat st;
  if (::stat(native.c_str(), &st) != 0) return 1;
  // Tested before opening, so an oversized file gives 3 even when it could not be opened.
  if (uint64_t(st.st_size) > kMaxTextFileSize) return 3;
  FILE* fp = platform::OpenRegularFileStream(native);  // never waits on a FIFO
  if (!fp) return 2;
  std::string result;
  result.reserve(size_t(st.st_size));
  char block[8192];
  int rc = 0;
  for (;;) {
    size_t n = std::fread(block, 1, sizeof block, fp);
    result.append(block, n);
    // The cap holds for what is read, not only for the size seen before: the file may grow.
    if (result.size() > kMaxTextFileSize) {
      rc = 3;
      break;
    }
    // A short block means end of file or a read error; only ferror tells them apart.
    if (n < sizeof block) {
      if (std::ferror(fp)) rc = 2;
      break;
    }
  }
  std::fclose(fp);
  if (rc == 0) text = std::move(result);
  return rc;
}

int WriteTextFile(const std::string& path, const std::string& text, std::string* reason) {
  const safereplace::Result result = safereplace::WriteFile(StoredToNativePath(path), text);
  if (!result && reason) *reason = result.reason;
  return result ? 0 : 1;
}

CTextLinesFile::CTextLinesFile() : m_lines(1) {}

int CTextLinesFile::Load(const std::string& path) {
  std::string text;
  int rc = ReadTextFile(path, text);
  // A failed load keeps the former path, although SetText below empties the text.
  if (rc == 0) m_strPath = path;
  SetText(text);
  return rc;
}

int CTextLinesFile::Save(const std::string& path) {
  return WriteTextFile(path.empty() ? m_strPath : path, m_strText);
}

void CTextLinesFile::SetText(const std::string& text) {
  m_strText = text;
  m_lines.clear();
  size_t start = 0;
  // The piece after the last separator is stored too, so "a\r\n" gives "a" and an empty line, and
  // the list never stays empty. A lone "\n" remains inside its line.
  for (;;) {
    size_t pos = text.find("\r\n", start);
    if (pos == std::string::npos) {
      m_lines.push_back(text.substr(start));
      break;
    }
    m_lines.push_back(text.substr(start, pos - start));
    start = pos + 2;
  }
}

std::string CTextLinesFile::GetLine(int index) const {
  if (index < 0 || index >= GetLineCount()) return {};
  return m_lines[size_t(index)];
}

int CTextLinesFile::FindLine(const std::string& searched, int first, bool matchCase) const {
  if (first < 0 || first >= GetLineCount()) return -1;
  const std::string needle = matchCase ? searched : AsciiUpper(searched);
  for (int i = first; i < GetLineCount(); ++i) {
    const std::string& line = m_lines[size_t(i)];
    if ((matchCase ? line : AsciiUpper(line)).find(needle) != std::string::npos) return i;
  }
  return -1;
}

void CTextLinesFile::SetFromLines(const std::vector<std::string>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) text += "\r\n";
    text += lines[i];
  }
  SetText(text);
}

int CTextLinesFile::InsertLine(const std::string& text, int index) {
  if (index == -1) {
    // In an empty text the new line takes the place of the single empty one.
    SetText(m_strText.empty() ? text : m_strText + "\r\n" + text);
    return 0;
  }
  if (index < 0 || index >= GetLineCount()) return 1;
  std::vector<std::string> lines = m_lines;
  lines.insert(lines.begin() + index, text);
  // Joining and splitting again means an inserted text that contains "\r\n" counts as several
  // lines afterwards.
  SetFromLines(lines);
  return 0;
}

int CTextLinesFile::RemoveLine(int index) {
  if (index < 0 || index >= GetLineCount()) return 1;
  std::vector<std::string> lines = m_lines;
  lines.erase(lines.begin() + index);
  SetFromLines(lines);
  return 0;
}
