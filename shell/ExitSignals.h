#pragma once
// SIGTERM, SIGINT and SIGHUP (logout, shutdown, kill, a closed terminal) end the designer as
// File > Exit does. The handler only writes the signal's number into a pipe; a watcher thread
// hands it to the main loop, where onSignal runs. A second signal while the first is being
// handled ends the process at once, as the system's default would, and so does the first one
// when the program is still there some seconds later (a main thread that no longer runs).
#include <chrono>
#include <functional>

// Installs the handlers (replacing any earlier installation). onSignal runs on the main thread;
// `backstop` after the first signal the process ends by it unless it was removed by then.
void InstallExitSignals(std::function<void(int signal)> onSignal,
                        std::chrono::milliseconds backstop = std::chrono::seconds(15));
// Puts the previous handlers back and stops the watcher.
void RemoveExitSignals();
