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
#include "objects/KivraBaseObject.h"
#include "platform/framework/Prompt.h"

namespace fs = std::filesystem;

std::string CDesignDoc::GetAutoSaveFolder() const {
  if (GetPathName().empty()) return {};
  return RemoveTrailingSeparators(FolderOfPath(StoredToNativePath(GetPathName()))) + "/Autosave";
}

bool CDesignDoc::AutoSave() {
  const std::string folder = GetAutoSaveFolder();
  if (folder.empty()) return false;
  std::error_code ec;
  const bool existed = fs::is_directory(folder, ec);
  if (!existed && !CreateFolderPath(folder)) return false;

  if (existed) {
    std::vector<std::string> copies;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
      const std::string name = e.path().filename().string();
      if (e.is_regular_file(ec) && MatchFileMask(name, "*.kw6")) copies.push_back(e.path().string());
    }
    // Byte order of the full paths is oldest first for the autosave names.
    std::sort(copies.begin(), copies.end());
    const size_t keep = static_cast<size_t>(std::max<int32_t>(0, m_preferences.AutoSavePurgeLevel));
    if (copies.size() >= keep) {
      const size_t remove = std::min(copies.size(), copies.size() - keep + 1);
      for (size_t i = 0; i < remove; ++i) {
        ::chmod(copies[i].c_str(), 0644);
        fs::remove(copies[i], ec);  // a copy that cannot go simply stays
      }
    }
  }

  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char name[64];
  std::strftime(name, sizeof name, "autosave_%Y-%m-%d_%H-%M-%S.kw6", &local);
  return SaveProjectXml(folder + "/" + name, false);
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
