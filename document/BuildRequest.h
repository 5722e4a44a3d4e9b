#pragma once
// One build run's parameters, filled by the caller on its stack (the Preview commands and the
// publish targets), and the document's entry to the build dialog. The build subsystem installs
// the dialog with SetBuildDialogRunner; until then DoBuildDialog builds nothing.
#include <cstdint>
#include <functional>
#include <string>

class CBuildFileMapList;

struct CBuildRequest {
  // The executable's full path becomes the program that Continue starts.
  int32_t RunAfterBuild = 0;
  // Writes "autorun.inf" into the root; when clear every "*.inf" of the root is deleted.
  int32_t WriteAutorunInf = 0;
  // Written into the data stream; Continue minimises the designer (preference PreviewMinimize).
  int32_t IsPreview = 0;
  // Builds the page of slot PageIndex only, without the pre-build checks.
  int32_t SinglePage = 0;
  int32_t PageIndex = 0;
  std::string ExeName = "autorun.exe";
  // Builds and applies the obscured file-name map into FileMapList.
  int32_t ObscureNames = 0;
  std::string DataFolderName = "Kivra";
  CBuildFileMapList* FileMapList = nullptr;
};

// Runs the build dialog modally; true when it ended with OK (built and continued).
using BuildDialogRunner = std::function<bool(CBuildRequest&)>;
void SetBuildDialogRunner(BuildDialogRunner runner);

// False at once for null or while no dialog is installed.
bool DoBuildDialog(CBuildRequest* request);
