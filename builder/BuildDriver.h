#pragma once
// The build road from the open project to what the runtime engine needs in the project's root
// folder: checks, page copies, plug-ins, dependency data, the data archive with "_proj.dat" and
// "_fonts.dat", the runtime engine's copy stamped with the project's icon and version, and
// "autorun.inf". Every step logs its line; the first failing one makes the rest skip; the run
// ends with the counts and one result line. CBuildDlg runs it inside its window; tests and
// batch runs run it on any log.
#include <ctime>
#include <string>
#include <vector>

#include "document/BuildRequest.h"

class CBuildLogSink;
class CDesignDoc;

class CBuildDriver {
 public:
  CBuildDriver(CDesignDoc& doc, const CBuildRequest& request, CBuildLogSink& log)
      : m_doc(doc), m_request(request), m_log(log) {}
  virtual ~CBuildDriver() = default;

  // The whole run; the frame's worker threads are stopped meanwhile.
  void Run();
  // While the run goes on: the remaining steps skip and the run ends "Build cancelled.".
  // Seen at the next step, so the step running now finishes. False once the run has ended.
  bool RequestAbort();

  bool m_bSuccess = true;
  bool m_bAbortRequested = false;
  bool m_bBuilding = false;
  int m_nErrors = 0;
  int m_nWarnings = 0;
  std::string m_strProgramToRun;
  // The files of the root that the run wrote (engine copy, data archive, copied icon): what a
  // preview's clean-up removes once the preview has ended.
  std::vector<std::string> m_createdFiles;

  // The root's "autorun.inf" entry, written as a private profile: the section and key are
  // found without regard to case, other lines stay. The file is written as a new file that
  // replaces the old one (a link of its name included); false with the reason in words.
  [[nodiscard]] static bool WriteProfileEntry(const std::string& path, const std::string& section,
                                              const std::string& key, const std::string& value,
                                              std::string* reason = nullptr);
  // "%d-%b-%y  %I:%M:%S %p" in local time, English names.
  static std::string FormatBuildTime(std::time_t time);

 private:
  CDesignDoc& m_doc;
  const CBuildRequest& m_request;
  CBuildLogSink& m_log;
};
