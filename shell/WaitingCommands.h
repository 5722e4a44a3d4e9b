#pragma once
// The commands whose window comes with a later subsystem. Each runs its owner's pending no-op
// until that subsystem connects it; the frame test fails on any other unconnected command and
// on an entry whose command is connected meanwhile, so the list stays true.
#include <span>

struct CWaitingCommand {
  int id;
  int issue;           // the issue that connects it
  const char* window;  // the window it waits for
};

std::span<const CWaitingCommand> WaitingCommands();
// The entry of id; null when id waits for nothing.
const CWaitingCommand* FindWaitingCommand(int id);
