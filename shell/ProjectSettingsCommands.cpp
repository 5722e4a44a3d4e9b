#include "shell/ProjectSettingsCommands.h"

#include <memory>

#include "document/DesignDoc.h"
#include "settings/project/ProjectSheets.h"
#include "shell/CommandBars.h"
#include "shell/CommandIds.h"
#include "shell/EditCommands.h"
#include "shell/MainFrame.h"

void InstallProjectSettingsCommands(CMainFrame& frame, CDesignDoc& doc) {
  CProjectSheetHooks& hooks = ProjectSheetHooks();
  // One file goes through the frame's picker; several through the sheets' own chooser until
  // the picker takes several.
  static const auto severalFiles = hooks.chooseFiles;
  hooks.chooseFiles = [](wxWindow* parent, const std::string& type, const std::string& subFolder,
                         bool multiple, std::vector<std::string>& paths) {
    if (multiple) return severalFiles && severalFiles(parent, type, subFolder, true, paths);
    std::string path;
    if (!EditCommandHooks().ChooseResourceFile(parent, type, subFolder, path)) return false;
    paths = {path};
    return true;
  };
  hooks.refreshView = [] { EditCommandHooks().UpdateScrollSizes(); };
  auto pages = std::make_shared<SProjectSheetPages>();
  CCommandRouter& r = frame.Router();
  r.SetHandler(cmd::kProjectSettings, [&frame, &doc, pages](int) {
    RunProjectSettingsSheet(doc, &frame, pages->projectSettings);
  });
  r.SetHandler(cmd::kAudioSettings, [&frame, &doc, pages](int) {
    RunAudioSettingsSheet(doc, &frame, pages->audioSettings);
  });
  r.SetHandler(cmd::kStartupMovie, [&frame, &doc](int) { RunStartupMovieSheet(doc, &frame); });
  r.SetHandler(cmd::kDependencies, [&frame, &doc, pages](int) {
    RunDependenciesSheet(doc, &frame, pages->dependencies);
  });
}
