#pragma once
// The installation folder (where kws60 and its Data folder lie), without a trailing slash.
#include <string>

std::string InstallFolder();
// Points the shell at another installation (tests use the build tree's out/app).
void SetInstallFolder(const std::string& folder);
// A file below the installation's Data folder, e.g. DataFile("splash.jpi").
std::string DataFile(const std::string& name);
