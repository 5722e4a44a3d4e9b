#pragma once
// The project's settings sheets: Project Settings (window, version, advanced), Audio Settings
// (background music, sound effects), Startup Movie and Dependencies. Each sheet edits copies of
// the project's values; OK stores them after one undo step, and only when something changed.
// Cancel stores nothing, records no step and removes the files that the sheet's Add buttons
// copied into the resource folders.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CDesignDoc;
class CQXResizePropSheet;
class wxWindow;

// What the sheets use of windows that other subsystems own. The shell installs its side; the
// defaults are a plain file dialog, no sound and a modal run.
struct CProjectSheetHooks {
  // Chooses files of a resource type ("Images", "Audio"...), remembering its folders under the
  // gallery sub-folder; several only with multiple. Full paths; false on Cancel.
  std::function<bool(wxWindow* parent, const std::string& resourceType,
                     const std::string& subFolder, bool multiple,
                     std::vector<std::string>& paths)>
      chooseFiles;
  // The length of a sound file in milliseconds; false with the sound kit's text when it cannot
  // be opened. Measuring stops a preview that is playing.
  std::function<bool(const std::string& path, uint32_t& milliseconds, std::string& error)>
      measureSound;
  // Plays a sound file as the preview (replacing the one before); false with the error text.
  std::function<bool(const std::string& path, std::string& error)> playSound;
  // Stops and closes the preview.
  std::function<void()> stopSound;
  // Runs the sheet modally and returns its result (tests act on the pages from here).
  std::function<int(CQXResizePropSheet& sheet)> runSheet;
  // Redraws the design view at the project's new window size.
  std::function<void()> refreshView;
};
CProjectSheetHooks& ProjectSheetHooks();

// The start pages the frame remembers between runs (0 until the first OK).
struct SProjectSheetPages {
  int projectSettings = 0;
  int audioSettings = 0;
  int dependencies = 0;
};

// Each returns true when OK changed the project.
bool RunProjectSettingsSheet(CDesignDoc& doc, wxWindow* parent, int& startPage);
bool RunAudioSettingsSheet(CDesignDoc& doc, wxWindow* parent, int& startPage);
bool RunStartupMovieSheet(CDesignDoc& doc, wxWindow* parent);
// detectFolder: the installed detector modules (empty: the installation's).
bool RunDependenciesSheet(CDesignDoc& doc, wxWindow* parent, int& startPage,
                          const std::string& detectFolder = {});
