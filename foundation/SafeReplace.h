#pragma once
// The one way a file or a folder on disk is replaced, so that an author's old copy is never lost
// to a new one that did not arrive whole. The new one is written beside the target under a
// temporary name that carries the process id (TemporaryPathFor), flushed to the disk and
// only then renamed over the target; a folder is built beside, swapped in and the old one
// deleted afterwards. On any failure the old one stays exactly as it was and the partial new
// one is removed.
//
// What a replace keeps: a symbolic link stays a link and its final target is written; a file
// keeps its mode (a new file gets 0666 less the umask); a read-only file is never made
// writable: the replace fails with kReadOnlyReason. A file with other hard links, or one whose
// owner the new file could not be given, is written in place once a whole backup copy of it
// lies beside it ("<stem>.kwbak<pid>", removed after), so its names and owner stay.
// Every failure carries the system's reason
// as one sentence for the user (ReasonForError).
#include <functional>
#include <string>
#include <string_view>

namespace safereplace {

struct Result {
  int error = 0;       // the errno of the failure; 0 on success
  std::string reason;  // one sentence for the user ("The disk is full."); empty on success

  bool ok() const { return error == 0; }
  explicit operator bool() const { return ok(); }
  // A failure with ReasonForError(error) (EIO when error is 0).
  static Result Failure(int error);
  static Result Failure(int error, std::string reason);
};

// The reason for an errno: "The disk is full." for ENOSPC, EDQUOT and EFBIG, otherwise the
// system's own text as a sentence ("Permission denied.", "Read-only file system.").
std::string ReasonForError(int error);

// The reason a replace of a read-only file gives (with EACCES).
inline constexpr const char* kReadOnlyReason = "The file is read-only.";

// True when the file exists and must not be replaced: none of its write permission bits is
// set (the author marked it read-only, which even the superuser respects here, as the
// read-only attribute elsewhere), or this process may not write it.
bool IsReadOnlyFile(const std::string& path);

// The path a replace writes for `path`: the final target of a chain of links (relative links
// resolved from the folder that holds them), else the path itself. Native paths.
std::string ResolveTarget(const std::string& path);

// The temporary of this process beside a target, "<stem>.kwtmp<pid>": the stem is the target's
// name, or for a long name its first bytes and a hash of it, so that the temporary fits
// wherever the target does (platform/shell/TemporaryNames.h, which every writer names its
// temporaries by).
std::string TemporaryPathFor(const std::string& target);
// Whether a file name is one of the designer's temporaries ("*.kwtmp<digits>", or
// "*.kwold<digits>" of a folder moved aside, either maybe followed by "." or "-" and more);
// pid receives the process id it carries.
bool IsTemporaryName(std::string_view name, int* pid = nullptr);
// The blank-separated file-name patterns of the temporaries, for copies and archives that
// must leave them out; the last two are what ISO images and self-extractors were written
// under before their temporaries carried a process id.
inline constexpr const char* kTemporaryPatterns = "*.kwtmp* *.kwold* *.kwiso-* .kwsfx-*";

// Replaces the file at path with data.
[[nodiscard]] Result WriteFile(const std::string& path, std::string_view data);
// WriteFile for a file that means nothing after a crash (a lock): as whole, but returning
// without waiting for the disk.
[[nodiscard]] Result WriteUnflushedFile(const std::string& path, std::string_view data);
// Replaces the file at path with the file that write creates at tempPath (it may create it as
// it likes, libzip does); write's failure is the result. A successful write is flushed before
// the rename.
[[nodiscard]] Result ReplaceFile(const std::string& path,
                                 const std::function<Result(const std::string& tempPath)>& write);
// The same for a file a program makes as its own output (a build's engine copy, data archive,
// autorun.inf): what lies at the name is replaced, never written through. A link there is
// replaced by the new file and the file it leads to is left as it was; a read-only file is
// replaced too; the new file gets 0666 less the umask.
[[nodiscard]] Result WriteOutputFile(const std::string& path, std::string_view data);
[[nodiscard]] Result ReplaceOutputFile(
    const std::string& path, const std::function<Result(const std::string& tempPath)>& write);

// Replaces (or creates) the folder at path with the folder that fill builds at newFolder (it
// exists, empty, when fill runs; missing parent folders are made). Every file of the new folder is flushed before the swap; the
// old folder is deleted after it.
[[nodiscard]] Result ReplaceFolder(
    const std::string& path, const std::function<Result(const std::string& newFolder)>& fill);

// Removes the temporaries in folder (not below it) whose process no longer runs on this
// machine; returns how many went. Every writer calls it for the folder it writes into.
int RemoveStaleTemporaries(const std::string& folder);

// Test seam: the hook runs before each step on the path the step works on and returns an errno
// to make the step fail with (0 lets it run; EINVAL at the Swap of an existing folder stands
// for a file system that cannot exchange two names). Null removes it.
enum class Step { Create, Write, Sync, Rename, Swap };
using FaultHook = std::function<int(Step step, const std::string& path)>;
void SetFaultHookForTests(FaultHook hook);
// The hook's answer for a step of a writer that replaces its output its own way (0 without a
// hook), so that tests stop it at the same points.
[[nodiscard]] int StepFault(Step step, const std::string& path);

}  // namespace safereplace
