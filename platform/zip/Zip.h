#pragma once
// Zip archives over libzip. Password-protected members always use traditional PKWARE
// encryption, the one every reader of our archives (the runtime engine, unzip -P) understands.
// Writes are transactional: nothing reaches the archive until Commit succeeds, and a
// cancelled or failed commit leaves the previous archive (or no file) behind.
// Reading takes archives as the other readers (unzip, 7z, python) take them: members with data
// descriptors, and WinZip AES members, whose AE-2 form has no CRC and is checked by its
// authentication code instead.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct zip;
struct zip_file;

namespace platform::zip {

// Result codes; the values are the ones the zip jobs' callers interpret.
enum Result : int {
  kOk = 0,
  kNotAnArchive = 2,      // damaged: not a zip file
  kInconsistent = 3,      // damaged: directory or headers do not agree
  kDamagedData = 8,       // damaged: member data does not inflate or fails its CRC
  kNoMatch = 11,          // no member matched the names asked for
  kNothingToDo = 12,      // no file matched the items to add
  kCreateFailed = 15,     // the archive (or a file extracted from it) could not be created
  kNotFoundOrLocked = 18, // the archive or a source file is missing or cannot be opened
  kIoError = 19,          // read, write or seek failed (disk full, hardware)
  kCancelled = 48,        // a progress callback asked to stop
  kBadPassword = 81,      // password missing or wrong for an encrypted member
  kUnsafeMember = 82,     // a member path leaves the destination, is absolute or is a link
  kTooLarge = 83,         // a member does not fit the buffer or exceeds the size cap
  kBadArgument = 84,      // a path, name or password that cannot be used
  kUnsupportedMethod = 85,      // a member's compression method is not one this reader has
  kUnsupportedEncryption = 86,  // a member's encryption method is not one this reader has
  kOther = 99,
};

// Maps a libzip error code (ZIP_ER_*) to a Result.
int MapLibzipError(int zipError, bool writing);
// The errno behind this thread's last failed commit or extraction (ENOSPC for a full disk);
// 0 when the failure was not the system's.
int LastSystemError();
// What a Result means, in a sentence for the user ("" for kOk).
std::string ResultText(int result);
// An error text of a Writer or Reader as it ends a message: libzip's words ("Not a zip
// archive") get their full stop; "" stays "".
std::string ErrorSentence(const std::string& errorText);

// Called with a fraction 0..1 of the whole operation; return true to cancel.
using OverallProgress = std::function<bool(double fraction)>;
// Called with the member being processed and its own fraction 0..1; return true to cancel.
using ItemProgress = std::function<bool(const std::string& member, double fraction)>;

struct Entry {
  uint64_t index = 0;
  std::string name;        // as stored, '/' separated
  uint64_t size = 0;       // uncompressed
  uint64_t compressedSize = 0;
  uint32_t crc = 0;
  std::time_t modified = 0;
  bool isFolder = false;   // name ends with '/'
  bool isLink = false;     // Unix symbolic link
  bool encrypted = false;
};

class Writer {
 public:
  Writer();
  ~Writer();  // discards whatever was not committed
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // Opens the archive for adding, creating it when it does not exist. kOk or a Result.
  [[nodiscard]] int Open(const std::string& path);
  // Queues a file from disk under memberName ('/' separated). A member of that name is
  // replaced. level 0 stores; 1..9 deflate. An empty password means no encryption.
  [[nodiscard]] int AddFile(const std::string& memberName, const std::string& sourcePath, int level,
                            const std::string& password);
  // Queues a copy of a memory block.
  [[nodiscard]] int AddBuffer(const std::string& memberName, const void* data, size_t size,
                              int level, const std::string& password);
  [[nodiscard]] int AddFolder(const std::string& memberName);

  void SetOverallProgress(OverallProgress cb) { m_overall = std::move(cb); }
  void SetItemProgress(ItemProgress cb) { m_item = std::move(cb); }

  // Writes the archive. On any failure or cancel the archive on disk is left as it was.
  [[nodiscard]] int Commit();
  void Discard();
  bool IsOpen() const { return m_za != nullptr; }
  // libzip's own words for the last failure of Open or Commit ("Write error: No space left on
  // device"), and the system's error number behind it (0 when there was none).
  const std::string& GetErrorText() const { return m_errorText; }
  int GetSystemError() const { return m_systemError; }

  // Used by the file sources; not for callers.
  bool ReportItem(const std::string& member, double fraction);
  void NoteCancel() { m_cancelled = true; }

 private:
  int Fail(int code);
  int FailFromArchive();

  ::zip* m_za = nullptr;
  OverallProgress m_overall;
  ItemProgress m_item;
  bool m_cancelled = false;
  bool m_created = false;
  std::string m_path;
  std::string m_errorText;
  int m_systemError = 0;
};

class Reader {
 public:
  Reader();
  ~Reader();
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  [[nodiscard]] int Open(const std::string& path);
  void Close();
  const std::vector<Entry>& Entries() const { return m_entries; }
  // libzip's own words for the last failed Open ("Not a zip archive"), or why the zip support
  // could not be loaded; "" after an Open that succeeded.
  const std::string& GetErrorText() const { return m_errorText; }

  // Reads a whole member into buf; fails with kTooLarge when it does not fit in capacity.
  int ReadToBuffer(uint64_t index, void* buf, size_t capacity, size_t& got,
                   const std::string& password);
  // Writes a member to destPath through a temporary file beside it that is renamed over the
  // target only when the member was read completely and its CRC matched.
  [[nodiscard]] int ExtractToFile(uint64_t index, const std::string& destPath,
                                  const std::string& password, const ItemProgress& progress);

 private:
  [[nodiscard]] int OpenMember(uint64_t index, const std::string& password, ::zip_file** out);
  // For a WinZip AES member: its key strength (1..3) when it is of the AE-2 form, else 0.
  int Ae2Strength(uint64_t index) const;
  // Checks an AE-2 member's password and authentication code over its encrypted data.
  int CheckAe2Member(uint64_t index, int strength, const std::string& password,
                     const ItemProgress& progress);
  // One read of a member's data; an AE-2 member's end, where libzip compares the CRC it does
  // not have, reads as the end.
  int ReadMemberChunk(::zip_file* zf, bool pkware, bool ae2, void* buf, size_t len,
                      size_t& got);
  bool IsTraditionallyEncrypted(uint64_t index) const;

  ::zip* m_za = nullptr;
  std::vector<Entry> m_entries;
  std::string m_errorText;
};

}  // namespace platform::zip
