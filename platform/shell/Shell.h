#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The desktop's folders, names and document launching (XDG and GIO), and the facts about the
// running system that the error and support reports need.
namespace platform::shell {

enum class Folder {
  Home,
  Desktop,
  Documents,
  Pictures,
  Music,
  Videos,
  AppData,       // $XDG_DATA_HOME (roaming application data)
  LocalAppData,  // $XDG_CACHE_HOME's sibling for per-machine data: same as AppData here
  CommonAppData, // /usr/local/share
  Config,        // $XDG_CONFIG_HOME
  Fonts,         // the user's font folder
  Temp,
};

// The folder's path without a trailing slash; empty when it cannot be found.
std::string SpecialFolder(Folder folder);
// The name the desktop shows for a path (the last part, in displayable UTF-8); "/" for the root.
std::string DisplayName(const std::string& path);

// Result of asking the desktop to open a document.
enum class OpenStatus { Opened, NotFound, NoAccess, NoProgram, Refused, Failed };

// Runs a program from an argument vector (never through a shell) and returns its exit status,
// or -1 when it cannot be started. Tests replace it.
using Launcher = std::function<int(const std::vector<std::string>& argv)>;
void SetLauncher(Launcher launcher);  // empty restores the real one

// Opens a document with the program the desktop associates with it ("xdg-open" with the
// absolute path as its one argument). Executable files and desktop entries are refused, so that
// opening a document never runs a program.
[[nodiscard]] OpenStatus OpenDocument(const std::string& path);
// Opens a web address (http, https or mailto) in the user's browser.
[[nodiscard]] OpenStatus OpenUrl(const std::string& url);
// Why the desktop did not open `what` (a web page, a help page): one sentence for the author;
// empty when it opened.
std::string WhyNotOpened(OpenStatus status, const std::string& what);

// Opens the desktop's network connection settings: the first settings program found on PATH
// (the running desktop's own first: GNOME's and its relatives' network panel, KDE's network
// module, NetworkManager's connection editor), started from an argument vector without waiting
// for it. False when none is installed or none could be started.
bool OpenNetworkSettings();

struct SystemVersion {
  std::string prettyName;  // "Debian GNU/Linux 12 (bookworm)" from os-release, else the kernel
  std::string kernel;      // uname -s
  std::string release;     // uname -r
  std::string machine;     // uname -m
  int major = 0, minor = 0, build = 0;  // the kernel release's numbers
};
SystemVersion GetSystemVersion();

struct MemoryStatus {
  uint64_t physicalTotal = 0, physicalFree = 0;
  uint64_t pagingTotal = 0, pagingFree = 0;   // swap
  uint64_t virtualTotal = 0, virtualFree = 0; // commit limit and what is left of it
};
// Bytes; false when the system would not tell.
bool GetMemoryStatus(MemoryStatus& status);

// Clock speed of the first processor in MHz; 0 when unknown.
unsigned ProcessorMHz();
// The first IPv4 address of a network interface that is up and not the loopback; empty when
// there is none.
std::string FirstIpAddress();

struct Drive {
  std::string mountPoint;
  std::string fileSystem;
  int type = 3;  // 2 removable, 3 fixed, 4 remote, 5 CD-ROM, 6 RAM disk
  bool haveSize = false;
  uint64_t totalBytes = 0, freeBytes = 0;
};
// The mounted file systems a user stores files on (pseudo file systems left out).
std::vector<Drive> Drives();

}  // namespace platform::shell
