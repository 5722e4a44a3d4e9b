#pragma once
// Where a project that has no file yet is saved: Save of an untitled project runs Save As. The
// new-project services' project location dialog asks for the name and parent folder when it is
// installed (the project then lies in parent/name/name.kw6); otherwise a file dialog asks for
// the project file itself.
#include <functional>
#include <optional>
#include <string>

class wxWindow;

// The project file to write (native, ending in ".kw6"), or none when the user cancelled.
using ProjectFileChooser =
    std::function<std::optional<std::string>(wxWindow* parent, const std::string& title)>;

// The chosen project file, and whether its folder is the project's own (named in the project
// location dialog: a folder there of that name is replaced by the new project as a whole).
struct SNewProjectTarget {
  std::string projectFile;
  bool ownFolder = false;
};
std::optional<SNewProjectTarget> ChooseNewProjectTarget(wxWindow* parent, const std::string& title);
// Replaces the chooser (tests); null restores the dialogs.
void SetProjectFileChooser(ProjectFileChooser chooser);

// The project file for a name and parent folder from the project location dialog: a trailing
// ".kw6" of the name is dropped (compared with case), the file lies in its own folder.
std::string ProjectFileInFolder(const std::string& parentFolder, std::string name);
