/*
 * Holds the parts of the preferences dialog that work without controls: the page list, the checks
 * on single values and the final copy of the staged preferences into the live ones. On OK the list
 * runs its pages in three rounds, and the pages call the number, folder and association checks
 * from within those rounds. CommitPreferences comes last and reads what the rounds left in the
 * staged copy. It compares old with new before it overwrites, because the timer, update date and
 * folder results depend on the former live values.
 */
#include "settings/prefs/PrefsModel.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "document/AppPreferences.h"
#include "document/MediaEditorManager.h"
#include "foundation/FileEntry.h"
#include "foundation/Paths.h"
#include "platform/profile/Profile.h"

namespace fs = std::filesystem;

void CSAPrefsSubDlg::CreatePage(wxWindow* parent) {
  if (m_bCreated) return;
  // Set whatever BuildWindow returns, so a page without a window still counts as created and takes
  // part in OK and Cancel.
  m_bCreated = true;
  m_pWindow = BuildWindow(parent);
}

// ---- Page list ----

bool CPrefsPageList::AddPage(CSAPrefsSubDlg* page, const std::string& caption,
                             CSAPrefsSubDlg* parent) {
  if (m_bLocked || !page) return false;
  int parentIndex = -1;
  if (parent) {
    for (int i = 0; i < Count(); ++i)
      if (m_entries[i].page == parent) parentIndex = i;
    // Refusing an unknown parent keeps a parent's index below those of its children, which the
    // tree building relies on.
    if (parentIndex < 0) return false;
  }
  m_entries.push_back({page, caption, parentIndex});
  return true;
}

// Three rounds, each finished for the whole list before the next: values and validation, then
// commits, then OnOK. A refusal in the first round therefore comes before any folder is made. The
// returned index is that of the refusing page; values already taken stay in the staged copy.
int CPrefsPageList::RunOK(std::string& message) {
  for (int i = 0; i < Count(); ++i) {
    CSAPrefsSubDlg* page = m_entries[i].page;
    if (page->IsCreated() && (!page->TakeValues(message) || !page->ValidatePage(message))) return i;
  }
  for (int i = 0; i < Count(); ++i) {
    CSAPrefsSubDlg* page = m_entries[i].page;
    if (page->IsCreated() && !page->CommitPage(message)) return i;
  }
  for (const Entry& e : m_entries)
    if (e.page->IsCreated()) e.page->OnOK();
  return -1;
}

void CPrefsPageList::RunCancel() {
  for (const Entry& e : m_entries)
    if (e.page->IsCreated()) e.page->OnCancel();
}

// ---- Value rules ----

std::vector<std::pair<std::string, int>> WriteSpeedChoices() {
  std::vector<std::pair<std::string, int>> list;
  // Counts 48, 44, ... 8, 4, then 2 and 1, and 1 / 2 = 0 ends the loop. Inserting at the front
  // turns this into rising order.
  for (int n = 48; n > 0; n = n > 4 ? n - 4 : n / 2)
    list.insert(list.begin(), {std::to_string(n) + "x", n});
  list.insert(list.begin(), {"Ask", -1});
  list.push_back({"Max", -2});
  return list;
}

bool ParseNumberField(const std::string& text, int& value, std::string& message,
                      std::optional<std::pair<int, int>> range) {
  const auto first = text.find_first_not_of(" \t");
  const auto last = text.find_last_not_of(" \t");
  const std::string trimmed =
      first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
  char* end = nullptr;
  errno = 0;
  const long parsed = std::strtol(trimmed.c_str(), &end, 10);
  // The end check refuses "12abc" and an inner space as in "1 2"; the INT_MIN and INT_MAX checks
  // matter where long is wider than int. value stays untouched on failure.
  if (trimmed.empty() || *end != '\0' || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX) {
    message = "Please enter an integer.";
    return false;
  }
  if (range && (parsed < range->first || parsed > range->second)) {
    message = "Please enter an integer between " + std::to_string(range->first) + " and " +
              std::to_string(range->second) + ".";
    return false;
  }
  value = static_cast<int>(parsed);
  return true;
}

// Switching on at 10 returns 10, a change from 10 to 15 returns 15, and staying on at 10 returns
// nothing. Off returns 0 even when the timer was off before.
std::optional<int> AutoSaveTimerChange(bool wasOn, int oldInterval, bool nowOn, int newInterval) {
  if (!nowOn) return 0;
  if (!wasOn || oldInterval != newInterval) return newInterval;
  return std::nullopt;
}

bool IsUsableFolder(const std::string& folder) {
  if (folder.empty()) return false;
  std::error_code ec;
  fs::path path = fs::path(StoredToNativePath(RemoveTrailingSeparators(folder)));
  if (!path.is_absolute()) return false;
  if (fs::exists(path, ec)) return fs::is_directory(path, ec);
  // The nearest level that exists must be a folder we may write into.
  for (fs::path p = path.parent_path(); !p.empty(); p = p.parent_path()) {
    // Making a folder in p needs write and search permission there. For "/data/a/b" with just
    // "/data" present, the answer rests on "/data".
    if (fs::exists(p, ec)) return fs::is_directory(p, ec) && access(p.c_str(), W_OK | X_OK) == 0;
    // The parent of the root is the root, so without this the loop might not end.
    if (p == p.root_path()) break;
  }
  return false;
}

bool MakeFolder(const std::string& folder) {
  if (!IsUsableFolder(folder)) return false;
  const std::string native = StoredToNativePath(RemoveTrailingSeparators(folder));
  std::error_code ec;
  if (!fs::is_directory(native, ec)) (void)CreateFolderPath(native);  // the check below decides
  return fs::is_directory(native, ec);
}

bool ParseAssociationsText(const std::string& text, CMediaEditorManager& list,
                           std::string& message) {
  list.Clear();
  if (list.SetAssociationsFromText(text)) return true;
  message = list.GetLastErrorText();
  return false;
}

std::vector<std::string> SortedDictionaries(std::vector<std::string> list) {
  std::erase_if(list, [](const std::string& s) { return s.empty(); });
  std::sort(list.begin(), list.end(), [](const std::string& a, const std::string& b) {
    // A list box sorts without regard to case.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      // The casts matter: tolower is undefined for negative char values, which UTF-8 bytes above
      // 127 can be.
      return std::tolower(static_cast<unsigned char>(x)) <
             std::tolower(static_cast<unsigned char>(y));
    });
  });
  return list;
}

// ---- Commit ----

namespace {

using P = CAppPreferences;

// Every plain value a page edits; the lists, the folders and the update values follow their
// own rules below.
constexpr int32_t P::*kInts[] = {
    &P::PreviewConfirm,
    &P::PreviewMinimize,
    &P::PreviewIgnoreWarnings,
    &P::CDWriteSpeed,
    &P::AutoDebugPreview,
    &P::CleanResourcesAtPublish,
    &P::AutoSaveInterval,
    &P::AutoSavePurgeLevel,
    &P::AutoSaveEnabled,
    &P::FileRevertShowConfirmation,
    &P::UndoRedoLevels,
    &P::ShowPageShadow,
    &P::GUIPaintTheme,
    &P::DockingPaneTheme,
    &P::GridPaneTheme,
    &P::GuidelineSnapThreshold,
    &P::TargetMediaType,
    &P::RulerVisible,
    &P::ResConflictAction,
    &P::DroppedModule,
    &P::EnableIBB,
    &P::ThresholdPercent,
    &P::ShowPromptIBB,
    &P::UnRecFileDropDecision,
    &P::BackMusicDecision,
    &P::AddAudioLoadAction,
    &P::AddFileOpenAction,
    &P::AddPageJumpAction,
    &P::PlayVideos,
    &P::PlayAudio,
    &P::LiveFlash,
    &P::DblClickEditsAction,
    &P::AutoSyntaxCheck,
    &P::ConfirmScriptCancel,
    &P::CheckAsYouTyped,
    &P::AlwaysSuggestCorrections,
    &P::SuggestFromMainDictionariesOnly,
    &P::IgnoreWordsInUppercase,
    &P::IgnoreWordsWithNumbers,
    &P::IgnoreInternetAddresses,
    &P::CapitalizeSentences,
    &P::CorrectTwoInitialCaps,
    &P::StartupOption,
    &P::Frequency,
    &P::HideInterface,
};
// A new value edited by a page belongs in the table of its type, or in CommitPreferences by name;
// otherwise OK drops it.
constexpr uint32_t P::*kUInts[] = {
    &P::SelectedObjectBorderColor,
    &P::SelectedGroupedObjectBorderColor,
    &P::LockedObjectBorderColor,
    &P::PageAreaBackground,
    &P::PageAreaShadow,
    &P::GuidelinesVisible,
    &P::GuidelinesDrawOnTop,
    &P::PageGuidelineNormalColor,
    &P::PageGuidelineLockedColor,
    &P::ProjectGuidelineNormalColor,
    &P::ProjectGuidelineLockedColor,
    &P::RulerBackground,
    &P::RulerForeground,
    &P::RulerObjects,
};
// PreferencesXMLLocation is left out because CommitPreferences still has to compare its old value.
constexpr std::string P::*kTexts[] = {
    &P::CustomTargetSize,  &P::WarningPercentage, &P::TempFilesFolder,
    &P::ProjectBaseFolder, &P::LastCustDict,
};

}  // namespace

CPrefsChanges CommitPreferences(CAppPreferences& staged, CAppPreferences& live,
                                uint32_t todayJulianDay) {
  CPrefsChanges changes;
  // Has to run before the kInts copy, which overwrites the live switch and interval it compares.
  changes.autoSaveTimer = AutoSaveTimerChange(live.AutoSaveEnabled != 0, live.AutoSaveInterval,
                                              staged.AutoSaveEnabled != 0, staged.AutoSaveInterval);
  // The interval counts from the day the check was switched on.
  if (!live.UpdateEnabled && staged.UpdateEnabled) live.JulianLastUpdateDate = todayJulianDay;
  live.UpdateEnabled = staged.UpdateEnabled;

  for (auto m : kInts) live.*m = staged.*m;
  for (auto m : kUInts) live.*m = staged.*m;
  for (auto m : kTexts) live.*m = staged.*m;
  const CGridSettings& g = staged.GridSettings;
  CGridSettings& lg = live.GridSettings;
  // Copied member by member, so grid settings outside this list keep their live values.
  lg.Show = g.Show, lg.Snap = g.Snap, lg.SnapAlign = g.SnapAlign, lg.CellColor = g.CellColor;
  lg.BlockColor = g.BlockColor, lg.CellSize = g.CellSize, lg.BlockSize = g.BlockSize;
  lg.Style = g.Style;

  live.MediaEditors.Associations = std::move(staged.MediaEditors.Associations);
  staged.MediaEditors.Clear();
  live.Dictionaries = staged.Dictionaries;

  // Kept as a copy for the comparison. The new folder goes into the profile even when it has not
  // changed.
  const std::string oldFolder = live.PreferencesXMLLocation;
  const std::string& newFolder = staged.PreferencesXMLLocation;
  changes.preferencesFolderChanged = newFolder != oldFolder;
  // A folder that cannot be made fails the save that follows, which says why.
  if (changes.preferencesFolderChanged) (void)MakeFolder(newFolder);
  // Start-up finds "Preferences.xml" through the profile; the file in the old folder stays.
  changes.preferencesFolderRecorded =
      platform::profile::WriteString("Preferences", "FolderLocation", newFolder);
  live.PreferencesXMLLocation = newFolder;
  return changes;
}
