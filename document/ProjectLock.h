#pragma once
// One designer per project: a lock file beside the open project file ("<file>.kwlock") says who
// has it open (user, host, process id, time). It is made when a project opens, removed when it
// closes, and taken over when the designer that made it is gone (same host, process no longer
// running). Nothing of it is ever exported, published or counted as the author's.
#include <string>

inline constexpr const char* kProjectLockSuffix = ".kwlock";
// The blank-separated file-name pattern of lock files, for copies and archives.
inline constexpr const char* kProjectLockPattern = "*.kwlock";

struct SProjectLockOwner {
  std::string user;
  std::string host;
  int pid = 0;
  std::string time;  // local time the project was opened, "YYYY-MM-DD HH:MM"

  // This process on this host.
  bool IsThisProcess() const;
  // Made on this host by a process that no longer runs.
  bool IsStale() const;
  // "alice on studio (process 4711), since 2024-05-01 10:20"
  std::string Describe() const;
  static SProjectLockOwner Current();
};

class CProjectLock {
 public:
  CProjectLock() = default;
  ~CProjectLock() { Release(); }
  CProjectLock(const CProjectLock&) = delete;
  CProjectLock& operator=(const CProjectLock&) = delete;

  static std::string LockPathFor(const std::string& projectFile);
  // The owner of the lock beside the project file; false when there is none (or it is
  // unreadable: a lock nobody can read locks nothing).
  static bool ReadOwner(const std::string& projectFile, SProjectLockOwner& owner);

  // Removes a lock that a designer which no longer runs left; true when one went.
  static bool RemoveStale(const std::string& projectFile);

  // Makes this process the owner (replacing any lock there). False when the lock file cannot
  // be written, e.g. in a read-only folder; the project then simply opens unlocked.
  [[nodiscard]] bool Acquire(const std::string& projectFile);
  // Removes the lock when it is still this process's (an "open anyway" elsewhere took it).
  void Release();
  bool IsHeld() const { return !m_strProjectFile.empty(); }

 private:
  std::string m_strProjectFile;
};
