#pragma once
// The checks before a build: Lua scripts that do not compile, missing media files, settings
// that need a file, objects outside their page and a memory setting unfit for large projects.
// Every finding is a log line and counts as an error or a warning; the checker changes nothing.
#include <functional>
#include <string>
#include <vector>

#include "objects/QXEvent.h"

class CBuildLogSink;
class CKivraBaseObject;
class CKivraMenuPage;
class CKivraProjectInfo;

// What the checker reads of the project: the settings, the pages in slot order and the
// mapping from stored project-relative paths to full paths (the project's resource manager).
struct SCheckedProject {
  const CKivraProjectInfo* Settings = nullptr;
  std::vector<const CKivraMenuPage*> Pages;
  std::function<std::string(const std::string& stored)> AbsolutePath;
};

class CProjectChecker {
 public:
  virtual ~CProjectChecker() = default;

  // Adds to both counts. Without a log (or settings) *errors becomes 1 and nothing is checked.
  void Run(const SCheckedProject& project, int* errors, int* warnings);

  void ReportFileError(const std::string& kind, const std::string& name, const std::string& what,
                       const std::string& message, const std::string& path);
  // Compiles the script (nothing runs); a syntax error is logged with the location.
  void CheckScript(const std::string& script, const std::string& location);
  // Splits Lua's message into line number, detail and the offending line of the script.
  static void ParseLuaError(const std::string& message, const std::string& script, int& line,
                            std::string& detail, std::string& sourceLine);
  static bool HasMouseSounds(int kind);

  CBuildLogSink* m_pLog = nullptr;
  int m_nErrors = 0;
  int m_nWarnings = 0;

 private:
  void CheckAudioSettings();
  void CheckScripts();
  void CheckEventList(const CEventList& events, const std::string& name);
  void CheckProjectSettings();
  void CheckMemoryManagement();
  void CheckObjects();
  void CheckObjectSounds(const CKivraBaseObject& object, const std::string& pageName);
  void CheckObjectBounds(const CKivraBaseObject& object, const std::string& pageName);
  std::string Absolute(const std::string& stored) const;
  // The C library's access test and the attribute test both come down to "the path exists".
  bool Exists(const std::string& stored) const;

  const SCheckedProject* m_project = nullptr;
};
