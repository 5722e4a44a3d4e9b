#include "import/ImportStatusRun.h"

#include <filesystem>

#include "document/DesignDoc.h"
#include "document/NewProjectServices.h"
#include "foundation/BuildLog.h"
#include "foundation/Paths.h"

namespace fs = std::filesystem;

std::string FormatImportWarning(const std::string& where, const std::string& part,
                                const std::string& item, const std::string& text,
                                const std::string& extra) {
  return "* WARNING: [Location=\"" + where + "\"-\"" + part + "\", " + item +
         "]\r\n* Warning Detail: " + text + " " + extra + "\r\n";
}

void CImportStatusRun::LogWarning(const std::string& where, const std::string& part,
                                  const std::string& item, const std::string& text,
                                  const std::string& extra) {
  m_log.AppendLine(FormatImportWarning(where, part, item, text, extra));
}

bool CImportStatusRun::Run() {
  m_bResult = 1;
  m_log.AppendFormat("Converting Kivra Workshop %s Project...", m_strVersion.c_str());
  const std::string native = FindExistingPathNoCase(m_strSourcePath);
  const std::string source = native.empty() ? StoredToNativePath(m_strSourcePath) : native;
  m_strSourceFolder = FolderOfPath(source) + "/";
  std::string name = NameOfPath(source);
  if (const size_t dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
  std::string parent;
  if (!NewProjectServices().RunImportProjectDlg({}, false, name, parent)) m_bResult = 0;
  m_strProjectName = name;

  bool written = false;
  if (m_bResult) {
    // The name becomes one folder below the chosen folder, nothing else.
    std::string folder;
    std::error_code ec;
    if (name.empty() || name.find_first_of("\\/") != std::string::npos ||
        !ResolveConfinedPath(RemoveTrailingSeparators(StoredToNativePath(parent)), name, folder) ||
        (fs::create_directories(folder, ec), !fs::is_directory(folder, ec))) {
      m_strNewProjectPath = RemoveTrailingSeparators(parent) + "\\" + name;
      m_log.AppendFormat("ERROR: Failed to create new project folder: %s",
                         m_strNewProjectPath.c_str());
      m_bResult = 0;
    } else {
      m_strNewProjectPath = folder + "/" + name + ".kw6";
      m_log.AppendFormat("\r\nFrom %s Project: %s", m_strVersion.c_str(), m_strSourcePath.c_str());
      m_log.AppendFormat("To 6.0 Project: %s", m_strNewProjectPath.c_str());
      written = m_doc.SaveProjectXml(m_strNewProjectPath, true);
      if (!written) {
        m_log.AppendFormat("ERROR: Failed to save project file: %s", m_strNewProjectPath.c_str());
        m_bResult = 0;
      }
    }
    if (m_bResult) {
      m_log.AppendFormat("Creating resource folders.");
      if (!m_doc.m_projectResources.Open(m_strNewProjectPath)) {
        m_log.AppendFormat("ERROR: Failed to create resource folders: %s",
                           m_doc.m_projectResources.GetLastErrorText().c_str());
        m_bResult = 0;
      }
    }
    if (m_bResult) m_bResult = ConvertProject() ? 1 : 0;
  }
  m_log.AppendFormat(m_bResult ? "\r\nFINISHED: The conversion has completed successfully."
                               : "\r\nFINISHED: The conversion has completed with errors.");
  if (written) m_doc.SaveProjectXml(m_strNewProjectPath, true);
  m_doc.Frame().InvalidateMainWindow(true);
  return m_bResult != 0;
}
