#pragma once
// The rules of the publish wizard's pages without a window: page navigation, the executable
// and output-folder checks, the project-size warnings, the write-speed list and choice, and
// the default output locations.
#include <string>
#include <utility>
#include <vector>

// Dialog numbers of the wizard's pages; the page index is the position in this list.
enum PublishPageId {
  kPageStart = 131,
  kPageCd = 132,
  kPageFolder = 137,
  kPageIso = 138,
  kPageCompressedExe = 1327,
  kPageDuplication = 1349,
  kPageProgress = 1315,
  kPageFinished = 1317,
};
inline constexpr int kPublishPages[] = {kPageStart, kPageCd,          kPageFolder,   kPageIso,
                                        kPageCompressedExe, kPageDuplication, kPageProgress,
                                        kPageFinished};
int PublishPageIndex(int pageId);

// The choice page's Next for a choice (0 disc, 1 folder, 2 compressed executable, 3 ISO,
// 4 duplication): the page to show, or -1 to stay. writableDrives is asked only for the disc.
struct SStartChoice {
  int choice = -1;
  bool writerReady = true;
  int writableDrives = 0;
};
int NextPageForChoice(const SStartChoice& c);
// The choice page's description of a choice; empty for one it leaves unchanged.
std::string ChoiceDescription(int choice);

// "" when the name passes; else the message. withBackslash: the folder, disc and ISO pages
// also refuse a backslash.
std::string CheckExecutableName(const std::string& name, bool autorunEnabled, bool withBackslash);

// The output-folder checks, on a native (or stored) folder. An existing folder with content
// asks first (folder page only): askNotEmpty is then set and message holds the question.
struct SFolderCheck {
  bool ok = false;
  bool askNotEmpty = false;
  std::string message;
};
SFolderCheck CheckOutputFolder(const std::string& folder, bool folderPage);

// The project-size message for a disc ("" for none).
std::string ProjectSizeWarning(double megabytes, bool dvd);

// The write-speed dialog's entries ("40x" and its multiple) for the highest speed and the 1x
// speed in KB/s; only "Default" (0) when no speed is known.
std::vector<std::pair<std::string, int>> WriteSpeedList(long highest, long oneX);
// The speed the preference CDWriteSpeed asks for: -2 the highest, -1 the dialog (returns -1),
// w a multiple of the 1x speed when the drive reaches it, else the highest.
long ChooseWriteSpeed(int preference, long highest, long oneX);

// Default output locations when a setting is empty (native form; projectFile may be empty).
std::string DefaultOutputFolder(const std::string& documents, const std::string& projectFile);
std::string DefaultIsoImage(const std::string& documents, const std::string& projectFile);
std::string DefaultCompressedExe(const std::string& documents, const std::string& projectFile);
