#pragma once
// Small services the document offers to the rest of the program: the user's folders, the
// escaping of texts placed in quoted Lua strings, identifier checks, and the cleaning of what
// earlier previews left in a build root.
#include <functional>
#include <string>
#include <string_view>

#include "foundation/ScriptString.h"

// The user's documents folder with a trailing separator (native form); the home folder when
// the desktop names none.
std::string GetMyDocumentsFolder();
// The user's application-data folder with a trailing separator.
std::string GetAppDataFolder();

// 1 for a valid Lua identifier (a letter or underscore, then letters, digits, underscores; the
// empty text counts as valid), -1 when only the first character is wrong and it is a digit,
// -2 otherwise. Letters are those of Windows-1252, read from the UTF-8 text.
int IsValidScriptIdentifier(std::string_view text);

// What a file's version resource says; empty fields when it has none.
struct SFileVersionStrings {
  std::string FileVersion;     // "%d.%d.%d.%d" of the fixed file version
  std::string ProductVersion;  // the "ProductVersion" string, else the fixed product version
  std::string InternalName;
};
// Reads the version resource of an executable; false when it has none. Unset, the PE reader of
// the platform layer answers; tests install their own.
using FileVersionReader = std::function<bool(const std::string& path, SFileVersionStrings&)>;
void SetFileVersionReader(FileVersionReader reader);
bool ReadFileVersionStrings(const std::string& path, SFileVersionStrings& out);
// The internal name of a file's version resource, empty when it has none.
std::string GetFileVersionStrings(const std::string& path);

// Removes what earlier previews left in a build root folder: the "*.cdd" archives in its
// "Kivra" folder, and the executables directly in it whose internal name holds "kws60_" (but is
// not "kws60_launch", whatever the case) or "kws50_". keepArchive names a data archive that
// stays: the one a build replaces only once its successor is complete.
void DeletePreviewLeftovers(const std::string& folder, const std::string& keepArchive = {});
