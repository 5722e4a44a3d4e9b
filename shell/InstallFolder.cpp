/*
 * Finds the installation folder and paths below its Data folder: a folder given to
 * SetInstallFolder wins, and while that is empty the executable's own folder serves.
 */
#include "shell/InstallFolder.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>

namespace {
std::string& Override() {
  static std::string folder;
  return folder;
}
}  // namespace

std::string InstallFolder() {
  if (!Override().empty()) return Override();
  return wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath().ToStdString(
      wxConvUTF8);
}

void SetInstallFolder(const std::string& folder) { Override() = folder; }

std::string DataFile(const std::string& name) { return InstallFolder() + "/Data/" + name; }
