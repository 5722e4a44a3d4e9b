#pragma once
// The checks before a build: Lua scripts that do not compile, media files that are missing,
// cannot be read or cannot be decoded (every file any object, page or the settings names, each
// fault with its own words), names too long for a disc or for Windows, fonts and plug-in files the build embeds or copies, settings that
// need a file, objects outside their page and a memory setting unfit for large projects. Every
// finding is a log line and counts as an error or a warning; the checker changes nothing.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "builder/MediaReferences.h"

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
  // The full path of a plug-in object's file (relative to the object plug-in folder); unset:
  // plug-in files are not checked.
  std::function<std::string(const std::string& dllFile)> PluginPath;
};

// What a media file is found to be.
enum class EMediaFault { None, Missing, Unreadable, Undecodable };
// Opens the file at a full path and reads it as the kind says (a picture decoded, a button file
// parsed, a sound, video or Flash movie recognised by its content).
EMediaFault CheckMediaFile(const std::string& fullPath, EMediaKind kind);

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
  // The object's files other than its sounds, its font and its plug-in file.
  void CheckObjectMedia(CKivraBaseObject& object, const std::string& pageName);
  // Reports a file that cannot be used; false when one was reported. missingText is the
  // message for a file that is not there.
  bool CheckFile(const std::string& kind, const std::string& name, const std::string& what,
                 const std::string& stored, EMediaKind media,
                 const char* missingText = "File could not be found:");
  // Reports a stored path with a name longer than a disc's Windows names hold (a warning: a
  // folder or self-extractor keeps it) or than Windows holds at all (an error).
  void CheckNameLengths(const std::string& kind, const std::string& name, const std::string& what,
                        const std::string& stored);
  EMediaFault Verdict(const std::string& fullPath, EMediaKind kind);
  std::string Absolute(const std::string& stored) const;

  const SCheckedProject* m_project = nullptr;
  // Files already read in this run: one picture used on many pages is decoded once.
  std::map<std::pair<std::string, EMediaKind>, EMediaFault> m_verdicts;
};
