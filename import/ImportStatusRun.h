#pragma once
// The run shared by the status dialogs of the version 4 and version 3 imports, free of widgets
// so that it runs headless: it asks for the new project's name and folder, creates the
// project folder, saves the empty project, opens its resource folders, lets the version's
// conversion fill the open document, and saves it again. Lines go into the log.
#include <string>

class CBuildLogSink;
class CDesignDoc;

class CImportStatusRun {
 public:
  // version: "4.0" or "3.0", as the log lines name it.
  CImportStatusRun(CDesignDoc& doc, CBuildLogSink& log, std::string version)
      : m_doc(doc), m_log(log), m_strVersion(std::move(version)) {}
  virtual ~CImportStatusRun() = default;

  // The whole run; the result flag afterwards.
  bool Run();
  // The version's conversion into the open document, once the project exists.
  virtual bool ConvertProject() = 0;
  void LogWarning(const std::string& where, const std::string& part, const std::string& item,
                  const std::string& text, const std::string& extra);

  int m_bResult = 1;
  std::string m_strSourcePath;
  // The new project folder, then the new ".kw6" file.
  std::string m_strNewProjectPath;
  // The source file's folder with a trailing separator.
  std::string m_strSourceFolder;
  std::string m_strProjectName;

 protected:
  CDesignDoc& m_doc;
  CBuildLogSink& m_log;

 private:
  std::string m_strVersion;
};

// The warning line of the import logs.
std::string FormatImportWarning(const std::string& where, const std::string& part,
                                const std::string& item, const std::string& text,
                                const std::string& extra);
