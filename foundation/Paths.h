#pragma once
// The one place where stored paths (Windows form, backslashes, case-insensitive names) meet
// the native file system. Foundation's file functions accept either separator and convert here.
#include <string>
#include <string_view>

// True for '\\' and '/': stored paths use the first, native ones the second.
inline bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

// Stored form -> native form: every backslash becomes '/'.
std::string StoredToNativePath(std::string_view stored);

// Native form -> stored form: every '/' becomes a backslash.
std::string NativeToStoredPath(std::string_view native);

// Stands in for the drive-letter checks of the original: a native absolute path ("/x"), a
// stored one rooted at a separator, or one that still carries a drive letter ("C:").
bool IsAbsolutePath(std::string_view path);

// An existing native path for `path`: the path itself when it exists, else the path whose
// components match it without regard to case (Windows names are case-insensitive). Empty when
// no such path exists; an ambiguous component takes the first match in directory order.
std::string FindExistingPathNoCase(std::string_view path);

// Joins a relative stored or zip member path under `baseFolder` and checks that the result
// stays inside it: empty names, absolute paths, drive letters, ".." components and symbolic
// links that lead out of the folder (or would, once created) are refused. A component missing
// under its exact name takes the name a case-blind look-up finds, and that is what is checked.
// On success `out` holds the native path and the result is true; a refusal for a link out puts
// LinkOutOfFolderSentence into `linkRefusal` when given (else it is left empty).
bool ResolveConfinedPath(std::string_view baseFolder, std::string_view relative,
                         std::string& out, std::string* linkRefusal = nullptr);

// The sentences that refuse a link by its path relative to the folder: one that leads out of
// the folder, and one that leads nowhere. Every copy of a project tree says them alike.
std::string LinkOutOfFolderSentence(std::string_view link, std::string_view target);
std::string DanglingLinkSentence(std::string_view link, std::string_view target);

// The folder part of a path up to, not including, its last separator; empty when none.
std::string FolderOfPath(std::string_view path);

// The part after the last separator.
std::string NameOfPath(std::string_view path);

// Removes every trailing separator (a lone root "/" stays).
std::string RemoveTrailingSeparators(std::string_view path);
