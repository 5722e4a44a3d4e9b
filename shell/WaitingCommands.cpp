#include "shell/WaitingCommands.h"

#include "shell/CommandIds.h"

namespace {

// One line per command, so that connecting one removes one line.
const CWaitingCommand kWaiting[] = {
    {cmd::kScriptExplorer, 33, "script explorer"},
};

}  // namespace

std::span<const CWaitingCommand> WaitingCommands() { return kWaiting; }

const CWaitingCommand* FindWaitingCommand(int id) {
  for (const auto& w : kWaiting)
    if (w.id == id) return &w;
  return nullptr;
}
