#pragma once
// The preview: the built "autorun.exe" in the project's root folder, run as a separate process.
// A native executable is started directly, a Windows one through the launcher of the setting
// "Settings"/"PreviewLauncher" (default "wine", looked up on PATH). Arguments always travel as
// an argv array, never through a shell.
#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CPreviewProcess {
 public:
  CPreviewProcess() = default;
  virtual ~CPreviewProcess() = default;  // a running preview is left running
  CPreviewProcess(const CPreviewProcess&) = delete;
  CPreviewProcess& operator=(const CPreviewProcess&) = delete;

  // Starts the program with the arguments; a process started before is forgotten (not ended).
  // False with a message for the user in error when it cannot be started.
  bool Start(const std::string& program, const std::vector<std::string>& args,
             std::string& error);
  // Whether the process started last is still running (reaps it once it has ended).
  bool IsRunning();
  // Ends the process started last and waits for it; true when none runs afterwards.
  bool Terminate();
  pid_t GetProcessId() const { return m_pid; }
  const std::string& GetProgram() const { return m_program; }
  // The exit status of the process started last once it has ended (as waitpid reports it),
  // -1 while it runs or when none was started.
  int GetExitStatus() const;
  // Runs then once the process started last has ended: at once when it has (or none was
  // started), else on the thread that reaps it.
  void WhenEnded(std::function<void()> then);

  // The argv that starts the program: [program, args...] for a native executable,
  // [launcher, program, args...] for a Windows one. False with a message when a Windows
  // program has no usable launcher or the file is not an executable.
  static bool BuildCommandLine(const std::string& program, const std::vector<std::string>& args,
                               std::vector<std::string>& argv, std::string& error);
  // The launcher's full path, "" when the setting names nothing that can be run.
  static std::string FindLauncher();

 private:
  struct SChild;

  pid_t m_pid = -1;
  std::string m_program;
  // Shared with the thread that reaps the process as soon as it ends, so that an ended preview
  // never lingers as a zombie while the designer runs.
  std::shared_ptr<SChild> m_child;
};

// The preview started by the program's Preview command.
CPreviewProcess& GetPreviewProcess();

// The project's root folder + "/autorun.exe"; "" without a document or root folder.
std::string GetPreviewProgramPath();
// Whether a process runs whose executable is that file (full paths compared without case),
// or the preview process started it through a launcher.
bool IsProgramRunning(const std::string& path);
bool IsPreviewRunning();
// Non-zero when no preview runs any more; 0 when one was found and could not be ended.
int TerminatePreview();
