#include "shell/WaitingCommands.h"

#include "shell/CommandIds.h"

namespace {

// One line per command, so that connecting one removes one line.
const CWaitingCommand kWaiting[] = {
    {cmd::kProjectSettings, 40, "project settings sheet"},
    {cmd::kAudioSettings, 40, "audio settings sheet"},
    {cmd::kStartupMovie, 40, "startup movie sheet"},
    {cmd::kDependencies, 40, "dependencies sheet"},
    {cmd::kMenuBarEditor, 41, "menu bar editor"},
    {cmd::kActionPlugins, 41, "action plug-ins dialog"},
    {cmd::kScriptExplorer, 33, "script explorer"},
    {cmd::kFileLayout, 38, "File Layout window"},
};

}  // namespace

std::span<const CWaitingCommand> WaitingCommands() { return kWaiting; }

const CWaitingCommand* FindWaitingCommand(int id) {
  for (const auto& w : kWaiting)
    if (w.id == id) return &w;
  return nullptr;
}
