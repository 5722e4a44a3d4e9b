/*
 * Fills the settings sheets' hooks with lambdas and binds four commands to the sheets they run.
 * The three sound hooks share one static stream pointer, and both measuring and playing stop the
 * current preview before they open a stream. The handlers keep references to the frame and the
 * document, so both must outlive them.
 */
#include "shell/ProjectSettingsCommands.h"

#include <memory>

#include "document/DesignDoc.h"
#include "resources/media/SoundChannel.h"
#include "resources/pickers/SelectFileDlg.h"
#include "settings/project/ProjectSheets.h"
#include "shell/CommandBars.h"
#include "shell/CommandIds.h"
#include "shell/EditCommands.h"
#include "shell/MainFrame.h"

void InstallProjectSettingsCommands(CMainFrame& frame, CDesignDoc& doc) {
  CProjectSheetHooks& hooks = ProjectSheetHooks();
  hooks.chooseFiles = [](wxWindow* parent, const std::string& type, const std::string& subFolder,
                         bool multiple, std::vector<std::string>& paths) {
    if (!multiple) {
      std::string path;
      if (!EditCommandHooks().ChooseResourceFile(parent, type, subFolder, path)) return false;
      // The caller's list is replaced only after a successful choice; a cancel leaves it as it
      // was.
      paths = {path};
      return true;
    }
    CSelectFileDlg dlg(parent);
    dlg.m_strResourceType = type;
    dlg.m_strGallerySubFolder = subFolder;
    dlg.m_bMultipleSelection = true;
    if (dlg.ShowModal() != wxID_OK || dlg.GetSelectedPaths().empty()) return false;
    paths = dlg.GetSelectedPaths();
    return true;
  };
  // The music page's preview shares channel 0 with the resource preview's sound pane.
  static SoundStream* preview = nullptr;
  // Clearing the pointer makes a second call harmless, so the other hooks can call this without
  // checking whether anything plays.
  hooks.stopSound = [] {
    if (!preview) return;
    GetSoundChannel().StopStream(preview);
    GetSoundChannel().CloseStream(preview);
    preview = nullptr;
  };
  // Holds its own copy of the stop hook; the copy still acts on the same preview because that
  // pointer is static, not captured.
  hooks.measureSound = [stop = hooks.stopSound](const std::string& path, uint32_t& ms,
                                                std::string& error) {
    stop();
    ISoundChannel& kit = GetSoundChannel();
    SoundStream* stream = kit.OpenStream(path);
    if (!stream) {
      error = SoundErrorText(kit.LastError());
      return false;
    }
    const int length = kit.GetLengthMs(stream);
    kit.CloseStream(stream);
    // A zero or negative length is reported as 0 ms, and the call still succeeds.
    ms = length > 0 ? uint32_t(length) : 0;
    return true;
  };
  hooks.playSound = [stop = hooks.stopSound](const std::string& path, std::string& error) {
    stop();
    ISoundChannel& kit = GetSoundChannel();
    SoundStream* stream = kit.OpenStream(path);
    if (!stream) {
      error = SoundErrorText(kit.LastError());
      return false;
    }
    if (kit.PlayStream(stream) == -1) {
      error = SoundErrorText(kit.LastError());
      // The stream never became the preview, so stopSound would not close it; it has to be closed
      // here.
      kit.CloseStream(stream);
      return false;
    }
    preview = stream;
    return true;
  };
  hooks.refreshView = [] { EditCommandHooks().UpdateScrollSizes(); };
  // Shared by the handlers that capture it, so each sheet gets the same field on every run and it
  // lives as long as they do.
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
