// Small document commands: the periodic autosave copy, revert to the saved file, the deletion
// of a page's selected objects and the Flash version check.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "document/DesignDoc.h"
#include "foundation/FileEntry.h"
#include "foundation/FlashMovieInfo.h"
#include "foundation/Paths.h"
#include "foundation/SafeReplace.h"
#include "objects/KivraBaseObject.h"
#include "platform/framework/Prompt.h"
#include "platform/profile/Profile.h"
#include "platform/shell/Shell.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kRecoverySection = "Recovery";

std::string LocalTimeText(const char* format) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[64];
  std::strftime(text, sizeof text, format, &local);
  return text;
}

// Where a project without a file of its own keeps its recovery copy.
std::string ProfileRecoveryFolder() {
  return platform::shell::SpecialFolder(platform::shell::Folder::Config) +
         "/Corvana/Kivra Workshop 6.0/Recovery";
}

bool IsInFolder(const std::string& path, const std::string& folder) {
  return FolderOfPath(path) == RemoveTrailingSeparators(folder);
}

}  // namespace

std::string CDesignDoc::GetAutoSaveFolder() const {
  if (!HasProjectFile()) return {};
  return RemoveTrailingSeparators(FolderOfPath(StoredToNativePath(GetPathName()))) + "/Autosave";
}

bool CDesignDoc::AutoSave() {
  std::string written;
  return WriteAutoSaveCopy(written);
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
  namespace pr = platform::profile;
  pr::WriteString(kRecoverySection, "Project", HasProjectFile() ? GetPathName() : std::string());
  pr::WriteString(kRecoverySection, "Copy", copy);
  pr::WriteString(kRecoverySection, "Time", LocalTimeText("%Y-%m-%d %H:%M"));
  return true;
}

bool CDesignDoc::FindRecoveryCopy(SRecoveryCopy& copy) {
  namespace pr = platform::profile;
  copy.copyPath = pr::GetString(kRecoverySection, "Copy", "");
  copy.projectPath = pr::GetString(kRecoverySection, "Project", "");
  copy.time = pr::GetString(kRecoverySection, "Time", "");
  std::error_code ec;
  return !copy.copyPath.empty() && fs::is_regular_file(copy.copyPath, ec);
}

void CDesignDoc::ForgetRecoveryCopy() {
  namespace pr = platform::profile;
  const std::string copy = pr::GetString(kRecoverySection, "Copy", "");
  // An autosave copy stays with the other autosaves; the profile's own copy goes.
  std::error_code ec;
  if (!copy.empty() && IsInFolder(copy, ProfileRecoveryFolder())) fs::remove(copy, ec);
  pr::WriteString(kRecoverySection, "Copy", "");
  pr::WriteString(kRecoverySection, "Project", "");
  pr::WriteString(kRecoverySection, "Time", "");
}

bool CDesignDoc::OpenRecoveryCopy(const SRecoveryCopy& copy) {
  std::error_code ec;
  bool ok = false;
  if (!copy.projectPath.empty() && fs::exists(StoredToNativePath(copy.projectPath), ec)) {
    m_strContentSource = copy.copyPath;
    ok = OnOpenDocument(copy.projectPath);
    m_strContentSource.clear();
  } else {
    // Without its project the copy opens as a project that has no file yet.
    m_lock.Release();
    m_bOpenedReadOnly = false;
    m_fileStamp = SFileStamp();
    DeleteContents();
    std::string opened;
    ok = LoadProjectXml(copy.copyPath, opened);
    SetPathName("Untitled", false);
    RefreshAfterLoad();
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
