#pragma once
// A settings file the designer cannot read is never written over: it is moved aside under a
// dated name beside it, where the author can find it, and the defaults apply.
#include <ctime>
#include <string>

namespace platform::settings {

// "Preferences.xml" -> "Preferences (unreadable 2026-12-28 004033).xml", beside the file.
std::string KeptAsidePath(const std::string& path, std::time_t when);

// Moves what lies at path (a damaged file, a folder) to its dated name and returns the notice
// for the user: where it went, or why it could not be moved and that it was left as it is.
std::string KeepAside(const std::string& path);

// The system's reason for an errno as a sentence: "The disk is full." for ENOSPC, EDQUOT and
// EFBIG, else the system's own text ("Read-only file system.").
std::string ReasonForError(int error);

}  // namespace platform::settings
