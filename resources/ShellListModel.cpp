/*
 * Formats column texts, compares rows, checks names and paths, converts file lists to and from
 * clipboard text, and keeps the rows of one folder. A listing starts with Clear, grows through
 * Append batches and gets its order from SortAfterFill; later header clicks go through
 * ColumnClick. Both sorts use ShellCompareRows, and Text calls the size and time formatters. The
 * optional parent row is never stored: Record shifts row numbers past it. CShellTypeAhead works on
 * a list of names, so its result is a model row only when that list comes from Names.
 */
#include "resources/ShellListModel.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "foundation/StringUtil.h"

std::string ShellSizeText(uint64_t bytes) {
  if (bytes == 0) return "0 KB";
  if (bytes < 1024) return "1 KB";
  // Whole kilobytes are cut, not rounded: 2047 bytes give "1 KB".
  std::string digits = std::to_string(bytes / 1024);
  std::string out;
  const int n = int(digits.size());
  for (int i = 0; i < n; ++i) {
    // A comma goes in wherever a multiple of three digits is still to come. For 1048576 bytes the
    // digits are "1024": at i = 1 three remain, giving "1,024 KB".
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += digits[size_t(i)];
  }
  return out + " KB";
}

std::string ShellTimeText(std::time_t time) {
  if (time == 0) return {};
  std::tm local{};
  if (!localtime_r(&time, &local)) return {};
  char buf[64];
  if (std::strftime(buf, sizeof buf, "%m/%d/%Y %I:%M %p", &local) == 0) return {};
  return buf;
}

namespace {

// Runs of slashes count as one and a trailing slash adds nothing, so "//data/base/" gives "data"
// and "base", and "/" gives an empty list. "." and ".." stay ordinary components.
std::vector<std::string> Components(const std::string& path) {
  std::vector<std::string> parts;
  size_t i = 0;
  while (i < path.size()) {
    while (i < path.size() && path[i] == '/') ++i;
    const size_t end = path.find('/', i);
    const size_t stop = end == std::string::npos ? path.size() : end;
    if (stop > i) parts.push_back(path.substr(i, stop - i));
    i = stop;
  }
  return parts;
}

}  // namespace

bool ShellCanGoUp(const std::string& start, const std::string& current) {
  if (current.empty()) return false;
  if (start.empty()) return true;
  const auto s = Components(start);
  const auto c = Components(current);
  // Only a folder strictly inside the start folder has somewhere to go.
  if (c.size() <= s.size()) return false;
  // The size test above must come first: equal reads s.size() elements of c and would run past a
  // shorter list.
  return std::equal(s.begin(), s.end(), c.begin());
}

// Rebuilds the path from all components but the last, so "/data/base/" gives "/data". "/data"
// leaves nothing to join and becomes "/", which stays distinct from the empty result for "/"
// itself.
std::string ShellParentFolder(const std::string& path) {
  const auto parts = Components(path);
  if (parts.empty()) return {};
  std::string parent;
  for (size_t i = 0; i + 1 < parts.size(); ++i) parent += "/" + parts[i];
  return parent.empty() ? "/" : parent;
}

bool ShellNameMatches(const std::string& name, const std::vector<std::string>& patterns) {
  for (const auto& p : patterns)
    if (WildcardMatchString(name, p)) return true;
  return false;
}

int ShellCompareRows(const CShellListRecord* a, const CShellListRecord* b, int column,
                     bool ascending) {
  // Returning before the direction is applied keeps a null row first in descending order too.
  if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
  int r = 0;
  if (a->m_bDrive != b->m_bDrive) {
    r = a->m_bDrive ? -1 : 1;
  } else if (a->m_bFolder != b->m_bFolder) {
    r = a->m_bFolder ? -1 : 1;
  } else {
    switch (column) {
      // Names compare byte by byte, so "Zoo" comes before "apple"; drives go by mount point
      // instead of the shown name.
      case 0: r = a->m_bDrive ? a->m_strPath.compare(b->m_strPath) : a->m_strName.compare(b->m_strName); break;
      case 1: r = a->m_nSize == b->m_nSize ? 0 : (a->m_nSize > b->m_nSize ? 1 : -1); break;
      case 2: r = strcasecmp(a->m_strTypeName.c_str(), b->m_strTypeName.c_str()); break;
      case 3: r = a->m_tModified == b->m_tModified ? 0 : (a->m_tModified > b->m_tModified ? 1 : -1); break;
      default: break;
    }
    // Equal keys keep a stable order by name.
    if (r == 0 && column != 0) r = a->m_strName.compare(b->m_strName);
  }
  // The comparisons may return any magnitude; reducing to -1, 0 or 1 makes the negation below
  // unable to overflow.
  r = r < 0 ? -1 : (r > 0 ? 1 : 0);
  return ascending ? r : -r;
}

// Numbering starts at 2 and continues until exists returns false, so a callback that never does so
// keeps the loop running.
std::string ShellNewFolderName(const std::function<bool(const std::string& name)>& exists) {
  std::string name = "New Folder";
  for (int n = 2; exists(name); ++n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "New Folder (%d)", n);
    name = buf;
  }
  return name;
}

// newPath is written only when the result is Rename. The folder part keeps its slash:
// "/data/a.txt" with the text "b.txt" gives "/data/" + "b.txt".
RenameCheck ShellRenameTarget(const std::string& oldPath, const std::string& text,
                              std::string* newPath) {
  if (text.empty()) return RenameCheck::Cancelled;
  if (text.find('/') != std::string::npos || text.find('\\') != std::string::npos ||
      text == "." || text == "..")
    return RenameCheck::BadName;
  const size_t slash = oldPath.rfind('/');
  if (slash == std::string::npos) return RenameCheck::Unchanged;
  const std::string target = oldPath.substr(0, slash + 1) + text;
  if (target == oldPath) return RenameCheck::Unchanged;
  if (newPath) *newPath = target;
  return RenameCheck::Rename;
}

// ---- clipboard forms ----

std::string FileUri(const std::string& path) {
  static const char* hex = "0123456789ABCDEF";
  std::string uri = "file://";
  // The unsigned type keeps the shift below from yielding a negative index for UTF-8 bytes: 0xC3
  // becomes "%C3". A percent sign is not in the kept set, so it turns into "%25" and decodes back
  // correctly.
  for (unsigned char ch : path) {
    if (std::isalnum(ch) || std::strchr("/-._~!$&'()*+,;=:@", ch)) {
      uri += char(ch);
    } else {
      uri += '%';
      uri += hex[ch >> 4];
      uri += hex[ch & 15];
    }
  }
  return uri;
}

bool PathFromFileUri(const std::string& uri, std::string* path) {
  std::string rest;
  // Both offsets stop just before the path's first slash, so rest begins with it.
  if (uri.rfind("file:///", 0) == 0) rest = uri.substr(7);
  else if (uri.rfind("file://localhost/", 0) == 0) rest = uri.substr(16);
  else return false;
  std::string out;
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == '%') {
      // Two hex digits must follow the percent sign. Checking them here also keeps stoi from
      // throwing on text that is no number.
      if (i + 2 >= rest.size() || !std::isxdigit(static_cast<unsigned char>(rest[i + 1])) ||
          !std::isxdigit(static_cast<unsigned char>(rest[i + 2])))
        return false;
      const char byte = char(std::stoi(rest.substr(i + 1, 2), nullptr, 16));
      // A zero byte would cut the path short where the file system reads it.
      if (byte == 0) return false;
      out += byte;
      i += 2;
    } else {
      out += rest[i];
    }
  }
  if (out.empty() || out[0] != '/') return false;
  if (path) *path = out;
  return true;
}

std::string EncodeUriList(const std::vector<std::string>& paths) {
  std::string text;
  for (const auto& p : paths) text += FileUri(p) + "\r\n";
  return text;
}

namespace {
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t i = 0;
  // The test includes i == size, so text ending in a newline yields a last empty line, and empty
  // text yields one empty line. Callers skip these.
  while (i <= text.size()) {
    size_t end = text.find('\n', i);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(i, end - i);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    i = end + 1;
  }
  return lines;
}
}  // namespace

std::vector<std::string> DecodeUriList(const std::string& text) {
  std::vector<std::string> paths;
  for (const auto& line : Lines(text)) {
    // Lines starting with '#' are comments in the uri-list format. A line that fails to decode is
    // dropped without rejecting the rest.
    if (line.empty() || line[0] == '#') continue;
    std::string path;
    if (PathFromFileUri(line, &path)) paths.push_back(path);
  }
  return paths;
}

std::string EncodeCopiedFiles(bool cut, const std::vector<std::string>& paths) {
  std::string text = cut ? "cut" : "copy";
  for (const auto& p : paths) text += "\n" + FileUri(p);
  return text;
}

// On false neither output is touched. A valid first line with no usable URI still returns true,
// with an empty list.
bool DecodeCopiedFiles(const std::string& text, bool* cut, std::vector<std::string>* paths) {
  const auto lines = Lines(text);
  if (lines.empty() || (lines[0] != "cut" && lines[0] != "copy")) return false;
  std::vector<std::string> found;
  for (size_t i = 1; i < lines.size(); ++i) {
    std::string path;
    if (!lines[i].empty() && PathFromFileUri(lines[i], &path)) found.push_back(path);
  }
  if (cut) *cut = lines[0] == "cut";
  if (paths) *paths = std::move(found);
  return true;
}

// ---- type-ahead ----

void CShellTypeAhead::KeyReleased(std::time_t now) {
  // The gap is measured between consecutive releases: after one at 100, a release at 101 keeps the
  // text and one at 102 clears it.
  if (now - m_tLastKey >= 2) m_strText.clear();
  m_tLastKey = now;
}

// Repeating one key steps through its matches; a different key extends the text. With "..",
// "Alpha", "Apple", "Beta" and no selection, A gives row 1 and a second A, with row 1 selected,
// gives row 2. A third wraps to row 1. B then tries "AB*", finds nothing, and falls back to "B*",
// row 3.
int CShellTypeAhead::Search(char c, const std::vector<std::string>& names, int firstSelected) {
  const int count = int(names.size());
  const auto firstMatch = [&names, count](const std::string& pattern, int from) {
    for (int i = std::max(0, from); i < count; ++i)
      if (WildcardMatchString(names[size_t(i)], pattern)) return i;
    return -1;
  };
  const auto startsWith = [c](const std::string& name) {
    // Only the name is raised to upper case, so a lowercase c would never match here.
    return !name.empty() && std::toupper(static_cast<unsigned char>(name[0])) == c;
  };
  const bool sameKey =
      m_strText.empty() || std::all_of(m_strText.begin(), m_strText.end(),
                                       [c](char t) { return t == c; });
  if (sameKey) {
    m_strText += c;
    const int next = firstSelected < 0 ? 0 : firstSelected + 1;
    if (next < count && startsWith(names[size_t(next)])) return next;
    const int found = firstMatch(std::string(1, c) + "*", 0);
    if (found >= 0) m_strText = std::string(1, c);
    return found;
  }
  // The longer text is searched from the top, so the selection may stay where it is or move up.
  const int longer = firstMatch(m_strText + c + "*", 0);
  if (longer >= 0) {
    m_strText += c;
    return longer;
  }
  int found = firstMatch(std::string(1, c) + "*", firstSelected + 1);
  if (found < 0) found = firstMatch(std::string(1, c) + "*", 0);
  if (found >= 0) m_strText = std::string(1, c);
  else m_strText.clear();
  return found;
}

// ---- model ----

CShellListRecord* CShellListModel::Record(int row) const {
  if (m_bParentRow) --row;
  if (row < 0 || row >= int(m_records.size())) return nullptr;
  return m_records[size_t(row)].get();
}

std::string CShellListModel::Text(int row, int column) const {
  // Record returns null both for the parent row and for a row out of range; without this check the
  // latter would show "..".
  if (row < 0 || row >= RowCount()) return {};
  const CShellListRecord* r = Record(row);
  if (!r) return column == 0 ? ".." : std::string();
  switch (column) {
    case 0: return r->m_strName;
    case 1: return r->m_bFolder ? std::string() : ShellSizeText(r->m_nSize);
    case 2: return r->m_strTypeName;
    case 3: return ShellTimeText(r->m_tModified);
    default: return {};
  }
}

// Compares addresses only and never reads through the pointer, so a record already removed simply
// gives -1.
int CShellListModel::RowOf(const CShellListRecord* record) const {
  for (size_t i = 0; i < m_records.size(); ++i)
    if (m_records[i].get() == record) return int(i) + (m_bParentRow ? 1 : 0);
  return -1;
}

// Destroys the records, so pointers obtained from Record become invalid. The sort column and
// directions survive for the next fill.
void CShellListModel::Clear(bool parentRow) {
  m_records.clear();
  m_bParentRow = parentRow;
  m_nFolders = 0;
}

// Relies on the folders standing first, which holds from Clear until a sort. With A (folder) and x
// listed, a batch of y and folder B first becomes A x y, then B is inserted at index 1: A B x y.
void CShellListModel::Append(std::vector<std::unique_ptr<CShellListRecord>> records) {
  // Folders go after the folders listed so far, in one move per batch.
  std::vector<std::unique_ptr<CShellListRecord>> folders;
  for (auto& r : records) {
    if (r->m_bFolder) folders.push_back(std::move(r));
    else m_records.push_back(std::move(r));
  }
  if (!folders.empty()) {
    // Taken only after the files are appended, since push_back can invalidate iterators.
    const auto at = m_records.begin() + m_nFolders;
    m_nFolders += int(folders.size());
    m_records.insert(at, std::make_move_iterator(folders.begin()),
                     std::make_move_iterator(folders.end()));
  }
}

// Rows are turned into record pointers before anything is erased, because each removal shifts the
// rows after it. Duplicates do no harm, and the parent row and rows out of range are skipped.
void CShellListModel::Remove(const std::vector<int>& rows) {
  std::vector<const CShellListRecord*> gone;
  for (int row : rows)
    if (const CShellListRecord* r = Record(row)) gone.push_back(r);
  std::erase_if(m_records, [&gone](const auto& r) {
    return std::find(gone.begin(), gone.end(), r.get()) != gone.end();
  });
  m_nFolders = int(std::count_if(m_records.begin(), m_records.end(),
                                 [](const auto& r) { return r->m_bFolder; }));
}

// Reorders the owning pointers, not the records: a record pointer stays valid while its row number
// may change.
void CShellListModel::Sort(int column, bool ascending) {
  std::stable_sort(m_records.begin(), m_records.end(), [column, ascending](const auto& a, const auto& b) {
    return ShellCompareRows(a.get(), b.get(), column, ascending) < 0;
  });
}

void CShellListModel::ColumnClick(int column) {
  // 15 is the length of m_bSortAscending, so this keeps the index inside the array.
  if (column < 0 || column >= 15) return;
  m_nSortColumn = column;
  Sort(column, m_bSortAscending[column]);
  m_bSortAscending[column] = !m_bSortAscending[column];
}

void CShellListModel::SortAfterFill(bool detailsView) {
  if (detailsView) {
    // The direction stored is the next click's; the last click used the other one.
    Sort(m_nSortColumn, !m_bSortAscending[m_nSortColumn]);
  } else {
    m_nSortColumn = 0;
    Sort(0, true);
  }
}

// Case matters here, unlike in the type-ahead search. The parent row takes part as "..", and an
// empty prefix matches the first row looked at.
int CShellListModel::Find(const std::string& prefix, bool exact, int from) const {
  for (int row = std::max(0, from); row < RowCount(); ++row) {
    const std::string name = Text(row, 0);
    if (exact ? name == prefix : name.rfind(prefix, 0) == 0) return row;
  }
  return -1;
}

// Includes the parent row, so an index in the result equals the row number.
std::vector<std::string> CShellListModel::Names() const {
  std::vector<std::string> names;
  names.reserve(size_t(RowCount()));
  for (int row = 0; row < RowCount(); ++row) names.push_back(Text(row, 0));
  return names;
}
