#pragma once
// The rules of the shell list that need no window: one row record per listed item, the texts
// of its columns, the order of the rows, moving up under a start folder, the name patterns,
// the type-ahead search, new-folder names, rename targets and the desktop's clipboard forms of
// a file list. CShellListCtrl is a thin view over CShellListModel, which its UI thread owns.
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// One listed item. The parent row ("..") has no record.
struct CShellListRecord {
  std::string m_strPath;      // full path; for a drive its mount point
  std::string m_strName;      // the name shown in column 0
  std::string m_strTypeName;  // the desktop's description of the type
  std::string m_strIconKey;   // the theme icon names, '\n'-separated, most specific first
  uint64_t m_nSize = 0;       // bytes (files only)
  std::time_t m_tModified = 0;  // 0 when not read
  bool m_bFolder = false;
  bool m_bDrive = false;      // a mounted file system in the Computer root
  bool m_bCanRename = false;
};

// Size column text: "0 KB", "1 KB" up to 1023 bytes, else whole kilobytes with commas.
std::string ShellSizeText(uint64_t bytes);
// Modified column text, local time "%m/%d/%Y %I:%M %p"; empty for 0.
std::string ShellTimeText(std::time_t time);

// Whether a list showing current may move up when it may not go above start (empty: no
// limit). Paths compare by whole components, so /data/base is not inside /data/b. The
// Computer root (empty current) has nothing above it.
bool ShellCanGoUp(const std::string& start, const std::string& current);
// The folder above path ("/" for a top folder); empty (the Computer root) for "/".
std::string ShellParentFolder(const std::string& path);

// Whether a file name matches one of the patterns ("*" matches every name; letters compare
// without regard to case).
bool ShellNameMatches(const std::string& name, const std::vector<std::string>& patterns);

// Row order for a sort column (0 name, 1 size, 2 type, 3 modified): negative when a comes
// first. The parent row (null) is first in every direction; drives come before, folders
// before files; with ascending false everything but the parent row is reversed.
int ShellCompareRows(const CShellListRecord* a, const CShellListRecord* b, int column,
                     bool ascending);

// "New Folder", else "New Folder (2)", "(3)"... the first that exists() says is free.
std::string ShellNewFolderName(const std::function<bool(const std::string& name)>& exists);

enum class RenameCheck { Rename, Unchanged, Cancelled, BadName };
// The path a row at oldPath gets when the author types text: beside it in the same folder.
// A name holding a separator, or "." or "..", is refused; the same name changes nothing (the
// file system tells letter case apart, so a case-only change is a rename).
RenameCheck ShellRenameTarget(const std::string& oldPath, const std::string& text,
                              std::string* newPath);

// File lists in the desktop's clipboard and drag formats: "text/uri-list" and, for cut and
// copy in file managers, "x-special/gnome-copied-files" ("cut" or "copy", then one URI per
// line). Decoding keeps only local absolute paths.
std::string FileUri(const std::string& path);
bool PathFromFileUri(const std::string& uri, std::string* path);
std::string EncodeUriList(const std::vector<std::string>& paths);
std::vector<std::string> DecodeUriList(const std::string& text);
std::string EncodeCopiedFiles(bool cut, const std::vector<std::string>& paths);
// False when the text is not such a list; cut tells a cut from a copy.
bool DecodeCopiedFiles(const std::string& text, bool* cut, std::vector<std::string>* paths);

// The incremental search of typed letters and digits. Names are the texts of column 0 by row
// (the parent row's ".." included); a result of -1 leaves the selection alone.
class CShellTypeAhead {
 public:
  // A key released at now (whole seconds): two seconds after the last one the search starts
  // afresh.
  void KeyReleased(std::time_t now);
  // The row to select for the key character c (a capital letter or a digit) when the first
  // selected row is firstSelected (-1 none).
  int Search(char c, const std::vector<std::string>& names, int firstSelected);
  void Clear() { m_strText.clear(); }
  const std::string& Text() const { return m_strText; }

 private:
  std::string m_strText;
  std::time_t m_tLastKey = 0;
};

// The rows of one folder: the parent row (optional) and the records, in the order shown.
class CShellListModel {
 public:
  static constexpr int kColumns = 4;

  int RowCount() const { return int(m_records.size()) + (m_bParentRow ? 1 : 0); }
  bool HasParentRow() const { return m_bParentRow; }
  // Null for the parent row and rows out of range.
  CShellListRecord* Record(int row) const;
  std::string Text(int row, int column) const;
  // The row of a record; -1 when it is not listed.
  int RowOf(const CShellListRecord* record) const;

  // Drops every row.
  void Clear(bool parentRow);
  // Adds records of a fill: folders after the folders listed so far, files at the end.
  void Append(std::vector<std::unique_ptr<CShellListRecord>> records);
  void Remove(const std::vector<int>& rows);

  // A header click on column: sorts it in its stored direction, then flips that direction,
  // so that the first click sorts descending.
  void ColumnClick(int column);
  // The sort at the end of a fill: in the details view the order of the last header click,
  // in every other view by name ascending.
  void SortAfterFill(bool detailsView);
  int SortColumn() const { return m_nSortColumn; }

  // First row from `from` on whose name starts with prefix (exact: is equal); -1 none.
  int Find(const std::string& prefix, bool exact, int from = 0) const;
  std::vector<std::string> Names() const;

 private:
  void Sort(int column, bool ascending);

  std::vector<std::unique_ptr<CShellListRecord>> m_records;
  bool m_bParentRow = false;
  int m_nFolders = 0;  // leading folders while a fill appends
  int m_nSortColumn = 0;
  bool m_bSortAscending[15] = {};
};
