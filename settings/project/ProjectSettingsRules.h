#pragma once
// The rules of the project's settings sheets that need no window: the values each page edits,
// how they come from the project and go back into it, the window presets and style rules, the
// version fields, the startup movie's enabling and file checks, the background-music list's
// buttons and row moves, and the dependency entries built from the detector modules.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "document/MissingTechManager.h"

class CDetectorModuleInfo;
class CDetectorModuleList;
class CEXEResourceInfo;
class CKivraProjectInfo;

// A whole number typed into a field: true with the value when the text is one and lies in
// [minimum, maximum]; leading and trailing blanks are allowed.
bool ParseFieldInt(const std::string& text, int minimum, int maximum, int& value);
// The message shown for a field outside its range.
std::string FieldRangeMessage(int minimum, int maximum);

// ---- Window page ----

struct SWindowPreset {
  const char* text;
  int width, height;
};
constexpr int kCustomWindowPreset = 12;
// The thirteen entries of the size list; the last one, "Custom", has no size.
extern const std::array<SWindowPreset, 13> kWindowPresets;
// The first preset of exactly this size, else kCustomWindowPreset.
int MatchWindowPreset(int width, int height);

constexpr int kMinWindowSide = 10;
constexpr int kMaxWindowSide = 3000;

struct SProjectWindowValues {
  std::string title;
  int width = 0, height = 0;
  int resizable = 0, movable = 1, alwaysOnTop = 0;
  int windowStyle = -1;  // 0 standard ... 4 custom mask
  uint32_t fillColor = 0;
  std::string maskImage;
  int fitMask = 0;
  int customIcon = 0;
  std::string iconFile;
  int taskbar = -1;
  bool operator==(const SProjectWindowValues&) const = default;
};
SProjectWindowValues WindowValuesOf(const CKivraProjectInfo& info);
// Stores the values in their order; true when the designer's window mask has to be rebuilt.
bool StoreWindowValues(const SProjectWindowValues& values, CKivraProjectInfo& info);

// Which controls a window style leaves enabled.
struct SWindowStyleEnabling {
  bool mask = false, fillColour = false, resizable = false;
};
SWindowStyleEnabling WindowStyleEnabling(int style);
// A style change: the resizable option is kept aside while a style without it is chosen and
// comes back with style 0 or 1. previousStyle is the style before the change.
void ApplyWindowStyle(int previousStyle, SProjectWindowValues& values, int& keptResizable);

// ---- Version and advanced pages ----

constexpr int kMaxVersionPart = 65535;
constexpr size_t kMaxVersionText = 255;

struct SVersionValues {
  int replace = 0;
  std::array<int, 4> fileVer{}, productVer{};
  std::string company, productName, fileDescription, copyright, trademarks, privateBuild,
      specialBuild;
  bool operator==(const SVersionValues&) const = default;
};
SVersionValues VersionValuesOf(const CEXEResourceInfo& info);
// Leaves what the page does not edit (the comments, the icon) as it is.
void StoreVersionValues(const SVersionValues& values, CEXEResourceInfo& info);

struct SAdvancedValues {
  int memoryMethod = -1;  // 0 automatic, 1 maximum speed, 2 conserve memory
  int disableNTAudio = 0;
  bool operator==(const SAdvancedValues&) const = default;
};

// ---- Sound effects and startup movie pages ----

struct SSoundEffectValues {
  std::string clickSound, overSound;
  int effectsVolume = 0;
  bool operator==(const SSoundEffectValues&) const = default;
};

struct SIntroVideoValues {
  int play = 0;
  int movieType = -1;  // 0 video file, 1 Flash movie
  std::string movieFile;
  int windowMode = -1;  // 0 full screen, 1 size of the movie, 2 custom size
  int windowWidth = 0, windowHeight = 0;
  int movieSizeMode = -1;  // 0 50%, 1 100%, 2 200%, 3 fit to window, 4 custom size
  int movieWidth = 0, movieHeight = 0;
  int clickToSkip = 0;
  int titleBar = 0;
  std::string titleBarText;
  int border = 0;
  uint32_t backgroundColor = 0;
  bool operator==(const SIntroVideoValues&) const = default;
};
SIntroVideoValues IntroValuesOf(const CKivraProjectInfo& info);
void StoreIntroValues(const SIntroVideoValues& values, CKivraProjectInfo& info);

struct SIntroEnabling {
  bool all = false;  // everything but the play check box
  bool movieSize = false, titleText = false, windowSize = false, border = false;
};
// The enabling of the values; a title bar always comes with a border, so it ticks the border.
SIntroEnabling ApplyIntroRules(SIntroVideoValues& values);
// Why the page cannot be left: "" when it can. fullPath is the movie file's full path.
std::string CheckIntroMovie(const SIntroVideoValues& values, const std::string& fullPath);

// ---- Background music page ----

struct SMusicButtons {
  bool add = true, remove = false, play = false, stop = false, up = false, down = false;
};
// selected: the selected rows in ascending order.
SMusicButtons MusicButtonsFor(int rowCount, const std::vector<int>& selected);
// "%.2f sec" of the length, "Unknown" for 0.
std::string MusicLengthText(uint32_t milliseconds);

// A row of the list: the track and its length text.
struct SMusicRow {
  std::string track, length;
  bool operator==(const SMusicRow&) const = default;
};
// The rows after the selected rows (ascending) were dragged onto dropRow (-1: the end); the new
// indices of the moved rows go to movedTo.
std::vector<SMusicRow> DragMoveRows(const std::vector<SMusicRow>& rows,
                                    const std::vector<int>& selected, int dropRow,
                                    std::vector<int>* movedTo = nullptr);

// ---- Dependencies page ----

// One detector module on the page with the project's values for it.
struct SDependencyEntry {
  const CDetectorModuleInfo* module = nullptr;
  CMissingTechnologyItem item;
  bool ticked = false;
};

class CDependencyEntries {
 public:
  // One entry per module, in the sorted order of their texts; a module the project requires
  // takes the project's values and is ticked, the others take the module's defaults.
  void Fill(const CDetectorModuleList& modules, const CMissingTechnologyList& required);
  // "%s (%s+)" of the display name and the minimum version.
  static std::string EntryText(const CMissingTechnologyItem& item);

  const std::vector<SDependencyEntry>& Entries() const { return m_entries; }
  SDependencyEntry& Entry(int index) { return m_entries[size_t(index)]; }
  int Count() const { return int(m_entries.size()); }
  // After the display name or minimum version changed: the entry keeps its place unless it is
  // the last one, which is placed again by its text. The entry's index afterwards.
  int Refresh(int index);
  // The project's list: the ticked entries top to bottom, then the required technologies whose
  // module is not installed, as they were.
  void WriteBack(CMissingTechnologyList& required) const;

 private:
  int SortedPosition(const std::string& text) const;

  std::vector<SDependencyEntry> m_entries;
  std::vector<CMissingTechnologyItem> m_kept;
};
