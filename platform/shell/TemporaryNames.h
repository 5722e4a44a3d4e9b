#pragma once
// The names of the designer's temporaries, for every writer: a temporary lies in the folder of
// the file or folder it is to become (a rename onto the target then never crosses a disk) and
// carries this process's id after a mark, "<stem><mark><pid>", so that a later run can tell the
// leftovers of a killed process from the work of one that still runs and remove them. The stem
// is the target's name when that is short, else its first bytes and a hash of the whole name:
// the temporary always fits where its target does, whatever the length of the target's name.
//
// Inline, as the modules (disc, zip) link no library of the program.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace platform::temporary {

// A file or folder being written ("<stem>.kwtmp<pid>"), and an old folder moved aside while
// its successor takes its place ("<stem>.kwold<pid>").
inline constexpr std::string_view kTempMark = ".kwtmp";
inline constexpr std::string_view kAsideMark = ".kwold";
// A target name up to this long is the stem as it is; a longer one is cut to kCutStem bytes
// (at a character's start) and followed by "~" and 16 hex digits of its hash. A temporary's
// name is then at most 64 + 6 + 10 bytes long.
inline constexpr std::size_t kWholeStem = 64;
inline constexpr std::size_t kCutStem = 40;

// The stem of a temporary for a target name.
inline std::string StemFor(std::string_view name) {
  if (name.size() <= kWholeStem) return std::string(name);
  std::size_t cut = kCutStem;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a: stable from run to run
  for (unsigned char c : name) hash = (hash ^ c) * 1099511628211ull;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return std::string(name.substr(0, cut)) + "~" + hex;
}

// The temporary of this process beside target (a native path; trailing slashes are ignored).
inline std::string PathBeside(std::string_view target, std::string_view mark = kTempMark) {
  while (target.size() > 1 && target.back() == '/') target.remove_suffix(1);
  const std::size_t slash = target.rfind('/');
  const std::string_view folder =
      slash == std::string_view::npos ? std::string_view() : target.substr(0, slash + 1);
  const std::string_view name = slash == std::string_view::npos ? target : target.substr(slash + 1);
  return std::string(folder) + StemFor(name) + std::string(mark) + std::to_string(::getpid());
}

// Whether a file name is a temporary: "<stem>.kwtmp<pid>" or "<stem>.kwold<pid>", the stem not
// empty, optionally followed by "." or "-" and more (what a library adds to a temporary it is
// handed, libzip's ".XXXXXX"); pid receives the process id.
inline bool IsTemporaryName(std::string_view name, int* pid = nullptr) {
  for (std::string_view mark : {kTempMark, kAsideMark}) {
    for (std::size_t at = name.find(mark); at != std::string_view::npos;
         at = name.find(mark, at + 1)) {
      if (at == 0) continue;
      std::size_t end = at + mark.size();
      while (end < name.size() && name[end] >= '0' && name[end] <= '9') ++end;
      const std::size_t digits = end - at - mark.size();
      if (digits == 0 || digits > 9) continue;
      if (end < name.size() && name[end] != '.' && name[end] != '-') continue;
      if (pid) *pid = std::stoi(std::string(name.substr(at + mark.size(), digits)));
      return true;
    }
  }
  return false;
}

// Whether a process of that id runs on this machine (one of another user counts).
inline bool ProcessRuns(int pid) { return ::kill(pid_t(pid), 0) == 0 || errno == EPERM; }

// Removes the temporaries in folder (not below it) whose process no longer runs; returns how
// many went. What cannot be read or removed is left for a later run.
inline int RemoveStale(const std::string& folder) {
  namespace fs = std::filesystem;
  int removed = 0;
  std::error_code ec;
  for (fs::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    int pid = 0;
    if (!IsTemporaryName(it->path().filename().string(), &pid)) continue;
    if (pid <= 0 || pid == ::getpid() || ProcessRuns(pid)) continue;
    std::error_code gone;
    if (fs::remove_all(it->path(), gone) > 0 && !gone) ++removed;
  }
  return removed;
}

// RemoveStale for the folder that holds target (a native path).
inline int RemoveStaleBeside(std::string_view target) {
  while (target.size() > 1 && target.back() == '/') target.remove_suffix(1);
  const std::size_t slash = target.rfind('/');
  if (slash == std::string_view::npos) return RemoveStale(".");
  return RemoveStale(slash == 0 ? std::string("/") : std::string(target.substr(0, slash)));
}

}  // namespace platform::temporary
