/*
 * Keeps one installed dialog runner for the whole program, built at first use, and hands requests
 * to it.
 */
#include "document/BuildRequest.h"

namespace {
BuildDialogRunner& Runner() {
  static BuildDialogRunner runner;
  return runner;
}
}  // namespace

void SetBuildDialogRunner(BuildDialogRunner runner) { Runner() = std::move(runner); }

bool DoBuildDialog(CBuildRequest* request) {
  if (!request || !Runner()) return false;
  return Runner()(*request);
}
