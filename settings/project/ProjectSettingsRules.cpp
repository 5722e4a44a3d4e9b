/*
 * Carries project settings between the stored project objects and plain value structs, and applies
 * the rules that tie those values together. The ValuesOf functions read a struct out of the
 * project and the Store functions write it back; the rule functions in between work on the struct,
 * so an edit reaches the project only when it is stored. Dependencies follow the same path through
 * a class: Fill builds the entries, Refresh re-places an edited one and WriteBack produces the new
 * list. Outside that class nothing is remembered between calls, so the caller holds values such as
 * the kept resizable option.
 */
#include "settings/project/ProjectSettingsRules.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "builder/MissingTech.h"
#include "document/KivraProjectInfo.h"
#include "foundation/FlashMovieInfo.h"
#include "foundation/Paths.h"
#include "foundation/StringUtil.h"

// The blanks are cut off first so that the parse has to end exactly at the terminator: " 12 "
// gives 12, while "1 2", "12px" and a blank field fail. On failure value keeps what it held.
bool ParseFieldInt(const std::string& text, int minimum, int maximum, int& value) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return false;
  const size_t last = text.find_last_not_of(" \t");
  const std::string digits = text.substr(first, last - first + 1);
  char* end = nullptr;
  // strtoll reports overflow through errno and does not clear it on success, so a leftover error
  // would make a good number fail.
  errno = 0;
  const long long parsed = std::strtoll(digits.c_str(), &end, 10);
  if (errno != 0 || end == digits.c_str() || *end != '\0') return false;
  // The range is checked before narrowing to int: 4294967306 is refused here instead of wrapping
  // to 10.
  if (parsed < minimum || parsed > maximum) return false;
  value = int(parsed);
  return true;
}

std::string FieldRangeMessage(int minimum, int maximum) {
  return "Please enter an integer between " + std::to_string(minimum) + " and " +
         std::to_string(maximum) + ".";
}

// ---- Window page ----

const std::array<SWindowPreset, 13> kWindowPresets = {{
    {"Tiny", 320, 200},
    {"Tiny (with Menu Bar)", 320, 180},
    {"Small", 480, 300},
    {"Small (with Menu Bar)", 480, 280},
    {"Medium", 630, 425},
    {"Medium (with Menu Bar)", 630, 405},
    {"Large", 790, 545},
    {"Large (with Menu Bar)", 790, 525},
    {"Extra Large", 1014, 713},
    {"Extra Large (with Menu Bar)", 1014, 693},
    {"Huge", 1270, 969},
    {"Huge (with Menu Bar)", 1270, 949},
    {"Custom", 0, 0},
}};

int MatchWindowPreset(int width, int height) {
  // The loop stops before the "Custom" entry, whose 0 x 0 is no real size. For example 630 x 405
  // gives 5, and 631 x 405 falls through to 12.
  for (int i = 0; i < kCustomWindowPreset; ++i)
    if (kWindowPresets[size_t(i)].width == width && kWindowPresets[size_t(i)].height == height)
      return i;
  return kCustomWindowPreset;
}

SProjectWindowValues WindowValuesOf(const CKivraProjectInfo& info) {
  SProjectWindowValues v;
  v.title = info.WindowTitle;
  v.width = info.Width;
  v.height = info.Height;
  // Non-zero becomes 1, so two reads of the same project compare equal and the value suits a check
  // box.
  v.resizable = info.Resizable ? 1 : 0;
  v.movable = info.Movable;
  v.alwaysOnTop = info.AlwaysOnTop;
  v.windowStyle = info.WindowStyle;
  v.fillColor = info.FillColor;
  v.maskImage = info.TransparentImage;
  v.fitMask = info.FitTrans;
  v.customIcon = info.UseCustomIcon;
  v.iconFile = info.IconFile;
  v.taskbar = info.TaskbarVisibility;
  return v;
}

// The mask depends on the style, the window size, the image and the fit option, so a change to one
// of these under style 4 asks for a rebuild. Leaving style 4 does not.
bool StoreWindowValues(const SProjectWindowValues& v, CKivraProjectInfo& info) {
  info.WindowTitle = v.title;
  constexpr int kMaskStyle = 4;
  // Compared with the old size and style, so this has to run before the assignments below;
  // afterwards both sides would be equal and the change would go unnoticed.
  bool reload = (v.windowStyle == kMaskStyle && (v.height != info.Height || v.width != info.Width)) ||
                (info.WindowStyle != kMaskStyle && v.windowStyle == kMaskStyle);
  info.Height = v.height;
  info.Width = v.width;
  info.WindowStyle = v.windowStyle;
  info.FillColor = v.fillColor;
  // The image and the fit option still hold their old values here; they are overwritten only after
  // this test.
  if (v.windowStyle == kMaskStyle &&
      (v.maskImage != info.TransparentImage || v.fitMask != info.FitTrans))
    reload = true;
  info.TransparentImage = v.maskImage;
  info.FitTrans = v.fitMask;
  info.Movable = v.movable;
  info.AlwaysOnTop = v.alwaysOnTop;
  info.Resizable = uint32_t(v.resizable);
  info.UseCustomIcon = v.customIcon;
  info.TaskbarVisibility = v.taskbar;
  info.IconFile = v.iconFile;
  return reload;
}

SWindowStyleEnabling WindowStyleEnabling(int style) {
  SWindowStyleEnabling e;
  e.mask = style == 4;
  e.fillColour = style == 3;
  e.resizable = style == 0 || style == 1;
  return e;
}

// Example: style 0 with resizable 1 changes to 3, so 1 is kept and resizable becomes 0. Going on
// from 3 to 4 leaves the kept 1 alone, because style 3 has no choice of its own to save. Changing
// to 1 then brings resizable back to 1.
void ApplyWindowStyle(int previousStyle, SProjectWindowValues& values, int& keptResizable) {
  if (previousStyle == 0 || previousStyle == 1) keptResizable = values.resizable;
  if (values.windowStyle == 0 || values.windowStyle == 1)
    values.resizable = keptResizable;
  else
    values.resizable = 0;
}

// ---- Version page ----

SVersionValues VersionValuesOf(const CEXEResourceInfo& info) {
  SVersionValues v;
  v.replace = info.ReplaceVersionInfo ? 1 : 0;
  // The copy runs for the length of the source, so the destination needs at least as many parts;
  // the struct holds four.
  std::copy(info.FileVer.begin(), info.FileVer.end(), v.fileVer.begin());
  std::copy(info.ProductVer.begin(), info.ProductVer.end(), v.productVer.begin());
  v.company = info.Company;
  v.productName = info.ProductName;
  v.fileDescription = info.FileDescription;
  v.copyright = info.LegalCopyright;
  v.trademarks = info.LegalTrademarks;
  v.privateBuild = info.PrivateBuild;
  v.specialBuild = info.SpecialBuild;
  return v;
}

void StoreVersionValues(const SVersionValues& v, CEXEResourceInfo& info) {
  info.ReplaceVersionInfo = uint32_t(v.replace);
  std::copy(v.fileVer.begin(), v.fileVer.end(), info.FileVer.begin());
  std::copy(v.productVer.begin(), v.productVer.end(), info.ProductVer.begin());
  info.ProductName = v.productName;
  info.Company = v.company;
  info.FileDescription = v.fileDescription;
  info.LegalCopyright = v.copyright;
  info.LegalTrademarks = v.trademarks;
  info.PrivateBuild = v.privateBuild;
  info.SpecialBuild = v.specialBuild;
}

// ---- Startup movie page ----

SIntroVideoValues IntroValuesOf(const CKivraProjectInfo& info) {
  const CIntroVideoSettings& s = info.IntroVideo;
  SIntroVideoValues v;
  v.clickToSkip = s.AllowClickToSkip;
  v.movieWidth = s.MediaWidth;
  v.movieHeight = s.MediaHeight;
  v.windowWidth = s.WindowWidth;
  v.windowHeight = s.WindowHeight;
  v.backgroundColor = s.BackgroundColor;
  v.movieSizeMode = s.MediaMode;
  v.windowMode = s.WindowMode;
  v.movieFile = s.VideoFileName;
  v.play = s.UseIntroVideo;
  v.movieType = s.VideoType;
  v.border = s.UseBorder;
  v.titleBarText = s.TitleBarText;
  v.titleBar = s.TitleBar;
  return v;
}

// Mirrors IntroValuesOf field by field. A field added to only one of them would either lose its
// edit or be overwritten with the struct's default.
void StoreIntroValues(const SIntroVideoValues& v, CKivraProjectInfo& info) {
  CIntroVideoSettings& s = info.IntroVideo;
  s.AllowClickToSkip = v.clickToSkip;
  s.MediaWidth = v.movieWidth;
  s.MediaHeight = v.movieHeight;
  s.WindowWidth = v.windowWidth;
  s.WindowHeight = v.windowHeight;
  s.BackgroundColor = v.backgroundColor;
  s.MediaMode = v.movieSizeMode;
  s.WindowMode = v.windowMode;
  s.VideoFileName = v.movieFile;
  s.UseIntroVideo = v.play;
  s.VideoType = v.movieType;
  s.UseBorder = v.border;
  s.TitleBarText = v.titleBarText;
  s.TitleBar = v.titleBar;
}

SIntroEnabling ApplyIntroRules(SIntroVideoValues& values) {
  SIntroEnabling e;
  // With the movie switched off everything stays disabled, and the values are left untouched so
  // they are still there when it is switched on again.
  if (!values.play) return e;
  e.all = true;
  e.movieSize = values.movieSizeMode == 4;
  e.titleText = values.titleBar != 0;
  e.windowSize = values.windowMode == 2;
  // The border is ticked and its control stays disabled, so it cannot be unticked while the title
  // bar is on. Removing the title bar frees the control but leaves the tick.
  if (values.titleBar)
    values.border = 1;
  else
    e.border = true;
  return e;
}

std::string CheckIntroMovie(const SIntroVideoValues& values, const std::string& fullPath) {
  if (!values.play) return {};
  if (values.movieFile.empty()) return "Please specify an intro video";
  CFlashMovieInfo movie;
  // Opening the file decides whether it is Flash, not its extension. An empty path counts as not
  // Flash, so type 1 refuses it and type 0 lets it pass.
  const bool isFlash = !fullPath.empty() && movie.Open(fullPath);
  if (values.movieType == 1 && !isFlash) return "The selected intro video file is not a Flash file";
  if (values.movieType == 0 && isFlash) return "The selected intro video file is a Flash file";
  return {};
}

// ---- Background music page ----

SMusicButtons MusicButtonsFor(int rowCount, const std::vector<int>& selected) {
  SMusicButtons b;
  const size_t k = selected.size();
  // -1 stands for no selection; the k == 1 tests keep it from enabling a move. With 3 rows and row
  // 2 selected, up is enabled and down is not, since 2 < 2 fails.
  const int s = k ? selected.front() : -1;
  b.remove = k > 0;
  b.play = b.stop = k == 1;
  b.up = k == 1 && s > 0 && rowCount > 1;
  b.down = k == 1 && s < rowCount - 1 && rowCount > 1;
  return b;
}

std::string MusicLengthText(uint32_t milliseconds) {
  if (milliseconds == 0) return "Unknown";
  char text[48];
  std::snprintf(text, sizeof text, "%.2f sec", double(milliseconds) * 0.001);
  return text;
}

// Copies the selected rows out, erases them, then inserts them as one block in their old order.
// Moving row 0 of A B C D onto row 2 gives B C A D.
std::vector<SMusicRow> DragMoveRows(const std::vector<SMusicRow>& rows,
                                    const std::vector<int>& selected, int dropRow,
                                    std::vector<int>* movedTo) {
  std::vector<SMusicRow> out = rows;
  std::vector<SMusicRow> moving;
  for (int index : selected)
    if (index >= 0 && size_t(index) < rows.size()) moving.push_back(rows[size_t(index)]);
  if (movedTo) movedTo->clear();
  if (moving.empty()) return out;
  int removedAbove = 0;
  // Erased from the bottom up, so the indices still to come stay valid; this relies on the
  // ascending order of selected.
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
    if (*it < 0 || size_t(*it) >= out.size()) continue;
    out.erase(out.begin() + *it);
    if (dropRow >= 0 && *it < dropRow) ++removedAbove;
  }
  int at = dropRow;
  // Several rows land after the highlighted one when they came from above it.
  if (at >= 0 && moving.size() > 1) {
    // Example: rows 0 and 1 of A B C D E dropped on row 3. Two rows vanish above the target, so D
    // now sits at 1, and the added one puts the block after it: C D A B E.
    at -= removedAbove;
    if (removedAbove) ++at;
  }
  // A drop row of -1, or one past the shortened list, means the end.
  if (at < 0 || size_t(at) > out.size()) at = int(out.size());
  for (size_t i = 0; i < moving.size(); ++i) {
    out.insert(out.begin() + at + int(i), moving[i]);
    if (movedTo) movedTo->push_back(at + int(i));
  }
  return out;
}

// ---- Dependencies page ----

std::string CDependencyEntries::EntryText(const CMissingTechnologyItem& item) {
  return item.TechName + " (" + item.MinVer + "+)";
}

// Finds the first entry whose text is greater, ignoring ASCII case, so equal texts keep their
// order of arrival. The comparison is textual: "X (10+)" comes before "X (9+)".
int CDependencyEntries::SortedPosition(const std::string& text) const {
  int position = 0;
  const std::string key = AsciiLower(text);
  while (position < Count() &&
         AsciiLower(EntryText(m_entries[size_t(position)].item)) <= key)
    ++position;
  return position;
}

void CDependencyEntries::Fill(const CDetectorModuleList& modules,
                              const CMissingTechnologyList& required) {
  m_entries.clear();
  m_kept.clear();
  CMissingTechnologyList& list = const_cast<CMissingTechnologyList&>(required);
  for (const auto& module : modules.GetModules()) {
    SDependencyEntry entry;
    // Only a raw pointer is held, so the module list has to outlive these entries.
    entry.module = module.get();
    if (const CMissingTechnologyItem* found =
            FindMissingTechItemByFileName(module->Path, &list)) {
      entry.item = *found;
      entry.ticked = true;
    } else {
      entry.item.FileName = NameOfPath(module->Path);
      entry.item.TechName = module->Name;
      entry.item.MinVer = module->DefMinVer;
      entry.item.Message = module->DefMessage;
      entry.item.Link = module->DefLink;
      entry.item.Variable = module->DefVar;
      entry.item.Required = 0;
    }
    const int at = SortedPosition(EntryText(entry.item));
    m_entries.insert(m_entries.begin() + at, std::move(entry));
  }
  // Technologies whose module is not installed here stay declared: the project may be built
  // where the module is.
  for (const auto& item : required)
    if (item && !modules.FindDetectorModule(NameOfPath(item->FileName))) m_kept.push_back(*item);
}

int CDependencyEntries::Refresh(int index) {
  // Only the last entry moves; another index, including one out of range, comes back unchanged.
  if (index < 0 || index >= Count() || index != Count() - 1) return index;
  SDependencyEntry entry = std::move(m_entries[size_t(index)]);
  // Taken out before the search, so that the entry is not compared with itself.
  m_entries.erase(m_entries.begin() + index);
  const int at = SortedPosition(EntryText(entry.item));
  m_entries.insert(m_entries.begin() + at, std::move(entry));
  return at;
}

// Writes fresh copies, so the entries stay usable and the list shares nothing with them.
void CDependencyEntries::WriteBack(CMissingTechnologyList& required) const {
  required.clear();
  for (const SDependencyEntry& entry : m_entries)
    if (entry.ticked) required.push_back(std::make_unique<CMissingTechnologyItem>(entry.item));
  for (const CMissingTechnologyItem& item : m_kept)
    required.push_back(std::make_unique<CMissingTechnologyItem>(item));
}
