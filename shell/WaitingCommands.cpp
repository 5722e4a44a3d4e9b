#include "shell/WaitingCommands.h"

#include <array>

#include "shell/CommandIds.h"

namespace {

// One line per command, so that connecting one removes one line.
constexpr std::array<CWaitingCommand, 0> kWaiting{};

}  // namespace

std::span<const CWaitingCommand> WaitingCommands() { return kWaiting; }

const CWaitingCommand* FindWaitingCommand(int id) {
  for (const auto& w : kWaiting)
    if (w.id == id) return &w;
  return nullptr;
}
