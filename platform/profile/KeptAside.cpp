/*
 * Moves an unreadable settings file out of the way by renaming it within its folder, and words the
 * message for the user. KeepAside takes a dated name from KeptAsidePath, steps past names already
 * taken, then renames; ReasonForError supplies the cause if that fails.
 */
#include "platform/profile/KeptAside.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

#include "platform/framework/Prompt.h"

namespace platform::settings {

std::string KeptAsidePath(const std::string& path, std::time_t when) {
  const std::size_t slash = path.rfind('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  std::size_t dot = path.rfind('.');
  // A dot in a folder name, or one that starts the file name, begins no extension: for ".conf" the
  // stamp goes at the end.
  if (dot == std::string::npos || dot <= nameStart) dot = path.size();
  std::tm local{};
  localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H%M%S", &local);
  return path.substr(0, dot) + " (unreadable " + stamp + ")" + path.substr(dot);
}

std::string KeepAside(const std::string& path) {
  const std::time_t now = std::time(nullptr);
  std::string aside = KeptAsidePath(path, now);
  // Two damaged files within a second (a restart) keep both.
  struct stat st;
  // lstat counts a dangling link as taken too. Each try starts again from the plain name, so " 3"
  // replaces " 2" instead of following it.
  for (int n = 2; ::lstat(aside.c_str(), &st) == 0 && n < 100; ++n) {
    aside = KeptAsidePath(path, now);
    aside.insert(aside.rfind(')'), " " + std::to_string(n));
  }
  if (::rename(path.c_str(), aside.c_str()) == 0) {
    return "The settings file\r\n" + path + "\r\ncould not be read. It was kept as\r\n" + aside +
           "\r\nand the default settings are used.";
  }
  return WithReason("The settings file\r\n" + path +
                        "\r\ncould not be read, nor kept aside. The default settings are used, "
                        "and the file is left as it is.",
                    ReasonForError(errno));
}

std::string ReasonForError(int error) {
  if (error == ENOSPC || error == EDQUOT || error == EFBIG) return "The disk is full.";
  const char* text = ::strerrordesc_np(error);
  // Null for a number the C library does not know.
  if (!text) return "Error " + std::to_string(error) + ".";
  return std::string(text) + ".";
}

}  // namespace platform::settings
