#pragma once
// The rules of the Select File dialog that need no window: which tabs it shows, its title,
// the patterns of its lists, the profile entries it keeps and what OK accepts.
#include <string>
#include <vector>

enum class SelectFileTab { Gallery, System, Project };

// The tabs in order: Gallery (unless hidden), System, Project. The last tab is stored as an
// index, so callers with and without the Gallery share one value per resource type.
std::vector<SelectFileTab> SelectFileTabs(bool hideGallery);
// The stored last tab, or 0 when it is no tab of this dialog.
int SelectFileStartTab(int stored, int tabCount);

// "Select File - " and the folder shown, or "Select File" without one. The Gallery tab shows
// "Gallery" and the folder below the gallery's base folder, the Project tab "CD_ROOT" and the
// folder below the project's base folder; a folder outside its base is shown whole, the
// System tab's always. An empty folder is the Computer root.
std::string SelectFileTitle(SelectFileTab tab, const std::string& folder,
                            const std::string& galleryBase, const std::string& projectBase);

// The lists' patterns: the type's, then the caller's. "*.*" lists every file, with or without
// a dot in its name.
std::vector<std::string> SelectFilePatterns(const std::vector<std::string>& typePatterns,
                                            const std::vector<std::string>& extra);

// The Gallery tab's profile entry: the type, with "-" and the sub-folder when there is one.
std::string SelectFileGalleryEntry(const std::string& type, const std::string& subFolder);
// A folder below another: parent, "/" and the sub-folder; the parent without a sub-folder.
std::string SelectFileSubFolder(const std::string& parent, const std::string& subFolder);

// Profile sections of the dialog.
inline constexpr const char* kSelFileComputerSection = "SelFileDialog\\MyComputer\\Browse";
inline constexpr const char* kSelFileGallerySection = "SelFileDialog\\Gallery\\Browse";
inline constexpr const char* kSelFileLastTabSection = "SelFileDialog\\LastTab";
inline constexpr const char* kSelFilePlacement = "SelFileDialog";

enum class SelectFileCheck { Accepted, NothingSelected, TooMany };
// What OK makes of the selected rows' paths: folders on disk are no files and are left out.
SelectFileCheck CheckSelectedFiles(const std::vector<std::string>& selected, bool multiple,
                                   std::vector<std::string>* files);
// What the path box holds: a folder to show, a file to choose, or a path that names nothing.
// A relative path is taken from the folder the list shows; "~" is the home folder.
enum class TypedPathKind { Empty, Folder, File, Missing };
TypedPathKind ResolveTypedPath(const std::string& typed, const std::string& listFolder,
                               std::string* path);

// The System tab's start folder: the one kept for the resource type, else the last folder any
// Select File dialog showed, else the home folder; folders that are gone are passed over.
std::string SelectFileSystemStart(const std::string& typeFolder, const std::string& lastFolder,
                                  const std::string& home);
inline constexpr const char* kSelFileLastFolderSection = "SelFileDialog\\MyComputer";
inline constexpr const char* kSelFileLastFolderEntry = "LastFolder";

// The joined result text: the paths with "|" between them, no bar at the end. A file name may
// hold a bar, so callers take the list; the text is for those that only show it.
std::string JoinSelectedPaths(const std::vector<std::string>& paths);
