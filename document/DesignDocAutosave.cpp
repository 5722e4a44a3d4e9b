// Small document commands: the periodic autosave copy, revert to the saved file, the deletion
// of a page's selected objects and the Flash version check.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "document/DesignDoc.h"
#include "document/ProjectLock.h"
#include "foundation/FileEntry.h"
#include "foundation/FlashMovieInfo.h"
#include "foundation/Paths.h"
#include "foundation/SafeReplace.h"
#include "foundation/TextFile.h"
#include "objects/KivraBaseObject.h"
#include "platform/framework/Prompt.h"
#include "platform/profile/Profile.h"
#include "platform/shell/Shell.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kRecoverySection = "Recovery";

std::string TimeText(std::time_t when, const char* format) {
  std::tm local{};
  localtime_r(&when, &local);
  char text[64];
  std::strftime(text, sizeof text, format, &local);
  return text;
}

std::string LocalTimeText(const char* format) { return TimeText(std::time(nullptr), format); }

// Where a project without a file of its own keeps its recovery copy.
std::string ProfileRecoveryFolder() {
  return platform::shell::SpecialFolder(platform::shell::Folder::Config) +
         "/Corvana/Kivra Workshop 6.0/Recovery";
}

bool IsInFolder(const std::string& path, const std::string& folder) {
  return FolderOfPath(path) == RemoveTrailingSeparators(folder);
}

std::string HostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

// The note names the copy, its project and the designer that wrote it, so that another
// designer running at the same time neither offers nor removes it.
[[nodiscard]] bool NoteRecoveryCopy(const std::string& copy, const std::string& project) {
  namespace pr = platform::profile;
  bool ok = pr::WriteString(kRecoverySection, "Project", project);
  ok = pr::WriteString(kRecoverySection, "Time", LocalTimeText("%Y-%m-%d %H:%M")) && ok;
  ok = pr::WriteString(kRecoverySection, "Host", HostName()) && ok;
  ok = pr::WriteString(kRecoverySection, "Process", std::to_string(::getpid())) && ok;
  // Last: a note without its copy offers nothing.
  return pr::WriteString(kRecoverySection, "Copy", copy) && ok;
}

bool NoteIsThisProcess() {
  namespace pr = platform::profile;
  return pr::GetString(kRecoverySection, "Host", "") == HostName() &&
         pr::GetString(kRecoverySection, "Process", "") == std::to_string(::getpid());
}

// A designer on this machine, other than this one, that still runs wrote the note.
bool NoteOfARunningDesigner() {
  namespace pr = platform::profile;
  const int pid = std::atoi(pr::GetString(kRecoverySection, "Process", "").c_str());
  if (pid <= 0 || pr::GetString(kRecoverySection, "Host", "") != HostName()) return false;
  if (pid == ::getpid()) return false;
  return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH;
}

bool ModificationTime(const std::string& path, struct timespec& time) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  time = st.st_mtim;
  return true;
}

bool SameBytes(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (fs::file_size(a, ec) != fs::file_size(b, ec) || ec) return false;
  std::string textA, textB;
  return ReadTextFile(a, textA) == 0 && ReadTextFile(b, textB) == 0 && textA == textB;
}

// A copy holds work the project file lacks: it is newer than the file and not the same text.
// Without its project file, any copy does.
bool HoldsUnsavedWork(const std::string& copy, const std::string& project) {
  struct timespec copyTime {}, projectTime {};
  if (!ModificationTime(copy, copyTime)) return false;
  if (project.empty() || !ModificationTime(StoredToNativePath(project), projectTime)) return true;
  if (copyTime.tv_sec != projectTime.tv_sec ? copyTime.tv_sec < projectTime.tv_sec
                                            : copyTime.tv_nsec <= projectTime.tv_nsec)
    return false;
  return !SameBytes(copy, StoredToNativePath(project));
}

// The newest autosave copy beside the project file that holds unsaved work; "" for none.
std::string NewestUnsavedAutoSaveCopy(const std::string& project) {
  const std::string native = StoredToNativePath(project);
  const std::string folder = RemoveTrailingSeparators(FolderOfPath(native)) + "/Autosave";
  std::string newest;
  struct timespec newestTime {};
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
    const std::string path = e.path().string();
    struct timespec time {};
    if (!MatchFileMask(e.path().filename().string(), "*.kw6") || !ModificationTime(path, time))
      continue;
    if (!newest.empty() && (time.tv_sec != newestTime.tv_sec ? time.tv_sec < newestTime.tv_sec
                                                             : time.tv_nsec <= newestTime.tv_nsec))
      continue;
    newest = path;
    newestTime = time;
  }
  return !newest.empty() && HoldsUnsavedWork(newest, project) ? newest : std::string();
}

}  // namespace

bool CDesignDoc::FindCopyBesideDeadLock(const std::string& project, SRecoveryCopy& copy) {
  SProjectLockOwner owner;
  const std::string native = FindExistingPathNoCase(project);
  if (native.empty() || !CProjectLock::ReadOwner(native, owner) || !owner.IsStale()) return false;
  const std::string found = NewestUnsavedAutoSaveCopy(native);
  if (found.empty()) return false;
  struct timespec time {};
  (void)ModificationTime(found, time);
  copy = SRecoveryCopy{project, found, TimeText(time.tv_sec, "%Y-%m-%d %H:%M"), false};
  return true;
}

std::string CDesignDoc::GetAutoSaveFolder() const {
  if (!HasProjectFile()) return {};
  return RemoveTrailingSeparators(FolderOfPath(StoredToNativePath(GetPathName()))) + "/Autosave";
}

bool CDesignDoc::AutoSave() {
  std::string written;
  if (!WriteAutoSaveCopy(written)) return false;
  // The newest copy of unsaved changes is what the next start offers after an end that was
  // not clean (a kill, a crash, a power loss); the autosave itself stands without the note.
  if (IsModified()) (void)NoteRecoveryCopy(written, GetPathName());
  return true;
}

bool CDesignDoc::WriteAutoSaveCopy(std::string& written) {
  written.clear();
  m_strLastFileError.clear();
  const std::string folder = GetAutoSaveFolder();
  if (folder.empty()) return false;
  std::error_code ec;
  if (!fs::is_directory(folder, ec) && (fs::create_directories(folder, ec), ec)) {
    m_strLastFileError = safereplace::ReasonForError(ec.value());
    return false;
  }
  // The new copy goes first: on a full disk the copies there are all that is left.
  const std::string path = folder + "/" + LocalTimeText("autosave_%Y-%m-%d_%H-%M-%S.kw6");
  const bool modified = IsModified();
  const bool saved = SaveProjectXml(path, false);
  SetModifiedFlag(modified);
  if (!saved) return false;
  written = path;

  std::vector<std::string> copies;
  for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
    const std::string name = e.path().filename().string();
    if (e.is_regular_file(ec) && MatchFileMask(name, "*.kw6")) copies.push_back(e.path().string());
  }
  // Byte order of the full paths is oldest first for the autosave names.
  std::sort(copies.begin(), copies.end());
  const size_t keep = static_cast<size_t>(std::max<int32_t>(1, m_preferences.AutoSavePurgeLevel));
  for (size_t i = 0; i + keep < copies.size(); ++i) {
    if (copies[i] == path) continue;
    fs::remove(copies[i], ec);  // a copy that cannot go simply stays
  }
  return true;
}

bool CDesignDoc::WriteRecoveryCopy() {
  // Whether or not this copy is written, the end is not a clean one: a note an earlier
  // autosave left stays for the next start.
  m_bKeepRecoveryNote = true;
  std::string copy;
  if (!WriteAutoSaveCopy(copy)) {
    // No file of its own, or its folder takes nothing: the profile keeps the copy.
    const std::string folder = ProfileRecoveryFolder();
    const std::string path = folder + "/" + LocalTimeText("recovery_%Y-%m-%d_%H-%M-%S.kw6");
    const bool modified = IsModified();
    std::error_code ec;
    fs::create_directories(folder, ec);
    const bool saved = SaveProjectXml(path, false);
    SetModifiedFlag(modified);
    if (!saved) return false;
    copy = path;
  }
  // A copy the profile does not name is never offered at the next start.
  return NoteRecoveryCopy(copy, HasProjectFile() ? GetPathName() : std::string());
}

bool CDesignDoc::FindRecoveryCopy(SRecoveryCopy& copy, const std::vector<std::string>& projects) {
  namespace pr = platform::profile;
  copy = SRecoveryCopy();
  copy.copyPath = pr::GetString(kRecoverySection, "Copy", "");
  copy.projectPath = pr::GetString(kRecoverySection, "Project", "");
  copy.time = pr::GetString(kRecoverySection, "Time", "");
  copy.noted = true;
  if (!copy.copyPath.empty() && !NoteOfARunningDesigner() &&
      HoldsUnsavedWork(copy.copyPath, copy.projectPath))
    return true;
  for (const std::string& project : projects)
    if (FindCopyBesideDeadLock(project, copy)) return true;
  copy = SRecoveryCopy();
  return false;
}

void CDesignDoc::ForgetRecoveryCopy() {
  namespace pr = platform::profile;
  const std::string copy = pr::GetString(kRecoverySection, "Copy", "");
  // An autosave copy stays with the other autosaves; the profile's own copy goes.
  std::error_code ec;
  if (!copy.empty() && IsInFolder(copy, ProfileRecoveryFolder())) fs::remove(copy, ec);
  // Left behind, the note offers a copy that is gone (FindRecoveryCopy checks the file) or an
  // autosave the user may decline.
  for (const char* key : {"Copy", "Project", "Time", "Host", "Process"})
    (void)pr::WriteString(kRecoverySection, key, "");
}

void CDesignDoc::ForgetOwnRecoveryNote() {
  if (m_bKeepRecoveryNote) return;
  if (platform::profile::GetString(kRecoverySection, "Copy", "").empty() || !NoteIsThisProcess())
    return;
  ForgetRecoveryCopy();
}

std::string CDesignDoc::RecoveryOfferText(const SRecoveryCopy& copy) {
  const std::string name = copy.projectPath.empty() ? "Untitled" : NameOfPath(copy.projectPath);
  // The copy's time, not the end's: an autosave copy may be some minutes older than the end.
  return "Kivra Workshop ended while the project \"" + name +
         "\" had unsaved changes. They were kept in a recovery copy" +
         (copy.time.empty() ? std::string() : ", written on " + copy.time) + ":\r\n\r\n" +
         copy.copyPath + "\r\n\r\nDo you want to restore them now? (No discards them.)";
}

bool CDesignDoc::OpenRecoveryCopy(const SRecoveryCopy& copy) {
  std::error_code ec;
  bool ok = false;
  if (!copy.projectPath.empty() && fs::exists(StoredToNativePath(copy.projectPath), ec)) {
    m_strContentSource = copy.copyPath;
    ok = OnOpenDocument(copy.projectPath);
    m_strContentSource.clear();
  } else {
    // Without its project the copy opens as a project that has no file yet; a copy that does
    // not load leaves the open project as it was.
    const bool outermost = !m_bHoldLoadMessages;
    m_bHoldLoadMessages = true;
    std::shared_ptr<SKeptProject> kept = KeepOpenProject();
    std::string opened;
    ok = LoadProjectXml(copy.copyPath, opened);
    if (ok) {
      kept.reset();
      m_lock.Release();
      SetPathName("Untitled", false);
      RefreshAfterLoad();
    } else {
      RestoreKeptProject(*kept);
      RefreshPageTabs();
      Frame().InvalidateMainWindow(true);
    }
    if (outermost) ShowHeldLoadMessages();
  }
  if (ok) SetModifiedFlag(true);
  return ok;
}

void CDesignDoc::RefreshAfterLoad() {
  SetCurrentPage(0, true);
  RefreshPageTabs();
  Frame().InvalidateMainWindow(true);
  if (Frame().HasMainFrame()) {
    Frame().UpdateProjectExplorer(0);
    Frame().UpdateProjectExplorer(4);
    Frame().RefreshPageSelector();
  }
}

int CDesignDoc::RevertToSaved() {
  if (m_preferences.FileRevertShowConfirmation) {
    const platform::MessageAnswer answer = platform::ShowMessageBox(
        "This will revert to the last saved state of this document, and you will lose all "
        "unsaved changes.\r\n\r\nAre you sure that you want to continue?",
        platform::MessageButtons::YesNo, platform::MessageIcon::Warning, "Confirm");
    if (answer != platform::MessageAnswer::Yes) return 7;
  }
  // The path is copied: opening empties the document, and with it the name it was given.
  const std::string path = GetPathName();
  return OnOpenDocument(path) ? 1 : 0;
}

void CDesignDoc::DeleteSelectedObjects(int pageIndex) {
  CKivraMenuPage* page = GetPage(pageIndex);
  if (!page) return;
  for (size_t i = page->Objects.size(); i-- > 0;) {
    const CKivraBaseObject& object = *page->Objects[i];
    if (!object.Locked && page->IsNameSelected(object.Name))
      page->Objects.erase(page->Objects.begin() + static_cast<std::ptrdiff_t>(i));
  }
  Frame().UpdateProjectExplorer(3);
  Frame().RefreshObjectBrowser();
}

bool ConfirmFlashVersion(const std::string& path) {
  return ConfirmFlashVersion(path, CFlashMovieInfo::GetFlashPlayerMajorVersion());
}

bool ConfirmFlashVersion(const std::string& path, int playerMajorVersion) {
  CFlashMovieInfo movie;
  if (!movie.Open(path)) return false;
  const int version = movie.GetVersion();
  if (playerMajorVersion >= version) return true;
  char text[2048];
  if (playerMajorVersion < 0) {
    std::snprintf(text, sizeof text,
                  "The selected Flash file, \"%s\", was created with Flash version %d. However, "
                  "you do not have the Flash Player installed. Proceeding may produce "
                  "unpredictable results or even cause this program to become unstable. \n\n",
                  path.c_str(), version);
  } else {
    std::snprintf(text, sizeof text,
                  "The selected Flash file, \"%s\", was created with Flash version %d. However, "
                  "you only have Flash Player version %d installed. Proceeding may produce "
                  "unpredictable results or even cause this program to become unstable. \n\n",
                  path.c_str(), version, playerMajorVersion);
  }
  const std::string message = std::string(text) +
                              "The newest Flash Player can be downloaded for free from the "
                              "Adobe web site (www.adobe.com)." +
                              "\n\nAre you sure that you want to view this file?";
  return platform::ShowMessageBox(message, platform::MessageButtons::YesNo,
                                  platform::MessageIcon::Warning,
                                  "Incompatible Flash Version") == platform::MessageAnswer::Yes;
}
